/*
 * Hands the style sheets to Qt and counts any message printed meanwhile as a failure, then checks
 * sheet texts, the choice between light and dark looks, and what a styled check box really paints.
 * The parse checks go through messagesWhileApplying(), which swaps in a message handler that fills
 * g_messages. That handler, the application's sheet and the theme flags are shared by the whole
 * process, so whoever changes them has to set them back for the tests that follow.
 */
#include "ui/foundation/windowStyles.h"

#include "ui/foundation/foundationResources.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStringList>

namespace {

// Kept outside the function because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList g_messages;

// The message type is ignored, so a debug line counts just as much as a warning.
void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages << text;
}

// Applies a sheet to a widget and makes Qt parse it; returns the messages Qt printed meanwhile.
QStringList messagesWhileApplying(const QString& sheet, bool application)
{
    g_messages.clear();
    // The previous handler is kept and put back at the end; otherwise the messages of later tests
    // would end up in this list.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    {
        // The inner block destroys the button while the collector is still installed, so messages
        // from taking the sheet down are caught as well.
        QPushButton button(QStringLiteral("x"));
        if (application)
            qApp->setStyleSheet(sheet);
        else
            button.setStyleSheet(sheet);
        // Setting a sheet on a widget that was never shown may leave work for later. Polishing and
        // then painting it off screen makes Qt apply the rules now, while messages are being
        // collected.
        button.ensurePolished();
        button.grab();
        // An application sheet outlives the button, so it is removed here before it can style the
        // widgets of other tests.
        if (application)
            qApp->setStyleSheet(QString());
    }
    qInstallMessageHandler(previous);
    return g_messages;
}

TEST(StyleSheets, EverySheetParsesWithoutWarning)
{
    // Sheets refer to images by resource path, so the resources are registered before any sheet is
    // applied.
    initFoundationResources();
    const QStringList sheets = {
        g_greyTextStyle,
        g_blackOnWhiteStyle,
        g_toolTipStyle,
        g_lightGreyButtonStyle,
        g_lightGreyFramedButtonStyle,
        g_transparentWhiteButtonStyle,
        g_transparentBlackButtonStyle,
        g_transparentBlackButtonNoFocusStyle,
        g_tabSelectedStyle,
        g_tabUnselectedStyle,
        g_toolButtonStyle,
        g_menuStyle,
        g_whiteOnNavyStyle,
        g_greyFieldStyle,
        g_blueGreyFieldStyle,
        g_roundGreenButtonSmallStyle,
        g_roundLightGreenButtonSmallStyle,
        g_roundGreenButtonStyle,
        g_roundLightGreenButtonStyle,
        g_roundTealButtonStyle,
        g_flatToolButtonStyle,
        g_flatButtonStyle,
        g_flatButtonOnDarkStyle,
        g_flatCloseButtonStyle,
        g_transparentScrollBarStyle,
        g_toolButtonStyle + g_toolTipStyle,
        g_filesDialogTreeStyle,
        g_recordingLabelStyle,
        g_recordingPausedLabelStyle,
        g_tabSelectedDarkStyle,
        g_tabUnselectedDarkStyle,
        g_accentButtonStyle,
        g_darkGreyButtonStyle,
        g_checkBoxStyle,
        g_comboBoxStyle,
        presenceInitialTreeStyle(),
    };
    for (int i = 0; i < sheets.size(); ++i)
        EXPECT_EQ(messagesWhileApplying(sheets[i], false), QStringList()) << i << ": " << sheets[i].toStdString();
    // The maximum id is included in the range. Ids without a sheet are skipped, as there is
    // nothing to parse.
    for (int id = 0; id <= kThemeStyleMaxId; ++id) {
        if (themeStyleSheet(id).isEmpty())
            continue;
        EXPECT_EQ(messagesWhileApplying(themeStyleSheet(id), false), QStringList()) << id;
    }
    // presenceTreeStyle() reads the theme flag on each call, so both of its texts are reached by
    // changing the flag.
    for (bool dark : { false, true }) {
        g_themeIsDark = dark;
        EXPECT_EQ(messagesWhileApplying(presenceTreeStyle(), false), QStringList()) << dark;
    }
    g_themeIsDark = true;
    // This sheet goes on the application, not on the single button as the others do.
    EXPECT_EQ(messagesWhileApplying(g_mainWindowStyleSheet, true), QStringList());
}

TEST(StyleSheets, ABrokenSheetIsNoticed)
{
    // Guards the check above: a sheet Qt cannot parse must produce a message.
    EXPECT_FALSE(messagesWhileApplying(QStringLiteral("QPushButton { color: red; "), false).isEmpty());
}

TEST(StyleSheets, MainWindowSheetText)
{
    // The leading and trailing spaces are part of the comparison here and in the check of the
    // ending, so trimming the sheet makes this test fail.
    EXPECT_TRUE(g_mainWindowStyleSheet.startsWith(
        QStringLiteral("     QToolTip { color:black; font:10pt; background-color:white;}    QMenuBar { color:white;")));
    EXPECT_TRUE(g_mainWindowStyleSheet.endsWith(QStringLiteral("width: 20px; height:20px; }     ")));
    EXPECT_TRUE(g_mainWindowStyleSheet.contains(QStringLiteral("image:url(:coreUi/arrow_up_black.png);")));
    EXPECT_TRUE(g_mainWindowStyleSheet.contains(
        QStringLiteral("image:url(:sharedWidgets/coreUiElements/arrow_right_black.png);")));
}

