// Two room windows over the loopback room server with a task list current in both: the presenter builds
// steps (texts, a dropped picture), the other window follows them, reordering and deleting reach it as
// modified and removed sub-items, and a synchronised step choice moves the other window without a sync
// message coming back. Both views show the list's place among its siblings as items are added, moved and
// removed. The room window's loopback mode puts the microphone back as it found it. With the tests'
// PulseAudio server a step's voice recorded in one window comes out of the other window's speaker.
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "media/devices/vQtAudioPrivate.h"
#include "media/telvarAudio.h"
#include "media/webrtcAudioPrivate.h"
#include "protocol/opcodes.h"
#include "support/pulseServer.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/taskEditor.h"
#include "ui/content/taskList.h"
#include "ui/content/taskListAudioDialog.h"
#include "ui/content/taskSteps.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <cmath>
#include <gtest/gtest.h>

#include "../../media/speechSignal.h"
#include "protocol/roomOpcodes.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/room/roomStage.h"

using namespace roomtest;

namespace {

constexpr int kTasks = 1;
constexpr uint16_t kAddSubItemAndData = 96;
constexpr uint16_t kModifySubItem = 92;
constexpr uint16_t kDeleteSubItem = 59;

// The editor's steps stand where its layout put them, one under the other, none sliding there any more.
bool stepsAtRest(TaskEditor* editor)
{
    int lastTop = -1;
    for (StepEditor* step : editor->steps()) {
        if (!step->isVisible() || step->geometry().top() <= lastTop)
            return false;
        lastTop = step->geometry().top();
        for (QAbstractAnimation* slide : step->findChildren<QAbstractAnimation*>())
            if (slide->state() == QAbstractAnimation::Running)
                return false;
    }
    return true;
}

class TaskListLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    void enterBoth(const std::vector<SeededItem>& beside = {})
    {
        const QByteArray first = permissionBytes({ RoomPermission::ModifyContent, RoomPermission::DeleteContent,
            RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Print,
            RoomPermission::Export, RoomPermission::TaskLists });
        const QByteArray second = permissionBytes(
            { RoomPermission::ModifyContent, RoomPermission::DeleteContent, RoomPermission::ContentPanel,
                RoomPermission::NavigateContent, RoomPermission::Print, RoomPermission::Export });
        const QByteArray blank(" ");
        DBItem item(itemIdOf(kTasks), kTwoClientRoom, Guid(), dataIdOf(kTasks), 0, QStringLiteral("Assembly"),
            uint16_t(ItemTypeTaskList), blank.size(), 0);
        std::vector<SeededItem> items { { item, blank } };
        items.insert(items.end(), beside.begin(), beside.end());
        ASSERT_NO_FATAL_FAILURE(enterSeeded(items, first, second));
        for (LoopbackRoomWindow* w : windows) {
            ASSERT_TRUE(runUntil([&] { return w->hasPermission(RoomPermission::ContentPanel); }));
            reloadTreeWithout(w, kTasks);
            ASSERT_TRUE(runUntil([&] { return w->findContentItem(itemIdOf(kTasks)) != nullptr; }));
            w->resize(1100, 760);
            w->show();
            if (!w->contentPaneOpen())
                w->onContentButton();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    void choose(LoopbackRoomWindow* w, int n)
    {
        ASSERT_TRUE(runUntil([&] { return !w->isBusy(); }));
        const QModelIndex row = w->findContentItem(itemIdOf(n))->index();
        w->contentTree()->scrollTo(row);
        QTest::mouseClick(
            w->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, w->contentTree()->visualRect(row).center());
    }
    static bool showsEmpty(LoopbackRoomWindow* w)
    {
        TaskList* list = w->stage().taskList();
        return list && list->isVisible() && list->itemId() == itemIdOf(kTasks) && list->messageLabel()->isVisible()
            && list->messageLabel()->text() == "This task is empty.  Select the edit button below to begin.";
    }
    // The content requests one user sent, by code.
    QList<uint16_t> contentCodesFrom(uint64_t userId) const
    {
        QList<uint16_t> codes;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_CONTENT)) {
            if (t.userId != userId || t.bytes.size() < kObjMsgHeaderBytes + 2)
                continue;
            const uint16_t code = uint16_t(
                (uint8_t(t.bytes.at(kObjMsgHeaderBytes)) << 8) | uint8_t(t.bytes.at(kObjMsgHeaderBytes + 1)));
            if (code == kAddSubItemAndData || code == kModifySubItem || code == kDeleteSubItem)
                codes << code;
        }
        return codes;
    }
    static QStringList titles(TaskList* list)
    {
        QStringList out;
        for (const StepEditor* s : list->editor()->steps())
            out << QString::number(s->stepNumber()) + QLatin1Char(' ') + s->title();
        return out;
    }
};

