// The pane as the main window drives it: sign-on, link loss and sign-on again at the loopback manager
// server, the first room list, room keys, the spinner, tab switching and its keys.
#include "base/userPrefs.h"
#include "presenceFixture.h"
#include "support/modalAnswerer.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/windowStyles.h"
#include "ui/models/modelTestSupport.h"
#include "ui/presence/settingsHelpDialog.h"
#include "ui/rooms/roomTreeWidget.h"

#include "base/vutil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeView>
#include <climits>

namespace {

using PaneTest = PresenceTest;
using modeltest::presenceWire;
using modeltest::roomListWire;
using modeltest::WireContact;
using modeltest::WireRoom;

// Compares the whole label, mnemonic ampersand included, so callers must pass "&Do not disturb"
// and not "Do not disturb". The result is nullptr when no entry matches, and the tests here use it
// at once; a reworded menu entry therefore has to be changed in the tests as well.
QAction* actionByText(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Opens its own settings object on each call and so sees what the pane has stored, not a copy kept
// in memory. An absent key reads as true, which means a false result proves that the pane wrote
// the value.
bool firstLoginSetting()
{
    PVQSettings settings;
    return settings.value(QStringLiteral("Settings/firstLogin"), true).toBool();
}

// Closes each visible BaseDialog and then delivers the pending deferred deletes. Without the
// second step a dialog that deletes itself on close would live on until an event loop runs, and a
// later lookup of top-level widgets could still find it.
void closeTopLevelDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<BaseDialog*>(w) && w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Follows one hand-chosen status through three stages: it is set and reaches the server, it
// survives the loss of the link as the saved mode and text, and it returns to the header, the
// model, the tray and the server at the second sign-on. Each stage builds on the one before, so
// the blocks cannot be reordered.
TEST_F(PaneTest, SignOnLinkLossAndSignOnAgainRestoreAHandChosenDoNotDisturb)
{
    startServer();
    // The first room list asks about the audio once; No brings the settings hint.
    auto* answerer = answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { d->noButton()->click(); });
    // The answerer has to be waiting before this call, because the room list that raises the
    // question arrives as part of the sign-on.
    signOnDev();
    ASSERT_TRUE(runUntil([&] { return answerer->answered(); }));
    // answerNextModal hands over a raw pointer that the test owns, so it is freed here once its
    // one answer is given.
    delete answerer;
    ASSERT_TRUE(runUntil([] { return ModalAnswerer::findTopLevel<SettingsHelpDialog>() != nullptr; }));
    // Both copies of the flag are checked: the stored one, which the next start reads, and the one
    // the running pane holds.
    EXPECT_FALSE(firstLoginSetting());
    EXPECT_FALSE(pane->firstLogin());

    EXPECT_TRUE(pane->isLoggedOn());
    EXPECT_FALSE(pane->isConnecting());
    EXPECT_TRUE(pane->afkTimer().isActive());
    EXPECT_EQ(pane->afkTimer().interval(), 1000);
    // The casts give all entries the type QWidget*, since a braced list in a range-for must have a
    // single element type.
    for (QWidget* w : { pane->tabRow(), static_cast<QWidget*>(pane->pages()), pane->bottomBar(), pane->keyRow(),
             static_cast<QWidget*>(pane->roomsTabButton()), static_cast<QWidget*>(pane->addContactButton()) })
        EXPECT_FALSE(w->isHidden()) << w->metaObject()->className();
    EXPECT_EQ(pane->pages()->currentWidget(), pane->contactsPage()) << "2002 has contacts: no switch to rooms";

    // Do not disturb by hand, then the link goes.
    actionByText(pane->statusMenu(), QStringLiteral("&Do not disturb"))->trigger();
    // Waits until the status has reached the server. If the link were dropped earlier, the status
    // message could still be in transit and the count taken later as sentBefore would be
    // unreliable.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_AFK_STATUS) >= 1; }));
    // Emptied so that the exact comparison further down sees the tray calls of the link loss
    // alone.
    host->trayCalls.clear();
    int lost = 0;
    QObject::connect(pane.get(), &PresenceWidget::notifyLostMgr, [&lost] { ++lost; });
    server->dropAll();
    // dropAll acts on the server side; the client learns of it through its own events, so the test
    // waits for the model to want a reconnect before it goes on.
    ASSERT_TRUE(runUntil([&] { return model->reconnectPending(); }));
    // The test plays the main window here and puts the pane in its offline state itself; true
    // means that a reconnect is under way, which is what isConnecting reports below.
    pane->showOffline(true);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(pane->isLoggedOn());
    EXPECT_TRUE(pane->wasLoggedOn());
    EXPECT_TRUE(pane->isConnecting());
    EXPECT_TRUE(pane->header()->isHidden());
    EXPECT_FALSE(pane->afkTimer().isActive());
    EXPECT_TRUE(pane->spinnerTimer().isActive());
    EXPECT_EQ(pane->spinnerTimer().interval(), 60);
    for (QWidget* w : { pane->tabRow(), static_cast<QWidget*>(pane->pages()), pane->bottomBar(), pane->keyRow(),
             static_cast<QWidget*>(pane->addContactButton()), static_cast<QWidget*>(pane->settingsButton()) })
        EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
    // The fixture's host records a tray call as icon, text and a number joined by bars. Comparing
    // the whole list also shows that the tray was set once and not several times.
    EXPECT_EQ(host->trayCalls, QStringList({ ":sharedWidgets/offline.png|Offline|3" }));
    // The chosen status is kept apart from the header, which is hidden now, so that the next
    // sign-on has something to restore.
    EXPECT_EQ(pane->savedMode(), 2);
    EXPECT_EQ(pane->savedText(), QStringLiteral("Do not disturb"));

    // Sign-on again: shown, told and sent again.
    model->statuses.clear();
    host->trayCalls.clear();
    // The server's count keeps growing over the whole test, so the second send is recognised by a
    // rise above this baseline and not by a fixed number.
    const int sentBefore = server->countReceived(OP_AFK_STATUS);
    signOnDev(true);
    EXPECT_TRUE(pane->isLoggedOn());
    EXPECT_FALSE(pane->isConnecting());
    EXPECT_FALSE(pane->header()->isHidden());
    EXPECT_FALSE(pane->spinnerTimer().isActive());
    EXPECT_EQ(pane->header()->mode(), 2);
    EXPECT_EQ(pane->header()->statusText(), QStringLiteral("Do not disturb"));
    // An ASSERT and not an EXPECT, because the next lines index entry 0 and must not run on an
    // empty list.
    ASSERT_FALSE(model->statuses.isEmpty());
    EXPECT_EQ(model->statuses[0].mode, 2);
    // A built-in status travels as its mode with an empty text; the words "Do not disturb" are
    // shown in the header but are not part of the status given to the model.
    EXPECT_EQ(model->statuses[0].text, QString());
    EXPECT_EQ(model->statuses[0].userId, 2002u);
    EXPECT_EQ(host->trayCalls.value(0), QStringLiteral(":sharedWidgets/doNotDisturb.png|Do not disturb|2"));
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_AFK_STATUS) > sentBefore; }));
    EXPECT_TRUE(ModalAnswerer::findTopLevel<VYesNoDialog>() == nullptr) << "asked once only";

    // Signing out closes the hint.
    pane->onSignOut();
    // Lets work that the sign-out has queued run before the hint is looked up.
    QCoreApplication::processEvents();
    EXPECT_EQ(ModalAnswerer::findTopLevel<SettingsHelpDialog>(false), nullptr);
    closeTopLevelDialogs();
}

