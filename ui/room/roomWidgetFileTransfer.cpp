// The room window's file-transfer button: the room's file transfer chooses among the window's people.
#include "ui/room/roomFileTransfer.h"
#include "ui/room/roomWidget.h"

void RoomWidget::onFileTransferButton()
{
    fileTransfer().onTransferButton(selectedPeopleIndex());
}
