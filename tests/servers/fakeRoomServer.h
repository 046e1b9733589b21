#pragma once
// A fake room server (room proxy) on loopback, built on the fake manager server: TLS with the test CA,
// framing, the link test, rules and handlers come from there. On top it plays a room for any number of
// clients: entry checked against the manager's admission, the people list, relays to the others of the
// room, pings, the room's UDP link, the TCP cipher socket on port 5229 and a video-analytics fake.
// Every message it takes or sends is recorded for the tests.
#include "servers/fakeManagerServer.h"
#include "store/chatRecords.h"
#include "store/dbItem.h"
#include "store/hostedVideoItem.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>

class QUdpSocket;

constexpr quint16 kFakeRoomCipherPort = 5229;
constexpr quint16 kFakeRoomDefaultPort = 5443;
constexpr int kFakeRoomPumpMs = 100;

class FakeRoomServer : public FakeManagerServer {
    Q_OBJECT

public:
    struct Options {
        QHostAddress address = QHostAddress(QStringLiteral("127.0.0.2"));
        quint16 port = kFakeRoomDefaultPort; // TLS, the port the admissions name
        bool tls = true; // false: plain TCP on that port, as an admission of SSL strategy 0 asks
        quint16 cipherPort = kFakeRoomCipherPort; // plain TCP, 0 for none
        bool udp = true; // a UDP port per room; rooms whose data says "udp": false get none
        TestCert certificate;
        QString proxyName = QStringLiteral("Loopback Room Proxy");
        quint16 stunPort = 5228; // UDP, the peer links' address probes; 0 for none
    };
    // How the probe answerer treats an entered client's OP_P2P_STUN.
    enum class StunMode { Answer, Silent, FirstSocketOnly };
    enum class Channel { Tls, Udp, Cipher, Analytics };
    struct Traffic {
        Channel channel;
        bool incoming;
        uint64_t roomId;
        uint64_t userId;
        uint16_t opcode;
        QByteArray bytes; // the plain message, header included
    };
    struct FrameAck {
        uint64_t from;
        uint64_t sender;
        uint16_t streamId;
    };

    explicit FakeRoomServer(QObject* parent = nullptr);
    ~FakeRoomServer() override;

    bool start(const Options& options);
    const Options& options() const { return m_roomOptions; }

    // The UDP port of a room (0: none).
    quint16 udpPort(uint64_t roomId) const;
    // Datagrams are taken but never answered or relayed while silent.
    void setUdpSilent(bool silent) { m_udpSilent = silent; }
    int droppedDatagrams() const { return m_droppedDatagrams; }
    // A presenter of a room gets the others' remote input; the first to enter until one is set.
    void setPresenter(uint64_t roomId, uint64_t userId) { m_presenters.insert(roomId, userId); }

    // Peer-link address probes: answered on the client's TLS link with the source seen, or the mapped
    // address set here (a loopback one); FirstSocketOnly answers only the first socket of each pair.
    void setStunMode(StunMode mode) { m_stunMode = mode; }
    void setStunMappedAddress(const QHostAddress& address) { m_stunMapped = address; }
    int stunProbes() const { return m_stunProbes; }
    int stunAnswers() const { return m_stunAnswers; }

    // Users present in a room, in order of entry.
    QList<uint64_t> usersIn(uint64_t roomId) const;
    bool hasUdp(uint64_t roomId, uint64_t userId) const;
    bool hasCipherLink(uint64_t roomId, uint64_t userId) const;
    // Sends a message to one participant: TLS through its streamer, UDP or the cipher socket.
    bool sendTo(uint64_t roomId, uint64_t userId, ObjMsg* msg, Channel channel = Channel::Tls);
    // A send may take the next request in before it returns: messages queued here leave by TLS strictly in
    // the order queued, also those a request taken in meanwhile queues. Queue a batch, then flush it.
    void queueInOrder(uint64_t roomId, uint64_t userId, ObjMsg* msg);
    void flushInOrder();
    // Off: messages to participants wait for the pump timer or pumpNow(), so they leave packed.
    void setPumpOnSend(bool on) { m_pumpOnSend = on; }
    void pumpNow() { pumpAll(); }
    // Closes a participant's TLS link.
    void dropUser(uint64_t roomId, uint64_t userId);

