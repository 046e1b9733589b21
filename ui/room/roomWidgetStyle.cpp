// Dark and light styling of the room window: the room theme's colour entry and the restyling of the top
// bar, the tool bars and the panes for the dark flag.
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomWidget.h"

#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/room/toolbarWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

// Turns one flag, m_darkTheme, into the window's look: applyThemeStyle picks one of each pair of
// style sheets and icon files. applyThemeColour decodes a room colour entry into the background
// colour and that flag but restyles nothing, so the flag must be settled before applyThemeStyle
// runs; onRoomSettingsChanged keeps that order. avButtonStyle chooses the microphone, speaker and
// camera sheets from the same flag plus the on state. Icons are set at the scale factor of the
// moment.
const QString RoomWidget::kDarkFlatButtonStyle = QStringLiteral(
    "QPushButton{border:none;} QPushButton:hover {background-color:rgba(255,255,255,80); } QPushButton:pressed "
    "{background-color:rgba(80,80,80,80); } QPushButton:checked { border-radius: 4px; border: 1px solid #FFFFFF; "
    "background-color:rgba(255,255,255,70); } QPushButton:focus{ border: 1px dashed #FFFFFF }");
const QString RoomWidget::kLightFlatButtonStyle = QStringLiteral(
    "QPushButton{border:none;} QPushButton:hover {background-color:rgba(100,100,100,50); } QPushButton:pressed "
    "{background-color:rgba(100,100,100,80); } QPushButton:checked { border-radius: 4px; border: 1px solid #000000; "
    "background-color:rgba(180,180,180,60); } QPushButton:focus{ border: 1px dashed #808080 }");
// One sheet serves both looks: applyThemeStyle leaves the close button's sheet alone and swaps
// only its icon. Hover and pressed share the same red.
const QString RoomWidget::kCloseButtonStyle = QStringLiteral(
    "QPushButton{border:none;} QPushButton:hover {background-color:rgba(255,0,0,200); } QPushButton:pressed "
    "{background-color:rgba(255,0,0,200); } QPushButton:focus{ border: 1px dashed #808080 }");
// Hover raises the alpha from 120 to 190, so the button grows more solid over a dark background.
const QString RoomWidget::kDarkCallButtonStyle = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 230, 0, 120); border-radius: 10px; } QPushButton:hover { "
    "color:white; border-radius: 10px; background-color:rgba(0, 230, 0, 190); }");
// Hover works the other way here: the alpha drops from 200 to 180, which lets slightly more of the
// light background through.
const QString RoomWidget::kLightCallButtonStyle = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 176, 0, 200); border-radius: 10px; } QPushButton:hover { "
    "color:white; border-radius: 10px; background-color:rgba(0, 176, 0, 180); }");
const QString RoomWidget::kTransparentScrollBarStyle = QStringLiteral("QScrollBar { background-color:transparent;}");

namespace {

// The 20px radius is the unscaled one. avButtonStyle copies these sheets into members, so a scaled
// radius can go into the copies while the constants stay as the starting point.
const QString kAvOnDark = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 230, 0, 120); border-radius: 20px; } QPushButton:hover { "
    "color:black; border-radius: 20px; background-color:rgba(0, 230, 0, 190); }");
const QString kAvOnLight = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(0, 176, 0, 200); border-radius: 20px; } QPushButton:hover { "
    "color:black; border-radius: 20px; background-color:rgba(0, 176, 0, 180); }");
// Serves as the off state of both looks; only the on state has separate greens for dark and light.
const QString kAvOff = QStringLiteral(
    "QPushButton{ color:white; background-color:rgba(13, 82, 101, 150); border-radius: 20px; } QPushButton:hover { "
    "color:black; border-radius: 20px; background-color:rgba(19, 118, 147, 200); }");

} // namespace

// Returns the sheet for an on or off button under the current theme. The four members are filled
// together on first use, and m_avOffDarkStyle alone tells whether that has happened, so code that
// sets it must set the other three as well or they stay empty.
QString RoomWidget::avButtonStyle(bool on)
{
    // The styles start from the shared ones and carry the window's corner radius once it is scaled.
    if (m_avOffDarkStyle.isEmpty()) {
        m_avOffDarkStyle = kAvOff;
        m_avOnDarkStyle = kAvOnDark;
        m_avOffLightStyle = kAvOff;
        m_avOnLightStyle = kAvOnLight;
    }
    if (m_darkTheme)
        return on ? m_avOnDarkStyle : m_avOffDarkStyle;
    return on ? m_avOnLightStyle : m_avOffLightStyle;
}

