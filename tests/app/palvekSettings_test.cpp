// The settings window from the main window over loopback: the presence pane's settings button and a room's
// settings command open one window, exit and sign-out delete it, a lost link replaces it, the account
// update's answer is reported only while one is awaited, and saved options reach the file-name formats.
#include "engine/keepScreenOn.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "servers/mgrShellPushes.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "ui/foundation/upgradeDialogs.h"
#include "ui/foundation/vDialog.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

using namespace palvektest;

namespace {

// A failed ASSERT inside one of these helpers ends only that helper, not the test that called it.
class PalvekSettings : public PalvekLoopback {
protected:
    // The presence pane does not exist until sign-on has gone through, so the wait tests the
    // pointer before it asks for visibility.
    void signOn()
    {
        build();
        signOnThroughThePage();
        ASSERT_TRUE(runUntil([&] { return window->presenceWidget() && window->presenceWidget()->isVisible(); }));
    }
    // Needs signOn() first, because the button belongs to the presence pane. It returns once the
    // dialog is visible, so a test can then use settingsWindow() directly.
    void clickSettingsButton()
    {
        QPushButton* button = window->presenceWidget()->settingsButton();
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    }
    // Gives one entry for each visible message box and keeps duplicates, so count() can tell one
    // notice from two. Hidden boxes are skipped, as a closed one may still be waiting to be
    // deleted.
    static QStringList messageTexts()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                if (d->isVisible())
                    texts << d->text();
        return texts;
    }
};

TEST_F(PalvekSettings, PresenceButtonAndRoomCommandShareOneWindow)
{
    signOn();
    // Before any opener the translation page command has nothing to select.
    window->showTranslationServicesSettings();
    EXPECT_EQ(window->settingsWindow(), nullptr);

    clickSettingsButton();
    // A QPointer turns null when its object is destroyed. That lets the test tell the main window
    // letting go of the dialog from the dialog really being deleted.
    QPointer<VSettingsDialog> first = window->settingsWindow();
    EXPECT_EQ(first->settingsList()->item(0)->text(), QStringLiteral("Personal information"));
    EXPECT_EQ(first->settingsList()->item(1)->text(), QStringLiteral("Audio/Video"));
    EXPECT_EQ(first->settingsList()->item(2)->text(), QStringLiteral("Connection"));
    EXPECT_EQ(first->settingsList()->item(first->chatQuestionsPageIndex())->text(), QStringLiteral("Chat/Questions"));
    EXPECT_EQ(window->settingsDialog(), first.data());
    // Opening while a dialog is up must hand back that same dialog, not build a second.
    EXPECT_EQ(window->openSettingsDialog(), first.data());
    // Centred in the primary screen's available area.
    const QRect area = window->settingsPlacementArea();
    // The division is on integers: in an area 1920 wide starting at 0, a dialog 801 wide lands at
    // (1920 - 801) / 2 = 559.
    EXPECT_EQ(first->x(), area.left() + (area.width() - first->width()) / 2);
    EXPECT_EQ(first->y(), area.top() + (area.height() - first->height()) / 2);

    RoomWidget* room = window->createRoomWidget(2);
    QMetaObject::invokeMethod(room, "onConfigButton");
    EXPECT_EQ(window->settingsWindow(), first.data());
    QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
    EXPECT_EQ(window->settingsWindow(), first.data());

    // A room that asked for it and closes at once (an ejection) takes it down unasked.
    static_cast<RoomWindowHost*>(window.get())->closeSettings();
    // Checked without a wait: closeSettings() must forget the dialog before it returns, while the
    // object itself may be deleted later from the event loop.
    EXPECT_EQ(window->settingsWindow(), nullptr);
    ASSERT_TRUE(runUntil([&] { return first.isNull(); }));
    clickSettingsButton();
    first = window->settingsWindow();

    // Closing it: the window goes, and the next opener builds a new one.
    QTest::mouseClick(first->form().pushButton_close, Qt::LeftButton);
    EXPECT_EQ(window->settingsWindow(), nullptr);
    ASSERT_TRUE(runUntil([&] { return first.isNull(); }));
}

