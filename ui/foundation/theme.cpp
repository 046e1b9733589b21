/*
 * Supplies style-sheet texts, picture paths and theme rows, most of the lookups going by number,
 * and keeps the globals that describe the current theme. applyThemeState sets those globals as a
 * group: it normalises the index, fetches the row through themeDefinition and copies it out,
 * background image included. It sends no notification, so windows already on screen must be
 * refreshed by the caller. A number without an entry gives an empty text or a fallback, not an
 * error.
 */
#include "ui/foundation/theme.h"

#include <QCoreApplication>
#include <QHash>

// Bare declarations without a selector style the widget they are set on and its children too. The
// closing semicolon and space let another declaration follow directly.
const QString g_greyTextStyle = QStringLiteral("color:#545454; ");
const QString g_blackOnWhiteStyle = QStringLiteral("color:black; background-color:white;");
// This is a whole rule with its own selector, and the leading space lets it follow other whole
// rules. Qt cannot parse a sheet that mixes bare declarations with rules, so it must not be
// appended to a text such as g_greyTextStyle.
const QString g_toolTipStyle = QStringLiteral(" QToolTip{ color:black; font:12px; background-color:white; }");
// Hover and focus weigh the same, so the later rule wins: a focused button under the pointer shows
// the dashed border with square corners.
const QString g_lightGreyButtonStyle = QStringLiteral(
    "QPushButton { color:black; background-color: lightgray; } QPushButton:hover { color:black; border: 1px solid b"
    "lack; border-radius: 4px; border-style: solid; } QPushButton:focus{ border: 1px black; border-style: dashed; b"
    "order-radius: 0px; } QPushButton:disabled{ color:lightGray; background-color:darkGray } ");
// Only the resting state differs from g_lightGreyButtonStyle, by its grey border with 3px corners.
// The hover, focus and disabled rules are the same text, so a change to one probably belongs in
// both.
const QString g_lightGreyFramedButtonStyle = QStringLiteral(
    "QPushButton { color:black; background-color: lightgray; border: 1px solid gray; border-radius: 3px; } QPushBut"
    "ton:hover { color:black; border: 1px solid black; border-radius: 4px; border-style: solid; } QPushButton:focus"
    "{ border: 1px black; border-style: dashed; border-radius: 0px; } QPushButton:disabled{ color:lightGray; backgr"
    "ound-color:darkGray } ");
// The menu-indicator rule removes the small arrow that Qt draws on a button with a menu.
const QString g_transparentWhiteButtonStyle = QStringLiteral(
    "QPushButton { color:white; background-color: transparent; } QPushButton:hover { color:white; border: 1px solid"
    " gray; border-radius: 4px; border-style: solid; } QPushButton:focus { color:white; border: 1px solid black; bo"
    "rder-style: dashed; border-radius: 0px; } QPushButton:disabled{ color:lightGray; background-color:darkGray} QP"
    "ushButton::menu-indicator{image: none;}");
// There is no focus rule, so this sheet gives keyboard focus no look of its own.
const QString g_transparentBlackButtonStyle = QStringLiteral(
    "QPushButton { color:black; background-color: transparent; } QPushButton:hover { color:black; background-color:"
    " transparent; border: 1px solid gray; border-radius: 4px; border-style: solid; } QPushButton:disabled{ color:l"
    "ightGray; background-color:darkGray} QPushButton::menu-indicator{image: none;}  ");
// The focus rule stands behind the hover rule and sets no border, so a button that has focus does
// not show the hover frame either.
const QString g_transparentBlackButtonNoFocusStyle = QStringLiteral(
    "QPushButton { color:black; background-color: transparent; } QPushButton:hover { color:black; background-color:"
    " transparent; border: 1px solid gray; border-radius: 4px; border-style: solid; } QPushButton:focus { color:bla"
    "ck; background-color: transparent; border: 0px solid black; border-style: none; border-radius: 0px; } QPushBut"
    "ton:disabled{ color:lightGray; background-color:darkGray} QPushButton::menu-indicator{image: none;}  ");
