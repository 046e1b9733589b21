/*
 * Turns menu, toolbar and shortcut commands on the stage into drawing tools, pointers, colours,
 * paging, printing and export. A triggered QAction runs a slot of the toolbar, which calls the
 * stage widget; the stage passes the choice to the board, if there is one, and through the host to
 * the tiles. The toolbar holds which tool is on, the colours and whether the row is expanded, and
 * copies tool and colours back into the stage's own tool state after a change. The host answers
 * for permissions and for whether the room is open, and both are asked again after a dialog, since
 * they can change while it is up. The stage's calls for visibility and page numbers come back into
 * the toolbar.
 */
#include "ui/content/centerStageToolBar.h"

#include "base/globals.h"
#include "store/permissionIds.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <cmath>

namespace {

// Used when the settings hold no valid pencil colour. As a colour name it is #55aae1.
const QColor kDefaultPen(85, 170, 225);

// Rounds to the nearest whole pixel, halves away from zero: 30 at a scale of 1.25 is 37.5 and
// becomes 38.
int scaled(int n, double s)
{
    return int(std::lround(n * s));
}

// The settings store's colour under the key: a colour as it is, anything else converted; invalid when
// neither works.
QColor storedColour(const QString& key)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    settings.beginGroup(QStringLiteral("Settings"));
    const QVariant value = settings.value(key);
    settings.endGroup();
    // A text value may also count as convertible, so the result is checked and an invalid one
    // falls through to the parse below. A missing key ends as an invalid colour, which callers
    // must test for.
    if (value.canConvert<QColor>()) {
        const QColor c = value.value<QColor>();
        if (c.isValid())
            return c;
    }
    return QColor(value.toString());
}

// Organisation, product name, group and keys must stay the same as in storedColour(), or the
// colour kept here is not found at the next start.
void storeColour(const QString& key, const QColor& colour)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, colour);
    settings.endGroup();
}

// The resource's picture in the size.
QIcon sizedIcon(const QString& resource, QSize size, double s)
{
    return QIcon(scaledPicture(resource, size, s));
}

// The theme's icon first, then the resource's.
QIcon firstIcon(const QString& resource, const QString& theme)
{
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme);
    // With neither a theme icon nor a resource the action gets a null icon and shows as text, as
    // the pointer actions do.
    if (resource.isEmpty())
        return QIcon();
    return crispIcon(resource);
}

// The argument is any style sheet background, a plain colour name or a whole gradient. It applies
// to the checked state; unchecked buttons keep the dark gradient.
QString toolButtonStyle(const QString& checkedBackground)
{
    return QStringLiteral("QToolButton { border: 1px solid #008800; border-radius: 6px; "
                          "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #333333, stop:1 #444444); } "
                          "QToolButton:checked { background: %1; }")
        .arg(checkedBackground);
}

// Pairs a drawing tool with its button, because the two enums are numbered independently: m_flags
// is indexed by the tool, m_toolActs and m_buttonActs by the button.
struct ToolRow {
    StageTool tool;
    CenterStageToolBar::Button button;
};

// The tools that exclude one another. Select, Color and Erase have no row, so loops over this
// table leave their actions alone. A new drawing tool needs a row here, or its flag and check mark
// are not cleared when another tool is chosen.
constexpr ToolRow kTools[] = {
    { StageTool::Text, CenterStageToolBar::TextButton },
    { StageTool::Pencil, CenterStageToolBar::PencilButton },
    { StageTool::Calligraphy, CenterStageToolBar::CalligraphyButton },
    { StageTool::HiLiter, CenterStageToolBar::HiLiterButton },
    { StageTool::Oval, CenterStageToolBar::OvalButton },
    { StageTool::FilledOval, CenterStageToolBar::FilledOvalButton },
    { StageTool::Square, CenterStageToolBar::SquareButton },
    { StageTool::FilledSquare, CenterStageToolBar::FilledSquareButton },
    { StageTool::Line, CenterStageToolBar::LineButton },
};

// A tool without a row falls back to the Select button.
CenterStageToolBar::Button buttonOf(StageTool tool)
{
    for (const ToolRow& row : kTools)
        if (row.tool == tool)
            return row.button;
    return CenterStageToolBar::SelectButton;
}

struct IconRow {
    CenterStageToolBar::Button button;
    const char* resource;
};

// The constructor looks up the first icons here, and applyScaleFactor() redraws them at the
// current size from the same rows.
constexpr IconRow kButtonIcons[] = {
    { CenterStageToolBar::SelectButton, ":sharedWidgets/arrow_cursor.png" },
    { CenterStageToolBar::HiLiterButton, ":sharedWidgets/wbHiliter.png" },
    { CenterStageToolBar::TextButton, ":sharedWidgets/wbText.png" },
    { CenterStageToolBar::OvalButton, ":sharedWidgets/oval.png" },
    { CenterStageToolBar::FilledOvalButton, ":sharedWidgets/filledOval.png" },
    { CenterStageToolBar::SquareButton, ":sharedWidgets/rect.png" },
    { CenterStageToolBar::FilledSquareButton, ":sharedWidgets/filledRect.png" },
    { CenterStageToolBar::LineButton, ":sharedWidgets/line.png" },
    { CenterStageToolBar::ColorButton, ":sharedWidgets/wbColor.png" },
    { CenterStageToolBar::PencilButton, ":sharedWidgets/wbPencil.png" },
    { CenterStageToolBar::CalligraphyButton, ":sharedWidgets/calligraphy.png" },
    { CenterStageToolBar::EraseButton, ":sharedWidgets/trash.png" },
};

const QString kPointerIcon = QStringLiteral(":sharedWidgets/wb_pointer.png");
const QString kOpenIcon = QStringLiteral(":sharedWidgets/open_toolbar.png");
const QString kCloseIcon = QStringLiteral(":sharedWidgets/close_toolbar.png");

} // namespace

