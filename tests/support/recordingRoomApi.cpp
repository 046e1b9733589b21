/*
 * Runs the room protocol without a network and keeps what goes in and out as plain data. receive()
 * turns an opcode and a payload into a message and passes it to the protocol's own dispatch, whose
 * callbacks end in overrides that each hand one line of text to record(). In the other direction,
 * three send paths meet in keep(), which stores the wire bytes and releases the message. Larger
 * arguments go into fields that hold the latest value only, while called() and countOf() search
 * the lines. PayloadWriter builds the payloads to feed in.
 */
#include "support/recordingRoomApi.h"

#include "base/objMsg.h"
#include "protocol/avRemoteSettings.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/roomHealth.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "store/annotation.h"
#include "store/chatRecords.h"
#include "store/dbItem.h"

namespace {

// Meant for unsigned values, which widen without change. A negative number would wrap here, -1
// becoming 18446744073709551615, so signed values are formatted with arg() or the int32_t overload
// of joined() instead.
QString num(uint64_t v)
{
    return QString::number(v);
}

// Uses commas without spaces so that a list stays one word of the recorded line: 8 and 99 become
// "8,99". An empty list gives an empty string.
QString joined(const QList<uint16_t>& values)
{
    QStringList parts;
    for (uint16_t v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(','));
}

// A separate overload so that signs survive: -1 and 4 become "-1,4".
QString joined(const QList<int32_t>& values)
{
    QStringList parts;
    for (int32_t v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(','));
}

} // namespace

RecordingRoomApi::RecordingRoomApi(uint64_t localUserId, uint32_t clientKind)
    : RoomApi(localUserId, 0, 0, clientKind)
{
}

// Common end of the three send paths. It takes over the message: the caller must not use it
// afterwards, because the reference is released here.
void RecordingRoomApi::keep(SentRoomMessage::Path path, ObjMsg* msg, uint8_t flag, uint16_t value)
{
    // Has to run before the buffer is copied, so that the stored bytes are those of the finished
    // message.
    msg->finalize();
    SentRoomMessage s;
    s.path = path;
    s.flag = flag;
    s.value = value;
    s.opcode = msg->opcode();
    // Makes a deep copy of the buffer, with end() as the length, so the record does not depend on
    // the message that is released below.
    s.bytes = QByteArray(reinterpret_cast<const char*>(msg->buffer()), msg->end());
    // Prefers the opcode found in the bytes themselves, stored high byte first at offsets 5 and 6:
    // 4E 20 gives 0x4E20, which is 20000. Seven bytes are the least that make offset 6 readable; a
    // shorter message keeps the value from opcode(). The casts to uint8_t matter where char is
    // signed, since a low byte such as C8 would otherwise be sign-extended and overwrite the high
    // byte with FF.
    if (s.bytes.size() >= 7)
        s.opcode = uint16_t((uint8_t(s.bytes[5]) << 8) | uint8_t(s.bytes[6]));
    sent.push_back(s);
    msg->release();
}

// The flag and the stream are stored as plain numbers, so a test compares them with the enum
// values cast in the same way.
void RecordingRoomApi::send(ObjMsg* msg, SendFlag flag, SendStream stream)
{
    keep(SentRoomMessage::Send, msg, uint8_t(flag), uint16_t(stream));
}

// There is no flag or stream on this path, and both are stored as 0. Use the path to tell such a
// message from one sent with zero values.
void RecordingRoomApi::sendToServer(ObjMsg* msg)
{
    keep(SentRoomMessage::ToServer, msg, 0, 0);
}

void RecordingRoomApi::sendToVideoAnalytics(ObjMsg* msg)
{
    keep(SentRoomMessage::VideoAnalytics, msg, 0, 0);
}

// Builds the message twice: first as a sender would, then again from the finished bytes, so the
// handlers read something that came in as wire data. The second one is created on the heap and
// handed to onMessage(); it is not released here.
void RecordingRoomApi::receive(uint16_t opcode, const QByteArray& payload)
{
    ObjMsg out(opcode);
    out.writeBytes(payload.constData(), payload.size());
    out.finalize();
    onMessage(new ObjMsg(out.buffer(), out.end()));
}

