/*
 * Stands in for the live manager link in tests by overriding the protocol's virtual methods.
 * Outgoing messages reach send(), which copies their wire bytes into a list. Incoming ones are
 * built with the byte writer, handed to the protocol through deliver(), and show up as lines of
 * text in the call list, with bulky values kept in separate fields. Those fields hold just the
 * latest value, so a test reads them before the next callback that writes the same one. clear()
 * separates the phases of a test, but it empties the two lists alone.
 */
#pragma once
// Test helpers of the manager protocol. RecordingMgrApi: a manager protocol whose link is a list: it keeps every sent
// message's bytes and the name of every callback that ran, with the callbacks' main values.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiTypes.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/testGuid.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Most callbacks here replace the base behaviour completely. Only onServerResponse, onLoggedOn and
// onRoomList go on to the MgrApi version after recording, so effects the base has in the other
// overridden callbacks do not happen in a test that uses this class.
class RecordingMgrApi : public MgrApi {
public:
    // All instances get the same fixed arguments. Together with the constant localHostName() this
    // keeps message contents that depend on them the same on every machine.
    RecordingMgrApi()
        : MgrApi(QStringLiteral("mgr.test"), QStringLiteral("12.13.0.0749"), -1)
    {
    }

    // One outgoing message, held as a copy of its bytes, so it stays readable after the message
    // object itself has been released.
    struct Sent {
        uint16_t opcode = 0;
        QByteArray bytes; // the whole finalised message
        // Cuts the fixed-size header off and returns the rest as a new array. A message that is no
        // longer than the header gives an empty array, not an error.
        QByteArray payload() const { return bytes.mid(kObjMsgHeaderBytes); }
    };

    // Test access to the protocol state.
    using MgrApi::m_clientGuid;
    using MgrApi::m_events;
    using MgrApi::m_hardwareToken;
    using MgrApi::m_keyPerWindow;
    using MgrApi::m_logonKind;
    using MgrApi::m_logonRequestTime;
    using MgrApi::m_micVolume;
    using MgrApi::m_playDevice;
    using MgrApi::m_playDeviceInUse;
    using MgrApi::m_recordDevice;
    using MgrApi::m_recordDeviceInUse;
    using MgrApi::m_sessionGuid;
    using MgrApi::m_spkrVolume;
    using MgrApi::m_twoVideos;
    using MgrApi::m_upgrades;
    using MgrApi::m_userId;
    using MgrApi::m_version;
    using MgrApi::m_videoDevice;
    using MgrApi::m_videoDevice2;
    using MgrApi::m_videoDevice2InUse;
    using MgrApi::m_videoDeviceInUse;
    using MgrApi::m_videoPicInPic;
    using MgrApi::m_videoSecondDisplay;

    // Takes over the caller's reference: the message is released at the end, so the caller must
    // not touch it after this call. Nothing is transmitted.
    void send(ObjMsg* msg) override
    {
        // Must come before the copy below, because the recorded bytes are meant to be the finished
        // message.
        msg->finalize();
        Sent s;
        s.opcode = msg->opcode();
        s.bytes = testsupport::wireBytes(*msg);
        sent.append(s);
        // Comes last, since the opcode and the bytes are both read from the message, and this may
        // be the reference that keeps it alive.
        msg->release();
    }
    QString localHostName() override { return QStringLiteral("testhost"); }

    // Keeps the sending order and repeats, so comparing the result with an expected list checks
    // the sequence and the number of messages in one go.
    QList<uint16_t> sentOpcodes() const
    {
        QList<uint16_t> ops;
        for (const Sent& s : sent)
            ops.append(s.opcode);
        return ops;
    }
    // Compares just the first word of each line, so the recorded values do not matter:
    // "onLogonFailed 5" and "onLogonFailed 7" count as two for "onLogonFailed". A name that itself
    // contains a space can never match and gives 0.
    int countCalls(const QString& name) const
    {
        int n = 0;
        for (const QString& c : calls)
            n += c.section(QLatin1Char(' '), 0, 0) == name ? 1 : 0;
        return n;
    }
    // Leaves filterAll and all the last... fields as they were. After a clear() a field may still
    // show a value from an earlier phase, so check the call list as well to know that the callback
    // ran again.
    void clear()
    {
        sent.clear();
        calls.clear();
    }

