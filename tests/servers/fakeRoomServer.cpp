/*
 * Plays the room side of the protocol for tests: clients enter a room over a TLS link, and the
 * server relays, answers and records what they send. A link gets a Member when it opens, and entry
 * binds that Member to a room and user id; the same Member later gains a UDP address and a cipher
 * link, so both depend on the TLS entry coming first. Incoming TLS frames pass through the
 * Member's Streamer to the opcode handlers and on to onMemberMessage, which datagrams reach
 * directly after decryption. Outgoing messages are finalized and recorded in plain form, then
 * queued on the streamer or sealed for UDP or the cipher link. A timer pumps the streamers, and
 * lost members are erased after the current call has returned.
 */
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "engine/linkKeys.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "protocol/stream.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

constexpr uint16_t kRoomPing = 905;
constexpr uint16_t kProxyPingAnswer = 906;
constexpr uint16_t kServerPingAnswer = 907;
constexpr uint16_t kFrameAck = 900;
constexpr uint16_t kVideoStreamAlt = 109;
constexpr uint16_t kStopVideo = 101;
constexpr uint16_t kMicOff = 151;
constexpr uint16_t kHealthAnswer = 191;
constexpr uint8_t kHealthVersion = 1;
// A datagram opens with two plain 8-byte ids, room then user, so the server can find the member's
// keys before it decrypts the rest.
constexpr int kUdpPrefix = 16;
constexpr uint8_t kPeoplePlatform = 11;
constexpr uint8_t kPeopleRole = 1;
constexpr uint16_t kRoomFullCode = 1016;
constexpr const char* kPeopleVersion = "12.13.0.0749";

// Reads a 32-bit byte count followed by that many UTF-8 bytes. An empty text and a failed read
// both give a null QString, so callers can't tell the two apart.
QString readText(ObjMsg& msg)
{
    uint32_t length = 0;
    if (!msg.readU32(length) || length == 0)
        return QString();
    const uint8_t* bytes = nullptr;
    if (!msg.readView(int32_t(length), bytes))
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), int(length));
}

// Reads eight bytes with the most significant first: six zero bytes followed by 01 02 give 0x0102,
// which is 258. The caller must make sure that all eight bytes exist.
uint64_t u64At(const uint8_t* at)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | at[i];
    return v;
}

// Gives each recipient a message of its own, because the send functions consume the message and
// the UDP and cipher paths seal it with that recipient's keys.
ObjMsg* copyOf(const QByteArray& bytes)
{
    return new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
}

// Derives the GUID from the room id alone, so everyone who enters a room is told the same one. The
// id's eight bytes are used twice, lowest first, each mixed with a value that depends on its
// position: for room 1, byte 0 is 0x01 ^ 0xA5 = 0xA4 and byte 8 is 0x01 ^ 0xAD = 0xAC.
Guid roomGuidOf(uint64_t roomId)
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t((roomId >> ((i % 8) * 8)) ^ uint64_t(0xA5 + i));
    return g;
}

} // namespace

// ---------------------------------------------------------------- per-client state

struct FakeRoomServer::Member {
    // Becomes null by itself when the link object is deleted, so code that runs later must test it
    // before use.
    QPointer<ServerLink> link;
    std::unique_ptr<Streamer> streamer;
    // False from the opening of the link until onEnter accepts the entry; until then the room and
    // user ids are 0 and member() doesn't find this entry.
    bool entered = false;
    // Marks a member whose link has closed but whose object still exists until the deferred erase.
    // Loops over the members have to skip it.
    bool gone = false;
    uint64_t roomId = 0;
    uint64_t userId = 0;
    QString name;
    // The session text the entry carried; the cipher socket's first ping repeats it.
    QString sessionText;
    // The version of the user's profile picture in the data (the account's "pictureStamp"; 0: none),
    // which the people list carries, unless the manager's is known, so that clients fetch the picture
    // from the manager.
    uint64_t pictureStamp = 0;
    // Tells accounts from guests; for a guest the people list uses the stored stamp, which is 0,
    // and the manager's stamp lookup isn't called.
    bool hasAccount = false;
    QHostAddress address;
    bool haveCodecs = false;
    // The two lists of the client's codec message, in the order they arrive; sendCodecLists passes
    // them on in that same order.
    QList<uint16_t> codecs[2];
    // UDP: keys per direction, the address the client's datagrams come from.
    LinkKeys udpIn;
    LinkKeys udpOut;
    QHostAddress udpAddress;
    quint16 udpPort = 0;
    // Set by the first ping that decrypts. Until then the member's UDP traffic goes over TLS, even
    // though the room may have a socket.
    bool udpAnswered = false;
    // Set when the client reports that it can't hear UDP. It overrides udpAnswered, so relayed
    // audio and mouse input go over TLS from then on.
    bool udpOff = false;
    // TCP cipher socket.
    QPointer<ServerLink> cipherLink;
    // Both key sets are null until the first ping on the cipher socket has named the member;
    // onCipherFrame creates them together with the link binding.
    std::unique_ptr<LinkKeys> cipherIn;
    std::unique_ptr<LinkKeys> cipherOut;

    bool hasUdp() const { return udpAnswered && !udpOff; }
    bool hasCipher() const { return cipherLink && cipherLink->isOpen() && cipherOut; }
};

// Joins the message streamer to one link. Frames from the link go into onMessage and come out
// whole at deliver; queued messages come out of pump at transmit.
class FakeRoomServer::Streamer : public MessageStreamer {
public:
    Streamer(FakeRoomServer* server, ServerLink* link)
        : m_server(server)
        , m_link(link)
    {
    }
    void transmit(ObjMsg* msg) override
    {
        // The message must be either handed to the link or released here, since the streamer has
        // given it up.
        if (m_link && m_link->isOpen())
            m_link->send(msg);
        else
            msg->release();
    }
    void deliver(ObjMsg* msg) override
    {
        if (!m_link)
            return;
        // Recording happens after reassembly, so m_traffic holds whole messages, while m_tlsFrames
        // lists the opcodes of the raw frames as they arrived.
        m_server->record(Channel::Tls, true, m_server->memberOf(m_link), *msg);
        msg->rewindPayload();
        m_server->handleMessage(m_link, *msg);
    }

private:
    FakeRoomServer* m_server;
    QPointer<ServerLink> m_link;
};

