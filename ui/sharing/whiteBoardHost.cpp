// What a whiteboard asks of its room by default: the room's storage check and the question before
// everything on the board is erased.
#include "ui/sharing/whiteBoardHost.h"

#include "base/globals.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/storageLimit.h"
#include "ui/sharing/whiteBoard.h"

#include <QCoreApplication>

bool WhiteBoardHost::boardCheckStorageLimit(int64_t bytes, QWidget* parent)
{
    RoomApi* room = boardRoom();
    return !room || checkStorageLimit(*room, parent, bytes);
}

void WhiteBoardHost::onWhiteBoardEraseAll(WhiteBoard* board)
{
    if (!board)
        return;
    auto* question = new VYesNoDialog(nullptr, gFullProductName,
        QCoreApplication::translate("WhiteBoard", "Erase all annotations?"), nullptr, nullptr, board, true);
    // The board may go, or the permission be withdrawn, while the question waits.
    QObject::connect(question, &QDialog::accepted, board, [this, board] {
        RoomApi* room = boardRoom();
        if (room && room->hasPermission(RoomPermission::EraseAnnotations))
            board->eraseAllAnnotations();
    });
}