// Reads a five-byte entry: kind, tone, red, green, blue. For example 1, 2, 30, 40, 50 gives the
// background QColor(30, 40, 50) and the dark look, while the same entry with tone 1 gives the
// light look. When several entries are applied in turn, the last accepted one wins.
void RoomWidget::applyThemeColour(const QByteArray& entry)
{
    // The size is tested before any byte is read, as the code below reaches index 4. A short entry
    // or one of another kind leaves the colour and the flag as they were.
    if (entry.size() < 5 || uint8_t(entry.at(0)) != 1)
        return;
    // The casts matter where char is signed: a component of 200 would otherwise arrive as -56,
    // which is outside QColor's range.
    m_roomBackgroundColour = QColor(uint8_t(entry.at(2)), uint8_t(entry.at(3)), uint8_t(entry.at(4)));
    m_darkTheme = uint8_t(entry.at(1)) == 2;
}

// Restyles the whole window from m_darkTheme and can be run again at any time, since each call
// replaces sheets and icons outright. Missing widgets are skipped by the helpers below, but
// m_audioBridge and m_networkHealth are used directly and must exist before the first call.
void RoomWidget::applyThemeStyle()
{
    const bool dark = m_darkTheme;
    const double s = m_scaleFactor;
    auto pick = [dark](const char* darkValue, const char* lightValue) {
        return QString::fromLatin1(dark ? darkValue : lightValue);
    };
    auto icon = [s](QAbstractButton* button, const QString& file) {
        if (button)
            setScaledButtonIcon(button, file, s);
    };
    auto style = [](QWidget* widget, const QString& sheet) {
        if (widget)
            widget->setStyleSheet(sheet);
    };
    const QString flat = dark ? kDarkFlatButtonStyle : kLightFlatButtonStyle;

    // Audio/video buttons.
    style(m_micButton, avButtonStyle(isMicOn()));
    style(m_speakerButton, avButtonStyle(isSpeakerOn()));
    // A camera button is lit by the camera's request value, and only by the value 1; any other
    // value gives the off sheet.
    style(m_videoOneButton, avButtonStyle(cameraOneRequest() == 1));
    style(m_videoTwoButton, avButtonStyle(cameraTwoRequest() == 1));
    style(m_menuBar,
        pick("QMenuBar {color:white; background-color:transparent;} QMenuBar::item:selected { background: rgba(150, "
             "150, 150, 150);}",
            "QMenuBar {color:black; background-color:transparent;} QMenuBar::item:selected { background: rgba(180, "
            "180, 180, 100);}"));
    style(m_leftSplitter,
        pick(
            "QSplitter { background-color: rgba(0,0,0,80);}", "QSplitter { background-color: rgba(255,255,255,150);}"));
    style(m_handUpTitleLabel,
        pick("color:white; background-color:transparent;", "color:black; background-color:transparent;"));
    style(m_settingsButton, flat);
    icon(m_settingsButton, pick(":sharedWidgets/settings_white.png", ":sharedWidgets/settings_gray.png"));
    m_audioBridge->showSipButtonState();
    style(m_sipButton, flat);
    // The element type is spelled out because a bare braced list cannot be deduced from pointers
    // to different widget classes.
    for (QWidget* w : std::initializer_list<QWidget*> { m_moreButton, m_peopleButton, m_contentButton, m_chatButton,
             m_questionsButton, m_handButton, m_applauseButton, m_shareButton, m_whiteboardButton, m_snapButton,
             m_roomKeyButton, m_recordButton, m_deleteAllButton })
        style(w, flat);
    icon(m_deleteAllButton, pick(":sharedWidgets/images/room/deleteAllwhite.png", ":sharedWidgets/deleteAll.png"));
    style(m_toolConfigButton, flat);
    icon(m_toolConfigButton,
        pick(":sharedWidgets/images/room/toolconfig_white.png", ":sharedWidgets/images/room/toolconfig.png"));
    style(m_peopleView,
        pick("QListView {color:white; background-color:transparent;}",
            "QListView {color:black; background-color:transparent;}"));
    style(m_callButton, dark ? kDarkCallButtonStyle : kLightCallButtonStyle);
    icon(m_callButton, QStringLiteral(":sharedWidgets/images/room/call_v2_white.png"));
    style(m_minButton, flat);
    style(m_maxButton, flat);
    const QString room = QStringLiteral(":sharedWidgets/images/room/");
    // Prefixes the folder, so "key_white.png" on dark becomes
    // ":sharedWidgets/images/room/key_white.png".
    auto roomIcon = [&](QAbstractButton* button, const char* darkFile, const char* lightFile) {
        icon(button, room + pick(darkFile, lightFile));
    };
    roomIcon(m_recordButton, "record_white.png", "record_v2.png");
    roomIcon(m_roomKeyButton, "key_white.png", "key_v2.png");
    roomIcon(m_whiteboardButton, "whiteboard_white.png", "whiteboard_v2.png");
    // File names do not tell the theme reliably: here and for the share button the "_v2" file is
    // for dark and the "_dark" file for light, while most icons around them use "_v2" for light.
    // The argument order, dark first, is what counts.
    roomIcon(m_snapButton, "snap_v2.png", "snap_dark.png");
    roomIcon(m_shareButton, "share_v2.png", "share_dark.png");
    roomIcon(m_applauseButton, "clap_v2_white.png", "clap_v2.png");
    roomIcon(m_handButton, "hand.png", "hand_v2.png");
    roomIcon(m_questionsButton, "question_white.png", "question_v2.png");
    roomIcon(m_chatButton, "chat_white.png", "chat_v2.png");
    roomIcon(m_contentButton, "content_white.png", "content_v2.png");
    roomIcon(m_peopleButton, "people_white.png", "people_v2.png");
    icon(m_contentMenuButton, pick(":sharedWidgets/menu_ics.png", ":sharedWidgets/images/more_gray.png"));
    // This icon depends on the expanded state as well as the theme, so both are checked to keep a
    // restyle from showing the wrong arrow.
    if (m_toolbarExpanded)
        icon(m_moreButton, pick(":sharedWidgets/close_toolbar_white.png", ":sharedWidgets/close_toolbar.png"));
    else
        icon(m_moreButton, pick(":sharedWidgets/open_toolbar_white.png", ":sharedWidgets/open_toolbar.png"));
    style(m_titleLabel,
        pick("QLabel {color:white; background-color:transparent;}",
            "QLabel {color:black; background-color:transparent;}"));
    style(m_contentTree,
        pick("QTreeView { color:white; background-color:transparent;} ",
            "QTreeView { color: black; background-color:transparent;}")
            + kTransparentScrollBarStyle);
    // A QWidget selector also reaches the pane's child widgets, except where a child's own sheet
    // says otherwise.
    style(m_peoplePane,
        pick("QWidget {color: white; background-color: transparent; }",
            "QWidget { color: black; background-color: transparent; }"));
    style(m_quickKeyLabel, pick("color:white;", "color:black;"));
    style(m_contentHeaderLabel, pick("QLabel { color:white;} ", "QLabel { color:black;} "));
    style(m_exportProgressLabel,
        pick("QLabel { color:white; background-color: transparent; }",
            "QLabel { color:black; background-color: transparent; }"));
    icon(m_minButton, pick(":/sharedWidgets/minbtnlite.png", ":/sharedWidgets/minbtn.png"));
    if (isMaximized())
        icon(m_maxButton, pick(":sharedWidgets/restorebtnlite.png", ":sharedWidgets/restorebtn.png"));
    else
        icon(m_maxButton, pick(":/sharedWidgets/maxbtnlite.png", ":/sharedWidgets/maxbtn.png"));
    icon(m_closeButton, pick(":/sharedWidgets/closebtnlite.png", ":/sharedWidgets/closebtn.png"));
    // The network icon comes from m_networkHealth for its current index, so a restyle keeps the
    // level being shown.
    icon(m_networkHealth->button(), m_networkHealth->iconFile(m_networkHealth->iconIndex()));
    // The strip's text is white for the dark look and also for theme index 10, even if m_darkTheme
    // is false. A tooltip takes its widget's sheet, so the QToolTip rule keeps it black on white
    // whatever the label's colour.
    const QString statusStyle = dark || g_themeIndex == 10
        ? QStringLiteral("QLabel{color:white;} QToolTip{color:black; background-color:white;}")
        : QStringLiteral("QLabel{color:black;} QToolTip{color:black; background-color:white;}");
    style(m_statusMessageLabel, statusStyle);
    style(m_statusCompanionLabel, statusStyle);

    // The appended rule only adds a text colour; the flat sheet's border, hover and pressed rules
    // still apply.
    if (m_shareWindowButton)
        m_shareWindowButton->setStyleSheet(dark
                ? kDarkFlatButtonStyle + QStringLiteral("QPushButton{color: lightgray;}")
                : kLightFlatButtonStyle + QStringLiteral("QPushButton{color: gray;}"));
    update();
}
