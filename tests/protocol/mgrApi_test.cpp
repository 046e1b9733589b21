// Manager protocol core: request bytes, the dispatcher, server responses, sign-on follow-ups, the log-on
// time metric, room admission, the hardware token and the rule that secrets stay out of the log.
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/mgrApi.h"
#include "protocol/opcodes.h"
#include "support/msgBytes.h"
#include "support/recordingMgrApi.h"
#include "support/runUntil.h"
#include "support/secretService.h"

#include <gtest/gtest.h>

#include <QSysInfo>

using mgrtest::Bytes;
using mgrtest::deliver;
using mgrtest::guidOf;
using mgrtest::LogCapture;
using testsupport::runUntil;

namespace {

int64_t g_fakeNow = 0;
int64_t fakeClock()
{
    return g_fakeNow;
}

class MgrApiTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        setTimerClockForTest(nullptr);
        PVQSettings settings;
        settings.remove(QStringLiteral("Settings/hardwareToken"));
    }
    RecordingMgrApi api;
};

QByteArray osName()
{
    return QSysInfo::prettyProductName().toUtf8();
}

uint32_t headerLength(const QByteArray& bytes)
{
    return (uint32_t(uint8_t(bytes[1])) << 24) | (uint32_t(uint8_t(bytes[2])) << 16)
        | (uint32_t(uint8_t(bytes[3])) << 8) | uint32_t(uint8_t(bytes[4]));
}

void signOn(RecordingMgrApi& api, const Guid& session, uint64_t userId, uint64_t imageTime = 0)
{
    deliver(api, OP_LOGON_SUCCESS,
        Bytes().guid(api.clientGuid()).u16(0).guid(session).u64(userId).str("Ann").str("x").u64(imageTime));
}

// ---- Golden bytes ----

TEST_F(MgrApiTest, HandshakeBytesAndState)
{
    api.m_clientGuid = guidOf(0x10);
    api.sendHandshake();
    ASSERT_EQ(api.sent.size(), 1);
    const auto& s = api.sent[0];
    EXPECT_EQ(s.opcode, OP_HANDSHAKE);
    EXPECT_EQ(headerLength(s.bytes), uint32_t(s.bytes.size()));
    const QByteArray expected
        = Bytes().guid(guidOf(0x10)).u16(0).u8(0).u8(9).u8(uint8_t(linuxDistroCode())).str("12.13.0.0749");
    EXPECT_EQ(s.payload().toHex(), expected.toHex());
    EXPECT_TRUE(api.isConnected());
    EXPECT_EQ(api.requestTimeoutMs(), 3000u);

    // An empty version member falls back to the built-in one; another text is sent as it is.
    api.clear();
    api.m_version.clear();
    api.sendHandshake();
    EXPECT_TRUE(api.sent[0].payload().endsWith(Bytes().str("12.13.0.0749").bytes()));
    api.clear();
    api.m_version = QStringLiteral("12.14.1.0001");
    api.setClientType(MgrApi::kKioskClientType);
    api.sendHandshake();
    EXPECT_TRUE(
        api.sent[0].payload().endsWith(Bytes().u8(10).u8(uint8_t(linuxDistroCode())).str("12.14.1.0001").bytes()));
}

TEST_F(MgrApiTest, EmailLogonBytes)
{
    api.m_clientGuid = guidOf(0x20);
    api.setLanguage(QStringLiteral("de"));
    api.sendLogonByEmail(
        QStringLiteral("ann@example.com"), QStringLiteral("pw"), 9, QStringLiteral("host1"), QStringLiteral("tok"));
    ASSERT_EQ(api.sent.size(), 1);
    EXPECT_EQ(api.sent[0].opcode, OP_LOGON_EMAIL_V2);
    const QByteArray expected = Bytes()
                                    .guid(guidOf(0x20))
                                    .u16(0)
                                    .str("ann@example.com")
                                    .str("pw")
                                    .u8(9)
                                    .u8(uint8_t(linuxDistroCode()))
                                    .str("12.13.0.0749")
                                    .str("host1")
                                    .str("tok")
                                    .guid(Guid())
                                    .str("de")
                                    .str(QString::fromUtf8(osName()));
    EXPECT_EQ(api.sent[0].payload().toHex(), expected.toHex());
    EXPECT_EQ(api.logonKind(), MgrApi::kLogonKindEmail);
    EXPECT_EQ(api.m_hardwareToken, QStringLiteral("tok"));
    EXPECT_NE(api.m_logonRequestTime, 0u);
}

