// The Audio/Video and Customization settings beside an open room window, over the loopback manager and
// room servers, on a real sound server and the fake cameras: the device test's frames stay out of the
// room while its camera is on and the room's own camera comes back after the test, inverted when the user
// ticked the box; a theme picked while the room is open restyles the room window.
#include "base/userPrefs.h"
#include "media/codecThreads.h"
#include "media/devices/vQtAudioPrivate.h"
#include "media/telvarAudio.h"
#include "media/webrtcAudioPrivate.h"
#include "palvekFixture.h"
#include "servers/fakeRoomServer.h"
#include "support/fakeCameraBackend.h"
#include "support/pulseServer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/theme.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPageAudioVideo.h"
#include "ui/settings/settingsPageCustomization.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeView>
#include <atomic>

using namespace palvektest;

namespace {

constexpr uint64_t kSignOnRoom = 6001;

// The camera frames seen passing the window during the device test before the room's counts are read:
// any of them that reached the room would be counted there.
constexpr int kFramesWatched = 10;

// A room window that counts the camera frames offered to it, and those offered while the settings
// window's device test ran.
class CountingRoom : public RoomWidget {
public:
    CountingRoom(int kind, RoomWindowHost* host, MgrModel* manager, uint64_t user, const QString& name, int number)
        : RoomWidget(kind, host, manager, user, name, number, -1)
    {
    }
    void onVideoFrameCaptured(CapturedFrame* frame, int camera) override
    {
        ++frames;
        if (managerModel() && managerModel()->isAVSettingsTestActive())
            ++framesDuringTest;
        RoomWidget::onVideoFrameCaptured(frame, camera);
    }
    int frames = 0;
    int framesDuringTest = 0;
};

class RoomPalvek : public Palvek {
public:
    using Palvek::Palvek;

protected:
    RoomWidget* buildRoomWindow(int kind, int number) override
    {
        return new CountingRoom(kind, this, this, userId(), userName(), number);
    }

public:
    // Every camera frame passes here on its way to the rooms or to the settings page's test.
    bool onVideoSample(VideoBuffer* frame, int cameraId) override
    {
        ++samples;
        return Palvek::onVideoSample(frame, cameraId);
    }
    int samples = 0;
};

QStringList entries(QComboBox* combo)
{
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

void chooseByKeyboard(QComboBox* combo, const QString& text)
{
    combo->setFocus();
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    while (combo->currentIndex() < target)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > target)
        QTest::keyClick(combo, Qt::Key_Up);
}

// The room's own camera tiles that show.
QList<MediaWidget*> ownTiles(RoomWidget* room)
{
    QList<MediaWidget*> found;
    for (MediaWidget* tile : room->findChildren<MediaWidget*>())
        if (tile->isLocalPreview() && tile->isVisible())
            found << tile;
    return found;
}

// The test camera's pattern darkens towards the top: 1 when a tile's picture is brighter at the top (the
// picture inverted), 0 when at the bottom, -1 without a picture.
int topIsBrighter(MediaWidget* tile)
{
    if (!tile || !tile->surface() || !tile->surface()->hasPicture())
        return -1;
    const QImage shown = tile->surface()->pixmap().toImage();
    const int top = qGreen(shown.pixel(2, 2));
    const int bottom = qGreen(shown.pixel(2, shown.height() - 3));
    return top > bottom + 100 ? 1 : bottom > top + 100 ? 0 : -1;
}

class PalvekAvSettingsRoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulseServer& pulse = PulseServer::instance();
        ASSERT_TRUE(pulse.isRunning()) << pulse.error().toStdString();
        TelvarAudio::setBackendFactories(webrtcAudioBackendFactory(), qtAudioBackendFactory());
        ASSERT_TRUE(trust.isValid());
        ASSERT_TRUE(tree.isValid());
        trust.usePrivateMode();
        QString error;
        roomServer = std::make_unique<FakeRoomServer>();
        ASSERT_TRUE(roomServer->loadData(signOnDataFile(), &error)) << error.toStdString();
        FakeRoomServer::Options roomOptions;
        roomOptions.address = roomAddress;
        roomOptions.udp = false;
        roomOptions.certificate = trust.privateServerCert(roomAddress);
        ASSERT_TRUE(roomServer->start(roomOptions));
        MgrSignOnOptions options;
        options.roomProxyHost = roomAddress.toString();
        options.roomProxyPort = kFakeRoomDefaultPort;
        server = startSignOnServer(trust, address, { 5228 }, &error, options);
        ASSERT_TRUE(server) << error.toStdString();
        installTree(trust, tree, address);
    }
    void TearDown() override
    {
        gFlipCameraVertically = false;
        if (window) {
            window->deleteAllRoomWindows();
            window->stop();
        }
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.reset();
        roomServer.reset();
        Palvek::setExecutableDirectory(QString());
        TelvarAudio::setBackendFactories(nullptr, nullptr);
    }

    // Cara signed on, in the sign-on room through a double click on its row.
    CountingRoom* enterTheRoom()
    {
        argBytes = { QByteArrayLiteral("palvek") };
        argv = { argBytes.front().data() };
        window = std::make_unique<RoomPalvek>(1, argv.data(), qApp);
        window->resize(400, 600);
        window->show();
        LogonWidget* page = window->logonWidget();
        if (!runUntil([&] { return window->isConnectedToMgr(); }))
            return nullptr;
        QTest::keyClicks(page->emailEdit(), QStringLiteral("cara@example.test"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        if (!runUntil([&] { return page->passwordEdit()->isVisible(); }))
            return nullptr;
        QTest::keyClicks(page->passwordEdit(), QStringLiteral("open sesame"));
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        if (!runUntil([&] { return window->m_loggedOn && window->findRoomItem(kSignOnRoom) != nullptr; }))
            return nullptr;
        PresenceWidget* pane = window->presenceWidget();
        pane->showRoomsTab();
        QTreeView* view = pane->roomsTab()->treeView();
        QModelIndex found;
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < view->model()->rowCount(parent) && !found.isValid(); ++r) {
                const QModelIndex index = view->model()->index(r, 0, parent);
                if (index.data(Qt::DisplayRole).toString() == window->findRoomItem(kSignOnRoom)->text())
                    found = index;
                walk(index);
            }
        };
        walk(QModelIndex());
        if (!found.isValid())
            return nullptr;
        view->scrollTo(found);
        const QPoint at = view->visualRect(found).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (window->roomWindowCount() != 1)
            return nullptr;
        auto* room = static_cast<CountingRoom*>(window->roomWindowAt(0));
        if (!runUntil([&] { return room->isEntered(); }))
            return nullptr;
        return room;
    }
    // The settings window with the Audio/Video page alone, as the first log-in's question opens it.
    SettingsPageAudioVideo* openAudioVideo()
    {
        window->presenceWidget()->onShowSettings();
        VSettingsDialog* dialog = window->settingsWindow();
        if (!dialog || !runUntil([&] { return dialog->isVisible(); }))
            return nullptr;
        return dialog->audioVideoSettingsPage();
    }
    static HoverButton* cameraButton(RoomWidget* room)
    {
        for (HoverButton* button : room->findChildren<HoverButton*>())
            if (button->accessibleName() == QStringLiteral("Webcam"))
                return button;
        return nullptr;
    }

    FakeCameraWorld cameras;
    LoopbackTrust trust;
    QTemporaryDir tree;
    QHostAddress address = processLoopbackAddress(41);
    QHostAddress roomAddress = processLoopbackAddress(42);
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<FakeRoomServer> roomServer;
    std::vector<QByteArray> argBytes;
    std::vector<char*> argv;
    std::unique_ptr<RoomPalvek> window;
};

