/*
 * Holds Qt style sheets as constant strings and picks among them by state. Some are set as they
 * stand, while the recording label, the presence tabs and the presence trees get theirs through
 * functions that return a string. The tab and tree functions both ask presencePaneIsDark, which
 * reads two theme flags at each call, so the two always agree on the look. Nothing here keeps
 * track of a widget: after a theme flag, the selected tab or the recording state changes, the
 * caller has to fetch the sheet again and set it.
 */
#include "ui/foundation/windowStyles.h"

#include "ui/foundation/theme.h"

// The gradient runs only from 0.4 to 0.7 of the height. On a label 100 pixels high, the top 40 are
// plain #ff2020, the next 30 blend, and the bottom 30 are plain #aa0000.
const QString g_recordingLabelStyle = QStringLiteral(
    "QLabel { border: 1px solid white; color:white;background-color: QLinearGradient( x1: 0, y1: 0.4, x2: 0, y2: 0."
    "7, stop: 0 #ff2020, stop: 1 #aa0000);} ");
// Here the gradient spans the whole height and starts nearly white, hence the black text in place
// of the white of the running state.
const QString g_recordingPausedLabelStyle = QStringLiteral(
    "QLabel { border: 1px solid white; color:black;background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, s"
    "top: 0 #EBEBEB, stop: 1 #273F60);} ");
// All four sides keep a 3 pixel border and only the bottom one is coloured. The unselected sheet
// reserves the same 3 pixels, so the caption does not shift when the selection changes. The focus
// rule's border shorthand replaces all of this, the coloured bottom included, with 1 pixel lines.
// A disabled tab gets transparent text, so its caption vanishes but its place remains.
const QString g_tabSelectedDarkStyle = QStringLiteral(
    "QPushButton { color:#fef9f2; background-color: transparent; border: 3px solid transparent; border-radius: 0; b"
    "order-bottom-color: qlineargradient(spread:pad, x1:0.497512, y1:1, x2:0.498, y2:0, stop:0 #0e9992, stop:1 rgba"
    "(255, 255, 255, 255));}                                     QPushButton:focus { border: 1px solid #0e9992; bor"
    "der-top-style: dashed; border-bottom-style: solid; border-left-style: dotted; border-right-style: dotted; bord"
    "er-radius: 0px; }                                     QPushButton:disabled{ color:transparent; } ");
// Hover and focus have equal weight and focus comes later, so a focused tab under the mouse takes
// the focus border. It keeps the hover text colour #BBBBBB, because the focus rule sets none.
const QString g_tabUnselectedDarkStyle = QStringLiteral(
    "QPushButton { color:#949494; background-color: transparent; border: 3px solid transparent; border-radius: 0; }"
    "                                     QPushButton:hover { color:#BBBBBB; border-bottom-color: qlineargradient(s"
    "pread:pad, x1:0.497512, y1:1, x2:0.498, y2:0, stop:0 #545454, stop:1 rgba(255, 255, 255, 255));}              "
    "                       QPushButton:focus { border: 1px solid #545454; border-top-style: dashed; border-bottom-"
    "style: solid; border-left-style: dotted; border-right-style: dotted; border-radius: 0px; }                    "
    "                 QPushButton:disabled{ color:transparent; } ");
// The closed and the open state are each written for nodes with and without siblings, so both
// kinds name the same arrow picture.
const QString g_treeBranchArrowsStyle = QStringLiteral(
    " QTreeView::branch:has-children:!has-siblings:closed,    QTreeView::branch:closed:has-children:has-siblings{bo"
    "rder-image: none; image: url(:sharedWidgets/ic_chevron_right_18pt.png);}    QTreeView::branch:open:has-childre"
    "n:!has-siblings,    QTreeView::branch:open:has-children:has-siblings{border-image: none; image: url(:sharedWid"
    "gets/ic_expand_more_18pt.png);}     QTreeView::branch:has-siblings:!adjoins-item,    QTreeView::branch:has-sib"
    "lings:adjoins-item{border-image:none; image:none;}    QTreeView::branch:!has-children:!has-siblings:adjoins-it"
    "em{border-image:none; image:none;}\" | the contacts and rooms trees of a light pane, appended to \"QTreeView { c"
    "olor:black; background-color:transparent; }");
