// Recording over the loopback servers: two users in one room with room windows (A a presenter, B a
// participant allowed to record). A records on its own computer and B follows the status the room
// server broadcasts; the server's stop notice, its online and offline notices, and a client in bot mode.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/receiverRelay.h"
#include "media/recordingTestSupport.h"
#include "media/recordingThread.h"
#include "media/webmReadBack.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "roomLifecycleSupport.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "support/threadCalls.h"
#include "themeGlobe.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/recordToolBar.h"
#include "ui/room/roomRecording.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

const std::initializer_list<RoomPermission> kPresenterPermissions { RoomPermission::ModifyContent,
    RoomPermission::ContentPanel, RoomPermission::Invite, RoomPermission::CreateKeys, RoomPermission::Snapshots,
    RoomPermission::RoomChat, RoomPermission::Camera, RoomPermission::Speaker, RoomPermission::Microphone,
    RoomPermission::Eject, RoomPermission::Share, RoomPermission::AddQuestions, RoomPermission::RaiseHand,
    RoomPermission::People, RoomPermission::Applaud, RoomPermission::RecordOnClient, RoomPermission::RecordOnServer };
const std::initializer_list<RoomPermission> kParticipantPermissions { RoomPermission::RoomChat,
    RoomPermission::SendChat, RoomPermission::Microphone, RoomPermission::AddQuestions, RoomPermission::Handouts,
    RoomPermission::RaiseHand, RoomPermission::People, RoomPermission::Applaud, RoomPermission::RecordOnClient,
    RoomPermission::RecordOnServer };

QStringList noticesOf(QWidget* parent)
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            if (!d->isHidden() && (!parent || d->parentWidget() == parent))
                texts << d->text();
    return texts;
}

// A room window whose local recorder writes into the test's folder; given a clock, the recorder runs on it.
class RecLoopRoom : public LifeRoom {
public:
    RecLoopRoom(RoomWindowHost* host, MgrModel* model, uint64_t userId, const QString& folder)
        : LifeRoom(2, host, model, userId)
        , m_folder(folder)
    {
    }
    VMsgReceiver* makeRecorder(const QString&) override
    {
        if (!clock)
            return LifeRoom::makeRecorder(m_folder);
        auto* thread = new RecordingThread(static_cast<VMsgReceiver*>(roomRelay()), m_folder, clock);
        thread->start();
        recorderThread = thread;
        return thread;
    }
    // Each frame request, once the room has composed its picture into the recorder's canvas.
    void postToRecorder(VThreadMsg* msg) override
    {
        const auto* canvas = static_cast<const QImage*>(msg->object());
        LifeRoom::postToRecorder(msg);
        if (canvas)
            lastCanvas = canvas->copy();
        ++composed;
    }

    const RecordingClock* clock = nullptr;
    RecordingThread* recorderThread = nullptr; // made with the clock; the room holds it
    int composed = 0;
    QImage lastCanvas; // the canvas as the last composition left it

private:
    QString m_folder;
};

class RecordingLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        gFullProductName = QStringLiteral("Ostrel Palvek");
        gRecordingBot = false;
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    auto* room = new RecLoopRoom(&hosts[rooms.size()], static_cast<MgrModel*>(session), userId,
                        folder.filePath(QString::number(userId)));
                    rooms << room;
                    return room;
                });
    }
    void TearDown() override
    {
        fixture->tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w))
                delete w;
        gRecordingBot = false;
        gRecordingBotFileFullPath.clear();
        RecordToolBar::setTimeSource({});
    }
    void enterBoth()
    {
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        server().setUdpSilent(true);
        for (ServerRoom& room : fixture->manager().data().rooms) {
            if (room.roomId != kTwoClientRoom)
                continue;
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kTwoClientFirstUser), roomMemberEntry(1, kPresenterPermissions) },
                    { QString::number(kTwoClientSecondUser), roomMemberEntry(3, kParticipantPermissions) } });
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
            ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
        }
        ASSERT_EQ(rooms.size(), 2);
        ASSERT_TRUE(runUntil([&] {
            for (RecLoopRoom* r : rooms)
                if (!r->inRoom() || !r->hasUser(kTwoClientFirstUser) || !r->hasUser(kTwoClientSecondUser)
                    || !r->hasPermission(RoomPermission::RecordOnClient))
                    return false;
            return true;
        }));
    }
    RecLoopRoom* a() { return rooms.at(0); }
    RecLoopRoom* b() { return rooms.at(1); }
    FakeRoomServer& server() { return fixture->roomServer(); }
    QList<FakeRoomServer::RecordingRequest> requestsOf(uint64_t userId)
    {
        QList<FakeRoomServer::RecordingRequest> found;
        for (const FakeRoomServer::RecordingRequest& r : server().recordingRequests())
            if (r.userId == userId)
                found << r;
        return found;
    }

    QTemporaryDir folder;
    RecordingRoomHost hosts[2];
    QList<RecLoopRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

