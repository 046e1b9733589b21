// Sending a recorded message: one bulk per call, each after the room link had room for the previous
// one; once none is left, the done message with the message's name and its chat line.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "protocol/videoMessageParts.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/videoMail.h"

#include <QDateTime>

namespace {

const char kChatLanguage[] = "en";

} // namespace

QString QClientRoom::recordedMessageTime(const QDateTime& when)
{
    return QLocale(QLocale::English).toString(when, QStringLiteral("MMMM d @ h:mm ap"));
}

void QClientRoom::onSendVideoMail()
{
    VideoMail* dialog = videoMailDialog();
    if (!dialog)
        return;
    const uint16_t streamId = dialog->streamId();
    if (ObjMsg* bulk = dialog->sendNextPart()) {
        send(bulk, SendFlag::Transient, SendStream(streamId));
        return;
    }
    const QString when = recordedMessageTime(QDateTime::currentDateTime());
    const QString ownName = userName();
    const QString name = ownName.split(QLatin1Char(' ')).value(0) + QLatin1Char(' ') + when;
    const ChatRecord line(ownName, tr("Recorded message on ") + when, font().toString(), ownUserId(),
        QString::fromLatin1(kChatLanguage), 0, ChatLineLanguage);
    send(VideoMessageParts::completeMessage(streamId, name, line), SendFlag::Transient, SendStream(streamId));
    if (sessionKind() == SessionKindPrivateCall && userCount() == 1 && hasPermission(RoomPermission::Invite))
        inviteAfterRecordedMessage();
    if (dialog->videoOn())
        VLOG << QStringLiteral("___uEvent55   ___ ") + QStringLiteral("Recorded video message on ") + when;
    else
        VLOG << QStringLiteral("___uEvent54   ___ ") + QStringLiteral("Recorded audio message on ") + when;
    closeSentVideoMail();
}