TEST_F(MgrApiTest, KeyLogonBytes)
{
    api.m_clientGuid = guidOf(0x30);
    api.sendLogonBykey(QStringLiteral("Guest"), QStringLiteral("K-1"), QStringLiteral("fr"), 17, QStringLiteral("h"));
    ASSERT_EQ(api.sent.size(), 1);
    EXPECT_EQ(api.sent[0].opcode, OP_LOGON_KEY);
    const QByteArray expected = Bytes()
                                    .guid(guidOf(0x30))
                                    .u16(0)
                                    .str("Guest")
                                    .str("K-1")
                                    .str("fr")
                                    .u8(17)
                                    .u8(uint8_t(linuxDistroCode()))
                                    .str("12.13.0.0749")
                                    .str("h")
                                    .guid(Guid())
                                    .str(QString::fromUtf8(osName()));
    EXPECT_EQ(api.sent[0].payload().toHex(), expected.toHex());
    EXPECT_EQ(api.logonKind(), MgrApi::kLogonKindKey);
}

TEST_F(MgrApiTest, CreateEventBytes)
{
    signOn(api, guidOf(0x40), 42);
    api.clear();
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(3600000, Qt::UTC);
    api.sendCreateEvent(7, QStringLiteral("Title"), QStringLiteral("Descr"), MgrApi::kNoEventCapacity, start, end);
    ASSERT_EQ(api.sent.size(), 1);
    EXPECT_EQ(api.sent[0].opcode, OP_CREATE_EVENT);
    const QByteArray expected = Bytes()
                                    .guid(guidOf(0x40))
                                    .u64(42)
                                    .u16(0)
                                    .u64(7)
                                    .str("Title")
                                    .str("Descr")
                                    .u16(0xFFFF)
                                    .u64(116444736000000000ULL)
                                    .u64(116444736000000000ULL + 3600000ULL * 10000ULL);
    EXPECT_EQ(api.sent[0].payload().toHex(), expected.toHex());
}

TEST_F(MgrApiTest, LookupAndPortalRequestsAlwaysCarryClientType9)
{
    api.m_clientGuid = guidOf(0x50);
    api.setClientType(MgrApi::kRecordingBotClientType);
    api.sendGetAcctLogonInfo(QStringLiteral("a@b.c"));
    api.sendSetupPortalLogon(QStringLiteral("org"));
    api.sendCompleteServerSideLogon(QStringLiteral("a@b.c"), QStringLiteral("auth"), guidOf(0x60));
    ASSERT_EQ(api.sent.size(), 3);
    const QByteArray prefix = Bytes().guid(guidOf(0x50)).u16(0);
    EXPECT_EQ(api.sent[0].payload().toHex(),
        (prefix
            + Bytes()
                  .str("a@b.c")
                  .u8(9)
                  .u8(uint8_t(linuxDistroCode()))
                  .str("12.13.0.0749")
                  .guid(Guid())
                  .str("testhost")
                  .str("")
                  .str("")
                  .str("en")
                  .bytes())
            .toHex());
    EXPECT_EQ(api.sent[1].payload().toHex(),
        (prefix + Bytes().str("org").u8(9).u8(uint8_t(linuxDistroCode())).str("12.13.0.0749").str("en").bytes())
            .toHex());
    EXPECT_TRUE(api.sent[2].payload().startsWith(prefix + Bytes().str("a@b.c").str("auth").u8(9).bytes()));
}

