// A room's network health on a bare room without a window or servers: the figures, the UDP give-up
// rule, the storage indicator, the ping log and the pop-up, with a host that records what it is asked.
#include "qClientRoomTestSupport.h"
#include "roomHealthSupport.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/roomNetworkHealth.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Stands in for the room window: the calls made by the health object are counted or stored, and
// lost, dark and row are set by a test before it acts. Every transport report adds an entry to
// udpReports, so its size also gives the number of reports.
class RecordingHealthHost : public RoomNetworkHealthHost {
public:
    void reportMediaOverUdp(bool udp) override { udpReports.push_back(udp); }
    bool detailedAudioLogging() const override { return false; }
    void giveUpUdp() override { ++giveUps; }
    void metricSecondPassed() override { ++seconds; }
    bool linkLost() const override { return lost; }
    bool healthIconsDark() const override { return dark; }
    double healthIconScale() const override { return 1.0; }
    QWidget* healthPopupParent() override { return &window; }
    QRect healthPopupRow() const override { return row; }
    void closeOtherPopups() override { ++otherPopupsClosed; }

    std::vector<bool> udpReports;
    int giveUps = 0;
    int seconds = 0;
    int otherPopupsClosed = 0;
    bool lost = false;
    bool dark = false;
    QRect row;
    QWidget window;
};

// The time fakeClock() returns. The clock function has no state of its own, so the test moves time
// by changing this variable.
int64_t gFakeNowMs = 0;
int64_t fakeClock()
{
    return gFakeNowMs;
}

class NetworkHealthTest : public ::testing::Test {
protected:
    // The ping clock is static and shared by all health objects. It is cleared before and after
    // each test, so fakeClock does not stay installed for the next one.
    void SetUp() override { RoomNetworkHealth::setPingClock(nullptr); }
    void TearDown() override
    {
        // The health object refers to the room it was built on, so it has to go first. make()
        // keeps the same order when it replaces the pair.
        health.reset();
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoomNetworkHealth::setPingClock(nullptr);
    }
    // Returns a fresh health object on a fresh room; the reference is good until the next make().
    // The host is not renewed, so its counters run on and a test with several rounds has to reset
    // them.
    RoomNetworkHealth& make()
    {
        health.reset();
        room = std::make_unique<roomtest::TestRoom>(&windowHost, &model);
        health = std::make_unique<RoomNetworkHealth>(*room, host);
        return *health;
    }

    RecordingRoomHost windowHost;
    roomtest::RecordingModel model;
    RecordingHealthHost host;
    std::unique_ptr<roomtest::TestRoom> room;
    std::unique_ptr<RoomNetworkHealth> health;
};

// ---- Figures ----