bool RecordingRoomApi::called(const QString& name) const
{
    return countOf(name) > 0;
}

// Matches a whole line, or a prefix that ends at a space. "onBreakoutRoom" therefore counts
// "onBreakoutRoom 5 Red 1" but not "onBreakoutRoomListDone". The name may include leading values:
// "onEject 5" finds "onEject 5 7" but not "onEject 50 7".
int RecordingRoomApi::countOf(const QString& name) const
{
    int n = 0;
    for (const QString& line : calls) {
        if (line == name || line.startsWith(name + QLatin1Char(' ')))
            ++n;
    }
    return n;
}

// Does not reset the last... fields or filterOpcode, so a filter set earlier stays in force and
// old values remain visible.
void RecordingRoomApi::clearRecords()
{
    calls.clear();
    sent.clear();
}

// Adds to the users the room already has; nobody is removed first. All the ids get the same role,
// and the names are derived from them, so id 5 becomes "user 5".
void RecordingRoomApi::setUsersForTest(const QList<uint64_t>& ids, int role)
{
    for (uint64_t id : ids)
        addUser(
            id, QStringLiteral("user %1").arg(id), QString(), 0, QString(), QString(), QString(), role, 0, nullptr, 9);
}

// For tests that depend on what the other side runs: the version and the client type can be
// chosen, while the role is always participant.
void RecordingRoomApi::addPeerForTest(uint64_t id, const QString& version, int clientType)
{
    addUser(id, QStringLiteral("peer %1").arg(id), QString(), 0, version, QString(), QString(), MeetingRoleParticipant,
        0, nullptr, clientType);
}

// Singles out one opcode at a time. Zero in filterOpcode switches the filter off, which also means
// that a message with opcode 0 can never be selected.
bool RecordingRoomApi::filterMessage(ObjMsg* msg)
{
    return filterOpcode != 0 && msg->opcode() == filterOpcode;
}

void RecordingRoomApi::stopP2P()
{
    record(QStringLiteral("stopP2P"));
}

// Only records the request, so no server is started. The later peer events have to be supplied by
// the test.
void RecordingRoomApi::initiateP2PServer()
{
    record(QStringLiteral("initiateP2PServer"));
}

void RecordingRoomApi::onP2PAccept(uint64_t userId)
{
    record(QStringLiteral("onP2PAccept ") + num(userId));
}

void RecordingRoomApi::onPeerConnected()
{
    record(QStringLiteral("onPeerConnected"));
}

void RecordingRoomApi::onPeerConnectionFailed()
{
    record(QStringLiteral("onPeerConnectionFailed"));
}

void RecordingRoomApi::onPeerStopped()
{
    record(QStringLiteral("onPeerStopped"));
}

void RecordingRoomApi::onAppPing(uint64_t value)
{
    record(QStringLiteral("onAppPing ") + num(value));
}

void RecordingRoomApi::onConnectionFailed()
{
    record(QStringLiteral("onConnectionFailed"));
}

void RecordingRoomApi::onNeedKeyFrame()
{
    record(QStringLiteral("onNeedKeyFrame"));
}

void RecordingRoomApi::onLostRoomConnection()
{
    record(QStringLiteral("onLostRoomConnection"));
}

void RecordingRoomApi::onUnhandledMessage(uint16_t opcode)
{
    record(QStringLiteral("onUnhandledMessage ") + num(opcode));
}

// Keeps the opcode only. The message is neither stored nor released here, so its contents cannot
// be examined after the callback.
void RecordingRoomApi::onStreamFrame(ObjMsg* msg)
{
    record(QStringLiteral("onStreamFrame ") + num(msg->opcode()));
}

void RecordingRoomApi::onEnterRoom(ObjMsg* msg)
{
    record(QStringLiteral("onEnterRoom ") + num(msg->opcode()));
    // The one callback here that continues into the base class. It does so after recording, so
    // callbacks caused by entering the room come after "onEnterRoom" in the list.
    RoomApi::onEnterRoom(msg);
}