    QList<Sent> sent;
    // One line per callback in the order they ran: the name, then its main values, separated by
    // single spaces. countCalls() relies on the name being the first word. Callbacks that append a
    // text leave a trailing space when it is empty, as in "onAccountName ".
    QStringList calls;
    // Returned by filterMessage() for every message, whatever its opcode; a test sets it to change
    // the answer for all of them at once.
    bool filterAll = false;
    // What the callbacks saw.
    QList<RoomConnectionInfo> lastProxies;
    QString lastEnteredKey;
    // Shared by onAuthorization, onReceiveRoomInvite and onEnterRoomRefused; the last of them to
    // run wins.
    QString lastText;
    QByteArray lastRoomKey;
    uint64_t lastRequestTime = 0;
    // The value of m_clientGuid at the moment onServerResponse was entered, before the base
    // handler ran.
    Guid guidSeenInResponse;
    // Written by two callbacks: the whole argument list from onUserNotifyStandardized, or exactly
    // two entries, s3 and then s4, from onSupportAgentRequest.
    QStringList lastArgs;
    QMap<QString, QString> lastSettings;
    QList<ClientExtension> lastExtensions;
    bool lastSeen = false;
    bool lastFlag = false;
    QByteArray lastImage;
    // A plain pointer to the record passed to onRoomKeys, possibly null. It is not owned here, so
    // it may be followed only while the record it points to still exists.
    RoomRecord* lastRoom = nullptr;