// The border is 3px wide on all sides but coloured only at the bottom, where a gradient runs from
// teal up to white as an underline. g_tabUnselectedStyle reserves the same 3px, so switching
// between the two does not move the caption. A disabled tab keeps its place but its caption
// becomes transparent.
const QString g_tabSelectedStyle = QStringLiteral(
    "QPushButton { color:#0e9992; background-color: transparent; border: 3px solid transparent; border-radius: 0; b"
    "order-bottom-color: qlineargradient(spread:pad, x1:0.497512, y1:1, x2:0.498, y2:0, stop:0 #0e9992, stop:1 rgba"
    "(255, 255, 255, 255));}                                     QPushButton:focus { border: 1px solid #0e9992; bor"
    "der-top-style: dashed; border-bottom-style: solid; border-left-style: dotted; border-right-style: dotted; bord"
    "er-radius: 0px; }                                     QPushButton:disabled{ color:transparent; } ");
// The underline appears only on hover, in grey. At rest the transparent border just holds its
// space.
const QString g_tabUnselectedStyle = QStringLiteral(
    "QPushButton { color:#545454; background-color: transparent; border: 3px solid transparent; border-radius: 0; }"
    "                                     QPushButton:hover { color:#333333; border-bottom-color: qlineargradient(s"
    "pread:pad, x1:0.497512, y1:1, x2:0.498, y2:0, stop:0 #545454, stop:1 rgba(255, 255, 255, 255));}              "
    "                       QPushButton:focus { border: 1px solid #545454; border-top-style: dashed; border-bottom-"
    "style: solid; border-left-style: dotted; border-right-style: dotted; border-radius: 0px; }                    "
    "                 QPushButton:disabled{ color:transparent; } ");
const QString g_toolButtonStyle = QStringLiteral(
    "QToolButton { color:white; border-radius: 2px; border-width: 1px;}                                     QToolBu"
    "tton:focus{ border: 1px solid black; border-radius: 0px; border-style: dotted;}                               "
    "      QToolButton:hover{ border: 1px solid #545454; border-radius: 3px;}                                     ");
const QString g_menuStyle = QStringLiteral(
    "QMenu{ color:#545454;background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #EBEBEB, stop: 1 #"
    "CCCCCC);} QMenu::item:disabled{color: darkgrey;}");
const QString g_whiteOnNavyStyle = QStringLiteral("color:white; background-color:rgb(18, 40, 85); ");
// The last declaration has no semicolon, so one must be added before anything is appended.
const QString g_greyFieldStyle = QStringLiteral(
    "color:black; background-color:rgb(190, 190, 190); selection-color:black;selection-background-color: rgb(250,23"
    "0,100) ");
// The same as g_greyFieldStyle apart from the background colour, including the missing semicolon
// at the end.
const QString g_blueGreyFieldStyle = QStringLiteral(
    "color:black; background-color:rgb(185,205,230); selection-color:black;selection-background-color: rgb(250,230,"
    "100) ");
// A radius of 10px gives fully round ends on a button 20px high. Hover lowers the alpha from 200
// to 180, so the button turns slightly fainter.
const QString g_roundGreenButtonSmallStyle = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 176, 0, 200); border-radius: 10px; } QPushButton:hover { co"
    "lor:white; border-radius: 10px; background-color:rgba(0, 176, 0, 180); }");
// Hover works the other way round here: the alpha rises from 120 to 190 and the green gets
// stronger.
const QString g_roundLightGreenButtonSmallStyle = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 230, 0, 120); border-radius: 10px; } QPushButton:hover { co"
    "lor:white; border-radius: 10px; background-color:rgba(0, 230, 0, 190); }");
// The 20px radius suits a button 40px high. Unlike in the small style, the caption turns black on
// hover.
const QString g_roundGreenButtonStyle = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 176, 0, 200); border-radius: 20px; } QPushButton:hover { co"
    "lor:black; border-radius: 20px; background-color:rgba(0, 176, 0, 180); }");
const QString g_roundLightGreenButtonStyle = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 230, 0, 120); border-radius: 20px; } QPushButton:hover { co"
    "lor:black; border-radius: 20px; background-color:rgba(0, 230, 0, 190); }");