TEST_F(TaskListLoopbackTest, PresenterBuildsStepsAndTheOtherWindowFollowsThem)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    choose(a(), kTasks);
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return showsEmpty(w); }));
    TaskList* listA = a()->stage().taskList();
    TaskList* listB = b()->stage().taskList();
    EXPECT_TRUE(listA->editButton()->isVisible());
    EXPECT_FALSE(listB->editButton()->isVisible());
    server().clearTraffic();

    // A adds a step: the placeholder goes with it.
    QTest::mouseClick(listA->editButton(), Qt::LeftButton);
    ASSERT_TRUE(listA->editor()->isVisible());
    QTest::mouseClick(listA->editor()->addStepButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return server().contentOf(kTwoClientRoom).subItems.size() == 1; }));
    const DBSubItem stored = server().contentOf(kTwoClientRoom).subItems.first();
    EXPECT_EQ(stored.type, 30);
    const QByteArray key(reinterpret_cast<const char*>(stored.dataID.bytes), 16);
    ASSERT_TRUE(server().contentOf(kTwoClientRoom).data.contains(key));
    const DBData placeholder = server().contentOf(kTwoClientRoom).data.value(key);
    EXPECT_EQ(placeholder.type, 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(placeholder.blob), placeholder.size), taskNoPictureBlock());

    // Title, description and a picture dropped as a file from the file manager.
    StepEditor* stepA = listA->editor()->steps().first();
    QTest::keyClicks(stepA->titleEdit(), QStringLiteral("Unpack"));
    stepA->descriptionEdit()->setPlainText(QStringLiteral("see www.example.test\nthen"));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("box.png"));
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(20, 140, 60));
        ASSERT_TRUE(image.save(png, "PNG"));
    }
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(png) });
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stepA, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stepA, &drop);
    EXPECT_EQ(stepA->picture().size(), QSize(64, 48));
    // The other window shows it.
    ASSERT_TRUE(runUntil([&] {
        return listB->editor()->steps().size() == 1 && listB->view()->titleLabel()->text() == "Unpack"
            && !listB->editor()->steps().first()->picture().isNull();
    }));
    EXPECT_EQ(listB->editor()->steps().first()->description(),
        linkifyTaskDescription(QStringLiteral("see www.example.test\nthen")));
    EXPECT_TRUE(listB->view()->descriptionBrowser()->toHtml().contains(QLatin1String("http://www.example.test")));
    ASSERT_TRUE(runUntil([&] { return !listB->view()->pictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }));
    ASSERT_TRUE(runUntil([&] {
        return listB->coverFlow()->items().size() == 1 && listB->coverFlow()->items().first()->m_title == "Unpack";
    }));

    // Two more steps, then step 1 dragged over step 2 and edit mode left.
    QTest::mouseClick(listA->editor()->addStepButton(), Qt::LeftButton);
    listA->editor()->steps().at(1)->titleEdit()->setText(QStringLiteral("Fit"));
    QTest::mouseClick(listA->editor()->addStepButton(), Qt::LeftButton);
    listA->editor()->steps().at(2)->titleEdit()->setText(QStringLiteral("Test"));
    // The drag finds its target by the steps' geometry: the new steps' slide into the column has ended.
    ASSERT_TRUE(runUntil([&] { return stepsAtRest(listA->editor()); }));
    const QPoint press(3, 3);
    QTest::mousePress(stepA, Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent move(QEvent::MouseMove, press + QPoint(0, listA->editor()->stepHeight() + TaskEditor::kSpacing + 5),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(stepA, &move);
    QTest::mouseRelease(stepA, Qt::LeftButton, Qt::NoModifier, move.pos());
    EXPECT_EQ(titles(listA), QStringList({ "1 Fit", "2 Unpack", "3 Test" }));
    QTest::mouseClick(listA->editor()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] {
        return titles(listB) == QStringList({ "1 Fit", "2 Unpack", "3 Test" });
    })) << titles(listB).join(", ").toStdString();

    // A synchronises and picks step 3; B follows with its own box unchecked and sends nothing back.
    QTest::mouseClick(listA->syncBox(), Qt::LeftButton);
    ASSERT_TRUE(listA->syncSteps());
    const Guid third = listA->editor()->steps().at(2)->stepId;
    emit listA->coverFlow()->selectedItem(third);
    ASSERT_TRUE(runUntil([&] { return listB->view()->shownStepId() == third; }))
        << server().taskListSyncsSeen().size() << " sync messages reached the room, "
        << server().trafficOf(FakeRoomServer::Channel::Tls, true, kOpTaskListSync).size() << " on TLS";
    EXPECT_FALSE(listB->syncBox()->isChecked());
    ASSERT_TRUE(serverHasAllFrom(b()));
    for (const auto& seen : server().taskListSyncsSeen())
        EXPECT_EQ(seen.first, kTwoClientFirstUser);
    EXPECT_EQ(server().taskListSyncsSeen().last().second, QByteArray(reinterpret_cast<const char*>(third.bytes), 16));

    // Deleting step 2 of 3: one delete and one renumbered step.
    server().clearTraffic();
    QTest::mouseClick(listA->editButton(), Qt::LeftButton);
    listA->editor()->deleteStep(listA->editor()->steps().at(1));
    ASSERT_TRUE(runUntil([&] {
        return titles(listB) == QStringList({ "1 Fit", "2 Test" });
    })) << titles(listB).join(", ").toStdString();
    EXPECT_EQ(contentCodesFrom(kTwoClientFirstUser), QList<uint16_t>({ kDeleteSubItem, kModifySubItem }));

    // Clear with two steps left sends two deletes, and both windows show the empty list.
    server().clearTraffic();
    listA->onClearTaskListYes();
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return w->stage().taskList()->editor()->steps().isEmpty(); }));
    EXPECT_EQ(contentCodesFrom(kTwoClientFirstUser), QList<uint16_t>({ kDeleteSubItem, kDeleteSubItem }));
    EXPECT_TRUE(server().contentOf(kTwoClientRoom).subItems.isEmpty());
}

} // namespace

