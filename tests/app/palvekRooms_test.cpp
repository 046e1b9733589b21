// The main window's rooms over loopback: a Palvek signed on at the fake manager server, whose room
// admissions name the loopback room server. Room windows are recording subclasses of RoomWidget that
// note what the main window asks of them; a second main window is the second client.
#include "app/palvek.h"
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "servers/fakeRoomServer.h"
#include "servers/loopback.h"
#include "servers/mgrBarriers.h"
#include "servers/mgrCalls.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrShellPushes.h"
#include "servers/mgrSignOn.h"
#include "servers/mgrTranslation.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/scaledRuns.h"
#include "support/urlCatcher.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/speechThread.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/invite/inviteContactDialog.h"
#include "ui/invite/inviteRoleOptionDialogs.h"
#include "ui/invite/inviteRoomDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/roomPeople.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomInvitations.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomWidget.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPagePersonalInfo.h"
#include "ui/signon/logInWithKeyWidget.h"
#include "ui/signon/logonWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// The data file gives this room to the user most tests sign on as, and signing on waits for it to
// appear in the tree. The second client enters it with the key ROOM-KEY-6001.
constexpr uint64_t kSignOnRoom = 6001;
constexpr uint64_t kSecondRoom = 6002;

// A room window that records the main window's calls that the room window's own issues give a body.
class RecordingRoom : public RoomWidget {
    Q_OBJECT
public:
    RecordingRoom(int kind, RoomWindowHost* host, MgrModel* manager, uint64_t user, const QString& name, int number)
        : RoomWidget(kind, host, manager, user, name, number, -1)
    {
    }
    // The counters take the place of behaviour: the slots below count a call and do not pass it
    // on. A window that was told to close is therefore still open and listed, and a test can look
    // it up and read how often it was told.
    int themes = 0;
    int closes = 0;
    int renewals = 0;
    int languageUpdates = 0;
    int lostConnections = 0;
    QStringList translations;

    // The window's own handling of a lost link runs only where a test asks for it.
    bool ownLostHandling = false;
    void onLostRoomConnection() override
    {
        // The loss is counted in either case, but the base class handles it only when
        // ownLostHandling is set. Otherwise a test about refusals would also start the report and
        // re-entry that follow a real loss.
        ++lostConnections;
        if (ownLostHandling)
            RoomWidget::onLostRoomConnection();
    }
    QString chatText() const
    {
        // Joins the chat lines with line breaks, so a test can look for a phrase without knowing
        // which line holds it.
        QStringList lines;
        for (int i = 0; i < chatPanel()->lineCount(); ++i)
            lines.append(chatPanel()->lineAt(i).m_text);
        return lines.join(QLatin1Char('\n'));
    }

public slots:
    void applyTheme() override { ++themes; }
    // The base class is not called, so closing through this slot leaves the window alive. The
    // QWidget close() used by other tests is a different way and does run the window's own closing
    // passes.
    void closeRoom() override { ++closes; }
    void getNewText2TextToken() { ++renewals; }
    void updateChatLanguage() override { ++languageUpdates; }
    void onTranslationResult(QString text) override { translations.append(text); }
};

// The main window under test. It adds two hooks: a copy of the translation usage reports it sends,
// and room windows of the recording type, on which the static casts throughout these tests rely.
class TestPalvek : public Palvek {
public:
    using Palvek::Palvek;
    QList<QByteArray> sentUsage;

    void send(ObjMsg* msg) override
    {
        // The bytes are copied before the message is handed to the base class, since afterwards it
        // belongs to the sending side. The report still goes out as usual.
        if (msg->opcode() == OP_TEXT_TO_TEXT_USAGE)
            sentUsage.append(testsupport::payloadBytes(*msg));
        Palvek::send(msg);
    }

protected:
    RoomWidget* buildRoomWindow(int kind, int number) override
    {
        return new RecordingRoom(kind, this, this, userId(), userName(), number);
    }
};

// Runs a timer's timeout now, as if its interval had passed.
void fire(QTimer& timer)
{
    // Stopping first keeps the interval from running out later and giving a second timeout. The
    // direct invocation runs the connected slots before fire() returns, so the caller can check
    // their effect on the next line.
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

// A clock that stands still until a test moves it. It is global because the window takes a plain
// function as its clock, which cannot carry state of its own.
int64_t g_fakeSeconds = 0;
int64_t fakeSeconds()
{
    return g_fakeSeconds;
}

// Starts a room server and a manager on two loopback addresses, then lets each test build one or
// two main windows against them. A test first builds and signs on, then drives rooms by clicks, by
// server messages or by calling the window's handlers. Handlers called directly need no server
// round trip, so their effects can be checked at once.
class PalvekRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        ASSERT_TRUE(tree.isValid());
        trust.usePrivateMode();
        // The server address is a global that the client reads, so the old value is kept here and
        // restored in TearDown(); otherwise later tests would try to reach a server that is gone.
        savedHost = gIMServer;
        gIMServer = address.toString();
        QString error;
        // The room server is started before the manager because the manager's options carry its
        // host and port. The manager puts these into its admissions, which is how a client finds
        // its way to the room.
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
        // Needs both servers to exist: the room server takes the users' pictures from the manager
        // from here on.
        followManagerPictures(*roomServer, *server);
        palvektest::installTree(trust, tree, address);
    }
    void TearDown() override
    {
        // The clients go before the servers, so that no window is still connected to a server
        // being destroyed. The second client goes first, then the room windows of the first one,
        // then its main window.
        second.reset();
        if (window)
            window->deleteAllRoomWindows();
        window.reset();
        // deleteLater() merely queues an event. Sending the deferred deletions here makes the room
        // windows disappear while both servers are still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        roomServer.reset();
        server.reset();
        // The executable directory and the clock are static settings of the main window class, so
        // they are put back for the tests that follow.
        Palvek::setExecutableDirectory(QString());
        Palvek::setSecondsClockForTest(nullptr);
        gIMServer = savedHost;
    }

    static void setPreference(const char* key, bool on)
    {
        // The path contains the product name, a global that is settled when a main window is
        // built. Calling this before build() could write under another name, where the window
        // would not look. The value is written out at the latest when the local settings object is
        // destroyed.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QLatin1String(key), on);
    }

    void build(QStringList args = {})
    {
        args.prepend(QStringLiteral("palvek"));
        // The texts are stored first and the pointers are taken in a second loop, when argBytes
        // has stopped growing. With the extra argument -minimized, for instance, argv holds two
        // entries, the program name first. Since both arrays are appended to, a test that builds
        // again must clear them beforehand.
        for (const QString& a : args)
            argBytes.push_back(a.toLocal8Bit());
        for (QByteArray& b : argBytes)
            argv.push_back(b.data());
        window = std::make_unique<TestPalvek>(int(argv.size()), argv.data(), qApp);
        window->resize(400, 600);
        window->show();
        // The preferences live under the edition's product name, known once the window is built.
        setPreference("showRoomOnInvite", showRoomOnInvite);
        // Fixed to off for these tests whatever the user's settings held before, whereas
        // showRoomOnInvite follows the fixture's member, which a test may change before it builds.
        setPreference("bringFrontAtChat", false);
    }

    void signOn(const QString& email, const QString& password, uint64_t roomToWaitFor)
    {
        LogonWidget* page = window->logonWidget();
        ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
        QTest::keyClicks(page->emailEdit(), email);
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return page->passwordEdit()->isVisible(); }));
        QTest::keyClicks(page->passwordEdit(), password);
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return window->m_loggedOn; }));
        // A room id of 0 skips the wait. The user signed on by signOnDev() needs this, because
        // that helper waits for a contact and not for a room.
        if (roomToWaitFor) {
            ASSERT_TRUE(runUntil([&] { return window->findRoomItem(roomToWaitFor) != nullptr; }));
        }
    }
    void signOnCara(QStringList args = {})
    {
        build(args);
        signOn(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"), kSignOnRoom);
    }

    // A double click on the room's row of the rooms tab.
    void clickRoom(uint64_t roomId)
    {
        // The row is found by its text, because the view's model is searched and not the manager's
        // items. The room must already be in the tree: findRoomItem() is dereferenced for each row
        // compared.
        PresenceWidget* pane = window->presenceWidget();
        pane->showRoomsTab();
        QTreeView* view = pane->roomsTab()->treeView();
        QModelIndex found;
        // The search calls itself for the children of a row, which a lambda can do only through a
        // named std::function. Once a row matches, the loop conditions end the search on every
        // level.
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < view->model()->rowCount(parent) && !found.isValid(); ++r) {
                const QModelIndex index = view->model()->index(r, 0, parent);
                if (index.data(Qt::DisplayRole).toString() == window->findRoomItem(roomId)->text())
                    found = index;
                walk(index);
            }
        };
        walk(QModelIndex());
        ASSERT_TRUE(found.isValid());
        // Scrolling comes before the position is computed, since visualRect() is relative to the
        // viewport and a row outside it could not be hit by the mouse.
        view->scrollTo(found);
        const QPoint at = view->visualRect(found).center();
        // A single click precedes the double click, as with a real mouse, so the row is current
        // when the double click arrives. The room must nevertheless be asked for once, which
        // several tests count.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The cast is sound because buildRoomWindow() makes nothing but RecordingRoom objects.
    RecordingRoom* roomAt(int index) { return static_cast<RecordingRoom*>(window->roomWindowAt(index)); }
    DragInviteWaitDialog* waitAt(int index) const
    {
        // Gives null for an index outside the list, and also when the entry is another kind of
        // dialog: the options dialog of an invitation can stand in the same list.
        return qobject_cast<DragInviteWaitDialog*>(window->waitDialogs().value(index));
    }
    RecordingRoom* openRoom(int kind, uint64_t roomId)
    {
        // Puts a window into the session without any request to the manager, so it is neither
        // entered nor connected. The id has to be written twice, to the window and to its entry
        // details, which are handed out as a copy and must be set back.
        auto* room = static_cast<RecordingRoom*>(window->createRoomWidget(kind));
        room->setRoomId(roomId);
        RoomEntryInfo entry = room->roomEntryInfo();
        entry.roomId = roomId;
        room->setRoomEntryInfo(entry);
        window->addRoom(room);
        return room;
    }
    void enterResponse(int32_t windowId, uint64_t roomId, const QString& key = QString())
    {
        // Feeds the window an admission as if the manager had sent it. The two ids may disagree on
        // purpose: windowId names a window, roomId a room. An empty key means that the entry did
        // not come from a key.
        RoomAdmission admission;
        admission.windowId = windowId;
        admission.roomId = roomId;
        admission.roomName = QStringLiteral("Reply Name");
        admission.enteredKey = key;
        window->onEnterRoomResponse(admission);
    }
    static int dialogsOver(QWidget* parent)
    {
        // Counts the shown message boxes whose direct parent is the given window. A box over
        // another room, or one without a parent, does not count.
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible() && d->parentWidget() == parent)
                ++n;
        return n;
    }

    // A second client (another main window) signed on as Dev and entering the sign-on room with its key:
    // its room window, null when it does not come.
    RoomWidget* secondEntersByKey()
    {
        // The second client gets the program name and no other argument. It is borrowed from the
        // first client's argv, so build() must have run before.
        secondArgv = { argv.front() };
        second = std::make_unique<TestPalvek>(1, secondArgv.data(), qApp);
        second->resize(400, 600);
        second->show();
        if (!runUntil([&] { return second->isConnectedToMgr(); }))
            return nullptr;
        // This client signs on through the protocol calls and skips the page, because its page is
        // of no interest here. secondSignsOnAsDev() does the same through the page, for tests
        // where the window needs its contacts and dialogs.
        second->sendGetAcctLogonInfo(QStringLiteral("dev@example.test"));
        second->sendLogonByEmail(QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"),
            uint8_t(MgrApi::kDefaultClientType), QStringLiteral("secondhost"), second->hardwareToken());
        if (!runUntil([&] { return second->userId() == 2002; }))
            return nullptr;
        // The window number is -1 since no room window exists yet; the client opens one when the
        // admission comes back with the key. The returned window need not be entered yet, so
        // callers wait for the users they expect.
        second->sendEnterRoomByKey(-1, QStringLiteral("ROOM-KEY-6001"), Guid(), Guid());
        if (!runUntil([&] { return second->findRoomWindow(kSignOnRoom) != nullptr; }))
            return nullptr;
        return second->findRoomWindow(kSignOnRoom);
    }

    // A second main window signed on as Dev (2002) through the sign-on page; false when it does not come.
    bool secondSignsOnAsDev()
    {
        secondArgv = { argv.front() };
        second = std::make_unique<TestPalvek>(1, secondArgv.data(), qApp);
        second->resize(400, 600);
        second->move(500, 0);
        second->show();
        if (!runUntil([&] { return second->isConnectedToMgr(); }))
            return false;
        LogonWidget* page = second->logonWidget();
        QTest::keyClicks(page->emailEdit(), QStringLiteral("dev@example.test"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        if (!runUntil([&] { return page->passwordEdit()->isVisible(); }))
            return false;
        QTest::keyClicks(page->passwordEdit(), QStringLiteral("tr0ub4dor"));
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        // Being logged on is not enough: the tests need the other user in this client's contact
        // list, which arrives separately.
        return runUntil([&] { return second->m_loggedOn && second->findBuddyItem(2001) != nullptr; });
    }

    void signOnDev()
    {
        build();
        signOn(QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"), 0);
        // The wait is for contact 3004, one that several invitation tests use right after signing
        // on.
        ASSERT_TRUE(runUntil([&] { return window->findBuddyItem(3004) != nullptr; }));
    }
    // Selects the contacts in the contacts list, in this order.
    void selectContacts(const QList<uint64_t>& ids)
    {
        ContactsView* view = window->presenceWidget()->contactsView();
        view->selectionModel()->clearSelection();
        for (uint64_t id : ids) {
            BuddyItem* item = window->findBuddyItem(id);
            ASSERT_NE(item, nullptr) << id;
            // The list shows a mapped view of the contact model, so the item's own index has to be
            // translated. An invalid result would mean that the contact is filtered out of the
            // list.
            const QModelIndex index = view->mapFromSource(item->index());
            ASSERT_TRUE(index.isValid()) << id;
            view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static QList<VDialog*> openDialogs()
    {
        QList<VDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                found.append(d);
        return found;
    }

    LoopbackTrust trust;
    QTemporaryDir tree;
    // Two different loopback addresses, so that the room server is reached through the address in
    // the admission and not by chance through the manager's.
    QHostAddress address = processLoopbackAddress(21);
    QHostAddress roomAddress = processLoopbackAddress(22);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<FakeRoomServer> roomServer;
    // Owns the bytes that the pointers in argv refer to. The two are filled together and must be
    // cleared together.
    std::vector<QByteArray> argBytes;
    std::vector<char*> argv;
    std::vector<char*> secondArgv;
    std::unique_ptr<TestPalvek> window;
    std::unique_ptr<TestPalvek> second;
    // Read once per build(), so a test that wants it off has to change it before it signs on.
    bool showRoomOnInvite = true;
};

// ---- Room navigation ----

TEST_F(PalvekRooms, AClickedRoomOpensEntersAndIsRaisedByASecondClickWhileASecondClientSeesTheFirst)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    // One double click asks to enter once.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_ENTER_ROOM_CLICKED_V2) > 0; }));
    // Waits until the manager has received everything this client sent. Without that a second,
    // superfluous request could still be on its way when the count is compared with 1.
    ASSERT_TRUE(managerHasAllFrom(*server, *window));
    EXPECT_EQ(server->countReceived(OP_ENTER_ROOM_CLICKED_V2), 1);
    RecordingRoom* room = roomAt(0);
    EXPECT_EQ(window->roomEntryKind(room), 3);
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(room->windowTitle().startsWith(QStringLiteral("Sign-on Room"))) << room->windowTitle().toStdString();
    ASSERT_TRUE(runUntil([&] { return room->isEntered(); }));
    EXPECT_TRUE(roomServer->usersIn(kSignOnRoom).contains(2001));

    // A second click raises the same window; minimised, refreshLayout() comes 10 ms later.
    clickRoom(kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 1);
    room->showMinimized();
    // A minimised window must come back through the same call that a click in the tree leads to,
    // and without a second window for the room.
    window->onGoToRoom(kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 1);
    ASSERT_TRUE(runUntil([&] { return !room->isMinimized(); }));

    // A second client (another main window) enters the same room with its key and sees the first; the
    // first sees it too.
    RoomWidget* seen = secondEntersByKey();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->roomEntryInfo().kind, kRoomEntryByKey);
    EXPECT_TRUE(runUntil([&] { return seen->hasUser(2001) && room->hasUser(2002); }));

    // An entry answer matching another window by number keeps the connected window of the room.
    ASSERT_TRUE(room->isConnected());
    // This window belongs to another room and is not connected. The answer carries its number but
    // the id of the first room, so two windows claim the admission. The connected one must win,
    // and the one named by number is deleted.
    RecordingRoom* duplicate = openRoom(2, kSecondRoom);
    const int duplicateNumber = window->roomWindowNumber(duplicate);
    QPointer<RecordingRoom> watched(duplicate);
    enterResponse(duplicateNumber, kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 1);
    EXPECT_EQ(window->roomWindowAt(0), room);
    // The duplicate is only marked for deletion by the answer. The pointer turns null once the
    // queued deletion has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(PalvekRooms, ANameSavedInTheSettingsRenamesTheOwnUserInTheOpenRoomForBothClients)
{
    server->addRule(failureRule(OP_PAID_FEATURE_QUERY, 0));
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    RecordingRoom* room = roomAt(0);
    ASSERT_TRUE(runUntil([&] { return room->isEntered(); }));
    RoomWidget* seen = secondEntersByKey();
    ASSERT_NE(seen, nullptr);
    ASSERT_TRUE(runUntil([&] { return seen->hasUser(2001) && room->hasUser(2002); }));

    // The account record of the sign-on is in; the page needs its right and all three names.
    ASSERT_TRUE(runUntil([&] { return !window->ownAccountItem()->fullName().isEmpty(); }));
    uint8_t bytes[32] = {};
    // Each right is one bit, counted from the top of its byte. An id of 10, for example, lies in
    // byte 10 / 8 = 1 at bit 7 - 10 % 8 = 5, which is the value 0x20. The 32 bytes have room for
    // 256 ids.
    for (AccountPermission id : { AccountPermission::EditNames, AccountPermission::PersonalInformation })
        bytes[int(id) / 8] |= uint8_t(1u << (7 - int(id) % 8));
    window->ownAccountItem()->setPermissions(bytes, 32);
    window->ownAccountItem()->setFirstName(QStringLiteral("Cara"));
    window->ownAccountItem()->setLastName(QStringLiteral("Test"));
    window->showSettingsDlg(false);
    VSettingsDialog* dialog = window->settingsWindow();
    ASSERT_NE(dialog, nullptr);
    dialog->settingsList()->setCurrentRow(0);
    SettingsPagePersonalInfo* page = dialog->personalInfoPage();
    ASSERT_NE(page, nullptr);
    QLineEdit* name = page->form().lineEdit_displayName;
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    // The spaces at both ends are deliberate: the name expected everywhere below has none, so
    // saving must trim it.
    QTest::keyClicks(name, QStringLiteral(" Cara Renamed "));
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog->messageLabel()->isVisible(); }));

    // This window: its own record, row, chat and session carry the new name.
    const QString renamed = QStringLiteral("Cara Renamed");
    // The new name lives in four places of the room window: the user record, the row in the people
    // list, the chat and the window's own user name. One left behind would show the old name in
    // part of the window.
    EXPECT_EQ(room->findUser(2001)->m_displayName, renamed);
    EXPECT_TRUE(RoomModel::itemText(room->findUserItem(2001)).contains(renamed));
    EXPECT_EQ(room->chatPanel()->ownName, renamed);
    EXPECT_EQ(room->userName(), renamed);
    // The other client hears it through the room server.
    ASSERT_TRUE(runUntil([&] {
        // The record is checked for null inside the wait, because it is looked up anew on each
        // try.
        const UserRecord* record = seen->findUser(2001);
        return record && record->m_displayName == renamed;
    }));
    EXPECT_TRUE(RoomModel::itemText(seen->findUserItem(2001)).contains(renamed));
    QTest::mouseClick(dialog->form().pushButton_close, Qt::LeftButton);

    // The account record brings a name changed on the portal: the open room takes it too.
    const QString portal = QStringLiteral("Cara Portal");
    window->ownAccountItem()->setDisplayName(portal);
    window->onLanguageChanged(false, false, true);
    // The change arrives without a language change, through the third flag alone. The name must
    // still be carried to the open room and from there to the other client.
    EXPECT_EQ(room->findUser(2001)->m_displayName, portal);
    EXPECT_EQ(room->userName(), portal);
    ASSERT_TRUE(runUntil([&] { return seen->findUser(2001)->m_displayName == portal; }));
    // A record without a display name leaves the rooms' name alone.
    window->ownAccountItem()->setDisplayName(QString());
    window->onLanguageChanged(false, false, true);
    EXPECT_EQ(room->userName(), portal);
}