// Reuses the manager server's listening and framing for the cipher port, but passes every frame
// raw to the owner, because after the first ping the bytes are sealed and can't be dispatched by
// opcode here.
class FakeRoomServer::CipherListener : public FakeManagerServer {
public:
    explicit CipherListener(FakeRoomServer* owner)
        : m_owner(owner)
    {
    }

protected:
    void onFrame(ServerLink* link, const QByteArray& bytes) override { m_owner->onCipherFrame(link, bytes); }

private:
    FakeRoomServer* m_owner;
};

// ---------------------------------------------------------------- set-up

FakeRoomServer::FakeRoomServer(QObject* parent)
    : FakeManagerServer(parent)
{
    m_pumpTimer.setInterval(kFakeRoomPumpMs);
    connect(&m_pumpTimer, &QTimer::timeout, this, &FakeRoomServer::pumpAll);
    connect(this, &FakeManagerServer::linkOpened, this, [this](ServerLink* link) {
        // Acknowledgements are small and must not wait for the peer's delayed ACK.
        link->socket()->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The member exists from the moment the link opens, because even the entry request has to
        // pass through its streamer. The peer address kept here is what datagrams and cipher links
        // are later compared with.
        auto member = std::make_unique<Member>();
        member->link = link;
        member->streamer = std::make_unique<Streamer>(this, link);
        member->address = link->socket()->peerAddress();
        m_members.push_back(std::move(member));
    });
    connect(this, &FakeManagerServer::linkClosed, this, &FakeRoomServer::onLinkGone);
    installHandlers();
}

FakeRoomServer::~FakeRoomServer()
{
    // The timer and the linkClosed connection go first: a link that closes later in the teardown
    // would otherwise run onLinkGone on members that have been destroyed.
    m_pumpTimer.stop();
    disconnect(this, &FakeManagerServer::linkClosed, this, &FakeRoomServer::onLinkGone);
    m_members.clear();
}

// Opens the TLS port, then the cipher port, the UDP sockets and the STUN socket, and returns false
// at the first that can't be opened. The pump timer starts only when all have succeeded.
bool FakeRoomServer::start(const Options& options)
{
    m_roomOptions = options;
    FakeManagerServer::Options tls;
    tls.address = options.address;
    tls.ports = { options.port };
    tls.tls = options.tls;
    tls.certificate = options.certificate;
    if (!FakeManagerServer::start(tls))
        return false;
    // Port 0 means no cipher socket, in which case video goes to members over TLS.
    if (options.cipherPort != 0) {
        m_cipher = std::make_unique<CipherListener>(this);
        FakeManagerServer::Options plain;
        plain.address = options.address;
        plain.ports = { options.cipherPort };
        plain.tls = false;
        if (!m_cipher->start(plain))
            return false;
        // Clearing the pointer makes hasCipher() false at once, so that video falls back to TLS
        // while the member stays in the room.
        connect(m_cipher.get(), &FakeManagerServer::linkClosed, this, [this](ServerLink* link) {
            for (auto& m : m_members)
                if (m->cipherLink == link)
                    m->cipherLink = nullptr;
        });
    }
    for (const ServerRoom& room : data().rooms) {
        // A room has UDP unless its data says "udp": false or the options turn it off for all
        // rooms. Without a "udpPort" entry the socket binds to port 0 and the system picks a free
        // port, which udpPort() reports and the entry answer carries.
        if (!options.udp || !room.json.value(QStringLiteral("udp")).toBool(true))
            continue;
        auto* socket = new QUdpSocket(this);
        if (!socket->bind(options.address, quint16(room.json.value(QStringLiteral("udpPort")).toInt(0))))
            return false;
        // The id is captured by value because the room reference ends with the loop step, while
        // the connection lives on.
        const uint64_t roomId = room.roomId;
        connect(socket, &QIODevice::readyRead, this, [this, roomId] { readDatagrams(roomId); });
        m_udpSockets.insert(roomId, socket);
    }
    if (options.stunPort != 0) {
        m_stunSocket = new QUdpSocket(this);
        if (!m_stunSocket->bind(options.address, options.stunPort))
            return false;
        connect(m_stunSocket, &QIODevice::readyRead, this, &FakeRoomServer::readStunProbes);
    }
    m_pumpTimer.start();
    return true;
}

// Answers probes over the member's TLS link, not over the socket they came in on. The answer
// echoes the address and port the probe named, followed by the address and port it was seen to
// come from.
void FakeRoomServer::readStunProbes()
{
    while (m_stunSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_stunSocket->receiveDatagram();
        // Probes travel without payload cipher: user id, room id, session GUID, address in use, port.
        QObjMsg probe(datagram.data());
        if (probe.opcode() != OP_P2P_STUN)
            continue;
        probe.rewindPayload();
        uint64_t userId = 0, roomId = 0;
        Guid guid;
        uint16_t port = 0;
        probe.readU64(userId);
        probe.readU64(roomId);
        probe.readGuid(guid);
        const uint32_t address = probe.readIPv4();
        probe.readU16(port);
        // The answer needs a TLS link to travel on, so a probe from a user who isn't in the room
        // is skipped and not counted.
        Member* m = member(roomId, userId);
        if (!m || !m->entered)
            continue;
        // Counted before the mode is looked at, so the count includes probes that are deliberately
        // left unanswered.
        ++m_stunProbes;
        QList<quint16>& ports = m_stunPorts[userId];
        if (!ports.contains(port))
            ports.append(port);
        // Ports are numbered per user in the order first seen, and FirstSocketOnly answers the
        // even positions. With ports 5000, 5001 and 5002 the indexes are 0, 1 and 2, so the first
        // and third are answered; a repeat from 5001 keeps index 1 and stays unanswered.
        if (m_stunMode == StunMode::Silent || (m_stunMode == StunMode::FirstSocketOnly && ports.indexOf(port) % 2 != 0))
            continue;
        // A test can set m_stunMapped to report another address; the port still comes from the
        // datagram itself.
        const QHostAddress seen = m_stunMapped.isNull() ? datagram.senderAddress() : m_stunMapped;
        auto* answer = new ObjMsg(OP_P2P_STUN_RESPONSE);
        answer->writeIPv4(address);
        answer->writeU16(port);
        answer->writeIPv4(seen.toIPv4Address());
        answer->writeU16(uint16_t(datagram.senderPort()));
        ++m_stunAnswers;
        sendTls(*m, answer);
    }
}