void RecordingRoomApi::onP2PStunResponse(ObjMsg* msg)
{
    record(QStringLiteral("onP2PStunResponse ") + num(msg->opcode()));
}

// The line has the number of names rather than the names, which may contain spaces. Two files of
// 1000 bytes in total from user 5 to user 7 on stream 3 give "onFileTransferOffer 5 7 3 1000 2",
// and the names themselves are in lastNames.
void RecordingRoomApi::onFileTransferOffer(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize, const QStringList& names)
{
    lastNames = names;
    record(QStringLiteral("onFileTransferOffer %1 %2 %3 %4 %5")
               .arg(senderId)
               .arg(addresseeId)
               .arg(streamId)
               .arg(totalSize)
               .arg(names.size()));
}

// User 5 with codecs 10 and 20 gives "onCodecInfoList 5 10,20". With no codecs the line ends in
// the space after the id, which an exact comparison has to include.
void RecordingRoomApi::onCodecInfoList(uint64_t userId, const QList<uint16_t>& codecs)
{
    record(QStringLiteral("onCodecInfoList ") + num(userId) + QLatin1Char(' ') + joined(codecs));
}

void RecordingRoomApi::onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs)
{
    record(QStringLiteral("onUserCodecs ") + num(userId) + QLatin1Char(' ') + joined(codecs));
}

// The id of the data item is not recorded, so the notes of two items can be told apart only by
// their text or value.
void RecordingRoomApi::onTextNotes(const Guid& dataId, const QByteArray& text, uint32_t value)
{
    lastNotes = text;
    record(QStringLiteral("onTextNotes ") + num(value));
}

void RecordingRoomApi::onVideoAnnotation(Annotation* annotation, uint64_t videoOwner, uint16_t streamId)
{
    // Hands ownership to lastAnnotation, which lets go of the one from the previous call. A raw
    // pointer taken from it must not be used after another annotation arrives.
    lastAnnotation.reset(annotation);
    record(QStringLiteral("onVideoAnnotation %1 %2").arg(videoOwner).arg(streamId));
}

void RecordingRoomApi::onVideoZorder(uint64_t videoOwner, uint16_t streamId, const DBSubItem& subItem)
{
    record(QStringLiteral("onVideoZorder %1 %2 %3").arg(videoOwner).arg(streamId).arg(subItem.type));
}

void RecordingRoomApi::onEject(uint64_t ejectedUserId, uint64_t ejectingUserId)
{
    record(QStringLiteral("onEject %1 %2").arg(ejectedUserId).arg(ejectingUserId));
}

void RecordingRoomApi::onRoomUsersHealth(const QList<UserHealth>& health)
{
    lastHealth = health;
    record(QStringLiteral("onRoomUsersHealth ") + num(uint64_t(health.size())));
}

// Replaces the earlier batch instead of adding to it. When the history comes in several parts, the
// lines give the size of each, but only the last part can be inspected.
void RecordingRoomApi::onChatBulk(const QList<ChatRecord>& records)
{
    lastChat = records;
    record(QStringLiteral("onChatBulk ") + num(uint64_t(records.size())));
}

// The four table callbacks that carry ids share lastIds, so the name in the line is what tells
// which of them set it. The table's Guid is not recorded by any of them.
void RecordingRoomApi::onDeleteTableColumns(const Guid&, const QList<int32_t>& ids)
{
    lastIds = ids;
    record(QStringLiteral("onDeleteTableColumns ") + joined(ids));
}

void RecordingRoomApi::onTableRowsInserted(const Guid&, int32_t position, const QList<int32_t>& ids)
{
    lastIds = ids;
    record(QStringLiteral("onTableRowsInserted %1 ").arg(position) + joined(ids));
}

void RecordingRoomApi::onDeleteTableRows(const Guid&, const QList<int32_t>& ids)
{
    lastIds = ids;
    record(QStringLiteral("onDeleteTableRows ") + joined(ids));
}

void RecordingRoomApi::onClearTableCells(const Guid&, const QList<int32_t>& ids)
{
    lastIds = ids;
    record(QStringLiteral("onClearTableCells ") + joined(ids));
}