TEST_F(PalvekRooms, WithPicturesOnThePeopleListShowsEachPresentersPictureFromTheManager)
{
    signOnCara();
    // Set after signing on, when the settings path is known, and before the click, so that the
    // room window finds it when it opens.
    setPreference("roomfacesOn", true);
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    RecordingRoom* room = roomAt(0);
    ASSERT_TRUE(runUntil([&] { return room->isEntered(); }));
    RoomWidget* seen = secondEntersByKey();
    ASSERT_NE(seen, nullptr);

    // Both are presenters of the room: each list shows both pictures at 50 x 50, each in the colour of
    // the manager's picture of that user (hue 57 for 2001, 154 for 2002).
    const auto pictureHue = [](RoomWidget* r, uint64_t user) {
        // Negative results tell two failures apart: -1 means the row or its picture is missing, -2
        // that the icon is not 50 x 50. The wait below goes on until the value is 0 or more, and
        // prints it if that does not happen.
        QStandardItem* row = r->findUserItem(user);
        if (!row || row->data(kPeoplePictureRole).toByteArray().isEmpty())
            return -1;
        const QImage icon = row->icon().pixmap(QSize(50, 50)).toImage();
        return icon.size() == QSize(50, 50) ? icon.pixelColor(25, 25).hue() : -2;
    };
    for (RoomWidget* r : { static_cast<RoomWidget*>(room), seen }) {
        for (const auto& expected : { std::make_pair(uint64_t(2001), 57), std::make_pair(uint64_t(2002), 154) }) {
            const uint64_t user = expected.first;
            const int hue = expected.second;
            // The pictures arrive some time after the users do, so the hue is waited for. It is
            // compared with a tolerance of 8, which is still far less than the distance between 57
            // and 154.
            ASSERT_TRUE(runUntil([&] { return pictureHue(r, user) >= 0; })) << user << " " << pictureHue(r, user);
            EXPECT_NEAR(pictureHue(r, user), hue, 8) << user;
        }
    }
    EXPECT_EQ(room->peoplePane()->list()->iconSize(), QSize(50, 50));
    room->resize(1024, 730);
    EXPECT_FALSE(testsupport::saveGrab(room, QStringLiteral("PalvekRooms.peoplePictures")).isEmpty());
}

TEST_F(PalvekRooms, AContactsNewPictureReachesARoomEnteredAfterwardsAndItsProfile)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    ASSERT_TRUE(runUntil([&] { return roomAt(0)->isEntered(); }));
    ASSERT_TRUE(secondSignsOnAsDev());
    // The hue in the middle of a picture: the manager's own picture of Cara is yellow-green (57), the one
    // she uploads blue.
    const auto hueOf = [](const QPixmap& picture) {
        // The colour is read at the centre of the picture, where frames or rounded corners do not
        // reach. A missing picture gives -1, which lies outside the range of real hues.
        if (picture.isNull())
            return -1;
        const QImage image = picture.toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2).hue();
    };
    const auto devsContactHue = [&] {
        BuddyItem* cara = second->findBuddyItem(2001);
        return cara && cara->hasPicture(0) ? hueOf(cara->profilePicture()) : -1;
    };
    ASSERT_TRUE(runUntil([&] { return devsContactHue() >= 0; }));
    EXPECT_NEAR(devsContactHue(), 57, 8);
    // The picture files are the data directory's, which both clients of this process share: Dev's own
    // process would keep his copy of the old picture (an upload pushed to him is not stored), so his
    // copy is put back after Cara's upload replaced it.
    int format = 0;
    uint64_t stamp = 0;
    QByteArray old;
    // Keeps the old file and its stamp before the upload replaces them. The stamp of 7 is asserted
    // because the test later writes the copy back under it, which only works as an outdated copy
    // if it is the old value.
    second->loadCachedImage(2001, 0, format, stamp, old);
    ASSERT_FALSE(old.isEmpty());
    ASSERT_EQ(stamp, 7u);

    QImage blue(96, 96, QImage::Format_RGB32);
    blue.fill(QColor(30, 80, 230));
    const int blueHue = QColor(30, 80, 230).hue();
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "JPG");
    // The picture is uploaded under both kinds, 0 and 1. The contact picture checked in this test
    // is the one of kind 0.
    for (int kind : { 0, 1 })
        window->sendSetProfileImage(window->userId(), kind, 1, jpg);
    ASSERT_TRUE(runUntil([&] { return std::abs(devsContactHue() - blueHue) <= 8; })) << devsContactHue();
    // From here on the cache again holds the old picture, while the contact in memory has the new
    // one. If the room took the picture from the cache, it would show 57 and not the blue.
    second->storeCachedImage(2001, stamp, 0, format, old);

    // Dev enters the room she is in only now: his people list and her profile there show the new picture.
    second->sendEnterRoomByKey(-1, QStringLiteral("ROOM-KEY-6001"), Guid(), Guid());
    ASSERT_TRUE(runUntil([&] {
        RoomWidget* seen = second->findRoomWindow(kSignOnRoom);
        return seen && seen->isEntered() && seen->hasUser(2001);
    }));
    RoomWidget* seen = second->findRoomWindow(kSignOnRoom);
    // Looks at the picture as the room window holds it. Waiting for the first one and then
    // comparing shows that the old picture was not used even for a moment.
    const auto roomHue = [&] { return hueOf(seen->userFullPicture(2001)); };
    // The room's first picture of her is the one it asked the manager for: the new one, and asking did
    // not bring the old one back to his contacts either.
    ASSERT_TRUE(runUntil([&] { return roomHue() >= 0; }));
    EXPECT_NEAR(roomHue(), blueHue, 8);
    EXPECT_NEAR(devsContactHue(), blueHue, 8);
    seen->showUserProfile(2001);
    ASSERT_NE(seen->profileDialog(), nullptr);
    EXPECT_NEAR(hueOf(seen->profileDialog()->pictureLabel()->pixmap(Qt::ReturnByValue)), blueHue, 8);
    seen->profileDialog()->close();
}

TEST_F(PalvekRooms, AnEntryAnswerForTwoUnconnectedWindowsKeepsTheOneItsNumberNames)
{
    signOnCara();
    RecordingRoom* byNumber = openRoom(2, kSecondRoom);
    RecordingRoom* byRoom = openRoom(2, kSignOnRoom);
    // The number names the first window and the room id belongs to the second. Neither is
    // connected, so the number decides: that window takes over room 6001 and the other one goes.
    enterResponse(window->roomWindowNumber(byNumber), kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_EQ(window->roomWindowAt(0), byNumber);
    EXPECT_EQ(window->findRoomWindow(kSignOnRoom), byNumber);
    Q_UNUSED(byRoom);
}

TEST_F(PalvekRooms, ARefusalWithTheLostFlagKeepsAnEnteredWindowEveryOtherRefusedWindowCloses)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    RecordingRoom* lost = roomAt(0);
    ASSERT_TRUE(runUntil([&] { return lost->isEntered(); }));
    // The last argument is the lost flag. For a window that was entered it means that the
    // connection may come back, so the window stays, is told of the loss once, and the error is
    // shown beside it.
    window->onEnterRoomRefused(window->roomWindowNumber(lost), 3, 0, QStringLiteral("No entry"), QString(), true);
    EXPECT_EQ(lost->lostConnections, 1);
    EXPECT_TRUE(lost->isVisible());
    ASSERT_NE(window->enterRoomErrorDialog(), nullptr);
    window->enterRoomErrorDialog()->close();

    // A window that never got into its room has no connection to get back: it goes, lost flag or not.
    for (const bool lostFlag : { true, false }) {
        SCOPED_TRACE(lostFlag ? "lost" : "plain");
        RecordingRoom* refused = openRoom(2, kSecondRoom);
        refused->show();
        window->onEnterRoomRefused(
            window->roomWindowNumber(refused), 3, 0, QStringLiteral("No entry"), QString(), lostFlag);
        EXPECT_EQ(refused->lostConnections, 0);
        EXPECT_FALSE(refused->isVisible());
        // The state of the window can still be looked up after the refusal, but it is no longer
        // live, and a search by room does not find it. Clearing askOnClose keeps its closing from
        // asking the user anything.
        EXPECT_FALSE(window->findRoomState(refused)->live);
        EXPECT_FALSE(window->findRoomState(refused)->askOnClose);
        EXPECT_EQ(window->findRoomWindow(kSecondRoom), nullptr);
        ASSERT_NE(window->enterRoomErrorDialog(), nullptr);
        window->enterRoomErrorDialog()->close();
    }

    // Beyond the second counted failure a refusal is only logged.
    window->setFailureCountForTest(3);
    // No window has the number 99, so the error dialog is all that could appear, and with the
    // count at 3 it must not.
    window->onEnterRoomRefused(99, 3, 0, QStringLiteral("Again"), QString(), false);
    EXPECT_EQ(window->enterRoomErrorDialog(), nullptr);
}