    // ---- Room settings, permissions, exits, errors and refused links ----
    // A user's meeting role and permission bytes (OP_SET_ROOM_PERMISSIONS): sent at once while the user
    // is present, and after every later entry of the user.
    void setUserPermissions(uint64_t roomId, uint64_t userId, int role, const QByteArray& permissionBytes);
    // The room's settings (OP_ROOM_SETTINGS) with a content limit: sent to those present and to every
    // later entry.
    void setRoomSettings(uint64_t roomId, uint64_t contentLimit);
    struct RoomExit {
        uint64_t roomId;
        uint64_t userId;
        uint8_t reason;
    };
    // Every room exit (OP_ROOM_EXIT_V2) taken, with its reason.
    QList<RoomExit> roomExits() const { return m_exits; }
    // An error answer (OP_RESPONSE) to one participant; the extra value goes only with the command and
    // code that carry one (31104 with 1016).
    bool sendResponse(uint64_t roomId, uint64_t userId, uint16_t command, uint16_t code, uint16_t extra = 0);
    // The next link that comes up is closed at once (the one after it is served).
    void refuseNextLink();

    QList<Traffic> traffic() const { return m_traffic; }
    QList<Traffic> trafficOf(Channel channel, bool incoming, uint16_t opcode) const;
    // Every message of the channel and direction, in the order they passed.
    QList<Traffic> trafficOf(Channel channel, bool incoming) const;
    QList<FrameAck> frameAcks() const { return m_acks; }
    // Opcodes of the frames as they arrived on TLS links, before the streamer unpacked them.
    QList<uint16_t> tlsFrames() const { return m_tlsFrames; }
    void clearTraffic();

    // The plain-TCP video-analytics fake (started on its own address and port).
    bool startAnalytics(const QHostAddress& address, quint16 port);
    FakeManagerServer* analytics() const { return m_analytics.get(); }
    // Sends a message with the payload to every analytics link.
    void analyticsSend(uint16_t opcode, const QByteArray& payload = QByteArray());

    // ---- network health, events, ejection and status strip (roomHealth.cpp) ----
    // One OP_ROOM_USER_HEALTH as the server decoded it.
    struct HealthReport {
        uint64_t roomId = 0;
        uint64_t userId = 0;
        uint8_t version = 0;
        uint8_t bars = 0;
        uint64_t timeMs = 0;
        QList<QPair<uint16_t, uint32_t>> entries; // id and value, in the order sent
        bool complete = false; // every announced entry was there and nothing followed
    };
    QList<HealthReport> healthReports() const;
    // Event notices to everybody present in the room; the notice names noticeRoomId.
    void sendEventEnd(uint64_t roomId, uint64_t noticeRoomId, uint64_t eventId, uint8_t type, uint32_t seconds);
    void sendEventDeleted(uint64_t roomId, uint64_t noticeRoomId, uint64_t eventId);
    // OP_EXTEND_EVENT is answered with a type-3 notice of these seconds, or with an OP_RESPONSE error.
    void setExtendAnswer(bool extend, uint32_t seconds = 900, uint16_t errorCode = 1);
    // The event ids of the OP_EXTEND_EVENT taken.
    QList<uint64_t> extendRequests() const { return m_extendRequests; }
    struct Ejection {
        uint64_t roomId;
        uint64_t userId;
        uint64_t byUserId;
    };
    // OP_EJECT taken from a member (u64 ejected user, u64 ejecting user), passed on to the ejected user.
    QList<Ejection> ejections() const { return m_ejections; }
    // The room messages (OP_SET_ROOM_STATUS_MSG) and Press states (OP_VESSRA_PRESS_STATE) taken; both are
    // relayed to everybody in the room, the sender included.
    QStringList roomMessages() const { return m_roomMessages; }
    QList<QPair<uint64_t, uint8_t>> pressStates() const { return m_pressStates; }
    // ---- end of network health, events, ejection and status strip ----

protected:
    void onFrame(ServerLink* link, const QByteArray& bytes) override;

private:
    struct Member;
    class Streamer;
    class CipherListener;
    friend class Streamer;
    friend class CipherListener;

    void installHandlers();
    void onEnter(ServerLink& link, ObjMsg& msg);
    void onMemberMessage(Member& member, ObjMsg& msg, Channel channel);
    void onLinkGone(ServerLink* link);
    // A stream's start goes to the others with the sender's name as its text.
    void relayStartVideo(Member& from, ObjMsg& msg);
    void relayToOthers(Member& from, ObjMsg& msg, bool video);
    void deliverTo(Member& to, const QByteArray& bytes, bool video, bool udpCapable);
    void sendTls(Member& to, ObjMsg* msg);
    void sendUdp(Member& to, ObjMsg* msg);
    void sendCipher(Member& to, ObjMsg* msg);
    void sendCodecLists(uint64_t roomId);
    void record(Channel channel, bool incoming, const Member* member, const ObjMsg& msg);
    void readDatagrams(uint64_t roomId);
    void readStunProbes();
    void onCipherFrame(ServerLink* link, const QByteArray& bytes);
    void pumpAll();
    Member* memberOf(ServerLink* link) const;
    Member* member(uint64_t roomId, uint64_t userId) const;

    struct UserPermissions {
        int role = 0;
        QByteArray bytes;
    };
    void sendPermissions(Member& to);
    void sendRoomSettings(Member& to);

