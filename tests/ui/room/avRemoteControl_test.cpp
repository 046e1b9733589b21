// Remote control of another participant's devices, from the room window without a server: the
// request, its answers and time-out, the wait window's buttons and close, the panel's controls and what
// each of them sends, and the endpoint's reports shown without being sent back.
#include "protocol/avRemoteSettings.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "remoteSupport.h"
#include "store/permissionIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace remotetest;
using roomtest::fire;

namespace {

class AvRemoteControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<RemoteRoom>(&host, &model);
        room->setMeetingRole(MeetingRolePresenter);
        room->grant({ RoomPermission::People, RoomPermission::AvRemoteControl });
        room->addPerson(kOwn, QStringLiteral("Ann"), MeetingRolePresenter);
        room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
            { RoomPermission::RemoteAudio, RoomPermission::RemoteVideo, RoomPermission::RemoteLight,
                RoomPermission::RemoteMicLevel });
        room->addPerson(kCara, QStringLiteral("Cara"), MeetingRoleParticipant);
        avrc = room->avRemoteControl();
        ASSERT_NE(avrc, nullptr);
    }
    void TearDown() override
    {
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The device-control messages sent, in order, with their opcodes.
    QList<QPair<uint16_t, DeviceMessage>> deviceSent() const
    {
        QList<QPair<uint16_t, DeviceMessage>> list;
        for (const peopletest::Sent& s : room->sent)
            if (s.opcode >= 31281 && s.opcode <= 31294)
                list.append(qMakePair(s.opcode, deviceMessage(s.bytes)));
        return list;
    }
    QList<uint16_t> opcodesSent() const
    {
        QList<uint16_t> ops;
        for (const auto& m : deviceSent())
            ops << m.first;
        return ops;
    }
    // A request for all three that the endpoint accepts and answers with its settings.
    AvRemoteControlDialog* openPanel(
        bool audio = true, bool video = true, bool light = true, const AvRemoteSettings& s = settings())
    {
        EXPECT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), audio, video, light));
        room->onAvRemoteStarted(kBob, true);
        room->onAvRemoteSettings(kBob, s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AvRemoteControlDialog* panel = avrc->controlDialog();
        EXPECT_NE(panel, nullptr);
        room->sent.clear();
        return panel;
    }
    WaitDialog* wait() const { return avrc->waitDialog(); }

    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<RemoteRoom> room;
    AvRemoteControl* avrc = nullptr;
};

// ---------------------------------------------------------------- the request and its answers

TEST_F(AvRemoteControlTest, StartAsksOnceAndRefusesWhileBusy)
{
    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
    EXPECT_TRUE(avrc->isBusy());
    EXPECT_FALSE(room->controllerReady());
    ASSERT_NE(wait(), nullptr);
    EXPECT_EQ(wait()->form().label_waitingText->text(), QStringLiteral("Waiting for response from Bob"));
    EXPECT_FALSE(wait()->form().pushButton_cancel->isHidden());
    EXPECT_TRUE(wait()->form().pushButton_ok->isHidden());
    EXPECT_EQ(wait()->movie()->state(), QMovie::Running);
    EXPECT_TRUE(avrc->responseTimer().isActive());
    EXPECT_EQ(avrc->responseTimer().interval(), 30000);
    EXPECT_TRUE(avrc->responseTimer().isSingleShot());

    EXPECT_FALSE(avrc->start(kCara, QStringLiteral("Cara"), true, false, false));
    const auto sent = deviceSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].first, kOpAvRemoteStart);
    EXPECT_EQ(sent[0].second.sender, kOwn);
    EXPECT_EQ(sent[0].second.target, kBob);
    EXPECT_EQ(sent[0].second.room, kRoom);
    EXPECT_EQ(avrc->targetUserId(), kBob);
}

