/*
 * Lets a test drive RoomApi's message handling from both sides and look at the traces afterwards.
 * Incoming data starts at receive(), goes through the inherited onMessage and comes out in the
 * overridden callbacks, which leave lines in calls and, for some, values in the last fields.
 * Outgoing data reaches the three send overrides and ends up in sent. PayloadWriter makes the
 * bytes for receive(). Traces pile up across messages until clearRecords(), so a test that checks
 * one step clears before it.
 */
#pragma once
// A room protocol whose send paths and callbacks record what happens, for tests: every sent message is
// kept as bytes with its path, flag and value, and every callback appends one line naming it and its
// main arguments.
#include "protocol/avRemoteSettings.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/roomApi.h"
#include "protocol/roomHealth.h"
#include "store/annotation.h"
#include "store/chatRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ObjMsg;

// Holds a copy of the bytes and no pointer to the ObjMsg, so a test can read an entry after the
// message itself is gone.
struct SentRoomMessage {
    enum Path { Send, ToServer, VideoAnalytics };
    Path path = Send;
    uint8_t flag = 0;
    uint16_t value = 0;
    uint16_t opcode = 0;
    QByteArray bytes; // the finalised message, header included
    // Drops the seven header bytes: a message of 10 bytes gives its last 3, and one of 7 bytes or
    // fewer gives an empty array. The result is a copy, so changing it leaves bytes as it was.
    QByteArray payload() const { return bytes.mid(7); }
};

class RecordingRoomApi : public RoomApi {
public:
    // While RoomApi's own constructor runs, virtual calls do not reach the overrides below yet, so
    // nothing it triggers shows up in calls.
    explicit RecordingRoomApi(uint64_t localUserId = 1000, uint32_t clientKind = 9);

    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override;
    void sendToServer(ObjMsg* msg) override;
    void sendToVideoAnalytics(ObjMsg* msg) override;

    // Builds a received message of the opcode from the payload bytes and dispatches it.
    void receive(uint16_t opcode, const QByteArray& payload);
    void receive(ObjMsg* msg) { onMessage(msg); }

    // Callbacks seen since the last clear, and whether one of them starts with the name.
    QStringList calls;
    // A match on the start of a line cannot tell onBreakoutRoom from onBreakoutRoomList or
    // onBreakoutRoomListDone, nor onRoomSettings from onRoomSettingsChanged. Where the difference
    // matters, check calls itself.
    bool called(const QString& name) const;
    int countOf(const QString& name) const;
    // Growing the vector can move its elements, so a reference to an entry must not be held across
    // another send.
    std::vector<SentRoomMessage> sent;
    void clearRecords();

    // A filter for the dispatcher: claims messages of this opcode (0: none).
    uint16_t filterOpcode = 0;

    // Values the typed callbacks keep for inspection.
    QList<UserHealth> lastHealth;
    QList<ChatRecord> lastChat;
    QStringList lastNames;
    QList<int32_t> lastIds;
    QList<InviteRole> lastRoles;
    QString lastInviteeName;
    QByteArray lastNotes;
    AvRemoteSettings lastAvSettings;
    // Owned here: a new value destroys the old one, and a pointer taken with get() goes stale.
    // That deletion needs the full type, so annotation.h has to stay included. The member also
    // makes the class non-copyable.
    std::unique_ptr<Annotation> lastAnnotation;

    // The protected state, for tests.
    void setUsersForTest(const QList<uint64_t>& ids, int role);
    // Adds a participant with a client version and client type.
    void addPeerForTest(uint64_t id, const QString& version, int clientType = 9);
    // Sets the field alone: no message is handled and no callback runs, so calls stays as it was.
    void setRoomIdForTest(uint64_t id) { m_roomId = id; }
    int micOverride() const { return m_micOverride; }
    int cameraOverride() const { return m_cameraOverride; }