// The order matters: the actions, the pointers menu and the selected style must exist before
// buildToolBar() uses them at the end. The stage and the host are already asked here for the
// board, the stretch state and permissions, so both must be able to answer when the toolbar is
// created.
CenterStageToolBar::CenterStageToolBar(CenterStageWidget* stage, StageHost* host)
    : QWidget(stage)
    , m_stage(stage)
    , m_host(host)
{
    m_penColour = storedColour(QStringLiteral("pencilColor"));
    if (!m_penColour.isValid())
        m_penColour = kDefaultPen;
    m_hiLiterColour = storedColour(QStringLiteral("hiliteColor"));
    if (!m_hiLiterColour.isValid())
        m_hiLiterColour = QColor(Qt::yellow);

    m_menuBar = new QMenuBar(this);
    // Keeps the menu bar inside this widget, beside the tools, on platforms that would otherwise
    // move it to the system's menu bar.
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->setObjectName(QStringLiteral("stageMenuBar"));
    m_fileMenu = m_menuBar->addMenu(tr("&File"));
    m_toolsMenu = m_menuBar->addMenu(tr("&Tools"));
    m_pointersMenu = new QMenu(tr("&Pointers"), this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("stageTools"));

    m_stretchAct = makeAction(QStringLiteral("stretch"), tr("Click for &actual size"),
        QStringLiteral(":sharedWidgets/actualOn.png"), QStringLiteral("strecth-image"));
    m_stretchAct->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    connect(m_stretchAct, &QAction::triggered, this, &CenterStageToolBar::onStretch);
    m_printAct = makeAction(QStringLiteral("print"), tr("&Print..."), QStringLiteral(":sharedWidgets/fileprint.png"),
        QStringLiteral("document-print"));
    m_printAct->setShortcut(QKeySequence::Print);
    connect(m_printAct, &QAction::triggered, this, &CenterStageToolBar::filePrint);
    m_previewAct = makeAction(QStringLiteral("printPreview"), tr("Print previe&w..."),
        QStringLiteral(":sharedWidgets/fileprint.png"), QStringLiteral("fileprint"));
    connect(m_previewAct, &QAction::triggered, this, &CenterStageToolBar::filePrintPreview);
    m_exportAct = makeAction(
        QStringLiteral("export"), tr("E&xport ..."), QStringLiteral(":sharedWidgets/blank.png"), QString());
    connect(m_exportAct, &QAction::triggered, this, &CenterStageToolBar::exportImage);

    m_noPointerAct = makeAction(QStringLiteral("noPointer"), tr("&No pointer"), QString(), QString());
    m_dotPointerAct = makeAction(QStringLiteral("dotPointer"), tr("&Dot pointer"), QString(), QString());
    m_arrowPointerAct = makeAction(QStringLiteral("arrowPointer"), tr("&Arrow pointer"), QString(), QString());
    m_picturePointerAct = makeAction(QStringLiteral("picturePointer"), tr("&Picture pointer"), QString(), QString());
    // The four are checkable but in no action group. A click on the checked one can therefore
    // uncheck it, which the pointer slots take as a return to no pointer; uncheckPointers() keeps
    // them exclusive.
    for (QAction* a : { m_noPointerAct, m_dotPointerAct, m_arrowPointerAct, m_picturePointerAct }) {
        a->setCheckable(true);
        m_pointersMenu->addAction(a);
    }
    connect(m_noPointerAct, &QAction::triggered, this, &CenterStageToolBar::onNoPointer);
    connect(m_dotPointerAct, &QAction::triggered, this, &CenterStageToolBar::onLaserPointer);
    connect(m_arrowPointerAct, &QAction::triggered, this, &CenterStageToolBar::onArrowPointer);
    connect(m_picturePointerAct, &QAction::triggered, this, &CenterStageToolBar::onPicturePointer);

    // One row for each tool command. A key of 0 means no shortcut, and the slot is a member
    // pointer so that the loop below can connect every row in the same way.
    const struct {
        Button button;
        const char* name;
        QString text;
        const char* theme;
        int key;
        void (CenterStageToolBar::*slot)();
    } tools[] = {
        { SelectButton, "select", tr("&Select"), "Select", 0, &CenterStageToolBar::onArrow },
        { HiLiterButton, "highlighter", tr("&Highlighter"), "Highlighter", Qt::CTRL | Qt::Key_H,
            &CenterStageToolBar::onHiLiter },
        { TextButton, "text", tr("&Text"), "Text", Qt::CTRL | Qt::Key_R, &CenterStageToolBar::onText },
        { OvalButton, "oval", tr("&Oval"), "Oval", Qt::CTRL | Qt::Key_O, &CenterStageToolBar::onOval },
        { FilledOvalButton, "filledOval", tr("&Filled oval"), "Oval", Qt::CTRL | Qt::Key_F,
            &CenterStageToolBar::onFilledOval },
        { SquareButton, "square", tr("Squa&re"), "Square", Qt::CTRL | Qt::Key_S, &CenterStageToolBar::onSquare },
        { FilledSquareButton, "filledSquare", tr("Filled s&quare"), "Square", Qt::CTRL | Qt::Key_B,
            &CenterStageToolBar::onFilledSquare },
        { LineButton, "line", tr("&Line"), "Line", Qt::CTRL | Qt::Key_L, &CenterStageToolBar::onLine },
        { ColorButton, "color", tr("&Color"), "Choose Color", 0, &CenterStageToolBar::onChooseColor },
        { PencilButton, "pencil", tr("Penc&il"), "Pencil", Qt::CTRL | Qt::Key_I, &CenterStageToolBar::onPencil },
        { CalligraphyButton, "calligraphy", tr("Calli&graphy"), "Calligraphy", Qt::CTRL | Qt::Key_G,
            &CenterStageToolBar::onCalligraphy },
        { EraseButton, "erase", tr("&Erase all annotations"), "Erase all annotations", Qt::CTRL | Qt::Key_E,
            &CenterStageToolBar::onErase },
    };
    for (const auto& t : tools) {
        QString resource;
        for (const IconRow& row : kButtonIcons)
            if (row.button == t.button)
                resource = QLatin1String(row.resource);
        QAction* a = makeAction(QLatin1String(t.name), t.text, resource, QLatin1String(t.theme));
        if (t.key)
            a->setShortcut(QKeySequence(t.key));
        // Color and Erase are single commands with no state to show, so they do not stay pressed.
        a->setCheckable(t.button != ColorButton && t.button != EraseButton);
        connect(a, &QAction::triggered, this, t.slot);
        m_toolActs[t.button] = a;
    }

    m_prevAct = makeAction(QStringLiteral("previousPage"), tr("Previous page"),
        QStringLiteral(":sharedWidgets/leftArrow.png"), QStringLiteral("Previous page"));
    connect(m_prevAct, &QAction::triggered, this, &CenterStageToolBar::onPageLeft);
    m_nextAct = makeAction(QStringLiteral("nextPage"), tr("Next page"), QStringLiteral(":sharedWidgets/rightArrow.png"),
        QStringLiteral("Next page"));
    connect(m_nextAct, &QAction::triggered, this, &CenterStageToolBar::onPageRight);
    m_closeAct = makeAction(
        QStringLiteral("closeContent"), tr("Cl&ose"), QStringLiteral(":sharedWidgets/closebtn.png"), QString());
    m_closeAct->setShortcut(QKeySequence::Close);
    connect(m_closeAct, &QAction::triggered, this, &CenterStageToolBar::onCloseContent);

    for (QAction* a : { m_stretchAct, m_printAct, m_previewAct, m_exportAct, m_closeAct })
        m_fileMenu->addAction(a);
    // Needs an action for every button index below kButtonCount, so each button must have a row in
    // the table above. The menu order follows the Button enum, not the order of that table.
    for (int b = 0; b < kButtonCount; ++b)
        m_toolsMenu->addAction(m_toolActs[b]);

    // The shortcuts hold while the focus is anywhere on the stage, and only there: the notes view has
    // the same keys for its own commands.
    QList<QAction*> keyed { m_stretchAct, m_printAct };
    // Starts at PencilButton, so buttons before it in the enum are not added to the stage.
    for (int b = PencilButton; b < kButtonCount; ++b)
        keyed << m_toolActs[b];
    for (QAction* a : keyed)
        a->setShortcutVisibleInContextMenu(true);
    // Added after the loop above, so these four do not ask for their shortcut to be shown in
    // context menus.
    keyed << m_prevAct << m_nextAct << m_closeAct << m_noPointerAct;
    for (QAction* a : keyed) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // This shortcut context is measured from the widgets an action has been added to. Adding
        // it to the stage widens the reach from the toolbar to everything inside the stage.
        m_stage->addAction(a);
    }
    for (QAction* a : { m_previewAct, m_exportAct, m_toolActs[SelectButton] })
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    m_menuBar->setStyleSheet(QStringLiteral("QMenuBar { color: black; background: transparent; } "
                                            "QMenuBar::item:selected { background: rgba(180, 180, 180, 100); }"));
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { color: black; background: white; border: none; }"));

    // Select draws nothing and has no annotation colour, so its checked look is a fixed light
    // gradient, unlike the styles made by updateCheckedStyles().
    m_selectedStyle
        = QStringLiteral("QToolButton { border: 1px solid #008800; border-radius: 6px; "
                         "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #333333, stop:1 #444444); } "
                         "QToolButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                         "stop:0 #939393, stop:1 #F9F9F9); }");
    updateCheckedStyles();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuBar, 0);
    layout->addWidget(m_toolBar, 100);
    m_page = -1;
    buildToolBar();
}