// Runs the same first sign-on under both values of gIsVessra. Both open the rooms tab and store
// the first-login flag; the audio question is expected for false, and no question at all for true.
TEST_F(PaneTest, TheFirstRoomListWithRoomsAndNoContactsOpensTheRoomsTab)
{
    for (const bool vessra : { false, true }) {
        SCOPED_TRACE(vessra ? "Vessra" : "Palvek");
        // The first pass stores firstLogin as false. Without this reset the second pass would not
        // count as a first sign-on and would check nothing.
        clearPresenceSettings();
        // Set before the pane is built, so that whatever the pane decides at construction already
        // follows this value.
        gIsVessra = vessra;
        pane.reset();
        makeOfflinePane();
        // The empty contact list comes before the room list: the switch to the rooms tab depends
        // on there being rooms and no contacts when the first room list arrives.
        model->deliver(OP_GET_PRESENCE_INFO_RESP, presenceWire({}, {}));
        std::unique_ptr<ModalAnswerer> answerer;
        // Installed for the pass that expects a question, ahead of the room list that raises it.
        // In the other pass the pointer stays empty, and the check further down branches on that.
        if (!vessra)
            answerer.reset(answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { d->yesButton()->click(); }));
        model->deliver(
            OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire({}, { WireRoom { 7001, QStringLiteral("Room 1") } }));
        EXPECT_EQ(pane->pages()->currentWidget(), pane->roomsPage());
        EXPECT_FALSE(pane->roomsTabButton()->isHidden());
        EXPECT_FALSE(firstLoginSetting());
        if (answerer) {
            ASSERT_TRUE(runUntil([&] { return answerer->answered(); }));
            EXPECT_EQ(host->calls, QStringList({ "onAVSettings" }));
        } else {
            // Gives a question that was merely queued the chance to appear, so that finding none
            // means something.
            QCoreApplication::processEvents();
            EXPECT_EQ(ModalAnswerer::findTopLevel<VYesNoDialog>(), nullptr);
        }
        // Later lists never switch tabs.
        pane->onContactsTab();
        model->deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE,
            roomListWire(
                {}, { WireRoom { 7001, QStringLiteral("Room 1") }, WireRoom { 7002, QStringLiteral("Room 2") } }));
        EXPECT_EQ(pane->pages()->currentWidget(), pane->contactsPage());
        EXPECT_FALSE(pane->welcomeLink()->isHidden()) << "no contacts: the welcome link shows";
        closeTopLevelDialogs();
    }
}