TEST_F(PalvekRooms, TheStartingEntryServiceShowsNothingForFifteenSecondsAndTheErrorAtSixteen)
{
    signOnCara();
    Palvek::setSecondsClockForTest(&fakeSeconds);
    LogCapture log;
    // The first failure starts the wait at 1000. At 1015 exactly 15 seconds have passed, which is
    // still silent. At 1016 it is 16, and the error appears together with its log line.
    g_fakeSeconds = 1000;
    window->onEnterRoomRequestFailed(0, QStringLiteral("Starting up"), QString());
    EXPECT_EQ(log.count(QStringLiteral("Room entry service initializing timer started")), 1);
    EXPECT_EQ(window->enterRoomErrorDialog(), nullptr);
    g_fakeSeconds = 1015;
    window->onEnterRoomRequestFailed(0, QStringLiteral("Starting up"), QString());
    EXPECT_EQ(window->enterRoomErrorDialog(), nullptr);
    g_fakeSeconds = 1016;
    window->onEnterRoomRequestFailed(0, QStringLiteral("Starting up"), QString());
    ASSERT_NE(window->enterRoomErrorDialog(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Room entry service still initializing after 16 seconds")), 1);
    // An entry answer closes the error and clears the wait.
    enterResponse(12345, 999);
    // The answer named a window and a room that do not exist, and still resets the wait to 0: it
    // proves that the entry service is working again.
    EXPECT_EQ(window->entryServiceWaitStart(), 0);
}

TEST_F(PalvekRooms, ABreakoutEndOfKindZeroClosesEveryBreakoutWindowAndShowsOneDialogOverTheMainRoom)
{
    signOnCara();
    RecordingRoom* mainRoom = openRoom(2, kSignOnRoom);
    mainRoom->show();
    // Three breakouts of room 6001 give four windows with the main one. Each notes the room it
    // came from, which is what the end of the breakouts goes by.
    window->onBreakoutSend(2002, kSignOnRoom, 8101, QStringLiteral("Group 1"), 3);
    window->onBreakoutSend(2002, kSignOnRoom, 8102, QStringLiteral("Group 2"), 3);
    window->onBreakoutSend(2002, kSignOnRoom, 8103, QStringLiteral("Group 3"), 3);
    ASSERT_EQ(window->roomWindowCount(), 4);
    EXPECT_EQ(window->countBreakoutRooms(mainRoom), 3);
    RecordingRoom* first = static_cast<RecordingRoom*>(window->findRoomWindow(8101));
    EXPECT_EQ(first->sessionKind(), 3);
    EXPECT_EQ(first->roomEntryInfo().kind, kRoomEntryBreakout);
    EXPECT_EQ(first->roomEntryInfo().sourceRoomId, kSignOnRoom);
    EXPECT_EQ(window->findRoomState(first)->userList, QList<uint64_t>({ 2001 }));

    window->onBreakoutEnded(0, kSignOnRoom, 0);
    for (uint64_t id : { 8101, 8102, 8103 }) {
        // The windows can still be found by their room because the recording closeRoom() counts
        // and does not close. Their link to the main room must be gone, so that they no longer
        // count among its breakouts.
        auto* room = static_cast<RecordingRoom*>(window->findRoomWindow(id));
        EXPECT_EQ(room->closes, 1) << id;
        EXPECT_EQ(window->findRoomState(room)->mainRoomId, 0u);
    }
    EXPECT_EQ(mainRoom->closes, 0);
    // One dialog for three closed windows, and over the main room, since the breakout windows are
    // on their way out.
    EXPECT_EQ(dialogsOver(mainRoom), 1);
}

// The main room's window tells the main window what the room server said of its breakouts, and the main
// window acts on it, as when it hears of them itself.
TEST_F(PalvekRooms, ABreakoutEndTheMainRoomWindowHearsClosesItsBreakoutWindows)
{
    signOnCara();
    RecordingRoom* mainRoom = openRoom(2, kSignOnRoom);
    mainRoom->show();
    for (uint64_t id : { 8101, 8102 })
        window->onBreakoutSend(2002, kSignOnRoom, id, QStringLiteral("Group"), 3);
    ASSERT_EQ(window->countBreakoutRooms(mainRoom), 2);

    // The room window's own slot is called here, not the main window's handler. The ids are zero,
    // so the main window has to know from the sending window which main room is meant.
    mainRoom->onBreakoutEnd(0, 0, 0);
    for (uint64_t id : { 8101, 8102 })
        EXPECT_EQ(static_cast<RecordingRoom*>(window->findRoomWindow(id))->closes, 1) << id;
    EXPECT_EQ(mainRoom->closes, 0);
    EXPECT_EQ(dialogsOver(mainRoom), 1);
}

TEST_F(PalvekRooms, ABreakoutMessageTheMainRoomWindowHearsShowsOverItsBreakoutWindow)
{
    struct Case {
        uint8_t kind;
        uint64_t breakoutId;
        uint64_t shownOver; // the breakout window the message shows over
    };
    // Kind 0 goes to the last breakout window of the main room, any other kind to the named one.
    const Case cases[] = { { 1, 8101, 8101 }, { 0, 0, 8102 } };
    signOnCara();
    RecordingRoom* mainRoom = openRoom(2, kSignOnRoom);
    for (uint64_t id : { 8101, 8102 })
        window->onBreakoutSend(2002, kSignOnRoom, id, QStringLiteral("Group"), 3);
    for (const Case& c : cases) {
        // The first case names 8101 and must show there. The second has kind 0 and the id 0, so
        // the message goes to 8102, the breakout opened last.
        mainRoom->onBreakoutMessage(c.kind, c.breakoutId, 0, QStringLiteral("Five minutes left"));
        for (uint64_t id : { 8101, 8102 })
            EXPECT_EQ(dialogsOver(window->findRoomWindow(id)), id == c.shownOver ? 1 : 0) << int(c.kind) << " " << id;
        EXPECT_EQ(dialogsOver(mainRoom), 0);
        // The boxes are closed after each case. Otherwise the message of the first case would
        // still be counted over 8101 in the second.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w))
                w->close();
    }
}

TEST_F(PalvekRooms, AUserMovedToAnotherRoomFromARoomWindowTakesTheMainWindowThere)
{
    signOnCara();
    RecordingRoom* from = openRoom(2, kSignOnRoom);
    ASSERT_EQ(window->findRoomWindow(kSecondRoom), nullptr);
    // Called through the interface that a room window has of its host, which is the way such a
    // request comes in. The window the user came from stays open, so two are expected.
    static_cast<RoomWindowHost*>(window.get())->goToRoom(from, kSecondRoom, QStringLiteral("Second"));
    RoomWidget* there = window->findRoomWindow(kSecondRoom);
    ASSERT_NE(there, nullptr);
    EXPECT_NE(there, from);
    EXPECT_EQ(window->roomWindowCount(), 2);
}

TEST_F(PalvekRooms, MinimizedOnTheCommandLineOpensAClickedRoomMinimised)
{
    signOnCara({ QStringLiteral("-minimized") });
    window->onGoToRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_TRUE(roomAt(0)->isMinimized());

    // Once its window was closed (its first pass leaves the session's list, the window waits for its
    // second pass), a click opens one new window and the next click raises that one.
    QPointer<RecordingRoom> closed(roomAt(0));
    // close() runs the first pass at once: the window leaves the list and waits for its timer. The
    // pointer is checked next because the object must still exist at this point for the test to
    // mean anything.
    closed->close();
    EXPECT_EQ(window->roomWindowCount(), 0);
    ASSERT_FALSE(closed.isNull());
    window->onGoToRoom(kSignOnRoom);
    window->onGoToRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_NE(roomAt(0), closed.data());
    EXPECT_TRUE(window->findRoomState(roomAt(0))->live);
    EXPECT_TRUE(roomAt(0)->isMinimized());

    // The second pass asks the main window to destroy the old one (message 55), which it does later.
    fire(closed->exitTimer());
    // The old window's end must not touch its successor, which has the same room id. The count
    // therefore stays at 1.
    ASSERT_TRUE(runUntil([&] { return closed.isNull(); }));
    EXPECT_EQ(window->roomWindowCount(), 1);
}

TEST_F(PalvekRooms, AnEntryAnswerWithAKeyAndNoWindowOpensTheKeyRoomWithEntryKindFour)
{
    signOnCara();
    LogCapture log;
    // The number -1 belongs to no window. Without a key nothing tells the client what the
    // admission is for, so it is logged and dropped; with a key the same answer opens the window.
    enterResponse(-1, kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("room should have been created before you asked to enter it.")), 1);
    enterResponse(-1, kSignOnRoom, QStringLiteral("ROOM-KEY-6001"));
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_EQ(roomAt(0)->roomEntryInfo().kind, kRoomEntryByKey);
    EXPECT_EQ(roomAt(0)->roomEntryInfo().key, QStringLiteral("ROOM-KEY-6001"));
    // The number 12345 matches nothing, so the window is found by its key.
    EXPECT_EQ(window->findRoomWindowByNumber(12345, QStringLiteral("ROOM-KEY-6001")), roomAt(0));
}

TEST_F(PalvekRooms, InAKeyLogInMessage55ForTheLastRoomEndsTheProcess)
{
    signOnCara();
    // Set by hand after an ordinary sign-on, which gives the test a complete session with two
    // rooms and still lets the rule for key log-ins apply.
    window->m_keyLogon = true;
    RecordingRoom* first = openRoom(2, kSignOnRoom);
    RecordingRoom* last = openRoom(2, kSecondRoom);
    QPointer<RecordingRoom> watched(first);
    // The message is built, handled and deleted by the test itself, because the handler is called
    // directly and no queue takes it over. The first one leaves a room open, so the program has to
    // go on.
    auto* msg = new VThreadMsg(Palvek::kMsgRoomWindowDestroyed, nullptr);
    msg->setObject(first);
    window->onThreadMsg(msg);
    delete msg;
    EXPECT_EQ(window->roomWindowCount(), 1);
    EXPECT_FALSE(window->m_exitRequested);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    msg = new VThreadMsg(Palvek::kMsgRoomWindowDestroyed, nullptr);
    msg->setObject(last);
    LogCapture log;
    window->onThreadMsg(msg);
    delete msg;
    EXPECT_EQ(window->roomWindowCount(), 0);
    EXPECT_TRUE(window->m_exitRequested);
    EXPECT_EQ(log.count(QStringLiteral("close app when room exits. Vessra or Event Key")), 1);
    // Deletes the last room window before the wait below, so the exit goes on without it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The exit's shutdown notice reaches the server before the window goes.
    EXPECT_TRUE(runUntil([&] { return server->countReceived(1190) == 1; }));
}

// ---- Earlier shell steps that reach the rooms ----

TEST_F(PalvekRooms, AThemeChangeRestylesEveryRoomAKeyErrorClosesItsWindowAndALogOnElsewhereClosesAll)
{
    signOnCara();
    RecordingRoom* first = openRoom(2, kSignOnRoom);
    RecordingRoom* second = openRoom(2, kSecondRoom);
    first->show();
    second->show();
    // The windows may have been styled while they were created and shown, so the check is for one
    // more run and not for a fixed number.
    const int before = first->themes;
    window->setThemeIndex(3, false);
    EXPECT_EQ(first->themes, before + 1);
    EXPECT_EQ(second->themes, before + 1);

    // Each close runs the window's two passes; message 55 then has the main window delete it.
    // A key error carries the number of the window it concerns: that window closes.
    QPointer<RecordingRoom> watchedSecond(second);
    // The second argument is the number of the room window that the key was used for. The other
    // room has to stay open and in the list.
    window->onKeyError(21, uint16_t(window->roomWindowNumber(second)), QString(), QString());
    ASSERT_NE(window->keyErrorDialog(), nullptr);
    window->keyErrorDialog()->close();
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_EQ(window->roomWindowAt(0), first);
    // The timer of the closing window is run by hand, so that the test does not wait for its
    // second pass. The deletion follows by message and is waited for.
    fire(second->exitTimer());
    ASSERT_TRUE(runUntil([&] { return watchedSecond.isNull(); }));

    RecordingRoom* third = openRoom(2, kSecondRoom);
    third->show();
    // The pointers are set up before the windows are closed, since the raw ones cannot show that
    // an object has been deleted.
    QPointer<RecordingRoom> watchedFirst(first);
    QPointer<RecordingRoom> watchedThird(third);
    // Rooms made by openRoom() have no connection, so both are closed by this call.
    window->closeUnconnectedRoomWindows();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(third->isVisible());
    EXPECT_EQ(window->roomWindowCount(), 0);
    fire(first->exitTimer());
    fire(third->exitTimer());
    ASSERT_TRUE(runUntil([&] { return watchedFirst.isNull() && watchedThird.isNull(); }));

    RecordingRoom* fourth = openRoom(2, kSignOnRoom);
    fourth->show();
    // Logged on elsewhere: every room closes under the notice.
    QPointer<RecordingRoom> watchedFourth(fourth);
    window->onLogonElsewhere();
    EXPECT_FALSE(fourth->isVisible());
    EXPECT_EQ(window->roomWindowCount(), 0);
    fire(fourth->exitTimer());
    ASSERT_TRUE(runUntil([&] { return watchedFourth.isNull(); }));
}

TEST_F(PalvekRooms, ARefusedKeyLogInKeepsAConnectedRoomSilentlyAndOtherwiseClosesItAndOkExits)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    RecordingRoom* connected = roomAt(0);
    ASSERT_TRUE(runUntil([&] { return connected->isConnected(); }));
    // The key log-in is simulated after a normal sign-on. As long as a room is connected, a
    // refused log-on must not disturb the user: there is no dialog, the room stays, and the flag
    // is kept.
    window->m_keyLogon = true;
    window->onLogonFailed(22, 0, QString(), QString());
    EXPECT_EQ(window->logonErrorDialog(), nullptr);
    EXPECT_EQ(window->roomWindowCount(), 1);
    EXPECT_TRUE(window->m_keyLogon);

    window->closeAllRoomWindows();
    // This window is merely waiting for its room. Now the same kind of refusal closes it, drops
    // the key log-in and shows its reason, and OK ends the program.
    RecordingRoom* waiting = openRoom(2, kSecondRoom);
    waiting->show();
    window->onLogonFailed(21, 0, QString(), QString());
    EXPECT_EQ(window->roomWindowCount(), 0);
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_FALSE(window->m_keyLogon);
    ASSERT_NE(window->logonErrorDialog(), nullptr);
    EXPECT_EQ(window->logonErrorDialog()->text(), QStringLiteral("Sorry, that key has expired."));
    QTest::mouseClick(window->logonErrorDialog()->okButton(), Qt::LeftButton);
    EXPECT_TRUE(window->m_exitRequested);
}

