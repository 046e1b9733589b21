/*
 * Pins the lookups of the theme code, which turn numbers into image paths, style fragments, role
 * texts and theme definitions. The path, fragment and role lookups are judged by their return
 * value, and a number outside their range gives an empty string or "Unknown". Applying a theme
 * writes global variables instead, so those tests share the ThemeState fixture, which resets the
 * globals they change. Tests outside the fixture read constants and need no order.
 */
#include "ui/foundation/theme.h"

#include "protocol/roomRoles.h"
#include "ui/foundation/foundationResources.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(ThemeImagePath, OutOfRangeAndUnusedNumbersGiveEmpty)
{
    // -1, 69 and 100 lie outside the range, which ends at 68. The others are gaps inside it, so a
    // caller must expect an empty path even for a number within the range.
    for (int id : { -1, 69, 100, 6, 12, 13, 16, 17, 29, 31, 32, 42, 47, 55, 57, 61, 64, 66 })
        EXPECT_EQ(themeImagePath(id), QString()) << id;
}

TEST(ThemeImagePath, NumbersNameTheirImages)
{
    // Two numbers may name the same picture, as 18 and 19 or 37 and 38 do, so a path cannot be
    // turned back into its number. The strings alone are compared; no image is loaded here.
    const struct {
        int id;
        const char* path;
    } cases[] = {
        { 0, ":sharedWidgets/signinBackground.jpg" },
        { 1, ":sharedWidgets/running.png" },
        { 4, ":sharedWidgets/images/logo/PalvekLogo_128px.png" },
        { 5, ":sharedWidgets/btnHover.png" },
        { 15, ":sharedWidgets/handup.png" },
        { 18, ":sharedWidgets/images/room/clap_v2.png" },
        { 19, ":sharedWidgets/images/room/clap_v2.png" },
        { 28, ":sharedWidgets/images/room/cameraPaused.png" },
        { 37, ":sharedWidgets/images/room/filetransfer_v2.png" },
        { 38, ":sharedWidgets/images/room/filetransfer_v2.png" },
        { 41, ":sharedWidgets/userGray55.png" },
        { 46, ":sharedWidgets/offline.png" },
        { 63, ":sharedWidgets/blank50x16.png" },
        { 68, ":sharedWidgets/YesOn.png" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(themeImagePath(c.id), QString::fromLatin1(c.path)) << c.id;
}

TEST(ThemeStyleSheet, OutOfRangeAndUnusedNumbersGiveEmpty)
{
    // Here the range ends at 39, so 40 is the first number past it; 4 to 38 in this list are gaps.
    for (int id : { -1, 40, 1000, 4, 10, 12, 24, 26, 31, 34, 38 })
        EXPECT_EQ(themeStyleSheet(id), QString()) << id;
}

TEST(ThemeStyleSheet, FragmentsKeepTheirExactText)
{
    // Some fragments are bare declarations, such as 0 and 33, while others, such as 25 and 39,
    // carry their own selector. A caller that joins them to other rules depends on which form it
    // gets, so a change of form is as much a break as a change of colour.
    EXPECT_EQ(themeStyleSheet(0), QStringLiteral("color:white;"));
    EXPECT_EQ(themeStyleSheet(1), QStringLiteral("color:rgb(82,165,216);"));
    EXPECT_EQ(themeStyleSheet(3), QStringLiteral("color:#545454;"));
    EXPECT_EQ(themeStyleSheet(33), QStringLiteral("color:black; background-color:lightgray; "));
    EXPECT_EQ(themeStyleSheet(25), QStringLiteral(" QToolTip{ color:black; font:12px; background-color:white; }"));
    // The same text is reachable by number and by name, and the two must stay equal.
    EXPECT_EQ(themeStyleSheet(25), g_toolTipStyle);
    EXPECT_EQ(themeStyleSheet(39),
        QStringLiteral("QPushButton:hover{border-image: url(:sharedWidgets/btnHover.png) stretch; margin: 3; }"));
    EXPECT_EQ(themeStyleSheet(11),
        QStringLiteral("QPushButton { border: 1px solid gray; padding:3px; border-radius: 4px; "
                       "color:white;background-color:#425563; } QPushButton:disabled  { border: 1px solid "
                       "white;color:white; background-color:darkGray} QPushButton:hover { border: 1px solid "
                       "gray;background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #49677F, "
                       "stop: 1 #273F60);} QPushButton:pressed { border: 1px solid white;background-color: "
                       "QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #375972, stop: 1 #366Eff);} "));
    EXPECT_EQ(themeStyleSheet(32),
        QStringLiteral("color:black; background-color:rgba(255, 255, 200, 200); "
                       "selection-color:black;selection-background-color: "
                       "rgb(250,230,100) "));
}

TEST(ThemeConstants, TrailingBlanksAndSemicolonsArePartOfTheValue)
{
    // Same colour as fragment 3, but with a blank at the end, so the two strings are not equal.
    EXPECT_EQ(g_greyTextStyle, QStringLiteral("color:#545454; "));
    EXPECT_EQ(g_blackOnWhiteStyle, QStringLiteral("color:black; background-color:white;"));
    EXPECT_EQ(g_whiteOnNavyStyle, QStringLiteral("color:white; background-color:rgb(18, 40, 85); "));
    EXPECT_TRUE(g_transparentBlackButtonStyle.endsWith(QStringLiteral("{image: none;}  ")));
    EXPECT_TRUE(g_transparentBlackButtonNoFocusStyle.endsWith(QStringLiteral("{image: none;}  ")));
    EXPECT_TRUE(g_lightGreyButtonStyle.endsWith(QStringLiteral("background-color:darkGray } ")));
    // Counts the 37 blanks at the end exactly, since endsWith would fail with fewer.
    EXPECT_TRUE(g_toolButtonStyle.endsWith(QStringLiteral("border-radius: 3px;}") + QString(37, QLatin1Char(' '))));
    EXPECT_EQ(g_transparentScrollBarStyle, QStringLiteral("QScrollBar { background-color:transparent;}"));
    EXPECT_EQ(g_greyFieldStyle,
        QStringLiteral("color:black; background-color:rgb(190, 190, 190); "
                       "selection-color:black;selection-background-color: rgb(250,230,100) "));
}

TEST(MeetingRoleText, KnownAndUnknownRoles)
{
    // Role 0 is a known value with a text of its own. The first number past the known roles, 4,
    // and the negative one share the fallback.
    const struct {
        int role;
        const char* text;
    } cases[] = { { 0, "Unspecified" }, { 1, "Presenter" }, { 2, "Promoted to Presenter" }, { 3, "Participant" },
        { 4, "Unknown" }, { -1, "Unknown" } };
    for (const auto& c : cases)
        EXPECT_EQ(meetingRoleText(c.role), QString::fromLatin1(c.text)) << c.role;
}

class ThemeState : public ::testing::Test {
protected:
    // The background pictures are read from compiled-in resources, which have to be registered
    // before a theme with a picture is applied.
    void SetUp() override { initFoundationResources(); }
    // The values must match those that InitialValues expects, because that test can run after
    // others in the same process.
    void TearDown() override
    {
        g_themeIndex = 0;
        g_themeIsDark = true;
        g_themeColor = Qt::white;
        g_themeBackground = QImage();
        g_facesOn = true;
    }
};

TEST_F(ThemeState, InitialValues)
{
    EXPECT_EQ(g_themeIndex, 0);
    EXPECT_EQ(g_themeCount, 12);
    EXPECT_TRUE(g_themeIsDark);
    EXPECT_FALSE(g_applyThemeToRoomsOnly);
    // White is not the colour of theme 0, which is 51, 103, 143. The index starts at 0 although no
    // theme has been applied yet, so index 0 alone does not tell that the colour and picture are
    // set.
    EXPECT_EQ(g_themeColor, QColor(Qt::white));
    EXPECT_TRUE(g_themeBackground.isNull());
    EXPECT_TRUE(g_facesOn);
}

TEST_F(ThemeState, TwelveThemes)
{
    // Dark and picture are independent: themes 2 and 11 are dark without a picture, while 3 is
    // light without one. A new theme needs a row here and a new value for the g_themeCount check.
    const struct {
        int index;
        bool dark;
        QColor color;
        bool picture;
    } cases[] = {
        { 0, true, QColor(51, 103, 143), true },
        { 1, false, QColor(212, 241, 252), true },
        { 2, true, QColor(0, 0, 0), false },
        { 3, false, QColor(255, 255, 255), false },
        { 4, true, QColor(15, 79, 65), true },
        { 5, false, QColor(223, 216, 210), true },
        { 6, false, QColor(244, 207, 116), true },
        { 7, true, QColor(8, 33, 37), true },
        { 8, true, QColor(0, 0, 0), true },
        { 9, true, QColor(0, 0, 0), true },
        { 10, false, QColor(250, 251, 255), true },
        { 11, true, QColor(13, 80, 89), false },
    };
    for (const auto& c : cases) {
        // Start from a theme with a picture so that a theme without one must clear it.
        applyThemeState(0);
        applyThemeState(c.index);
        EXPECT_EQ(g_themeIndex, c.index);
        EXPECT_EQ(g_themeIsDark, c.dark) << c.index;
        EXPECT_EQ(g_themeColor, c.color) << c.index;
        // Read together with the next check, this also catches a picture that has a path but fails
        // to load: the path would be set while the image stays null.
        EXPECT_EQ(g_themeBackground.isNull(), !c.picture) << c.index;
        EXPECT_EQ(themeDefinition(c.index).backgroundPath.isEmpty(), !c.picture) << c.index;
    }
}

TEST_F(ThemeState, OutOfRangeIndexSelectsThemeZero)
{
    // Valid indexes run from 0 to 11, so 12 is the first one past the end.
    for (int stored : { 12, -3, 1000 }) {
        // Theme 3 is light, white and without a picture, the opposite of theme 0 in all three. Had
        // the next call been ignored, the checks below would fail.
        applyThemeState(3);
        applyThemeState(stored);
        EXPECT_EQ(g_themeIndex, 0) << stored;
        EXPECT_TRUE(g_themeIsDark);
        EXPECT_EQ(g_themeColor, QColor(51, 103, 143));
        // The lookup falls back to theme 0 by itself, without relying on applyThemeState to
        // correct the index.
        EXPECT_EQ(themeDefinition(stored).backgroundPath,
            QStringLiteral(":sharedWidgets/backgroundImages/room_background_blue.png"));
        EXPECT_FALSE(g_themeBackground.isNull());
    }
}

TEST_F(ThemeState, FacesOnIsStored)
{
    // Starts with false because true is the initial value, and storing that first would prove
    // nothing.
    setFacesOn(false);
    EXPECT_FALSE(g_facesOn);
    setFacesOn(true);
    EXPECT_TRUE(g_facesOn);
}

} // namespace