TEST_F(RecordingLoopbackTest, TheOthersFollowAClientRecordingFromStartToStop)
{
    enterBoth();
    QLabel* indicator = b()->recording().recordingIndicator();
    ASSERT_TRUE(indicator);
    EXPECT_TRUE(indicator->isHidden());
    ASSERT_TRUE(b()->recording().recordAction()->isVisible());

    a()->onShowRecordingToolbar();
    RecordToolBar* bar = a()->recording().recordToolBar();
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->clientRadio(), Qt::LeftButton);
    bar->descriptionEdit()->setText(QStringLiteral("Quarterly numbers"));
    const QString name = bar->nameEdit()->text();
    QTest::mouseClick(bar->startButton(), Qt::LeftButton);

    ASSERT_TRUE(runUntil([&] { return requestsOf(kTwoClientFirstUser).size() == 1; }));
    const FakeRoomServer::RecordingRequest start = requestsOf(kTwoClientFirstUser).first();
    EXPECT_EQ(start.action, 1u);
    EXPECT_EQ(start.senderId, kTwoClientFirstUser);
    EXPECT_EQ(start.recordingName, name);
    EXPECT_FALSE(start.onServer);
    EXPECT_EQ(start.properties.value(QStringLiteral("description")), QStringLiteral("Quarterly numbers"));

    // Both windows follow the server's status, each when it arrives.
    ASSERT_TRUE(
        runUntil([&] { return !indicator->isHidden() && a()->recording().recordingUser() == kTwoClientFirstUser; }));
    EXPECT_EQ(indicator->text(), QStringLiteral("Recording"));
    EXPECT_EQ(indicator->toolTip(), a()->userName() + QStringLiteral(" is recording"));
    EXPECT_TRUE(b()->recording().recordingActive());
    EXPECT_EQ(b()->recording().recordingUser(), kTwoClientFirstUser);
    EXPECT_FALSE(b()->recording().recordAction()->isVisible());
    EXPECT_EQ(a()->recording().recordingUser(), kTwoClientFirstUser);

    QTest::mouseClick(bar->pauseButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return indicator->text() == QStringLiteral("Paused"); }));
    EXPECT_EQ(requestsOf(kTwoClientFirstUser).last().action, 2u);
    EXPECT_EQ(indicator->toolTip(), a()->userName() + QStringLiteral(" paused recording"));

    QTest::mouseClick(bar->startButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return indicator->text() == QStringLiteral("Recording"); }));
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return indicator->isHidden(); }));
    EXPECT_EQ(requestsOf(kTwoClientFirstUser).last().action, 0u);
    EXPECT_FALSE(b()->recording().recordingActive());
    EXPECT_TRUE(b()->recording().recordAction()->isVisible());

    // A's recorder finishes its file and A is offered it.
    ASSERT_TRUE(runUntil([&] { return a()->recording().recDoneDialog() != nullptr; }));
    const QFileInfoList files = QDir(folder.filePath(QString::number(kTwoClientFirstUser)))
                                    .entryInfoList({ QStringLiteral("*.webm") }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_GT(files.first().size(), 0);
    EXPECT_EQ(a()->recording().recorder(), nullptr);
    EXPECT_EQ(b()->recording().recDoneDialog(), nullptr);
}