TEST_F(PalvekRooms, AnAccountChangeReappliesTheRoomToolBarsAndADownloadExitsTheRoomsWithReasonSeven)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    // One double click asks to enter once.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_ENTER_ROOM_CLICKED_V2) > 0; }));
    ASSERT_TRUE(managerHasAllFrom(*server, *window));
    EXPECT_EQ(server->countReceived(OP_ENTER_ROOM_CLICKED_V2), 1);
    RecordingRoom* room = roomAt(0);
    ASSERT_TRUE(runUntil([&] { return room->isEntered(); }));
    // The number of runs so far is kept because entering the room applies the permissions too. The
    // account change must add exactly one.
    const int runs = room->permissionRuns();
    window->onLanguageChanged(false, false, true);
    EXPECT_EQ(room->permissionRuns(), runs + 1);

    // Catches both schemes, so that no browser is started whichever one the download address has.
    UrlCatcher links;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &links, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &links, "open");
    window->onNeedNewVersion();
    // The reason is checked in the window first and then as the room server received it, which
    // proves that the exit was sent and not just noted.
    EXPECT_EQ(room->exitReason(), Palvek::kRoomExitForUpgrade);
    ASSERT_TRUE(runUntil([&] { return !roomServer->roomExits().isEmpty(); }));
    EXPECT_EQ(roomServer->roomExits().first().reason, 7);
    // The catcher is local to this test and the shared fixture does not remove URL handlers, so
    // both are taken away here.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST_F(PalvekRooms, ALostRoomIsEnteredAgainAndARefusedRoomNeverEnteredIsNotAskedForAgain)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    // One double click asks to enter once.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_ENTER_ROOM_CLICKED_V2) > 0; }));
    ASSERT_TRUE(managerHasAllFrom(*server, *window));
    EXPECT_EQ(server->countReceived(OP_ENTER_ROOM_CLICKED_V2), 1);
    RecordingRoom* room = roomAt(0);
    ASSERT_TRUE(runUntil([&] { return room->isConnected() && roomServer->usersIn(kSignOnRoom).contains(2001); }));
    LogCapture log;
    // Turned on before the user is dropped. Without it the recording override would just count the
    // loss, and the report timer awaited below would not start.
    room->ownLostHandling = true;
    roomServer->dropUser(kSignOnRoom, 2001);
    ASSERT_TRUE(runUntil([&] { return room->lossReportTimer().isActive(); }));
    // Runs the report at once. The log line proves that the client asked the manager for the room
    // again, and the wait after it that the room really came back.
    fire(room->lossReportTimer());
    EXPECT_EQ(log.count(QStringLiteral("sendEnterRoom rid 6001")), 1);
    ASSERT_TRUE(runUntil([&] { return room->isConnected(); }));

    // A window whose entry was refused with the lost flag has no room to go back to: its loss report
    // asks for nothing, so the refusals do not repeat every five seconds.
    RoomWidget* refused = window->createRoomWidget(2);
    refused->setRoomId(kSecondRoom);
    window->addRoom(refused);
    // This window has an id but was not entered. Its report must lead to neither of the two entry
    // requests.
    window->reportLostRoomConnection(refused);
    EXPECT_EQ(log.count(QStringLiteral("sendEnterRoom rid 6002")), 0);
    EXPECT_EQ(log.count(QStringLiteral("sendPulledInEnterRoom rid 6002")), 0);
}

TEST_F(PalvekRooms, ARoomWindowStillClosingGoesWithItsMainWindow)
{
    // A window whose first close pass ran is out of the session's list, and its second pass is 50 ms
    // away; the main window destroyed meanwhile (sign-out rebuild, exit) takes it along, so that pass can
    // never reach the session's audio state after it is gone.
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    // A guarded pointer, because the room is expected to be deleted along with the main window and
    // is looked at after that.
    QPointer<RecordingRoom> room(roomAt(0));
    ASSERT_TRUE(runUntil([&] { return room->isEntered(); }));
    room->close();
    EXPECT_EQ(window->roomWindowCount(), 0);
    // The running timer shows that the test is between the two passes, the very moment it is
    // about. Had the second pass already run, the rest would prove nothing.
    ASSERT_TRUE(room->exitTimer().isActive());
    window.reset();
    EXPECT_TRUE(room.isNull());
    // Not reached when the room went as it should. If it did survive, its second pass would run
    // here, against a main window that no longer exists.
    if (room)
        fire(room->exitTimer());
    // What the closing left queued runs now, with both windows gone.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PalvekRooms, TheTrayExitClosesAnEnteredRoomInOrderAndEndsWithZero)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    QPointer<RecordingRoom> room(roomAt(0));
    ASSERT_TRUE(runUntil([&] { return room->isEntered(); }));
    ASSERT_TRUE(runUntil([&] { return roomServer->usersIn(kSignOnRoom).contains(2001); }));
    window->trayExit();
    // The first pass closed the room: out of the list, hidden, its exit on its way.
    EXPECT_EQ(window->roomWindowCount(), 0);
    // The object must still be alive after the first pass. It is hidden and unlisted, but its exit
    // message has yet to go out.
    ASSERT_FALSE(room.isNull());
    EXPECT_FALSE(room->isVisible());
    ASSERT_TRUE(runUntil([&] { return !roomServer->roomExits().isEmpty(); }));
    EXPECT_EQ(roomServer->roomExits().first().roomId, kSignOnRoom);
    EXPECT_EQ(roomServer->roomExits().first().userId, 2001u);
    // The room's second pass (50 ms) and message 55 come before the main window's (200 ms).
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_EQ(window->exitCode(), 0);
    EXPECT_TRUE(room.isNull());
    // Two passes over the same room must give one exit on the server.
    EXPECT_EQ(roomServer->roomExits().size(), 1);
}

// ---- Invitations and moves ----

TEST_F(PalvekRooms, ThreeSelectedContactsWithOnlyTheSecondOnlineGiveOnePrivateRoomListingAllThree)
{
    // Bob's private room marked active, and a room the manager admits to.
    setWorldContactField(*server, 2002, 3004, QStringLiteral("privateRoomFlag"), 1);
    // The room has to be in the server's data before signing on, because the client asks for it as
    // soon as it sees the flag on the contact.
    ServerRoom bobsRoom;
    bobsRoom.roomId = 9004;
    bobsRoom.name = QStringLiteral("Bob B");
    server->data().rooms.append(bobsRoom);
    signOnDev();
    // The online states are set on the client's items, so the choice of contacts does not depend
    // on what the server reported.
    window->findBuddyItem(2001)->setOnlineState(1);
    window->findBuddyItem(3004)->setOnlineState(0);
    window->findBuddyItem(3004)->setUserMode(0);
    // Bob's private room flag opened his room at log-on, minimised, entered for him.
    ASSERT_TRUE(runUntil([&] { return window->findRoomWindow(9004) != nullptr; }));
    // Counted after the room opened at log-on has appeared. Otherwise that window could arrive
    // late and be taken for the one the invitation opens.
    const int before = window->roomWindowCount();
    RoomWidget* bobs = window->findRoomWindow(9004);
    ASSERT_NE(bobs, nullptr);
    EXPECT_EQ(bobs->roomEntryInfo().kind, 0);
    EXPECT_EQ(bobs->roomEntryInfo().userId, 3004u);
    EXPECT_TRUE(bobs->isMinimized());
    selectContacts({ 2001, 3004, 3001 });
    ASSERT_EQ(window->presenceWidget()->selectedContacts().size(), 3);
    // The pane's signal is emitted directly in place of a click on its button; the main window
    // reads the selection from the pane when it arrives.
    emit window->presenceWidget()->invite();
    ASSERT_EQ(window->roomWindowCount(), before + 1);
    RecordingRoom* room = roomAt(before);
    EXPECT_EQ(room->sessionKind(), SessionKindPrivateCall);
    EXPECT_EQ(room->roomId(), 9004u);
    EXPECT_EQ(room->roomEntryInfo().kind, 1);
    EXPECT_EQ(room->roomEntryInfo().userId, 2002u);
    // The list keeps the order of the selection, and its first entry, 2001, becomes the
    // participant, although contact 3004 is the one whose room was opened.
    EXPECT_EQ(window->findRoomState(room)->userList, QList<uint64_t>({ 2001, 3004, 3001 }));
    EXPECT_EQ(window->findRoomState(room)->participant, 2001u);
    EXPECT_TRUE(room->isVisible());

    // The same single contact again raises the window instead of opening a second one.
    selectContacts({ 3004 });
    LogCapture log;
    emit window->presenceWidget()->invite();
    EXPECT_EQ(window->roomWindowCount(), before + 1);
    EXPECT_EQ(log.count(QStringLiteral("Already have a room with that user.")), 1);
}

TEST_F(PalvekRooms, APendingContactGetsThePendingMessageAndNoWindow)
{
    signOnDev();
    const int before = window->roomWindowCount();
    selectContacts({ 3001 });
    emit window->presenceWidget()->invite();
    EXPECT_EQ(window->roomWindowCount(), before);
    const QString wanted = QStringLiteral("Sorry, %1 is pending and cannot be invited into a room.")
                               .arg(window->findBuddyItem(3001)->displayName());
    // The boxes are compared by their full text, so another message that happens to be open does
    // not spoil the count.
    int shown = 0;
    for (VDialog* dialog : openDialogs())
        if (dialog->text() == wanted) {
            ++shown;
            dialog->close();
        }
    EXPECT_EQ(shown, 1);
}

TEST_F(PalvekRooms, InvitationsEnterAtOnceOrAskAndOnlyTheUsersDeclineIsSent)
{
    signOnDev();
    const int before = window->roomWindowCount();
    window->onReceiveRoomInvite(kSignOnRoom, 2, 3, 2001, false, 2, QStringLiteral("Cara"), QStringLiteral("tok-1"));
    ASSERT_EQ(window->roomWindowCount(), before + 1);
    RecordingRoom* entered = static_cast<RecordingRoom*>(window->findRoomWindow(kSignOnRoom));
    // The fifth argument of the invitation is the ask flag. Without it the room opens immediately,
    // and the inviter and the token of the invitation end up in the entry details, from which the
    // request is made.
    EXPECT_EQ(entered->roomEntryInfo().kind, 3);
    EXPECT_EQ(entered->roomEntryInfo().userId, 2001u);
    EXPECT_EQ(entered->roomEntryInfo().pulledInText, QStringLiteral("tok-1"));
    EXPECT_EQ(window->findRoomState(entered)->userList, QList<uint64_t>({ 2001 }));
    EXPECT_TRUE(entered->isVisible());
    EXPECT_TRUE(runUntil([&] { return server->countReceived(OP_ENTER_ROOM_PULLED_IN_V2) > 0; }));

    // With the ask flag: a dialog, once per room; declining sends the decline.
    window->onReceiveRoomInvite(kSecondRoom, 2, 3, 2001, true, 2, QString(), QStringLiteral("tok-2"));
    window->onReceiveRoomInvite(kSecondRoom, 2, 3, 2001, true, 2, QString(), QStringLiteral("tok-2"));
    // Two invitations into the same room must not ask the user twice.
    ASSERT_EQ(window->inviteRoomDialogs().size(), 1);
    InviteRoomDialog* dialog = window->inviteRoomDialogs().first();
    EXPECT_EQ(dialog->messageLabel()->text(),
        QStringLiteral("%1 is inviting you into a room.  Would you like to accept?")
            .arg(window->findBuddyItem(2001)->text()));
    // No is a decision of the user and has to reach the inviter, so the decline is awaited on the
    // server.
    QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    EXPECT_TRUE(window->inviteRoomDialogs().isEmpty());
    EXPECT_EQ(window->roomWindowCount(), before + 1);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_DECLINE_DRAG_INTO_ROOM) == 1; }));

    // A cancel by the inviter closes the dialog and sends nothing.
    window->onReceiveRoomInvite(7001, 2, 3, 3004, true, 2, QStringLiteral("Bob"), QString());
    ASSERT_EQ(window->inviteRoomDialogs().size(), 1);
    window->onCancelDragIntoRoom(7001, 3004);
    EXPECT_TRUE(window->inviteRoomDialogs().isEmpty());
    // The ping serves as a marker. It is sent after the cancel on the same link, so a decline sent
    // by mistake would have arrived before it. The count of 1 is still the one from the refused
    // dialog above.
    window->sendAppPing(1);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_APP_PING) >= 2; }));
    EXPECT_EQ(server->countReceived(OP_DECLINE_DRAG_INTO_ROOM), 1);

    // Accepting joins the room with the dialog's values.
    window->onReceiveRoomInvite(7002, 2, 3, 3004, true, 2, QStringLiteral("Bob"), QStringLiteral("tok-3"));
    // The invitation's token must survive the time the dialog was open, as the entry needs it.
    QTest::mouseClick(window->inviteRoomDialogs().first()->yesButton(), Qt::LeftButton);
    ASSERT_NE(window->findRoomWindow(7002), nullptr);
    EXPECT_EQ(window->findRoomWindow(7002)->roomEntryInfo().pulledInText, QStringLiteral("tok-3"));
}

TEST_F(PalvekRooms, AMoveIntoTheRoomAlreadyOpenOnlyRaisesIt)
{
    signOnDev();
    RecordingRoom* room = openRoom(2, kSignOnRoom);
    const int before = window->roomWindowCount();
    LogCapture log;
    // The move names 6002 as the source and 6001 as the target, and the target already has a
    // window. Its entry details are overwritten with those of the move, but nothing is left
    // pending, since there is no entry to wait for.
    window->onMoveToRoom(2002, 2001, QStringLiteral("Cara"), kSecondRoom, kSignOnRoom, QStringLiteral("Sign-on Room"));
    EXPECT_EQ(window->roomWindowCount(), before);
    EXPECT_EQ(room->roomEntryInfo().kind, kRoomEntryMoved);
    EXPECT_EQ(room->roomEntryInfo().userId, 2001u);
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(log.count(QStringLiteral("already in this room")), 1);
    EXPECT_TRUE(window->pendingMoves().isEmpty());
}

TEST_F(PalvekRooms, ShowModeZeroWithShowRoomOnInviteOffOpensTheRoomMinimised)
{
    // Has to precede the sign-on, because build() writes the preference from this member.
    showRoomOnInvite = false;
    signOnDev();
    window->onReceiveRoomInvite(kSignOnRoom, 2, 3, 2001, false, 0, QStringLiteral("Cara"), QString());
    ASSERT_NE(window->findRoomWindow(kSignOnRoom), nullptr);
    EXPECT_TRUE(window->findRoomWindow(kSignOnRoom)->isMinimized());
    // The preference is read for each invitation, so the change takes effect in the running
    // client: the second room opens at normal size.
    setPreference("showRoomOnInvite", true);
    window->onReceiveRoomInvite(kSecondRoom, 2, 3, 2001, false, 0, QStringLiteral("Cara"), QString());
    EXPECT_FALSE(window->findRoomWindow(kSecondRoom)->isMinimized());
}