// The branch selectors are the same as in g_treeBranchArrowsStyle and only the pictures are the
// white ones; a change to the selectors of one belongs in the other too.
const QString g_treeBranchArrowsWhiteStyle = QStringLiteral(
    " QTreeView::branch:has-children:!has-siblings:closed,    QTreeView::branch:closed:has-children:has-siblings{bo"
    "rder-image: none; image: url(:sharedWidgets/ic_chevron_right_white.png);}    QTreeView::branch:open:has-childr"
    "en:!has-siblings,    QTreeView::branch:open:has-children:has-siblings{border-image: none; image: url(:sharedWi"
    "dgets/ic_expand_more_white.png);}     QTreeView::branch:has-siblings:!adjoins-item,    QTreeView::branch:has-s"
    "iblings:adjoins-item{border-image:none; image:none;}    QTreeView::branch:!has-children:!has-siblings:adjoins-"
    "item{border-image:none; image:none;}\" | the trees of a dark pane, appended to \"QTreeView { color:white; backgr"
    "ound-color:transparent; }\"; also the trees' first sheet when the pane is built, appended to \"QTreeView { backg"
    "round-color:transparent; }");
// The scroll bar numbers depend on each other. The 20 pixel margins at both ends make room for the
// arrow buttons, which are 20 pixels long and placed relative to the margin. A vertical bar 200
// pixels high thus leaves 160 for the handle to move in. Changing the margin or a button's length
// alone would make them overlap or leave a gap.
const QString g_mainWindowStyleSheet = QStringLiteral(
    "     QToolTip { color:black; font:10pt; background-color:white;}    QMenuBar { color:white; background-color:t"
    "ransparent; font:12pt; }    QMenu { background-color:white; border: 1px solid black; font:12pt;}    QMenu::ite"
    "m { padding: 2px 30px 2px 35px; border: 1px solid transparent; }    QMenu::item:selected { color: black; backg"
    "round: #D3EFF5; }    QMenu::item:disabled { color: gray; }    QMenu::icon {padding-left: 8px;}    QMenu::icon:"
    "checked { background: #D3EFF5; border: 1px solid gray; position: absolute; top: 1px; right: 1px; bottom: 1px; "
    "left: 1px; }    QSplitter{ background-color:white;}    QSplitter::handle:vertical { height: 2px;}    QSplitter"
    "::handle:horizontal { height: 2px;}    QSplitter::handle { background-color: #f5f5f5;}    QScrollBar:vertical{"
    " border: 1px solid gray; background: transparent; width: 20px; margin: 20px 0 20px 0; }    QScrollBar::handle:"
    "vertical{ border-top: 1px solid gray; border-bottom: 1px solid gray; background: transparent; min-height: 20px"
    ";}     QScrollBar::add-line:vertical {border: 0px solid gray;background: NONE; height: 20px; subcontrol-positi"
    "on: bottom; subcontrol-origin: margin; }     QScrollBar::sub-line:vertical {border: 0px solid gray;background:"
    " NONE; height: 20px; subcontrol-position: top; subcontrol-origin: margin; }     QScrollBar::up-arrow:vertical{"
    " border: 1px solid gray;background-color: #f5f5f5; image:url(:coreUi/arrow_up_black.png); width: 20px; height:"
    "20px; }     QScrollBar::down-arrow:vertical{ border: 1px solid gray;background-color: #f5f5f5; image:url(:core"
    "Ui/arrow_down_black.png); width: 20px; height:20px; }    QScrollBar:horizontal{ border: 1px solid gray; backgr"
    "ound:transparent; height: 20px; margin: 0 20px 0 20px;}    QScrollBar::handle:horizontal{ border-left: 1px sol"
    "id gray; border-right: 1px solid gray;background: transparent; min-width: 20px;}     QScrollBar::add-line:hori"
    "zontal{ border: 0px solid gray; background: NONE; width: 20px; subcontrol-position: right; subcontrol-origin: "
    "margin; }     QScrollBar::sub-line:horizontal{ border: 0px solid gray; background: NONE; width: 20px; subcontr"
    "ol-position: left; subcontrol-origin: margin; }     QScrollBar::left-arrow:horizontal{ border: 1px solid gray;"
    "background-color: #f5f5f5; image:url(:sharedWidgets/coreUiElements/arrow_left_black.png); width: 20px; height:"
    "20px; }     QScrollBar::right-arrow:horizontal{ border: 1px solid gray;background-color: #f5f5f5; image:url(:s"
    "haredWidgets/coreUiElements/arrow_right_black.png); width: 20px; height:20px; }     ");