namespace {

TEST_F(TaskListLoopbackTest, LoopbackModeTurnsTheMicrophoneOnForItsSpanOnly)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    LoopbackRoomWindow* w = a();
    ASSERT_FALSE(w->isMicOn());
    // From off: on for the span, off again after it.
    w->stage().setAudioLoopbackMode(true);
    ASSERT_TRUE(runUntil([&] { return w->isMicOn() && w->isSpeakerOn(); }));
    w->stage().setAudioLoopbackMode(false);
    ASSERT_TRUE(runUntil([&] { return !w->isMicOn(); }));
}

} // namespace

namespace {

DBItem boardAt(int n, uint16_t sortIndex)
{
    return DBItem(itemIdOf(n), kTwoClientRoom, Guid(), Guid(), sortIndex, QStringLiteral("Board %1").arg(n),
        uint16_t(ItemTypeWhiteboard), 0, 0);
}

TEST_F(TaskListLoopbackTest, BothViewsShowTheListsPlaceAmongItsSiblings)
{
    // The list (sort 0) before two boards.
    ASSERT_NO_FATAL_FAILURE(enterBoth({ { boardAt(2, 1), QByteArray() }, { boardAt(3, 2), QByteArray() } }));
    auto pageOf = [](LoopbackRoomWindow* w) { return w->stage().taskList()->pageLabel()->text(); };
    auto bothShow
        = [&](const QString& text) { return runUntil([&] { return pageOf(a()) == text && pageOf(b()) == text; }); };
    choose(a(), kTasks);
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return showsEmpty(w); }));
    ASSERT_TRUE(bothShow(QStringLiteral("1 of 3"))) << pageOf(a()).toStdString() << " / " << pageOf(b()).toStdString();

    // A board added behind it counts in the other window.
    DBItem added = boardAt(4, 3);
    a()->addItem(&added);
    ASSERT_TRUE(bothShow(QStringLiteral("1 of 4"))) << pageOf(a()).toStdString() << " / " << pageOf(b()).toStdString();

    // The list moved to the end.
    DBItem moved;
    moved.itemID = itemIdOf(kTasks);
    ASSERT_TRUE(a()->getItem(moved));
    moved.sortIdx = 5;
    a()->modifyItem(moved);
    ASSERT_TRUE(bothShow(QStringLiteral("4 of 4"))) << pageOf(a()).toStdString() << " / " << pageOf(b()).toStdString();

    // A board before it removed.
    a()->deleteItem(itemIdOf(2), false);
    ASSERT_TRUE(bothShow(QStringLiteral("3 of 3"))) << pageOf(a()).toStdString() << " / " << pageOf(b()).toStdString();
    EXPECT_TRUE(a()->stage().taskList()->isVisible());
    EXPECT_TRUE(b()->stage().taskList()->isVisible());
}

} // namespace