TEST_F(MgrApiTest, RequestTablesWriteTheirFields)
{
    signOn(api, guidOf(0x70), 5);
    api.clear();
    api.sendOfferRoom(11, 22, { 1, 2, 3 });
    api.sendGetRoomInviteInfo(9, 33, QStringLiteral("en"), QStringLiteral("one"), QString());
    api.sendRoomGroupRemoveAccess(44, QString());
    api.sendInviteUserToRoom(55, 66, 2, true, QStringLiteral("hi"));
    const QByteArray session = Bytes().guid(guidOf(0x70)).u64(5).u16(0);
    ASSERT_EQ(api.sent.size(), 4);
    EXPECT_EQ(
        api.sent[0].payload().toHex(), (session + Bytes().u64(11).u64(22).u8(3).u32(1).u32(2).u32(3).bytes()).toHex());
    EXPECT_EQ(api.sent[1].payload().toHex(),
        Bytes().str(guidOf(0x70).toQString()).u64(5).u16(9).u64(33).str("en").str("one").bytes().toHex());
    EXPECT_EQ(api.sent[2].payload().toHex(), (session + Bytes().u64(44).u8(1).u32(0).bytes()).toHex());
    EXPECT_EQ(api.calls.last(), QStringLiteral("onInvitationSent 55 66"));
}

// ---- Dispatcher and server responses ----

TEST_F(MgrApiTest, LogonRefusal1003DisconnectsAndReportsFailure)
{
    LogCapture log;
    api.sendLogonByEmail(QStringLiteral("a@b.c"), QStringLiteral("pw"), 9, QStringLiteral("h"), QString());
    ASSERT_NE(api.m_logonRequestTime, 0u);
    api.clear();
    deliver(api, OP_RESPONSE, Bytes().u64(0).u16(3).u16(OP_LOGON_EMAIL_V2).u16(1003).str("bad").str(""));
    EXPECT_EQ(api.calls,
        QStringList({ QStringLiteral("onServerResponse 31089 1003"), QStringLiteral("disconnectFromMgr"),
            QStringLiteral("onLostManager"), QStringLiteral("onLogonFailed 1003") }));
    EXPECT_EQ(log.count(QStringLiteral("logon issue")), 1);
    EXPECT_EQ(api.m_logonRequestTime, 0u);

    // Another code stops the threads instead.
    api.clear();
    deliver(api, OP_RESPONSE, Bytes().u64(0).u16(0).u16(OP_LOGON_KEY).u16(7).str("").str(""));
    EXPECT_EQ(api.calls,
        QStringList({ QStringLiteral("onServerResponse 31080 7"), QStringLiteral("disconnectFromMgr"),
            QStringLiteral("stopThreads"), QStringLiteral("onLogonFailed 7") }));
}

