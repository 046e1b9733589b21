// Room keys, key dialogs and invitations of the room window.
// The top bar connects its controls here; each slot gets its behaviour with its feature and until then
// does nothing.
#include "ui/room/roomWidget.h"

void RoomWidget::onQuickKey() { }
void RoomWidget::onPresentationKey() { }
void RoomWidget::onPersistentKey() { }
void RoomWidget::onEvents() { }
void RoomWidget::onInviteContact() { }
void RoomWidget::onInviteByEmail() { }
