// Network health, scheduled events, ejection and the status strip over the loopback servers: two users
// enter one room with room windows (A a presenter, B a participant); the room server decodes the health
// reports, scripts the event notices and relays ejections, room messages and Press states. The metric
// tick is driven by hand.
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "roomHealthSupport.h"
#include "roomLifecycleSupport.h"
#include "servers/mgrRoomKeyLists.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/limitedTextEdit.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/rooms/roomKeysDlgs.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Goes with role 1 into the first user's member entry in enterBoth. The two lists overlap without
// one containing the other: Eject and Invite are only here, SendChat and Handouts only in the
// participant's.
const std::initializer_list<RoomPermission> kPresenterPermissions { RoomPermission::ModifyContent,
    RoomPermission::ContentPanel, RoomPermission::Invite, RoomPermission::CreateKeys, RoomPermission::Snapshots,
    RoomPermission::RoomChat, RoomPermission::Camera, RoomPermission::Speaker, RoomPermission::Microphone,
    RoomPermission::Eject, RoomPermission::Share, RoomPermission::AddQuestions, RoomPermission::RaiseHand,
    RoomPermission::People, RoomPermission::Applaud };
const std::initializer_list<RoomPermission> kParticipantPermissions { RoomPermission::RoomChat,
    RoomPermission::SendChat, RoomPermission::Microphone, RoomPermission::AddQuestions, RoomPermission::Handouts,
    RoomPermission::RaiseHand, RoomPermission::People, RoomPermission::Applaud };
// The ids in the order a report must carry them. The tests address entries by position: 1 to 5
// match lastHealth()[0] to [4], 6 is the proxy ping and 7 the server ping, so reordering this list
// means changing those indexes as well.
const QList<uint16_t> kHealthIds { 1015, 1012, 1013, 1014, 1002, 1003, 1016, 1017 };

// Matches the exact text and skips hidden dialogs, so one that was closed but not yet deleted does
// not count. The same notice shown by both windows gives two results, since both clients live in
// this process.
QList<VDialog*> dialogsSaying(const QString& text)
{
    QList<VDialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            if (d->isVisible() && d->text() == text)
                found << d;
    return found;
}

// The main window's part in the key answers: the rooms-tree item takes the quick key, then the room
// windows of the room get it (slot 19) or the key list (slot 20).
class KeysModel : public WindowLinkModel {
public:
    // The item takes the key before the windows hear of it, because a window's key timer looks the
    // key up on the model's item again when it fires. A room with no item in the tree still has
    // its windows told.
    void onCreateRoomKeyResp(uint64_t roomId, const QString& key, uint8_t kind, int64_t expiry) override
    {
        if (RoomItem* item = findRoomItem(roomId))
            item->setQuickKey(key, kind, uint64_t(expiry));
        for (RoomWidget* w : windowsOf(roomId))
            w->roomKeys().onRoomKeys(key, kind, expiry);
    }
    // The record is handed on by reference, so a window can fill in an empty room name on it. The
    // kind tells persistent keys (5) from presentation keys (4).
    void onRoomKeys(RoomRecord* room, uint8_t kind) override
    {
        for (RoomWidget* w : windowsOf(room->m_roomId))
            w->roomKeys().onRoomKeyLists(*room, kind);
    }
    void onEventList(uint64_t roomId) override { eventLists << roomId; }
    QList<uint64_t> eventLists;

private:
    // Picks the windows out of the session's room list by type and id; entries that are not a
    // RoomWidget are passed over. With nothing open for the room the result is empty and the
    // callers do nothing.
    QList<RoomWidget*> windowsOf(uint64_t roomId)
    {
        QList<RoomWidget*> found;
        for (int i = 0; i < numVClientRooms(); ++i)
            if (auto* w = dynamic_cast<RoomWidget*>(vClientRoomAt(i)))
                if (w->roomId() == roomId)
                    found << w;
        return found;
    }
};