// Three seconds of A's room window recorded on A's computer, on driven time: the file reads back whole,
// in libwebm's parser and in ffprobe.
TEST_F(RecordingLoopbackTest, ThreeSecondsOfARoomWindowRecordedOnTheClientReadBackWhole)
{
    enterBoth();
    recordingtest::DrivenClock clock;
    a()->clock = &clock;
    a()->onShowRecordingToolbar();
    RecordToolBar* bar = a()->recording().recordToolBar();
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->clientRadio(), Qt::LeftButton);
    QTest::mouseClick(bar->startButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return a()->recorderThread != nullptr; }));
    RecordingThread* thread = a()->recorderThread;
    ASSERT_TRUE(runUntil([&] { return thread->state() == VThread::StateRunning; }));

    // Every 20 ms of driven time a block of the microphone's 440 Hz reaches the recorder, as the audio
    // engine hands it on; every 60 ms the recorder ticks, and the room window composes the frame it asks
    // for before the next tick.
    int64_t sample = 0;
    auto microphone = [&] {
        auto* block = new char[640];
        auto* samples = reinterpret_cast<int16_t*>(block);
        for (int i = 0; i < 320; ++i, ++sample)
            samples[i] = int16_t(8000.0 * std::sin(2 * M_PI * 440.0 * double(sample) / 16000.0));
        VThreadMsg* msg = thread->newMsg(RecordingThread::kMsgMicrophone);
        msg->setObject(block);
        msg->setValue1(640);
        thread->postMsg(msg);
    };
    auto tick = [&] {
        const int before = a()->composed;
        if (!testsupport::runInThread(
                thread, [thread] { thread->onPaceTimer(); }, 60000))
            return false;
        return runUntil([&] { return a()->composed > before; }, 60000);
    };
    ASSERT_TRUE(tick());
    for (int step = 1; step <= 150; ++step) {
        clock.advance(20);
        microphone();
        if (step % 3 == 0) {
            ASSERT_TRUE(tick()) << step;
        }
    }
    ASSERT_TRUE(tick());

    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return a()->recording().recDoneDialog() != nullptr; }, 60000));
    const QFileInfoList files = QDir(folder.filePath(QString::number(kTwoClientFirstUser)))
                                    .entryInfoList({ QStringLiteral("*.webm") }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString path = files.first().filePath();

    webmtest::expectRecorderFile(path, 3.0);
    if (HasFatalFailure())
        return;

    // The microphone's tone sounds all through.
    const std::vector<int16_t> samples = webmtest::decodeAudio(path);
    ASSERT_GE(samples.size(), size_t(16000 * 2.9));
    const size_t window = 1600;
    for (size_t from = window; from + 2 * window <= samples.size(); from += window)
        EXPECT_GT(webmtest::toneShare(&samples[from], window, 440.0), 0.5) << from;
}