TEST_F(PalvekRooms, APendingMoveClosesTheSourceRoomOnceTheTargetIsEntered)
{
    signOnDev();
    RecordingRoom* source = openRoom(2, kSecondRoom);
    source->show();
    window->onMoveToRoom(2002, 2001, QStringLiteral("Cara"), kSecondRoom, kSignOnRoom, QStringLiteral("Target"));
    // The same move again must not be queued twice, or the source room would be closed a second
    // time later.
    window->onMoveToRoom(2002, 2001, QStringLiteral("Cara"), kSecondRoom, kSignOnRoom, QStringLiteral("Target"));
    ASSERT_EQ(window->pendingMoves().size(), 1);
    RoomWidget* target = window->findRoomWindow(kSignOnRoom);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->roomEntryInfo().kind, kRoomEntryMoved);
    EXPECT_EQ(target->roomEntryInfo().role, 3);
    // Entering some other room does not complete the move, so the source has to stay open. The
    // next call names the real target.
    window->completePendingMoves(2002, 7777);
    EXPECT_EQ(source->closes, 0);
    window->completePendingMoves(2002, kSignOnRoom);
    // Closed as the server closes a room: exit reason 6.
    EXPECT_EQ(source->closes, 1);
    EXPECT_EQ(source->exitReason(), RoomWidget::kExitReasonServerClosed);
    EXPECT_TRUE(window->pendingMoves().isEmpty());
}

TEST_F(PalvekRooms, EnteringTheTargetOfAMoveClosesTheSourceRoomsInTheOrderOfTheMoves)
{
    constexpr uint64_t kThirdRoom = 6003;
    signOnDev();
    RecordingRoom* first = openRoom(2, kSecondRoom);
    RecordingRoom* second = openRoom(2, kThirdRoom);
    // The moves apply to the user signed on here, so they concern this client's own windows.
    const uint64_t me = window->userId();
    window->onMoveToRoom(me, 2001, QStringLiteral("Cara"), kSecondRoom, kSignOnRoom, QStringLiteral("Target"));
    window->onMoveToRoom(me, 2001, QStringLiteral("Cara"), kThirdRoom, 7777, QStringLiteral("Elsewhere"));
    ASSERT_EQ(window->pendingMoves().size(), 2);
    RoomWidget* elsewhere = window->findRoomWindow(7777);
    RoomWidget* target = window->findRoomWindow(kSignOnRoom);
    ASSERT_NE(elsewhere, nullptr);
    ASSERT_NE(target, nullptr);
    // The second move waits behind the first.
    elsewhere->onEnteredRoom();
    // The target of the second move was entered first, yet nothing is closed: moves are completed
    // from the front of the queue.
    EXPECT_EQ(second->closes, 0);
    EXPECT_EQ(window->pendingMoves().size(), 2);
    // The moved user's window enters the target room: the room it came from closes.
    target->onEnteredRoom();
    // Entering the target of the first move closes its source and takes one entry off the queue.
    // The second move is then at the front, and entering its room again completes it.
    EXPECT_EQ(first->closes, 1);
    EXPECT_EQ(first->exitReason(), RoomWidget::kExitReasonServerClosed);
    ASSERT_EQ(window->pendingMoves().size(), 1);
    elsewhere->onEnteredRoom();
    EXPECT_EQ(second->closes, 1);
    EXPECT_TRUE(window->pendingMoves().isEmpty());
}

TEST_F(PalvekRooms, SignOutClosesEveryInvitationAndWaitDialog)
{
    signOnDev();
    window->onReceiveRoomInvite(kSignOnRoom, 2, 3, 2001, true, 2, QStringLiteral("Cara"), QString());
    window->onReceiveRoomInvite(kSecondRoom, 2, 3, 3004, true, 2, QStringLiteral("Bob"), QString());
    window->onInvitationSent(7001, 2001);
    // The same room and invitee as before, so no second wait dialog is added: three calls give two
    // dialogs.
    window->onInvitationSent(7001, 2001);
    window->onInvitationSent(7002, 3333);
    ASSERT_EQ(window->inviteRoomDialogs().size(), 2);
    ASSERT_EQ(window->waitDialogs().size(), 2);
    EXPECT_EQ(waitAt(0)->messageLabel()->text(), QStringLiteral("Invitation sent...\nWaiting for Cara T to respond"));
    // Contact 3333 is not in the list, so the dialog has no name to show and uses the general
    // sentence.
    EXPECT_EQ(waitAt(1)->messageLabel()->text(), QStringLiteral("Invitation sent...\nWaiting for a response"));
    window->closeInvitationDialogs();
    EXPECT_TRUE(window->inviteRoomDialogs().isEmpty());
    EXPECT_TRUE(window->waitDialogs().isEmpty());
}

// Cara (2001) invites Dev (2002) with a pop-up that waits for the answer; both are main windows signed on
// at the same fake manager, which relays the invitation, the decline and the withdrawal.
TEST_F(PalvekRooms, APopUpInvitationIsAskedOnTheOtherClientAndItsAnswerReachesTheInviter)
{
    // Installed before either client signs on, so that no invitation passes without being
    // recorded. The record is what the checks on declines and withdrawals below look at.
    const std::shared_ptr<MgrInvitationRecord> relayed = installMgrInvitations(*server);
    signOnCara();
    ASSERT_TRUE(runUntil([&] { return window->findBuddyItem(2002) != nullptr; }));
    ASSERT_TRUE(secondSignsOnAsDev());
    const QString waitText = QStringLiteral("Invitation sent...\nWaiting for %1 to respond")
                                 .arg(window->findBuddyItem(2002)->displayName());
    const QString question = QStringLiteral("Cara Test is inviting you into a room.  Would you like to accept?");

    // Sends the invitation into the room; true once Cara waits and Dev is asked.
    const auto invite = [&](uint64_t roomId) {
        // Sends the invitation and then waits on the other client, since that is where the
        // question has to appear. By then the inviter must have exactly one wait dialog.
        window->sendInviteUserToRoom(roomId, 2002, 2, true, QStringLiteral("Please join"));
        return runUntil([&] { return !second->inviteRoomDialogs().isEmpty(); }) && window->waitDialogs().size() == 1;
    };
    const auto declinedNotice = [&] {
        // Looks for the notice by the end of its text, because it begins with the name of the user
        // who declined. The result type must be stated for the null case so that both returns
        // agree.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w);
                d && d->isVisible() && d->text().endsWith(" has declined to enter the room."))
                return d;
        return static_cast<VDialog*>(nullptr);
    };

    struct Answer {
        const char* name;
        std::function<void(InviteRoomDialog*)> give;
    };
    // There are three ways to turn the question down, and each has to send one decline. A way that
    // merely closed the dialog would leave the inviter waiting.
    const Answer declines[] = {
        { "No", [](InviteRoomDialog* d) { QTest::mouseClick(d->noButton(), Qt::LeftButton); } },
        { "Escape", [](InviteRoomDialog* d) { QTest::keyClick(d, Qt::Key_Escape); } },
        { "title-bar close",
            [](InviteRoomDialog* d) {
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("pushButton_close")), Qt::LeftButton);
            } },
    };
    int declinesSent = 0;
    for (const Answer& answer : declines) {
        ASSERT_TRUE(invite(kSecondRoom)) << answer.name;
        ASSERT_EQ(relayed->invitations.size(), declinesSent + 1);
        EXPECT_TRUE(relayed->invitations.last().wait);
        EXPECT_EQ(relayed->invitations.last().text, QStringLiteral("Please join"));
        EXPECT_EQ(waitAt(0)->messageLabel()->text(), waitText);
        InviteRoomDialog* asked = second->inviteRoomDialogs().first();
        EXPECT_EQ(asked->messageLabel()->text(), question);
        EXPECT_EQ(asked->roomId(), kSecondRoom);
        EXPECT_EQ(asked->inviterId(), 2001u);
        answer.give(asked);
        ++declinesSent;
        EXPECT_TRUE(second->inviteRoomDialogs().isEmpty()) << answer.name;
        // Both conditions are awaited together: the wait dialog goes and the notice comes in
        // answer to the same decline.
        ASSERT_TRUE(runUntil([&] { return window->waitDialogs().isEmpty() && declinedNotice(); })) << answer.name;
        EXPECT_EQ(relayed->declines.size(), declinesSent);
        EXPECT_EQ(relayed->declines.last().inviterId, 2001u);
        EXPECT_EQ(relayed->declines.last().declinerId, 2002u);
        EXPECT_EQ(declinedNotice()->text(), second->userName() + QStringLiteral(" has declined to enter the room."));
        declinedNotice()->close();
        // Removes the closed dialogs of this round before the next invitation is sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(second->findRoomWindow(kSecondRoom), nullptr);
    }

    // Cara withdraws: Dev's question closes and no decline comes back.
    ASSERT_TRUE(invite(kSecondRoom));
    // A second invitation into the same room opens no second question.
    window->sendInviteUserToRoom(kSecondRoom, 2002, 2, true, QString());
    // The three declined invitations, the one just sent and this second one make five. The record
    // shows that the second one passed the manager, so one question on the other side means that
    // the client held it back.
    ASSERT_TRUE(runUntil([&] { return relayed->invitations.size() == declinesSent + 2; }));
    // The ping is sent by the invited client and keeps its event loop running until it arrives,
    // which gives a second question time to appear before they are counted.
    second->sendAppPing(1);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_APP_PING) >= 1; }));
    EXPECT_EQ(second->inviteRoomDialogs().size(), 1);
    EXPECT_EQ(window->waitDialogs().size(), 1);
    QTest::mouseClick(waitAt(0)->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(window->waitDialogs().isEmpty());
    ASSERT_TRUE(runUntil([&] { return second->inviteRoomDialogs().isEmpty(); }));
    ASSERT_EQ(relayed->withdrawals.size(), 1);
    EXPECT_EQ(relayed->withdrawals.first().inviteeId, 2002u);
    EXPECT_EQ(relayed->withdrawals.first().roomId, kSecondRoom);
    // The pings so far are counted first, so that the wait ends with the new one. A decline caused
    // by the withdrawal would have been sent ahead of it on the same link.
    const int pings = server->countReceived(OP_APP_PING);
    second->sendAppPing(2);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_APP_PING) > pings; }));
    EXPECT_EQ(relayed->declines.size(), declinesSent);
    EXPECT_EQ(second->findRoomWindow(kSecondRoom), nullptr);

    // Return answers Yes: Dev enters the room and sends no decline.
    clickRoom(kSignOnRoom);
    RecordingRoom* caraRoom = static_cast<RecordingRoom*>(window->findRoomWindow(kSignOnRoom));
    ASSERT_NE(caraRoom, nullptr);
    ASSERT_TRUE(runUntil([&] { return caraRoom->isEntered(); }));
    ASSERT_TRUE(invite(kSignOnRoom));
    InviteRoomDialog* asked = second->inviteRoomDialogs().first();
    // Return answers Yes only if that button has the focus or is the default one. Which of the two
    // applies may depend on the window system, so either is accepted.
    ASSERT_EQ(QApplication::focusWidget() == asked->yesButton() || asked->yesButton()->isDefault(), true);
    QTest::keyClick(asked->yesButton(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return second->findRoomWindow(kSignOnRoom) != nullptr; }));
    auto* devRoom = static_cast<RecordingRoom*>(second->findRoomWindow(kSignOnRoom));
    ASSERT_TRUE(runUntil([&] { return devRoom->isEntered(); }));
    EXPECT_EQ(devRoom->roomEntryInfo().userId, 2001u);
    EXPECT_TRUE(second->inviteRoomDialogs().isEmpty());
    EXPECT_EQ(relayed->declines.size(), declinesSent);
}