// SetUp only builds the fixture, so a test has to call enterBoth() before it uses a(), b() or the
// server's records. The windows are created by the fixture's second callback while the clients
// enter.
class RoomHealthLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        applyThemeState(1);
        // One callback builds the model of each session, the other the window of each room
        // entered. The window callback relies on the first having made a KeysModel when it casts
        // the session to MgrModel.
        fixture = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new KeysModel); },
            [this](VClientManager* session, uint64_t userId) {
                // The host index is read before the window is appended: the first window gets
                // hosts[0], the second hosts[1]. There are two hosts, so a test can enter at most
                // two rooms.
                auto* room = new LifeRoom(2, &hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
                room->driveMetricTicks = true;
                rooms << room;
                return room;
            });
    }
    void TearDown() override
    {
        // Servers and clients go down first, while the hosts and windows they refer to still
        // exist. Deferred deletions are then flushed by hand, as processEvents alone does not
        // carry them out here, and dialogs left over are deleted so that the next test's
        // dialogsSaying does not find them.
        fixture->tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w))
                delete w;
        // The theme is global state, so it is put back for the tests that follow.
        applyThemeState(0);
    }
    // Starts the servers, seeds the room's members, then signs the clients on and enters them one
    // after the other, which makes rooms[0] the first user's window. It returns once both windows
    // know both users and their own roles. Passing false keeps the room link on TCP for tests that
    // compare the transport's text.
    void enterBoth(bool udp = true)
    {
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        // Without answers to its datagrams the room link stays on TCP.
        server().setUdpSilent(!udp);
        // The member entries have to be in the manager's data before the clients enter, since the
        // wait below depends on the roles: 1 makes the first user a presenter, 3 makes the second
        // a participant.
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
        // Being in the room is not enough to go on: isPresenter() must be true for the first
        // window and false for the second, or a test of presenter rights could start before the
        // roles have arrived.
        ASSERT_TRUE(runUntil([&] {
            for (LifeRoom* r : rooms)
                if (!r->inRoom() || !r->hasUser(kTwoClientFirstUser) || !r->hasUser(kTwoClientSecondUser)
                    || r->isPresenter() != (r == rooms.at(0)))
                    return false;
            return true;
        }));
        // The test drives the ticks.
        for (LifeRoom* r : rooms)
            r->networkHealth().metricTimer().stop();
    }
    // Both accessors index the list directly and are valid only after enterBoth() has succeeded.
    LifeRoom* a() { return rooms.at(0); }
    LifeRoom* b() { return rooms.at(1); }
    FakeRoomServer& server() { return fixture->roomServer(); }
    // Copies one user's reports in the order they arrived since the last clearTraffic(), so
    // first() and at(1) are the first and second report. Filtering by user keeps the other
    // window's reports out of the counts.
    QList<FakeRoomServer::HealthReport> reportsOf(uint64_t userId)
    {
        QList<FakeRoomServer::HealthReport> found;
        for (const FakeRoomServer::HealthReport& r : server().healthReports())
            if (r.userId == userId)
                found << r;
        return found;
    }

    // Declared before the fixture, and members are destroyed in reverse order, so the hosts
    // outlive the clients whose windows point to them.
    RecordingRoomHost hosts[2];
    QList<LifeRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

