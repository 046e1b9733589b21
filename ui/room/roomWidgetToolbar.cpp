// The room tool bar's expand/collapse toggle and its configuration.
// The top bar connects its controls here; each slot gets its behaviour with its feature and until then
// does nothing.
#include "ui/room/roomWidget.h"

void RoomWidget::onPeopleConfigToolButton() { }
void RoomWidget::onMoreButtons() { }
void RoomWidget::onEnteredToolbar() { }
void RoomWidget::onCustomizeToolbar() { }
