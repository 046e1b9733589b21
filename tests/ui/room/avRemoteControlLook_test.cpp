// The wait window in its two modes and the device control panel, at both scales.
#include "protocol/roomRoles.h"
#include "remoteSupport.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace remotetest;

namespace {

void waitAndPanel()
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RoomTestModel model;
    RecordingRoomHost host;
    RemoteRoom room(&host, &model);
    room.setMeetingRole(MeetingRolePresenter);
    room.addPerson(kOwn, QStringLiteral("Ann"), MeetingRolePresenter);
    room.addPerson(kBob, QStringLiteral("Bob Mayer"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
        { RoomPermission::RemoteAudio, RoomPermission::RemoteVideo, RoomPermission::RemoteLight,
            RoomPermission::RemoteMicLevel, RoomPermission::RemoteSpeakerLevel });
    AvRemoteControl* avrc = room.avRemoteControl();
    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob Mayer"), true, true, true));
    WaitDialog* wait = avrc->waitDialog();
    ASSERT_NE(wait, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(wait, QStringLiteral("AvRemoteControl.waiting")).isEmpty());
    // The text fits inside the window in either mode.
    EXPECT_TRUE(wait->rect().contains(wait->form().label_waitingText->geometry()));

    room.onAvRemoteStarted(kBob, false);
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(wait, QStringLiteral("AvRemoteControl.declined")).isEmpty());
    EXPECT_TRUE(wait->form().pushButton_ok->isVisible());
    wait->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(avrc->start(kBob, QStringLiteral("Bob Mayer"), true, true, true));
    room.onAvRemoteStarted(kBob, true);
    room.onAvRemoteSettings(kBob, settings({ QSize(320, 240), QSize(640, 480), QSize(1280, 720) }, 640, 480, 4));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AvRemoteControlDialog* panel = avrc->controlDialog();
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(panel, QStringLiteral("AvRemoteControl.panel")).isEmpty());
    // Every control lies inside the panel.
    const AvRemoteControlForm& f = panel->form();
    for (QWidget* w : { static_cast<QWidget*>(f.pushButton_ok), static_cast<QWidget*>(f.pushButton_snap),
             static_cast<QWidget*>(f.comboBox_cameraResolutions),
             static_cast<QWidget*>(f.horizontalSlider_micVolume) }) {
        const QRect inPanel(w->mapTo(panel, QPoint(0, 0)), w->size());
        EXPECT_TRUE(panel->rect().contains(inPanel)) << w->objectName().toStdString();
    }
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AvRemoteControlLook, WaitWindowAndPanelAtBothScales)
{
    testsupport::runAtBothScales(waitAndPanel);
}

TEST(AvRemoteControlLook, TheSystemInformationConsentAtBothScales)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        RoomTestModel model;
        RecordingRoomHost host;
        RemoteRoom room(&host, &model);
        room.addPerson(kOwn, QStringLiteral("Ann"), MeetingRoleParticipant);
        room.addPerson(kBob, QStringLiteral("Bob Mayer"), MeetingRolePresenter);
        room.onRequestSystemInfo(kBob);
        VYesNoDialog* consent = room.sysInfoDialog();
        ASSERT_NE(consent, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(consent));
        QStringList texts;
        for (QLabel* label : consent->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(
            texts.contains(QStringLiteral("Do you want to allow Bob Mayer to collect your system information?")))
            << texts.join(QLatin1Char('|')).toStdString();
        const QImage picture = testsupport::savedPicture(consent, QStringLiteral("RemoteHelp.consent"));
        testsupport::expectTextsShown(consent, picture);
        EXPECT_TRUE(consent->yesButton()->isVisible());
        EXPECT_TRUE(consent->noButton()->isVisible());
        consent->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