// A client recording with nothing on the stage, in the default theme: "Record content" as checked by the
// choice of a client recording records the room, the frame shows the panes over the room's background
// laid out at the recording size, and the tool bar's preview is that frame at 160 x 120, centred in its
// row; the status line shows its running clock whole.
TEST_F(RecordingLoopbackTest, AClientRecordingOfAnEmptyStageRecordsTheRoomAsShownAndPreviewsIt)
{
    testsupport::runAtBothScales([this] {
        applyThemeState(8);
        enterBoth();
        a()->applyThemeStyle();
        a()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(a()));
        recordingtest::DrivenClock clock;
        a()->clock = &clock;
        a()->onShowRecordingToolbar();
        RecordToolBar* bar = a()->recording().recordToolBar();
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar->serverRadio(), Qt::LeftButton);
        EXPECT_FALSE(a()->recording().recordContent());
        QTest::mouseClick(bar->clientRadio(), Qt::LeftButton);
        EXPECT_TRUE(bar->recordContentBox()->isChecked());
        EXPECT_TRUE(a()->recording().recordContent());
        QTest::mouseClick(bar->startButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return a()->recorderThread != nullptr; }));
        RecordingThread* thread = a()->recorderThread;
        ASSERT_TRUE(runUntil([&] { return thread->state() == VThread::StateRunning; }));
        // Six ticks of the recorder: frames composed at every second request, a preview with every second.
        for (int i = 0; i < 6; ++i) {
            clock.advance(66);
            const int before = a()->composed;
            ASSERT_TRUE(testsupport::runInThread(
                thread, [thread] { thread->onPaceTimer(); }, 60000));
            ASSERT_TRUE(runUntil([&] { return a()->composed > before; }, 60000));
        }
        QCoreApplication::processEvents();
        const QImage frame = a()->lastCanvas;
        ASSERT_EQ(frame.size(), QSize(1280, 960));
        frame.save(testsupport::artifactDir()
            + QStringLiteral("/RecordPreview.frame@%1x.png").arg(testsupport::scaledChildDpi() == 144 ? "1.5" : "1"));

        // The room's background at 1280 x 960: the picture fitted into 1280 x 900 at the bottom-right
        // corner, its globe (centred at 420, 200 of the 640 x 400 picture, radius 115) right of the left
        // pane.
        const QRect globe = themeGlobeIn(frame, frame.rect());
        ASSERT_FALSE(globe.isNull());
        EXPECT_NEAR(globe.center().x(), 840, 8);
        EXPECT_NEAR(globe.center().y(), 560, 8);
        EXPECT_NEAR(globe.width(), 460, 12);

        // The preview: the frame fitted into 160 x 120, the globe where the frame has it.
        QLabel* label = bar->previewLabel();
        ASSERT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());
        const QImage preview = label->pixmap(Qt::ReturnByValue).toImage();
        EXPECT_EQ(preview.size(), QSize(160, 120));
        const QRect small = themeGlobeIn(preview, preview.rect());
        ASSERT_FALSE(small.isNull());
        EXPECT_NEAR(small.center().x(), 105, 3);
        EXPECT_NEAR(small.center().y(), 70, 3);
        // Shown whole, centred in its row of the tool bar.
        EXPECT_EQ(label->size(), preview.size());
        const QRect placed(label->mapTo(bar, QPoint(0, 0)), label->size());
        EXPECT_TRUE(bar->rect().contains(placed));
        EXPECT_LE(std::abs(placed.center().x() - bar->rect().center().x()), 2);
        // The status line, which grew from "Recording stopped" to the running clock, shows whole.
        auto* status = bar->findChild<QLabel*>(QStringLiteral("recordStatusLabel"));
        ASSERT_NE(status, nullptr);
        // (The clock is shown from the tool bar's 200 ms tick once 300 ms have passed.)
        ASSERT_TRUE(runUntil([&] { return status->text().startsWith(QStringLiteral("Recording 00:00:")); }))
            << status->text().toStdString();
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(bar, QStringLiteral("RecordPreview.toolBar")).isEmpty());
        EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(status->text()));

        QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return a()->recording().recDoneDialog() != nullptr; }, 60000));
        applyThemeState(0);
    });
}

TEST_F(RecordingLoopbackTest, StoppingAServerRecordingFromTheIndicatorTellsEverybody)
{
    enterBoth();
    server().sendRecordingStatus(kTwoClientRoom, 1, kTwoClientFirstUser, QStringLiteral("Ann"), true);
    ASSERT_TRUE(runUntil([&] { return b()->recording().recordingActive() && b()->recording().recordingOnServer(); }));
    ModalAnswerer yes([] { return ModalAnswerer::findTopLevel<VYesNoDialog>(false); },
        [](QWidget* w) { QTest::mouseClick(static_cast<VYesNoDialog*>(w)->yesButton(), Qt::LeftButton); });
    QTest::mouseClick(b()->recording().recordingIndicator(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return yes.answered(); }));
    ASSERT_TRUE(runUntil([&] { return server().recordingStops() == QList<uint64_t> { kTwoClientSecondUser }; }));
    UserRecord* stopper = a()->findUser(kTwoClientSecondUser);
    ASSERT_TRUE(stopper);
    const QString text = QStringLiteral("Recording was stopped by %1").arg(stopper->m_displayName);
    ASSERT_TRUE(runUntil([&] { return noticesOf(nullptr).count(text) == 2; }))
        << noticesOf(nullptr).join('|').toStdString();
}