    // ---- network health, events, ejection and status strip (roomHealth.cpp) ----
    // Routes the opcodes below to onMemberMessage, whose default branch hands them to onHealthMessage.
    void installHealthHandlers();
    bool onHealthMessage(Member& from, ObjMsg& msg);
    void sendToRoom(uint64_t roomId, const QByteArray& bytes);
    bool m_extendGranted = true;
    uint32_t m_extendSeconds = 900;
    uint16_t m_extendError = 1;
    QList<uint64_t> m_extendRequests;
    QList<Ejection> m_ejections;
    QStringList m_roomMessages;
    QList<QPair<uint64_t, uint8_t>> m_pressStates;
    // ---- end of network health, events, ejection and status strip ----

    QMap<QPair<uint64_t, uint64_t>, UserPermissions> m_permissions;
    QMap<uint64_t, uint64_t> m_contentLimits;
    QList<RoomExit> m_exits;
    Options m_roomOptions;
    std::vector<std::unique_ptr<Member>> m_members;
    QMap<uint64_t, QUdpSocket*> m_udpSockets;
    QMap<uint64_t, uint64_t> m_presenters;
    std::unique_ptr<CipherListener> m_cipher;
    std::unique_ptr<FakeManagerServer> m_analytics;
    QList<Traffic> m_traffic;
    QList<FrameAck> m_acks;
    QList<uint16_t> m_tlsFrames;
    QTimer m_pumpTimer;
    QUdpSocket* m_stunSocket = nullptr;
    StunMode m_stunMode = StunMode::Answer;
    QHostAddress m_stunMapped;
    QMap<uint64_t, QList<quint16>> m_stunPorts; // per user, the probing ports in order of appearance
    int m_stunProbes = 0;
    int m_stunAnswers = 0;
    bool m_udpSilent = false;
    bool m_pumpOnSend = true;
    struct OrderedOut {
        uint64_t roomId = 0;
        uint64_t userId = 0;
        ObjMsg* msg = nullptr;
    };
    QList<OrderedOut> m_orderedOutbox;
    bool m_sendingInOrder = false;
    int m_droppedDatagrams = 0;

    // ---- People and moderation (roomPeople.cpp) ----
public:
    // A user's client version and the capability bits the others' people lists get for it; absent, the
    // fixed version and no bits.
    void setPeopleRecord(uint64_t roomId, uint64_t userId, const QString& version, const QByteArray& bits);
    // The room's breakout list (id and name in order), sent to everybody present at once.
    void sendBreakoutList(uint64_t roomId, const QList<QPair<uint64_t, QString>>& breakouts);
    // The last override the room took for a user and permission (0 none).
    int overrideOf(uint64_t roomId, uint64_t userId, int permission) const;

private:
    struct PeopleRecord {
        QString version;
        QByteArray bits;
    };
    // The opcodes onPeopleMessage takes.
    static QList<uint16_t> peopleOpcodes();
    // Role changes, overrides, the participant permissions, mutes, ejections and renames.
    bool onPeopleMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    QString peopleVersion(uint64_t roomId, uint64_t userId, const QString& fallback) const;
    // The role and the bits of a user in a people list.
    void writePeopleRoleAndBits(ObjMsg& out, uint64_t roomId, uint64_t userId, int fallbackRole) const;
    // The bits the room data gives a member under the key of its "members" entry ("clientBits": what
    // its client offers; "permissions": its rights in the room).
    QByteArray memberBitsOf(uint64_t roomId, uint64_t userId, const QString& key) const;
    void sendToAll(uint64_t roomId, const QByteArray& bytes, uint64_t except = 0);

    QMap<QPair<uint64_t, uint64_t>, PeopleRecord> m_peopleRecords;
    QMap<QPair<uint64_t, uint64_t>, QMap<int, int>> m_overrides;
    // ---- end of people and moderation ----
    // ---- room chat (roomChat.cpp) ----
public:
    // The room's chat history: sent as the bulk (OP_CHAT_BULK) and then OP_CHAT_HISTORY_COMPLETE to every
    // entering participant. Chat lines (relayed to the others, never echoed) do not join it; a history
    // deletion (OP_CHAT_DELETE, relayed to everybody) empties it.
    void setChatHistory(uint64_t roomId, const QList<ChatRecord>& lines) { m_chatHistory.insert(roomId, lines); }
    QList<ChatRecord> chatHistory(uint64_t roomId) const { return m_chatHistory.value(roomId); }

private:
    // The chat opcodes that reach onMemberMessage besides the room's own.
    static QList<uint16_t> chatOpcodes();
    bool onChatMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    void sendChatHistory(uint64_t roomId, uint64_t userId);