// Follows the tick count through one whole reporting period: tick 1 reports, ticks 2 to 29 are
// silent and tick 30 reports again.
TEST_F(RoomHealthLoopbackTest, TheFirstTickReportsHealthAndThenEveryThirtiethCarriesTheDifferences)
{
    enterBoth();
    // Drops what entering the room has already sent, so that the counts below start from zero.
    server().clearTraffic();
    a()->networkHealth().metricTick();
    ASSERT_TRUE(runUntil([&] { return reportsOf(kTwoClientFirstUser).size() == 1; }));
    const FakeRoomServer::HealthReport first = reportsOf(kTwoClientFirstUser).first();
    EXPECT_TRUE(first.complete);
    EXPECT_EQ(first.version, 1);
    // The server's figure is compared with one worked out from the window's own ping; the icon
    // index further down must be the same number, so report and picture cannot drift apart.
    EXPECT_EQ(first.bars, healthQualityBars(a()->networkHealth().serverPingMs()));
    EXPECT_EQ(first.roomId, kTwoClientRoom);
    ASSERT_EQ(first.entries.size(), 8);
    uint32_t previous[5];
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first.entries[i].first, kHealthIds[i]) << i;
    // With no earlier report to subtract, the first one carries the figures as they stand. They
    // are kept in previous because lastHealth() will hold newer ones after tick 30.
    for (int i = 0; i < 5; ++i) {
        previous[i] = a()->networkHealth().lastHealth()[i];
        EXPECT_EQ(first.entries[i + 1].second, previous[i]) << i;
    }
    // The link has carried the entry: something was received.
    EXPECT_GT(first.entries[3].second, 0u);
    // The last two entries are the current pings in milliseconds, not running totals.
    EXPECT_EQ(first.entries[6].second, uint32_t(a()->networkHealth().proxyPingMs()));
    EXPECT_EQ(first.entries[7].second, uint32_t(a()->networkHealth().serverPingMs()));
    EXPECT_EQ(a()->networkHealth().iconIndex(), int(first.bars));
    EXPECT_TRUE(a()->networkHealth().button()->toolTip().startsWith(QStringLiteral("Connected to: ")));

    // Traffic in between, then 28 quiet ticks and the 30th.
    a()->sendAppPing(1);
    b()->sendAppPing(2);
    // Runs i from 2 to 29, which is 28 ticks; with the first one the count stands at 29, one short
    // of the next report.
    for (int i = 2; i < 30; ++i)
        a()->networkHealth().metricTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(reportsOf(kTwoClientFirstUser).size(), 1);
    a()->networkHealth().metricTick();
    EXPECT_EQ(a()->networkHealth().metricTicks(), 30);
    ASSERT_TRUE(runUntil([&] { return reportsOf(kTwoClientFirstUser).size() == 2; }));
    const FakeRoomServer::HealthReport second = reportsOf(kTwoClientFirstUser).at(1);
    ASSERT_EQ(second.entries.size(), 8);
    // Each figure is sent as its growth since the last report. If one stood at 400 on tick 1 and
    // at 1000 on tick 30, its entry must be 600.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(second.entries[i + 1].second, uint32_t(a()->networkHealth().lastHealth()[i] - previous[i])) << i;
    // Both times may fall in the same millisecond, so equality is allowed.
    EXPECT_GE(second.timeMs, first.timeMs);
    // The rates and the transport of the last tick.
    EXPECT_TRUE(a()->networkHealth().ratesText().startsWith(QStringLiteral("Send ")));
    // Either transport is accepted, because nothing here waits for UDP to come up; the text only
    // has to agree with the window's own state. The trailing tab belongs to the text.
    EXPECT_EQ(a()->networkHealth().linkText(),
        a()->isRoomUdpActive() ? QStringLiteral("Room UDP\t") : QStringLiteral("Room TCP\t"));
    EXPECT_FALSE(hosts[0].udpFlags.isEmpty());
}

// The 31 ticks pass the first tick and the thirtieth, the two that would report on a working link.
TEST_F(RoomHealthLoopbackTest, NoReportIsSentWhileTheLinkIsLost)
{
    enterBoth();
    server().dropUser(kTwoClientRoom, kTwoClientFirstUser);
    ASSERT_TRUE(runUntil([&] { return a()->reconnecting(); }));
    EXPECT_EQ(a()->networkHealth().iconIndex(), 0);
    // Cleared only after the link is known to be down, so a report sent before the drop cannot be
    // mistaken for a later one.
    server().clearTraffic();
    for (int i = 0; i < 31; ++i)
        a()->networkHealth().metricTick();
    QCoreApplication::processEvents();
    // The ticks go on counting while the link is lost; only the sending is held back.
    EXPECT_EQ(a()->networkHealth().metricTicks(), 31);
    EXPECT_TRUE(reportsOf(kTwoClientFirstUser).isEmpty());
    EXPECT_EQ(a()->networkHealth().iconIndex(), 0);
    EXPECT_EQ(a()->networkHealth().button()->toolTip(),
        QStringLiteral("Lost connection to %1").arg(a()->engine()->roomHost()));
    // The restyling keeps the lost-connection picture.
    a()->applyThemeStyle();
    EXPECT_EQ(a()->networkHealth().iconIndex(), 0);
}