TEST_F(RecordingLoopbackTest, AServerRecordingsKeepAliveReachesTheServerEveryTenSeconds)
{
    enterBoth();
    int64_t now = 1000000;
    RecordToolBar::setTimeSource([&now] { return now; });
    a()->onShowRecordingToolbar();
    RecordToolBar* bar = a()->recording().recordToolBar();
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->serverRadio(), Qt::LeftButton);
    QTest::mouseClick(bar->startButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return requestsOf(kTwoClientFirstUser).size() == 1; }));
    EXPECT_TRUE(requestsOf(kTwoClientFirstUser).first().onServer);
    ASSERT_TRUE(runUntil([&] { return bar->stopButton()->isEnabled(); }));
    bar->tickTimer().stop(); // the test ticks

    auto tickFor = [&](int64_t ms) {
        for (int64_t t = 0; t < ms; t += RecordToolBar::kTickMs) {
            now += RecordToolBar::kTickMs;
            bar->onTimer();
        }
    };
    // The tool bar's own timing is the unit tests'; here the keep-alive's state 0 has to reach the wire.
    tickFor(10200);
    using KeepAlive = QPair<uint64_t, uint16_t>;
    ASSERT_TRUE(runUntil([&] { return server().recordingKeepAlives().size() == 1; }));
    EXPECT_EQ(server().recordingKeepAlives().first(), KeepAlive(kTwoClientFirstUser, 0));
    tickFor(10200);
    ASSERT_TRUE(runUntil([&] { return server().recordingKeepAlives().size() == 2; }));
    EXPECT_EQ(server().recordingKeepAlives().last(), KeepAlive(kTwoClientFirstUser, 0));
}

TEST_F(RecordingLoopbackTest, TheRecordingServersNoticesReplaceEachOther)
{
    enterBoth();
    server().sendRecServerStatus(kTwoClientRoom, false);
    ASSERT_TRUE(
        runUntil([&] { return a()->recording().recServerStatusNotice() && b()->recording().recServerStatusNotice(); }));
    EXPECT_EQ(a()->recording().recServerStatusNotice()->text(),
        QStringLiteral("Recording Server is offline.  Please try again."));
    QPointer<VDialog> first = a()->recording().recServerStatusNotice();
    server().sendRecServerStatus(kTwoClientRoom, true);
    ASSERT_TRUE(runUntil([&] {
        return a()->recording().recServerStatusNotice() && a()->recording().recServerStatusNotice() != first.data()
            && a()->recording().recServerStatusNotice()->text() == QStringLiteral("Recording Server is back online.");
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() || first->isHidden());
}

TEST_F(RecordingLoopbackTest, ABotRecordsAnIdleRoomAndAnotherBotLeaves)
{
    enterBoth();
    gRecordingBot = true;
    gRecordingBotFileFullPath = folder.filePath(QStringLiteral("bot"));
    testsupport::LogCapture log;
    // Only B is told that the room is idle; its recording's status then reaches A, which leaves.
    auto* idle = new ObjMsg(OP_RECORDING);
    idle->writeU32(0);
    idle->writeU64(0);
    idle->writeString(QString());
    idle->writeU64(kTwoClientRoom);
    idle->writeString(QString());
    idle->writeU16(0);
    ASSERT_TRUE(server().sendTo(kTwoClientRoom, kTwoClientSecondUser, idle));
    ASSERT_TRUE(runUntil([&] { return requestsOf(kTwoClientSecondUser).size() == 1; }));
    EXPECT_EQ(requestsOf(kTwoClientSecondUser).first().action, 1u);
    EXPECT_FALSE(requestsOf(kTwoClientSecondUser).first().onServer);
    EXPECT_EQ(b()->size(), QSize(1920, 1200));
    EXPECT_TRUE(b()->recording().recordingActive());
    ASSERT_TRUE(runUntil([&] {
        for (const FakeRoomServer::RoomExit& e : server().roomExits())
            if (e.userId == kTwoClientFirstUser)
                return true;
        return false;
    }));
    EXPECT_GE(log.count(QStringLiteral("recording bot exiting since someone else is recording")), 1);
    // The bot stops: its file is offered and it leaves the room too; its time file is written.
    ASSERT_TRUE(b()->recording().recordToolBar());
    b()->recording().recordToolBar()->close();
    ASSERT_TRUE(runUntil([&] {
        for (const FakeRoomServer::RoomExit& e : server().roomExits())
            if (e.userId == kTwoClientSecondUser)
                return true;
        return false;
    }));
    EXPECT_TRUE(QFileInfo::exists(gRecordingBotFileFullPath + QStringLiteral("_time.dat")));
}

} // namespace