bool FakeRoomServer::startAnalytics(const QHostAddress& address, quint16 port)
{
    // Calling this again replaces the earlier analytics server along with its links.
    m_analytics = std::make_unique<FakeManagerServer>();
    FakeManagerServer::Options plain;
    plain.address = address;
    plain.ports = { port };
    plain.tls = false;
    return m_analytics->start(plain);
}

void FakeRoomServer::analyticsSend(uint16_t opcode, const QByteArray& payload)
{
    if (!m_analytics)
        return;
    for (ServerLink* link : m_analytics->links()) {
        // Each link needs its own message, because sending hands the message over to the link.
        auto* msg = new ObjMsg(opcode);
        msg->writeBytes(payload.constData(), int32_t(payload.size()));
        link->send(msg);
    }
}

// Gives the port really bound, which matters when the system chose it, or 0 for a room without a
// UDP socket.
quint16 FakeRoomServer::udpPort(uint64_t roomId) const
{
    QUdpSocket* socket = m_udpSockets.value(roomId);
    return socket ? socket->localPort() : 0;
}

// Finds a member by link whether or not it has entered, which onEnter relies on; one that is
// already gone isn't returned.
FakeRoomServer::Member* FakeRoomServer::memberOf(ServerLink* link) const
{
    for (const auto& m : m_members)
        if (m->link == link && !m->gone)
            return m.get();
    return nullptr;
}

// Finds only users who have entered and are still present. The pointer is good until the member is
// erased, so it shouldn't be kept across a return to the event loop.
FakeRoomServer::Member* FakeRoomServer::member(uint64_t roomId, uint64_t userId) const
{
    for (const auto& m : m_members)
        if (m->entered && !m->gone && m->roomId == roomId && m->userId == userId)
            return m.get();
    return nullptr;
}

QList<uint64_t> FakeRoomServer::usersIn(uint64_t roomId) const
{
    QList<uint64_t> users;
    for (const auto& m : m_members)
        if (m->entered && !m->gone && m->roomId == roomId)
            users << m->userId;
    return users;
}

bool FakeRoomServer::hasUdp(uint64_t roomId, uint64_t userId) const
{
    const Member* m = member(roomId, userId);
    return m && m->hasUdp();
}

bool FakeRoomServer::hasCipherLink(uint64_t roomId, uint64_t userId) const
{
    const Member* m = member(roomId, userId);
    return m && m->hasCipher();
}

// Aborts the socket, which closes it at once and discards unsent data, so the client sees a lost
// connection and gets no goodbye. Cleaning up the member is left to onLinkGone.
void FakeRoomServer::dropUser(uint64_t roomId, uint64_t userId)
{
    if (Member* m = member(roomId, userId))
        if (m->link)
            m->link->socket()->abort();
}

QList<FakeRoomServer::Traffic> FakeRoomServer::trafficOf(Channel channel, bool incoming, uint16_t opcode) const
{
    QList<Traffic> found;
    for (const Traffic& t : m_traffic)
        if (t.channel == channel && t.incoming == incoming && t.opcode == opcode)
            found << t;
    return found;
}

QList<FakeRoomServer::Traffic> FakeRoomServer::trafficOf(Channel channel, bool incoming) const
{
    QList<Traffic> found;
    for (const Traffic& t : m_traffic)
        if (t.channel == channel && t.incoming == incoming)
            found << t;
    return found;
}

// Clears the cipher acknowledgements and the raw frame list too, so a test can start a fresh count
// of all three.
void FakeRoomServer::clearTraffic()
{
    m_traffic.clear();
    m_acks.clear();
    m_tlsFrames.clear();
}

// Copies the whole message, header included, so the entry outlives the message. It must run before
// sealing, or the recorded bytes would be ciphertext. Messages from a link without a member are
// filed under room 0 and user 0.
void FakeRoomServer::record(Channel channel, bool incoming, const Member* member, const ObjMsg& msg)
{
    Traffic t { channel, incoming, member ? member->roomId : 0, member ? member->userId : 0, msg.opcode(),
        QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end()) };
    m_traffic << t;
}

// Lets queued data move on even when nothing new is sent, and sends what sendTls only queued while
// m_pumpOnSend is off.
void FakeRoomServer::pumpAll()
{
    for (auto& m : m_members)
        if (!m->gone && m->streamer)
            m->streamer->pump();
}

// ---------------------------------------------------------------- TLS links

void FakeRoomServer::onFrame(ServerLink* link, const QByteArray& bytes)
{
    ObjMsg msg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
    // An unreadable frame is ignored and the link stays open, whereas onCipherFrame drops the link
    // in that case.
    if (!msg.isValid())
        return;
    m_tlsFrames << msg.opcode();
    Member* m = memberOf(link);
    if (!m) {
        handleMessage(link, msg);
        return;
    }
    // Fragments, acknowledgements and bulk messages are the streamer's; what comes out is delivered.
    m->streamer->onMessage(&msg);
}

// Stores the permissions even if the user isn't in the room. A present user gets them at once, and
// onEnter sends them to one who arrives later or comes back.
void FakeRoomServer::setUserPermissions(uint64_t roomId, uint64_t userId, int role, const QByteArray& permissionBytes)
{
    m_permissions.insert(qMakePair(roomId, userId), UserPermissions { role, permissionBytes });
    if (Member* m = member(roomId, userId))
        sendPermissions(*m);
}

