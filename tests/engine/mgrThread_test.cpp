/*
 * Runs the client side of the manager link against a fake manager server on loopback. The fixture
 * points the global host name at that server, and its helpers build on each other: start the
 * server, connect a session, then sign on. Outcomes are read from three places: the calls the
 * session recorded, the opcodes the server received and the captured log. Server and test share a
 * thread, so waits go through runUntil, which lets the server answer meanwhile. The later tests
 * drive the thread classes directly, without a server.
 */
#include "engine/mgrThread.h"

#include "base/userPrefs.h"
#include "engine/hostAddrs.h"

#include "base/globals.h"
#include "engineTestUtil.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "support/testReceiver.h"
#include "support/testSession.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the server received, without the link tests and keep-alives of the racing sockets.
QList<uint16_t> protocolOpcodes(const FakeManagerServer& server)
{
    // Order of receipt is kept, so the result can be compared with a whole sequence: link test,
    // handshake, keep-alive, look-up comes out as handshake, look-up.
    QList<uint16_t> out;
    for (uint16_t op : server.receivedOpcodes())
        if (op != OP_IS_VALID_LINK && op != OP_KEEPALIVE)
            out << op;
    return out;
}

// Holds what a sign-on needs. A test starts the server before it connects a session, and connects
// before it signs on.
class SignOnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        savedHost = gIMServer;
        // The client takes its manager host from this global, so it must be set before a session
        // connects.
        gIMServer = address.toString();
    }
    // The session goes first, while its server still exists, and the global host is put back once
    // neither is left to use it.
    void TearDown() override
    {
        session.reset();
        server.reset();
        gIMServer = savedHost;
    }

    // The default ports are the two the client tries. A test passes fewer to make one of them
    // fail, or options to change how the server answers.
    void startServer(const QList<quint16>& ports = { 5228, 443 }, const MgrSignOnOptions& options = {})
    {
        QString error;
        server = startSignOnServer(trust, address, ports, &error, options);
        ASSERT_TRUE(server) << error.toStdString();
    }

    // Returns once the handshake has been accepted, not merely when a socket is open; a refused
    // handshake never gets this far.
    void connectSession()
    {
        session = std::make_unique<TestSession>();
        session->connectToMgr();
        ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onManagerConnected")); }));
    }

    // Looks the account up first and logs on only after the answer has come. It does not wait for
    // the log-on's result, so it serves for a wrong password as well as a right one.
    void signOnByEmail(const QString& email, const QString& password)
    {
        session->sendGetAcctLogonInfo(email);
        // A password account: kind 0.
        ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onAcctLogonInfo %1 0").arg(email)); }));
        session->sendLogonByEmail(
            email, password, uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"), session->hardwareToken());
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(2);
    QString savedHost;
    // Declared before the server and the session, so it captures from before they start and can
    // still be read after the session has been destroyed.
    LogCapture log;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<TestSession> session;
};

} // namespace