namespace {

constexpr const char* kFarSink = "palvek_far";

// The streams the sound server holds of one kind ("source-outputs", "sink-inputs").
int serverStreams(const PulseServer& pulse, const QString& kind)
{
    QByteArray out;
    if (pulse.pactl({ QStringLiteral("list"), QStringLiteral("short"), kind }, &out) != 0)
        return -1;
    int n = 0;
    for (const QByteArray& line : out.split('\n'))
        n += line.trimmed().isEmpty() ? 0 : 1;
    return n;
}

// The loudest 100 ms of 16 kHz mono samples, as RMS.
double loudest(const QByteArray& pcm)
{
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    const int n = pcm.size() / 2;
    double best = 0;
    for (int at = 0; at + 1600 <= n; at += 1600) {
        double e = 0;
        for (int i = 0; i < 1600; ++i)
            e += double(s[at + i]) * s[at + i];
        best = std::max(best, std::sqrt(e / 1600));
    }
    return best;
}

// Both windows on the real audio back ends of the program and the tests' sound server: every microphone
// hears the test sink's monitor, every speaker plays into a second null sink.
class TaskListVoiceLoopbackTest : public TaskListLoopbackTest {
protected:
    void SetUp() override
    {
        PulseServer& pulse = PulseServer::instance();
        ASSERT_TRUE(pulse.isRunning()) << pulse.error().toStdString();
        if (pulse.pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                QStringLiteral("sink_name=") + QLatin1String(kFarSink),
                QStringLiteral("sink_properties=device.description=Far") })
            == 0)
            farModule = pulse.moduleOfSink(QLatin1String(kFarSink));
        ASSERT_GE(farModule, 0);
        ASSERT_TRUE(pulse.setDefaultSink(QLatin1String(kFarSink)));
        ASSERT_TRUE(pulse.setDefaultSource(pulse.monitorName()));
        TelvarAudio::setBackendFactories(webrtcAudioBackendFactory(), qtAudioBackendFactory());
        // A step is played when asked, not on its arrival.
        setAutoPlay(false);
        TaskListLoopbackTest::SetUp();
    }
    void TearDown() override
    {
        if (fixture)
            TaskListLoopbackTest::TearDown();
        setAutoPlay(true);
        TelvarAudio::setBackendFactories(nullptr, nullptr);
        PulseServer& pulse = PulseServer::instance();
        pulse.setDefaultSink(pulse.sinkName());
        if (farModule >= 0)
            pulse.unloadModule(farModule);
    }
    static void setAutoPlay(bool on)
    {
        UserPrefs prefs;
        prefs.load();
        prefs.taskAutoPlayAudio = on;
        prefs.save();
    }
    // Plays two seconds of speech into the test sink, that is into every microphone.
    bool speak(QProcess& pacat, QTemporaryDir& dir)
    {
        const std::vector<int16_t> speech = speechLike(16000 * 2, 16000);
        QFile f(dir.filePath(QStringLiteral("speech.raw")));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(reinterpret_cast<const char*>(speech.data()), qint64(speech.size() * 2));
        f.close();
        pacat.start(QStringLiteral("pacat"),
            { QStringLiteral("-p"), QStringLiteral("-d"), PulseServer::instance().sinkName(),
                QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
                QStringLiteral("--raw"), f.fileName() });
        return pacat.waitForStarted(5000);
    }

    int farModule = -1;
};