// The print dialogs have the host's dialog parent, not this widget, as their parent, so they would
// not go away as its children.
CenterStageToolBar::~CenterStageToolBar()
{
    for (QDialog* d : std::initializer_list<QDialog*> { m_printDialog, m_previewDialog, m_colorDialog })
        if (d)
            d->close();
}

// The toolbar owns the action as its parent. The object name is what action() searches by, so
// renaming one breaks such a lookup without a compile error.
QAction* CenterStageToolBar::makeAction(
    const QString& name, const QString& text, const QString& resource, const QString& theme)
{
    auto* a = new QAction(firstIcon(resource, theme), text, this);
    a->setObjectName(name);
    return a;
}

// Searches child objects at any depth and gives null when no action has the name.
QAction* CenterStageToolBar::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

// Prefers this widget's own screen and falls back to the screen of the stage's window. Sizes are
// worked out from this on each call and not cached, so a move to another screen takes effect at
// the next applyScaleFactor().
double CenterStageToolBar::scale() const
{
    const QScreen* screen = this->screen();
    if (!screen && m_stage->window())
        screen = m_stage->window()->screen();
    return uiScaleFactor(screen);
}

// The menu bar has a transparent background, so this white is what shows behind its titles.
void CenterStageToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}

// Fills the toolbar from left to right. The tool buttons and the page field are created once and
// added again on a later call, while the pointer and More buttons are made anew.
void CenterStageToolBar::buildToolBar()
{
    const double s = scale();
    m_toolBar->clear();
    m_toolBar->setFixedHeight(scaled(30, s));
    m_toolBar->setIconSize(QSize(scaled(24, s), scaled(30, s)));
    m_toolBar->addAction(m_stretchAct);

    m_pointerButton = new QToolButton(m_toolBar);
    m_pointerButton->setObjectName(QStringLiteral("stagePointerButton"));
    m_pointerButton->setFont(sharedFont10pt());
    m_pointerButton->setStyleSheet(
        QStringLiteral("QToolButton { color: black; border: none; } QToolButton::menu-indicator { image: none; } "
                       "QToolButton:hover { background: rgba(100, 100, 100, 50); } "
                       "QToolButton:pressed { background: rgba(80, 80, 80, 80); }"));
    m_pointerButton->setMenu(m_pointersMenu);
    // A click opens the menu at once; the button has no command of its own.
    m_pointerButton->setPopupMode(QToolButton::InstantPopup);
    m_pointerButton->setAccessibleName(QStringLiteral("Laser Pointer"));
    setPointerButtonLook();
    // A toolbar shows and hides an embedded widget through its action, so the wrapper is kept in a
    // member and its setVisible() is used instead of the button's.
    m_pointerWidgetAct = new QWidgetAction(m_toolBar);
    m_pointerWidgetAct->setDefaultWidget(m_pointerButton);
    m_toolBar->addAction(m_pointerWidgetAct);

    m_moreButton = new QPushButton(m_toolBar);
    m_moreButton->setObjectName(QStringLiteral("stageMoreButton"));
    m_moreButton->setFlat(true);
    m_moreButton->setCheckable(true);
    m_moreButton->setChecked(m_expanded);
    m_moreButton->setAccessibleName(QStringLiteral("Show more whiteboard tools"));
    // Must be set before setMoreButtonLook(), which picks the open or close picture by this text.
    m_moreButton->setToolTip(m_expanded ? tr("See less") : tr("See more"));
    m_moreButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; } QPushButton:hover { background: rgba(100, 100, 100, 50); } "
                       "QPushButton:pressed { background: rgba(100, 100, 100, 80); } "
                       "QPushButton:checked { border: 1px solid black; border-radius: 4px; "
                       "background: rgba(180, 180, 180, 60); } "
                       "QPushButton:focus { border: 1px dashed #808080; }"));
    setMoreButtonLook();
    connect(m_moreButton, &QPushButton::clicked, this, &CenterStageToolBar::onMoreButtons);
    m_moreWidgetAct = new QWidgetAction(m_toolBar);
    m_moreWidgetAct->setDefaultWidget(m_moreButton);
    m_toolBar->addAction(m_moreWidgetAct);
    m_moreWidgetAct->setVisible(m_host->stagePermission(RoomPermission::DrawingTools));

    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttonActs[b])
            m_buttonActs[b] = new ToolButtonAction(m_toolActs[b], this);
        m_toolBar->addAction(m_buttonActs[b]);
    }
    // The stretching blank takes the spare width and pushes the page controls and Close to the
    // right edge.
    auto* spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_toolBar->addWidget(spacer);
    m_toolBar->addAction(m_prevAct);
    if (!m_pageAct) {
        m_pageAct = new SlideCountAction(QStringLiteral("color: black; background: white; border: none;"), this);
        m_pageAct->setObjectName(QStringLiteral("pagePosition"));
    }
    m_toolBar->addAction(m_pageAct);
    m_toolBar->addAction(m_nextAct);
    m_separator = m_toolBar->addSeparator();
    m_toolBar->addAction(m_closeAct);

    // Styles go to the widgets the toolbar made for the actions, so this has to follow the
    // addAction() calls above. The expanded state and the scaled icons are then applied to the
    // finished row.
    styleAllButtons(QString());
    setButtonStyle(SelectButton, m_selectedStyle);
    applyMoreButtons(m_expanded);
    applyScaleFactor();
}

