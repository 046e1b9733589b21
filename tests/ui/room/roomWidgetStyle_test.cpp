// Dark and light styling of the room window.
#include "roomWidgetFixture.h"

#include "ui/foundation/theme.h"

#include <QImage>

namespace {

class RoomStyleTest : public RoomWidgetTest {
protected:
    // The theme state is global and would leak into later tests, so it goes back to 0, but only
    // after the base class has finished its own teardown.
    void TearDown() override
    {
        RoomWidgetTest::TearDown();
        applyThemeState(0);
    }
};

TEST_F(RoomStyleTest, ThemeColourEntries)
{
    // Starting light makes the first accepted dark entry a visible change of darkTheme().
    applyThemeState(1); // a light theme
    ProbeRoom* w = make();
    EXPECT_FALSE(w->darkTheme());
    // The first three entries change nothing: two do not begin with 1 and one stops after two
    // bytes. In the others the second byte selects dark (2) or light (1) and the last three are
    // red, green and blue, so F0 E0 D0 becomes 240, 224, 208. The explicit lengths matter, because
    // without them a QByteArray built from a literal ends at the first zero byte.
    const struct {
        QByteArray entry;
        QColor colour; // invalid: unchanged
        bool dark;
    } cases[] = {
        { QByteArray("\x00\x02\x10\x20\x30", 5), QColor(), false },
        { QByteArray("\x02\x02\x10\x20\x30", 5), QColor(), false },
        { QByteArray("\x01\x02", 2), QColor(), false },
        { QByteArray("\x01\x02\x00\x00\x00", 5), QColor(0, 0, 0), true },
        { QByteArray("\x01\x01\xF0\xE0\xD0", 5), QColor(240, 224, 208), false },
        { QByteArray("\x01\x02\xFF\x80\x01", 5), QColor(255, 128, 1), true },
    };
    QColor before = w->roomBackgroundColour();
    bool darkBefore = w->darkTheme();
    for (const auto& c : cases) {
        w->applyThemeColour(c.entry);
        // A default QColor is invalid, which sets an ignored entry apart from real black,
        // QColor(0, 0, 0).
        if (c.colour.isValid()) {
            EXPECT_EQ(w->roomBackgroundColour(), c.colour) << c.entry.toHex().toStdString();
            EXPECT_EQ(w->roomBackgroundColour().alpha(), 255);
            EXPECT_EQ(w->darkTheme(), c.dark) << c.entry.toHex().toStdString();
        } else {
            EXPECT_EQ(w->roomBackgroundColour(), before) << c.entry.toHex().toStdString();
            EXPECT_EQ(w->darkTheme(), darkBefore) << c.entry.toHex().toStdString();
        }
        // Carried forward so that an ignored entry is compared with the state its predecessor
        // left, not with the start state.
        before = w->roomBackgroundColour();
        darkBefore = w->darkTheme();
    }
}

TEST_F(RoomStyleTest, BackgroundColourFillsTheWindow)
{
    applyThemeState(0);
    ProbeRoom* w = make();
    w->applyThemeColour(QByteArray("\x01\x02\x00\x00\x00", 5));
    w->show();
    // grab() paints the window into a pixmap. Widget and image coordinates agree at a device pixel
    // ratio of 1.
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(w->width() / 2, w->height() / 2), QColor(Qt::black));
    // A 1 px light-grey frame along the edges.
    EXPECT_EQ(shot.pixelColor(w->width() / 2, 0), QColor(Qt::lightGray));
}