TEST_F(TaskListVoiceLoopbackTest, AStepsRecordedVoiceComesOutOfTheOtherWindowsSpeaker)
{
    PulseServer& pulse = PulseServer::instance();
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    choose(a(), kTasks);
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return showsEmpty(w); }));
    TaskList* listA = a()->stage().taskList();
    TaskList* listB = b()->stage().taskList();
    QTest::mouseClick(listA->editButton(), Qt::LeftButton);
    QTest::mouseClick(listA->editor()->addStepButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return listB->editor()->steps().size() == 1; }));
    StepEditor* stepA = listA->editor()->steps().first();
    ASSERT_FALSE(a()->isMicOn());

    // The step's audio dialog loops A's microphone back into the window.
    QTest::mouseClick(stepA->recordButton(), Qt::LeftButton);
    TaskListAudioDialog* dialog = listA->audioDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runUntil([&] {
        return a()->isMicOn() && a()->isAudioLoopback() && serverStreams(pulse, QStringLiteral("source-outputs")) >= 1;
    }));
    QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->isRecording());
    QTemporaryDir dir;
    QProcess pacat;
    ASSERT_TRUE(speak(pacat, dir));
    ASSERT_TRUE(runUntil([&] { return pacat.state() == QProcess::NotRunning; }, 15000));
    QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
    const QList<QByteArray> recorded = dialog->packets();
    ASSERT_GE(recorded.size(), 20);
    // The packets are timed from the press of Record (the speech starts as soon as pacat is up), rising
    // over the two seconds spoken.
    EXPECT_LT(taskAudioPacketTime(recorded.first()), 3000u);
    for (int i = 1; i < recorded.size(); ++i)
        ASSERT_GE(taskAudioPacketTime(recorded.at(i)), taskAudioPacketTime(recorded.at(i - 1))) << i;
    EXPECT_GE(taskAudioPacketTime(recorded.last()) - taskAudioPacketTime(recorded.first()), 1500u);
    // None of it went to the room as live audio.
    for (const auto& t : server().trafficOf(FakeRoomServer::Channel::Tls, true, OP_AUDIO))
        EXPECT_NE(t.userId, kTwoClientFirstUser);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !a()->isMicOn() && !a()->isAudioLoopback(); }));

    // B gets the step with its packets and plays them through its speaker.
    ASSERT_TRUE(runUntil([&] { return listB->editor()->steps().first()->audio().size() == recorded.size(); }));
    ASSERT_TRUE(runUntil([&] { return listB->playButton()->isVisible(); }));
    b()->switchSpeaker(true);
    // The speaker button shows on once B's device has started.
    ASSERT_TRUE(
        runUntil([&] { return b()->speakerShownOn() && serverStreams(pulse, QStringLiteral("sink-inputs")) >= 1; }));
    QProcess parec;
    parec.start(QStringLiteral("parec"),
        { QStringLiteral("-d"), QLatin1String(kFarSink) + QStringLiteral(".monitor"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
            QStringLiteral("--raw") });
    ASSERT_TRUE(parec.waitForStarted(5000));
    QByteArray heard;
    // Nothing plays before B presses Play.
    ASSERT_TRUE(runUntil([&] {
        heard += parec.readAllStandardOutput();
        return heard.size() >= 16000;
    }));
    EXPECT_LT(loudest(heard), 20.0);
    QTest::mouseClick(listB->playButton(), Qt::LeftButton);
    EXPECT_EQ(listB->playButton()->text(), QStringLiteral("Stop Audio"));
    heard.clear();
    EXPECT_TRUE(runUntil([&] {
        heard += parec.readAllStandardOutput();
        return loudest(heard) > 60.0;
    })) << "loudest "
        << loudest(heard);
    // The replay ends by itself.
    EXPECT_TRUE(runUntil([&] { return listB->playButton()->text() == QStringLiteral("Play Audio"); }));
    parec.kill();
    parec.waitForFinished(1000);
}

TEST_F(TaskListVoiceLoopbackTest, TheAudioDialogLeavesTheMicrophoneAndSpeakerAsItFoundThem)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    choose(a(), kTasks);
    ASSERT_TRUE(runUntil([&] { return showsEmpty(a()); }));
    TaskList* list = a()->stage().taskList();
    QTest::mouseClick(list->editButton(), Qt::LeftButton);
    QTest::mouseClick(list->editor()->addStepButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return list->editor()->steps().size() == 1; }));
    StepEditor* step = list->editor()->steps().first();
    for (const bool micBefore : { true, false }) {
        if (a()->isMicOn() != micBefore)
            a()->switchMic(true);
        ASSERT_TRUE(runUntil([&] { return a()->micShownOn() == micBefore; })) << micBefore;
        ASSERT_FALSE(a()->isSpeakerOn());
        QTest::mouseClick(step->recordButton(), Qt::LeftButton);
        ASSERT_NE(list->audioDialog(), nullptr);
        ASSERT_TRUE(runUntil([&] { return a()->micShownOn() && a()->speakerShownOn() && a()->isAudioLoopback(); }))
            << micBefore;
        list->audioDialog()->close();
        ASSERT_TRUE(runUntil([&] { return !a()->isAudioLoopback() && !a()->isSpeakerOn(); })) << micBefore;
        // The microphone comes back as it was, after the speaker.
        ASSERT_TRUE(runUntil([&] { return a()->isMicOn() == micBefore && a()->micShownOn() == micBefore; }))
            << micBefore;
        EXPECT_EQ(a()->isMicOn(), micBefore);
        EXPECT_EQ(a()->micShownOn(), micBefore);
        EXPECT_FALSE(a()->isSpeakerOn());
    }
}

} // namespace