TEST_F(PalvekAvSettingsRoom, TheTestKeepsItsFramesOutOfTheRoomWhoseCameraComesBackInvertedAfterIt)
{
    CountingRoom* room = enterTheRoom();
    ASSERT_NE(room, nullptr);
    SettingsPageAudioVideo* page = openAudioVideo();
    ASSERT_NE(page, nullptr);
    QComboBox* camera = page->form().comboBox_cam1;
    ASSERT_TRUE(runUntil([&] {
        return entries(camera).contains(QStringLiteral("Fake USB Camera"))
            && entries(camera).contains(QStringLiteral("Fake HD Camera"));
    }));
    // The user picks the camera (the one saved with the account is not on this machine).
    chooseByKeyboard(camera, QStringLiteral("Fake USB Camera"));
    chooseByKeyboard(camera, QStringLiteral("Fake HD Camera"));
    ASSERT_EQ(window->selectedCameraOne(), QStringLiteral("Fake HD Camera"));

    // The room's camera on: its own tile shows the camera upright.
    HoverButton* button = cameraButton(room);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return ownTiles(room).size() == 1 && topIsBrighter(ownTiles(room).value(0)) == 0; }))
        << ownTiles(room).size();
    // The room's speaker is on, as a room opens it.
    ASSERT_TRUE(runUntil([&] { return room->speakerShownOn(); }));
    const uint16_t streamBefore = room->cameraOneStreamId();
    EXPECT_NE(streamBefore, 0);

    // The test: its frames reach the page's tile and none reach the room, whose own tile goes.
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(page->isAvTestRunning());
    ASSERT_TRUE(window->isAVSettingsTestActive());
    const int roomFramesAtStart = room->frames;
    ASSERT_TRUE(runUntil([&] { return page->videoTile1()->surface()->hasPicture(); }));
    ASSERT_TRUE(runUntil([&] { return ownTiles(room).isEmpty(); }));
    // The camera's next frames have passed the window: none of them went on to the room.
    auto* shell = static_cast<RoomPalvek*>(window.get());
    const int samplesSeen = shell->samples;
    ASSERT_TRUE(runUntil([&] { return shell->samples >= samplesSeen + kFramesWatched; }));
    EXPECT_EQ(room->framesDuringTest, 0);
    EXPECT_EQ(room->frames, roomFramesAtStart);
    EXPECT_EQ(room->cameraOneStreamId(), 0);

    // Inverted during the test: the page's tile shows it at once.
    QCheckBox* box = page->form().checkBox_flipCamera;
    page->form().scrollArea->ensureWidgetVisible(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    ASSERT_TRUE(gFlipCameraVertically.load());
    ASSERT_TRUE(runUntil([&] { return topIsBrighter(page->videoTile1()) == 1; }));

    // Stopped: the room's camera, still wanted, comes back on a new stream with the inverted picture and
    // its button on.
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_FALSE(window->isAVSettingsTestActive());
    ASSERT_TRUE(runUntil([&] { return ownTiles(room).size() == 1 && topIsBrighter(ownTiles(room).value(0)) == 1; }))
        << ownTiles(room).size() << " " << topIsBrighter(ownTiles(room).value(0));
    EXPECT_GT(room->frames, roomFramesAtStart);
    EXPECT_EQ(room->framesDuringTest, 0);
    EXPECT_NE(room->cameraOneStreamId(), 0);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(runUntil([&] { return room->speakerShownOn(); }));
    EXPECT_FALSE(testsupport::saveGrab(room, QStringLiteral("avSettingsRoomInvertedCamera")).isEmpty());

    // Upright again from the page, with no test running: the room's own tile follows.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    EXPECT_FALSE(gFlipCameraVertically.load());
    EXPECT_TRUE(runUntil([&] { return topIsBrighter(ownTiles(room).value(0)) == 0; }));

    // The user turns the room's camera off: a test started and stopped then leaves it off.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return ownTiles(room).isEmpty(); }));
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return page->videoTile1()->surface()->hasPicture(); }));
    QTest::mouseClick(page->form().pushButton_testAv, Qt::LeftButton);
    // Nobody wants the camera now: once it is stopped and what it posted is delivered, no frame can come.
    ASSERT_TRUE(runUntil([&] { return window->sessionCameras().receivers.isEmpty(); }));
    testsupport::deliverPosted();
    EXPECT_TRUE(ownTiles(room).isEmpty());
    EXPECT_EQ(room->cameraOneStreamId(), 0);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(room->framesDuringTest, 0);
}