void FakeRoomServer::sendPermissions(Member& to)
{
    const auto found = m_permissions.constFind(qMakePair(to.roomId, to.userId));
    // Without stored permissions nothing is sent, so the client keeps its own defaults.
    if (found == m_permissions.constEnd())
        return;
    auto* msg = new ObjMsg(OP_SET_ROOM_PERMISSIONS);
    msg->writeU64(to.roomId);
    msg->writeU8(uint8_t(found->role));
    // The count travels as a single byte, so the permission bytes must number at most 255.
    msg->writeU8(uint8_t(found->bytes.size()));
    msg->writeBytes(found->bytes.constData(), found->bytes.size());
    msg->writeU8(0); // no options
    sendTls(to, msg);
}

// Applies to the room as a whole: present members are told now, and later ones get the same limit
// through onEnter.
void FakeRoomServer::setRoomSettings(uint64_t roomId, uint64_t contentLimit)
{
    m_contentLimits.insert(roomId, contentLimit);
    for (auto& m : m_members)
        if (m->entered && !m->gone && m->roomId == roomId)
            sendRoomSettings(*m);
}

void FakeRoomServer::sendRoomSettings(Member& to)
{
    // Settings go out only when a test has set a content limit, a transfer maximum or a theme for
    // this room.
    if (!m_contentLimits.contains(to.roomId) && !m_maxFileTransferSizes.contains(to.roomId)
        && !m_themes.contains(to.roomId))
        return;
    QString name;
    for (const ServerRoom& r : data().rooms)
        if (r.roomId == to.roomId)
            name = r.name;
    auto* msg = new ObjMsg(OP_ROOM_SETTINGS);
    msg->writeString(name);
    msg->writeU8(0);
    msg->writeU64(0); // setting value
    msg->writeU16(10); // capacity
    msg->writeU64(m_contentLimits.value(to.roomId));
    msg->writeGuid(Guid()); // shown item
    const Guid startPage = m_content.value(to.roomId).startPage;
    // The trailing fields have no tags and are found by position, so a later one needs all those
    // before it, set or not. A room with only a theme gets a null start page, 0 and 0 before the
    // theme's entries; a room with only a start page ends right after it.
    if (m_themes.contains(to.roomId)) {
        // The theme's entries follow the start page, the recording minutes and the transfer size.
        msg->writeGuid(startPage);
        msg->writeU16(0);
        msg->writeU64(m_maxFileTransferSizes.value(to.roomId));
        writeRoomTheme(*msg, m_themes.value(to.roomId));
    } else if (m_maxFileTransferSizes.contains(to.roomId)) {
        // The file-transfer maximum follows the start page and the recording minutes (0: unchanged).
        msg->writeGuid(startPage);
        msg->writeU16(0);
        msg->writeU64(m_maxFileTransferSizes.value(to.roomId));
    } else if (startPage.isNotNull()) {
        msg->writeGuid(startPage);
    }
    sendTls(to, msg);
}

void FakeRoomServer::sendStartPage(Member& to)
{
    const Guid startPage = m_content.value(to.roomId).startPage;
    if (!startPage.isNotNull())
        return;
    auto* msg = new ObjMsg(OP_SET_CURRENT_CONTENT);
    msg->writeGuid(startPage);
    msg->writeU8(0);
    sendTls(to, msg);
}

// Sends a result code for a command as if the server had judged it. Returns false when the user
// isn't in the room, as there is then no link to send on.
bool FakeRoomServer::sendResponse(uint64_t roomId, uint64_t userId, uint16_t command, uint16_t code, uint16_t extra)
{
    Member* m = member(roomId, userId);
    if (!m)
        return false;
    auto* msg = new ObjMsg(OP_RESPONSE);
    msg->writeU64(0);
    msg->writeU16(0);
    msg->writeU16(command);
    msg->writeU16(code);
    // Only the room-full answer to an entry carries the extra number, so for other codes the
    // argument is ignored.
    if (command == OP_ENTER_ROOM_V2 && code == kRoomFullCode)
        msg->writeU16(extra);
    sendTls(*m, msg);
    return true;
}

// Adds a rule that is used once: the next connection is dropped and the one after it is accepted
// again.
void FakeRoomServer::refuseNextLink()
{
    ScriptRule refuse;
    refuse.action = ScriptRule::Action::Drop;
    refuse.times = 1;
    addConnectRule(refuse);
}

void FakeRoomServer::installHandlers()
{
    setHandler(OP_ROOM_EXIT_V2, [this](ServerLink& link, ObjMsg& msg) {
        // An exit is noted even when no member is found, with room and user 0. Leaving itself
        // isn't done here; the member goes when its link closes.
        Member* m = memberOf(&link);
        // Session GUID, user id and a u16, then the reason.
        char guid[16];
        msg.readBytes(guid, sizeof guid);
        takeU64(msg);
        uint16_t zero = 0;
        msg.readU16(zero);
        uint8_t reason = 0;
        msg.readU8(reason);
        m_exits.append({ m ? m->roomId : 0, m ? m->userId : 0, reason });
        return true;
    });
    setHandler(OP_ES_REQ_ENTER_ROOM, [this](ServerLink& link, ObjMsg& msg) {
        onEnter(link, msg);
        return true;
    });
    // Opcodes that reach onMemberMessage over TLS are registered here. A new case in that switch
    // needs its opcode in this list too; datagrams don't pass through it, as readDatagrams calls
    // onMemberMessage directly.
    QList<uint16_t> roomOpcodes { OP_CHAT_LINE, OP_CONTENT, OP_SET_CURRENT_CONTENT, OP_ADD_BOOKMARKS,
        OP_CLEAR_BOOKMARKS, OP_SET_STARTUP_CONTENT_ID, kOpLaunchForAll, OP_AUDIO, OP_STREAM_FRAME, OP_VIDEO_STREAM,
        kVideoStreamAlt, OP_START_VIDEO, kStopVideo, OP_PAUSE_VIDEO, OP_MIC_ON, kMicOff, OP_KEYBD_INPUT, OP_MOUSE_INPUT,
        OP_LASER_INPUT, OP_P2P_INVITE_V2, OP_P2P_ACCEPT, OP_CODEC_INFO, kRoomPing, OP_ROOM_USER_HEALTH,
        OP_CANT_HEAR_UDP, OP_VIDEO_ANALYSIS_DATA };
    roomOpcodes << peopleOpcodes() << chatOpcodes() << handsOpcodes();
    roomOpcodes << remoteOpcodes() << callOpcodes() << recordingOpcodes();
    roomOpcodes << breakoutOpcodes() << timerOpcodes() << inviteOpcodes() << annotationOpcodes() << contentEditOpcodes()
                << sipOpcodes() << surveyOpcodes() << notesOpcodes();
    roomOpcodes << videoMessageOpcodes();
    roomOpcodes << tableOpcodes();
    roomOpcodes << uploadOpcodes() << fileTransferOpcodes();
    roomOpcodes << kOpTaskListSync;
    roomOpcodes << hostedVideoOpcodes();
    roomOpcodes << cardOpcodes();
    roomOpcodes << kOpThemeImageRequest;
    roomOpcodes << OP_GET_USER_PROFILE;
    for (uint16_t opcode : qAsConst(roomOpcodes)) {
        setHandler(opcode, [this](ServerLink& link, ObjMsg& msg) {
            Member* m = memberOf(&link);
            // Room messages sent before entry are swallowed: returning true marks them as handled,
            // and nothing is relayed or answered.
            if (m && m->entered)
                onMemberMessage(*m, msg, Channel::Tls);
            return true;
        });
    }
    installHealthHandlers();
}