TEST_F(MgrApiTest, ResponseTableRows)
{
    struct Case {
        uint16_t command;
        uint16_t code;
        QStringList calls; // after onServerResponse
        QList<uint16_t> sent;
    };
    const QList<Case> cases = {
        { 31216, 0, {}, { OP_GET_USER_ROOM_AND_KEY_LIST } },
        { 31216, 5, { QStringLiteral("onRequestFailed 31216 5") }, { OP_GET_USER_ROOM_AND_KEY_LIST } },
        { 31211, 5, { QStringLiteral("onRequestFailed 31211 5") }, {} },
        { OP_DEVICE_REGKEY_REQUEST, 53, { QStringLiteral("onDeviceAlreadyRegistered") }, {} },
        { OP_DEVICE_REGKEY_REQUEST, 54, { QStringLiteral("onRequestFailed 31269 54") }, {} },
        { OP_CREATE_ACCOUNT_NAME_PWD, 0, { QStringLiteral("onCreateAccountInitiated") }, {} },
        { OP_CREATE_ACCOUNT_NAME_PWD, 9, { QStringLiteral("onCreateAcctRefused 9") }, {} },
        { OP_RESET_PWD_V2, 0, { QStringLiteral("onPasswordReset"), QStringLiteral("onResetPasswordResponse") }, {} },
        { OP_PAID_FEATURE_QUERY, 2, { QStringLiteral("onResponse22006 2") }, {} },
        { OP_REMOVE_PROFILE_IMAGE, 0, { QStringLiteral("onProfileImageResponse") }, {} },
        { OP_LOGON_DEVICE_BY_KEY, 0, { QStringLiteral("onLogonFailed 0") }, {} },
        { OP_GET_PRESENCE_INFO, 41, { QStringLiteral("onLogonFailed 41") }, {} },
        { OP_ENTER_BY_QUICK_KEY, 12, { QStringLiteral("onKeyError 12") }, {} },
        { OP_UPDATE_EVENT, 0, { QStringLiteral("onEventChanged") }, {} },
        { OP_DELETE_EVENT, 3, { QStringLiteral("onRequestFailed 31084 3") }, {} },
        { OP_LOGON_VESSRA, 2,
            { QStringLiteral("disconnectFromMgr"), QStringLiteral("stopThreads"),
                QStringLiteral("onRequestFailed 31092 2") },
            {} },
        { OP_GET_PRESENCE_INFO, 0, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.code);
        api.clear();
        deliver(api, OP_RESPONSE, Bytes().u64(0).u16(0).u16(c.command).u16(c.code).str("t1").str("t2"));
        QStringList expected = c.calls;
        expected.prepend(QStringLiteral("onServerResponse %1 %2").arg(c.command).arg(c.code));
        EXPECT_EQ(api.calls, expected);
        EXPECT_EQ(api.sentOpcodes(), c.sent);
    }
}

TEST_F(MgrApiTest, UnknownOpcodeIsReportedOnce)
{
    LogCapture log;
    signOn(api, guidOf(1), 3);
    api.clear();
    deliver(api, 4242);
    deliver(api, 4242);
    deliver(api, 4243);
    ASSERT_EQ(api.sentOpcodes(), QList<uint16_t>({ OP_GET_MISSING_FEATURE, OP_GET_MISSING_FEATURE }));
    EXPECT_EQ(log.count(QStringLiteral("Client recieved unhandled network message 4242")), 1);
    const QByteArray expected = Bytes()
                                    .guid(guidOf(1))
                                    .u64(3)
                                    .u16(0)
                                    .str("en")
                                    .u8(9)
                                    .u8(uint8_t(linuxDistroCode()))
                                    .str("12.13.0.0749")
                                    .u64(0)
                                    .u16(4242);
    EXPECT_EQ(api.sent[0].payload().toHex(), expected.toHex());
    EXPECT_TRUE(api.calls.isEmpty());
}

TEST_F(MgrApiTest, KeepaliveFilterAndRelease)
{
    ObjMsg* keep = testsupport::receivedMsg(OP_KEEPALIVE, QByteArray());
    keep->addRef();
    api.onMessage(keep);
    EXPECT_EQ(keep->refCount(), 1);
    keep->release();
    EXPECT_TRUE(api.calls.isEmpty());
    EXPECT_TRUE(api.sent.isEmpty());

    api.filterAll = true;
    ObjMsg* ping = testsupport::receivedMsg(OP_APP_PING, Bytes().u64(5));
    ping->addRef();
    api.onMessage(ping);
    EXPECT_EQ(ping->refCount(), 1);
    ping->release();
    EXPECT_TRUE(api.calls.isEmpty());
}

TEST_F(MgrApiTest, PreAuthResponseReplacesGuidBeforeCallback)
{
    const Guid fresh = guidOf(0x80);
    ASSERT_NE(api.clientGuid(), fresh);
    deliver(api, OP_PRE_AUTH_RESPONSE, Bytes().guid(fresh).u16(1).u16(OP_GET_PRESENCE_INFO).u16(0).str("").str(""));
    EXPECT_EQ(api.guidSeenInResponse, fresh);
    EXPECT_EQ(api.clientGuid(), fresh);
}