    // The override on every callback from here on makes the compiler reject one whose signature no
    // longer matches RoomApi; without it the callback would quietly stop being recorded.
    bool filterMessage(ObjMsg* msg) override;
    void stopP2P() override;
    void initiateP2PServer() override;
    void onP2PAccept(uint64_t userId) override;
    void onPeerConnected() override;
    void onPeerConnectionFailed() override;
    void onPeerStopped() override;
    void onAppPing(uint64_t value) override;
    void onConnectionFailed() override;
    void onNeedKeyFrame() override;
    void onLostRoomConnection() override;
    void onUnhandledMessage(uint16_t opcode) override;
    // This hook and the next two get the message itself, not decoded values. The class has no
    // ObjMsg field, so whatever a test wants later must be copied out during the call.
    void onStreamFrame(ObjMsg* msg) override;
    void onEnterRoom(ObjMsg* msg) override;
    void onP2PStunResponse(ObjMsg* msg) override;
    void onFileTransferOffer(uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize,
        const QStringList& names) override;
    void onCodecInfoList(uint64_t userId, const QList<uint16_t>& codecs) override;
    void onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs) override;
    void onTextNotes(const Guid& dataId, const QByteArray& text, uint32_t value) override;
    void onVideoAnnotation(Annotation* annotation, uint64_t videoOwner, uint16_t streamId) override;
    void onVideoZorder(uint64_t videoOwner, uint16_t streamId, const DBSubItem& subItem) override;
    void onEject(uint64_t ejectedUserId, uint64_t ejectingUserId) override;
    void onRoomUsersHealth(const QList<UserHealth>& health) override;
    void onChatBulk(const QList<ChatRecord>& records) override;
    void onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids) override;
    void onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids) override;
    void onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids) override;
    void onClearTableCells(const Guid& itemId, const QList<int32_t>& ids) override;
    void onAvRemoteSettings(uint64_t senderId, const AvRemoteSettings& settings) override;
    void onHandDownAll() override;
    void onRequestSystemInfoDenied() override;
    void onApplaud() override;
    void onUsersChanged(bool single, const QString& name, uint64_t userId) override;
    void connectToES(const QList<RoomConnectionInfo>& proxies, uint8_t strategy, uint16_t probeDelay) override;
    void onEnteredRoom() override;
    void onRoomEntryAccepted() override;
    void onContentTreeReset(bool cacheEmptied) override;
    void onEsRoomAddUser(const QList<QPair<uint64_t, uint64_t>>& users, int value) override;
    void onContentReceived() override;
    void onDataModified(DBData* data) override;
    void onContentCode207Received(const Guid& id) override;
    QList<QPair<uint64_t, uint64_t>> lastPeople;
    void onUserEntered(uint64_t userId) override;
    void onUserGone(uint64_t userId) override;
    void onRoomUserData() override;
    void onUserNameChanged(uint64_t userId, const QString& name) override;
    void onUserAwayInRoom(uint64_t userId, bool away) override;
    void onMeetingRoleChanged(uint64_t userId, int role) override;
    void applyPermissions() override;
    void onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state) override;
    // mask and values are bare pointers, so count is the only size that comes with them and
    // reading must be bounded by it.
    void onChangeParticipantPermissions(int count, const uint8_t* mask, const uint8_t* values) override;
    void onParticipantPermissionsChanged() override;
    void onGetUserProfileResp(UserRecord* user) override;
    void onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString& telephone, const QString& name,
        UserMode mode, const QList<InviteRole>& roles) override;
    void onRoomSettings() override;
    void onRoomSettingsChanged() override;
    void onMessage32018(uint64_t value, uint16_t value2) override;
    void onBreakoutRoomList(int count) override;
    void onBreakoutRoom(uint64_t breakoutId, const QString& name, uint16_t position) override;
    void onBreakoutRoomListDone() override;
    void onModifyBreakoutRoom(uint64_t breakoutId, const QString& name) override;
    void onDeleteBreakoutRoom(uint64_t breakoutId) override;
    void onBreakoutSend(uint64_t senderId, uint64_t userId, uint64_t roomId, uint64_t breakoutId, const QString& name,
        uint8_t flag) override;
    void onBreakoutEnd(uint8_t scope, uint64_t firstId, uint64_t secondId) override;
    void onBreakoutMessage(uint8_t scope, uint64_t firstId, uint64_t secondId, const QString& text) override;
    void onBreakoutAllowNav(bool allow) override;
    void onBreakoutClosed(uint64_t breakoutId, uint64_t senderId) override;
    void onBreakoutUsers(uint64_t breakoutId, uint64_t userId) override;
    void onMoveToRoom(uint64_t userId, const QString& text1, uint64_t firstRoomId, uint64_t secondRoomId,
        const QString& text2, uint8_t flag) override;
    void onSetRoomStatusMsg(const QString& text) override;
    void onNotifyRoomRename() override;
    void onEventInfo(uint64_t firstId, uint64_t secondId, const QString& text1, uint32_t value, const QString& text2,
        uint16_t eventValue) override;
    void onEventEnd(uint64_t firstId, uint64_t secondId, uint8_t flag, uint32_t value) override;
    void onEventDeleted(uint64_t firstId, uint64_t secondId) override;
    void onServerResponse(uint16_t command, uint16_t code, uint16_t extra) override;
    void onUserNotify(
        uint64_t userId, bool kindOne, const QString& text1, const QString& text2, const QString& text3) override;
    void onLaunchForAll(const Guid& itemId, const QString& text) override;
    // The parameter shares its name with the private method record(). A body that keeps this name
    // has to write this->record(...), or name the parameter differently; the same holds for
    // onQuestionAdd.
    void onChatLine(const ChatRecord& record) override;
    void unclearNotify15() override { record(QStringLiteral("unclearNotify15")); }
    void onChatHistoryComplete() override;
    void onChatDelete() override;
    void onChatTyping(const QString& name) override;
    void onBlockPrivateChat(uint64_t userId, bool block) override;
    void onPrivateChatBlocked(uint64_t userId) override;
    void onQuestionAdd(QuestionRecord* record, int live) override;
    void onQuestionDel(const Guid& questionId) override;
    void onQuestionDelAll() override;
    void onQuestionMeToo(const Guid& questionId, uint32_t count) override;
    void onTakeNotesEdit(uint64_t userId, const QString& text) override;
    void onLaserInput(
        uint16_t streamId, uint64_t targetUserId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t state) override;
    void onTextCursorPos(const Guid& itemId, uint32_t position) override;
    void onTextSelected(const Guid& itemId, uint32_t start, uint32_t end) override;
    void onContacts(const QString& contacts) override;