// Null when the toolbar has no widget for the action or the widget is not a QToolButton;
// setButtonStyle() then does nothing.
QToolButton* CenterStageToolBar::toolButton(Button button) const
{
    return qobject_cast<QToolButton*>(m_toolBar->widgetForAction(m_buttonActs[button]));
}

QWidget* CenterStageToolBar::buttonWidget(Button button) const
{
    return m_toolBar->widgetForAction(m_buttonActs[button]);
}

QWidget* CenterStageToolBar::pageField() const
{
    return m_toolBar->widgetForAction(m_pageAct);
}

void CenterStageToolBar::setButtonStyle(Button button, const QString& style)
{
    if (QToolButton* b = toolButton(button))
        b->setStyleSheet(style);
}

void CenterStageToolBar::styleAllButtons(const QString& style)
{
    for (int b = 0; b < kButtonCount; ++b)
        setButtonStyle(Button(b), style);
}

// Rebuilds the two style strings from the board's colour, or from black without a board or a valid
// colour. Buttons already styled do not change: a caller has to pass the new string to
// setButtonStyle() afterwards. For the default pen the solid style ends in #55aae1, and the
// gradient runs from white to that colour.
void CenterStageToolBar::updateCheckedStyles()
{
    QColor colour(Qt::black);
    if (StageBoard* board = m_stage->board()) {
        const QColor c = board->annotationColor();
        if (c.isValid())
            colour = c;
    }
    const QString name = colour.name();
    m_solidStyle = toolButtonStyle(name);
    m_gradientStyle = toolButtonStyle(
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 %1)").arg(name));
}

// The index of a set flag is the StageTool value itself, so the nine tools must be numbered 0 to
// 8. The result is -1 when no drawing tool is on, and callers test for that before casting it back
// to a tool.
int CenterStageToolBar::activeTool() const
{
    for (int i = 0; i < 9; ++i)
        if (m_flags[i])
            return i;
    return -1;
}

// Changes a copy of the stage's state and writes it back whole, so fields not set here keep the
// values they had. The selection holds one tool or none.
void CenterStageToolBar::keepToolState()
{
    // The stage re-applies the choice after every clean-up.
    StageToolState state = m_stage->tools();
    state.selected.clear();
    const int active = activeTool();
    if (active >= 0)
        state.selected << StageTool(active);
    state.penColour = m_penColour;
    state.hiLiterColour = m_hiLiterColour;
    state.textColour = m_textColour;
    m_stage->setTools(state);
}

// Clears check marks and flags together so that they cannot disagree. setChecked() does not emit
// triggered, so no tool slot runs from here. The stage is not told; the callers do that.
void CenterStageToolBar::clearTools()
{
    for (const ToolRow& row : kTools) {
        m_toolActs[row.button]->setChecked(false);
        m_flags[int(row.tool)] = false;
    }
}

// ---- Drawing tools ----

void CenterStageToolBar::chooseTool(StageTool tool)
{
    styleAllButtons(QString());
    for (const ToolRow& row : kTools) {
        if (row.tool == tool)
            continue;
        m_toolActs[row.button]->setChecked(false);
        m_flags[int(row.tool)] = false;
    }
    bool& flag = m_flags[int(tool)];
    flag = !flag;
    // Masking with both modifiers means that Ctrl and Alt must be down together, while an extra
    // Shift makes no difference.
    if (tool == StageTool::Square
        && (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier))
            == (Qt::ControlModifier | Qt::AltModifier)) {
        m_host->openTimeKiller();
        return;
    }
    const Button button = buttonOf(tool);
    // A checkable action has already toggled itself before its slot runs. Setting it from the flag
    // makes the flag decide, also when the slot is called directly.
    m_toolActs[button]->setChecked(flag);
    m_stage->setDrawingTool(tool, flag);
    if (flag) {
        m_toolActs[SelectButton]->setChecked(false);
        QColor colour = m_penColour;
        if (tool == StageTool::Text)
            colour = m_textColour;
        else if (tool == StageTool::HiLiter)
            colour = m_hiLiterColour;
        // Has to come before the button is styled: it makes the stage rebuild m_solidStyle and
        // m_gradientStyle, and the line below would otherwise use the previous tool's colour.
        m_stage->setAnnotationColor(colour);
        setButtonStyle(button, tool == StageTool::Text ? m_gradientStyle : m_solidStyle);
    } else {
        m_toolActs[SelectButton]->setChecked(true);
        setButtonStyle(SelectButton, m_selectedStyle);
    }
    keepToolState();
}