void RecordingRoomApi::onAvRemoteSettings(uint64_t senderId, const AvRemoteSettings& settings)
{
    lastAvSettings = settings;
    record(QStringLiteral("onAvRemoteSettings ") + num(senderId));
}

void RecordingRoomApi::onHandDownAll()
{
    record(QStringLiteral("onHandDownAll"));
}

void RecordingRoomApi::onRequestSystemInfoDenied()
{
    record(QStringLiteral("onRequestSystemInfoDenied"));
}

void RecordingRoomApi::onApplaud()
{
    record(QStringLiteral("onApplaud"));
}

// An empty name leaves two spaces in a row: false, no name and user 0 give "onUsersChanged 0  0".
void RecordingRoomApi::onUsersChanged(bool single, const QString& name, uint64_t userId)
{
    record(QStringLiteral("onUsersChanged %1 %2 %3").arg(single ? 1 : 0).arg(name).arg(userId));
}

// No connection is attempted. The proxies appear by number only, followed by the strategy and the
// delay.
void RecordingRoomApi::connectToES(const QList<RoomConnectionInfo>& proxies, uint8_t strategy, uint16_t probeDelay)
{
    record(QStringLiteral("connectToES %1 %2 %3").arg(proxies.size()).arg(strategy).arg(probeDelay));
}

void RecordingRoomApi::onEnteredRoom()
{
    record(QStringLiteral("onEnteredRoom"));
}

void RecordingRoomApi::onRoomEntryAccepted()
{
    record(QStringLiteral("onRoomEntryAccepted"));
}

void RecordingRoomApi::onContentTreeReset(bool cacheEmptied)
{
    record(QStringLiteral("onContentTreeReset %1").arg(cacheEmptied ? 1 : 0));
}

void RecordingRoomApi::onEsRoomAddUser(const QList<QPair<uint64_t, uint64_t>>& users, int)
{
    lastPeople = users;
    record(QStringLiteral("onEsRoomAddUser %1").arg(users.size()));
}

void RecordingRoomApi::onContentReceived()
{
    record(QStringLiteral("onContentReceived"));
}

// Reads the size through the pointer, so data must not be null. Nothing else of it is kept, and it
// is not freed.
void RecordingRoomApi::onDataModified(DBData* data)
{
    record(QStringLiteral("onDataModified %1").arg(data->size));
}

void RecordingRoomApi::onContentCode207Received(const Guid& id)
{
    record(QStringLiteral("onContentCode207Received ") + id.toQString());
}

void RecordingRoomApi::onUserEntered(uint64_t userId)
{
    record(QStringLiteral("onUserEntered ") + num(userId));
}

void RecordingRoomApi::onUserGone(uint64_t userId)
{
    record(QStringLiteral("onUserGone ") + num(userId));
}

void RecordingRoomApi::onRoomUserData()
{
    record(QStringLiteral("onRoomUserData"));
}

// The name goes last, so spaces in it cannot be mistaken for a separator before the id.
void RecordingRoomApi::onUserNameChanged(uint64_t userId, const QString& name)
{
    record(QStringLiteral("onUserNameChanged ") + num(userId) + QLatin1Char(' ') + name);
}

void RecordingRoomApi::onUserAwayInRoom(uint64_t userId, bool away)
{
    record(QStringLiteral("onUserAwayInRoom %1 %2").arg(userId).arg(away ? 1 : 0));
}

void RecordingRoomApi::onMeetingRoleChanged(uint64_t userId, int role)
{
    record(QStringLiteral("onMeetingRoleChanged %1 %2").arg(userId).arg(role));
}

// Shows that the protocol asked for permissions to be applied; this override applies nothing
// itself.
void RecordingRoomApi::applyPermissions()
{
    record(QStringLiteral("applyPermissions"));
}

void RecordingRoomApi::onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state)
{
    record(QStringLiteral("onOverridePermissionChanged %1 %2 %3").arg(userId).arg(int(permission)).arg(state));
}