// Hover changes the colour itself as well as the alpha, from 150 to 200.
const QString g_roundTealButtonStyle = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(13, 82, 101, 150); border-radius: 20px; } QPushButton:hover { "
    "color:black; border-radius: 20px; background-color:rgba(19, 118, 147, 200); }");
const QString g_flatToolButtonStyle = QStringLiteral(
    "QToolButton { color:black; } QToolButton::menu-indicator { image: none; } QToolButton::hover {background-color"
    ":rgba(100,100,100,50); } QToolButton::pressed {background-color:rgba(80,80,80,80); }");
// Rules of equal weight apply in order, so a checked button that also has focus shows the dashed
// border in place of its solid one but keeps the checked background.
const QString g_flatButtonStyle = QStringLiteral(
    "QPushButton{border:none;} QPushButton:hover {background-color:rgba(100,100,100,50); } QPushButton:pressed {bac"
    "kground-color:rgba(100,100,100,80); } QPushButton:checked { border-radius: 4px; border: 1px solid #000000; bac"
    "kground-color:rgba(180,180,180,60); } QPushButton:focus{ border: 1px dashed #808080 }");
// The counterpart of g_flatButtonStyle for dark backgrounds: the checked frame and the focus
// border are white, as is the tint on hover.
const QString g_flatButtonOnDarkStyle = QStringLiteral(
    "QPushButton{border:none;} QPushButton:hover {background-color:rgba(255,255,255,80); } QPushButton:pressed {bac"
    "kground-color:rgba(80,80,80,80); } QPushButton:checked { border-radius: 4px; border: 1px solid #FFFFFF; backgr"
    "ound-color:rgba(255,255,255,70); } QPushButton:focus{ border: 1px dashed #FFFFFF }");
// Hover and pressed use the same red, so pressing gives no further change of colour.
const QString g_flatCloseButtonStyle = QStringLiteral(
    "QPushButton{border:none;} QPushButton:hover {background-color:rgba(255,0,0,200); } QPushButton:pressed {backgr"
    "ound-color:rgba(255,0,0,200); } QPushButton:focus{ border: 1px dashed #808080 }");
const QString g_transparentScrollBarStyle = QStringLiteral("QScrollBar { background-color:transparent;}");

// These are start-up values. Until applyThemeState runs, the colour is white and the background
// image null, which is not what row 0 holds, so code that paints the theme needs that call first.
int g_themeIndex = 0;
// The bound that normalizedThemeIndex tests against. It is a variable, which is why
// themeDefinition checks the index against its own table again.
int g_themeCount = 12;
bool g_themeIsDark = true;
bool g_applyThemeToRoomsOnly = false;
QColor g_themeColor = QColor(Qt::white);
QImage g_themeBackground;
bool g_facesOn = true;