void CenterStageToolBar::onText()
{
    chooseTool(StageTool::Text);
}

void CenterStageToolBar::onPencil()
{
    chooseTool(StageTool::Pencil);
}

void CenterStageToolBar::onCalligraphy()
{
    chooseTool(StageTool::Calligraphy);
}

void CenterStageToolBar::onOval()
{
    chooseTool(StageTool::Oval);
}

void CenterStageToolBar::onFilledOval()
{
    chooseTool(StageTool::FilledOval);
}

void CenterStageToolBar::onSquare()
{
    chooseTool(StageTool::Square);
}

void CenterStageToolBar::onFilledSquare()
{
    chooseTool(StageTool::FilledSquare);
}

void CenterStageToolBar::onLine()
{
    chooseTool(StageTool::Line);
}

void CenterStageToolBar::onHiLiter()
{
    chooseTool(StageTool::HiLiter);
}

// Unlike a second click on a tool, this clears whichever tool is on and puts the board and the
// tiles in select mode explicitly. A click on Select when it is already selected leaves it
// checked, because the mark is set again here.
void CenterStageToolBar::onArrow()
{
    styleAllButtons(QString());
    clearTools();
    m_toolActs[SelectButton]->setChecked(true);
    setButtonStyle(SelectButton, m_selectedStyle);
    m_stage->setSelectTool();
    keepToolState();
}

// Runs when the stage hides the tools. With the flags cleared, keepToolState() stores an empty
// selection, so no drawing tool is left there to re-apply.
void CenterStageToolBar::onNoTools()
{
    m_toolActs[SelectButton]->setChecked(true);
    clearTools();
    for (StageTool tool : { StageTool::HiLiter, StageTool::Oval, StageTool::FilledOval, StageTool::Square,
             StageTool::FilledSquare, StageTool::Line })
        m_stage->setDrawingTool(tool, false);
    keepToolState();
}

// ---- Pointers ----

void CenterStageToolBar::uncheckPointers(QAction* except)
{
    for (QAction* a : { m_noPointerAct, m_dotPointerAct, m_arrowPointerAct, m_picturePointerAct })
        if (a != except)
            a->setChecked(false);
}

void CenterStageToolBar::onNoPointer()
{
    uncheckPointers(m_noPointerAct);
    // Needed because a click on the already checked entry has just unchecked it, and because the
    // other pointer slots and the stage call this directly.
    m_noPointerAct->setChecked(true);
    m_stage->setPointerType(0);
}

// The action has toggled before this runs. The first click finds it checked and sends kind 1; a
// second click finds it unchecked and goes back to no pointer, kind 0. The arrow and the picture
// work the same way with kinds 2 and 3.
void CenterStageToolBar::onLaserPointer()
{
    uncheckPointers(m_dotPointerAct);
    if (m_dotPointerAct->isChecked())
        m_stage->setPointerType(1);
    else
        onNoPointer();
}

void CenterStageToolBar::onArrowPointer()
{
    uncheckPointers(m_arrowPointerAct);
    if (m_arrowPointerAct->isChecked())
        m_stage->setPointerType(2);
    else
        onNoPointer();
}

void CenterStageToolBar::onPicturePointer()
{
    uncheckPointers(m_picturePointerAct);
    if (m_picturePointerAct->isChecked())
        m_stage->setPointerType(3);
    else
        onNoPointer();
}

// ---- Colour and erasing ----

QColor& CenterStageToolBar::colourSlot()
{
    if (m_flags[int(StageTool::HiLiter)])
        return m_hiLiterColour;
    if (m_flags[int(StageTool::Text)])
        return m_textColour;
    return m_penColour;
}

void CenterStageToolBar::onChooseColor()
{
    // exec() below runs its own event loop, so the command can arrive again while the dialog is
    // open.
    if (m_colorDialog)
        return;
    auto* dialog = new QColorDialog(colourSlot(), this);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    m_colorDialog = dialog;
    dialog->setModal(true);
    // finished is emitted while exec() is still running, so the slot can read the chosen colour
    // from the dialog before it is deleted.
    connect(dialog, &QColorDialog::finished, this, &CenterStageToolBar::onColorDialogFinished);
    dialog->exec();
    delete dialog;
}

void CenterStageToolBar::onColorDialogFinished(int result)
{
    // Only an accepted, valid colour is kept: Cancel changes nothing.
    if (result != QDialog::Accepted || !m_colorDialog)
        return;
    const QColor colour = m_colorDialog->currentColor();
    if (!colour.isValid())
        return;
    // The slot is looked up again at this point, so the colour goes to the tool that is on when
    // the dialog closes.
    colourSlot() = colour;
    // Comes before the button is styled, because it rebuilds m_solidStyle from the board's new
    // colour.
    m_stage->setAnnotationColor(colour);
    const int active = activeTool();
    if (active >= 0)
        setButtonStyle(buttonOf(StageTool(active)), m_solidStyle);
    // The text colour is not written to the settings, and the constructor does not read one, so a
    // choice for text lasts as long as this toolbar.
    if (!m_flags[int(StageTool::Text)])
        storeColour(
            m_flags[int(StageTool::HiLiter)] ? QStringLiteral("hiliteColor") : QStringLiteral("pencilColor"), colour);
    keepToolState();
}

// Rejecting ends the dialog's exec() with a result other than Accepted, so the colours stay as
// they were.
void CenterStageToolBar::closeColorDialog()
{
    if (m_colorDialog)
        m_colorDialog->reject();
    m_colorDialog = nullptr;
}