TEST_F(SignOnTest, EmailSignOnRunsHandshakeLookUpLogOnAndTheFollowUps)
{
    startServer();
    connectSession();
    EXPECT_TRUE(session->isConnectedToMgr());
    // Checked before any account is named: the address has to be there as soon as the link is up.
    EXPECT_EQ(gBaseUrl, QStringLiteral("https://portal.palvek.test/"));
    signOnByEmail(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"));
    // The room list is asked for after the user and presence information, so once it is here the
    // earlier calls are checked without another wait.
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onRoomList 2")); }));
    EXPECT_TRUE(session->called(QStringLiteral("onLogonSuccess 2001")));
    EXPECT_TRUE(session->called(QStringLiteral("onUserInfo")));
    EXPECT_TRUE(session->called(QStringLiteral("onPresenceInfo")));
    // Needs its own wait: the session having its room list does not mean that the server has
    // already read the request that follows.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_USER_NOTIFY_REQUEST) == 1; }));
    const QList<uint16_t> expected { OP_HANDSHAKE, OP_GET_ACCT_LOGON_INFO, OP_LOGON_EMAIL_V2, OP_GET_USER_INFO,
        OP_GET_PRESENCE_INFO, OP_GET_USER_ROOM_AND_KEY_LIST, OP_USER_NOTIFY_REQUEST };
    // Only the first seven opcodes are compared, so later traffic does not matter; if fewer had
    // arrived, the shorter list would differ and fail.
    EXPECT_EQ(protocolOpcodes(*server).mid(0, expected.size()), expected);
    EXPECT_EQ(session->userId(), 2001u);
    // The password travelled to the server only; it is not in the log.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("open sesame"))) << line.toStdString();
}

TEST_F(SignOnTest, AccountLookUpAnswersTheLogInKindOfEachAccount)
{
    startServer();
    connectSession();
    const struct {
        const char* email;
        int kind;
    } cases[] = { { "cara@example.test", 0 }, { "olga@org.example.test", 1 }, { "nobody@example.test", 3 } };
    for (const auto& c : cases) {
        const QString email = QString::fromLatin1(c.email);
        session->sendGetAcctLogonInfo(email);
        EXPECT_TRUE(runUntil([&] {
            return session->called(QStringLiteral("onAcctLogonInfo %1 %2").arg(email).arg(c.kind));
        })) << c.email;
    }
}

TEST_F(SignOnTest, RefusedVersionEndsTheLinkWithoutReconnecting)
{
    MgrSignOnOptions options;
    // The server is told to refuse the very version this client reports.
    options.refusedVersions << QString::fromLatin1(kClientVersion);
    startServer({ 5228, 443 }, options);
    // connectSession() is not used here, since it waits for a connected call that a refused
    // handshake does not bring.
    session = std::make_unique<TestSession>();
    session->connectToMgr();
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onHandshakeFailed")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Handshake failed. Bad Version:")));
    // The checks that something did not happen come after the client has stopped; made earlier,
    // they could pass merely because it had not happened yet.
    ASSERT_TRUE(runUntil([&] { return session->isMgrClientStopped(); }));
    EXPECT_FALSE(session->called(QStringLiteral("onManagerConnected")));
    EXPECT_FALSE(session->reconnectPending());
}

TEST_F(SignOnTest, WrongPasswordIsRefusedAndNotRetried)
{
    startServer();
    connectSession();
    signOnByEmail(QStringLiteral("cara@example.test"), QStringLiteral("not it"));
    ASSERT_TRUE(runUntil([&] { return log.contains(QStringLiteral("logon issue")); }));
    ASSERT_TRUE(runUntil([&] { return session->isMgrClientStopped(); }));
    EXPECT_FALSE(session->called(QStringLiteral("onLogonSuccess")));
    EXPECT_TRUE(session->called(QStringLiteral("stopThreads 0")));
    EXPECT_FALSE(session->reconnectPending());
    // The user information request is the first follow-up after a log-on, so a count of zero shows
    // that the follow-ups never began.
    EXPECT_EQ(server->countReceived(OP_GET_USER_INFO), 0);
}