TEST_F(RoomHealthLoopbackTest, TheSummaryNamesTheTransportTheLossesAndTheGiveUps)
{
    // With UDP silent the transport is certain to be TCP, so the summary can be compared word for
    // word.
    enterBoth(false);
    a()->networkHealth().metricTick();
    EXPECT_EQ(a()->networkHealth().linkText(), QStringLiteral("Room TCP\t"));
    server().dropUser(kTwoClientRoom, kTwoClientFirstUser);
    ASSERT_TRUE(runUntil([&] { return a()->reconnecting(); }));
    // Reports a failed attempt by hand on top of the drop, which brings the count of lost
    // connections to 2, the number expected in the summary.
    a()->onConnectionFailed();
    ASSERT_EQ(a()->networkHealth().lostConnections(), 2);
    a()->networkHealth().metricTick();
    // The summary is one tab-separated line: transport, host, count of losses and the gap figure.
    // A change in the order or in the tabs shows up here.
    EXPECT_EQ(a()->networkHealth().connectionLossSummary(),
        QStringLiteral("Room TCP\tLost Conn to %1\t2\tEx Gaps 0").arg(a()->engine()->roomHost()));
}

// Goes the whole way: A's message to the server, the relay to B, B's notice, and the two steps in
// which B's window closes.
TEST_F(RoomHealthLoopbackTest, AnEjectedUserIsToldByWhomAndItsWindowCloses)
{
    enterBoth();
    b()->show();
    // Opens B's settings first, so that there is something for the ejection to close.
    b()->onConfigButton();
    // The ejected user is written first and the one who ejects second; swapped, the server would
    // record B as the one who acted.
    auto* eject = new ObjMsg(130);
    eject->writeU64(kTwoClientSecondUser);
    eject->writeU64(kTwoClientFirstUser);
    static_cast<RoomApi*>(a())->send(eject, SendFlag::Transient, SendStream::None);
    ASSERT_TRUE(runUntil([&] { return b()->ejectDialog() != nullptr; }));
    ASSERT_EQ(server().ejections().size(), 1);
    EXPECT_EQ(server().ejections().first().byUserId, kTwoClientFirstUser);
    // The name is taken from B's own user tree, where the notice must find it too. It is checked
    // for being empty first, as two empty names would match and prove nothing.
    const QString byName = RoomModel::itemText(b()->findUserItem(kTwoClientFirstUser));
    ASSERT_FALSE(byName.isEmpty());
    EXPECT_EQ(b()->ejectDialog()->text(),
        QStringLiteral("You've been removed from room %1 by %2").arg(b()->displayName(), byName));
    EXPECT_TRUE(b()->isHidden());
    EXPECT_FALSE(b()->inRoom());
    EXPECT_TRUE(b()->closePrepared());
    EXPECT_EQ(b()->exitReason(), RoomWidget::kExitReasonEjected);
    // The settings that B asked for close with it.
    EXPECT_EQ(hosts[1].settingsClosed, 1);
    EXPECT_EQ(hosts[0].settingsClosed, 0);
    // An ejection stops the engine at once. When an event ends it lives a little longer, because
    // the exit still has to be sent.
    EXPECT_EQ(b()->engine(), nullptr);
    // A, who ejected, stays.
    EXPECT_TRUE(a()->inRoom());
    EXPECT_EQ(a()->ejectDialog(), nullptr);
    // OK closes B's window: the main window is asked to destroy it.
    QTest::mouseClick(b()->ejectDialog()->okButton(), Qt::LeftButton);
    // The click does not destroy the window directly: it arms the close timer, and firing that by
    // hand runs the second step without waiting.
    ASSERT_TRUE(b()->closeTimer().isActive());
    fire(b()->closeTimer());
    EXPECT_TRUE(b()->destroyRequested());
    // The host may have received other messages too, so the list is searched for the one that
    // names this window.
    bool destroyAsked = false;
    for (const auto& m : hosts[1].mainWindowMsgs)
        destroyAsked = destroyAsked || (m.first == RoomWidget::kMsgDestroyRoomWindow && m.second == b());
    EXPECT_TRUE(destroyAsked);
}

TEST_F(RoomHealthLoopbackTest, ARoomMessageOfAReachesTheStripOfB)
{
    enterBoth();
    a()->onEditStatus();
    ASSERT_NE(a()->roomMessageEditor(), nullptr);
    // The tags are gone before the text leaves A: the server's record below already holds the
    // plain "x wins", and it holds it once.
    a()->roomMessageEditor()->editor()->setPlainText(QStringLiteral("<b>x</b> wins"));
    QTest::mouseClick(a()->roomMessageEditor()->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return b()->roomMessageLabel()->text() == QStringLiteral("x wins"); }));
    EXPECT_EQ(server().roomMessages(), QStringList { QStringLiteral("x wins") });
    EXPECT_FALSE(b()->statusStrip()->isHidden());
    EXPECT_EQ(b()->roomMessage(), QStringLiteral("x wins"));
    EXPECT_EQ(a()->roomMessageLabel()->text(), QStringLiteral("x wins"));
}