    bool filterMessage(ObjMsg*) override { return filterAll; }
    // Only notes the request. No connection is opened, so a test that needs the connected state
    // has to bring it about itself.
    void connectToMgr() override { calls.append(QStringLiteral("connectToMgr")); }
    void disconnectFromMgr() override { calls.append(QStringLiteral("disconnectFromMgr")); }
    void onServerResponse(uint16_t command, uint16_t code, uint16_t tag, const QString& t1, const QString& t2) override
    {
        // Has to precede the base call, which works on the same object and could otherwise alter
        // the member before it is captured.
        guidSeenInResponse = m_clientGuid;
        calls.append(QStringLiteral("onServerResponse %1 %2").arg(command).arg(code));
        // Runs after the line is added, so any callback the base handler triggers appears later in
        // the list than the response that caused it.
        MgrApi::onServerResponse(command, code, tag, t1, t2);
    }
    // The seven strings are passed by reference for the callee to fill in. They are left untouched
    // here, so the caller goes on with whatever it put in them.
    void onHwInfoRequest(QString&, QString&, QString&, QString&, QString&, QString&, QString&) override
    {
        calls.append(QStringLiteral("onHwInfoRequest"));
    }
    void onProfileImage(uint64_t userId, uint64_t time, int kind, int format, const QByteArray& bytes) override
    {
        lastImage = bytes;
        calls.append(QStringLiteral("onProfileImage %1 %2 %3 %4").arg(userId).arg(time).arg(kind).arg(format));
    }
    void onLogonSuccess() override { calls.append(QStringLiteral("onLogonSuccess")); }
    void onManagerConnected() override { calls.append(QStringLiteral("onManagerConnected")); }
    void onAcctLogonInfo(const QString& account, uint8_t kind, const QString&) override
    {
        calls.append(QStringLiteral("onAcctLogonInfo %1 %2").arg(account).arg(kind));
    }
    void onSetupPortalLogon(const QString&, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onSetupPortalLogon"));
    }
    void onAuthorization(const QString& a, uint16_t result, const QString& b) override
    {
        lastText = b;
        calls.append(QStringLiteral("onAuthorization %1 %2").arg(a).arg(result));
    }
    void onLostManager() override { calls.append(QStringLiteral("onLostManager")); }
    // The flag is dropped, so the list shows that a stop was asked for but not with which
    // argument.
    void stopThreads(bool) override { calls.append(QStringLiteral("stopThreads")); }
    void onCreateAccountInitiated() override { calls.append(QStringLiteral("onCreateAccountInitiated")); }
    void onPasswordReset() override { calls.append(QStringLiteral("onPasswordReset")); }
    void onLogonFailed(uint16_t code, uint16_t, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onLogonFailed %1").arg(code));
    }
    void onHandshakeFailed() override { calls.append(QStringLiteral("onHandshakeFailed")); }
    void onBaseUrl() override { calls.append(QStringLiteral("onBaseUrl")); }
    void onKeyError(uint16_t code, uint16_t, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onKeyError %1").arg(code));
    }
    void onCreateAcctRefused(uint16_t code, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onCreateAcctRefused %1").arg(code));
    }
    void onLoggedOn() override
    {
        calls.append(QStringLiteral("onLoggedOn"));
        // As with the server response, the line goes in first, so that it precedes anything the
        // base version records through other overrides.
        MgrApi::onLoggedOn();
    }
    void onTextTranslationProvider(const QString& p, uint64_t, const QDateTime&, uint8_t, uint8_t) override
    {
        calls.append(QStringLiteral("onTextTranslationProvider ") + p);
    }
    void onTranslationError(uint64_t, uint16_t code, const QString&) override
    {
        calls.append(QStringLiteral("onTranslationError %1").arg(code));
    }
    void onUserInfoChanged() override { calls.append(QStringLiteral("onUserInfoChanged")); }
    void onClientConfigSettings(const QMap<QString, QString>& settings) override
    {
        lastSettings = settings;
        calls.append(QStringLiteral("onClientConfigSettings"));
    }
    void onClientUrls() override { calls.append(QStringLiteral("onClientUrls")); }
    // Copies what it needs out of the admission, so the fields remain valid after the callback
    // returns. The window and room ids go into the line instead, for example "onEnterRoomResponse
    // 1 500".
    void onEnterRoomResponse(const RoomAdmission& a) override
    {
        lastProxies = a.proxies;
        lastEnteredKey = a.enteredKey;
        lastRoomKey = a.roomKey;
        lastRequestTime = a.requestTimeMs;
        calls.append(QStringLiteral("onEnterRoomResponse %1 %2").arg(a.windowId).arg(a.roomId));
    }
    void onReceiveRoomInvite(
        uint64_t roomId, uint8_t, int callKind, uint64_t, bool, int, const QString&, const QString& text) override
    {
        lastText = text;
        calls.append(QStringLiteral("onReceiveRoomInvite %1 %2").arg(roomId).arg(callKind));
    }
    void onNoRoomsToEnter() override { calls.append(QStringLiteral("onNoRoomsToEnter")); }
    void onEventList(uint64_t roomId) override { calls.append(QStringLiteral("onEventList %1").arg(roomId)); }
    void onEventChanged() override { calls.append(QStringLiteral("onEventChanged")); }
    void onPresenceSearchResult(uint64_t userId, const QString&, const QString&, const QString&, const QString&,
        const QString&, uint64_t) override
    {
        calls.append(QStringLiteral("onPresenceSearchResult %1").arg(userId));
    }
    void onPresenceSearchDone(const QString& q) override { calls.append(QStringLiteral("onPresenceSearchDone ") + q); }
    void onRequestFailed(uint16_t command, uint16_t code, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onRequestFailed %1 %2").arg(command).arg(code));
    }
    // The bool is written as a number: user 42 with single set gives "onBuddyStatus 42 1", and
    // without it "onBuddyStatus 42 0".
    void onBuddyStatus(uint64_t userId, uint8_t, uint8_t, const QString&, bool single) override
    {
        calls.append(QStringLiteral("onBuddyStatus %1 %2").arg(userId).arg(single));
    }
    void onResponse22006(uint16_t code, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onResponse22006 %1").arg(code));
    }
    // Unlike onResponse22006, the code is not recorded, so a test can tell that this ran but not
    // with what result. The same holds for the next few response callbacks.
    void onResponse22007(uint16_t, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onResponse22007"));
    }
    void onResponse31008(uint16_t, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onResponse31008"));
    }
    void onResetPasswordResponse(uint16_t, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onResetPasswordResponse"));
    }
    void onProfileImageResponse(uint16_t, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onProfileImageResponse"));
    }
    void onResponse22510(uint16_t) override { calls.append(QStringLiteral("onResponse22510")); }
    // The message is neither read, kept nor released here. That goes for all the callbacks in this
    // class that take an ObjMsg and record only their name.
    void onUploadCab(ObjMsg*) override { calls.append(QStringLiteral("onUploadCab")); }
    void onLogonElsewhere() override { calls.append(QStringLiteral("onLogonElsewhere")); }
    // The window id is signed and printed as such, so -1 appears as "-1" in the line. The second
    // text is not recorded.
    void onEnterRoomRefused(
        int32_t windowId, uint16_t code, int, const QString& text, const QString&, bool flag) override
    {
        lastText = text;
        lastFlag = flag;
        calls.append(QStringLiteral("onEnterRoomRefused %1 %2").arg(windowId).arg(code));
    }
    void onUserInfo() override { calls.append(QStringLiteral("onUserInfo")); }
    void onDeviceRegKeyCreated(const QString& key, const QDateTime&) override
    {
        calls.append(QStringLiteral("onDeviceRegKeyCreated ") + key);
    }
    void onDeviceRegKeyPending(const QString&, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onDeviceRegKeyPending"));
    }
    void onPresenceInfo(ObjMsg*) override { calls.append(QStringLiteral("onPresenceInfo")); }
    void onRoomList() override
    {
        calls.append(QStringLiteral("onRoomList"));
        MgrApi::onRoomList();
    }
    void onRoomCapacity(uint64_t, uint32_t capacity) override
    {
        calls.append(QStringLiteral("onRoomCapacity %1").arg(capacity));
    }
    void onAssignableRoomRoles(ObjMsg*) override { calls.append(QStringLiteral("onAssignableRoomRoles")); }
    void onRoomUserAccessList(ObjMsg*) override { calls.append(QStringLiteral("onRoomUserAccessList")); }
    void onSipSettings(ObjMsg*) override { calls.append(QStringLiteral("onSipSettings")); }
    void onUserNotify(uint64_t noticeId, bool, const QString&, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onUserNotify %1").arg(noticeId));
    }
    void onUserNotifyStandardized(uint64_t noticeId, bool, int32_t, const QStringList& args) override
    {
        lastArgs = args;
        calls.append(QStringLiteral("onUserNotifyStandardized %1").arg(noticeId));
    }
    void onUpgradeAvailable(int32_t id, const QString&, const QString&, uint64_t version) override
    {
        calls.append(QStringLiteral("onUpgradeAvailable %1 %2").arg(id).arg(version));
    }
    void onUpdateAvailable(const QString& latest, const QString&, bool seen, const QString&, const QString&) override
    {
        lastSeen = seen;
        calls.append(QStringLiteral("onUpdateAvailable ") + latest);
    }
    void onVasResponse(ObjMsg*) override { calls.append(QStringLiteral("onVasResponse")); }
    void onCreateRoomKeyResp(uint64_t roomId, const QString& key, uint8_t kind, int64_t) override
    {
        calls.append(QStringLiteral("onCreateRoomKeyResp %1 %2 %3").arg(roomId).arg(key).arg(kind));
    }
    void onAccountName(const QString&, const QString& name) override
    {
        calls.append(QStringLiteral("onAccountName ") + name);
    }
    void onAppPing(uint64_t value) override { calls.append(QStringLiteral("onAppPing %1").arg(value)); }
    void onUrlForGuid(uint64_t, uint16_t, const Guid&, const QString& address) override
    {
        calls.append(QStringLiteral("onUrlForGuid ") + address);
    }
    void onUrlForLongItem(uint64_t, uint16_t, uint64_t, const QString& address) override
    {
        calls.append(QStringLiteral("onUrlForLongItem ") + address);
    }
    void onFeatureDetails(uint16_t, uint64_t, uint16_t opcode, const QString&, const QString&, uint8_t) override
    {
        calls.append(QStringLiteral("onFeatureDetails %1").arg(opcode));
    }
    // The record may be null, in which case the line carries 0 as the room id. Check lastRoom to
    // tell that apart from a record whose id really is 0.
    void onRoomKeys(RoomRecord* room, uint8_t kind) override
    {
        lastRoom = room;
        calls.append(QStringLiteral("onRoomKeys %1 %2").arg(room ? room->m_roomId : 0).arg(kind));
    }
    // Only the number of keys is recorded, never their contents: group 7 with two keys gives
    // "onRoomGroupKeys 7 2".
    void onRoomGroupKeys(uint64_t groupId, QList<GroupKey> keys) override
    {
        calls.append(QStringLiteral("onRoomGroupKeys %1 %2").arg(groupId).arg(keys.size()));
    }
    void onPrivateRoomResponse(uint64_t a, uint64_t, uint16_t tag, uint64_t) override
    {
        calls.append(QStringLiteral("onPrivateRoomResponse %1 %2").arg(a).arg(tag));
    }
    void onDeviceAlreadyRegistered() override { calls.append(QStringLiteral("onDeviceAlreadyRegistered")); }
    // The ids are written in parameter order, b before a, so an expected line has to list them the
    // same way round. onCancelDragIntoRoom follows the same order.
    void onDeclineDragIntoRoom(uint64_t b, uint64_t a, const QString&) override
    {
        calls.append(QStringLiteral("onDeclineDragIntoRoom %1 %2").arg(b).arg(a));
    }
    void onCancelDragIntoRoom(uint64_t b, uint64_t a) override
    {
        calls.append(QStringLiteral("onCancelDragIntoRoom %1 %2").arg(b).arg(a));
    }
    void onInvitationSent(uint64_t roomId, uint64_t invitee) override
    {
        calls.append(QStringLiteral("onInvitationSent %1 %2").arg(roomId).arg(invitee));
    }
    void onRoomInviteInfo(uint16_t tag, uint64_t, const QString&, uint32_t, const QString&, const QString&) override
    {
        calls.append(QStringLiteral("onRoomInviteInfo %1").arg(tag));
    }
    void onSupportAgentRequest(
        uint64_t agent, const QString&, const QString&, uint16_t kind, const QString& s3, const QString& s4) override
    {
        lastArgs = QStringList { s3, s4 };
        calls.append(QStringLiteral("onSupportAgentRequest %1 %2").arg(agent).arg(kind));
    }
    void onClientExtensions(const QList<ClientExtension>& extensions) override
    {
        lastExtensions = extensions;
        calls.append(QStringLiteral("onClientExtensions %1").arg(extensions.size()));
    }
};