    QMap<uint64_t, QList<ChatRecord>> m_chatHistory;
    // ---- end of room chat ----
    // ---- device remote control, clipboard and system information (roomRemote.cpp) ----
private:
    // The opcodes onRemoteMessage relays to the participant they name.
    static QList<uint16_t> remoteOpcodes();
    // Of those, the handing over of a shared desktop and the requests for control or for a share.
    static QList<uint16_t> controlOpcodes();
    bool onRemoteMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // ---- end of device remote control, clipboard and system information ----
    // ---- hands, applause, away and polls (roomHands.cpp) ----
private:
    // Hands up and down, all hands down and away states go to everybody; applause, poll openings and
    // resets to the others; votes to everybody, the voter included.
    static QList<uint16_t> handsOpcodes();
    bool onHandsMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // ---- end of hands, applause, away and polls ----
    // ---- two-person calls (roomCalls.cpp) ----
private:
    // The call messages, passed to the others of the room.
    static QList<uint16_t> callOpcodes();
    bool onCallMessage(Member& from, ObjMsg& msg);
    // ---- end of two-person calls ----
    // ---- invitations into the room (roomInvites.cpp) ----
public:
    struct InviteRoleAnswer {
        QString id;
        QString name;
        QString label;
        QString inviteText;
        QList<InviteOption> options;
    };
    // What the room answers for invitations: the contacts document (31375 → 31376) and, per invitee's
    // presence, the roles (31387 → 31388). With ignore set the contacts request gets no answer. Until a
    // test installs its own, the room offers the asker's own contact list and, for each invitee, one role
    // whose invitation is the manager's pop-up, under the name of the invitee's account.
    struct RoomInvites {
        QString contactsJson;
        QString inviteeName;
        uint8_t inviteeMode = 0;
        QList<InviteRoleAnswer> roles;
        bool ignoreContacts = false;
    };
    struct RoomInviteRequest {
        uint16_t opcode = 0;
        uint64_t roomId = 0;
        uint64_t userId = 0; // the asker
        uint64_t inviteeId = 0;
        QStringList texts; // the strings after the ids, in order
        uint8_t value = 0; // the flag of 31387, the invitation type of 31393
    };
    void installRoomInvites(const RoomInvites& invites)
    {
        m_invites = invites;
        m_invitesInstalled = true;
    }
    void setIgnoreContacts(bool on) { m_invites.ignoreContacts = on; }
    // Answers the contacts request now (a late answer).
    void sendContactsTo(uint64_t roomId, uint64_t userId);
    QList<RoomInviteRequest> inviteRequests() const { return m_inviteRequests; }

private:
    static QList<uint16_t> inviteOpcodes();
    bool onInviteMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // The answers for an invitee while no test installed its own.
    RoomInvites defaultInvites(uint64_t inviteeId, const QString& email);
    RoomInvites m_invites;
    bool m_invitesInstalled = false;
    QList<RoomInviteRequest> m_inviteRequests;
    // ---- end of invitations into the room ----
    // ---- recording (roomRecording.cpp) ----
public:
    // One OP_RECORDING request as the server decoded it (action 0 stop, 1 start, 2 pause).
    struct RecordingRequest {
        uint64_t roomId = 0;
        uint64_t userId = 0; // the link's user
        uint32_t action = 0;
        uint64_t senderId = 0; // the id the message carries
        QString name;
        QString recordingName;
        bool onServer = false;
        QMap<QString, QString> properties;
    };
    QList<RecordingRequest> recordingRequests() const { return m_recordingRequests; }
    // The users named by the stop notices (17836) taken.
    QList<uint64_t> recordingStops() const { return m_recordingStops; }
    // The keep-alives (22338) taken: user and state.
    QList<QPair<uint64_t, uint16_t>> recordingKeepAlives() const { return m_recordingKeepAlives; }
    // The room's recording status (slot 107) to everybody present.
    void sendRecordingStatus(uint64_t roomId, uint32_t status, uint64_t userId, const QString& name, bool onServer);
    // The recording server's notice (slot 109) to everybody present.
    void sendRecServerStatus(uint64_t roomId, bool online);

private:
    static QList<uint16_t> recordingOpcodes();
    bool onRecordingMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);

    QList<RecordingRequest> m_recordingRequests;
    QList<uint64_t> m_recordingStops;
    QList<QPair<uint64_t, uint16_t>> m_recordingKeepAlives;
    // ---- end of recording ----
    // ---- breakout rooms (roomBreakouts.cpp) ----
public:
    struct ServerBreakout {
        uint64_t id = 0;
        QString name;
        QList<uint64_t> members;
    };
    // The main room's breakouts as the server keeps them, in list order.
    QList<ServerBreakout> breakoutsOf(uint64_t roomId) const;