// Both arrays must hold at least count entries. Each entry is written as mask/value: count 2 with
// masks 1, 0 and values 1, 0 gives "onChangeParticipantPermissions 2 1/1 0/0". With a count of 0
// the arrays are not read and the line ends after the number.
void RecordingRoomApi::onChangeParticipantPermissions(int count, const uint8_t* mask, const uint8_t* values)
{
    QString line = QStringLiteral("onChangeParticipantPermissions ") + QString::number(count);
    for (int i = 0; i < count; ++i)
        line += QStringLiteral(" %1/%2").arg(mask[i]).arg(values[i]);
    record(line);
}

void RecordingRoomApi::onParticipantPermissionsChanged()
{
    record(QStringLiteral("onParticipantPermissionsChanged"));
}

// The record must not be null. It is only read here, not deleted, in contrast to the question
// passed to onQuestionAdd().
void RecordingRoomApi::onGetUserProfileResp(UserRecord* user)
{
    record(QStringLiteral("onGetUserProfileResp ") + num(user->m_userId) + QLatin1Char(' ') + user->m_email);
}

// The name is kept in lastInviteeName and the roles in lastRoles, since the line shows just the
// number of roles. The unnamed text is not recorded at all.
void RecordingRoomApi::onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString&,
    const QString& name, UserMode mode, const QList<InviteRole>& roles)
{
    lastRoles = roles;
    lastInviteeName = name;
    record(
        QStringLiteral("onInviteRolesAndOptions %1 %2 %3 %4").arg(userId).arg(email).arg(int(mode)).arg(roles.size()));
}

void RecordingRoomApi::onRoomSettings()
{
    record(QStringLiteral("onRoomSettings"));
}

void RecordingRoomApi::onRoomSettingsChanged()
{
    record(QStringLiteral("onRoomSettingsChanged"));
}

void RecordingRoomApi::onMessage32018(uint64_t value, uint16_t value2)
{
    record(QStringLiteral("onMessage32018 %1 %2").arg(value).arg(value2));
}

void RecordingRoomApi::onContacts(const QString& contacts)
{
    record(QStringLiteral("onContacts ") + contacts);
}

void RecordingRoomApi::onBreakoutRoomList(int count)
{
    record(QStringLiteral("onBreakoutRoomList %1").arg(count));
}

// The name stands between two numbers and may contain spaces: "Team A" gives "onBreakoutRoom 3
// Team A 1". Compare the whole line rather than splitting it into words.
void RecordingRoomApi::onBreakoutRoom(uint64_t breakoutId, const QString& name, uint16_t position)
{
    record(QStringLiteral("onBreakoutRoom %1 %2 %3").arg(breakoutId).arg(name).arg(position));
}

void RecordingRoomApi::onBreakoutRoomListDone()
{
    record(QStringLiteral("onBreakoutRoomListDone"));
}

void RecordingRoomApi::onModifyBreakoutRoom(uint64_t breakoutId, const QString& name)
{
    record(QStringLiteral("onModifyBreakoutRoom %1 %2").arg(breakoutId).arg(name));
}

void RecordingRoomApi::onDeleteBreakoutRoom(uint64_t breakoutId)
{
    record(QStringLiteral("onDeleteBreakoutRoom ") + num(breakoutId));
}

// The values follow the order of the parameters, sender first, so swapped ids show up as a
// different line.
void RecordingRoomApi::onBreakoutSend(
    uint64_t senderId, uint64_t userId, uint64_t roomId, uint64_t breakoutId, const QString& name, uint8_t flag)
{
    record(QStringLiteral("onBreakoutSend %1 %2 %3 %4 %5 %6")
               .arg(senderId)
               .arg(userId)
               .arg(roomId)
               .arg(breakoutId)
               .arg(name)
               .arg(flag));
}

void RecordingRoomApi::onBreakoutEnd(uint8_t scope, uint64_t firstId, uint64_t secondId)
{
    record(QStringLiteral("onBreakoutEnd %1 %2 %3").arg(scope).arg(firstId).arg(secondId));
}

void RecordingRoomApi::onBreakoutMessage(uint8_t scope, uint64_t firstId, uint64_t secondId, const QString& text)
{
    record(QStringLiteral("onBreakoutMessage %1 %2 %3 %4").arg(scope).arg(firstId).arg(secondId).arg(text));
}