// Wire bytes written by hand (independent of ObjMsg's writers), delivery of received messages, logs.
namespace mgrtest {

// Each writer appends at the end and returns the object itself, so a payload is written as one
// chain in the order of its fields. Nothing is aligned or padded.
class Bytes {
public:
    Bytes& u8(uint8_t v)
    {
        m_b.append(char(v));
        return *this;
    }
    Bytes& u16(uint16_t v) { return be(v, 2); }
    Bytes& u32(uint32_t v) { return be(v, 4); }
    // Goes through the unsigned type of the same width, so a negative number comes out in two's
    // complement: -1 becomes FF FF FF FF.
    Bytes& i32(int32_t v) { return be(uint32_t(v), 4); }
    Bytes& u64(uint64_t v) { return be(v, 8); }
    // The length prefix counts UTF-8 bytes, not characters: "é" gives 00 00 00 02 C3 A9. An empty
    // string is four zero bytes with nothing after them.
    Bytes& str(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        u32(uint32_t(utf8.size()));
        m_b.append(utf8);
        return *this;
    }
    // Copies the 16 bytes in the order they lie in memory, with no swapping and no length prefix.
    Bytes& guid(const Guid& g)
    {
        m_b.append(reinterpret_cast<const char*>(g.bytes), 16);
        return *this;
    }
    // Adds no length, so a field that needs one must have it written first. This also allows
    // payloads that are deliberately cut short or malformed.
    Bytes& raw(const QByteArray& b)
    {
        m_b.append(b);
        return *this;
    }
    // Refers to the builder's own array, so it must not be kept beyond the builder's life. The
    // conversion below returns a separate value, and lets a whole chain be passed straight to
    // deliver().
    const QByteArray& bytes() const { return m_b; }
    operator QByteArray() const { return m_b; }

private:
    // Writes the lowest n bytes of v, highest first. With v = 0x1234 and n = 2, the shift by 8
    // gives 12 and the shift by 0 gives 34. n must not exceed 8, because a shift by 64 or more is
    // undefined.
    Bytes& be(uint64_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            m_b.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_b;
};

// Takes the base type, so it works for any manager protocol and not just the recording one. The
// payload may be left out for opcodes that carry no body.
inline void deliver(MgrApi& api, uint16_t opcode, const QByteArray& payload = QByteArray())
{
    api.onMessage(testsupport::receivedMsg(opcode, payload));
}

using testsupport::guidOf;

using testsupport::LogCapture;

} // namespace mgrtest
