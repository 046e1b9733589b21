// The room window's side of sending files: the button's target must be able to take files before the
// one chooser of the room opens, and the people menu's "Send file" goes the same way.
#include "base/globals.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomWidget.h"

#include <QAction>

void RoomWidget::onFileTransferButton()
{
    // A checkable action flips on its own; it shows whether a transfer is open, nothing else.
    if (m_fileTransferAct)
        m_fileTransferAct->setChecked(!fileTransferDialogs().isEmpty());
    if (fileSelectionOpen())
        return;
    const uint64_t target = chooseTransferTarget();
    if (target && !takesFiles(target))
        return;
    QClientRoom::onFileTransferButton();
}

bool RoomWidget::takesFiles(uint64_t userId)
{
    const UserRecord* user = findUser(userId);
    if (!user || user->hasPermission(RoomPermission::ReceiveFiles))
        return true;
    new VDialog(nullptr, nullptr, gFullProductName,
        tr("Sorry, the selected user is not able to receive file transfers."), this, true);
    return false;
}