void CenterStageToolBar::onErase()
{
    if (!m_host->stagePermission(RoomPermission::EraseAnnotations)) {
        new VDialog(nullptr, nullptr, gProductName, tr("Sorry, you do not have permission to do this right now."),
            m_host->dialogParent(), true);
        return;
    }
    // The question does not block this function, so a second Erase can come while it is still
    // open; one question at a time is enough.
    if (m_eraseDialog)
        return;
    // The slot is given by name through SLOT(), so onConfirmErase() must stay a declared slot with
    // this exact signature; a mismatch shows up at run time, not when compiling.
    auto* dialog = new VDialog(
        this, SLOT(onConfirmErase()), gProductName, tr("Erase all annotations?"), m_host->dialogParent(), true, true);
    m_eraseDialog = dialog;
    connect(dialog, &VDialog::vdlgClosed, this, &CenterStageToolBar::onConfirmEraseClosed);
}

// Asks for the permission again, since it can be withdrawn between the question and the answer.
void CenterStageToolBar::onConfirmErase()
{
    if (m_host->stagePermission(RoomPermission::EraseAnnotations))
        m_stage->eraseAllAnnotations();
}

void CenterStageToolBar::onConfirmEraseClosed()
{
    m_eraseDialog = nullptr;
}

// ---- More buttons and visibility ----

void CenterStageToolBar::onMoreButtons()
{
    m_expanded = !m_expanded;
    applyMoreButtons(m_expanded);
}

// Takes the state as an argument and leaves m_expanded alone, so setToolsVisible() can fold the
// row without changing the user's own choice.
void CenterStageToolBar::applyMoreButtons(bool expanded)
{
    m_pointerWidgetAct->setVisible(expanded);
    m_moreButton->setChecked(expanded);
    // The text goes first: setMoreButtonLook() on the next line chooses the picture by it.
    m_moreButton->setToolTip(expanded ? tr("See less") : tr("See more"));
    setMoreButtonLook();
    const bool tools = expanded && m_host->stagePermission(RoomPermission::DrawingTools);
    // Counts on the drawing buttons standing before EraseButton in the enum. Erase has a
    // permission of its own: with drawing allowed and erasing not, an expanded row shows the
    // others and hides Erase.
    for (int b = 0; b < EraseButton; ++b)
        m_buttonActs[b]->setVisible(tools);
    const bool erase = expanded && m_host->stagePermission(RoomPermission::EraseAnnotations);
    m_buttonActs[EraseButton]->setVisible(erase);
    // An open question about erasing goes away together with the button it came from.
    if (!erase && m_eraseDialog)
        m_eraseDialog->close();
}

// In the host's reduced layout nothing is changed, neither shown nor hidden.
void CenterStageToolBar::setPagingVisible(bool visible)
{
    if (m_host->reducedLayout())
        return;
    // Without pages there is nothing to move through, whatever the caller asks. setPageNumbers()
    // does not show the controls by itself, so after a count of 0 this has to be called again once
    // there are pages.
    if (m_pageCount == 0)
        visible = false;
    // These actions exist once, so Close also disappears from the File menu when paging is hidden.
    for (QAction* a : { m_prevAct, m_nextAct, m_closeAct }) {
        a->setVisible(visible);
        a->setEnabled(visible);
    }
    m_pageAct->setVisible(visible);
    m_separator->setVisible(visible);
}

void CenterStageToolBar::setToolsVisible(bool visible)
{
    if (!visible)
        applyMoreButtons(false);
    const bool tools = m_host->stagePermission(RoomPermission::DrawingTools);
    const bool erase = m_host->stagePermission(RoomPermission::EraseAnnotations);
    if (m_expanded) {
        for (int b = 0; b < EraseButton; ++b)
            m_buttonActs[b]->setVisible(tools);
        m_buttonActs[EraseButton]->setVisible(erase);
    }
    // m_toolActs are the entries of the Tools menu, set apart from the toolbar's m_buttonActs
    // above. Erase follows its permission alone: with visible false and erasing allowed, the menu
    // remains with Erase in it.
    for (int b = 0; b < EraseButton; ++b)
        m_toolActs[b]->setVisible(visible);
    m_toolActs[EraseButton]->setVisible(erase);
    // Hides the title in the menu bar as well, so that no empty Tools menu is left when neither
    // the tools nor Erase may be used.
    m_toolsMenu->menuAction()->setVisible(visible || erase);
    m_moreWidgetAct->setVisible((visible || erase) && tools);
}

void CenterStageToolBar::setPointersVisible(bool visible)
{
    m_pointerWidgetAct->setVisible(visible);
}

void CenterStageToolBar::setPrintVisible(bool visible)
{
    m_printAct->setVisible(visible);
    m_previewAct->setVisible(visible);
}

void CenterStageToolBar::setExportVisible(bool visible)
{
    m_exportAct->setVisible(visible);
}

// ---- Pages, stretch and closing ----

void CenterStageToolBar::setPageNumbers(int current, int count)
{
    m_page = current;
    m_pageCount = count;
    // A count of 0 empties the field; page 2 with a count of 5 reads "2 of 5".
    setWidgetActionText(m_pageAct, count == 0 ? QString() : tr("%1 of %2").arg(current).arg(count));
}

void CenterStageToolBar::onPageLeft()
{
    m_host->pageLeft();
}

void CenterStageToolBar::onPageRight()
{
    m_host->pageRight();
}

void CenterStageToolBar::onCloseContent()
{
    m_host->closeStageContent();
}

// The stage holds the state and the action is not checkable. If the stage is not stretched now,
// fit becomes true, the action offers the actual size next, and the stage is told to stretch.
void CenterStageToolBar::onStretch()
{
    const bool fit = !m_stage->stretch();
    syncStretchAction(fit);
    m_stage->setStretch(fit);
}

// Text and icon name what the next click will do, not the present state. It is called with the
// stage's current state as well, when only the icon has to be made for a new scale.
void CenterStageToolBar::syncStretchAction(bool fit)
{
    const double s = scale();
    const QSize size(scaled(24, s), scaled(30, s));
    if (fit) {
        m_stretchAct->setText(tr("Click for &actual size"));
        m_stretchAct->setToolTip(tr("Click for actual size"));
        m_stretchAct->setIcon(sizedIcon(QStringLiteral(":sharedWidgets/actualOn.png"), size, s));
    } else {
        m_stretchAct->setText(tr("Click for fit to p&age"));
        m_stretchAct->setToolTip(tr("Click for fit to page"));
        m_stretchAct->setIcon(sizedIcon(QStringLiteral(":sharedWidgets/stretchOn.png"), size, s));
    }
}