TEST_F(MgrApiTest, HandshakeReplyAcceptedOrRefused)
{
    LogCapture log;
    deliver(api, OP_HANDSHAKE_RESP, Bytes().guid(Guid()).u16(12).u16(0).str("https://portal.test/"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onBaseUrl"), QStringLiteral("onManagerConnected") }));
    EXPECT_EQ(api.baseUrl(), QStringLiteral("https://portal.test/"));

    api.clear();
    api.m_version = QStringLiteral("1.0");
    deliver(api, OP_HANDSHAKE_RESP, Bytes().guid(Guid()).u16(12).u16(1).str("u"));
    EXPECT_EQ(api.calls,
        QStringList(
            { QStringLiteral("onBaseUrl"), QStringLiteral("disconnectFromMgr"), QStringLiteral("onHandshakeFailed") }));
    EXPECT_EQ(api.sentOpcodes(), QList<uint16_t>({ 1190 }));
    EXPECT_EQ(api.sent[0].payload(), Bytes().u8(0).bytes());
    EXPECT_EQ(log.count(QStringLiteral("Handshake failed. Bad Version:12")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Client Version is 12.13.0.0749")), 1);
}

TEST_F(MgrApiTest, AuthorizationWithoutTrailingText)
{
    deliver(api, OP_AUTHORIZATION_RESP, Bytes().guid(guidOf(2)).u16(0).str("a").u16(4).str("unread"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onAuthorization a 4") }));
    EXPECT_TRUE(api.lastText.isEmpty());
    EXPECT_EQ(api.clientGuid(), guidOf(2));
}

TEST_F(MgrApiTest, HwInfoAnswersWithKeyNamesByDefault)
{
    class Capture : public MgrApi {
    public:
        Capture()
            : MgrApi(QString(), QString(), -1)
        {
        }
        void send(ObjMsg* msg) override
        {
            msg->finalize();
            bytes = testsupport::payloadBytes(*msg);
            msg->release();
        }
        QByteArray bytes;
    } capture;
    deliver(capture, OP_GET_HW_INFO);
    const QByteArray expected = Bytes()
                                    .guid(Guid())
                                    .u64(0)
                                    .u16(0)
                                    .str("")
                                    .str("en")
                                    .str("BaseBoardProduct")
                                    .str("BIOSVendor")
                                    .str("SystemFamily")
                                    .str("SystemManufacturer")
                                    .str("SerialNumber")
                                    .str("SystemProductName")
                                    .str("SystemSKU");
    EXPECT_EQ(capture.bytes.toHex(), expected.toHex());
}

TEST_F(MgrApiTest, SetLanguageMapsEnglish)
{
    api.setLanguage(QStringLiteral("English"));
    EXPECT_EQ(api.language(), QStringLiteral("en"));
    api.setLanguage(QStringLiteral("de"));
    EXPECT_EQ(api.language(), QStringLiteral("de"));
}

// ---- Sign-on follow-ups and the log-on time metric ----

TEST_F(MgrApiTest, EmailLogonFollowUpsInOrder)
{
    api.sendLogonByEmail(QStringLiteral("a@b.c"), QStringLiteral("pw"), 9, QStringLiteral("h"), QString());
    api.clear();
    signOn(api, guidOf(3), 77, 5);
    QList<uint16_t> ops = api.sentOpcodes();
    ops.removeAll(OP_CLIENT_METRICS);
    EXPECT_EQ(ops,
        QList<uint16_t>({ OP_GET_USER_INFO, OP_GET_PRESENCE_INFO, OP_GET_USER_ROOM_AND_KEY_LIST, OP_USER_NOTIFY_REQUEST,
            OP_PROFILE_IMAGE_REQUEST }));
    EXPECT_EQ(api.calls.mid(0, 2), QStringList({ QStringLiteral("onLogonSuccess"), QStringLiteral("onLoggedOn") }));
    EXPECT_EQ(api.sessionGuid(), guidOf(3));
    EXPECT_EQ(api.sessionGuidText(), guidOf(3).toQString());
    EXPECT_EQ(api.userId(), 77u);
    EXPECT_EQ(api.userName(), QStringLiteral("Ann"));
    // The own picture request names the own id.
    for (const auto& s : api.sent) {
        if (s.opcode == OP_PROFILE_IMAGE_REQUEST) {
            EXPECT_TRUE(s.payload().endsWith(Bytes().u8(0).i32(1).u64(77).bytes()));
        }
    }
}

TEST_F(MgrApiTest, KeyLogonAsksOnlyForThePicture)
{
    api.sendLogonBykey(QStringLiteral("G"), QStringLiteral("K"), QStringLiteral("en"), 9, QStringLiteral("h"));
    api.clear();
    signOn(api, guidOf(4), 78, 5);
    QList<uint16_t> ops = api.sentOpcodes();
    ops.removeAll(OP_CLIENT_METRICS);
    EXPECT_EQ(ops, QList<uint16_t>({ OP_PROFILE_IMAGE_REQUEST }));
}

TEST_F(MgrApiTest, LogonTimeMetricRange)
{
    setTimerClockForTest(fakeClock);
    struct Case {
        int64_t elapsed;
        bool reported;
    };
    for (const Case& c : { Case { 299999, true }, Case { 300000, true }, Case { 300001, false } }) {
        SCOPED_TRACE(c.elapsed);
        RecordingMgrApi fresh;
        LogCapture log;
        g_fakeNow = 1000000;
        fresh.sendLogonBykey(QStringLiteral("G"), QStringLiteral("K"), QStringLiteral("en"), 9, QStringLiteral("h"));
        g_fakeNow += c.elapsed;
        fresh.clear();
        signOn(fresh, guidOf(5), 1, 0);
        EXPECT_EQ(fresh.m_logonRequestTime, 0u);
        const bool sent = fresh.sentOpcodes().contains(OP_CLIENT_METRICS);
        EXPECT_EQ(sent, c.reported);
        if (sent) {
            EXPECT_EQ(fresh.sent.last().payload().toHex(),
                Bytes().u16(1).u16(1010).u32(uint32_t(c.elapsed)).u16(0).bytes().toHex());
        } else {
            EXPECT_EQ(log.count(QStringLiteral("Logon response time (300001 milliseconds) will not be "
                                               "reported because it's out of range [0...300000]")),
                1);
        }
    }
}

TEST_F(MgrApiTest, QtAudioReportedOnce)
{
    api.setUsingQtAudio(true);
    signOn(api, guidOf(6), 1);
    deliver(api, OP_LOGON_SUCCESS, Bytes().guid(guidOf(0)).u16(0).guid(guidOf(6)).u64(1).str("").str("").u64(0));
    EXPECT_EQ(api.sentOpcodes().count(23100), 1);
}

TEST_F(MgrApiTest, LogonElsewhereEndsTheSession)
{
    LogCapture log;
    deliver(api, OP_LOGON_ELSEWHERE);
    EXPECT_EQ(api.calls,
        QStringList({ QStringLiteral("disconnectFromMgr"), QStringLiteral("stopThreads"),
            QStringLiteral("onLogonElsewhere") }));
    EXPECT_EQ(log.count(QStringLiteral("Logged on ElseWhere. Shutting down the connection.")), 1);
}

// ---- Hardware token ----

TEST_F(MgrApiTest, HardwareTokenIsStoredEnciphered)
{
    deliver(api, OP_SET_HW_INFO_TOKEN, Bytes().u64(0).str("device-secret-1"));
    EXPECT_EQ(api.hardwareToken(), QStringLiteral("device-secret-1"));
    // No secret store answers here: the settings file keeps it under the install's key.
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    {
        PVQSettings settings;
        const QVariant stored = settings.value(QStringLiteral("Settings/hardwareToken"));
        EXPECT_EQ(stored.type(), QVariant::ByteArray);
        EXPECT_FALSE(stored.toByteArray().contains("device-secret-1"));
        EXPECT_EQ(decryptStoredString(stored.toByteArray()), QStringLiteral("device-secret-1"));
    }
    // A new session after a restart reads it back once the store has answered.
    SecretStore::instance().forgetLoaded();
    RecordingMgrApi next;
    EXPECT_TRUE(next.hardwareToken().isEmpty());
    ASSERT_TRUE(runUntil([&] { return SecretStore::instance().isLoaded(next.hardwareTokenSecret()); }));
    EXPECT_EQ(next.hardwareToken(), QStringLiteral("device-secret-1"));
}

TEST_F(MgrApiTest, ClearHardwareTokenIsReadOnceAndEnciphered)
{
    {
        PVQSettings settings;
        settings.setValue(QStringLiteral("Settings/hardwareToken"), QStringLiteral("legacy-token"));
    }
    SecretStore::instance().forgetLoaded();
    api.hardwareToken();
    ASSERT_TRUE(runUntil([&] { return SecretStore::instance().isLoaded(api.hardwareTokenSecret()); }));
    EXPECT_EQ(api.hardwareToken(), QStringLiteral("legacy-token"));
    PVQSettings settings;
    const QVariant stored = settings.value(QStringLiteral("Settings/hardwareToken"));
    EXPECT_EQ(stored.type(), QVariant::ByteArray);
    EXPECT_EQ(decryptStoredString(stored.toByteArray()), QStringLiteral("legacy-token"));

    // The look-up request refreshes the member from the store first.
    RecordingMgrApi next;
    next.sendGetAcctLogonInfo(QStringLiteral("a@b.c"));
    EXPECT_EQ(next.m_hardwareToken, QStringLiteral("legacy-token"));
}

// ---- Secrets stay out of the log ----

TEST_F(MgrApiTest, SecretsAreNeverLogged)
{
    LogCapture log;
    signOn(api, guidOf(0x90), 12);
    const Guid ltoken = guidOf(0xA0);
    const Guid rtoken = guidOf(0xB0);
    api.sendLogonByEmail(
        QStringLiteral("a@b.c"), QStringLiteral("Pa55word!"), 9, QStringLiteral("h"), QStringLiteral("HwTok-77"));
    api.sendLogonBykey(QStringLiteral("G"), QStringLiteral("RoomKey-55"), QStringLiteral("en"), 9, QStringLiteral("h"));
    api.sendEnterBreakoutRoom(3, 4, 5, 6, 1, ltoken, rtoken);
    api.sendEnterRoomByKey(2, QStringLiteral("RoomKey-66"), ltoken, rtoken);
    deliver(api, OP_SET_HW_INFO_TOKEN, Bytes().u64(0).str("SrvTok-88"));
    deliver(api, OP_MS_ENTER_ROOM_RESP_V2,
        Bytes()
            .u64(0)
            .u16(2)
            .i32(2)
            .u64(9)
            .u64(0)
            .raw(QByteArray(32, 'k'))
            .str("Room")
            .u8(0)
            .u8(0)
            .str("")
            .str("h")
            .str("1.2.3.4")
            .str("SessStr-99")
            .u8(0)
            .u8(0)
            .u8(0)
            .u8(0)
            .u16(0)
            .str("")
            .u8(0)
            .u8(0)
            .u16(0));
    const QStringList lines = log.lines();
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& secret :
        { QStringLiteral("Pa55word!"), QStringLiteral("HwTok-77"), QStringLiteral("RoomKey-55"),
            QStringLiteral("RoomKey-66"), QStringLiteral("SrvTok-88"), QStringLiteral("SessStr-99"), ltoken.toQString(),
            rtoken.toQString(), guidOf(0x90).toQString(), QStringLiteral("kkkkkkkk") }) {
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
    EXPECT_EQ(log.count(QStringLiteral("ltoken:present rtoken:present")), 1);
}

} // namespace