void RecordingRoomApi::onBreakoutAllowNav(bool allow)
{
    record(QStringLiteral("onBreakoutAllowNav %1").arg(allow ? 1 : 0));
}

void RecordingRoomApi::onBreakoutClosed(uint64_t breakoutId, uint64_t senderId)
{
    record(QStringLiteral("onBreakoutClosed %1 %2").arg(breakoutId).arg(senderId));
}

void RecordingRoomApi::onBreakoutUsers(uint64_t breakoutId, uint64_t userId)
{
    record(QStringLiteral("onBreakoutUsers %1 %2").arg(breakoutId).arg(userId));
}

void RecordingRoomApi::onMoveToRoom(uint64_t userId, const QString& text1, uint64_t firstRoomId, uint64_t secondRoomId,
    const QString& text2, uint8_t flag)
{
    record(QStringLiteral("onMoveToRoom %1 %2 %3 %4 %5 %6")
               .arg(userId)
               .arg(text1)
               .arg(firstRoomId)
               .arg(secondRoomId)
               .arg(text2)
               .arg(flag));
}

void RecordingRoomApi::onSetRoomStatusMsg(const QString& text)
{
    record(QStringLiteral("onSetRoomStatusMsg ") + text);
}

// The callback brings no text, so the name is read from the protocol object. The line thus shows
// which name it held when the notice was given.
void RecordingRoomApi::onNotifyRoomRename()
{
    record(QStringLiteral("onNotifyRoomRename ") + roomName());
}

// The seventh value does not come from the arguments but from eventInfoValue(), read during the
// callback, so the line also shows the state the protocol held at that point.
void RecordingRoomApi::onEventInfo(uint64_t firstId, uint64_t secondId, const QString& text1, uint32_t value,
    const QString& text2, uint16_t eventValue)
{
    record(QStringLiteral("onEventInfo %1 %2 %3 %4 %5 %6 %7")
               .arg(firstId)
               .arg(secondId)
               .arg(text1)
               .arg(value)
               .arg(text2)
               .arg(eventValue)
               .arg(eventInfoValue()));
}

void RecordingRoomApi::onEventEnd(uint64_t firstId, uint64_t secondId, uint8_t flag, uint32_t value)
{
    record(QStringLiteral("onEventEnd %1 %2 %3 %4").arg(firstId).arg(secondId).arg(flag).arg(value));
}

void RecordingRoomApi::onEventDeleted(uint64_t firstId, uint64_t secondId)
{
    record(QStringLiteral("onEventDeleted %1 %2").arg(firstId).arg(secondId));
}

void RecordingRoomApi::onServerResponse(uint16_t command, uint16_t code, uint16_t extra)
{
    record(QStringLiteral("onServerResponse %1 %2 %3").arg(command).arg(code).arg(extra));
}

void RecordingRoomApi::onUserNotify(
    uint64_t userId, bool kindOne, const QString& text1, const QString& text2, const QString& text3)
{
    // The three texts are filled in by a single arg() call. A text that happens to contain
    // something like "%4" is therefore kept as it is and not taken for a place to insert the next
    // one.
    record(QStringLiteral("onUserNotify %1 %2 %3 %4 %5").arg(userId).arg(kindOne ? 1 : 0).arg(text1, text2, text3));
}

void RecordingRoomApi::onLaunchForAll(const Guid&, const QString& text)
{
    record(QStringLiteral("onLaunchForAll ") + text);
}

// Only the text is kept, so the other parts of a single chat line cannot be checked here. Records
// that arrive in bulk are stored whole in lastChat.
void RecordingRoomApi::onChatLine(const ChatRecord& line)
{
    record(QStringLiteral("onChatLine ") + line.m_text);
}

void RecordingRoomApi::onChatHistoryComplete()
{
    record(QStringLiteral("onChatHistoryComplete"));
}

void RecordingRoomApi::onChatDelete()
{
    record(QStringLiteral("onChatDelete"));
}

void RecordingRoomApi::onChatTyping(const QString& name)
{
    record(QStringLiteral("onChatTyping ") + name);
}