TEST_F(AvRemoteControlTest, DeclineLeavesAFinalMessageAndSendsNoEnd)
{
    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
    room->onAvRemoteStarted(kBob, false);
    ASSERT_NE(wait(), nullptr);
    EXPECT_EQ(wait()->form().label_waitingText->text(),
        QStringLiteral("Bob has declined your request for audio video control."));
    EXPECT_FALSE(wait()->form().pushButton_ok->isHidden());
    EXPECT_TRUE(wait()->form().pushButton_cancel->isHidden());
    EXPECT_TRUE(wait()->form().label_loadingMovie->isHidden());
    EXPECT_FALSE(avrc->isBusy());
    EXPECT_FALSE(avrc->responseTimer().isActive());
    EXPECT_TRUE(room->controllerReady());
    // Dismissing the message with the title bar's close is an OK: nothing more is sent.
    QTest::mouseClick(wait()->findChild<QPushButton*>(QStringLiteral("pushButton_close")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wait(), nullptr);
    EXPECT_EQ(opcodesSent(), QList<uint16_t> { kOpAvRemoteStart });
    EXPECT_FALSE(avrc->isCancelled());
}

TEST_F(AvRemoteControlTest, AcceptanceAsksForSettingsAndTheReportOpensThePanel)
{
    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
    fire(avrc->responseTimer()); // a first time-out must not linger: start again
    room->sent.clear();
    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
    room->onAvRemoteStarted(kBob, true);
    EXPECT_EQ(opcodesSent(), (QList<uint16_t> { kOpAvRemoteStart, kOpAvRemoteControlResponse }));
    EXPECT_EQ(deviceSent().last().second.target, kBob);
    ASSERT_NE(wait(), nullptr);
    EXPECT_EQ(wait()->form().label_waitingText->text(), QStringLiteral("Waiting for audio video settings"));
    EXPECT_TRUE(avrc->responseTimer().isActive());

    room->onAvRemoteSettings(kBob, settings());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wait(), nullptr);
    AvRemoteControlDialog* panel = avrc->controlDialog();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isModal());
    EXPECT_EQ(panel->objectName(), QStringLiteral("AvRemoteControl"));
    QStringList labels;
    for (const QLabel* l : panel->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Audio video control - Bob"))) << labels.join('|').toStdString();
    EXPECT_FALSE(avrc->responseTimer().isActive());
    EXPECT_TRUE(avrc->isBusy());
    // Closing the wait window on the way sent no end.
    EXPECT_EQ(opcodesSent(), (QList<uint16_t> { kOpAvRemoteStart, kOpAvRemoteControlResponse }));
    const AvRemoteControlForm& f = panel->form();
    EXPECT_TRUE(f.checkBox_mic->isChecked());
    EXPECT_FALSE(f.checkBox_speaker->isChecked());
    EXPECT_TRUE(f.widget_mic->isEnabled());
    EXPECT_FALSE(f.widget_speaker->isEnabled());
    EXPECT_EQ(f.label_micVolume->text(), QStringLiteral("Volume: 100"));
    EXPECT_EQ(f.label_speakerVolume->text(), QStringLiteral("Volume: 50"));
    EXPECT_EQ(f.horizontalSlider_micVolume->value(), 255);
    EXPECT_EQ(f.comboBox_cameraResolutions->currentText(), QStringLiteral("640 x 480"));
}