TEST_F(PalvekSettings, ExitAndSignOutDeleteTheWindow)
{
    signOn();
    clickSettingsButton();
    QPointer<VSettingsDialog> open = window->settingsWindow();
    window->traySignOut();
    EXPECT_EQ(window->settingsWindow(), nullptr);
    ASSERT_TRUE(runUntil([&] { return open.isNull(); }));
}

TEST_F(PalvekSettings, TrayExitDeletesTheWindow)
{
    signOn();
    clickSettingsButton();
    QPointer<VSettingsDialog> open = window->settingsWindow();
    window->trayExit();
    EXPECT_EQ(window->settingsWindow(), nullptr);
    ASSERT_TRUE(runUntil([&] { return open.isNull(); }));
}

TEST_F(PalvekSettings, ALostLinkTellsOnceAndTheNextOpenerDropsTheWindow)
{
    signOn();
    clickSettingsButton();
    QPointer<VSettingsDialog> open = window->settingsWindow();
    server->stopListening();
    // Listening stops before the links are dropped, so a client that tries again finds nothing to
    // connect to and stays in the lost state.
    server->dropAll();
    ASSERT_TRUE(runUntil([&] { return window->reconnectPending(); }));
    // The reconnect wait is the session's timer; fired here instead of waited for.
    window->onTimer(kReconnectTimerId);
    ASSERT_TRUE(runUntil([&] { return messageTexts().contains(QStringLiteral("Lost server connection")); }));
    // Reports the same loss a second time; the count must stay at one while the first notice is
    // still up.
    window->onLostServerConnection();
    EXPECT_EQ(messageTexts().count(QStringLiteral("Lost server connection")), 1);

    window->onSettings();
    // Either no dialog or a new one is accepted; only getting the old one back fails. If the old
    // one is already gone, open.data() is null and the check still holds.
    EXPECT_TRUE(window->settingsWindow() == nullptr || window->settingsWindow() != open.data());
    ASSERT_TRUE(runUntil([&] { return open.isNull(); }));
}

TEST_F(PalvekSettings, OnlyAnAwaitedAccountUpdateIsReported)
{
    // The answers are set up before sign-on, so they already apply to the first requests the
    // client sends.
    installMgrShellAnswers(*server);
    server->addRule(failureRule(OP_PAID_FEATURE_QUERY, 0));
    signOn();
    clickSettingsButton();
    VSettingsDialog* dialog = window->settingsWindow();

    // A bridge list update answers like an account update; with none awaited it shows nothing.
    ServerLink* link = server->spokenLink();
    ASSERT_NE(link, nullptr);
    // The body is read by position, so the order and width of these writes matter: a u64, three
    // u16 and a string, here all zero or empty.
    auto* bridge = new ObjMsg(OP_SIP_UPDATE_BRIDGE_RESP);
    bridge->writeU64(0);
    bridge->writeU16(0);
    bridge->writeU16(0);
    bridge->writeU16(0);
    bridge->writeString(QString());
    link->send(bridge);
    // Messages of one link are handled in order: once the notice after it shows, the update was handled.
    pushUserNotify(*link, 77, false, QStringLiteral("Notice"), QStringLiteral("after the bridge update"));
    ASSERT_TRUE(runUntil([&] { return messageTexts().contains(QStringLiteral("after the bridge update")); }));
    // A report could show in two places, the dialog's own label or a separate message box, so both
    // are checked.
    EXPECT_FALSE(dialog->messageLabel()->isVisible());
    EXPECT_FALSE(messageTexts().contains(QStringLiteral("Account update succeeded!")));

    // From here an update is awaited. The query it sends is answered by the failureRule set above,
    // and the label is still expected to report success.
    dialog->onPersonalInformationChanged(false);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_PAID_FEATURE_QUERY) == 1; }));
    ASSERT_TRUE(runUntil([&] { return dialog->messageLabel()->isVisible(); }));
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Account update succeeded!"));
    EXPECT_FALSE(dialog->isBusy());
    // The report uses up the wait, so a later answer of this kind would again find none awaited.
    EXPECT_EQ(dialog->pendingAccountUpdates(), 0);
}