// ---- Scale ----

void CenterStageToolBar::setPointerButtonLook()
{
    const double s = scale();
    m_pointerButton->setFixedSize(scaled(24, s), scaled(30, s));
    const QSize icon(scaled(20, s), scaled(20, s));
    m_pointerButton->setIconSize(icon);
    m_pointerButton->setIcon(sizedIcon(kPointerIcon, icon, s));
}

void CenterStageToolBar::setMoreButtonLook()
{
    const double s = scale();
    // The tooltip serves as the state here, so it has to be up to date before this call and must
    // use the same translated text as the places that set it.
    const QString file = m_moreButton->toolTip() == tr("See less") ? kCloseIcon : kOpenIcon;
    // Takes the unscaled sizes together with the factor, unlike sizedIcon(), whose callers have
    // scaled the size already.
    setScaledIconAndSize(m_moreButton, QSize(18, 30), QSize(12, 18), file, s);
}

// Call again after a change of scale: pictures are made for one pixel size and do not follow by
// themselves. At 1.5 the bar becomes 45 high, the tool icons 36 by 45, the arrows 12 by 18 and the
// close picture 18 by 18.
void CenterStageToolBar::applyScaleFactor()
{
    const double s = scale();
    const QSize icon(scaled(24, s), scaled(30, s));
    m_toolBar->setFixedHeight(scaled(30, s));
    m_toolBar->setIconSize(icon);
    syncStretchAction(m_stage->stretch());
    // Replaces the first icons of the tools, including those that came from the theme, with the
    // scaled resource pictures.
    for (const IconRow& row : kButtonIcons)
        m_toolActs[row.button]->setIcon(sizedIcon(QLatin1String(row.resource), icon, s));
    setPointerButtonLook();
    setMoreButtonLook();
    const QSize arrow(scaled(8, s), scaled(12, s));
    m_prevAct->setIcon(sizedIcon(QStringLiteral(":sharedWidgets/leftArrow.png"), arrow, s));
    m_nextAct->setIcon(sizedIcon(QStringLiteral(":sharedWidgets/rightArrow.png"), arrow, s));
    m_closeAct->setIcon(
        sizedIcon(QStringLiteral(":sharedWidgets/closebtn.png"), QSize(scaled(12, s), scaled(12, s)), s));
    fitWidgetActionWidth(m_pageAct);
}

// ---- Printing ----

void CenterStageToolBar::filePrint()
{
    // The printer is owned by the member and handed to the dialog as a plain pointer, so it has to
    // outlive the dialog. A new print or preview replaces the previous printer.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter* printer = m_printer.get();
    auto* dialog = new QPrintDialog(printer, m_host->dialogParent());
    m_printDialog = dialog;
    // The host holds the pointer while the dialog is up and gets null once it is deleted, so it is
    // not left with a dangling one.
    m_host->setPrintDialog(dialog);
    dialog->setWindowTitle(gProductName + QLatin1String(" - ") + tr("Print Document"));
    const int result = dialog->exec();
    // exec() runs an event loop in which the room can close, so accepting alone is not enough to
    // print.
    if (result == QDialog::Accepted && m_host->roomOpen())
        printPreview(printer);
    delete dialog;
    m_printDialog = nullptr;
    m_host->setPrintDialog(nullptr);
    // If the room is no longer open by now, the host is asked to close it after the dialog has
    // been deleted.
    if (!m_host->roomOpen())
        m_host->closeRoom();
}

void CenterStageToolBar::filePrintPreview()
{
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto* dialog = new QPrintPreviewDialog(m_printer.get(), m_host->dialogParent());
    m_previewDialog = dialog;
    m_host->setPrintDialog(dialog);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setMinimumSize(600, 500);
    // The preview emits this whenever it needs its pages drawn, for example after a change of
    // paper or orientation, so printPreview() can run several times for one dialog.
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, &CenterStageToolBar::printPreview);
    connect(dialog, &QDialog::finished, this, &CenterStageToolBar::onPrintPreviewClosed);
    dialog->exec();
    delete dialog;
    m_previewDialog = nullptr;
    m_host->setPrintDialog(nullptr);
    if (!m_host->roomOpen())
        m_host->closeRoom();
}

void CenterStageToolBar::onPrintPreviewClosed(int)
{
    if (!m_host->roomOpen())
        m_host->closeRoom();
}

