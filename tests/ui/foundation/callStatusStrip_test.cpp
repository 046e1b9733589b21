/*
 * Drives a StatusWidget without an event loop: the tests call onTimer directly, so thirty seconds
 * of spinning take no real time, then read back the texts, the spinner and the timer state. The
 * start calls set it spinning, and a timeout or a final text stops it and leaves the button at
 * Close. The link test catches the opened URL through a temporary handler.
 */
#include "ui/foundation/callStatusStrip.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

namespace {

// Ticks the spinner as its 60 ms timer would, without waiting.
void tick(StatusWidget& w, int times)
{
    for (int i = 0; i < times; ++i)
        w.onTimer();
}

// Whole ticks that fit in the limit: 30000 / 60 = 500, so tick 501 is the first to pass it.
constexpr int kTicksTo30s = StatusWidget::kConnectTimeoutMs / StatusWidget::kSpinIntervalMs; // 500

TEST(StatusWidget, TimesOutAfterThirtySecondsOnlyWhenAsked)
{
    StatusWidget strip;
    EXPECT_EQ(strip.text(), QStringLiteral("Connecting..."));
    EXPECT_EQ(strip.buttonText(), QStringLiteral("Cancel"));
    EXPECT_FALSE(strip.isSpinning());

    strip.startConnectingUntilTimeout();
    EXPECT_TRUE(strip.isSpinning());
    EXPECT_TRUE(strip.timerActive());
    EXPECT_EQ(strip.text(), QStringLiteral("Connecting..."));
    tick(strip, kTicksTo30s);
    // 30000 ms exactly is not yet over the limit.
    EXPECT_TRUE(strip.isSpinning());
    // Tick 501 brings the elapsed time to 30060 ms, the first value over the limit.
    tick(strip, 1);
    EXPECT_FALSE(strip.isSpinning());
    EXPECT_FALSE(strip.timerActive());
    EXPECT_EQ(strip.text(), QStringLiteral("Can't connect. "));
    EXPECT_EQ(strip.buttonText(), QStringLiteral("Close"));

    // A new start resets the elapsed time; without the limit it spins on.
    strip.startConnecting();
    EXPECT_EQ(strip.text(), QStringLiteral("Connecting...."));
    EXPECT_EQ(strip.buttonText(), QStringLiteral("Cancel"));
    tick(strip, 2 * kTicksTo30s);
    EXPECT_TRUE(strip.isSpinning());
    // 60000 ms have been ticked since the last start, so spinning through 500 more shows that this
    // call counts from zero again.
    strip.startConnectingUntilTimeout();
    tick(strip, kTicksTo30s);
    EXPECT_TRUE(strip.isSpinning());
}

TEST(StatusWidget, FinalTextsStopTheSpinner)
{
    // The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* name;
        void (*show)(StatusWidget&);
        const char* text;
    } cases[] = {
        { "connected", [](StatusWidget& w) { w.showConnected(); }, "Connected." },
        { "declined", [](StatusWidget& w) { w.showDeclined(); }, "Request for meeting was declined." },
        { "left", [](StatusWidget& w) { w.showUserLeft(QStringLiteral("Ann")); }, "Ann has left the meeting." },
        { "cannot", [](StatusWidget& w) { w.showCannotConnect(); }, "Can't connect. " },
    };
    for (const auto& c : cases) {
        StatusWidget strip;
        strip.startConnecting();
        c.show(strip);
        EXPECT_FALSE(strip.isSpinning()) << c.name;
        EXPECT_FALSE(strip.timerActive()) << c.name;
        EXPECT_EQ(strip.text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(strip.buttonText(), QStringLiteral("Close")) << c.name;
    }
}

TEST(StatusWidget, SpinnerAngleWrapsToFifteen)
{
    StatusWidget strip;
    strip.startConnecting();
    // The 24th step gives 360, which is kept; the 25th gives 15, not 375 or 0.
    for (int i = 1; i <= 24; ++i) {
        strip.onTimer();
        ASSERT_EQ(strip.angle(), 15.0 * i) << i;
    }
    strip.onTimer();
    EXPECT_EQ(strip.angle(), 15.0);
    strip.resize(400, 400);
    EXPECT_FALSE(strip.grab().isNull());
}

// setUrlHandler calls the slot by its name, which needs Q_OBJECT and, for a class defined in a
// .cpp, the .moc include at the end.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(StatusWidget, ButtonSignalAndPortalLinks)
{
    StatusWidget strip;
    int pressed = 0;
    QObject::connect(&strip, &StatusWidget::statusbutton, [&pressed] { ++pressed; });
    strip.findChild<QPushButton*>()->click();
    EXPECT_EQ(pressed, 1);

    LinkCatcher catcher;
    // The handler holds for the whole process, so it is unset again once the link has been opened.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    StatusWidget::portalLinkActivated(QStringLiteral("https://portal.example/join now"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls, QList<QUrl> { QUrl(QStringLiteral("https://portal.example/join%20now")) });
}

} // namespace

#include "callStatusStrip_test.moc"