// Checks an entry request, binds the link's member to the room and user, then sends the newcomer
// the state of the room and tells the others. The fields are read in wire order, so the unused
// ones must be read as well to arrive at the user id.
void FakeRoomServer::onEnter(ServerLink& link, ObjMsg& msg)
{
    Member* m = memberOf(&link);
    const QString sessionText = readText(msg);
    readText(msg);
    const uint64_t roomId = takeU64(msg);
    takeU64(msg);
    uint32_t skip = 0;
    msg.readU32(skip);
    msg.readU32(skip);
    readText(msg);
    const uint64_t userId = takeU64(msg);

    const ServerRoom* room = nullptr;
    for (const ServerRoom& r : data().rooms)
        if (r.roomId == roomId)
            room = &r;
    const ServerAccount* account = nullptr;
    for (const ServerAccount& a : data().accounts)
        if (a.userId == userId)
            account = &a;
    // An account with its session text, or a guest the manager admitted (its name is in the text).
    QString name;
    // An account's text must equal the one derived for this very room and user. Without an account
    // the text must parse as a guest's for the same pair, which also fills in the name.
    const bool known = account ? sessionText == fakeRoomSessionText(roomId, userId)
                               : readFakeGuestSessionText(sessionText, roomId, userId, &name);
    // Refusal is a dropped link without an answer. A second entry on a link that has already
    // entered is refused in the same way.
    if (!m || m->entered || !room || !known) {
        link.drop();
        return;
    }
    if (account)
        name = account->name;
    // A user is present once: a second entry replaces the first.
    if (Member* earlier = member(roomId, userId)) {
        if (earlier->link)
            earlier->link->socket()->abort();
    }
    m->entered = true;
    m->roomId = roomId;
    m->userId = userId;
    m->name = name;
    m->sessionText = sessionText;
    // The stamp is read as a double, which holds whole numbers exactly up to 2^53.
    m->pictureStamp = account ? uint64_t(account->json.value(QStringLiteral("pictureStamp")).toDouble()) : 0;
    m->hasAccount = account != nullptr;
    // Both directions use the room's key, so datagrams can be opened as soon as the entry is
    // accepted.
    m->udpIn.addKey(fakeRoomKey(roomId));
    m->udpOut.addKey(fakeRoomKey(roomId));
    // The first user to enter a room becomes its presenter, the one who receives the others'
    // keyboard and mouse input. Later entries leave this as it is.
    if (!m_presenters.contains(roomId))
        m_presenters.insert(roomId, userId);

    // The entry answer has to be queued first, because it tells the client which room it is in;
    // the people list, settings, permissions and start page all refer to that room.
    auto* entered = new ObjMsg(OP_ENTER_ROOM);
    entered->writeU64(roomId);
    entered->writeString(room->name);
    // Is 0 for a room without a UDP socket.
    entered->writeU16(udpPort(roomId));
    entered->writeGuid(roomGuidOf(roomId));
    entered->writeString(m_roomOptions.proxyName);
    sendTls(*m, entered);

    // Used for both the full list and the newcomer's notice, so a person is laid out the same way
    // in each.
    const auto writePerson = [this](ObjMsg& out, const Member& p) {
        out.writeU64(p.userId);
        out.writeString(p.name);
        out.writeString(QString());
        // The picture's version as it is now: one changed since the person entered is fetched anew.
        out.writeU64(p.hasAccount && m_pictureStamps ? m_pictureStamps(p.userId) : p.pictureStamp);
        out.writeU8(kPeoplePlatform);
        out.writeString(peopleVersion(p.roomId, p.userId, QLatin1String(kPeopleVersion)));
        out.writeString(QString());
        out.writeString(QString());
        writePeopleRoleAndBits(out, p.roomId, p.userId, kPeopleRole);
    };
    // Includes the newcomer, whose entered flag is already set: when a third user enters, that
    // user's list has three people, and the other two each get a list of one.
    QList<Member*> present;
    for (auto& other : m_members)
        if (other->entered && !other->gone && other->roomId == roomId)
            present << other.get();
    auto* everyone = new ObjMsg(OP_ES_ROOM_ADD_USER);
    everyone->writeU32(uint32_t(present.size()));
    for (Member* p : present)
        writePerson(*everyone, *p);
    sendTls(*m, everyone);
    sendRoomSettings(*m);
    sendPermissions(*m);
    sendStartPage(*m);
    for (Member* p : present) {
        if (p == m)
            continue;
        auto* newcomer = new ObjMsg(OP_ES_ROOM_ADD_USER);
        newcomer->writeU32(1);
        writePerson(*newcomer, *m);
        sendTls(*p, newcomer);
    }
    // Comes last, after the newcomer has received the list of people the history may refer to.
    sendChatHistory(m->roomId, m->userId);
}