TEST_F(AvRemoteControlTest, NoAnswerInTimeEndsTheRequestAndLaterAnswersAreIgnored)
{
    // Silent before the answer, and silent after the acceptance.
    for (bool accepted : { false, true }) {
        SCOPED_TRACE(accepted ? "after acceptance" : "before any answer");
        room->sent.clear();
        ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
        if (accepted)
            room->onAvRemoteStarted(kBob, true);
        ASSERT_TRUE(avrc->responseTimer().isActive());
        fire(avrc->responseTimer());
        ASSERT_NE(wait(), nullptr);
        EXPECT_EQ(wait()->form().label_waitingText->text(), QStringLiteral("No response from Bob."));
        EXPECT_FALSE(wait()->form().pushButton_ok->isHidden());
        EXPECT_EQ(opcodesSent().last(), kOpAvRemoteGetSettings);
        EXPECT_FALSE(avrc->isBusy());
        EXPECT_TRUE(avrc->isCancelled());
        const int before = room->sent.size();
        room->onAvRemoteStarted(kBob, true);
        room->onAvRemoteSettings(kBob, settings());
        EXPECT_EQ(room->sent.size(), before);
        EXPECT_EQ(avrc->controlDialog(), nullptr);
        wait()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(room->sent.size(), before);
    }
    // The next request takes answers again.
    room->sent.clear();
    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
    room->onAvRemoteStarted(kBob, true);
    EXPECT_EQ(opcodesSent(), (QList<uint16_t> { kOpAvRemoteStart, kOpAvRemoteControlResponse }));
}

TEST_F(AvRemoteControlTest, StrayAnswersAndReportsOfOtherUsersLeaveTheTimeOutRunning)
{
    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
    room->onAvRemoteStarted(kCara, true);
    EXPECT_EQ(opcodesSent(), QList<uint16_t> { kOpAvRemoteStart });
    room->onAvRemoteStarted(kBob, true);
    room->onAvRemoteSettings(kCara, settings());
    EXPECT_EQ(avrc->controlDialog(), nullptr);
    EXPECT_TRUE(avrc->responseTimer().isActive());
    ASSERT_NE(wait(), nullptr);
    EXPECT_EQ(wait()->form().label_waitingText->text(), QStringLiteral("Waiting for audio video settings"));
    fire(avrc->responseTimer());
    EXPECT_EQ(wait()->form().label_waitingText->text(), QStringLiteral("No response from Bob."));
    EXPECT_EQ(opcodesSent().last(), kOpAvRemoteGetSettings);
}