TEST_F(PalvekSettings, APersonalInformationChangeIsSavedAtTheServerAndComesBackWithTheAccount)
{
    signOn();
    clickSettingsButton();
    VSettingsDialog* dialog = window->settingsWindow();
    QListWidget* list = dialog->settingsList();
    ASSERT_EQ(list->item(0)->text(), QStringLiteral("Personal information"));
    // A hidden row has no area to click, so the test waits for the row to be shown before working
    // out its centre.
    ASSERT_TRUE(runUntil([&] { return !list->item(0)->isHidden(); }));
    // Item views take mouse events on their viewport, and visualItemRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    SettingsPagePersonalInfo* page = dialog->personalInfoPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    QLineEdit* phone = page->form().lineEdit_telephone;
    phone->setFocus();
    // Whatever number the account brought is selected and deleted first; otherwise the typed
    // digits would be added to it.
    phone->selectAll();
    QTest::keyClick(phone, Qt::Key_Delete);
    QTest::keyClicks(phone, QStringLiteral("555 0142"));
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !dialog->isBusy(); }));
    // The result belongs in the dialog's label alone, so no message box may be open. If one is,
    // its text is printed with the failure.
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(dialog->messageLabel()->isVisible());
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Account update succeeded!"));
    EXPECT_EQ(phone->text(), QStringLiteral("555 0142"));
    EXPECT_FALSE(page->form().pushButton_save->isEnabled());

    // The server holds it: the account asked for again carries it.
    window->ownAccountItem()->setTelephone(QString());
    // The local number was blanked just before, so finding it again proves that it came from the
    // server's reply.
    window->sendGetUserInfo(0);
    EXPECT_TRUE(runUntil([&] { return window->ownAccountItem()->telephone() == QStringLiteral("555 0142"); }))
        << window->ownAccountItem()->telephone().toStdString();
}

TEST_F(PalvekSettings, SavedDateAndClockChoicesGiveTheFileNameFormats)
{
    signOn();
    struct Case {
        bool dayFirst;
        bool hours24;
        const char* date;
        const char* stamp;
    };
    // At 14:05:09 the first stamp ends in 14-05-9 and the second in 02-05-9pm: "ap" switches Qt to
    // the 12-hour clock, and a single "s" has no leading zero.
    const Case cases[] = {
        { true, true, "dd-MM-yyyy", "dd-MM-yyyy_HH-mm-s" },
        { false, false, "MM-dd-yyyy", "MM-dd-yyyy_hh-mm-sap" },
    };
    for (const Case& c : cases) {
        PVQSettings store;
        store.setValue(QStringLiteral("Settings/dateDMYformat"), c.dayFirst);
        store.setValue(QStringLiteral("Settings/times24HrFormat"), c.hours24);
        // The choices are written out before the window is told, so it works out the formats from
        // the saved values.
        store.sync();
        window->onOptionsChanged();
        // The formats are globals, so the second pass also shows that a new choice replaces the
        // earlier one.
        EXPECT_EQ(gFileDateFormat, QLatin1String(c.date));
        EXPECT_EQ(gFileTimestampFormat, QLatin1String(c.stamp));
    }
}

// The X server's screen saver as the keep-awake code sees it: only whether it is suspended.
class SuspendOnlyDisplay : public ScreenSaverDisplay {
public:
    // The state is kept in the caller's bool because the window takes the display over by
    // unique_ptr, and the test still has to read it.
    explicit SuspendOnlyDisplay(bool* suspended)
        : m_suspended(suspended)
    {
    }
    // Reports success without an X server, so the keep-awake code carries on to suspend().
    bool open() override { return true; }
    void close() override { }
    ScreenSaverSettings current() override { return {}; }
    void apply(const ScreenSaverSettings&) override { }
    void suspend(bool on) override { *m_suspended = on; }

private:
    bool* m_suspended;
};