void FakeRoomServer::onLinkGone(ServerLink* link)
{
    // memberOf skips members marked gone, so a second call for the same link ends here and the
    // others aren't told twice.
    Member* m = memberOf(link);
    if (!m)
        return;
    // The streamer may be the caller (a refused entry drops the link): it goes with the member, later.
    m->gone = true;
    if (m->entered) {
        // Cleared before the loop, so the leaver is neither counted as present nor sent its own
        // departure.
        m->entered = false;
        for (auto& other : m_members) {
            if (other->entered && !other->gone && other->roomId == m->roomId) {
                auto* left = new ObjMsg(OP_ROOM_DEL_USER);
                left->writeU64(m->userId);
                sendTls(*other, left);
            }
        }
    }
    // Removed once the call that noticed the loss has returned.
    QTimer::singleShot(0, this, [this] {
        m_members.erase(
            std::remove_if(m_members.begin(), m_members.end(), [](const auto& x) { return x->gone; }), m_members.end());
    });
}

// ---------------------------------------------------------------- what members send

void FakeRoomServer::onMemberMessage(Member& from, ObjMsg& msg, Channel channel)
{
    msg.rewindPayload();
    switch (msg.opcode()) {
    case OP_START_VIDEO:
        relayStartVideo(from, msg);
        break;
    case OP_CHAT_LINE:
    case kStopVideo:
    case OP_PAUSE_VIDEO:
    case OP_MIC_ON:
    case kMicOff:
        relayToOthers(from, msg, false);
        break;
    case OP_AUDIO: {
        const QByteArray bytes = wholeMessage(msg);
        // Audio may travel by UDP, so the choice is made per listener: one with a working UDP path
        // gets datagrams and another in the same room gets TLS.
        for (auto& other : m_members)
            if (other.get() != &from && other->entered && !other->gone && other->roomId == from.roomId)
                deliverTo(*other, bytes, false, true);
        break;
    }
    case OP_STREAM_FRAME:
    case OP_VIDEO_STREAM:
    case kVideoStreamAlt:
        relayToOthers(from, msg, true);
        break;
    case OP_CONTENT:
    case OP_SET_CURRENT_CONTENT:
    case OP_ADD_BOOKMARKS:
    case OP_CLEAR_BOOKMARKS:
    case OP_SET_STARTUP_CONTENT_ID:
    case kOpLaunchForAll:
        onContent(from.roomId, from.userId, msg);
        break;
    case OP_LASER_INPUT:
        // Pointers show on everybody's whiteboard.
        relayToOthers(from, msg, false);
        break;
    case OP_KEYBD_INPUT:
    case OP_MOUSE_INPUT: {
        Member* presenter = member(from.roomId, m_presenters.value(from.roomId));
        // Input goes to the presenter alone, and not back when the presenter sent it. Keystrokes
        // are kept on TLS, where none is lost or reordered; mouse input may use UDP.
        if (presenter && presenter != &from)
            deliverTo(*presenter, wholeMessage(msg), false, msg.opcode() != OP_KEYBD_INPUT);
        break;
    }
    case OP_P2P_INVITE_V2:
    case OP_P2P_ACCEPT: {
        const uint64_t inviter = takeU64(msg);
        const uint64_t invitee = takeU64(msg);
        // Both messages start with inviter and invitee, and each goes to the other party: an
        // invitation to the invitee, an acceptance to the inviter.
        Member* to = member(from.roomId, msg.opcode() == OP_P2P_INVITE_V2 ? invitee : inviter);
        if (to && to != &from)
            deliverTo(*to, wholeMessage(msg), false, false);
        break;
    }
    case OP_CODEC_INFO: {
        takeU64(msg);
        // Each of the two lists is a count followed by that many values. A new message replaces
        // the lists, and one that is cut short keeps the values read so far.
        for (QList<uint16_t>& list : from.codecs) {
            list.clear();
            uint16_t n = 0;
            msg.readU16(n);
            for (uint16_t i = 0; i < n; ++i) {
                uint16_t value = 0;
                if (!msg.readU16(value))
                    break;
                list << value;
            }
        }
        from.haveCodecs = true;
        sendCodecLists(from.roomId);
        break;
    }
    case kRoomPing: {
        const uint64_t sent = takeU64(msg);
        // One ping gets two answers, one as from the proxy and one as from the server, both
        // echoing the sender's time value so that it can work out both delays.
        for (uint16_t answer : { kProxyPingAnswer, kServerPingAnswer }) {
            auto* reply = new ObjMsg(answer);
            reply->writeU64(sent);
            sendTls(from, reply);
        }
        break;
    }
    case OP_ROOM_USER_HEALTH: {
        uint8_t version = 0, quality = 0;
        msg.readU8(version);
        msg.readU8(quality);
        const uint64_t start = takeU64(msg);
        auto* reply = new ObjMsg(kHealthAnswer);
        reply->writeU8(kHealthVersion);
        reply->writeU64(start);
        sendTls(from, reply);
        break;
    }
    case OP_CANT_HEAR_UDP:
        from.udpOff = true;
        break;
    default:
        // The feature handlers are asked in turn until one returns true to claim the message. The
        // order matters if two accept the same opcode, and a message that none claims is dropped
        // without an answer.
        if (onTaskListMessage(from.roomId, from.userId, msg))
            break;
        if (onPeopleMessage(from.roomId, from.userId, msg))
            break;
        if (onChatMessage(from.roomId, from.userId, msg))
            break;
        if (onBreakoutMessage(from.roomId, from.userId, msg))
            break;
        if (onHealthMessage(from, msg))
            break;
        if (onRemoteMessage(from.roomId, from.userId, msg))
            break;
        if (onHandsMessage(from.roomId, from.userId, msg))
            break;
        if (onCallMessage(from, msg))
            break;
        if (onRecordingMessage(from.roomId, from.userId, msg))
            break;
        if (onTimerMessage(from.roomId, from.userId, msg))
            break;
        if (onInviteMessage(from.roomId, from.userId, msg))
            break;
        if (onAnnotationMessage(from.roomId, from.userId, msg))
            break;
        if (onContentEditMessage(from.roomId, from.userId, msg))
            break;
        if (onSipMessage(from.roomId, from.userId, msg))
            break;
        if (onSurveyMessage(from.roomId, from.userId, msg))
            break;
        if (onVideoMessageMessage(from.roomId, from.userId, msg))
            break;
        if (onNotesMessage(from.roomId, from.userId, msg))
            break;
        if (onTableMessage(from.roomId, from.userId, msg))
            break;
        if (onUploadMessage(from.roomId, from.userId, msg))
            break;
        if (onFileTransferMessage(from.roomId, from.userId, msg))
            break;
        if (onThemeMessage(from.roomId, from.userId, msg))
            break;
        if (onHostedVideoMessage(from.roomId, from.userId, msg))
            break;
        if (onCardMessage(from.roomId, from.userId, msg))
            break;
        if (onProfileMessage(from.roomId, from.userId, msg))
            break;
        break;
    }
    Q_UNUSED(channel);
}