// Checks both ends of the wait for a key's expiry: a key with less than the margin left is not
// shown, and a key valid for a month is waited for in several timer steps, because a QTimer
// interval is an int of milliseconds.
TEST_F(PaneTest, KeysShowOnlyWhenTheyOutliveTheMarginAndLongKeysArmWithoutOverflow)
{
    makeOfflinePane();
    // File times count in steps of 100 nanoseconds, so ten million of them make a second.
    const int64_t second = 10000000;
    // Less than 300 s ahead: not shown.
    pane->showCreatedKey(7001, QStringLiteral("SHORT"), 1, uint64_t(fileTimeNow() + 299 * second));
    EXPECT_TRUE(pane->keyField()->text().isEmpty());
    EXPECT_FALSE(pane->keyTimer().isActive());

    // Thirty days: 2591700 s to wait, far beyond one Qt timer.
    pane->showCreatedKey(
        7001, QStringLiteral("LONG-KEY"), 2, uint64_t(fileTimeNow() + 30 * 86400 * second + second / 2));
    // The extra half second in the expiry covers the time between the test's reading of the clock
    // and the pane's. The wait comes out as whole seconds, so up to half a second of delay still
    // gives exactly 2591700 s.
    EXPECT_EQ(pane->keyField()->text(), QStringLiteral("LONG-KEY"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("LONG-KEY"));
    EXPECT_TRUE(pane->enterRoomButton()->isEnabled());
    ASSERT_TRUE(pane->keyTimer().isActive());
    EXPECT_EQ(pane->keyTimer().interval(), INT_MAX);
    // 30 * 86400 = 2592000 s, less 300 is 2591700 s or 2591700000 ms. INT_MAX is 2147483647, so
    // the first step takes that much and 444216353 ms are left for the second. The qint64 keeps
    // the product from overflowing an int.
    const qint64 total = qint64(30 * 86400 - 300) * 1000;
    EXPECT_EQ(pane->keyWaitLeftMs(), total - INT_MAX);
    // Runs the timeout by hand, since the real one is more than three weeks away. With a wait
    // still left, the handler must arm the timer again and keep the key.
    pane->onKeyTimer();
    EXPECT_EQ(pane->keyField()->text(), QStringLiteral("LONG-KEY")) << "still valid after the first step";
    EXPECT_EQ(pane->keyTimer().interval(), int(total - INT_MAX));
    EXPECT_EQ(pane->keyWaitLeftMs(), 0);
    // Nothing is left to wait for now, so this timeout is the real expiry and clears both the
    // field and the remembered key.
    pane->onKeyTimer();
    EXPECT_TRUE(pane->keyField()->text().isEmpty());
    EXPECT_TRUE(pane->shownKey().isEmpty());
}

// The pane remembers the key it put into the field itself as shownKey. Revocation and expiry may
// clear the field for that key, but must leave other text alone.
TEST_F(PaneTest, ARevokedKeyClearsOnlyAMatchingField)
{
    makeOfflinePane();
    pane->showCreatedKey(7001, QStringLiteral("KEY-A"), 1, uint64_t(fileTimeNow() + 3600LL * 10000000));
    pane->onKeyRevoked(QStringLiteral("KEY-B"));
    EXPECT_EQ(pane->keyField()->text(), QStringLiteral("KEY-A"));
    EXPECT_EQ(pane->shownKey(), QStringLiteral("KEY-A"));
    pane->onKeyRevoked(QStringLiteral("KEY-A"));
    EXPECT_TRUE(pane->keyField()->text().isEmpty());
    EXPECT_TRUE(pane->shownKey().isEmpty());
    // A typed key is not the shown key: expiry leaves it alone.
    QTest::keyClicks(pane->keyField(), QStringLiteral("TYPED"));
    // shownKey is empty at this point, so the typed text cannot match it. An expiry that cleared
    // the field without comparing would destroy the user's input here.
    pane->keyExpired();
    EXPECT_EQ(pane->keyField()->text(), QStringLiteral("TYPED"));
}

// The timer needs two conditions at once: the pane is connecting, and it is really visible. The
// test changes one at a time, including the case where the pane vanishes with its parent window
// without being hidden itself.
TEST_F(PaneTest, TheSpinnerRunsEverySixtyMillisecondsOnlyWhileAConnectingPaneIsShown)
{
    makeOfflinePane();
    pane->showOffline(true);
    EXPECT_TRUE(pane->isConnecting());
    EXPECT_FALSE(pane->spinnerTimer().isActive()) << "hidden, as while the sign-on page is up";

    pane->show();
    EXPECT_TRUE(pane->spinnerTimer().isActive());
    EXPECT_EQ(pane->spinnerTimer().interval(), 60);
    const int before = pane->spinnerAngle();
    // Proves that the timer is connected to the drawing state, which isActive alone would not
    // show.
    EXPECT_TRUE(runUntil([&] { return pane->spinnerAngle() != before; }));

    // Hidden with its window, then shown again.
    QWidget window;
    pane->setParent(&window);
    window.show();
    // Needed although the window is shown already: setParent hides a widget, and it stays hidden
    // until it is shown explicitly.
    pane->show();
    EXPECT_TRUE(pane->spinnerTimer().isActive());
    // The pane's own hidden flag is untouched by this; it just gets a hide event from its parent.
    // A check of isHidden in the pane would miss the case.
    window.hide();
    EXPECT_FALSE(pane->spinnerTimer().isActive());
    window.show();
    EXPECT_TRUE(pane->spinnerTimer().isActive());

    // Offline without connecting: no spinner, shown or not.
    pane->showOffline(false);
    EXPECT_FALSE(pane->spinnerTimer().isActive());
    window.hide();
    window.show();
    EXPECT_FALSE(pane->spinnerTimer().isActive());
    // Detaches the pane before the local window is destroyed. A QWidget deletes its children, and
    // the pane also belongs to the fixture's smart pointer, so it would otherwise be deleted
    // twice.
    pane->setParent(nullptr);
}

// Drives the timeout directly, which keeps the result independent of real time.
TEST_F(PaneTest, TheSpinnerTurnsInFifteenDegreeSteps)
{
    makeOfflinePane();
    QList<int> angles { pane->spinnerAngle() };
    for (int i = 0; i < 26; ++i) {
        pane->onConnectTimer();
        angles << pane->spinnerAngle();
    }
    EXPECT_EQ(angles.mid(0, 3), QList<int>({ 0, 15, 30 }));
    // With the start angle at index 0, index 23 holds 23 * 15 = 345 and index 24 holds 360. The
    // step after that gives 15 and not 0 or 375: 360 already stands for the upright position, so
    // going on to 0 would show the same picture twice.
    EXPECT_EQ(angles.mid(23, 4), QList<int>({ 345, 360, 15, 30 }));
}

// The Tab key switches in every language tried, while the single letters R and C do so in English.
// "EN" is there to show that the letter case of the language code does not matter.
TEST_F(PaneTest, TabKeyAndSingleKeyShortcutsSwitchTabs)
{
    for (const char* language : { "en", "EN", "de" }) {
        SCOPED_TRACE(language);
        // The pane goes before the model it works with. The rest is then built from the model up,
        // because host and pane take references to what lies below them.
        pane.reset();
        model.reset();
        model = std::make_unique<PaneModel>();
        // In place before the pane exists, so the shortcuts can be chosen at construction.
        model->setLanguage(QString::fromLatin1(language));
        model->ownAccountItem()->setUserId(2002);
        host = std::make_unique<RecordingPresenceHost>(*model);
        pane = std::make_unique<PresenceWidget>(*host);
        model->pane = pane.get();
        pane->resize(400, 500);
        pane->show();
        // Shortcuts fire in the active window alone, so the test activates the pane and waits for
        // it; otherwise the keys could go nowhere.
        QApplication::setActiveWindow(pane.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
        pane->onContactsTab();

        QTest::keyClick(pane.get(), Qt::Key_Tab);
        EXPECT_EQ(pane->pages()->currentWidget(), pane->roomsPage());
        QTest::keyClick(pane.get(), Qt::Key_Tab);
        EXPECT_EQ(pane->pages()->currentWidget(), pane->contactsPage());

        const bool english = QString::fromLatin1(language).toLower() == QLatin1String("en");
        EXPECT_EQ(pane->tabShortcuts().size(), english ? 2 : 0);
        QTest::keyClick(pane.get(), Qt::Key_R);
        // In German the R has no shortcut behind it and the contacts page stays. The C that
        // follows then has nothing to change, which is why the same expectation fits all three
        // languages.
        EXPECT_EQ(pane->pages()->currentWidget(), english ? pane->roomsPage() : pane->contactsPage());
        QTest::keyClick(pane.get(), Qt::Key_C);
        EXPECT_EQ(pane->pages()->currentWidget(), pane->contactsPage());
    }
}

// One options button and one row of action buttons serve both tabs, so a switch has to swap the
// menu, the enabled and hidden buttons and the styles together. The test goes to the rooms tab,
// changes the theme there, filters the rooms and goes back.
TEST_F(PaneTest, TabLooksFollowTheShownTabAndTheRoomsTabIsNotRefreshedTwice)
{
    makeOfflinePane();
    model->deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE,
        roomListWire({},
            { WireRoom { 7001, QStringLiteral("Room 1"), 0, 0, 0, QString(), true },
                WireRoom { 7002, QStringLiteral("Room 2") } }));
    // The first room list can bring up the audio question, which has no part in this test.
    closeTopLevelDialogs();
    pane->onRoomsTab();
    EXPECT_EQ(pane->optionsButton()->menu(), pane->roomsOptionsMenu());
    EXPECT_TRUE(pane->createKeyButton()->isEnabled());
    EXPECT_FALSE(pane->createRoomButton()->isHidden());
    EXPECT_TRUE(pane->addContactButton()->isHidden());
    EXPECT_EQ(pane->roomsTabButton()->styleSheet(), g_tabSelectedStyle);
    EXPECT_EQ(pane->contactsTabButton()->styleSheet(), g_tabUnselectedStyle);

    // A theme refresh styles the tab that is shown, also while the pane itself is not on screen.
    g_themeIsDark = true;
    pane->updateTheme();
    EXPECT_EQ(pane->roomsTabButton()->styleSheet(), g_tabSelectedDarkStyle);
    EXPECT_EQ(pane->contactsTabButton()->styleSheet(), g_tabUnselectedDarkStyle);
    // The theme flag is a global that outlives the test, so it is put back, and the pane is
    // restyled for the light-style check at the end.
    g_themeIsDark = false;
    pane->updateTheme();

    // Only favourites: the rooms tab hides the other room.
    QTreeView* tree = pane->roomsTab()->treeView();
    actionByText(pane->roomsOptionsMenu(), QStringLiteral("&Only show favorite rooms"))->trigger();
    int hidden = 0;
    for (int row = 0; row < model->roomsModel()->rowCount(); ++row)
        hidden += tree->isRowHidden(row, QModelIndex()) ? 1 : 0;
    EXPECT_EQ(hidden, 1);

    // A second onRoomsTab keeps the looks and does not refresh (which would re-apply the option).
    pane->roomsTab()->showFavoritesOnly(false);
    pane->onRoomsTab();
    EXPECT_FALSE(tree->isRowHidden(0, QModelIndex()) || tree->isRowHidden(1, QModelIndex()));

    pane->onContactsTab();
    EXPECT_EQ(pane->optionsButton()->menu(), pane->contactsOptionsMenu());
    // Creating a key needs a selected room, so the button is off while the contacts are shown.
    EXPECT_FALSE(pane->createKeyButton()->isEnabled());
    EXPECT_TRUE(pane->eventsButton()->isHidden());
    EXPECT_EQ(pane->contactsTabButton()->styleSheet(), g_tabSelectedStyle);
}

TEST_F(PaneTest, HelpMenuAndButtonsReachTheMainWindow)
{
    makeOfflinePane();
    QStringList texts;
    for (QAction* a : pane->helpMenu()->actions())
        texts << a->text();
    // Compares the complete list, so an added, removed or moved entry fails as well as a changed
    // label.
    EXPECT_EQ(texts,
        QStringList({ "Upgrade Palvek", "&Documentation", "&Training", "&Email support", "&Upload support log files",
            "Ostrel &Palvek portal", "&About" }));
    // Skips the first entry, the upgrade, because it reports through a signal of the pane and not
    // through a call on the host. It is triggered separately at the end.
    for (QAction* a : pane->helpMenu()->actions().mid(1))
        a->trigger();
    pane->settingsButton()->click();
    EXPECT_EQ(host->calls,
        QStringList({ "onDocumentation", "onTraining", "onEmailSupport", "onUploadLogfiles", "onPalvekPortal",
            "onShowAbout", "onSettings" }));
    int upgrades = 0;
    QObject::connect(pane.get(), &PresenceWidget::showUpgrades, [&upgrades] { ++upgrades; });
    pane->upgradeAction()->trigger();
    EXPECT_EQ(upgrades, 1);
}

// Away from Windows, QSettings can take a registry path for an ordinary file name. Looking up the
// mail handler could then leave a file with this odd name in the working directory.
TEST_F(PaneTest, TheMailHandlerProbeCreatesNoFile)
{
    const QString probe
        = QDir::current().absoluteFilePath(QStringLiteral("HKEY_CLASSES_ROOT\\mailto\\shell\\open\\command"));
    // Removes a leftover from an earlier run, so that a file found at the end was made by this
    // one.
    QFile::remove(probe);
    makeOfflinePane();
    // The pane is destroyed before the check, because a QSettings object writes its pending
    // changes in its destructor at the latest.
    pane.reset();
    EXPECT_FALSE(QFile::exists(probe));
}

TEST_F(PaneTest, SettingsStoreAndOptionsAreReadAndApplied)
{
    {
        // The block ends the life of this object before the pane is built, and its destructor
        // writes the values out for the pane to read.
        PVQSettings settings;
        // The empty piece between the two commas and the "x" are dropped when the list is read,
        // without losing what follows, so 12, 34 and 56 remain.
        settings.setValue(QStringLiteral("Settings/collapsedGroups"), QStringLiteral("12,,34,x,56"));
        settings.setValue(QStringLiteral("Settings/firstLogin"), false);
        settings.setValue(QStringLiteral("Settings/facesOn"), false);
    }
    makeOfflinePane();
    EXPECT_EQ(pane->collapsedGroups(), QList<uint64_t>({ 12, 34, 56 }));
    EXPECT_FALSE(pane->firstLogin());
    EXPECT_FALSE(actionByText(pane->contactsOptionsMenu(), QStringLiteral("Show contact p&ictures"))->isChecked());
    EXPECT_TRUE(actionByText(pane->contactsOptionsMenu(), QStringLiteral("&Show offline contacts"))->isChecked());
    QAction* favourites = actionByText(pane->roomsOptionsMenu(), QStringLiteral("&Only show favorite rooms"));
    EXPECT_FALSE(favourites->isChecked());

    // The settings dialog saved options: the pane applies them and restarts the away timer.
    UserPrefs prefs;
    // Loading first matters: save writes the whole set of options, and the ones this test does not
    // touch should keep their values.
    prefs.load();
    prefs.showOnlyRoomFavorites = true;
    prefs.showOnlineOnly = true;
    // Flipped and not set to a fixed value, so that it is a change whatever the default is.
    prefs.times24HrFormat = !prefs.times24HrFormat;
    prefs.save();
    pane->onOptionsChanged();
    EXPECT_TRUE(favourites->isChecked());
    EXPECT_TRUE(pane->roomsTab()->favoritesOnly());
    // The option and the menu entry are opposites: showOnlineOnly set to true means that "Show
    // offline contacts" loses its check mark.
    EXPECT_FALSE(actionByText(pane->contactsOptionsMenu(), QStringLiteral("&Show offline contacts"))->isChecked());
    EXPECT_EQ(model->m_times24HrSeen, prefs.times24HrFormat ? 1 : 0);
    EXPECT_TRUE(pane->afkTimer().isActive());
}

// Covers the Yes branch of the audio question. The hint has to wait until the settings dialog
// reports that it is done, where the No branch brings it directly.
TEST_F(PaneTest, YesOpensTheAudioSettingsAndTheirCloseBringsTheHint)
{
    makeOfflinePane();
    FakeSettingsDialog settings;
    host->dialog = &settings;
    std::unique_ptr<ModalAnswerer> answerer(
        answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { d->yesButton()->click(); }));
    // An empty list still counts as the first one and raises the question, though it gives no
    // reason to open the rooms tab.
    model->deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire({}, {}));
    ASSERT_TRUE(runUntil([&] { return answerer->answered(); }));
    EXPECT_EQ(host->calls, QStringList({ "onAVSettings" }));
    // The settings are still open at this point, so the hint must not have come yet.
    EXPECT_EQ(ModalAnswerer::findTopLevel<SettingsHelpDialog>(false), nullptr);
    emit settings.done();
    SettingsHelpDialog* hint = ModalAnswerer::findTopLevel<SettingsHelpDialog>();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->accessibleName(), QStringLiteral("You can always adjust the audio using the Settings button"));
    EXPECT_TRUE(hint->okButton()->isDefault());
    hint->okButton()->click();
    // The click closes the hint, but its deletion is deferred; this delivers it so that the lookup
    // below finds nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ModalAnswerer::findTopLevel<SettingsHelpDialog>(false), nullptr);
    EXPECT_EQ(pane->pages()->currentWidget(), pane->contactsPage()) << "an empty room list opens no tab";
}

} // namespace