TEST_F(AvRemoteControlTest, CancelAndTheCloseButtonWhileWaitingEndTheRequest)
{
    // 0: the Cancel button, 1: the title bar's close.
    for (int way : { 0, 1 }) {
        SCOPED_TRACE(way);
        room->sent.clear();
        ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob"), true, true, true));
        QPushButton* button = way == 0 ? wait()->form().pushButton_cancel
                                       : wait()->findChild<QPushButton*>(QStringLiteral("pushButton_close"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(wait(), nullptr);
        EXPECT_EQ(opcodesSent(), (QList<uint16_t> { kOpAvRemoteStart, kOpAvRemoteGetSettings }));
        EXPECT_FALSE(avrc->isBusy());
        EXPECT_TRUE(avrc->isCancelled());
        EXPECT_FALSE(avrc->responseTimer().isActive());
        room->onAvRemoteStarted(kBob, true);
        EXPECT_EQ(opcodesSent().size(), 2);
    }
}

TEST_F(AvRemoteControlTest, ReportedValuesAreShownAndNeverSentBack)
{
    AvRemoteControlDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const AvRemoteControlForm& f = panel->form();
    room->onAvRemoteEnableMic(kBob, false);
    room->onAvRemoteEnableSpeaker(kBob, true);
    room->onAvRemoteEnableCamera(kBob, false);
    room->onAvRemoteEnableLight(kBob, true);
    room->onAvRemoteMicVolume(kBob, 51);
    room->onAvRemoteSpeakerVolume(kBob, 204);
    room->onAvRemoteCameraZoom(kBob, 3);
    room->onAvRemoteResolution(kBob, 1280, 720);
    EXPECT_FALSE(f.checkBox_mic->isChecked());
    EXPECT_FALSE(f.widget_mic->isEnabled());
    EXPECT_TRUE(f.checkBox_speaker->isChecked());
    EXPECT_FALSE(f.checkBox_camera->isChecked());
    EXPECT_FALSE(f.widget_camera->isEnabled());
    EXPECT_TRUE(f.checkBox_toggleLight->isChecked());
    EXPECT_EQ(f.horizontalSlider_micVolume->value(), 51);
    EXPECT_EQ(f.label_micVolume->text(), QStringLiteral("Volume: 20"));
    EXPECT_EQ(f.horizontalSlider_speakerVolume->value(), 204);
    EXPECT_EQ(f.label_speakerVolume->text(), QStringLiteral("Volume: 80"));
    EXPECT_EQ(f.horizontalSlider_cameraZoom->value(), 4);
    EXPECT_EQ(f.label_cameraZoom->text(), QStringLiteral("Zoom: 4"));
    EXPECT_EQ(f.comboBox_cameraResolutions->currentText(), QStringLiteral("1280 x 720"));
    EXPECT_TRUE(room->sent.isEmpty());

    // Another user's reports change nothing.
    room->onAvRemoteEnableMic(kCara, true);
    room->onAvRemoteMicVolume(kCara, 255);
    room->onAvRemoteCameraZoom(kCara, 0);
    EXPECT_FALSE(f.checkBox_mic->isChecked());
    EXPECT_EQ(f.horizontalSlider_micVolume->value(), 51);
    EXPECT_EQ(f.horizontalSlider_cameraZoom->value(), 4);
    EXPECT_TRUE(room->sent.isEmpty());
}

// ---------------------------------------------------------------- the panel

TEST_F(AvRemoteControlTest, DraggingTheMicrophoneSliderSendsPastTheStepAndOnRelease)
{
    AvRemoteControlDialog* panel = openPanel(true, true, true, [] {
        AvRemoteSettings s = settings();
        s.values[0] = 0;
        return s;
    }());
    ASSERT_NE(panel, nullptr);
    QSlider* slider = panel->form().horizontalSlider_micVolume;
    ASSERT_TRUE(slider->isVisible());
    slider->setFocus();
    slider->setSliderDown(true);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 20);
    slider->setSliderDown(false);
    QList<uint32_t> values;
    for (const auto& m : deviceSent()) {
        EXPECT_EQ(m.first, kOpAvRemoteMicVolume);
        values << u32At(m.second.rest, 0);
    }
    EXPECT_EQ(values, (QList<uint32_t> { 6, 12, 18, 20 }));
    EXPECT_EQ(panel->form().label_micVolume->text(), QStringLiteral("Volume: 7"));
}

TEST_F(AvRemoteControlTest, VolumesShowAsPercentages)
{
    AvRemoteControlDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const struct {
        uint32_t value;
        const char* label;
    } cases[] = { { 255, "Volume: 100" }, { 128, "Volume: 50" }, { 0, "Volume: 0" }, { 3, "Volume: 1" } };
    for (const auto& c : cases) {
        room->onAvRemoteMicVolume(kBob, c.value);
        room->onAvRemoteSpeakerVolume(kBob, c.value);
        EXPECT_EQ(panel->form().label_micVolume->text(), QString::fromLatin1(c.label)) << c.value;
        EXPECT_EQ(panel->form().label_speakerVolume->text(), QString::fromLatin1(c.label)) << c.value;
    }
    EXPECT_TRUE(room->sent.isEmpty());
}

TEST_F(AvRemoteControlTest, ZoomAndResolutionGroupsFollowTheReport)
{
    const struct {
        uint32_t maxZoom;
        QList<QSize> sizes;
        bool zoomShown;
        bool resolutionShown;
        int zoomMaximum;
    } cases[] = {
        { 0, { QSize(640, 480) }, false, false, 1 },
        { 1, { QSize(640, 480), QSize(320, 240) }, false, true, 1 },
        { 5, {}, true, false, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxZoom);
        AvRemoteControlDialog* panel = openPanel(true, true, true, settings(c.sizes, 640, 480, c.maxZoom));
        ASSERT_NE(panel, nullptr);
        const AvRemoteControlForm& f = panel->form();
        EXPECT_EQ(f.widget_zoom->isVisible(), c.zoomShown);
        EXPECT_EQ(f.widget_resolution->isVisible(), c.resolutionShown);
        EXPECT_EQ(f.horizontalSlider_cameraZoom->maximum(), c.zoomMaximum);
        // A zoom of 0 is the slider's 1.
        EXPECT_EQ(f.label_cameraZoom->text(), QStringLiteral("Zoom: 1"));
        EXPECT_EQ(f.horizontalSlider_cameraZoom->value(), 1);
        panel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AvRemoteControlTest, AnUnlistedResolutionGoesFirstAndIsChosen)
{
    AvRemoteControlDialog* panel
        = openPanel(true, true, true, settings({ QSize(640, 480), QSize(1280, 720) }, 800, 600));
    ASSERT_NE(panel, nullptr);
    QComboBox* box = panel->form().comboBox_cameraResolutions;
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("800 x 600"));
    EXPECT_EQ(box->itemData(0).toSize(), QSize(800, 600));
    EXPECT_EQ(box->currentIndex(), 0);
    // A listed one is chosen without another entry.
    room->onAvRemoteResolution(kBob, 1280, 720);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), QStringLiteral("1280 x 720"));
    EXPECT_TRUE(room->sent.isEmpty());
}