// The text of a stream's start is the room session's own, which is no one else's business (it admits its
// holder to the room): the others get the sender's name in its place, which their tiles and share windows show.
void FakeRoomServer::relayStartVideo(Member& from, ObjMsg& msg)
{
    // The message is read field by field and written again in the same order, so a field added to
    // the format must be added on both sides or it is lost in the relay.
    uint16_t streamId = 0;
    msg.readU16(streamId);
    const uint64_t owner = takeU64(msg);
    const uint8_t type = takeU8(msg);
    const uint8_t codec = takeU8(msg);
    msg.readString();
    uint32_t width = 0;
    uint32_t height = 0;
    msg.readU32(width);
    msg.readU32(height);
    const uint64_t roomId = takeU64(msg);
    ObjMsg named(OP_START_VIDEO);
    named.writeU16(streamId);
    named.writeU64(owner);
    named.writeU8(type);
    named.writeU8(codec);
    named.writeString(from.name);
    named.writeU32(width);
    named.writeU32(height);
    named.writeU64(roomId);
    relayToOthers(from, named, false);
}

void FakeRoomServer::relayToOthers(Member& from, ObjMsg& msg, bool video)
{
    // The bytes are taken once and copied for each recipient. The sender is left out, so a client
    // doesn't get its own message back.
    const QByteArray bytes = wholeMessage(msg);
    for (auto& other : m_members)
        if (other.get() != &from && other->entered && !other->gone && other->roomId == from.roomId)
            deliverTo(*other, bytes, video, false);
}

// Chooses the channel for one recipient: video takes the cipher link if there is one, UDP-capable
// messages take UDP if the member has answered there, and everything else uses TLS. While
// m_udpSilent is set, audio goes over TLS even to members with working UDP.
void FakeRoomServer::deliverTo(Member& to, const QByteArray& bytes, bool video, bool udpCapable)
{
    ObjMsg* copy = copyOf(bytes);
    if (video && to.hasCipher())
        sendCipher(to, copy);
    else if (udpCapable && to.hasUdp() && !m_udpSilent)
        sendUdp(to, copy);
    else
        sendTls(to, copy);
}

// Sends the full set of known lists to everyone in the room, including members who haven't
// reported any. With A, B and C present and only A and B having reported, all three get a count of
// 2.
void FakeRoomServer::sendCodecLists(uint64_t roomId)
{
    QList<Member*> listed;
    for (auto& m : m_members)
        if (m->entered && !m->gone && m->roomId == roomId && m->haveCodecs)
            listed << m.get();
    for (auto& to : m_members) {
        if (!to->entered || to->gone || to->roomId != roomId)
            continue;
        auto* lists = new ObjMsg(OP_CODEC_INFO_LIST);
        lists->writeU32(uint32_t(listed.size()));
        for (Member* m : listed) {
            lists->writeU64(m->userId);
            for (const QList<uint16_t>& list : m->codecs) {
                lists->writeU16(list.size());
                for (uint16_t v : list)
                    lists->writeU16(v);
            }
        }
        sendTls(*to, lists);
    }
}

// The queue holds the message until flushInOrder passes it to sendTo, which sends or releases it.
void FakeRoomServer::queueInOrder(uint64_t roomId, uint64_t userId, ObjMsg* msg)
{
    m_orderedOutbox.append({ roomId, userId, msg });
}

void FakeRoomServer::flushInOrder()
{
    // Sending can lead back here. The inner call returns at once and the outer loop picks up
    // whatever was added, so messages leave in the order they were queued.
    if (m_sendingInOrder)
        return;
    m_sendingInOrder = true;
    while (!m_orderedOutbox.isEmpty()) {
        const OrderedOut next = m_orderedOutbox.takeFirst();
        sendTo(next.roomId, next.userId, next.msg);
    }
    m_sendingInOrder = false;
}

// Takes over the message whatever the outcome: it is released when the user is absent or lacks the
// channel. True means that it was handed to the channel's sender, not that it arrived. Analytics
// has no per-user path, so it is refused.
bool FakeRoomServer::sendTo(uint64_t roomId, uint64_t userId, ObjMsg* msg, Channel channel)
{
    Member* m = member(roomId, userId);
    if (!m || (channel == Channel::Udp && !m->hasUdp()) || (channel == Channel::Cipher && !m->hasCipher())
        || channel == Channel::Analytics) {
        msg->release();
        return false;
    }
    if (channel == Channel::Udp)
        sendUdp(*m, msg);
    else if (channel == Channel::Cipher)
        sendCipher(*m, msg);
    else
        sendTls(*m, msg);
    return true;
}

void FakeRoomServer::sendTls(Member& to, ObjMsg* msg)
{
    if (!to.streamer || !to.link) {
        msg->release();
        return;
    }
    // Finalized before recording, so that the record holds the message as it will be sent; a
    // message that is already finalized is left alone.
    if (!msg->isFinalized())
        msg->finalize();
    record(Channel::Tls, false, &to, *msg);
    to.streamer->queueMessage(msg, msg->opcode(), to.roomId);
    // With m_pumpOnSend off the message waits in the streamer until the next timer tick.
    if (m_pumpOnSend)
        to.streamer->pump();
}