// Draws the board on one page, for the preview as well as for real printing. Every check comes
// before the QPainter is made, because creating it on the printer begins the print job.
void CenterStageToolBar::printPreview(QPrinter* printer)
{
    if (!m_host->roomOpen()) {
        m_host->closeRoom();
        return;
    }
    StageBoard* board = m_stage->board();
    if (!printer || !board || !m_stage->whiteBoardVisible())
        return;
    const QSize area = board->drawingAreaSize();
    if (area.width() < 1 || area.height() < 10)
        return;
    const QPixmap picture = board->renderToPixmap();
    if (picture.isNull())
        return;
    // The printable area in pixels at the printer's resolution, without the margins.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // Fits the whole picture without distortion: 1600 by 900 on an area of 4800 by 6600 grows
    // three times, to 4800 by 2700. It is drawn from the top left corner and the rest of the page
    // stays blank.
    const QPixmap fitted = picture.scaled(page.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    QPainter painter(printer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, fitted);
}

// ---- Export ----

QString CenterStageToolBar::exportFileName(const QString& itemName)
{
    QString name = itemName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("whiteboard");
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1String(".png");
    return name;
}

void CenterStageToolBar::exportImage()
{
    // Either permission is enough, here and again when the place has been chosen.
    const bool allowed
        = m_host->stagePermission(RoomPermission::Export) || m_host->stagePermission(RoomPermission::Handouts);
    if (!allowed || !m_stage->whiteBoardVisible())
        return;
    const QString name = exportFileName(m_host->boardItemName());
    auto* dialog = new QFileDialog(
        m_host->dialogParent(), gProductName + QLatin1String(" - ") + tr("Save As"), QDir::homePath());
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(name);
    dialog->setModal(true);
    connect(dialog, &QFileDialog::fileSelected, this, &CenterStageToolBar::onExportLocationSelected);
    // Cancelling does not emit fileSelected, so an earlier dialog can still be held here and is
    // released before the new one takes its place.
    if (m_exportDialog)
        m_exportDialog->deleteLater();
    m_exportDialog = dialog;
    // show() returns at once, so the export continues in onExportLocationSelected().
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void CenterStageToolBar::onExportLocationSelected(const QString& path)
{
    // The dialog can stay open for a long time, so the permissions are asked again before anything
    // is exported.
    if (m_host->stagePermission(RoomPermission::Export) || m_host->stagePermission(RoomPermission::Handouts))
        m_host->exportBoardImage(path);
    // The call comes from a signal of this very dialog, so it is deleted later, from the event
    // loop, and not while it is still emitting.
    if (m_exportDialog)
        m_exportDialog->deleteLater();
    m_exportDialog = nullptr;
}

// ---- The stage's side ----

void CenterStageWidget::setPointerType(int kind)
{
    // The old kind is kept because both the tiles and the other participants are told about the
    // change, not just the new value. The second argument to the tiles is true when a pointer is
    // switched off: from 1 to 0 it is true, from 1 to 2 or from 0 to 0 it is false.
    const int old = m_tools.pointerType;
    m_tools.pointerType = kind;
    m_host->setTilePointerType(kind, kind == 0 && old != 0);
    if (StageBoard* board = this->board()) {
        // On a change everybody drops the pointer of the old kind, also when there was none.
        if (kind != old)
            m_host->sendBoardPointer(-1, -1, old);
        board->setPointerType(kind);
        board->repaintBoard();
    }
}

void CenterStageWidget::setSelectTool()
{
    if (StageBoard* board = this->board())
        board->setSelectTool();
    m_host->setTileSelectTool();
}

// The board may be missing, while the tiles are told in either case through the host. The
// toolbar's flags and check marks are not touched here; chooseTool() keeps those.
void CenterStageWidget::setDrawingTool(StageTool tool, bool on)
{
    if (StageBoard* board = this->board())
        board->setDrawingTool(tool, on);
    m_host->setTileTool(tool, on);
}

// This and the setters after it are named ways into setDrawingTool(). They act on the board and
// the tiles, and the toolbar's buttons do not follow them.
void CenterStageWidget::setTextTool(bool on)
{
    setDrawingTool(StageTool::Text, on);
}

void CenterStageWidget::setPencilTool(bool on)
{
    setDrawingTool(StageTool::Pencil, on);
}

void CenterStageWidget::setCalligraphyTool(bool on)
{
    setDrawingTool(StageTool::Calligraphy, on);
}

void CenterStageWidget::setHighlighterTool(bool on)
{
    setDrawingTool(StageTool::HiLiter, on);
}

void CenterStageWidget::setOvalTool(bool on)
{
    setDrawingTool(StageTool::Oval, on);
}

void CenterStageWidget::setFilledOvalTool(bool on)
{
    setDrawingTool(StageTool::FilledOval, on);
}

void CenterStageWidget::setSquareTool(bool on)
{
    setDrawingTool(StageTool::Square, on);
}

void CenterStageWidget::setFilledSquareTool(bool on)
{
    setDrawingTool(StageTool::FilledSquare, on);
}

void CenterStageWidget::setLineTool(bool on)
{
    setDrawingTool(StageTool::Line, on);
}

void CenterStageWidget::setAnnotationColor(const QColor& colour)
{
    if (StageBoard* board = this->board())
        board->setAnnotationColor(colour);
    m_host->setTileAnnotationColor(colour);
    // Comes after the board has the colour, because the toolbar reads it back from the board.
    // Without a board its styles fall back to black.
    m_stageToolBar->updateCheckedStyles();
}

void CenterStageWidget::eraseAllAnnotations()
{
    if (StageBoard* board = this->board())
        board->eraseAllAnnotations();
    m_host->eraseTileAnnotations();
}

void CenterStageWidget::setPageNumbers(int current, int count)
{
    m_stageToolBar->setPageNumbers(current, count);
}

void CenterStageWidget::setPrintVisible(bool visible)
{
    m_stageToolBar->setPrintVisible(visible);
}

void CenterStageWidget::setExportVisible(bool visible)
{
    m_stageToolBar->setExportVisible(visible);
}

void CenterStageWidget::setPagingVisible(bool visible)
{
    m_stageToolBar->setPagingVisible(visible);
}

void CenterStageWidget::setPointersVisible(bool visible)
{
    m_stageToolBar->setPointersVisible(visible);
    // With the pointer button hidden the user could not switch a pointer off, so it is switched
    // off here.
    if (!visible)
        m_stageToolBar->onNoPointer();
}

void CenterStageWidget::setToolsVisible(bool visible)
{
    m_stageToolBar->setToolsVisible(visible);
    // Likewise no drawing tool stays on while its button is hidden.
    if (!visible)
        m_stageToolBar->onNoTools();
}

void CenterStageWidget::showMoreButtons()
{
    // onMoreButtons() toggles, so without this check a row that is already open would be closed.
    if (!m_stageToolBar->expanded())
        m_stageToolBar->onMoreButtons();
}

void CenterStageWidget::updateToolsVisibility()
{
    // Does nothing until both the board's widget and the toolbar exist, so an early call is
    // harmless.
    if (!m_whiteBoard || !m_stageToolBar)
        return;
    const bool boardShown = whiteBoardVisible();
    // The bar and its paging follow different conditions: with a video stream but no board shown,
    // the bar is visible and its page controls are hidden.
    m_stageToolBar->setPagingVisible(boardShown && m_host->stagePermission(RoomPermission::NavigateContent));
    m_stageToolBar->setVisible(m_host->videoStreamCount() > 0 || boardShown);
}

void CenterStageWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Black at an alpha of 190 out of 255, about three quarters opaque. When the stage is not in
    // use and the central views are hidden, the opaque grey below covers it.
    p.fillRect(rect(), QColor(0, 0, 0, 0xBE));
    if (!m_host->centerStageInUse() && m_host->centralViewsHidden())
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
}

void CenterStageWidget::closeEvent(QCloseEvent* event)
{
    // Closing the stage's window goes the same way as the Close command, so the host closes the
    // content before the base class handles the event.
    m_stageToolBar->onCloseContent();
    RoomContentView::closeEvent(event);
}