TEST_F(AvRemoteControlTest, TheTargetsLevelBitsDecideTheSlidersLast)
{
    // Bob may have his microphone level set (84), not his speaker level (85); the request leaves audio out.
    AvRemoteControlDialog* panel = openPanel(false, true, false);
    ASSERT_NE(panel, nullptr);
    const AvRemoteControlForm& f = panel->form();
    EXPECT_FALSE(f.checkBox_mic->isVisible());
    EXPECT_FALSE(f.checkBox_speaker->isVisible());
    EXPECT_TRUE(f.horizontalSlider_micVolume->isVisible());
    EXPECT_TRUE(f.label_micVolume->isEnabled());
    EXPECT_FALSE(f.horizontalSlider_speakerVolume->isVisible());
    EXPECT_FALSE(f.label_speakerVolume->isEnabled());
    EXPECT_TRUE(f.checkBox_camera->isVisible());
    EXPECT_FALSE(f.checkBox_toggleLight->isVisible());
    // Labels stay.
    EXPECT_TRUE(f.label_speakerVolume->isVisible());
}

TEST_F(AvRemoteControlTest, EveryCommandCarriesTheThreeIds)
{
    AvRemoteControlDialog* panel = openPanel(true, true, true, [] {
        AvRemoteSettings s = settings();
        s.values[0] = 100;
        s.values[1] = 100;
        s.values[5] = 5;
        return s;
    }());
    ASSERT_NE(panel, nullptr);
    const AvRemoteControlForm& f = panel->form();
    const QByteArray on("\x01", 1);
    const QByteArray off("\x00", 1);
    const struct {
        const char* what;
        std::function<void()> act;
        uint16_t opcode;
        QByteArray rest;
    } cases[] = {
        { "speaker", [&] { QTest::keyClick(f.checkBox_speaker, Qt::Key_Space); }, kOpAvRemoteEnableSpeaker, on },
        { "microphone volume",
            [&] {
                f.horizontalSlider_micVolume->setSliderDown(true);
                f.horizontalSlider_micVolume->setSliderDown(false);
            },
            kOpAvRemoteMicVolume, u32Bytes(100) },
        { "speaker volume",
            [&] {
                f.horizontalSlider_speakerVolume->setSliderDown(true);
                f.horizontalSlider_speakerVolume->setSliderDown(false);
            },
            kOpAvRemoteSpeakerVolume, u32Bytes(100) },
        { "microphone", [&] { QTest::keyClick(f.checkBox_mic, Qt::Key_Space); }, kOpAvRemoteEnableMic, off },
        { "zoom", [&] { QTest::keyClick(f.horizontalSlider_cameraZoom, Qt::Key_Right); }, kOpAvRemoteCameraZoom,
            u32Bytes(1) },
        { "resolution", [&] { QTest::keyClick(f.comboBox_cameraResolutions, Qt::Key_Down); }, kOpAvRemoteResolution,
            u32Bytes(1280) + u32Bytes(720) },
        { "light", [&] { QTest::keyClick(f.checkBox_toggleLight, Qt::Key_Space); }, kOpAvRemoteEnableLight, on },
        { "snap", [&] { QTest::mouseClick(f.pushButton_snap, Qt::LeftButton); }, kOpAvRemoteSnap, QByteArray() },
        { "camera", [&] { QTest::keyClick(f.checkBox_camera, Qt::Key_Space); }, kOpAvRemoteEnableCamera, off },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        room->sent.clear();
        c.act();
        const auto sent = deviceSent();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].first, c.opcode);
        EXPECT_EQ(sent[0].second.sender, kOwn);
        EXPECT_EQ(sent[0].second.target, kBob);
        EXPECT_EQ(sent[0].second.room, kRoom);
        EXPECT_EQ(sent[0].second.rest.toHex(), c.rest.toHex());
    }
    // "End control" ends it: 31292 with the ids, and the controller is free again.
    room->sent.clear();
    QTest::mouseClick(f.pushButton_ok, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(avrc->controlDialog(), nullptr);
    const auto sent = deviceSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].first, kOpAvRemoteGetSettings);
    EXPECT_EQ(sent[0].second.sender, kOwn);
    EXPECT_EQ(sent[0].second.target, kBob);
    EXPECT_EQ(sent[0].second.room, kRoom);
    EXPECT_FALSE(avrc->isBusy());
}