void FakeRoomServer::sendUdp(Member& to, ObjMsg* msg)
{
    QUdpSocket* socket = m_udpSockets.value(to.roomId);
    // The address is known only after a datagram from the member has been opened, so nothing can
    // be sent by UDP before that.
    if (!socket || to.udpAddress.isNull()) {
        msg->release();
        return;
    }
    if (!msg->isFinalized())
        msg->finalize();
    record(Channel::Udp, false, &to, *msg);
    to.udpOut.seal(msg);
    socket->writeDatagram(reinterpret_cast<const char*>(msg->buffer()), msg->end(), to.udpAddress, to.udpPort);
    // The socket has taken its own copy of the bytes, so the message can go now, unlike on the
    // cipher path, where the link takes it over.
    msg->release();
}

void FakeRoomServer::sendCipher(Member& to, ObjMsg* msg)
{
    // Checked here as well as in the callers, because sealing needs cipherOut, which is null
    // before the link is bound.
    if (!to.hasCipher()) {
        msg->release();
        return;
    }
    if (!msg->isFinalized())
        msg->finalize();
    record(Channel::Cipher, false, &to, *msg);
    to.cipherOut->seal(msg);
    to.cipherLink->send(msg);
}

// ---------------------------------------------------------------- UDP

void FakeRoomServer::readDatagrams(uint64_t roomId)
{
    QUdpSocket* socket = m_udpSockets.value(roomId);
    while (socket && socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        const QByteArray bytes = datagram.data();
        if (bytes.size() < kUdpPrefix + kObjMsgHeaderBytes) {
            ++m_droppedDatagrams;
            continue;
        }
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
        // The room named in the prefix must be the one this socket serves, so a datagram sent to
        // another room's port is dropped even if its user id is known.
        Member* m = u64At(b) == roomId ? member(roomId, u64At(b + 8)) : nullptr;
        // Only a client that entered over TLS, from the address it entered from.
        if (!m || datagram.senderAddress().toIPv4Address() != m->address.toIPv4Address()) {
            ++m_droppedDatagrams;
            continue;
        }
        // Simulates a UDP path that loses everything: the datagram is discarded without counting
        // as dropped, and no address is learned from it.
        if (m_udpSilent)
            continue;
        ObjMsg* msg = m->udpIn.open(b + kUdpPrefix, int32_t(bytes.size() - kUdpPrefix));
        if (!msg->isValid() || msg->decryptFailed()) {
            // open returns a message even when decryption failed, so it has to be released on this
            // path too.
            msg->release();
            ++m_droppedDatagrams;
            continue;
        }
        // Updated only after a successful decryption, and for every such datagram, so replies
        // follow a client whose port changes.
        m->udpAddress = datagram.senderAddress();
        m->udpPort = quint16(datagram.senderPort());
        record(Channel::Udp, true, m, *msg);
        msg->rewindPayload();
        if (msg->opcode() == OP_PING) {
            m->udpAnswered = true;
            uint64_t sent = 0;
            msg->readU64(sent);
            auto* answer = new ObjMsg(OP_PING_RESPONSE);
            // A ping whose time value is 0 or can't be read gets an answer with an empty payload.
            if (sent != 0)
                answer->writeU64(sent);
            sendUdp(*m, answer);
        } else if (msg->opcode() != OP_KEEPALIVE && msg->opcode() != OP_PING_RESPONSE) {
            onMemberMessage(*m, *msg, Channel::Udp);
        }
        msg->release();
    }
}

// ---------------------------------------------------------------- TCP cipher socket

void FakeRoomServer::onCipherFrame(ServerLink* link, const QByteArray& bytes)
{
    Member* m = nullptr;
    for (auto& x : m_members)
        if (x->cipherLink == link && !x->gone)
            m = x.get();
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (!m) {
        // Before the first ping everything is plain: the link test, then the ping that names the client.
        ObjMsg msg(b, int32_t(bytes.size()));
        if (!msg.isValid()) {
            link->drop();
            return;
        }
        if (msg.opcode() == OP_IS_VALID_LINK) {
            // The test may come before the link is bound, so it is answered in plain form and the
            // link stays unbound.
            link->send(new ObjMsg(OP_IS_VALID_LINK));
            return;
        }
        msg.rewindPayload();
        const uint64_t roomId = takeU64(msg);
        const uint64_t userId = takeU64(msg);
        const QString text = readText(msg);
        Member* entered = member(roomId, userId);
        // The ping must name a user who is in the room, repeat the session text of that user's
        // entry and come from the same address. Anything else drops this link and leaves the TLS
        // one alone.
        if (msg.opcode() != OP_PING || !entered || text != entered->sessionText
            || link->socket()->peerAddress().toIPv4Address() != entered->address.toIPv4Address()) {
            link->drop();
            return;
        }
        record(Channel::Cipher, true, entered, msg);
        // A later cipher link from the same member takes the place of this one, with new key
        // objects. The ping gets no answer.
        entered->cipherLink = link;
        entered->cipherIn = std::make_unique<LinkKeys>();
        entered->cipherOut = std::make_unique<LinkKeys>();
        entered->cipherIn->addKey(fakeRoomKey(roomId));
        entered->cipherOut->addKey(fakeRoomKey(roomId));
        return;
    }
    ObjMsg* msg = m->cipherIn->open(b, int32_t(bytes.size()));
    if (!msg->isValid() || msg->decryptFailed()) {
        msg->release();
        // A frame that doesn't open ends the link, whereas a bad datagram is only counted and
        // skipped.
        link->drop();
        return;
    }
    record(Channel::Cipher, true, m, *msg);
    msg->rewindPayload();
    if (msg->opcode() == OP_IS_VALID_LINK) {
        // The same link test as in the plain stage, now answered sealed, because the client
        // expects cipher from here on.
        sendCipher(*m, new ObjMsg(OP_IS_VALID_LINK));
    } else if (msg->opcode() == kFrameAck) {
        // The user id comes from the bound member, not from the message, which holds a 64-bit
        // value and then the stream id. Tests read the collected acknowledgements; other opcodes
        // are only recorded.
        FrameAck ack { m->userId, takeU64(*msg), 0 };
        msg->readU16(ack.streamId);
        m_acks << ack;
    }
    msg->release();
}
