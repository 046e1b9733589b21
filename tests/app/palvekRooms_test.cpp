// The main window's rooms over loopback: a Palvek signed on at the fake manager server, whose room
// admissions name the loopback room server. Room windows are recording subclasses of RoomWidget that
// note what the main window asks of them; a second client enters with a bare session.
#include "app/palvek.h"
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/speechThread.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/invite/inviteRoomDialog.h"
#include "ui/models/managerItems.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/signon/logonWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kWaitMs = 15000;
constexpr uint64_t kSignOnRoom = 6001;
constexpr uint64_t kSecondRoom = 6002;

// A room window that records the main window's calls that the room window's own issues give a body.
class RecordingRoom : public RoomWidget {
    Q_OBJECT
public:
    RecordingRoom(int kind, RoomWindowHost* host, MgrModel* manager, uint64_t user, const QString& name, int number)
        : RoomWidget(kind, host, manager, user, name, number, -1)
    {
        chat = new ChatWidget(
            this, user, [](const Guid&) { return false; }, [] { return false; }, this);
    }
    ChatWidget* chat = nullptr;
    int themes = 0;
    int closes = 0;
    int renewals = 0;
    int languageUpdates = 0;
    int lostConnections = 0;
    QStringList translations;

    void onLostRoomConnection() override { ++lostConnections; }
    QString chatText() const { return chat->historyView()->toPlainText(); }

public slots:
    void applyTheme() { ++themes; }
    void closeRoom() override { ++closes; }
    void getNewText2TextToken() { ++renewals; }
    void updateChatLanguage() { ++languageUpdates; }
    void onTranslationResult(const QString& text) { translations.append(text); }
};

class TestPalvek : public Palvek {
public:
    using Palvek::Palvek;
    QList<QByteArray> sentUsage;

    void send(ObjMsg* msg) override
    {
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

int64_t g_fakeSeconds = 0;
int64_t fakeSeconds()
{
    return g_fakeSeconds;
}

class PalvekRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        ASSERT_TRUE(tree.isValid());
        trust.usePrivateMode();
        savedHost = gIMServer;
        gIMServer = address.toString();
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
        ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(tree.path()).mkpath(QStringLiteral("share/ostrelpalvek")));
        QFile source(trust.editionFile());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile edition(tree.filePath(QStringLiteral("share/ostrelpalvek/palvek.alpha.ini")));
        ASSERT_TRUE(edition.open(QIODevice::WriteOnly));
        edition.write(source.readAll());
        edition.write("ProductName=PalvekDev\nIMServer=" + address.toString().toLatin1() + "\nAllowUDP=false\n");
        edition.close();
        Palvek::setExecutableDirectory(tree.filePath(QStringLiteral("bin")));
        setPreference("showRoomOnInvite", true);
        setPreference("bringFrontAtChat", false);
    }
    void TearDown() override
    {
        if (second.room) {
            second.room->endMeeting();
            second.room->shutdownEngine();
            second.session->stopTelvarAudio(second.room);
            second.room->release();
            second.room = nullptr;
        }
        second.session.reset();
        if (window)
            window->deleteAllRoomWindows();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.reset();
        roomServer.reset();
        Palvek::setExecutableDirectory(QString());
        Palvek::setSecondsClockForTest(nullptr);
        gIMServer = savedHost;
    }

    static void setPreference(const char* key, bool on)
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QLatin1String(key), on);
    }

    void build(QStringList args = {})
    {
        args.prepend(QStringLiteral("palvek"));
        for (const QString& a : args)
            argBytes.push_back(a.toLocal8Bit());
        for (QByteArray& b : argBytes)
            argv.push_back(b.data());
        window = std::make_unique<TestPalvek>(int(argv.size()), argv.data(), qApp);
        window->resize(400, 600);
        window->show();
    }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }

    void signOn(const QString& email, const QString& password, uint64_t roomToWaitFor)
    {
        LogonWidget* page = window->logonWidget();
        ASSERT_TRUE(waitFor([&] { return window->isConnectedToMgr(); }));
        QTest::keyClicks(page->emailEdit(), email);
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return page->passwordEdit()->isVisible(); }));
        QTest::keyClicks(page->passwordEdit(), password);
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return window->m_loggedOn; }));
        if (roomToWaitFor)
            ASSERT_TRUE(waitFor([&] { return window->findRoomItem(roomToWaitFor) != nullptr; }));
    }
    void signOnCara(QStringList args = {})
    {
        build(args);
        signOn(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"), kSignOnRoom);
    }

    // A double click on the room's row of the rooms tab.
    void clickRoom(uint64_t roomId)
    {
        PresenceWidget* pane = window->presenceWidget();
        pane->showRoomsTab();
        QTreeView* view = pane->roomsTab()->treeView();
        QModelIndex found;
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
        view->scrollTo(found);
        const QPoint at = view->visualRect(found).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    RecordingRoom* roomAt(int index) { return static_cast<RecordingRoom*>(window->roomWindowAt(index)); }
    RecordingRoom* openRoom(int kind, uint64_t roomId)
    {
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
        window->onEnterRoomResponse(windowId, roomId, 0, QByteArray(), QString(), QStringLiteral("Reply Name"), key, 0,
            0, nullptr, AttributeList(), 0, 0, QString(), {}, 0, 0);
    }
    static int dialogsOver(QWidget* parent)
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible() && d->parentWidget() == parent)
                ++n;
        return n;
    }

    LoopbackTrust trust;
    QTemporaryDir tree;
    QHostAddress address = processLoopbackAddress(21);
    QHostAddress roomAddress = processLoopbackAddress(22);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<FakeRoomServer> roomServer;
    std::vector<QByteArray> argBytes;
    std::vector<char*> argv;
    std::unique_ptr<TestPalvek> window;
    TwoClientFixture::Client second;
};