namespace {

const QHash<int, QString>& imageTable()
{
    // Built at the first call, so a lookup does not depend on the order in which statics of
    // different sources are built. The numbers have gaps, and some share a picture, such as 18 and
    // 19; callers use the numbers, so an entry must keep its own.
    static const QHash<int, QString> table = {
        { 0, ":sharedWidgets/signinBackground.jpg" },
        { 1, ":sharedWidgets/running.png" },
        { 2, ":sharedWidgets/grayBackground.png" },
        { 3, ":sharedWidgets/images/logo/PalvekLogo_32px.png" },
        { 4, ":sharedWidgets/images/logo/PalvekLogo_128px.png" },
        { 5, ":sharedWidgets/btnHover.png" },
        { 7, ":sharedWidgets/smallOver.png" },
        { 8, ":sharedWidgets/background.png" },
        { 9, ":sharedWidgets/images/help_gray.png" },
        { 10, ":sharedWidgets/addContact.png" },
        { 11, ":sharedWidgets/addRoom.png" },
        { 14, ":sharedWidgets/images/room/key_v2.png" },
        { 15, ":sharedWidgets/handup.png" },
        { 18, ":sharedWidgets/images/room/clap_v2.png" },
        { 19, ":sharedWidgets/images/room/clap_v2.png" },
        { 20, ":sharedWidgets/starOn.png" },
        { 21, ":sharedWidgets/starOff.png" },
        { 22, ":sharedWidgets/images/room/micon_v2.png" },
        { 23, ":sharedWidgets/images/room/micoff_v2.png" },
        { 24, ":sharedWidgets/images/room/speakeron_v2.png" },
        { 25, ":sharedWidgets/images/room/speakeroff_v2.png" },
        { 26, ":sharedWidgets/images/room/cameraon_v2.png" },
        { 27, ":sharedWidgets/images/room/cameraoff_v2.png" },
        { 28, ":sharedWidgets/images/room/cameraPaused.png" },
        { 30, ":sharedWidgets/images/room/share_v2.png" },
        { 33, ":sharedWidgets/images/room/chat_v2.png" },
        { 34, ":sharedWidgets/images/room/chat_v2.png" },
        { 35, ":sharedWidgets/images/room/question_v2.png" },
        { 36, ":sharedWidgets/images/room/question_v2.png" },
        { 37, ":sharedWidgets/images/room/filetransfer_v2.png" },
        { 38, ":sharedWidgets/images/room/filetransfer_v2.png" },
        { 39, ":sharedWidgets/images/room/content_v2.png" },
        { 40, ":sharedWidgets/images/room/content_v2.png" },
        { 41, ":sharedWidgets/userGray55.png" },
        { 43, ":sharedWidgets/online.png" },
        { 44, ":sharedWidgets/afk.png" },
        { 45, ":sharedWidgets/doNotDisturb.png" },
        { 46, ":sharedWidgets/offline.png" },
        { 56, ":sharedWidgets/images/room/people_v2.png" },
        { 62, ":sharedWidgets/presenter.png" },
        { 63, ":sharedWidgets/blank50x16.png" },
        { 65, ":sharedWidgets/images/room/whiteboard_v2.png" },
        { 67, ":sharedWidgets/images/room/call_v2.png" },
        { 68, ":sharedWidgets/YesOn.png" },
    };
    return table;
}

// The dark slate button, assembled from its colour and gradient parts.
QString slateButtonStyle()
{
    // The four parts are bare declarations, and the selectors and braces come only from the return
    // expression. Each part has to end with a semicolon, because the next one follows directly.
    const QString text = QStringLiteral("color:white;");
    const QString base = QStringLiteral("background-color:#425563;");
    const QString hover = QStringLiteral(
        "background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #49677F, stop: 1 #273F60);");
    const QString pressed = QStringLiteral(
        "background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #375972, stop: 1 #366Eff);");
    return QStringLiteral("QPushButton { border: 1px solid gray; padding:3px; border-radius: 4px; ") + text + base
        + QStringLiteral(" } QPushButton:disabled  { border: 1px solid white;") + text
        + QStringLiteral(" background-color:darkGray} QPushButton:hover { border: 1px solid gray;") + hover
        + QStringLiteral("} QPushButton:pressed { border: 1px solid white;") + pressed + QStringLiteral("} ");
}

// The key in imageTable of the frame used by style 39. Without that entry the url in the style
// would be empty.
constexpr int kHoverFrameImageId = 5;

} // namespace

QString themeImagePath(int id)
{
    if (id < 0 || id > kThemeImageMaxId)
        return QString();
    // An id within the range but without an entry, such as 6, also gives an empty string, since
    // QHash::value returns a default for a missing key.
    return imageTable().value(id);
}

// These numbers are separate from the picture numbers: 0 is white text here but a background
// picture in themeImagePath. Some results are bare declarations and others whole rules, so a
// caller that joins texts has to know which kind it gets.
QString themeStyleSheet(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("color:white;");
    case 1:
        return QStringLiteral("color:rgb(82,165,216);");
    case 2:
        return QStringLiteral("color:black;");
    case 3:
        return QStringLiteral("color:#545454;");
    case 11:
        return slateButtonStyle();
    case 25:
        return g_toolTipStyle;
    case 32:
        // The background has an alpha of 200, so what lies behind it shows through a little. The
        // text ends without a semicolon.
        return QStringLiteral(
            "color:black; background-color:rgba(255, 255, 200, 200); selection-color:black;selection-background-color: "
            "rgb(250,230,100) ");
    case 33:
        return QStringLiteral("color:black; background-color:lightgray; ");
    // The frame picture shows only under the pointer; at rest this style changes nothing.
    case 39:
        return QStringLiteral("QPushButton:hover{border-image: url(%1) stretch; margin: 3; }")
            .arg(themeImagePath(kHoverFrameImageId));
    default:
        return QString();
    }
}