private:
    // The breakout opcodes that reach onMemberMessage.
    static QList<uint16_t> breakoutOpcodes();
    bool onBreakoutMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // The list and its members, to everybody in the room.
    void sendBreakoutState(uint64_t roomId);

    QMap<uint64_t, QList<ServerBreakout>> m_breakouts;
    uint64_t m_nextBreakoutId = 880001;
    // ---- end of breakout rooms ----
    // ---- content store (roomContent.cpp) ----
public:
    // What a room keeps of its content: items in the order added, their sub-items, the data blocks by
    // data id, and the current item (OP_SET_CURRENT_CONTENT).
    struct ContentStore {
        QList<DBItem> items;
        QList<DBSubItem> subItems;
        QMap<QByteArray, DBData> data;
        Guid currentItem;
        // The room's one bookmark (OP_ADD_BOOKMARKS, OP_CLEAR_BOOKMARKS) and its start page.
        Guid bookmark;
        Guid startPage;
    };
    ContentStore contentOf(uint64_t roomId) const { return m_content.value(roomId); }
    // Seeds the store with an item and, when the block has bytes, its data (id and type from the item).
    void putItem(uint64_t roomId, const DBItem& item, const QByteArray& data = QByteArray());
    // A sub-item of a stored item (a thumbnail is of type 2, asked for with 68 and answered with 113).
    void putSubItem(uint64_t roomId, const DBSubItem& subItem);
    // Seeds the stores from a file: {"rooms": [{"roomId": n, "items": [{"id", "parent", "type", "name",
    // "sort", "text"}]}]}, ids as GUID text, "text" the item's data. False with a reason.
    bool loadContent(const QString& path, QString* error);

private:
    void onContent(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // To everybody in the room but the one named (0: nobody left out).
    void sendContentToRoom(uint64_t roomId, ObjMsg& msg, uint64_t except);
    // A newcomer opens the room's start page first (701 naming it).
    void sendStartPage(Member& to);

    QMap<uint64_t, ContentStore> m_content;
    // ---- end of content store ----
    // ---- whiteboard sub-items (roomWhiteboard.cpp) ----
    // The codes of the whiteboard's sub-items; false for any other code.
    bool onWhiteboardContent(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg);
    // ---- end of whiteboard sub-items ----
    // ---- timers (roomTimers.cpp) ----
public:
    // A timer as the room keeps it; value is the minutes its state shows.
    struct ServerTimer {
        Guid itemId;
        QString name;
        QString message;
        uint32_t duration = 0;
        bool countUp = false;
        uint8_t displayArea = 0;
        bool running = false;
        int32_t value = 0;
    };
    // One start (31150), stop (31151) or settings change (31152) as the server decoded it.
    struct TimerRequest {
        uint16_t opcode = 0;
        uint64_t roomId = 0;
        uint64_t userId = 0; // the link's user
        uint64_t senderId = 0; // the id the message carries
        Guid itemId;
        QString name;
        QString message;
        uint32_t duration = 0;
        bool countUp = false;
        uint8_t displayArea = 0;
        bool closing = false;
    };
    QList<TimerRequest> timerRequests() const { return m_timerRequests; }
    void clearTimerRequests() { m_timerRequests.clear(); }
    QList<ServerTimer> timersOf(uint64_t roomId) const { return m_timers.value(roomId); }
    // Running timers of the room move on by whole minutes (down from the duration, up from 0) and their
    // states go to everybody; a timer that reaches its end stops.
    void tickTimers(uint64_t roomId, int minutes);

private:
    static QList<uint16_t> timerOpcodes();
    bool onTimerMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    void sendTimerState(uint64_t roomId, const ServerTimer& timer, bool closing);

    QMap<uint64_t, QList<ServerTimer>> m_timers;
    QList<TimerRequest> m_timerRequests;
    // ---- end of timers ----

    // ---- annotations on video tiles (roomAnnotations.cpp) ----
private:
    // Annotations, deletions, erasures and stacking orders on a video tile go to the others in the room.
    static QList<uint16_t> annotationOpcodes();
    bool onAnnotationMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // ---- end of annotations on video tiles ----
    // ---- deleting, copying and converting content (roomContentEdits.cpp) ----
public:
    // The PDF conversions asked for (content code 98): item id and whether the upload is kept.
    struct PdfConversion {
        Guid itemId;
        bool keepUploaded = false;
    };
    QList<PdfConversion> pdfConversions() const { return m_pdfConversions; }

private:
    static QList<uint16_t> contentEditOpcodes();
    // The question list's deletion (324) goes to the others.
    bool onContentEditMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // 87 removes an item with its subtree (107 for each, to everybody), 65 empties the store and goes to
    // everybody, 84 copies an item with its data, sub-items and children under fresh ids (104 for each).
    bool onContentEditCode(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg);
    void removeSubtree(uint64_t roomId, const Guid& itemId, QList<Guid>& removed);
    void copySubtree(
        uint64_t roomId, const DBItem& source, const Guid& parent, uint16_t sortIndex, QList<DBItem>& made);

    QList<PdfConversion> m_pdfConversions;
    // ---- end of deleting, copying and converting content ----
    // ---- audio bridge (roomSip.cpp) ----
public:
    // How the room's SIP gateway stand-in answers a call request (12300): answered (12303 to the caller,
    // 12308 to every member), refused (12390 with the set codes, to the caller) or not at all.
    enum class SipMode { Answer, Refuse, Silent };
    struct SipCallRequest {
        uint64_t roomId = 0;
        uint64_t userId = 0;
        QStringList fields; // gateway, transport, user, password, number
    };
    struct SipKeys {
        uint64_t roomId = 0;
        uint64_t userId = 0;
        QString keys;
    };
    void setSipMode(SipMode mode, int32_t err1 = 0, uint32_t err2 = 0);
    QList<SipCallRequest> sipCalls() const { return m_sipCalls; }
    QList<SipKeys> sipKeys() const { return m_sipKeys; }
    // The users whose hang-up (12333) was taken, in order.
    QList<uint64_t> sipHangUps(uint64_t roomId) const { return m_sipHangUps.value(roomId); }
    bool sipCallUp(uint64_t roomId) const { return m_sipCallsUp.contains(roomId); }
    // Unasked: the answer again, an error to one member, the end of the room's call (12399 to everybody).
    void sendSipAnswered(uint64_t roomId, uint64_t userId);
    void sendSipCallError(uint64_t roomId, uint64_t userId, int32_t err1, uint32_t err2);
    void endSipCall(uint64_t roomId);

private:
    static QList<uint16_t> sipOpcodes();
    bool onSipMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);

    SipMode m_sipMode = SipMode::Answer;
    int32_t m_sipErr1 = 0;
    uint32_t m_sipErr2 = 0;
    QList<SipCallRequest> m_sipCalls;
    QList<SipKeys> m_sipKeys;
    QMap<uint64_t, QList<uint64_t>> m_sipHangUps;
    // Rooms with a call placed and not yet ended: only their hang-up ends a call.
    QSet<uint64_t> m_sipCallsUp;
    // ---- end of audio bridge ----

    // ---- surveys (roomSurveys.cpp) ----