// ---- Room navigation ----

TEST_F(PalvekRooms, AClickedRoomOpensEntersAndIsRaisedByASecondClickWhileASecondClientSeesTheFirst)
{
    signOnCara();
    clickRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    RecordingRoom* room = roomAt(0);
    EXPECT_EQ(window->roomEntryKind(room), 3);
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(room->windowTitle().startsWith(QStringLiteral("Sign-on Room"))) << room->windowTitle().toStdString();
    ASSERT_TRUE(waitFor([&] { return room->isEntered(); }));
    EXPECT_TRUE(roomServer->usersIn(kSignOnRoom).contains(2001));

    // A second click raises the same window; minimised, refreshLayout() comes 10 ms later.
    clickRoom(kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 1);
    room->showMinimized();
    window->onGoToRoom(kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 1);
    ASSERT_TRUE(waitFor([&] { return !room->isMinimized(); }));

    // The second client enters the same room and sees the first; the first sees it too.
    second.session = std::make_unique<EnteringSession>();
    QString why;
    ASSERT_TRUE(
        signOnSession(*second.session, QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"), 2002, &why))
        << why.toStdString();
    second.room = new GuiRoom(second.session.get(), 2002);
    ASSERT_TRUE(enterRoomWith(*second.session, *second.room, kSignOnRoom, 77, true, &why)) << why.toStdString();
    EXPECT_TRUE(waitFor([&] { return second.room->hasUser(2001) && room->hasUser(2002); }));

    // An entry answer matching another window by number keeps the connected window of the room.
    ASSERT_TRUE(room->isConnected());
    RecordingRoom* duplicate = openRoom(2, kSecondRoom);
    const int duplicateNumber = window->roomWindowNumber(duplicate);
    QPointer<RecordingRoom> watched(duplicate);
    enterResponse(duplicateNumber, kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 1);
    EXPECT_EQ(window->roomWindowAt(0), room);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(PalvekRooms, AnEntryAnswerForTwoUnconnectedWindowsKeepsTheOneItsNumberNames)
{
    signOnCara();
    RecordingRoom* byNumber = openRoom(2, kSecondRoom);
    RecordingRoom* byRoom = openRoom(2, kSignOnRoom);
    enterResponse(window->roomWindowNumber(byNumber), kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_EQ(window->roomWindowAt(0), byNumber);
    EXPECT_EQ(window->findRoomWindow(kSignOnRoom), byNumber);
    Q_UNUSED(byRoom);
}

TEST_F(PalvekRooms, ARefusalWithTheLostFlagKeepsTheWindowWithoutItTheWindowCloses)
{
    signOnCara();
    RecordingRoom* lost = openRoom(2, kSignOnRoom);
    lost->show();
    RecordingRoom* refused = openRoom(2, kSecondRoom);
    refused->show();
    window->onEnterRoomRefused(window->roomWindowNumber(lost), 3, 0, QStringLiteral("No entry"), QString(), true);
    EXPECT_EQ(lost->lostConnections, 1);
    EXPECT_TRUE(lost->isVisible());
    window->onEnterRoomRefused(window->roomWindowNumber(refused), 3, 0, QStringLiteral("No entry"), QString(), false);
    EXPECT_FALSE(refused->isVisible());
    EXPECT_FALSE(window->findRoomState(refused)->live);
    EXPECT_FALSE(window->findRoomState(refused)->askOnClose);
    ASSERT_NE(window->enterRoomErrorDialog(), nullptr);
    window->enterRoomErrorDialog()->close();

    // Beyond the second counted failure a refusal is only logged.
    window->m_failureCount = 3;
    window->onEnterRoomRefused(99, 3, 0, QStringLiteral("Again"), QString(), false);
    EXPECT_EQ(window->enterRoomErrorDialog(), nullptr);
}

TEST_F(PalvekRooms, TheStartingEntryServiceShowsNothingForFifteenSecondsAndTheErrorAtSixteen)
{
    signOnCara();
    Palvek::setSecondsClockForTest(&fakeSeconds);
    LogCapture log;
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
    EXPECT_EQ(window->entryServiceWaitStart(), 0);
}

TEST_F(PalvekRooms, ABreakoutEndOfKindZeroClosesEveryBreakoutWindowAndShowsOneDialogOverTheMainRoom)
{
    signOnCara();
    RecordingRoom* mainRoom = openRoom(2, kSignOnRoom);
    mainRoom->show();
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
        auto* room = static_cast<RecordingRoom*>(window->findRoomWindow(id));
        EXPECT_EQ(room->closes, 1) << id;
        EXPECT_EQ(window->findRoomState(room)->mainRoomId, 0u);
    }
    EXPECT_EQ(mainRoom->closes, 0);
    EXPECT_EQ(dialogsOver(mainRoom), 1);
}

TEST_F(PalvekRooms, MinimizedOnTheCommandLineOpensAClickedRoomMinimised)
{
    signOnCara({ QStringLiteral("-minimized") });
    window->onGoToRoom(kSignOnRoom);
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_TRUE(roomAt(0)->isMinimized());
}

TEST_F(PalvekRooms, AnEntryAnswerWithAKeyAndNoWindowOpensTheKeyRoomWithEntryKindFour)
{
    signOnCara();
    LogCapture log;
    enterResponse(-1, kSignOnRoom);
    EXPECT_EQ(window->roomWindowCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("room should have been created before you asked to enter it.")), 1);
    enterResponse(-1, kSignOnRoom, QStringLiteral("ROOM-KEY-6001"));
    ASSERT_EQ(window->roomWindowCount(), 1);
    EXPECT_EQ(roomAt(0)->roomEntryInfo().kind, kRoomEntryByKey);
    EXPECT_EQ(roomAt(0)->roomEntryInfo().key, QStringLiteral("ROOM-KEY-6001"));
    EXPECT_EQ(window->findRoomWindowByNumber(12345, QStringLiteral("ROOM-KEY-6001")), roomAt(0));
}

TEST_F(PalvekRooms, InAKeyLogInMessage55ForTheLastRoomEndsTheProcess)
{
    signOnCara();
    window->m_keyLogon = true;
    RecordingRoom* first = openRoom(2, kSignOnRoom);
    RecordingRoom* last = openRoom(2, kSecondRoom);
    QPointer<RecordingRoom> watched(first);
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Earlier shell steps that reach the rooms ----

TEST_F(PalvekRooms, AThemeChangeRestylesEveryRoomAndAKeyErrorClosesTheWindowOfItsNumber)
{
    signOnCara();
    RecordingRoom* first = openRoom(2, kSignOnRoom);
    RecordingRoom* second = openRoom(2, kSecondRoom);
    first->show();
    second->show();
    const int before = first->themes;
    window->setThemeIndex(3, false);
    EXPECT_EQ(first->themes, before + 1);
    EXPECT_EQ(second->themes, before + 1);

    window->closeRoomWindowOfNumber(window->roomWindowNumber(second));
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    window->closeAllRoomWindows();
    EXPECT_FALSE(first->isVisible());
}

} // namespace

#include "palvekRooms_test.moc"