// Puts both theme flags back after each test, even when a check in it fails, so that a light theme
// does not leak into other tests.
class PresencePaneLook : public ::testing::Test {
protected:
    void TearDown() override
    {
        g_themeIsDark = true;
        g_applyThemeToRoomsOnly = false;
    }
};

TEST_F(PresencePaneLook, DarkOnlyWhenTheThemeReachesThePane)
{
    // All four combinations of the two flags. The pane is dark in just one of them: a dark theme
    // that is not limited to the rooms.
    const struct {
        bool dark;
        bool roomsOnly;
        bool paneDark;
    } cases[] = { { true, false, true }, { true, true, false }, { false, false, false }, { false, true, false } };
    for (const auto& c : cases) {
        g_themeIsDark = c.dark;
        g_applyThemeToRoomsOnly = c.roomsOnly;
        EXPECT_EQ(presencePaneIsDark(), c.paneDark);
        EXPECT_EQ(presenceTabStyle(true), c.paneDark ? g_tabSelectedDarkStyle : g_tabSelectedStyle);
        EXPECT_EQ(presenceTabStyle(false), c.paneDark ? g_tabUnselectedDarkStyle : g_tabUnselectedStyle);
        // The branch arrows must change together with the text colour: white arrows with white
        // text, the other set with black text.
        EXPECT_EQ(presenceTreeStyle(),
            c.paneDark ? QStringLiteral("QTreeView { color:white; "
                                        "background-color:transparent; }")
                    + g_treeBranchArrowsWhiteStyle
                       : QStringLiteral("QTreeView { color:black; "
                                        "background-color:transparent; }")
                    + g_treeBranchArrowsStyle);
    }
    // The last case left the theme light, yet the initial style still has white arrows: it does
    // not follow the flags.
    EXPECT_EQ(presenceInitialTreeStyle(),
        QStringLiteral("QTreeView { background-color:transparent; }") + g_treeBranchArrowsWhiteStyle);
}

TEST(RecordingLabel, SwitchesWithEachStatus)
{
    // The states alternate twice, so a result remembered from an earlier call would be noticed.
    for (bool paused : { false, true, false, true }) {
        const QString sheet = recordingLabelStyle(paused);
        EXPECT_EQ(sheet, paused ? g_recordingPausedLabelStyle : g_recordingLabelStyle);
        EXPECT_EQ(sheet.contains(QStringLiteral("color:black;")), paused);
        EXPECT_EQ(sheet.contains(QStringLiteral("#ff2020")), !paused);
    }
    EXPECT_TRUE(g_recordingPausedLabelStyle.contains(QStringLiteral("stop: 0 #EBEBEB, stop: 1 #273F60")));
}

TEST(FormSheets, CheckBoxImagesAndComboText)
{
    EXPECT_TRUE(g_checkBoxStyle.contains(QStringLiteral("QCheckBox::indicator:checked{ image: "
                                                        "url(:sharedWidgets/check3.png); }")));
    EXPECT_TRUE(g_checkBoxStyle.contains(QStringLiteral("QCheckBox::indicator:unchecked{ image: "
                                                        "url(:sharedWidgets/chkboxOn.png); }")));
    EXPECT_EQ(g_comboBoxStyle, QStringLiteral("QComboBox{ color: #545454;}"));
    EXPECT_EQ(g_notesResourcePrefix, QStringLiteral(":sharedWidgets"));
}

TEST(FormSheets, CheckBoxShowsTheIndicatorOfItsState)
{
    initFoundationResources();
    const QImage checkedImage(QStringLiteral(":sharedWidgets/check3.png"));
    const QImage uncheckedImage(QStringLiteral(":sharedWidgets/chkboxOn.png"));
    // Stops here if a picture is missing, since the accent colour below is read from its pixels.
    ASSERT_FALSE(checkedImage.isNull());
    ASSERT_FALSE(uncheckedImage.isNull());
    QCheckBox box;
    box.setStyleSheet(g_checkBoxStyle);
    box.resize(30, 30);
    // The indicator is drawn from the image of the state, so the two states must paint differently and the
    // checked one must carry the checked picture's dominant colour.
    box.setChecked(true);
    const QImage onShot = box.grab().toImage();
    box.setChecked(false);
    const QImage offShot = box.grab().toImage();
    EXPECT_NE(onShot, offShot);
    // Samples the picture a quarter of the way across at half height; in a 16 by 16 picture that
    // would be pixel (4, 8).
    const QColor accent = checkedImage.pixelColor(checkedImage.width() / 4, checkedImage.height() / 2);
    bool found = false;
    // Searches the whole shot, so the indicator's place within the box does not matter. The
    // colours must match exactly, apart from alpha, and both loops stop at the first hit.
    for (int y = 0; y < onShot.height() && !found; ++y)
        for (int x = 0; x < onShot.width() && !found; ++x)
            found = onShot.pixelColor(x, y).rgb() == accent.rgb();
    EXPECT_TRUE(found);
}

} // namespace