public:
    // The votes the room holds for a survey: each user's chosen answers.
    QMap<uint64_t, QSet<uint32_t>> surveyVotes(uint64_t roomId, const Guid& itemId) const
    {
        return m_surveyVotes.value(roomId).value(guidToString(itemId));
    }
    // Survey opcodes the room took, in order.
    QList<uint16_t> surveyOpcodesSeen() const { return m_surveyOpcodes; }

private:
    static QList<uint16_t> surveyOpcodes();
    bool onSurveyMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    void sendSurveyResults(uint64_t roomId, const Guid& itemId);

    // Room, survey id (as text), user: the answers chosen.
    QMap<uint64_t, QMap<QString, QMap<uint64_t, QSet<uint32_t>>>> m_surveyVotes;
    QList<uint16_t> m_surveyOpcodes;
    // ---- end of surveys ----

    // ---- recorded messages (roomVideoMessages.cpp) ----
public:
    // One done message as the server took it; a complete one made the item named.
    struct VideoMessageDone {
        uint64_t roomId = 0;
        uint64_t userId = 0;
        uint16_t streamId = 0;
        bool complete = false;
        QString name;
        Guid itemId;
    };
    QList<VideoMessageDone> videoMessagesDone() const { return m_videoMessagesDone; }
    // The bulks a member sent since its last done message.
    int videoMessageBulks(uint64_t roomId, uint64_t userId) const
    {
        return m_videoMessageBulkCount.value(qMakePair(roomId, userId));
    }

private:
    static QList<uint16_t> videoMessageOpcodes();
    bool onVideoMessageMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // Per room and member: the parts of the bulks taken, in order.
    QMap<QPair<uint64_t, uint64_t>, QList<QByteArray>> m_videoMessageBulks;
    QMap<QPair<uint64_t, uint64_t>, int> m_videoMessageBulkCount;
    QList<VideoMessageDone> m_videoMessagesDone;
    // ---- end of recorded messages ----

    // ---- processing marks of converted items (roomProcessing.cpp) ----
public:
    // A conversion (98) adds the item's processing-status sub-item in state 1 and announces it (105).
    void startProcessing(uint64_t roomId, const Guid& itemId);
    // The status changes for everybody (111): a state byte, or any payload. False without a status.
    bool setProcessingState(uint64_t roomId, const Guid& itemId, uint8_t state);
    bool setProcessingPayload(uint64_t roomId, const Guid& itemId, const QByteArray& payload);
    // The status goes for everybody (108).
    bool endProcessing(uint64_t roomId, const Guid& itemId);