TEST_F(PalvekSettings, SavedKeepAwakeChoiceIsLeftAloneWhileARoomShares)
{
    signOn();
    bool suspended = false;
    window->setScreenSaverDisplayForTest(std::make_unique<SuspendOnlyDisplay>(&suspended));
    RoomWidget* room = window->createRoomWidget(2);
    room->setRoomId(6003);
    window->addRoom(room);
    const auto saveKeepAwake = [](bool on) {
        PVQSettings store;
        store.setValue(QStringLiteral("Settings/keepScreenAwake"), on);
        store.sync();
    };
    saveKeepAwake(true);
    window->onOptionsChanged();
    EXPECT_TRUE(suspended);
    saveKeepAwake(false);
    window->onOptionsChanged();
    EXPECT_FALSE(suspended);

    // A share keeps the screen awake on its own; a saved "off" must not wake the screen saver under it.
    room->openShareRegion(false, true);
    // Without an open share the checks below would only repeat the plain "off" case.
    ASSERT_TRUE(room->sharing().isShareSessionOpen());
    window->updateKeepScreenOn(true);
    ASSERT_TRUE(suspended);
    // The stored choice is still false here; only the open share explains why the saver stays
    // suspended.
    window->onOptionsChanged();
    EXPECT_TRUE(suspended);
    room->sharing().endShareSession();
    // Nothing was saved in between: the same stored "off" takes effect once no share holds the
    // screen awake.
    window->onOptionsChanged();
    EXPECT_FALSE(suspended);
}

TEST_F(PalvekSettings, ClearingTemporaryFilesEmptiesEveryOpenRoomsCache)
{
    signOn();
    Guid block;
    block.bytes[0] = 7;
    QList<RoomWidget*> rooms;
    // Two rooms, so that clearing only one of them would show.
    for (uint64_t roomId : { 6004, 6005 }) {
        RoomWidget* room = window->createRoomWidget(2);
        room->setRoomId(roomId);
        window->addRoom(room);
        auto* data = new DBData(block, 1, "abc", 3);
        ASSERT_TRUE(room->cache()->addData(data, false));
        // Gives up the test's own reference once the block has been handed to the cache.
        data->release();
        rooms << room;
    }
    clickSettingsButton();
    // The spy is attached before the call, since it records only signals sent after it exists. One
    // signal has to serve both rooms.
    QSignalSpy cleared(window->settingsWindow(), &VSettingsDialog::clearCache);
    window->settingsWindow()->onClearCache();
    EXPECT_EQ(cleared.count(), 1);
    for (RoomWidget* room : rooms) {
        DBData* kept = room->cache()->getData(block, 1, false);
        EXPECT_EQ(kept, nullptr) << room->roomId();
        // getData() hands out a reference, so a block that wrongly survived is still given back
        // after the failure is recorded.
        if (kept)
            kept->release();
    }
}

TEST_F(PalvekSettings, ARequiredUpdateNoticeMarksTheRoomsExitAndRefusingLeaves)
{
    signOn();
    const uint64_t roomId = 6002;
    // A notice for a room without a window shows nothing.
    window->onFeatureDetails(0, roomId, 0, QStringLiteral("New feature"), QStringLiteral("Update now"), 2);
    EXPECT_EQ(ModalAnswerer::findTopLevel<VNewFeatureInUseDialog>(false), nullptr);

    RoomWidget* room = window->createRoomWidget(2);
    // The notice finds its room by this number, so it must be set before the second notice is
    // sent.
    room->setRoomId(roomId);
    window->addRoom(room);
    window->onFeatureDetails(0, roomId, 0, QStringLiteral("New feature"), QStringLiteral("Update now"), 2);
    auto* notice = ModalAnswerer::findTopLevel<VNewFeatureInUseDialog>(false);
    ASSERT_TRUE(notice);
    // The reason is already set when the notice appears, before the user has answered it.
    EXPECT_EQ(room->exitReason(), 7);
    // Capturing starts before the click, so the line written on leaving is caught. The exit is
    // read from the log, and the room pointer is not used again.
    testsupport::LogCapture log;
    QTest::mouseClick(notice->secondButton(), Qt::LeftButton);
    // Refusing the update leaves the room.
    EXPECT_EQ(log.count(QStringLiteral("___uEvent14   ___ I exited the room")), 1);
}

} // namespace
