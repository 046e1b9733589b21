// The recording folder chosen on the settings window's File handling page is where the next local
// recording of a room on the loopback servers is written.
#include "base/globals.h"
#include "base/userPrefs.h"
#include "base/vthread.h"
#include "roomLifecycleSupport.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/room/recordToolBar.h"
#include "ui/room/roomRecording.h"
#include "ui/settings/settingsPageFileHandling.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Granted to the only room member this test sets up. RecordOnClient is the one the test waits for
// before it opens the recording tool bar.
const std::initializer_list<RoomPermission> kRecorderPermissions { RoomPermission::RoomChat, RoomPermission::Camera,
    RoomPermission::Speaker, RoomPermission::Microphone, RoomPermission::People, RoomPermission::RecordOnClient,
    RoomPermission::RecordOnServer };

// Member order matters: fixture is declared last and so destroyed first, while the hosts its rooms
// point to and the temporary folder still exist.
class RecordingFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        gFullProductName = QStringLiteral("Ostrel Palvek");
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    // The index is read before the room is appended, so the first room gets
                    // hosts[0] and the second hosts[1]. The array has two entries, so the factory
                    // may run at most twice per test.
                    auto* room = new LifeRoom(2, &hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
                    rooms << room;
                    return room;
                });
    }
    void TearDown() override
    {
        fixture->tearDown();
        // Runs the deletions queued with deleteLater now, so that the sweep below meets only the
        // dialogs nobody has scheduled for deletion, such as the offer of the finished recording.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w))
                delete w;
        // The stored location would otherwise outlive the test and name a directory that is
        // deleted together with the temporary folder.
        PVQSettings().remove(QStringLiteral("Settings/recordingLocation"));
    }

    QTemporaryDir folder;
    RecordingRoomHost hosts[2];
    // Filled by the factory in order of creation; TearDown does not delete through these pointers.
    QList<LifeRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

TEST_F(RecordingFolderTest, TheNextLocalRecordingGoesToTheSavedFolder)
{
    // The folder is chosen in the page's chooser and saved.
    const QString chosen = folder.filePath(QStringLiteral("meetings"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    {
        // The block destroys the page before the servers start, so the recording has to find the
        // folder in what was saved, not in an open page.
        SettingsPageFileHandling page;
        page.show();
        QTest::mouseClick(page.form().toolButton_editRecordingLocation, Qt::LeftButton);
        QFileDialog* chooser = page.recordingLocationChooser();
        ASSERT_TRUE(chooser);
        chooser->selectFile(chosen);
        auto* buttons = chooser->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QAbstractButton* accept = nullptr;
        // The button is picked by its role, which doesn't depend on its caption.
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                accept = b;
        ASSERT_TRUE(accept);
        QTest::mouseClick(accept, Qt::LeftButton);
        // Accepting the chooser only fills in the line edit; saving is a separate click.
        ASSERT_EQ(page.form().lineEdit_recordingLocation->text(), chosen);
        QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);
    }

    QString why;
    ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
    fixture->roomServer().setUdpSilent(true);
    // Done before sign-on, so the client enters with these permissions. The insert replaces the
    // whole "members" value, which leaves the first user as the sole member.
    for (ServerRoom& room : fixture->manager().data().rooms)
        if (room.roomId == kTwoClientRoom)
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kTwoClientFirstUser), roomMemberEntry(1, kRecorderPermissions) } });
    ASSERT_TRUE(fixture->signOn(fixture->client(0), &why)) << why.toStdString();
    ASSERT_TRUE(fixture->enter(fixture->client(0), false, &why)) << why.toStdString();
    // Only client 0 enters, so the factory has run once.
    ASSERT_EQ(rooms.size(), 1);
    LifeRoom* room = rooms.first();
    ASSERT_TRUE(runUntil([&] { return room->inRoom() && room->hasPermission(RoomPermission::RecordOnClient); }));

    room->onShowRecordingToolbar();
    RecordToolBar* bar = room->recording().recordToolBar();
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->clientRadio(), Qt::LeftButton);
    QTest::mouseClick(bar->startButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return room->recording().recorder() != nullptr; }));
    // The recorder is handed out as a message receiver; the cast reaches its thread state, so that
    // stop isn't clicked before the thread runs.
    auto* thread = dynamic_cast<VThread*>(room->recording().recorder());
    ASSERT_TRUE(thread);
    ASSERT_TRUE(runUntil([&] { return thread->state() == VThread::StateRunning; }));
    // The room reports the recording before it is stopped.
    ASSERT_TRUE(runUntil([&] { return room->recording().recordingUser() == kTwoClientFirstUser; }));
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    // The recorder finishes its file and the user is offered it.
    ASSERT_TRUE(runUntil([&] { return room->recording().recDoneDialog() != nullptr; }));
    // Looked up only after the dialog has appeared, when the file is finished. A recording written
    // to another folder would make the count 0.
    const QFileInfoList files = QDir(chosen).entryInfoList({ QStringLiteral("*.webm") }, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_GT(files.first().size(), 0);
}

} // namespace