TEST_F(PalvekRooms, CancellingAWaitSendsTheCancelAndTheInviteesAnswerClosesTheWait)
{
    signOnDev();
    window->onInvitationSent(7001, 2001);
    ASSERT_EQ(window->waitDialogs().size(), 1);
    QTest::mouseClick(waitAt(0)->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(window->waitDialogs().isEmpty());
    EXPECT_TRUE(runUntil([&] { return server->countReceived(OP_CANCEL_DRAG_INTO_ROOM) == 1; }));
    window->onInvitationSent(7001, 2001);
    // The invitee appears in the room, and that is an answer too: the wait closes without a
    // decline or a cancel.
    window->onRoomUsersChanged(7001, 2001);
    EXPECT_TRUE(window->waitDialogs().isEmpty());
    window->setFailureCountForTest(2);
    // User 2002 is the one signed on here. Being seen in a room proves that the entry worked, so
    // the failures counted so far are forgotten.
    window->onRoomUsersChanged(7001, 2002);
    EXPECT_EQ(window->failureCount(), 0);
}

// ---- Inviting contacts from a room window ----

namespace {

// Permission bytes holding exactly the ids: bit 7 - id % 8 of byte id / 8.
QByteArray roomRights(std::initializer_list<RoomPermission> ids)
{
    // 16 bytes hold 128 ids. For an id of 10 the byte is 10 / 8 = 1 and the bit 0x80 >> 2 = 0x20,
    // the same order from the top that the account rights use.
    QByteArray bytes(16, '\0');
    for (RoomPermission permission : ids) {
        const int id = int(permission);
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    return bytes;
}

void setEmailChoice(int choice)
{
    // The stored preferences are loaded before the one value is changed, so that saving does not
    // overwrite the others with defaults.
    UserPrefs prefs;
    prefs.load();
    prefs.sendEmailChoice = choice;
    prefs.save();
}

QStandardItem* findRow(QStandardItem* parent, const QString& text, int type)
{
    // Searches depth first through the first column. A null parent gives null, which also ends the
    // recursion for an empty cell. Text and type must both match, because a group and a contact
    // can have the same name.
    for (int r = 0; parent && r < parent->rowCount(); ++r) {
        QStandardItem* child = parent->child(r, 0);
        if (child && child->text() == text && child->type() == type)
            return child;
        if (QStandardItem* deeper = findRow(child, text, type))
            return deeper;
    }
    return nullptr;
}

void clickLabel(QLabel* label)
{
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
}

} // namespace

// Adds to the room tests a user who may invite from the room window and a second client to invite.
// The invitation passes through three parties: the room server supplies contacts and roles, the
// manager relays the pop-up, and the second client answers it.
class PalvekRoomInvites : public PalvekRooms {
protected:
    // Cara (2001) in the sign-on room with the right to invite, Dev (2002) signed on in a second client;
    // the room answers for invitations with the test's document and roles, or with its own.
    RecordingRoom* caraInRoomWithDev(bool testsAnswers = true)
    {
        relayed = installMgrInvitations(*server);
        if (testsAnswers)
            installTestsInvites();
        // The right must be in place before the user enters, since the room sends the permissions
        // on entry and the window shows the menu entry accordingly.
        roomServer->setUserPermissions(kSignOnRoom, 2001, 1, roomRights({ RoomPermission::Invite }));
        signOnCara();
        // The preferences live under the edition's name, known once the window is built.
        setEmailChoice(2);
        if (!runUntil([&] { return window->findBuddyItem(2002) != nullptr; }) || !secondSignsOnAsDev())
            return nullptr;
        clickRoom(kSignOnRoom);
        auto* room = static_cast<RecordingRoom*>(window->findRoomWindow(kSignOnRoom));
        // Being in the room is not enough. The menu entry becomes visible after the permissions
        // have been applied, and a click before that would miss it.
        if (!room
            || !runUntil([&] { return room->isEntered() && room->inviteControls().inviteContactAction->isVisible(); }))
            return nullptr;
        return room;
    }
    void installTestsInvites()
    {
        // The contact document covers the cases the picker must sort out: a placeholder for the
        // user's own contacts, a group of two people without names, and a group without anyone in
        // it.
        FakeRoomServer::RoomInvites invites;
        invites.contactsJson = QStringLiteral(
            R"({"Name":"","Type":"Root","ChildGroups":[{"Name":"Mine","Type":"PalvekTrayContactsPlaceHolder"},)"
            R"({"Name":"Guests","Contacts":[{"ContactId":41,"Name":"","Phone":"555-41","Email":"g@x.test","RoleId":"r-g"},)"
            R"({"ContactId":42,"Name":"","Phone":"","Email":"h@x.test"}]},{"Name":"Nobody"}]})");
        invites.inviteeName = QStringLiteral("Dev Test");
        QJsonObject copied { { QStringLiteral("InvitationText"),
            QStringLiteral("Join at https://x.test/6001?k=1&a=#b") } };
        QJsonObject sent { { QStringLiteral("Key"), QStringLiteral("K-6001") }, { QStringLiteral("Where"), 3 } };
        // The host role has no ways to invite, the guest role three. The first one is the pop-up,
        // which is sent without asking; the other two are left for the user to choose from.
        invites.roles = {
            { QStringLiteral("r-host"), QStringLiteral("Host"), QStringLiteral("host"), QStringLiteral("Host it"), {} },
            { QStringLiteral("r-guest"), QStringLiteral("Guest"), QStringLiteral("guest"),
                QStringLiteral("Please join"),
                { InviteOption(0, QStringLiteral("Pop-up"), {}), InviteOption(5, QStringLiteral("Copy text"), copied),
                    InviteOption(4, QStringLiteral("By the room"), sent) } },
        };
        roomServer->installRoomInvites(invites);
    }
    // Chooses "Invite contact" from the room window's Invite menu with the mouse.
    static void chooseInviteContact(RecordingRoom* room)
    {
        // The menu is opened at a fixed point of the room window and the entry is clicked at its
        // own place, so the click takes the same path as the user's.
        QMenu* menu = room->inviteControls().inviteMenu;
        menu->popup(room->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(runUntil([&] { return menu->isVisible(); }));
        const QRect at = menu->actionGeometry(room->inviteControls().inviteContactAction);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at.center());
    }
    QList<FakeRoomServer::RoomInviteRequest> requestsOf(uint16_t opcode) const
    {
        QList<FakeRoomServer::RoomInviteRequest> found;
        for (const auto& r : roomServer->inviteRequests())
            if (r.opcode == opcode)
                found << r;
        return found;
    }
    void TearDown() override
    {
        // The choice is stored in the preferences and would outlive the test, so it is set back to
        // 0 before the fixture is taken down.
        setEmailChoice(0);
        PalvekRooms::TearDown();
    }
    std::shared_ptr<MgrInvitationRecord> relayed;
};

TEST_F(PalvekRoomInvites, ThePickerARoleAndAWayInviteDevWhoseEntryClosesTheWait)
{
    RecordingRoom* room = caraInRoomWithDev();
    ASSERT_TRUE(room);
    chooseInviteContact(room);
    // The entry is locked as soon as the request is out, so that an impatient user cannot ask
    // twice and get two pickers.
    EXPECT_FALSE(room->inviteControls().inviteContactAction->isEnabled());
    ASSERT_TRUE(runUntil([&] { return room->invitations().inviteContactDialog() != nullptr; }));
    ASSERT_EQ(requestsOf(OP_GET_CONTACTS).size(), 1);
    EXPECT_EQ(room->invitations().inviteWaitTimer(), nullptr);
    InviteContactDialog* picker = room->invitations().inviteContactDialog();

    // The own contacts under the user's name, the server's group with people named by telephone or
    // address, and no empty group.
    QStandardItem* root = picker->model()->item(0, 0);
    ASSERT_TRUE(root);
    // Of the three groups in the document two remain: the placeholder, filled with the user's own
    // contacts, and the guests. The group without people is left out.
    ASSERT_EQ(root->rowCount(), 2);
    EXPECT_EQ(root->child(0)->type(), BuddyGroupItem::kType);
    EXPECT_EQ(root->child(0)->text(), QStringLiteral("%1 contacts").arg(window->userName()));
    EXPECT_EQ(root->child(1)->text(), QStringLiteral("Guests"));
    EXPECT_EQ(root->child(1)->rowCount(), 2);
    // Neither guest has a name. The first is shown by telephone number, which comes before the
    // address; the second has no number and is shown by address.
    EXPECT_EQ(root->child(1)->child(0)->text(), QStringLiteral("555-41"));
    EXPECT_EQ(root->child(1)->child(1)->text(), QStringLiteral("h@x.test"));
    EXPECT_EQ(root->child(1)->child(0)->data(kContactRoleIdRole).toString(), QStringLiteral("r-g"));
    QStandardItem* dev = findRow(root->child(0), window->findBuddyItem(2002)->displayName(), BuddyItem::kType);
    ASSERT_TRUE(dev);

    // Dev chosen: the roles are asked with the invitee and the flag of the service's e-mail.
    QTreeView* view = picker->view();
    view->scrollTo(dev->index());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(dev->index()).center());
    QTest::mouseClick(picker->inviteButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return room->invitations().inviteRoleDialog() != nullptr; }));
    const auto roleRequests = requestsOf(OP_GET_INVITE_ROLES_AND_OPTIONS);
    ASSERT_EQ(roleRequests.size(), 1);
    // The roles depend on who is invited, so the request must name user 2002. It goes out once,
    // when a contact has been chosen.
    EXPECT_EQ(roleRequests.first().inviteeId, 2002u);
    EXPECT_EQ(roleRequests.first().value, 1);
    ASSERT_EQ(room->invitations().inviteRoleDialog()->roleLinks().size(), 2);

    // The guest role offers a pop-up: it goes out at once with the role's text and the wait flag.
    clickLabel(room->invitations().inviteRoleDialog()->roleLinks().at(1));
    // Choosing the role sends the pop-up without a further click, because this role offers one.
    ASSERT_TRUE(runUntil([&] { return relayed->invitations.size() == 1 && !second->inviteRoomDialogs().isEmpty(); }));
    EXPECT_EQ(relayed->invitations.first().inviteeId, 2002u);
    EXPECT_TRUE(relayed->invitations.first().wait);
    EXPECT_EQ(relayed->invitations.first().text, QStringLiteral("Please join"));
    // Cara's options dialog became her wait dialog.
    ASSERT_TRUE(runUntil([&] { return window->waitDialogs().size() == 1; }));
    // The wait list holds the options dialog itself here, so it is cast to that type. The room's
    // side has let go of it, which leaves one owner for the rest of its life.
    auto* options = qobject_cast<InviteContactSelectOptionsDialog*>(window->waitDialogs().first());
    ASSERT_TRUE(options);
    EXPECT_EQ(room->invitations().inviteOptionsDialog(), nullptr);
    EXPECT_TRUE(options->isVisible());
    // The role has three ways, but the pop-up has already been used, so two links remain.
    ASSERT_EQ(options->optionLinks().size(), 2);

    // The clipboard way copies the invitation text; the room's way sends the key and the details.
    clickLabel(options->optionLinks().at(0));
    // The text must arrive unchanged, with its ?, = and # characters, since it contains an address
    // that the receiver will open.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Join at https://x.test/6001?k=1&a=#b"));
    EXPECT_EQ(options->noticeLabel()->text(), QStringLiteral("Copy text - copied"));
    clickLabel(options->optionLinks().at(1));
    ASSERT_TRUE(runUntil([&] { return requestsOf(OP_INVITE_TO_ROOM).size() == 1; }));
    const auto sent = requestsOf(OP_INVITE_TO_ROOM).first();
    EXPECT_EQ(sent.inviteeId, 2002u);
    EXPECT_EQ(sent.value, 4);
    // The room gets three texts: the key taken from the details, the label of the way, and the
    // details themselves as indented JSON, which ends with a line break.
    EXPECT_EQ(sent.texts,
        QStringList({ QStringLiteral("K-6001"), QStringLiteral("By the room"),
            QStringLiteral("{\n    \"Key\": \"K-6001\",\n    \"Where\": 3\n}\n") }));
    EXPECT_EQ(options->noticeLabel()->text(), QStringLiteral("By the room - sent"));

    // Dev answers Yes and enters: Cara's people list shows Dev and her wait closes.
    InviteRoomDialog* asked = second->inviteRoomDialogs().first();
    QTest::mouseClick(asked->yesButton(), Qt::LeftButton);
    // The invitee's entry is what closes the wait; the dialog is not told of the Yes separately.
    ASSERT_TRUE(runUntil([&] { return room->hasUser(2002); }));
    EXPECT_TRUE(runUntil([&] { return window->waitDialogs().isEmpty(); }));

    // Closing the picker with nothing outstanding frees the entry again.
    QTest::mouseClick(picker->closeDialogButton(), Qt::LeftButton);
    EXPECT_TRUE(room->inviteControls().inviteContactAction->isEnabled());
    EXPECT_EQ(room->invitations().inviteContactDialog(), nullptr);
}

TEST_F(PalvekRoomInvites, WithTheRoomsOwnAnswersThePickerListsTheOwnContactsAndInvitesDevByPopUp)
{
    RecordingRoom* room = caraInRoomWithDev(false);
    ASSERT_TRUE(room);
    chooseInviteContact(room);
    ASSERT_TRUE(runUntil([&] { return room->invitations().inviteContactDialog() != nullptr; }));
    InviteContactDialog* picker = room->invitations().inviteContactDialog();
    // The room offers the own contact list: Dev is in it, and nothing is chosen yet.
    QStandardItem* dev
        = findRow(picker->model()->invisibleRootItem(), window->findBuddyItem(2002)->displayName(), BuddyItem::kType);
    ASSERT_TRUE(dev);
    // The button must be off until a contact is selected, because there would be nobody to invite.
    EXPECT_FALSE(picker->inviteButton()->isEnabled());
    QTreeView* view = picker->view();
    view->scrollTo(dev->index());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(dev->index()).center());
    ASSERT_TRUE(picker->inviteButton()->isEnabled());
    QTest::mouseClick(picker->inviteButton(), Qt::LeftButton);

    // One role, whose way is the pop-up: no role dialog, and Dev is asked at once.
    ASSERT_TRUE(runUntil([&] { return relayed->invitations.size() == 1 && !second->inviteRoomDialogs().isEmpty(); }));
    // With one role there is nothing to choose, so the role dialog is skipped. The pop-up already
    // being on the other side proves that the step was passed and not just delayed.
    EXPECT_EQ(room->invitations().inviteRoleDialog(), nullptr);
    EXPECT_EQ(relayed->invitations.first().inviteeId, 2002u);
    EXPECT_TRUE(relayed->invitations.first().wait);
    QTest::mouseClick(second->inviteRoomDialogs().first()->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return room->hasUser(2002); }));
}

TEST_F(PalvekRoomInvites, AnUnansweredRequestTimesOutAndALateAnswerOpensOnePicker)
{
    RecordingRoom* room = caraInRoomWithDev();
    ASSERT_TRUE(room);
    // The room server swallows the request from now on, so the window is left with its timer. The
    // timer is asked for its interval, and its expiry is then brought about by hand, without 20
    // seconds of waiting.
    roomServer->setIgnoreContacts(true);
    chooseInviteContact(room);
    ASSERT_TRUE(runUntil([&] { return requestsOf(OP_GET_CONTACTS).size() == 1; }));
    ASSERT_TRUE(room->invitations().inviteWaitTimer());
    EXPECT_TRUE(room->invitations().inviteWaitTimer()->isActive());
    EXPECT_EQ(room->invitations().inviteWaitTimer()->interval(), 20000);
    // The timer's expiry, driven: the failure is told and the entry is free again.
    QMetaObject::invokeMethod(room->invitations().inviteWaitTimer(), "timeout", Qt::DirectConnection);
    const auto failure = [] {
        for (VDialog* d : openDialogs())
            if (d->text() == QStringLiteral("Unable to complete operation."))
                return d;
        return static_cast<VDialog*>(nullptr);
    };
    ASSERT_TRUE(failure());
    failure()->close();
    EXPECT_TRUE(room->inviteControls().inviteContactAction->isEnabled());
    // The timer is removed and not just stopped, which later shows that no request is outstanding.
    EXPECT_EQ(room->invitations().inviteWaitTimer(), nullptr);

    // Two late answers: the first opens the picker and holds the entry, the second is dropped.
    roomServer->sendContactsTo(kSignOnRoom, 2001);
    ASSERT_TRUE(runUntil([&] { return room->invitations().inviteContactDialog() != nullptr; }));
    // Kept to prove that the second answer leaves the very same picker open and does not replace
    // it with a new one.
    QPointer<InviteContactDialog> first = room->invitations().inviteContactDialog();
    EXPECT_FALSE(room->inviteControls().inviteContactAction->isEnabled());
    LogCapture log;
    roomServer->sendContactsTo(kSignOnRoom, 2001);
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("contacts answer dropped")) == 1; }));
    EXPECT_EQ(room->invitations().inviteContactDialog(), first.data());
    int pickers = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<InviteContactDialog*>(w) && w->isVisible())
            ++pickers;
    EXPECT_EQ(pickers, 1);

    // Somebody already present is refused without a request.
    room->invitations().onInviteContactSelected(2001, QString(), QString(), QString());
    // The user 2001 is the one in the room. The refusal happens in the client, so the room server
    // must not see a request for roles.
    bool refused = false;
    for (VDialog* d : openDialogs())
        if (d->text() == QStringLiteral("Sorry, the contact you've selected is already in this room")) {
            refused = true;
            d->close();
        }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(requestsOf(OP_GET_INVITE_ROLES_AND_OPTIONS).isEmpty());

    // A rebuilt contact list gives the open picker a fresh own-contacts group.
    constexpr int kMark = Qt::UserRole + 900;
    // A mark on the old group tells it from a new one. After the contact list is rebuilt the group
    // must still be there, but without the mark, and with the contacts in it again.
    first->model()->item(0, 0)->child(0)->setData(true, kMark);
    window->onBuddyListChanged();
    QStandardItem* after = nullptr;
    // The group is searched for by its type, because the rebuilt one may stand at another place
    // under the root.
    for (int r = 0; r < first->model()->item(0, 0)->rowCount(); ++r)
        if (first->model()->item(0, 0)->child(r)->type() == BuddyGroupItem::kType)
            after = first->model()->item(0, 0)->child(r);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->data(kMark).toBool());
    EXPECT_TRUE(findRow(after, window->findBuddyItem(2002)->displayName(), BuddyItem::kType));
}

