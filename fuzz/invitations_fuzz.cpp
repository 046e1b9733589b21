// Invitations into the main window (shellInput.h): the input's first byte says how the person answers
// the invitation dialogs (bit 0: accept, else decline), the rest are records (fuzzInput.h) of manager
// messages, each the opcode (two bytes, big-endian) and the payload, of the three kinds the main window
// acts on: a room invitation (it asks, or opens the room's window at once), an invitee's refusal and an
// inviter's withdrawal. Other opcodes are left to the manager targets. After the answers every dialog
// and room window the input opened is closed.
#include "fuzzInput.h"
#include "protocol/opcodes.h"
#include "shellInput.h"
#include "ui/invite/inviteRoomDialog.h"

#include <QPointer>
#include <cstdint>

namespace {

bool isInvitation(const QByteArray& record)
{
    if (record.size() < 2)
        return false;
    const uint16_t opcode = uint16_t((uint8_t(record[0]) << 8) | uint8_t(record[1]));
    return opcode == OP_RECEIVE_ROOM_INVITE || opcode == OP_DECLINE_DRAG_INTO_ROOM
        || opcode == OP_CANCEL_DRAG_INTO_ROOM;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    fuzzshell::FuzzPalvek& window = fuzzshell::mainWindow("invitations");
    const bool accept = (data[0] & 1) != 0;
    for (const QByteArray& record : fuzzinput::records(data + 1, size - 1))
        if (isInvitation(record))
            fuzzshell::deliverManagerMessage(window, record);
    fuzzgui::settle();
    QList<QPointer<InviteRoomDialog>> asking;
    for (InviteRoomDialog* dialog : window.inviteRoomDialogs())
        asking.append(dialog);
    for (const QPointer<InviteRoomDialog>& dialog : asking) {
        if (!dialog)
            continue;
        if (accept)
            dialog->onYes();
        else
            dialog->onNo();
    }
    fuzzgui::settle();
    window.closeInvitationDialogs();
    window.deleteAllRoomWindows();
    fuzzgui::settle();
    return 0;
}