TEST_F(SignOnTest, KeyLogOnSignsOnAGuestUnderTheNameGiven)
{
    startServer();
    connectSession();
    // A key log-on needs no account look-up before it. The name passed here is the one the session
    // keeps, while the user id comes with the server's answer.
    session->sendLogonBykey(QStringLiteral("Gus"), QStringLiteral("KEY-DEV-2002"), QStringLiteral("en"),
        uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"));
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onLogonSuccess 900001")); }));
    EXPECT_EQ(session->userName(), QStringLiteral("Gus"));
    EXPECT_EQ(server->countReceived(OP_LOGON_KEY), 1);
}

TEST_F(SignOnTest, LinkWonOnTheSecondPortIsConnectedAlike)
{
    // Nothing listens on 5228, the first port tried, so only the attempt on 443 can win. A single
    // handshake shows that it is sent on the winning link alone.
    startServer({ 443 });
    connectSession();
    EXPECT_EQ(server->countReceived(OP_HANDSHAKE), 1);
}

TEST_F(SignOnTest, LostLinkIsLoggedAndReconnectIsScheduled)
{
    startServer();
    connectSession();
    server->dropAll();
    ASSERT_TRUE(runUntil([&] { return session->reconnectPending(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Lost connection to manager")));
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Network - Lost Connection to MS")));
    EXPECT_FALSE(session->isConnectedToMgr());
    const uint32_t wait = session->reconnectWaitMs();
    // The wait is a whole number of seconds from 10 to 19: 13000 passes, 13500 and 20000 do not.
    EXPECT_TRUE(wait >= 10000 && wait <= 19000 && wait % 1000 == 0) << wait;
}

TEST_F(SignOnTest, RoomAdmissionByKindAgainstTheServer)
{
    startServer();
    connectSession();
    signOnByEmail(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"));
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onLogonSuccess 2001")); }));

    // The room lives on the stack for one pass of the loop, so retaining and releasing it have
    // nothing to do.
    struct Room : ManagerRoomLink {
        void retainRoom() override { }
        void releaseRoom() override { }
        RoomEntryInfo roomEntryInfo() const override { return entry; }
        RoomEntryInfo entry;
    };
    // The kind decides which field counts. With an unknown key the entry fails although room id
    // 6001 exists, and the other kind finds its room by id with an empty key. Each case has its
    // own window number, which comes back in the answers to cases 11, 13 and 14; the failed key is
    // reported without one.
    const struct {
        int kind;
        const char* key;
        uint64_t roomId;
        int32_t window;
        const char* answer;
    } cases[] = {
        { kRoomEntryByKey, "ROOM-KEY-6001", 6001, 11, "onEnterRoomResponse 11 6001" },
        { kRoomEntryByKey, "NO-SUCH-KEY", 6001, 12, "onRequestFailed 31311 22" },
        { 1, "", 6002, 13, "onEnterRoomResponse 13 6002" },
        { 1, "", 9999, 14, "onEnterRoomRefused 14 3" },
    };
    for (const auto& c : cases) {
        Room room;
        room.entry.kind = c.kind;
        room.entry.key = QLatin1String(c.key);
        room.entry.roomId = c.roomId;
        room.entry.windowId = c.window;
        // The session gets a pointer to the local room, so the answer is awaited before the pass
        // ends and the room is gone.
        session->hadValidRoomEntry(&room);
        EXPECT_TRUE(runUntil([&] { return session->called(QLatin1String(c.answer)); })) << c.answer;
    }
}

TEST_F(SignOnTest, OnlyPrivateAddressesGiveTheSocketsOwnAddressAndTheMappedPort)
{
    // Replaced before the session connects, because the addresses are read once a link has been
    // won.
    MonitorHostAddrs::setAddressSourceForTest([] {
        return QList<QHostAddress> { QHostAddress(QStringLiteral("192.168.1.5")),
            QHostAddress(QStringLiteral("10.0.0.7")) };
    });
    {
        // The inner block ends the settings object before the session that reads the port is
        // created.
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("mappedPort"), 4321);
    }
    startServer();
    connectSession();
    // The result is kept rather than asserted at once: a failed assertion leaves the test, and the
    // replaced address source would then stay in force for later tests.
    const bool known = runUntil([&] { return session->secondIPv4() != 0; });
    MonitorHostAddrs::setAddressSourceForTest(nullptr);
    ASSERT_TRUE(known);
    // The winning socket's own address: loopback links leave from 127.0.0.1.
    const QHostAddress own(QHostAddress::LocalHost);
    EXPECT_EQ(session->localIPv4(), own.toIPv4Address());
    EXPECT_EQ(session->secondIPv4(), QHostAddress(QStringLiteral("192.168.1.5")).toIPv4Address());
    EXPECT_EQ(session->mappedPort(), 4321);
    EXPECT_EQ(session->localHostName(), own.toString());
    // The replaced source lists no IPv6 address, so there is none to report.
    EXPECT_TRUE(session->localIPv6Text().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("My Local IP\t") + own.toString()));
}

TEST_F(SignOnTest, MessagesPostedBeforeTheLoopRunsAreHandledInOrder)
{
    startServer();
    auto* receiver = new TestReceiver();
    auto* thread = new MgrThread(QStringLiteral("mgr.palvek.test"));
    thread->setReceiver(receiver);
    // Stop, then connect: in this order the link comes up; the other way round it would not.
    thread->postMsg(thread->newMsg(kMgrMsgStop, nullptr));
    thread->postMsg(thread->newMsg(kMgrMsgConnect, nullptr));
    thread->start();
    // Asserted only after the thread has been stopped and waited for, so that a failed connection
    // does not leave it running.
    const bool connected = runUntil([&] { return receiver->messageCount() >= 1; }); // the server runs here
    thread->stop();
    ASSERT_TRUE(thread->waitForEnd(kTestWaitMs));
    ASSERT_TRUE(connected);
    EXPECT_EQ(receiver->messages().front().code, kMgrMsgConnected);
    // Both objects are given up by release, and only after the thread has ended, since until then
    // it may still post to the receiver.
    thread->release();
    receiver->release();
}

TEST_F(SignOnTest, SessionEndingWhileProbesAreOpenLeavesNothingBehind)
{
    startServer();
    // The server swallows the link tests, so no racing socket gets its answer and the session is
    // ended in the middle of the race.
    ScriptRule silent;
    silent.opcode = OP_IS_VALID_LINK;
    silent.action = ScriptRule::Action::Silent;
    server->addRule(silent);
    session = std::make_unique<TestSession>();
    session->connectToMgr();
    // At least one, not exactly one: several sockets may be racing, and each sends its own test.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_IS_VALID_LINK) >= 1; }));
    session.reset();
    EXPECT_TRUE(log.contains(QStringLiteral("VClientManager::stop")));
}

TEST(MgrThreadTest, DisconnectMarksTheClientStoppedEvenUnsentAndAnyLaterSendClearsIt)
{
    auto* receiver = new TestReceiver();
    auto* thread = new MgrThread(QStringLiteral("mgr.palvek.test"));
    thread->setReceiver(receiver);
    // The opcode object is handed to the thread message, so the caller has nothing to release.
    auto sendMsg = [&](uint16_t opcode) {
        VThreadMsg* msg = thread->newMsg(kMgrMsgSend, nullptr);
        msg->setObject(new ObjMsg(opcode));
        thread->postMsg(msg);
    };
    thread->start();
    // Until the thread has created its client, the client counts as stopped. Without this wait the
    // next check for "stopped" could pass before the disconnect was handled.
    ASSERT_TRUE(runUntil([&] { return !thread->clientStopped(); })); // the client exists
    sendMsg(OP_DISCONNECT_SESSION); // no link: released unsent, yet the client counts as stopped
    ASSERT_TRUE(runUntil([&] { return thread->clientStopped(); }));
    sendMsg(OP_HANDSHAKE);
    ASSERT_TRUE(runUntil([&] { return !thread->clientStopped(); }));
    // No winner: address reading changes nothing.
    thread->postMsg(thread->newMsg(kMgrMsgReadAddresses, nullptr));
    thread->stop();
    ASSERT_TRUE(thread->waitForEnd(kTestWaitMs));
    // Read after the thread has ended, so the posted address reading can no longer change the
    // values.
    EXPECT_EQ(thread->localIPv4(), 0u);
    EXPECT_EQ(thread->secondIPv4(), 0u);
    EXPECT_TRUE(thread->localIPv6Text().isEmpty());
    ASSERT_TRUE(receiver->waitForMessages(1));
    // The end notice is the last message the receiver gets from the thread.
    EXPECT_EQ(receiver->messages().back().code, kMgrMsgThreadEnded);
    thread->release();
    receiver->release();
}

TEST(MgrThreadTest, ServerListUsesTheManagerHostElseTheFallback)
{
    const QString saved = gIMServer;
    // The thread is never started: the list is worked out in the caller from the global host, read
    // anew at each call.
    MgrThread* thread = new MgrThread(QStringLiteral("fallback.palvek.test"));
    gIMServer = QStringLiteral("im.palvek.test");
    QList<RoomConnectionInfo> list = thread->serverList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].hostName, QStringLiteral("im.palvek.test"));
    EXPECT_EQ(list[0].sslStrategy, kSslFullValidation);
    EXPECT_EQ(list[0].ports, (QList<quint16> { 5228, 443 }));
    gIMServer.clear();
    EXPECT_EQ(thread->serverList()[0].hostName, QStringLiteral("fallback.palvek.test"));
    gIMServer = saved;
    thread->release();
}

namespace {
// A worker whose message handler holds until told to go on.
class HeldThread : public VThread {
public:
    // Both flags are shared between the worker and the test thread, hence atomic: the worker sets
    // the first, the test the second.
    std::atomic<bool> entered { false };
    std::atomic<bool> letGo { false };
    void onThreadMsg(VThreadMsg*) override
    {
        entered = true;
        // While this spins, the thread cannot get back to its queue, so a request to stop goes
        // unanswered.
        while (!letGo.load())
            QThread::yieldCurrentThread();
    }
};
} // namespace

// A session stop waits in short steps: a thread that ends at once costs no whole-second sleep, and one
// that does not end is given up after the time-out.
TEST(SessionThreadStop, EndsAsSoonAsTheThreadEndsAndGivesUpAfterTheTimeOut)
{
    TestReceiver owner;
    auto* timer = new TimerThread(&owner);
    timer->start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(stopThreadWithin(timer, kSessionThreadStopStepMs * 400));
    EXPECT_LT(clock.elapsed(), 1000); // within the first one-second step of the wait
    timer->release();

    auto* held = new HeldThread();
    held->start();
    held->postMsg(held->newMsg(1));
    // Makes sure the handler is already holding; otherwise the thread might end at the stop
    // request and the time-out would not be tested.
    ASSERT_TRUE(runUntil([&] { return held->entered.load(); }));
    // Giving up leaves the thread running and still owned by the test, so the stop can be tried
    // again once the handler is let go.
    EXPECT_FALSE(stopThreadWithin(held, kSessionThreadStopStepMs * 3));
    held->letGo = true;
    EXPECT_TRUE(stopThreadWithin(held, kTestWaitMs));
    held->release();
}

TEST(MgrThreadTest, SendsQueuedAfterTheLoopEndedAreReleasedWithTheThread)
{
    auto* thread = new MgrThread(QStringLiteral("mgr.palvek.test"));
    thread->start();
    thread->stop();
    ASSERT_TRUE(thread->waitForEnd(kTestWaitMs));
    auto* msg = new ObjMsg(OP_KEEPALIVE);
    msg->addRef(); // the test's own, to see the thread's go
    VThreadMsg* send = thread->newMsg(kMgrMsgSend, nullptr);
    send->setObject(msg);
    // The loop has already ended, so nobody will take this message from the queue.
    thread->postMsg(send);
    // One reference is the test's, the other belongs to the queued message: posting to an ended
    // thread neither sends nor drops it.
    ASSERT_EQ(msg->refCount(), 2);
    thread->release();
    // Releasing the thread empties its queue and gives back the message's reference, from 2 to 1;
    // a count still at 2 would be a leak.
    EXPECT_EQ(msg->refCount(), 1);
    msg->release();
}