// ---- Translation ----

TEST_F(PalvekRooms, AGoogleKeyRenewsFiveMinutesBeforeItsExpiryAndAShortOneNotAtAll)
{
    signOnDev();
    RecordingRoom* room = openRoom(2, kSignOnRoom);
    RecordingRoom* shortKey = openRoom(2, kSecondRoom);
    RecordingRoom* longKey = openRoom(2, 7001);
    LogCapture log;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The key runs out after 600 seconds and is to be renewed 300 seconds before that, so the
    // timer must have about 300000 ms left. The two seconds of tolerance cover the time the test
    // itself takes.
    window->onTextTranslationProvider(QStringLiteral("G-KEY"), kSignOnRoom, now.addSecs(600), 1, 3);
    const Palvek::RoomWindowState* state = window->findRoomState(room);
    ASSERT_TRUE(state->renewalTimer && state->renewalTimer->isActive());
    EXPECT_NEAR(state->renewalTimer->remainingTime(), 300000, 2000);
    EXPECT_EQ(state->textKey, QStringLiteral("G-KEY"));
    EXPECT_EQ(state->translationProvider, 3);
    EXPECT_EQ(log.count(QStringLiteral("text translation provider is GoogleAPI")), 1);
    // The key itself must not appear in the log, although the provider is named there.
    EXPECT_EQ(log.count(QStringLiteral("G-KEY")), 0);
    // Restarted with no interval, so the renewal runs in the next turn of the event loop and not
    // after five minutes.
    state->renewalTimer->start(0);
    ASSERT_TRUE(runUntil([&] { return room->renewals == 1; }));

    // A second notice logs no provider line; three minutes leave no renewal.
    window->onTextTranslationProvider(QStringLiteral("G-KEY2"), kSecondRoom, now.addSecs(180), 1, 3);
    EXPECT_EQ(log.count(QStringLiteral("text translation provider is")), 1);
    // 180 seconds less the 300 seconds of lead is below zero, so there is no moment left for a
    // renewal. The key is stored and used all the same.
    const Palvek::RoomWindowState* shortState = window->findRoomState(shortKey);
    EXPECT_TRUE(!shortState->renewalTimer || !shortState->renewalTimer->isActive());
    EXPECT_EQ(shortState->textKey, QStringLiteral("G-KEY2"));

    // A renewal thirty days ahead does not fit one timer: it is re-armed for the rest.
    window->onTextTranslationProvider(QStringLiteral("G-KEY3"), 7001, now.addDays(30), 1, 3);
    QTimer* timer = window->findRoomState(longKey)->renewalTimer;
    ASSERT_TRUE(timer && timer->isActive());
    // Thirty days are 2592000000 ms, less the lead 2591700000. A timer takes an int and ends at
    // 2147483647, so it is set to that first and to the remaining 444216353 ms afterwards.
    EXPECT_EQ(timer->interval(), std::numeric_limits<int>::max());
    timer->start(0);
    // The interval was just set to 0 to let the first stretch run out. Another value shows that
    // the timer has been armed again.
    ASSERT_TRUE(runUntil([&] { return timer->interval() != 0; }));
    EXPECT_TRUE(timer->isActive());
    EXPECT_NEAR(double(timer->interval()), 30.0 * 86400000 - 300000 - std::numeric_limits<int>::max(), 5000);
    // The end of the first stretch is not the time of the renewal, so the room must not have been
    // asked for a new key yet.
    EXPECT_EQ(longKey->renewals, 0);

    // An invalid key stores nothing.
    RecordingRoom* invalid = openRoom(2, 7002);
    // The fourth argument marks the key as not valid. The room must then keep an empty key, even
    // though one came with the notice.
    window->onTextTranslationProvider(QStringLiteral("BAD"), 7002, now.addSecs(600), 0, 2);
    EXPECT_TRUE(window->findRoomState(invalid)->textKey.isEmpty());
}

TEST(PalvekTranslationLines, FailedRequestsGiveTheProvidersErrorLine)
{
    const QString withMessage
        = QStringLiteral("HTTP 401:json returned:{\"error\":{\"code\":401,\"message\":\"Bad key\"}}");
    const QString emptyMessage = QStringLiteral("HTTP 400:json returned:{\"error\":{\"message\":\"\"}}");
    const QString noMarker = QStringLiteral("HTTP 500 Internal Server Error");
    const QString badJson = QStringLiteral("json returned:{\"error\": [1, 2");
    const QString wrongTypes = QStringLiteral("json returned:{\"error\":\"text\"}");
    // For provider 2 the message is taken from the JSON behind the marker "json returned:". When
    // it is empty or missing, or the JSON is broken or of another shape, the whole error text is
    // shown, so the user is not left with a bare heading. The other providers in the table give
    // the fixed line.
    const struct {
        int provider;
        QString error;
        QString line;
    } cases[] = {
        { 2, withMessage, QStringLiteral("Translation Error: Bad key") },
        { 2, emptyMessage, QStringLiteral("Translation Error: ") + emptyMessage },
        { 2, noMarker, QStringLiteral("Translation Error: ") + noMarker },
        { 2, badJson, QStringLiteral("Translation Error: ") + badJson },
        { 2, wrongTypes, QStringLiteral("Translation Error: ") + wrongTypes },
        { 3, withMessage, QStringLiteral("Translation Error: unimplemented") },
        { 0, noMarker, QStringLiteral("Translation Error: unimplemented") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Palvek::translationErrorLine(c.provider, c.error), c.line) << c.error.toStdString();
}

TEST_F(PalvekRooms, TranslationRepliesReachTheChatAndAreReportedByteForByte)
{
    signOnDev();
    RecordingRoom* room = openRoom(2, kSignOnRoom);
    SpeechRequest base;
    SpeechRequest* reply = &base;
    reply->text = QStringLiteral("hello");
    reply->fromLanguage = QStringLiteral("en");
    reply->toLanguage = QStringLiteral("fr");
    reply->result = QStringLiteral("{\"data\":{\"translations\":[{\"translatedText\":\"bonjour\"}]}}");
    // The tag carries the room's id through the translation service, so that a reply can be given
    // to the right window.
    reply->tag = int64_t(kSignOnRoom);
    reply->operation = 1;
    reply->provider = 3;
    reply->time = 42;
    // A heap copy is handed over each time and the test does not touch it again; the local request
    // stays as a pattern for the later cases.
    window->onTranslationReply(new SpeechRequest(base));
    EXPECT_EQ(room->translations, QStringList({ QStringLiteral("bonjour") }));
    ASSERT_EQ(window->sentUsage.size(), 1);
    // The report is built by hand, field by field, as the server expects it. Comparing the bytes
    // also finds a wrong order or width, and the hex form makes a difference readable.
    ObjMsg expected(OP_TEXT_TO_TEXT_USAGE);
    expected.writeGuid(window->sessionGuid());
    expected.writeU64(2002);
    expected.writeU16(0);
    expected.writeU64(kSignOnRoom);
    expected.writeU16(3);
    expected.writeU8(0);
    expected.writeU16(5);
    expected.writeString(QStringLiteral("en"));
    expected.writeString(QStringLiteral("fr"));
    expected.writeU8(0);
    expected.writeString(QString());
    expected.writeU8(1);
    expected.writeU64(42);
    EXPECT_EQ(window->sentUsage.first().toHex(), testsupport::payloadBytes(expected).toHex());

    // Microsoft's shape, and replies with members missing or of the wrong type, never crash.
    const QString shapes[] = {
        QStringLiteral("[{\"translations\":[{\"text\":\"hallo\"}]}]"),
        QStringLiteral("[]"),
        QStringLiteral("{\"translations\":7}"),
        QStringLiteral("not json"),
    };
    // Of these four replies just the first has a translation; the rest are an empty list, a number
    // in place of a list, and no JSON at all. They run through the same handler, so a missing
    // check would end the test program.
    for (const QString& shape : shapes) {
        auto* ms = new SpeechRequest(*reply);
        ms->provider = 2;
        ms->result = shape;
        window->onTranslationReply(ms);
    }
    EXPECT_EQ(room->translations.value(1), QStringLiteral("hallo"));

    // A failure: usage with result 2 and the error text; "recognized" gives its own line.
    auto* failed = new SpeechRequest(*reply);
    failed->error = QStringLiteral("Speech was not recognized");
    window->onTranslationFailed(failed);
    EXPECT_TRUE(room->chatText().contains(QStringLiteral("Speech not recognized")));
    // One report for the first reply, four for the shapes and one for this failure make six.
    // Replies without a usable translation are therefore reported as well.
    EXPECT_EQ(window->sentUsage.size(), 6);
    auto* microsoft = new SpeechRequest(*reply);
    microsoft->provider = 2;
    microsoft->error = QStringLiteral("HTTP 401:json returned:{\"error\":{\"message\":\"Key expired\"}}");
    window->onTranslationFailed(microsoft);
    EXPECT_TRUE(room->chatText().contains(QStringLiteral("Translation Error: Key expired")));

    // The manager's own translation: code 0 is a result, another code an error line.
    window->onTranslationError(kSignOnRoom, 0, QStringLiteral("salut"));
    EXPECT_EQ(room->translations.last(), QStringLiteral("salut"));
    // A code other than 0 gives an error line in the chat, even when the manager sends no text
    // with it.
    window->onTranslationError(kSignOnRoom, 9, QString());
    EXPECT_TRUE(room->chatText().contains(QStringLiteral("Translation Error:")));
}

TEST_F(PalvekRooms, ASupportAgentGetsTheConnectionDetailsOfTheOpenRoomWindowOnly)
{
    signOnDev();
    RecordingRoom* room = openRoom(2, kSignOnRoom);
    QString summary;
    ASSERT_TRUE(window->roomConnectionSummary(kSignOnRoom, &summary));
    EXPECT_EQ(summary, room->networkHealth().connectionLossSummary());
    EXPECT_FALSE(summary.isEmpty());
    // The answer for a room without an open window is false, so the caller knows that there are no
    // details to pass on.
    EXPECT_FALSE(window->roomConnectionSummary(kSignOnRoom + 1, &summary));
}

TEST_F(PalvekRooms, ALanguageListReplyReplacesTheWholeList)
{
    signOnDev();
    RecordingRoom* room = openRoom(2, kSignOnRoom);
    // A language that is in neither reply. If the handler merged the lists instead of replacing
    // them, it would still be there at the end.
    window->setTextTranslationLanguages({ { QStringLiteral("xx"), QStringLiteral("Old") } });
    auto* google = new SpeechRequest;
    google->tag = int64_t(kSignOnRoom);
    google->operation = 5;
    google->provider = 3;
    // The list contains two usable entries, one without a code and a plain number. The last two
    // must be passed over without spoiling the others.
    google->result = QStringLiteral("{\"data\":{\"languages\":[{\"language\":\"en\",\"name\":\"English\"},"
                                    "{\"language\":\"fr\",\"name\":\"French\"},{\"name\":\"no code\"},7]}}");
    window->onTranslationReply(google);
    QMap<QString, QString> wanted { { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("fr"), QStringLiteral("French") } };
    EXPECT_EQ(window->textTranslationLanguages(), wanted);
    EXPECT_EQ(room->languageUpdates, 1);

    auto* microsoft = new SpeechRequest;
    microsoft->tag = int64_t(kSignOnRoom);
    microsoft->operation = 5;
    microsoft->provider = 2;
    microsoft->result = QStringLiteral("{\"dictionary\":{\"de\":{\"nativeName\":\"Deutsch\"}}}");
    window->onTranslationReply(microsoft);
    // The second provider sends an object keyed by language code and gives the native name. The
    // two languages of the first reply must be gone.
    wanted = { { QStringLiteral("de"), QStringLiteral("Deutsch") } };
    EXPECT_EQ(window->textTranslationLanguages(), wanted);
    EXPECT_EQ(room->languageUpdates, 2);

    window->onChatLanguageChanged();
    EXPECT_EQ(room->languageUpdates, 3);
}

TEST_F(PalvekRooms, TheLanguageRequestGoesAtLogOnAndTheKeyRequestStartsTheSpeechThread)
{
    // Must be installed before the sign-on, since the client asks for the languages as part of
    // logging on.
    installMgrTranslation(*server);
    signOnDev();
    EXPECT_TRUE(runUntil([&] { return server->countReceived(OP_GET_TEXT_TRANS_LANGS) == 1; }));
    ASSERT_TRUE(runUntil([&] { return window->textTranslationLanguages().size() == 2; }));
    EXPECT_EQ(window->textTranslationLanguages().value(QStringLiteral("pt")), QStringLiteral("Portuguese (Brazil)"));
    RecordingRoom* room = openRoom(2, kSignOnRoom);
    // The speech thread does not exist yet, so the request has nowhere to go and must be dropped
    // without harm.
    window->requestSpeechTranslation(
        QString(), QString(), QString(), QByteArray(), kSignOnRoom, 1, QString(), 3); // no thread: dropped
    window->startSpeechTranslation(kSignOnRoom);
    ASSERT_NE(window->speechThread(), nullptr);
    EXPECT_TRUE(runUntil([&] { return server->countReceived(OP_GET_SPEECH_KEY) == 1; }));
    // The provider notice answers it: the room takes the key and its renewal is armed.
    ASSERT_TRUE(runUntil([&] { return window->findRoomState(room)->textKey == QStringLiteral("TRANSLATION-KEY"); }));
    EXPECT_EQ(window->findRoomState(room)->translationProvider, 3);
    EXPECT_TRUE(window->findRoomState(room)->renewalTimer->isActive());
    // The thread is stopped within the test, so it is not still running when the window is
    // destroyed. The window must not keep a pointer to it.
    window->stopSpeechThread();
    EXPECT_EQ(window->speechThread(), nullptr);
}

// ---- Room keys on the sign-on page and in the key row ----

// The manager's refusal of an entry for a window number (-1 for an entry by key before any window), as
// the server sends it: no text of its own, then the lost flag.
QByteArray entryRefusal(int32_t windowNumber, uint16_t code, uint8_t lostFlag)
{
    // The order of the writes is the layout of the message. The window number is signed because -1
    // stands for an entry without a window, and the lost flag comes last, behind the empty text.
    ObjMsg msg(OP_MS_ENTER_ROOM_REFUSED);
    msg.writeU64(0);
    msg.writeU64(0);
    msg.writeInt32(windowNumber);
    msg.writeU16(code);
    msg.writeString(QString());
    msg.writeU8(lostFlag);
    msg.finalize();
    return testsupport::payloadBytes(msg);
}

// The manager's answer to a failed request.
QByteArray requestFailure(uint16_t command, uint16_t code)
{
    // The same layout as other failed requests: tag 0, the command that failed and its code. With
    // both texts empty the client has to supply the words itself.
    ObjMsg msg(OP_RESPONSE);
    msg.writeU64(0);
    msg.writeU16(0);
    msg.writeU16(command);
    msg.writeU16(code);
    msg.writeString(QString());
    msg.writeString(QString());
    msg.finalize();
    return testsupport::payloadBytes(msg);
}

// Fixture for entries by key, from the sign-on page and from the key row, and for the refusals
// that can follow. The answers are scripted before the user acts, and message boxes are also
// checked for where they appear.
class PalvekKeyLogIn : public PalvekRooms {
protected:
    // The key typed on the e-mail page leads to the key page; the name, then Enter room.
    void enterWithKey(const QString& key, const QString& name)
    {
        LogonWidget* page = window->logonWidget();
        ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
        QTest::keyClicks(page->emailEdit(), key);
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        // The key page is expected at once, without a wait: the client recognises a key by itself
        // and needs no answer from the server for it. The text typed as an address must be carried
        // over as the key.
        ASSERT_TRUE(page->keyPage()->isVisible());
        EXPECT_EQ(page->keyPage()->keyEdit()->text(), key);
        QTest::keyClicks(page->keyPage()->userNameEdit(), name);
        QTest::mouseClick(page->keyPage()->enterButton(), Qt::LeftButton);
    }
    void answerNext(uint16_t opcode, uint16_t replyOpcode, const QByteArray& payload)
    {
        ScriptRule rule;
        rule.opcode = opcode;
        rule.replyOpcode = replyOpcode;
        rule.payload = payload;
        rule.times = 1;
        server->addRule(rule);
    }
    // A box over the window: its parent, and centred on it, where a box without a parent sits at the
    // screen's centre (the window is placed away from it).
    static void expectOver(VDialog* dialog, QWidget* window)
    {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), window);
        const QPoint screenCentre = window->screen()->availableGeometry().center();
        // Guards the check after it. The window's centre must be more than 5 * 20 = 100 pixels
        // from the screen's centre, or a box centred on the screen could pass for one centred on
        // the window.
        ASSERT_GT((window->frameGeometry().center() - screenCentre).manhattanLength(), 5 * kCentredWithinPx);
        const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), kCentredWithinPx) << offset.x() << "," << offset.y();
    }
    static constexpr int kCentredWithinPx = 20;
    void placeInTheCorner() { window->move(window->screen()->availableGeometry().topLeft()); }
};