private:
    void record(const QString& line) { calls.append(line); }
    // Only send() is given a flag and a stream; the other two send paths have just the message, so
    // read flag and value of an entry together with its path.
    void keep(SentRoomMessage::Path path, ObjMsg* msg, uint8_t flag, uint16_t value);
};

// A payload builder for received messages.
class PayloadWriter {
public:
    // Each call hands back a writer reference, so calls chain and the result can go straight into
    // receive(opcode, PayloadWriter().u8(1).u32(7)). An argument is narrowed to the parameter's
    // width: u8(300) arrives as 44.
    PayloadWriter& u8(uint8_t v);
    PayloadWriter& u16(uint16_t v);
    PayloadWriter& u32(uint32_t v);
    PayloadWriter& u64(uint64_t v);
    PayloadWriter& guid(const Guid& g);
    PayloadWriter& ipv4(uint32_t address); // as ObjMsg::writeIPv4: a marker byte, then the address
    PayloadWriter& str(const QString& s);
    PayloadWriter& bytes(const QByteArray& b);
    // Refers into the writer, so it must not outlive it: on a temporary PayloadWriter it dangles
    // after the statement. The conversion below returns its own QByteArray instead.
    const QByteArray& data() const { return m_data; }
    operator QByteArray() const { return m_data; }

private:
    QByteArray m_data;
};
