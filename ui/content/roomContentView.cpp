/*
 * Defines the view base's destructor here, out of line.
 */
#include "ui/content/roomContentView.h"

RoomContentView::~RoomContentView() = default;
