// The content stage, snapshots, sharing and file transfer of the room window.
// The top bar connects its controls here; each slot gets its behaviour with its feature and until then
// does nothing.
#include "ui/room/roomWidget.h"

void RoomWidget::onContentButton() { }
void RoomWidget::toggleShare() { }
void RoomWidget::snapRegion() { }
void RoomWidget::snapDesktop() { }
void RoomWidget::newSnapRegion() { }
void RoomWidget::onNewSnapFinish(bool) { }
void RoomWidget::onSnapButton() { }
void RoomWidget::onAddWbButton() { }
void RoomWidget::aboutToShowActionsMenu() { }
void RoomWidget::onShareWindowButtonClicked() { }
void RoomWidget::onDeleteAll() { }
void RoomWidget::onPageLeft() { }
void RoomWidget::onPageRight() { }
void RoomWidget::onFileTransferButton() { }