// The sheets of the forms drawn on white keep wide gaps between their rules.
const QString g_accentButtonStyle = QStringLiteral(
    "QPushButton{ padding: 6px 6px 6px 6px; color: white; background-color: #01A982; border: none; margin: 2px; }"
    "                    "
    "QPushButton:hover{ border-width: 2px; margin: 0px; }"
    "                    "
    "QPushButton:disabled{ padding: 6px 6px 6px 6px; color: #848484; background-color: #e4e4e4; }"
    "                    "
    "QPushButton:flat{ padding: 6px 6px 6px 6px; border: none; color: white; background-color: rgb(0,179,136); }");
// The focus:pressed rule is needed because focus comes after pressed with equal weight and would
// turn a focused button grey while it is held down. With two states it outweighs both the focus
// and the default rule, so the button stays rgb(39,117,162).
const QString g_darkGreyButtonStyle = QStringLiteral(
    "QPushButton{ border: none; border-radius: 2px; color: white; background-color: rgb(55, 55, 55); }"
    "                    "
    "QPushButton:pressed{ border-radius: 2px; color: white; background-color: rgb(39,117,162); }"
    "                    "
    "QPushButton:flat{ border-radius: 2px; border: none; color: white; background-color: rgb(55, 55, 55); }"
    "                    "
    "QPushButton:focus:pressed{ background-color: rgb(39,117,162); }"
    "                    "
    "QPushButton:focus{ background-color: rgb(55, 55, 55); }"
    "                    "
    "QPushButton:default{ color: white; background-color: rgb(55, 55, 55); border-radius: 2px; }");
// Pictures are given for the checked and unchecked states only; a box in the partially checked
// state gets none from this sheet.
const QString g_checkBoxStyle
    = QStringLiteral("QCheckBox{ spacing: 5px; color: #545454; background-color: none; }"
                     "                    "
                     "QCheckBox::indicator{ width: 22px; height: 22px; }"
                     "                    "
                     "QCheckBox::indicator:checked{ image: url(:sharedWidgets/check3.png); }"
                     "                    "
                     "QCheckBox::indicator:unchecked{ image: url(:sharedWidgets/chkboxOn.png); }");
// Only the text colour is set, the same #545454 as on the check boxes.
const QString g_comboBoxStyle = QStringLiteral("QComboBox{ color: #545454;}");

// There is no slash at the end, so one has to be added before a file name, as in
// :sharedWidgets/check3.png.
const QString g_notesResourcePrefix = QStringLiteral(":sharedWidgets");

// Returns a QString by value, which is cheap because the copy shares the constant's text.
QString recordingLabelStyle(bool paused)
{
    return paused ? g_recordingPausedLabelStyle : g_recordingLabelStyle;
}

// With both flags set the result is false: the rooms are dark while this pane keeps its light
// look.
bool presencePaneIsDark()
{
    return g_themeIsDark && !g_applyThemeToRoomsOnly;
}

// A selection change affects both buttons, so the sheet has to be fetched twice, with true for the
// new tab and false for the other.
QString presenceTabStyle(bool selected)
{
    if (presencePaneIsDark())
        return selected ? g_tabSelectedDarkStyle : g_tabUnselectedDarkStyle;
    return selected ? g_tabSelectedStyle : g_tabUnselectedStyle;
}

// Text colour and arrows are joined into one string because setStyleSheet replaces a widget's
// earlier sheet instead of adding to it.
QString presenceTreeStyle()
{
    if (presencePaneIsDark())
        return QStringLiteral("QTreeView { color:white; background-color:transparent; }")
            + g_treeBranchArrowsWhiteStyle;
    return QStringLiteral("QTreeView { color:black; background-color:transparent; }") + g_treeBranchArrowsStyle;
}

// Takes the white arrows whatever the theme and sets no text colour, so presenceTreeStyle has to
// follow once the look is known.
QString presenceInitialTreeStyle()
{
    return QStringLiteral("QTreeView { background-color:transparent; }") + g_treeBranchArrowsWhiteStyle;
}