private:
    DBSubItem* processingSubItem(uint64_t roomId, const Guid& itemId);
    // ---- end of processing marks ----

    // ---- shared notes (roomNotes.cpp) ----
private:
    // The cursor, the document (also stored as its item's data), the selection and the editing notice go
    // to the others in the room.
    static QList<uint16_t> notesOpcodes();
    bool onNotesMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // ---- end of shared notes ----

    // ---- shared tables (roomTables.cpp) ----
public:
    static constexpr int kStoredTableType = 24;
    // The table the room stores for an item (null without the item); a copy.
    std::unique_ptr<class TableRecord> tableOf(uint64_t roomId, const Guid& itemId) const;
    // The row counts of the row insertions (31258) taken, in order.
    QList<uint32_t> tableRowRequests() const { return m_tableRowRequests; }

private:
    static constexpr uint32_t kMaxTableRowsPerRequest = 5000;
    static QList<uint16_t> tableOpcodes();
    bool onTableMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    std::unique_ptr<class TableRecord> storedTable(uint64_t roomId, const Guid& itemId) const;
    void storeTable(uint64_t roomId, const class TableRecord& table);
    // A new column, row or cell id, above every id the table uses.
    int32_t freshTableId(const class TableRecord* table);
    int32_t m_nextTableId = 100000;
    QList<uint32_t> m_tableRowRequests;
    // ---- end of shared tables ----

    // ---- content uploads (roomUpload.cpp) ----
public:
    // One upload message as the server read it: the total of a begin, the bytes of a slice after
    // decompression, nothing for a cancel.
    struct UploadEvent {
        uint64_t roomId = 0;
        uint64_t userId = 0;
        uint16_t opcode = 0;
        uint16_t streamId = 0;
        uint32_t value = 0;
    };
    QList<UploadEvent> uploadEvents() const { return m_uploadEvents; }
    // The items of the uploads that arrived whole, in order.
    QList<Guid> storedUploads() const { return m_storedUploads; }

private:
    struct UploadKey {
        uint64_t roomId;
        uint64_t userId;
        uint16_t streamId;
        bool operator<(const UploadKey& o) const
        {
            return std::tie(roomId, userId, streamId) < std::tie(o.roomId, o.userId, o.streamId);
        }
    };
    struct PendingUpload {
        uint32_t total = 0;
        QByteArray bytes;
    };
    static QList<uint16_t> uploadOpcodes();
    bool onUploadMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    void storeUpload(uint64_t roomId, uint64_t userId, const QByteArray& whole);

    QMap<UploadKey, PendingUpload> m_uploads;
    QList<UploadEvent> m_uploadEvents;
    QList<Guid> m_storedUploads;
    // ---- end of content uploads ----
    // ---- file transfers between participants (roomFileTransfer.cpp) ----
public:
    struct FileTransferSeen {
        uint64_t roomId = 0;
        uint64_t userId = 0; // the link's user
        uint64_t recipient = 0; // whom the room passed it to (0: nobody)
        uint16_t opcode = 0;
    };
    QList<FileTransferSeen> fileTransfersSeen() const { return m_fileTransferSeen; }
    // The largest file transfer of the room, sent with its settings to those present and every later entry.
    void setMaxFileTransferSize(uint64_t roomId, uint64_t bytes);

private:
    static QList<uint16_t> fileTransferOpcodes();
    bool onFileTransferMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    QList<FileTransferSeen> m_fileTransferSeen;
    QMap<uint64_t, uint64_t> m_maxFileTransferSizes;
    // ---- end of file transfers between participants ----

    // ---- Task lists (roomTaskLists.cpp) ----
public:
    // The task-list sync messages seen, as (sender, step id bytes).
    QList<QPair<uint64_t, QByteArray>> taskListSyncsSeen() const { return m_taskListSyncs; }

private:
    bool onTaskListMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // A step's new picture block replaces the stored one and reaches the others.
    bool onTaskListContent(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg);
    QList<QPair<uint64_t, QByteArray>> m_taskListSyncs;
    // ---- end of task lists ----

    // ---- room themes (roomTheme.cpp) ----
public:
    struct ThemeImageEntry {
        QString name;
        uint64_t version = 1;
        uint8_t kind = 0; // 2 logo, 3 background
        uint8_t tone = 0; // 2 dark
        QByteArray bytes; // sent when a member asks for the image
    };
    struct ThemeColourEntry {
        uint8_t kind = 1;
        uint8_t tone = 0;
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
    };
    struct RoomTheme {
        QList<ThemeImageEntry> images;
        QList<ThemeColourEntry> colours;
    };
    // The room's theme goes with its settings, to those present at once and to every later entry.
    void setRoomTheme(uint64_t roomId, const QList<ThemeImageEntry>& images, const QList<ThemeColourEntry>& colours);
    // The theme images members asked for, by name.
    QStringList themeImageRequests() const { return m_themeImageRequests; }