TEST_F(RoomHealthLoopbackTest, AnUnchangedPressStateIsSentOnce)
{
    enterBoth();
    // Four checks with nothing changed in between must lead to a single message. Pending events
    // are handled after each check, so that a repeated send would have its chance.
    for (int i = 0; i < 4; ++i) {
        a()->checkPressSafe();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        runUntil([&] { return RoomHealthTestAccess(b()).pressLabel()->text() == QStringLiteral("Press: OFF"); }));
    EXPECT_EQ(server().pressStates().size(), 1);
    // The byte 1 stands for the safe state, which B shows as "Press: OFF".
    EXPECT_EQ(server().pressStates().first(), qMakePair(kTwoClientFirstUser, uint8_t(1)));
    EXPECT_TRUE(a()->pressFlag());
}

TEST_F(RoomHealthLoopbackTest, APresenterExtendsTheEventAndARefusalIsShown)
{
    enterBoth();
    // Gives the window event 88 to count down before any notice about it arrives.
    a()->startEventCountdown(88, QStringLiteral("Review"), QString(), 0);
    // The arguments are the room whose users receive the notice, the room named in it, the event,
    // the notice type and the seconds left. Type 5 is the one that asks a presenter whether to
    // extend.
    server().sendEventEnd(kTwoClientRoom, kTwoClientRoom, 88, 5, 120);
    ASSERT_TRUE(runUntil([&] { return a()->extendPrompt() != nullptr; }));
    // The participant is not asked.
    EXPECT_EQ(b()->extendPrompt(), nullptr);
    QTest::mouseClick(a()->extendPrompt()->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !dialogsSaying(QStringLiteral("The event has been extended.")).isEmpty(); }));
    // One click leads to exactly one request, and it names the event from the notice.
    EXPECT_EQ(server().extendRequests(), QList<uint64_t> { 88 });
    // The new end comes as the room's own event-end message, which may follow the answer's notice. It
    // reaches both windows: until the participant's has taken it, a notice it shows may still come up
    // over the next prompt and hold its answer back.
    EXPECT_TRUE(runUntil([&] { return a()->secondsToEnd() == 900; })) << a()->secondsToEnd();
    EXPECT_TRUE(runUntil([&] { return b()->secondsToEnd() == 900; })) << b()->secondsToEnd();
    // Their users read the notices and close them; a notice under a later one takes its click once that
    // one has gone.
    ASSERT_TRUE(runUntil([&] {
        // The list is taken before the clicks, so a pass that closes something still returns
        // false; the wait ends on a later pass that finds no notice at all.
        const QList<VDialog*> shown = dialogsSaying(QStringLiteral("The event has been extended."));
        for (VDialog* notice : shown)
            QTest::mouseClick(notice->okButton(), Qt::LeftButton);
        return shown.isEmpty();
    }));

    // From here the server refuses. The earlier yes does not keep the window from asking again,
    // since only a no is remembered.
    server().setExtendAnswer(false);
    server().sendEventEnd(kTwoClientRoom, kTwoClientRoom, 88, 5, 60);
    ASSERT_TRUE(runUntil([&] { return a()->extendPrompt() != nullptr; }));
    QTest::mouseClick(a()->extendPrompt()->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(
        runUntil([&] { return !dialogsSaying(QStringLiteral("Sorry, the event could not be extended.")).isEmpty(); }));
}