TEST_F(AvRemoteControlTest, TheTargetLeavingClosesThePanelAndEndsTwice)
{
    AvRemoteControlDialog* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    auto leave = [&](uint64_t user) {
        auto* gone = new ObjMsg(OP_ROOM_DEL_USER);
        gone->writeU64(user);
        gone->finalize();
        room->onMessage(gone);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    leave(kCara);
    EXPECT_NE(avrc->controlDialog(), nullptr);
    EXPECT_TRUE(deviceSent().isEmpty());
    leave(kBob);
    EXPECT_EQ(avrc->controlDialog(), nullptr);
    const auto sent = deviceSent();
    ASSERT_EQ(sent.size(), 2);
    for (const auto& m : sent) {
        EXPECT_EQ(m.first, kOpAvRemoteGetSettings);
        EXPECT_EQ(m.second.target, kBob);
    }
    EXPECT_FALSE(avrc->isBusy());
}

TEST_F(AvRemoteControlTest, ThePeopleMenuOffersTheRequestOnlyWhileTheControllerIsFree)
{
    auto entry = [&]() -> QAction* {
        QMenu menu;
        RoomWidget::PeopleTarget target;
        room->buildPeopleMenu(menu, room->rowOf(kBob), target);
        for (QAction* a : menu.actions())
            if (a->text() == QStringLiteral("Re&quest mic/video remote control"))
                return a;
        return nullptr;
    };
    QAction* request = entry();
    ASSERT_NE(request, nullptr);
    RoomWidget::PeopleTarget target;
    QMenu menu;
    room->buildPeopleMenu(menu, room->rowOf(kBob), target);
    room->actOnPeopleChoice(request, target);
    EXPECT_TRUE(avrc->isBusy());
    EXPECT_EQ(avrc->targetUserId(), kBob);
    EXPECT_EQ(opcodesSent(), QList<uint16_t> { kOpAvRemoteStart });
    EXPECT_EQ(entry(), nullptr);
}

} // namespace