TEST_F(RoomStyleTest, DarkAndLightRestyling)
{
    applyThemeState(1);
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    const struct {
        QByteArray entry;
        bool dark;
        QString menuBar;
        QString flat;
        QString title;
        QString statusLabels;
        QString splitter;
    } cases[] = {
        { QByteArray("\x01\x02\x00\x00\x00", 5), true,
            "QMenuBar {color:white; background-color:transparent;} QMenuBar::item:selected { background: rgba(150, "
            "150, "
            "150, 150);}",
            RoomWidget::kDarkFlatButtonStyle, "QLabel {color:white; background-color:transparent;}",
            "QLabel{color:white;} QToolTip{color:black; background-color:white;}",
            "QSplitter { background-color: rgba(0,0,0,80);}" },
        { QByteArray("\x01\x01\xFF\xFF\xFF", 5), false,
            "QMenuBar {color:black; background-color:transparent;} QMenuBar::item:selected { background: rgba(180, "
            "180, "
            "180, 100);}",
            RoomWidget::kLightFlatButtonStyle, "QLabel {color:black; background-color:transparent;}",
            "QLabel{color:black;} QToolTip{color:black; background-color:white;}",
            "QSplitter { background-color: rgba(255,255,255,150);}" },
    };
    for (const auto& c : cases) {
        // The colour entry has to come first: it sets darkTheme(), and applyThemeStyle() then
        // picks the style sheets to match. The light case runs on the same window as the dark one,
        // so it also shows that no dark sheet is left behind.
        w->applyThemeColour(c.entry);
        w->applyThemeStyle();
        const std::string what = c.dark ? "dark" : "light";
        EXPECT_EQ(a.menuBar()->styleSheet(), c.menuBar) << what;
        EXPECT_EQ(a.titleLabel()->styleSheet(), c.title) << what;
        EXPECT_EQ(a.statusMessageLabel()->styleSheet(), c.statusLabels) << what;
        EXPECT_EQ(a.statusCompanionLabel()->styleSheet(), c.statusLabels) << what;
        EXPECT_EQ(a.leftSplitter()->styleSheet(), c.splitter) << what;
        for (QPushButton* b : { a.settingsButton(), a.moreButton(), a.peopleButton(), a.chatButton(), a.shareButton(),
                 a.deleteAllButton(), a.toolConfigButton(), a.minButton(), a.maxButton() })
            EXPECT_EQ(b->styleSheet(), c.flat) << what << " " << b->accessibleName().toStdString();
        EXPECT_EQ(a.callButton()->styleSheet(),
            c.dark ? RoomWidget::kDarkCallButtonStyle : RoomWidget::kLightCallButtonStyle);
        // The extra rule is appended to the flat style, so this button shares the look of the
        // others but has a grey label: lightgray on dark, gray on light.
        EXPECT_EQ(a.shareWindowButton()->styleSheet(),
            c.dark ? RoomWidget::kDarkFlatButtonStyle + QStringLiteral("QPushButton{color: lightgray;}")
                   : RoomWidget::kLightFlatButtonStyle + QStringLiteral("QPushButton{color: gray;}"));
        EXPECT_EQ(
            a.quickKeyLabel()->styleSheet(), c.dark ? QStringLiteral("color:white;") : QStringLiteral("color:black;"));
        // Without an engine the microphone, speaker and cameras are off.
        for (QPushButton* b : { a.micButton(), a.speakerButton(), a.videoOneButton(), a.videoTwoButton() })
            EXPECT_EQ(b->styleSheet(), a.avStyle(c.dark, false)) << what;
    }
}

TEST_F(RoomStyleTest, TheUsersNewThemeReachesAnOpenWindow)
{
    applyThemeState(3); // white, light
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    w->show();
    const QPoint middle(w->width() / 2, w->height() / 2);
    EXPECT_EQ(w->grab().toImage().pixelColor(middle), QColor(Qt::white));
    EXPECT_FALSE(w->darkTheme());
    // This changes only the global state. The open window is then told through applyTheme(), which
    // has to update the flag, the painted background and the label styles together.
    applyThemeState(2); // black, dark
    w->applyTheme();
    EXPECT_TRUE(w->darkTheme());
    EXPECT_EQ(w->grab().toImage().pixelColor(middle), QColor(Qt::black));
    EXPECT_EQ(a.titleLabel()->styleSheet(), QStringLiteral("QLabel {color:white; background-color:transparent;}"));
}

TEST_F(RoomStyleTest, LightThemeTenKeepsWhiteStatusLabels)
{
    applyThemeState(10);
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    // A light entry, so the general rule would give black text throughout. Index 10 is the
    // exception, and only for the two status labels.
    w->applyThemeColour(QByteArray("\x01\x01\xFA\xFB\xFF", 5));
    ASSERT_FALSE(w->darkTheme());
    // Both preconditions are fatal: if the window were dark or the index had moved, white labels
    // would prove nothing about the exception.
    ASSERT_EQ(g_themeIndex, 10);
    w->applyThemeStyle();
    const QString white = QStringLiteral("QLabel{color:white;} QToolTip{color:black; background-color:white;}");
    EXPECT_EQ(a.statusMessageLabel()->styleSheet(), white);
    EXPECT_EQ(a.statusCompanionLabel()->styleSheet(), white);
    // Everything else is black.
    EXPECT_EQ(a.titleLabel()->styleSheet(), QStringLiteral("QLabel {color:black; background-color:transparent;}"));
    // These two sheets are compared as exact strings, so the missing selector in the first and the
    // trailing space in the second count.
    EXPECT_EQ(a.handUpTitleLabel()->styleSheet(), QStringLiteral("color:black; background-color:transparent;"));
    EXPECT_EQ(a.contentHeaderLabel()->styleSheet(), QStringLiteral("QLabel { color:black;} "));
}

} // namespace
