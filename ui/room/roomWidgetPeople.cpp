// People pane, raised hands and applause of the room window.
// The top bar connects its controls here; each slot gets its behaviour with its feature and until then
// does nothing.
#include "ui/room/roomWidget.h"

void RoomWidget::onPeopleButton() { }
void RoomWidget::onHandup() { }
void RoomWidget::onApplaud() { }
void RoomWidget::onApplauseTimer() { }