private:
    static void writeRoomTheme(ObjMsg& msg, const RoomTheme& theme);
    static void writeThemeImageHeader(ObjMsg& msg, const ThemeImageEntry& image);
    bool onThemeMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    QMap<uint64_t, RoomTheme> m_themes;
    QStringList m_themeImageRequests;
    // ---- end of room themes ----

    // ---- hosted recordings and search tags (roomHostedVideo.cpp) ----
public:
    // One recording-address request (31333) as the server read it.
    struct RecordingUrlRequest {
        uint64_t roomId = 0;
        uint64_t userId = 0;
        Guid itemId;
        Guid recordingId;
        QString language;
        uint8_t kind = 0;
        uint32_t optionId = 0;
    };
    struct SearchTags {
        QStringList names;
        QStringList values;
        QStringList keywords;
    };
    // A recording item (type 31) whose data block the room writes from the details; a description
    // change (31336) rewrites the block and announces it (112) to everybody.
    void putHostedVideo(uint64_t roomId, const DBItem& item, const HostedVideoDetails& details);
    // 31333 for the option id is answered with 31334 carrying the address; without one, silence.
    void setRecordingUrl(uint32_t optionId, const QString& address) { m_recordingUrls.insert(optionId, address); }
    QList<RecordingUrlRequest> recordingUrlRequests() const { return m_recordingUrlRequests; }
    // The property changes (31336) taken: item and the key/value pairs.
    QList<QPair<Guid, QList<QPair<QString, QString>>>> propertyChanges() const { return m_propertyChanges; }
    // A launch for all of the item (32121) to everybody in the room.
    void sendLaunchForAll(uint64_t roomId, const Guid& itemId, const QString& sender);
    // The tags the room keeps for an item (content code 2 sets them, code 1 is answered with 135).
    SearchTags searchTagsOf(uint64_t roomId, const Guid& itemId) const;
    void setSearchTags(uint64_t roomId, const Guid& itemId, const SearchTags& tags);

private:
    // A recording of the content file: {"description", "owner", "lengthSeconds", "mediaType", "width",
    // "height", "fileSize", "options": [{"kind", "id", "label", "link"} or {..., "address"}]}; an option
    // with an "address" has it handed out on request.
    HostedVideoDetails recordingOf(const QJsonObject& recording);
    static QList<uint16_t> hostedVideoOpcodes();
    bool onHostedVideoMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    // Content codes 1 and 2; false for any other code.
    bool onSearchTagsContent(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg);

    QMap<uint32_t, QString> m_recordingUrls;
    QList<RecordingUrlRequest> m_recordingUrlRequests;
    QList<QPair<Guid, QList<QPair<QString, QString>>>> m_propertyChanges;
    // Room and item id (16 bytes): the details of the recording, the tags of any item.
    QMap<QPair<uint64_t, QByteArray>, HostedVideoDetails> m_hostedVideos;
    QMap<QPair<uint64_t, QByteArray>, SearchTags> m_searchTags;
    // ---- end of hosted recordings and search tags ----

    // ---- business cards (roomCards.cpp) ----
public:
    // Card opcodes the room took, in order.
    QList<uint16_t> cardOpcodesSeen() const { return m_cardOpcodes; }

private:
    static QList<uint16_t> cardOpcodes();
    bool onCardMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    QList<uint16_t> m_cardOpcodes;
    // ---- end of business cards ----

    // ---- participants' profiles (roomProfiles.cpp) ----
public:
    struct UserProfile {
        QString name;
        QString email;
        QString phone;
        QString company;
        QString country;
    };
    // 31320 for the user is answered with 31321 carrying the profile; for a user without one, silence.
    void setUserProfile(uint64_t userId, const UserProfile& profile) { m_userProfiles.insert(userId, profile); }
    // The users whose profiles were asked for, in order.
    QList<uint64_t> profileRequests() const { return m_profileRequests; }

private:
    bool onProfileMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg);
    QMap<uint64_t, UserProfile> m_userProfiles;
    QList<uint64_t> m_profileRequests;
    // ---- end of participants' profiles ----

    // ---- participants' pictures ----
public:
    // The version of a user's profile picture as the manager holds it now (0: none), which people lists
    // carry so that clients fetch a picture changed since their last one; without a source the room
    // knows only the account's "pictureStamp" of its data.
    using PictureStampSource = std::function<uint64_t(uint64_t userId)>;
    void setPictureStampSource(PictureStampSource source) { m_pictureStamps = std::move(source); }

private:
    PictureStampSource m_pictureStamps;
    // ---- end of participants' pictures ----
};