TEST(NetworkHealthFigures, RatesAreShownInKbpsUpToAThousandAndInMbpsAbove)
{
    // The rates come in hundredths of a Kbps: 1234 is 12.34 and shows as 12.3, 250000 is 2500 Kbps
    // and shows as 2.5 Mbps. Exactly 1000.0 still counts as Kbps; 100010, which is 1000.1, is the
    // first case in Mbps. Numbers are padded to five characters, and 1000.0 simply runs wider.
    struct Case {
        uint32_t send;
        uint32_t received;
        const char* text;
    };
    const Case cases[] = {
        { 100000, 0, "Send 1000.0 Kbps \nRecv   0.0 Kbps " },
        { 100010, 0, "Send   1.0 Mbps \nRecv   0.0 Kbps " },
        { 1234, 250000, "Send  12.3 Kbps \nRecv   2.5 Mbps " },
        { 0, 100000, "Send   0.0 Kbps \nRecv 1000.0 Kbps " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(healthRatesText(c.send, c.received), QString::fromLatin1(c.text)) << c.send;
}

TEST(NetworkHealthFigures, TheServerPingGivesTheBars)
{
    // The pairs sit on both sides of each limit: below 120 ms five bars, below 200 four, below 300
    // three, below 400 two, and one from there on. Even 5000 ms gives one bar, because 0 is the
    // picture of a lost link.
    const std::pair<int, int> cases[] = { { 0, 5 }, { 119, 5 }, { 120, 4 }, { 199, 4 }, { 200, 3 }, { 299, 3 },
        { 300, 2 }, { 399, 2 }, { 400, 1 }, { 5000, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(healthQualityBars(c.first), c.second) << c.first;
}

TEST(NetworkHealthFigures, EachThemeHasItsOwnPictureForEveryIconAndTheLostConnection)
{
    for (bool dark : { false, true }) {
        SCOPED_TRACE(dark);
        // The lost-connection picture is a picture of its own; more than five bars shows five.
        EXPECT_FALSE(QPixmap(healthIconFile(0, dark)).isNull());
        EXPECT_NE(healthIconFile(0, dark), healthIconFile(5, dark));
        EXPECT_EQ(healthIconFile(7, dark), healthIconFile(5, dark));
        for (int bars = 1; bars <= 5; ++bars)
            EXPECT_FALSE(QPixmap(healthIconFile(bars, dark)).isNull()) << bars;
    }
    EXPECT_TRUE(healthIconFile(3, false).endsWith(QStringLiteral("bars3lite.png")));
    EXPECT_NE(healthIconFile(3, true), healthIconFile(3, false));
    EXPECT_NE(healthIconFile(0, true), healthIconFile(0, false));
}

// ---- The UDP give-up rule ----

TEST(NetworkHealthFigures, TheGapStepCountsStrikesAndNeverGoesBelowNone)
{
    struct Case {
        int strikes;
        uint32_t gaps;
        int after;
        bool giveUp;
    };
    // More than 30 gaps adds a strike, 30 or fewer takes one away, down to zero. Giving up depends
    // on the count after the step being at least 2, so a good interval can still give up: 3
    // strikes and no gaps leave 2.
    const Case cases[] = {
        { 0, 31, 1, false },
        { 1, 31, 2, true },
        { 2, 31, 3, true },
        { 1, 30, 0, false },
        { 0, 0, 0, false },
        { 3, 0, 2, true },
    };
    for (const Case& c : cases) {
        const UdpGapStep step = udpGapStep(c.strikes, c.gaps, RoomNetworkHealth::kUdpGapThreshold);
        EXPECT_EQ(step.strikes, c.after) << c.strikes << " " << c.gaps;
        EXPECT_EQ(step.giveUp, c.giveUp) << c.strikes << " " << c.gaps;
    }
}

TEST_F(NetworkHealthTest, TwoBadIntervalsInARowGiveUdpUpAndOneBetweenGoodOnesNever)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> gaps;
        int giveUps;
    };
    // Four bad intervals bring the strikes to 1, 2, 3 and 4, which gives up three times. In the
    // last row the three good ones must leave the count at 0: had it sunk to -3, the two bad ones
    // would only reach -1 and UDP would be kept.
    const Case cases[] = {
        { "two bad in a row", { 31, 31 }, 1 },
        { "bad between good", { 0, 31, 0, 31, 0, 31, 0 }, 0 },
        { "threshold itself is good", { 30, 30, 30 }, 0 },
        { "keeps firing while bad", { 31, 31, 31, 31 }, 3 },
        { "never below zero", { 0, 0, 0, 31, 31 }, 1 },
    };
    for (const Case& c : cases) {
        // The host outlives the rounds, so its count is reset by hand; the health object's own
        // count starts again with make().
        host.giveUps = 0;
        RoomNetworkHealth& h = make();
        int gaveUp = 0;
        for (uint32_t g : c.gaps)
            gaveUp += h.applyUdpGapRule(true, g) ? 1 : 0;
        EXPECT_EQ(gaveUp, c.giveUps) << c.name;
        EXPECT_EQ(h.udpGiveUpCount(), c.giveUps) << c.name;
        EXPECT_EQ(host.giveUps, c.giveUps) << c.name;
        EXPECT_GE(h.udpGapStrikes(), 0) << c.name;
    }
    // Off UDP the rule does not count.
    host.giveUps = 0;
    RoomNetworkHealth& h = make();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(h.applyUdpGapRule(false, 100));
    EXPECT_EQ(h.udpGapStrikes(), 0);
    EXPECT_EQ(host.giveUps, 0);
}

// ---- The storage indicator and the tick ----

TEST_F(NetworkHealthTest, TheStorageIndicatorFollowsUseLimitAndStoreState)
{
    RoomNetworkHealth& h = make();
    QWidget strip;
    new QHBoxLayout(&strip);
    h.buildStorageIndicator(&strip);
    ASSERT_EQ(h.storageLabel()->parentWidget(), &strip);
    EXPECT_EQ(strip.layout()->count(), 2);
    const int64_t mb = 1048576;
    // 5.5 MB of 100 MB is 5.5 percent: the text keeps the decimal, the bar takes the whole number
    // 5. At 150 MB the bar stops at 100 while the text still tells the real use.
    h.updateStorageIndicator(5 * mb + mb / 2, 100 * mb);
    EXPECT_EQ(h.storageLabel()->text(), QStringLiteral("5.5 of 100 MB"));
    EXPECT_FALSE(h.storageBar()->isHidden());
    EXPECT_EQ(h.storageBar()->value(), 5);
    EXPECT_EQ(h.storageBar()->toolTip(), QStringLiteral("5.5 of 100 MB"));
    // Above the limit: full.
    h.updateStorageIndicator(150 * mb, 100 * mb);
    EXPECT_EQ(h.storageBar()->value(), 100);
    EXPECT_EQ(h.storageLabel()->text(), QStringLiteral("150.0 of 100 MB"));
    // No limit: nothing shown.
    h.updateStorageIndicator(5 * mb, 0);
    EXPECT_TRUE(h.storageBar()->isHidden());
    EXPECT_TRUE(h.storageLabel()->text().isEmpty());
    // A store known to be offline.
    h.onContentOnline(false);
    h.updateStorageIndicator(5 * mb, 100 * mb);
    EXPECT_EQ(h.storageLabel()->text(), QStringLiteral("Database Offline."));
    EXPECT_FALSE(h.storageLabel()->isHidden());
    EXPECT_TRUE(h.storageBar()->isHidden());
    h.onContentOnline(true);
    h.updateStorageIndicator(5 * mb, 100 * mb);
    EXPECT_EQ(h.storageLabel()->text(), QStringLiteral("5.0 of 100 MB"));
}

TEST_F(NetworkHealthTest, EachTickReportsTheTransportAndTouchesTheStorageOnlyWithTheContentPermission)
{
    RoomNetworkHealth& h = make();
    QWidget strip;
    new QHBoxLayout(&strip);
    h.buildStorageIndicator(&strip);
    // A marker text: as long as it stays, the tick has not touched the label. Once the permission
    // is granted the tick blanks it, the same result the previous test got for a store without a
    // limit.
    h.storageLabel()->setText(QStringLiteral("old"));
    h.metricTick();
    EXPECT_EQ(h.storageLabel()->text(), QStringLiteral("old"));
    EXPECT_EQ(host.udpReports, std::vector<bool> { false });
    EXPECT_EQ(host.seconds, 1);
    // Not connected: the room's transport without UDP.
    EXPECT_EQ(h.linkText(), QStringLiteral("Room TCP\t"));
    grantOwn(room.get(), { RoomPermission::ModifyContent });
    h.metricTick();
    EXPECT_TRUE(h.storageLabel()->text().isEmpty());
    EXPECT_EQ(host.seconds, 2);
    EXPECT_EQ(host.udpReports.size(), 2u);
}

// ---- Pings ----

TEST_F(NetworkHealthTest, EachKindOfPingIsLoggedAtMostOnceAMinute)
{
    RoomNetworkHealth& h = make();
    RoomNetworkHealth::setPingClock(fakeClock);
    testsupport::LogCapture log;
    gFakeNowMs = 1000000;
    // A ping every second for three minutes; the first of the process only starts the clock.
    for (int s = 0; s <= 180; ++s) {
        h.onRoomServerPing(40);
        h.onRoomProxyPing(20);
        gFakeNowMs += 1000;
    }
    // At 60 s, 120 s and 180 s after the first the elapsed time is 60000 ms (> 59999).
    EXPECT_EQ(log.count(QStringLiteral("Room Server Ping: 40")), 3);
    EXPECT_EQ(log.count(QStringLiteral("Room Proxy Ping: 20")), 3);
    EXPECT_EQ(h.serverPingMs(), 40);
    EXPECT_EQ(h.proxyPingMs(), 20);
}

TEST_F(NetworkHealthTest, AServerPingSetsTheButtonsBarsAndALostLinkItsOwnPicture)
{
    RoomNetworkHealth& h = make();
    // Without a button the ping only counts.
    h.onRoomServerPing(250);
    // 250 ms stands for three bars, but the index keeps its initial 5 until there is a button to
    // draw on. The same ping after setButton() gives 3.
    EXPECT_EQ(h.iconIndex(), 5);
    HoverButton button;
    h.setButton(&button);
    h.onRoomServerPing(250);
    EXPECT_EQ(h.iconIndex(), 3);
    EXPECT_FALSE(button.icon().isNull());
    h.showConnectedTo(QStringLiteral("room7.palvek.test"));
    EXPECT_TRUE(button.toolTip().contains(QStringLiteral("Connected to: room7.palvek.test")));
    h.showLinkLost();
    EXPECT_EQ(h.iconIndex(), 0);
    EXPECT_TRUE(button.toolTip().contains(QStringLiteral("Lost connection")));
    // Showing the lost link changes only the picture and the tool tip. The loss itself is counted
    // by a separate call, so a caller has to make both.
    EXPECT_EQ(h.lostConnections(), 0);
    h.countLostConnection();
    EXPECT_EQ(h.lostConnections(), 1);
    EXPECT_TRUE(h.connectionLossSummary().contains(QStringLiteral("Lost Conn")));
    EXPECT_TRUE(h.connectionLossSummary().endsWith(QStringLiteral("\t1\tEx Gaps 0")));
}

// ---- The pop-up ----

TEST_F(NetworkHealthTest, HoveringTheButtonOpensOnePopupUnderTheRowWithTheFigures)
{
    RoomNetworkHealth& h = make();
    // The window is sized but never shown; the pop-up's geometry is calculated all the same. With
    // a row of 900 from 0, both right edges are at 899.
    host.window.resize(900, 500);
    host.row = QRect(0, 0, 900, 48);
    HoverButton button(&host.window);
    h.setButton(&button);
    h.metricTick();
    // The button's hover signal opens it; a second hover keeps the one open.
    emit button.entered();
    ASSERT_NE(h.popup(), nullptr);
    CustomPopup* first = h.popup();
    emit button.entered();
    EXPECT_EQ(h.popup(), first);
    // Other pop-ups are closed on every hover, also on the second, which opens nothing new.
    EXPECT_EQ(host.otherPopupsClosed, 2);
    auto* popup = qobject_cast<NetworkHealthCustomPopup*>(h.popup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parentWidget(), &host.window);
    EXPECT_EQ(popup->m_healthLine2->text(), h.linkText());
    EXPECT_EQ(popup->geometry().right(), host.row.right());
    // A tick while it is open shows the new figures in it.
    popup->m_healthLine2->clear();
    h.metricTick();
    EXPECT_EQ(popup->m_healthLine2->text(), QStringLiteral("Room TCP\t"));
    h.onPopupDone();
    EXPECT_EQ(h.popup(), nullptr);
    // popup() is null at once, but the widget itself goes by a deferred delete, so that is carried
    // out before the window is searched for leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.window.findChildren<NetworkHealthCustomPopup*>().isEmpty());
}

} // namespace