void RecordingRoomApi::onBlockPrivateChat(uint64_t userId, bool block)
{
    record(QStringLiteral("onBlockPrivateChat %1 %2").arg(userId).arg(block ? 1 : 0));
}

void RecordingRoomApi::onPrivateChatBlocked(uint64_t userId)
{
    record(QStringLiteral("onPrivateChatBlocked ") + num(userId));
}

// Takes ownership of the question, which must not be null. The line is built before the delete
// because it reads the text from the record, and no pointer to it may be used after this returns.
void RecordingRoomApi::onQuestionAdd(QuestionRecord* question, int live)
{
    record(QStringLiteral("onQuestionAdd %1 %2").arg(question->m_text).arg(live));
    delete question;
}

void RecordingRoomApi::onQuestionDel(const Guid& questionId)
{
    record(QStringLiteral("onQuestionDel ") + questionId.toQString());
}

void RecordingRoomApi::onQuestionDelAll()
{
    record(QStringLiteral("onQuestionDelAll"));
}

// The question's Guid is left out, so only the count can be checked.
void RecordingRoomApi::onQuestionMeToo(const Guid&, uint32_t count)
{
    record(QStringLiteral("onQuestionMeToo ") + num(count));
}

void RecordingRoomApi::onTakeNotesEdit(uint64_t userId, const QString& text)
{
    record(QStringLiteral("onTakeNotesEdit %1 %2").arg(userId).arg(text));
}

// The stream comes first and the sender third, after the target user. The coordinates and the
// state are unsigned and written as received, without scaling.
void RecordingRoomApi::onLaserInput(
    uint16_t streamId, uint64_t targetUserId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t state)
{
    record(QStringLiteral("onLaserInput %1 %2 %3 %4 %5 %6")
               .arg(streamId)
               .arg(targetUserId)
               .arg(senderId)
               .arg(x)
               .arg(y)
               .arg(state));
}

void RecordingRoomApi::onTextCursorPos(const Guid&, uint32_t position)
{
    record(QStringLiteral("onTextCursorPos ") + num(position));
}

void RecordingRoomApi::onTextSelected(const Guid&, uint32_t start, uint32_t end)
{
    record(QStringLiteral("onTextSelected %1 %2").arg(start).arg(end));
}

// The writer that the wider integers are built from. Like the others it returns the object, so
// that calls can be chained.
PayloadWriter& PayloadWriter::u8(uint8_t v)
{
    m_data.append(char(v));
    return *this;
}

// High byte first: 0x1234 is written as 12 34. The cast in the second step keeps the low eight
// bits only.
PayloadWriter& PayloadWriter::u16(uint16_t v)
{
    u8(uint8_t(v >> 8));
    return u8(uint8_t(v));
}

// Splits the value into halves and leaves the byte order to u16(), so 0x01020304 becomes 01 02 03
// 04. u64() builds on this in the same way.
PayloadWriter& PayloadWriter::u32(uint32_t v)
{
    u16(uint16_t(v >> 16));
    return u16(uint16_t(v));
}

PayloadWriter& PayloadWriter::u64(uint64_t v)
{
    u32(uint32_t(v >> 32));
    return u32(uint32_t(v));
}

// Always 16 bytes in memory order, with no length in front.
PayloadWriter& PayloadWriter::guid(const Guid& g)
{
    m_data.append(reinterpret_cast<const char*>(g.bytes), 16);
    return *this;
}

// Five bytes in all: a zero byte, then the number with its highest byte first, so 0x01020304
// becomes 00 01 02 03 04. The value must therefore be given in host order, not already swapped.
PayloadWriter& PayloadWriter::ipv4(uint32_t address)
{
    u8(0);
    return u32(address);
}

// The prefix is the size after conversion to UTF-8, which is larger than the number of characters
// for non-ASCII text: "é" has the length 2. An empty string still writes its four length bytes.
PayloadWriter& PayloadWriter::str(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    u32(uint32_t(utf8.size()));
    m_data.append(utf8);
    return *this;
}

// Appended as is, without a length. Where the format expects one, write it with u32() first.
PayloadWriter& PayloadWriter::bytes(const QByteArray& b)
{
    m_data.append(b);
    return *this;
}