TEST_F(PalvekKeyLogIn, AKeyLogInWhoseRoomEntryFailsEndsTheProgramOnceTheMessageIsRead)
{
    // Whether the refusal carries the lost flag makes no difference here, as there is no room
    // window that could wait for its connection. A key error comes as a failed request with its
    // own text and ends the same way.
    const struct {
        const char* name;
        uint16_t replyOpcode;
        QByteArray answer;
        const char* shown;
    } cases[] = {
        { "refused", OP_MS_ENTER_ROOM_REFUSED, entryRefusal(-1, 3, kRefusalNotLost), "Room entry refused" },
        { "room link lost before entry", OP_MS_ENTER_ROOM_REFUSED, entryRefusal(-1, 3, kRefusalLost),
            "Room entry refused" },
        { "a key error", OP_RESPONSE, requestFailure(OP_ENTER_ROOM_BY_KEY_V2, 21), "Sorry, that key has expired." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        // Scripted before the key is typed, because after the sign-on the client asks for the room
        // without further action by the user.
        answerNext(OP_ENTER_ROOM_BY_KEY_V2, c.replyOpcode, c.answer);
        enterWithKey(QStringLiteral("KEY-DEV-2002"), QStringLiteral("Ann"));
        ASSERT_TRUE(runUntil([&] { return window->m_loggedOn; }));
        ASSERT_TRUE(runUntil([&] { return openDialogs().size() == 1; }));
        VDialog* message = openDialogs().first();
        EXPECT_EQ(message->text(), QString::fromLatin1(c.shown));
        // Signed on with a key: no tray icon, the main window hidden, no room window.
        EXPECT_EQ(window->trayIcon(), nullptr);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->roomWindowCount(), 0);
        // The main window is hidden in a key log-in, so the box has no parent. The program still
        // runs behind it and ends after the user has read the message.
        EXPECT_EQ(message->parentWidget(), nullptr);
        EXPECT_EQ(window->exitCode(), -1);
        QTest::mouseClick(message->okButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
        EXPECT_EQ(window->exitCode(), 0);
        window.reset();
        argv.clear();
        argBytes.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PalvekKeyLogIn, AKeyLogInThatLosesTheManagerBeforeItsRoomSaysSoAndEndsOnOk)
{
    build();
    // The link breaks when the entry is asked for, and the server stays away.
    QObject::connect(
        server.get(), &FakeManagerServer::messageReceived, server.get(), [this](ServerLink*, quint16 opcode) {
            if (opcode == OP_ENTER_ROOM_BY_KEY_V2)
                server->stopListening();
        });
    // The drop breaks the link when the entry request arrives, and the handler above stops the
    // server from listening. Without the second part the client could reconnect and the loss would
    // not be final.
    ScriptRule drop;
    drop.opcode = OP_ENTER_ROOM_BY_KEY_V2;
    drop.action = ScriptRule::Action::Drop;
    server->addRule(drop);
    enterWithKey(QStringLiteral("ROOM-KEY-6001"), QStringLiteral("Ann"));
    ASSERT_TRUE(runUntil([&] { return openDialogs().size() == 1; }));
    VDialog* message = openDialogs().first();
    EXPECT_EQ(message->text(), QStringLiteral("Lost server connection"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->roomWindowCount(), 0);
    QTest::mouseClick(message->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_EQ(window->exitCode(), 0);
}

TEST_F(PalvekKeyLogIn, ARoomKeyEntersItsRoomFromTheKeyPageAndFromTheKeyRowAndABadKeyIsNotValidOnBoth)
{
    // The sign-on page: the key signs a guest on under the name typed, who enters the key's room.
    build();
    enterWithKey(QStringLiteral("ROOM-KEY-6001"), QStringLiteral("Ann Guest"));
    ASSERT_TRUE(runUntil([&] { return window->findRoomWindow(kSignOnRoom) != nullptr; }));
    RoomWidget* guestRoom = window->findRoomWindow(kSignOnRoom);
    EXPECT_EQ(guestRoom->roomEntryInfo().kind, kRoomEntryByKey);
    ASSERT_TRUE(runUntil([&] { return guestRoom->isEntered(); }));
    EXPECT_EQ(window->userName(), QStringLiteral("Ann Guest"));
    // Guests get ids from a reserved range, so the number shows that the key signed on a guest and
    // not a user with an account.
    EXPECT_GE(window->userId(), kFakeGuestUserIdBase);
    EXPECT_TRUE(roomServer->usersIn(kSignOnRoom).contains(window->userId()));
    EXPECT_TRUE(openDialogs().isEmpty());
    // The room windows are deleted before their main window, in the same order as in TearDown().
    window->deleteAllRoomWindows();
    window.reset();
    argv.clear();
    argBytes.clear();

    // A key no room has: the same words on the sign-on page, over the page's window.
    build();
    // The window is moved away from the middle of the screen before the error appears, so that the
    // check of the box's position can tell the two centres apart.
    placeInTheCorner();
    enterWithKey(QStringLiteral("NO-SUCH-KEY"), QStringLiteral("Ann"));
    ASSERT_TRUE(runUntil([&] { return openDialogs().size() == 1; }));
    EXPECT_EQ(openDialogs().first()->text(), QStringLiteral("Sorry, that key is not valid."));
    expectOver(openDialogs().first(), window.get());
    EXPECT_FALSE(window->m_loggedOn);
    openDialogs().first()->close();
    window.reset();
    argv.clear();
    argBytes.clear();

    // The key row of a signed-on user: the good key enters, the bad one is not valid, over the window.
    signOnCara();
    placeInTheCorner();
    PresenceWidget* pane = window->presenceWidget();
    QTest::keyClicks(pane->keyField(), QStringLiteral("NO-SUCH-KEY"));
    QTest::keyClick(pane->keyField(), Qt::Key_Return);
    // A bad key from the key row is reported through another dialog of the window than a bad key
    // on the sign-on page, but the words must be the same.
    ASSERT_TRUE(runUntil([&] { return window->requestFailedDialog() != nullptr; }));
    EXPECT_EQ(window->requestFailedDialog()->text(), QStringLiteral("Sorry, that key is not valid."));
    expectOver(window->requestFailedDialog(), window.get());
    EXPECT_TRUE(pane->enterRoomButton()->isEnabled());
    EXPECT_EQ(window->roomWindowCount(), 0);
    window->requestFailedDialog()->close();
    // The field still holds the bad key; typing without clearing it would add the good one to its
    // end.
    pane->keyField()->clear();
    QTest::keyClicks(pane->keyField(), QStringLiteral("ROOM-KEY-6001"));
    QTest::mouseClick(pane->enterRoomButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->findRoomWindow(kSignOnRoom) != nullptr; }));
    RoomWidget* room = window->findRoomWindow(kSignOnRoom);
    ASSERT_TRUE(runUntil([&] { return room->isEntered(); }));
    EXPECT_TRUE(roomServer->usersIn(kSignOnRoom).contains(2001));
}

TEST_F(PalvekKeyLogIn, DevSignsOnWithoutAnyRoomAndARefusedClickLeavesNoWindow)
{
    // The data file marks no private room of Dev's contacts active: signing on enters no room.
    signOnDev();
    EXPECT_EQ(window->roomWindowCount(), 0);
    EXPECT_EQ(window->findRoomWindow(9004), nullptr);
    // Counts the four requests that could lead into a room. None of them may have been sent, which
    // is more than the absence of a window shows.
    for (const uint16_t opcode :
        { OP_ENTER_ROOM_CLICKED_V2, OP_ENTER_ROOM_PULLED_IN_V2, OP_ENTER_ROOM_BY_KEY_V2, OP_PRIVATE_ROOM_REQUEST })
        EXPECT_EQ(server->countReceived(opcode), 0) << opcode;
    EXPECT_TRUE(window->isVisible());
    window.reset();
    argv.clear();
    argBytes.clear();

    // A click on a room that the manager refuses, plainly or as a lost link: the window goes.
    for (const uint8_t lostFlag : { kRefusalNotLost, kRefusalLost }) {
        SCOPED_TRACE(int(lostFlag));
        signOnCara();
        placeInTheCorner();
        // The first room window of this main window is number 0.
        answerNext(OP_ENTER_ROOM_CLICKED_V2, OP_MS_ENTER_ROOM_REFUSED, entryRefusal(0, 3, lostFlag));
        clickRoom(kSignOnRoom);
        ASSERT_TRUE(runUntil([&] { return window->enterRoomErrorDialog() != nullptr; }));
        EXPECT_EQ(window->enterRoomErrorDialog()->text(), QStringLiteral("Room entry refused"));
        expectOver(window->enterRoomErrorDialog(), window.get());
        // The window that the click opened has to go in both runs, because it did not get into its
        // room. The lost flag keeps only those windows that had been entered.
        EXPECT_EQ(window->roomWindowCount(), 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<RoomWidget*>(w) && w->isVisible());
        window->enterRoomErrorDialog()->close();
        // The refused window may still be waiting for its deletion, so the room windows are
        // removed before the main window of this run.
        window->deleteAllRoomWindows();
        window.reset();
        argv.clear();
        argBytes.clear();
    }
}

TEST_F(PalvekKeyLogIn, ARoomFailureCodeClosesTheWindowsStillWaitingForTheirRoomOnly)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    RoomWidget* entered = window->roomWindowAt(0);
    ASSERT_TRUE(runUntil([&] { return entered->isEntered(); }));
    // Seven of these codes close the window that is waiting and two leave it. The room entered
    // before must survive all nine, because the failure concerns the request and not the session.
    const struct {
        uint16_t code;
        bool closes;
    } cases[] = { { 2, true }, { 21, true }, { 22, true }, { 28, true }, { 44, true }, { 56, true }, { 202, true },
        { 3, false }, { 20, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        answerNext(OP_ENTER_ROOM_CLICKED_V2, OP_RESPONSE, requestFailure(OP_ENTER_ROOM_CLICKED_V2, c.code));
        clickRoom(kSecondRoom);
        // The window opens with the click, before the answer is in. Checking it here shows that a
        // window missing later was closed by the code.
        ASSERT_NE(window->findRoomWindow(kSecondRoom), nullptr);
        ASSERT_TRUE(runUntil([&] { return window->requestFailedDialog() != nullptr; }));
        EXPECT_EQ(window->findRoomWindow(kSecondRoom) == nullptr, c.closes);
        EXPECT_EQ(window->findRoomWindow(kSignOnRoom), entered);
        EXPECT_TRUE(entered->isVisible());
        window->requestFailedDialog()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Codes 3 and 20 leave the window standing. It is closed here so that the next click opens
        // a new one and sends a request, in place of raising the old window.
        if (RoomWidget* waiting = window->findRoomWindow(kSecondRoom))
            window->closeRoomWindow(waiting);
        ASSERT_TRUE(runUntil([&] { return window->findRoomWindow(kSecondRoom) == nullptr; }));
    }
}

// ---- The invitation dialogs ----

TEST(InvitationDialogs, RenderAtBothScales)
{
    testsupport::runAtBothScales([] {
        // Both dialogs are made without a parent, so nothing else deletes them and the end of the
        // block does it.
        auto* invite = new InviteRoomDialog(nullptr, QStringLiteral("PalvekDev"),
            QStringLiteral("Cara Test is inviting you into a room.  Would you like to accept?"));
        EXPECT_FALSE(testsupport::saveGrab(invite, QStringLiteral("inviteRoomDialog")).isEmpty());
        auto* wait = new DragInviteWaitDialog(nullptr, QStringLiteral("PalvekDev"),
            QStringLiteral("Invitation sent...\nWaiting for Cara T to respond"), 6001, 2001, nullptr);
        EXPECT_FALSE(testsupport::saveGrab(wait, QStringLiteral("dragInviteWaitDialog")).isEmpty());
        QSignalSpy closed(invite, &InviteRoomDialog::dlgClosed);
        // Escape counts as turning the invitation down. The signal must come exactly once, since
        // the decline is sent in answer to it.
        QTest::keyClick(invite, Qt::Key_Escape);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(invite->accepted());
        delete invite;
        delete wait;
    });
}

} // namespace

#include "palvekRooms_test.moc"