// The text is translated at each call, so it follows a translation installed later, unlike the
// texts in sharedConstants.cpp that are translated once.
QString meetingRoleText(int role)
{
    switch (role) {
    case 0:
        return QCoreApplication::translate("QObject", "Unspecified");
    case 1:
        return QCoreApplication::translate("QObject", "Presenter");
    case 2:
        return QCoreApplication::translate("QObject", "Promoted to Presenter");
    case 3:
        return QCoreApplication::translate("QObject", "Participant");
    // Role 0 is a known value with its own text, while this covers numbers outside 0 to 3.
    default:
        return QCoreApplication::translate("QObject", "Unknown");
    }
}

void setFacesOn(bool on)
{
    // Only the flag changes; nothing is redrawn from here.
    g_facesOn = on;
}

int normalizedThemeIndex(int index)
{
    // With a count of 12, the indexes -1 and 12 both become 0, and 11 stays 11.
    return (index < 0 || index >= g_themeCount) ? 0 : index;
}

ThemeDefinition themeDefinition(int index)
{
    // A row's position is its theme index, so a row inserted in the middle renumbers all those
    // behind it. Each row gives whether the theme is dark, its colour and its background picture;
    // an empty path means that the theme has no picture.
    static const ThemeDefinition themes[] = {
        { true, QColor(51, 103, 143), QStringLiteral(":sharedWidgets/backgroundImages/room_background_blue.png") },
        { false, QColor(212, 241, 252), QStringLiteral(":sharedWidgets/backgroundImages/startPageBg.png") },
        { true, QColor(Qt::black), QString() },
        { false, QColor(Qt::white), QString() },
        { true, QColor(15, 79, 65), QStringLiteral(":sharedWidgets/backgroundImages/bkgd-pineTreeForest.jpg") },
        { false, QColor(223, 216, 210), QStringLiteral(":sharedWidgets/backgroundImages/bkgd-flyingV.jpg") },
        { false, QColor(244, 207, 116), QStringLiteral(":sharedWidgets/backgroundImages/bkgd-hotAirBalloon.jpg") },
        { true, QColor(8, 33, 37), QStringLiteral(":sharedWidgets/backgroundImages/backgroundostrel.jpg") },
        { true, QColor(Qt::black), QStringLiteral(":sharedWidgets/backgroundImages/ostrel_globe.jpg") },
        { true, QColor(Qt::black), QStringLiteral(":sharedWidgets/backgroundImages/room_background3.jpg") },
        { false, QColor(250, 251, 255), QStringLiteral(":sharedWidgets/backgroundImages/room_background4.jpg") },
        { true, QColor(13, 80, 89), QString() },
    };
    // g_themeCount is not a compile-time constant, so the check uses the number itself. A new
    // theme needs a row, a new number here and a new start value for g_themeCount.
    static_assert(sizeof(themes) / sizeof(themes[0]) == 12, "one row per theme");
    const int i = normalizedThemeIndex(index);
    // Guards the table if g_themeCount is ever larger than it: with a count of 15, index 13 passes
    // normalizedThemeIndex but still falls back to row 0 here.
    return i < int(sizeof(themes) / sizeof(themes[0])) ? themes[i] : themes[0];
}

void applyThemeState(int index)
{
    // The normalised index is stored, not the one passed in, so g_themeIndex names the row whose
    // values are copied below. After a call with -1 it reads 0.
    g_themeIndex = normalizedThemeIndex(index);
    const ThemeDefinition theme = themeDefinition(g_themeIndex);
    g_themeIsDark = theme.dark;
    g_themeColor = theme.color;
    // A theme without a picture has to set a null image, or the previous theme's background would
    // remain: going from theme 4 to theme 2 clears the forest. A picture that cannot be loaded
    // gives a null image too. The file is decoded during this call, so a large picture delays the
    // switch.
    g_themeBackground = theme.backgroundPath.isEmpty() ? QImage() : QImage(theme.backgroundPath);
}