TEST_F(RoomHealthLoopbackTest, TheEventsEndTakesTheParticipantOutAndKeepsThePresenter)
{
    enterBoth();
    // Both windows count down the same event, so the notices below have something to change in
    // each of them.
    for (LifeRoom* r : rooms)
        r->startEventCountdown(88, QStringLiteral("Review"), QString(), 0);
    // A notice naming another room changes nothing.
    server().sendEventEnd(kTwoClientRoom, kTwoClientRoom + 1, 88, 1, 0);
    server().sendEventDeleted(kTwoClientRoom, kTwoClientRoom + 1, 88);
    // This notice follows the two for the other room over the same links. Once both windows show
    // 300 seconds the earlier two have been handled, so the checks after it show that they were
    // ignored.
    server().sendEventEnd(kTwoClientRoom, kTwoClientRoom, 88, 3, 300);
    ASSERT_TRUE(runUntil([&] { return a()->secondsToEnd() == 300 && b()->secondsToEnd() == 300; }));
    EXPECT_TRUE(b()->inRoom());
    EXPECT_EQ(b()->eventName(), QStringLiteral("Review"));

    server().sendEventEnd(kTwoClientRoom, kTwoClientRoom, 88, 1, 0);
    // Type 1 ends the event. The participant's window leaves the room, while the presenter's only
    // forgets the event's name.
    ASSERT_TRUE(runUntil([&] { return !b()->inRoom() && a()->eventName().isEmpty(); }));
    EXPECT_TRUE(a()->inRoom());
    EXPECT_TRUE(b()->closePrepared());
    // The exit travels to the server after B has already left on its own side, so it needs a wait
    // of its own. Its reason tells this exit from an ejection.
    ASSERT_TRUE(runUntil([&] {
        for (const FakeRoomServer::RoomExit& e : server().roomExits())
            if (e.userId == kTwoClientSecondUser && e.reason == RoomWidget::kExitReasonEventOver)
                return true;
        return false;
    }));
    // One notice from each window, the presenter's included.
    EXPECT_EQ(dialogsSaying(QStringLiteral("Event has ended")).size(), 2);
}

TEST_F(RoomHealthLoopbackTest, TheKeyCommandsReachTheManagerAndItsAnswersTheWindow)
{
    enterBoth();
    // The returned object holds both the answers the manager will give and the requests it has
    // received; the test sets the answers just before it triggers each request.
    std::shared_ptr<RoomKeyAnswers> answers = installMgrRoomKeyListAnswers(fixture->manager());
    RecordingKeyDialogs dialogs;
    hosts[0].keyDialogs = &dialogs;
    answers->quickKeyExpiry = uint64_t(dateTimeToFileTime(QDateTime::currentDateTime().addSecs(3600)));
    a()->onQuickKey();
    ASSERT_TRUE(runUntil([&] { return a()->quickKeyLabel()->text() == QStringLiteral("QK-1"); }));
    ASSERT_EQ(answers->requests.size(), 1);
    EXPECT_EQ(answers->requests[0].opcode, 31182);
    EXPECT_EQ(answers->requests[0].roomId, kTwoClientRoom);
    EXPECT_EQ(answers->requests[0].kind, 1);
    EXPECT_EQ(answers->requests[0].count, 0);
    EXPECT_FALSE(a()->quickKeyLabel()->isHidden());
    ASSERT_FALSE(a()->roomKeys().keyTimers().isEmpty());
    // The timer is due when the key comes within 300 seconds of expiry: 3600 - 300 = 3300 s, or
    // 3,300,000 ms. The two seconds of tolerance cover the time the round trip takes and the
    // rounding.
    EXPECT_NEAR(a()->roomKeys().keyTimers().last()->interval(), (3600 - 300) * 1000, 2000);

    RoomKeyInfo persistent;
    persistent.keyType = 5;
    persistent.key = QStringLiteral("PK-1");
    // Lists are stored by room and kind. None is stored for kind 4, which is what makes the later
    // presentation-key request come back empty.
    answers->lists[{ kTwoClientRoom, 5 }] = { persistent };
    a()->onPersistentKey();
    ASSERT_TRUE(runUntil([&] { return !dialogs.opened.empty(); }));
    EXPECT_EQ(dialogs.opened[0]->kind, 5);
    EXPECT_EQ(answers->requests.last().opcode, 31185);
    EXPECT_EQ(answers->requests.last().kind, 5);
    // Presentation keys open a dialog of their own, even with no key to list.
    a()->onPresentationKey();
    ASSERT_TRUE(runUntil([&] { return answers->requests.size() == 3; }));
    ASSERT_TRUE(runUntil([&] { return dialogs.opened.size() == 2; }));
    EXPECT_EQ(dialogs.opened[1]->kind, 4);

    // Valid because SetUp's first callback made the session's model. The answer to the request
    // comes back through onEventList, which records the room id.
    auto* model = static_cast<KeysModel*>(fixture->client(0).session.get());
    model->sendGetEventList(kTwoClientRoom);
    ASSERT_TRUE(runUntil([&] { return model->eventLists.contains(kTwoClientRoom); }));
}

