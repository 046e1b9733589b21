// The room engine's side of the peer link: what goes over it, refused video frames that stop it, and the
// peer-link counters of the metrics report. The buddy is a listening socket on loopback.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/mediaSockets.h"
#include "engine/vEngine.h"
#include "engine/vP2P.h"
#include "protocol/opcodes.h"
#include "store/streamFrame.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/testReceiver.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testsupport::runUntil;

namespace {

using testsupport::LogCapture;

constexpr uint64_t kMe = 31;
constexpr uint64_t kBuddy = 32;

class EnginePeerLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch is process-wide, so the old value is kept and put back in TearDown; otherwise
        // later tests in the same run would find peer links allowed. It is raised before
        // createPeerLink(), whose success the fixture asserts.
        saved = gAllowP2P;
        gAllowP2P = true;
        room = new TestReceiver();
        engine = new VEngine(room);
        engine->setUserId(kMe);
        // Port 0 lets the system pick a free port, which the buddy record passes on below through
        // serverPort(). The engine's thread is not started in this fixture: the tests call the
        // engine from their own thread.
        ASSERT_TRUE(listener.listen(QHostAddress(QHostAddress::LocalHost), 0));
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* c = listener.nextPendingConnection()) {
                auto* s = new VTcpSocket(c);
                // Both ends need the same 32-byte key: this socket gets it here, the engine's link
                // through setRoomKey() before the invite is accepted.
                s->addKey(QByteArray(32, 'k'));
                QObject::connect(s, &VTcpSocket::netmsg, [this](ObjMsg* m) {
                    received.push_back(m->opcode());
                    m->release();
                });
                buddySockets.emplace_back(s);
            }
        });
        ASSERT_TRUE(engine->createPeerLink());
        engine->peerLink()->setRoomKey(QByteArray(32, 'k'));
        PeerLinkBuddy buddy;
        buddy.userId = kBuddy;
        buddy.localIPv4 = QHostAddress(QHostAddress::LocalHost).toIPv4Address();
        buddy.tcpPort = listener.serverPort();
        engine->peerLink()->acceptInvite(kMe, buddy);
        ASSERT_TRUE(runUntil([&] { return engine->peerLink()->carriesVideo(); }));
    }
    void TearDown() override
    {
        // Deferred deletions wait for an event loop, and none runs between tests, so they are
        // carried out by hand: once after the buddy's sockets are closed, once for what the engine
        // and the room leave behind.
        buddySockets.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine->release();
        room->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gAllowP2P = saved;
    }

    bool saved = false;
    TestReceiver* room = nullptr;
    VEngine* engine = nullptr;
    QTcpServer listener;
    std::vector<std::unique_ptr<VTcpSocket>> buddySockets;
    std::vector<uint16_t> received;
};

TEST_F(EnginePeerLinkTest, AudioGoesDirectAndIsCountedUntilTheReport)
{
    auto* audio = new ObjMsg(OP_AUDIO);
    audio->writeU64(kMe);
    audio->finalize();
    engine->sendAudioPacket(audio, false);
    EXPECT_GT(engine->peerAudioBytes(), 0u);
    ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.front(), OP_AUDIO);
    engine->onP2pMetricTimer();
    // The count lasts only until the report: the timer handler, called directly instead of waited
    // for, sets it back to zero.
    EXPECT_EQ(engine->peerAudioBytes(), 0u);
    EXPECT_EQ(engine->metricsTimer()->interval(), 30000); // thirty seconds
}

TEST_F(EnginePeerLinkTest, MoreThanTwentyRefusedVideoFramesStopTheLink)
{
    LogCapture log;
    VP2P* link = engine->peerLink();
    // A busy video queue: several large frames wait behind the one being sent.
    for (int i = 0; i < 4; ++i) {
        auto* frame = new ObjMsg(OP_STREAM_FRAME);
        frame->writeU64(kMe);
        frame->writeBytes(QByteArray(200000, 'f').constData(), 200000);
        link->sendToPeer(frame);
    }
    // Stream 1 is also the stream of the share frames below; with its queue not empty, each of
    // them is refused and counted.
    ASSERT_FALSE(link->isVideoQueueEmpty(1));
    static const uint8_t pixels[16 * 16 * 4] = {};
    const auto share = [&] {
        auto* raw = new StreamFrame(1, pixels, int32_t(sizeof pixels), 16, 16, 3, 4, 0);
        engine->onShareFrame(raw, false);
    };
    for (int i = 0; i < kMaxP2PFailCount; ++i)
        share();
    EXPECT_EQ(engine->p2pFailCount(), kMaxP2PFailCount);
    EXPECT_EQ(engine->peerLink(), link);
    EXPECT_EQ(log.count(QStringLiteral("p2pFailCount too high. shut it down.")), 0);
    // The limit itself is still tolerated: after kMaxP2PFailCount refusals the link stands, and
    // the next one stops it, logs once and clears the count. From here on the local link pointer
    // must not be used, as peerLink() is null.
    share();
    EXPECT_EQ(log.count(QStringLiteral("p2pFailCount too high. shut it down.")), 1);
    EXPECT_EQ(engine->peerLink(), nullptr);
    EXPECT_EQ(engine->p2pFailCount(), 0);
    // With no peer link the next frame takes the room link (none here): no count, no second stop.
    share();
    EXPECT_EQ(engine->p2pFailCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("p2pFailCount too high. shut it down.")), 1);
}

TEST_F(EnginePeerLinkTest, RecordingKeepsMediaOffThePeerLink)
{
    engine->setRecording(true);
    auto* audio = new ObjMsg(OP_AUDIO);
    audio->writeU64(kMe);
    audio->finalize();
    engine->sendAudioPacket(audio, false);
    // Zero bytes on the peer link although it is up: recording alone keeps the packet off it.
    EXPECT_EQ(engine->peerAudioBytes(), 0u);
    engine->setRecording(false);
}

} // namespace