TEST_F(PalvekAvSettingsRoom, AThemePickedWhileTheRoomIsOpenRestylesTheRoomWindow)
{
    CountingRoom* room = enterTheRoom();
    ASSERT_NE(room, nullptr);
    room->resize(800, 500);
    QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    VSettingsDialog* dialog = window->settingsWindow();
    dialog->showCustomizationPage();
    SettingsPageCustomization* page = dialog->customizationPage();
    ASSERT_NE(page, nullptr);
    const auto click = [&](int row, int column) {
        QLayoutItem* item = page->form().gridLayout_themes->itemAtPosition(row, column);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item->widget(), Qt::LeftButton);
    };
    const auto backgroundAt = [&] { return room->grab().toImage().pixelColor(room->width() / 2, room->height() - 30); };

    // White (row 0, column 0) makes the open room light and white behind its panes.
    click(0, 0);
    EXPECT_EQ(g_themeIndex, 3);
    EXPECT_FALSE(room->darkTheme());
    QCoreApplication::processEvents();
    EXPECT_EQ(backgroundAt(), QColor(Qt::white)) << backgroundAt().name().toStdString();
    EXPECT_FALSE(testsupport::saveGrab(room, QStringLiteral("avSettingsRoomWhiteTheme")).isEmpty());

    // The default theme (row 4, column 1) makes it dark again, on the globe picture.
    click(4, 1);
    EXPECT_EQ(g_themeIndex, 8);
    EXPECT_TRUE(room->darkTheme());
    QCoreApplication::processEvents();
    EXPECT_NE(backgroundAt(), QColor(Qt::white));
}

} // namespace