TEST_F(RoomHealthLoopbackTest, RevokedKeysGiveWayToTheNoKeysPanelWithTheManagersReply)
{
    enterBoth();
    std::shared_ptr<RoomKeyAnswers> answers = installMgrRoomKeyListAnswers(fixture->manager());
    // Unlike the recording factory, this one opens the real dialogs on A's session, so the
    // revocation runs through the manager.
    RoomKeyDialogsOpener opener(*fixture->client(0).session);
    hosts[0].keyDialogs = &opener;
    RoomKeyInfo presenter;
    presenter.keyType = 5;
    presenter.role = 1;
    presenter.key = QStringLiteral("PK-1");
    presenter.label = QStringLiteral("Presenter");
    answers->lists[{ kTwoClientRoom, 5 }] = { presenter };
    a()->onPersistentKey();
    ASSERT_TRUE(runUntil([&] { return a()->roomKeys().roomKeysDialog() != nullptr; }));
    // Guarded, because events run between here and the end of the test; the wait after the
    // revocation tests the pointer before using it.
    QPointer<RoomKeysDlg> dialog = qobject_cast<RoomKeysDlg*>(a()->roomKeys().roomKeysDialog());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(runUntil([&] { return dialog->keysPanel()->isVisible(); }));
    EXPECT_EQ(dialog->table()->keyLabel(0)->text(), QStringLiteral("PK-1"));

    // Has to be armed before the click: the confirmation is modal and runs its own event loop
    // inside the click, so the next line would not return without an answer.
    answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, dialog);
    QTest::mouseClick(dialog->revokeButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog && dialog->noKeysPanel()->isVisible(); }));
    EXPECT_FALSE(dialog->keysPanel()->isVisible());
    // The same dialog changes its panel; it is not closed and opened again.
    EXPECT_EQ(a()->roomKeys().roomKeysDialog(), dialog.data());
    // Two requests in all: the list when the dialog was opened, then the revocation with opcode
    // 31184 for the same room and kind.
    ASSERT_EQ(answers->requests.size(), 2);
    EXPECT_EQ(answers->requests.last().opcode, 31184);
    EXPECT_EQ(answers->requests.last().roomId, kTwoClientRoom);
    EXPECT_EQ(answers->requests.last().kind, 5);
    dialog->closeDialog();
    EXPECT_FALSE(a()->roomKeys().persistentKeysRequested());
}

TEST_F(RoomHealthLoopbackTest, TheStripWithTheCountdownLooksRight)
{
    testsupport::runAtBothScales([this] {
        enterBoth();
        a()->resize(1100, 700);
        a()->applyThemeStyle();
        a()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(a()));
        a()->onSetRoomStatusMsg(QStringLiteral("Questions at the end, please"));
        a()->startEventCountdown(88, QStringLiteral("Review"), QStringLiteral("quarterly"), 0);
        // A type 2 notice sets the time left: 185 seconds is 3 x 60 + 5, shown as 3:05. The label
        // is written by the tick, which is why one follows before the text is read.
        server().sendEventEnd(kTwoClientRoom, kTwoClientRoom, 88, 2, 185);
        ASSERT_TRUE(runUntil([&] { return a()->secondsToEnd() == 185; }));
        a()->networkHealth().metricTick();
        EXPECT_EQ(a()->eventLabel()->text(), QStringLiteral("Event Ends in 3:05 Review - quarterly"));
        // The label has just changed the strip's contents, so the layout is brought up to date
        // before the pictures are taken.
        a()->relayout();
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(a(), QStringLiteral("RoomHealth.loopback")).isEmpty());
        ASSERT_FALSE(testsupport::saveGrab(a()->statusStrip(), QStringLiteral("RoomHealth.countdown")).isEmpty());
        // The run enters the rooms itself, so it also takes its servers and clients down itself;
        // TearDown makes the same call again.
        fixture->tearDown();
    });
}

} // namespace
