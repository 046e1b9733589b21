// Leaving the room and the room message of the room window.
// The top bar connects its controls here; each slot gets its behaviour with its feature and until then
// does nothing.
#include "ui/room/roomWidget.h"

void RoomWidget::closeRoom() { }
void RoomWidget::onEditStatus() { }
