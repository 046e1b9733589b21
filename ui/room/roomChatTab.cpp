/*
 * Builds the tool bar over a two-page stack and keeps its controls in step with the current page,
 * the expanded state and the user's permissions. setupUi creates the widgets, loads the saved font
 * and ends on the chat page with the bar collapsed; the other methods rely on the widgets it made.
 * Font changes from the type box, the size box, the zoom buttons and the defaults button all end
 * in applyFontSize, which sets both panels and writes the settings. Save, print and delete go to
 * whichever panel is visible. The assistant states live in the room window, and the tab reads them
 * back to choose its icons.
 */
#include "ui/room/roomChatTab.h"

#include "base/globals.h"
#include "store/permissionIds.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/translateToolbox.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/room/questionMgr.h"
#include "ui/room/questionTree.h"
#include "ui/room/roomWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// setupUi reads these names and applyFontSize writes them. Changing one loses the font that users
// have saved.
const QString kSettingsGroup = QStringLiteral("Settings");
const QString kFontTypeKey = QStringLiteral("chatFontType");
const QString kFontSizeKey = QStringLiteral("chatFontSize");
const char kOpenToolbarIcon[] = ":sharedWidgets/open_toolbar.png";
const char kCloseToolbarIcon[] = ":sharedWidgets/close_toolbar.png";
const char kStarOnIcon[] = ":sharedWidgets/starOn.png";
const char kStarOffIcon[] = ":sharedWidgets/starOff.png";

// The tool bar's buttons at factor 1: button size, icon size, icon.
struct ButtonLook {
    // Both sizes are for factor 1 and are multiplied when applied, so one table serves every
    // screen scale.
    QSize button;
    QSize icon;
    const char* file;
};
const ButtonLook kZoomIn { { 28, 28 }, { 22, 22 }, ":sharedWidgets/zoomin.png" };
const ButtonLook kZoomOut { { 28, 28 }, { 22, 22 }, ":sharedWidgets/zoomout.png" };
const ButtonLook kDefaults { { 28, 28 }, { 22, 22 }, ":sharedWidgets/refresh_box.png" };
const ButtonLook kDelete { { 28, 28 }, { 22, 23 }, ":sharedWidgets/trash.png" };
const ButtonLook kPrint { { 28, 28 }, { 23, 22 }, ":sharedWidgets/fileprint.png" };
const ButtonLook kSave { { 28, 28 }, { 20, 20 }, ":sharedWidgets/save.png" };
const ButtonLook kPrevious { { 28, 28 }, { 8, 12 }, ":sharedWidgets/back_chevron_gray.png" };
const ButtonLook kNext { { 28, 28 }, { 8, 12 }, ":sharedWidgets/right_chevron_gray.png" };
const ButtonLook kClose { { 28, 28 }, { 12, 12 }, ":sharedWidgets/closebtn.png" };
// The expand and star buttons change their icon with their state, so their sizes stand apart from
// the icon file instead of in a ButtonLook.
const QSize kExpandButton(18, 28);
const QSize kExpandIcon(10, 15);
const QSize kStarButton(28, 28);
const QSize kStarIcon(20, 20);
constexpr int kBoxHeight = 28;

int scaledHeight(double factor)
{
    // Halves away from zero.
    return int(std::lround(kBoxHeight * factor));
}

void applyLook(QPushButton* button, const ButtonLook& look, double factor)
{
    setScaledIconAndSize(button, look.button, look.icon, QString::fromLatin1(look.file), factor);
}

} // namespace

// The fonts get default values here so that chatFont() is usable before setupUi loads the saved
// ones. The widget pointers stay null until then.
RoomTab::RoomTab(RoomWidget* owner)
    : QWidget(owner)
    , m_owner(owner)
{
    m_proportionalFont = QFont(QStringLiteral("Sans-serif"), kChatDefaultPt);
    m_fixedFont = QFont(QStringLiteral("Monospace"), kChatDefaultPt);
    m_chatFont = m_proportionalFont;
}

double RoomTab::factor() const
{
    // Asked anew at each use and not stored, because the window can move to a screen with another
    // scale.
    return uiScaleFactor(screen());
}

bool RoomTab::allowed(RoomPermission permission) const
{
    // Without an owner nothing is allowed, so controls tied to a permission stay hidden.
    return m_owner && m_owner->hasPermission(permission);
}

bool RoomTab::chatVisible() const
{
    // Visible as part of the window (the window itself may be minimised or not shown yet).
    ChatWidget* chat = m_owner ? m_owner->chatPanel() : nullptr;
    // isVisibleTo asks whether the panel would show if the room window did. It is false for the
    // page the stack is not showing, and also while the tab itself is hidden.
    return chat && chat->isVisibleTo(m_owner);
}

bool RoomTab::questionsVisible() const
{
    QuestionMgr* questions = m_owner ? m_owner->questionMgr() : nullptr;
    return questions && questions->isVisibleTo(m_owner);
}

// The button has no parent yet; it gets the tab as parent when the bar's layout is installed at
// the end of setupUi. An empty accessible name is left unset.
QPushButton* RoomTab::makeButton(const QString& toolTip, const QString& accessibleName, bool flatTheme)
{
    auto* button = new QPushButton;
    button->setFlat(true);
    button->setStyleSheet(flatTheme ? g_flatButtonStyle : g_lightGreyButtonStyle);
    button->setToolTip(toolTip);
    if (!accessibleName.isEmpty())
        button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void RoomTab::setAssistantIcon(QPushButton* button, bool on, double f)
{
    setScaledIconAndSize(button, kStarButton, kStarIcon, QString::fromLatin1(on ? kStarOnIcon : kStarOffIcon), f);
}

// The order matters: the fonts are loaded before the boxes that show them, every control exists
// before onExpandToolbar sets its visibility, and the font and page are applied last, once the bar
// and stack are laid out. It installs a layout on the tab, so it must not run twice.
void RoomTab::setupUi()
{
    ChatWidget* chat = m_owner->chatPanel();
    QuestionMgr* questions = m_owner->questionMgr();

    m_pages = new QStackedWidget(this);
    setStyleSheet(QStringLiteral("QToolTip {font-size:12pt; color:black; border 1px solid black; min-width: 55px;}"));
    // The order fixes the page numbers: chat is 0 and questions is 1, as onChatTab and
    // onQuestionTab expect.
    m_pages->addWidget(chat);
    m_pages->addWidget(questions);

    const double f = factor();
    m_expandButton = makeButton(tr("See more"), tr("See more"), true);
    // Replaces the strong focus from makeButton, so this button is left out of the tab order and a
    // click does not take the focus from the input box.
    m_expandButton->setFocusPolicy(Qt::NoFocus);
    setScaledIconAndSize(m_expandButton, kExpandButton, kExpandIcon, QString::fromLatin1(kOpenToolbarIcon), f);
    connect(m_expandButton, &QPushButton::clicked, this, &RoomTab::onExpandToolbar);

    m_zoomInButton = makeButton(tr("Zoom in"), tr("Zoom in"), false);
    applyLook(m_zoomInButton, kZoomIn, f);
    connect(m_zoomInButton, &QPushButton::clicked, this, &RoomTab::onZoomInButton);
    m_zoomOutButton = makeButton(tr("Zoom out"), tr("Zoom out"), false);
    applyLook(m_zoomOutButton, kZoomOut, f);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &RoomTab::onZoomOutButton);

    // Organisation, product and scope must be the same as in applyFontSize, or the saved values
    // are not found again.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(kSettingsGroup);
    const int savedType = store.value(kFontTypeKey, 0).toInt();
    const int savedSize = store.value(kFontSizeKey, kChatDefaultPt).toInt();
    store.endGroup();
    m_proportionalFont = QFont(QStringLiteral("Sans-serif"), savedSize > 0 ? savedSize : kChatDefaultPt);
    // The style hints let Qt pick a similar family where the named one is not installed. For the
    // fixed font this keeps the columns aligned.
    m_proportionalFont.setStyleHint(QFont::SansSerif);
    m_fixedFont = QFont(QStringLiteral("Monospace"), savedSize > 0 ? savedSize : kChatDefaultPt);
    m_fixedFont.setStyleHint(QFont::TypeWriter);
    m_fontType = savedType;
    // Type 0 is proportional and anything else is fixed, the same test as in fontIndexChanged. The
    // numbers are also the positions in the type box, so its items must keep their order.
    m_chatFont = savedType != 0 ? m_fixedFont : m_proportionalFont;

    m_fontTypeBox = new QComboBox;
    m_fontTypeBox->setObjectName(QStringLiteral("comboFont"));
    m_fontTypeBox->addItem(tr("Font proportional"));
    m_fontTypeBox->addItem(tr("Font fixed"));
    m_fontTypeBox->setFont(sharedFont8pt());
    m_fontTypeBox->setFixedHeight(scaledHeight(f));
    m_fontTypeBox->setEditable(false);
    m_fontTypeBox->setToolTip(tr("Font type "));
    m_fontTypeBox->setAccessibleName(tr("Font type"));
    m_fontTypeBox->setCurrentIndex(savedType);
    // Connected after the saved index is set. Otherwise a saved type of 1 would run
    // fontIndexChanged and write the settings in the middle of the setup.
    connect(m_fontTypeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RoomTab::fontIndexChanged);

    m_fontSizeBox = new QComboBox;
    m_fontSizeBox->setObjectName(QStringLiteral("comboSize"));
    // Leaves out sizes the zoom buttons would not reach either. Qt's usual list ends with 36, 48
    // and 72, so the last entry here is 48.
    for (int size : QFontDatabase::standardSizes())
        if (size <= 49)
            m_fontSizeBox->addItem(QString::number(size));
    m_fontSizeBox->setFont(sharedFont8pt());
    m_fontSizeBox->setFixedHeight(scaledHeight(f));
    m_fontSizeBox->setToolTip(tr("Font size"));
    m_fontSizeBox->setAccessibleName(tr("Font size"));
    // textActivated reports a choice by the user, not one made by code, so selectSize can move the
    // box without applying the font a second time.
    connect(m_fontSizeBox, &QComboBox::textActivated, this, &RoomTab::textSize);
    selectSize(m_chatFont.pointSize());

    m_defaultsButton = makeButton(tr("Restore defaults"), tr("Restore default font"), false);
    applyLook(m_defaultsButton, kDefaults, f);
    connect(m_defaultsButton, &QPushButton::clicked, this, &RoomTab::onDefaultsButton);
    m_deleteButton = makeButton(tr("Delete all"), QString(), false);
    applyLook(m_deleteButton, kDelete, f);
    connect(m_deleteButton, &QPushButton::clicked, this, &RoomTab::onDeleteButton);
    m_printButton = makeButton(tr("Open for printing"), QString(), false);
    applyLook(m_printButton, kPrint, f);
    connect(m_printButton, &QPushButton::clicked, this, &RoomTab::onPrintButton);
    m_saveButton = makeButton(tr("Save"), tr("Save"), false);
    applyLook(m_saveButton, kSave, f);
    connect(m_saveButton, &QPushButton::clicked, this, &RoomTab::onSaveButton);
    m_assistantButton = makeButton(tr("Assistant"), tr("Assistant"), false);
    // The room window holds the assistant states, so the first icon comes from there and not from
    // a default.
    setAssistantIcon(m_assistantButton, m_owner->textAssistantOn(), f);
    connect(m_assistantButton, &QPushButton::clicked, this, &RoomTab::onAIButton);
    m_imageAssistantButton = makeButton(tr("Assistant"), tr("Assistant"), false);
    setAssistantIcon(m_imageAssistantButton, m_owner->imageAssistantOn(), f);
    connect(m_imageAssistantButton, &QPushButton::clicked, this, &RoomTab::onAIimageButton);

    m_anonymousBox = new QCheckBox(tr("Anonymous"));
    m_anonymousBox->setFont(sharedFont8pt());
    m_anonymousBox->setMinimumHeight(scaledHeight(f));
    m_anonymousBox->setToolTip(tr("Add a question as an anonymous user"));
    m_anonymousBox->setAccessibleName(tr("Anonymous"));
    m_anonymousBox->setFocusPolicy(Qt::StrongFocus);
    connect(m_anonymousBox, &QCheckBox::stateChanged, this, &RoomTab::onAnonymous);
    m_anonymousBox->hide();

    m_previousPageButton = makeButton(tr("Previous chat page"), tr("Previous chat page"), false);
    applyLook(m_previousPageButton, kPrevious, f);
    m_previousPageButton->setProperty("buttonType", QStringLiteral("action"));
    // Paging goes straight to the chat panel. The label and the two buttons are brought up to date
    // by onPageCountChanged.
    connect(m_previousPageButton, &QPushButton::clicked, chat, &ChatWidget::onPrevButton);
    m_previousPageButton->hide();
    m_pageLabel = new QLabel;
    m_pageLabel->setFont(sharedFont10pt());
    m_pageLabel->setProperty("textType", QStringLiteral("heading2"));
    m_pageLabel->hide();
    m_nextPageButton = makeButton(tr("Next chat page"), tr("Next chat page"), false);
    applyLook(m_nextPageButton, kNext, f);
    m_nextPageButton->setProperty("buttonType", QStringLiteral("action"));
    connect(m_nextPageButton, &QPushButton::clicked, chat, &ChatWidget::onNextButton);
    m_nextPageButton->hide();
    m_closeButton = makeButton(tr("Close"), tr("Close"), true);
    applyLook(m_closeButton, kClose, f);
    connect(m_closeButton, &QPushButton::clicked, this, &RoomTab::onCloseButton);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(2);
    bar->setSizeConstraint(QLayout::SetMinimumSize);
    bar->addWidget(m_expandButton);
    bar->addWidget(m_zoomInButton);
    bar->addWidget(m_zoomOutButton);
    bar->addWidget(m_fontTypeBox);
    bar->addWidget(m_fontSizeBox);
    bar->addWidget(m_defaultsButton);
    bar->addSpacing(20);
    bar->addWidget(m_deleteButton);
    bar->addWidget(m_printButton);
    bar->addWidget(m_saveButton);
    bar->addWidget(m_assistantButton);
    bar->addWidget(m_imageAssistantButton);
    // Takes up the free width, so the controls added after it sit at the right end.
    bar->addStretch(1);
    bar->addWidget(m_anonymousBox);
    // The chat panel may have no toolbox. When it has one, this layout makes it a child of the
    // tab, so hiding the chat panel no longer hides it; onQuestionTab and setPanelsShown therefore
    // hide it themselves.
    if (TranslateSendSideToolbox* toolbox = chat->toolbox())
        bar->addWidget(toolbox);
    bar->addWidget(m_previousPageButton);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_nextPageButton);
    bar->addWidget(m_closeButton);

    // onExpandToolbar flips the flag, so starting from true ends in the collapsed state, with
    // icon, tool tip and hidden controls set in one pass.
    m_expanded = true;
    onExpandToolbar();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(m_pages, 5);

    // Gives both panels the loaded font. The call also writes type and size back to the settings.
    applyFontSize(savedSize);
    onChatTab();
}

void RoomTab::paintEvent(QPaintEvent*)
{
    // Painted by hand so that the background is white whatever the palette says.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// ---- Pages ----

void RoomTab::onExpandToolbar()
{
    // The flag is flipped first, and everything below follows the new value. Permissions are asked
    // again each time, so a change takes effect at the next toggle even without a page change.
    m_expanded = !m_expanded;
    const bool e = m_expanded;
    m_expandButton->setToolTip(e ? tr("See less") : tr("See more"));
    setScaledButtonIcon(m_expandButton, QString::fromLatin1(e ? kCloseToolbarIcon : kOpenToolbarIcon), factor());
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_zoomInButton, m_zoomOutButton, m_fontTypeBox, m_fontSizeBox, m_defaultsButton })
        w->setVisible(e);
    m_saveButton->setVisible(e && allowed(RoomPermission::Export));
    m_anonymousBox->setVisible(e && !m_chatPageCurrent);
    // The chat language belongs to the chat page: the question page never shows it.
    if (TranslateSendSideToolbox* toolbox = m_owner->chatPanel()->toolbox())
        toolbox->setVisible(m_chatPageCurrent && allowed(RoomPermission::ChatTranslation));
    // The delete button serves both panels but has a permission for each, so the visible panel
    // decides which one counts. The assistants belong to the chat alone.
    if (chatVisible()) {
        m_deleteButton->setVisible(e && allowed(RoomPermission::DeleteChat));
        m_assistantButton->setVisible(e && allowed(RoomPermission::Assistant));
        m_imageAssistantButton->setVisible(e && allowed(RoomPermission::Assistant));
    } else {
        m_deleteButton->setVisible(e && allowed(RoomPermission::DeleteQuestions));
        m_assistantButton->hide();
        m_imageAssistantButton->hide();
    }
    m_printButton->setVisible(e && allowed(RoomPermission::Print));
    // The page controls depend on the page and the page count, not on whether the bar is expanded.
    onPageCountChanged();
}

void RoomTab::onChatTab()
{
    const bool e = m_expanded;
    // Set before the rest because onExpandToolbar, onPageCountChanged and setPanelsShown go by
    // this flag and not by the stack's index.
    m_chatPageCurrent = true;
    m_anonymousBox->hide();
    if (TranslateSendSideToolbox* toolbox = m_owner->chatPanel()->toolbox())
        toolbox->setVisible(allowed(RoomPermission::ChatTranslation));
    m_deleteButton->setVisible(e && allowed(RoomPermission::DeleteChat));
    m_printButton->setVisible(e && allowed(RoomPermission::Print));
    m_saveButton->setVisible(e && allowed(RoomPermission::Export));
    m_assistantButton->setVisible(e && allowed(RoomPermission::Assistant));
    m_imageAssistantButton->setVisible(e && allowed(RoomPermission::Assistant));
    ChatWidget* chat = m_owner->chatPanel();
    // Needed as well as the page switch: setPanelsShown may have hidden the panel, and
    // setCurrentIndex does nothing when page 0 is already current.
    chat->show();
    chat->goToLastPage();
    m_pages->setCurrentIndex(0);
}

void RoomTab::onQuestionTab()
{
    const bool e = m_expanded;
    m_chatPageCurrent = false;
    if (TranslateSendSideToolbox* toolbox = m_owner->chatPanel()->toolbox())
        toolbox->hide();
    // These three count chat pages and mean nothing for questions. While the flag above is false,
    // onPageCountChanged keeps them hidden too.
    m_previousPageButton->hide();
    m_pageLabel->hide();
    m_nextPageButton->hide();
    m_anonymousBox->show();
    m_deleteButton->setVisible(e && allowed(RoomPermission::DeleteQuestions));
    m_printButton->setVisible(e && allowed(RoomPermission::Print));
    m_saveButton->setVisible(e && allowed(RoomPermission::Export));
    m_assistantButton->hide();
    m_imageAssistantButton->hide();
    m_pages->setCurrentIndex(1);
    // Shows the panel even if setPanelsShown hid it while page 1 was already current, when the
    // switch above has no effect.
    m_owner->questionMgr()->show();
}

void RoomTab::onPageCountChanged()
{
    // The label is null until setupUi has made it, so a page change reported earlier is ignored.
    // Page 2 of 5 reads "2 of 5"; with a single page the label and both buttons are hidden.
    ChatWidget* chat = m_owner->chatPanel();
    if (!chat || !m_pageLabel)
        return;
    m_pageLabel->setText(tr("%1 of %2").arg(chat->currentPage()).arg(chat->pageCount()));
    const bool shown = m_chatPageCurrent && chatVisible() && chat->pageCount() > 1;
    m_previousPageButton->setVisible(shown);
    m_pageLabel->setVisible(shown);
    m_nextPageButton->setVisible(shown);
}

void RoomTab::setPanelsShown(bool chatAllowed, bool questionsAllowed)
{
    // Four cases: with both allowed, the current page stays; with chat alone, the chat page is
    // forced; with questions alone, the question page is forced and the chat hidden; with neither,
    // both panels are hidden.
    ChatWidget* chat = m_owner->chatPanel();
    if (chatAllowed) {
        if (!questionsAllowed)
            onChatTab();
        // The page stack shows the chat panel once the chat page is current; shown on the question page it
        // would lie over the questions panel.
        if (m_chatPageCurrent)
            chat->show();
        return;
    }
    if (questionsAllowed) {
        m_owner->questionMgr()->show();
        onQuestionTab();
    } else {
        m_owner->questionMgr()->hide();
    }
    // Reached only when the chat is not allowed. The toolbox sits in the tool bar, so hiding the
    // chat panel would leave it standing.
    if (TranslateSendSideToolbox* toolbox = chat->toolbox())
        toolbox->hide();
    chat->hide();
}

// ---- Font ----

void RoomTab::applyFontSize(int size)
{
    // The input boxes follow the chat size up to 22 and then stay there. Size 14 gives 14 for
    // both; 24 gives chat 24 and input 22; 60 gives chat 50 and input 22, and 50 is stored.
    QFont input;
    if (size > kChatMaxPt) {
        m_chatFont.setPointSize(kChatMaxPt);
        size = kChatMaxPt;
        input = m_chatFont;
        input.setPointSize(kChatInputMaxPt);
    } else {
        // Qt refuses sizes below 1; the stored value is what was asked for.
        m_chatFont.setPointSize(size > 0 ? size : 1);
        input = m_chatFont;
        if (size > kChatInputMaxPt - 1)
            input.setPointSize(kChatInputMaxPt);
    }
    if (ChatWidget* chat = m_owner->chatPanel()) {
        chat->setChatFont(m_chatFont);
        chat->input()->setFont(input);
    }
    // The question panel gets the same fonts even while hidden, so switching pages needs no font
    // work. Its tree may be null and is then skipped.
    if (QuestionMgr* questions = m_owner->questionMgr()) {
        if (QMgrTreeView* tree = questions->tree())
            tree->setFont(m_chatFont);
        questions->input()->setFont(input);
    }
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(kSettingsGroup);
    // Type and size are written together, so m_fontType must hold the new type before this method
    // is called.
    store.setValue(kFontTypeKey, m_fontType);
    store.setValue(kFontSizeKey, size);
}

void RoomTab::fontIndexChanged(int index)
{
    // Taken before the font is swapped: m_fixedFont and m_proportionalFont keep the size they got
    // in setupUi, so without this a change of type would also undo any later change of size.
    const int size = m_chatFont.pointSize();
    m_chatFont = index != 0 ? m_fixedFont : m_proportionalFont;
    m_fontType = index;
    applyFontSize(size);
}

void RoomTab::textSize(QString text)
{
    bool ok = false;
    const int size = text.toInt(&ok);
    applyFontSize(ok ? size : 0);
}

void RoomTab::selectSize(int size)
{
    // Chosen by program: textActivated() is not emitted, so textSize does not run.
    m_fontSizeBox->setCurrentIndex(m_fontSizeBox->findText(QString::number(size)));
}

int RoomTab::nextStandardSize(int size, bool up)
{
    // Relies on the list being in ascending order, with previous holding the last size passed.
    // From 11 up, 12 is the first larger size. From 13 down, 14 ends the search and 12 is
    // returned. From 48 up, 72 is over the limit, so 48 stays. From 6 down, where 6 is the
    // smallest, 6 stays.
    const QList<int> sizes = QFontDatabase::standardSizes();
    int previous = 0;
    for (int s : sizes) {
        if (s > kChatMaxPt)
            return previous;
        if (s > size)
            return up ? s : previous;
        if (s == size && !up)
            return previous > 0 ? previous : size;
        previous = s;
    }
    // Reached when the list ends before a larger size or the limit turned up. An empty list gives
    // 0.
    return sizes.isEmpty() ? 0 : sizes.last();
}

void RoomTab::onZoomInButton()
{
    // Starts from the font the chat history really has, not from the size box, which may be blank.
    // This holds on the question page too, as both panels share one size.
    const int next = nextStandardSize(m_owner->chatPanel()->historyView()->font().pointSize(), true);
    selectSize(next);
    applyFontSize(next);
}

void RoomTab::onZoomOutButton()
{
    const int next = nextStandardSize(m_owner->chatPanel()->historyView()->font().pointSize(), false);
    selectSize(next);
    applyFontSize(next);
}

void RoomTab::onDefaultsButton()
{
    // Only the size goes back, to 11; the chosen font type stays as it is.
    const int size = QFont(font().family(), kChatDefaultPt).pointSize();
    selectSize(size);
    applyFontSize(size);
}

// ---- Other tools ----

void RoomTab::onSaveButton()
{
    // If neither panel is visible, for example while the tab is hidden, the click does nothing.
    // Printing and deleting work the same way.
    if (chatVisible())
        m_owner->chatPanel()->onSaveButton();
    else if (questionsVisible())
        m_owner->questionMgr()->onSaveButton();
}

void RoomTab::onPrintButton()
{
    if (chatVisible())
        m_owner->chatPanel()->onPrintButton();
    else if (questionsVisible())
        m_owner->questionMgr()->onPrintButton();
}

void RoomTab::onDeleteButton()
{
    if (questionsVisible())
        m_owner->questionMgr()->onDeleteBtn();
    else if (chatVisible())
        m_owner->chatPanel()->askDeleteHistory();
}

void RoomTab::onAnonymous(int state)
{
    m_owner->questionMgr()->setAnonymous(state == Qt::Checked);
}

void RoomTab::onCloseButton()
{
    // The tab does not hide itself. It calls the handler of the window button that belongs to the
    // open panel; a missing or unchecked questions action means the chat.
    QAction* questions = m_owner->questionsAction();
    if (questions && questions->isChecked())
        m_owner->onQmgrButton();
    else
        m_owner->onChatButton();
}

void RoomTab::onAIButton()
{
    // At most one assistant stays on. With the image assistant on, a click here turns text on,
    // finds both on and calls onAIimageButton, which turns image off; its own test then fails and
    // the calls end. The state is read back after each change, so the window's setters must take
    // effect at once.
    m_owner->setTextAssistantOn(!m_owner->textAssistantOn());
    setAssistantIcon(m_assistantButton, m_owner->textAssistantOn(), factor());
    if (m_owner->textAssistantOn() && m_owner->imageAssistantOn())
        onAIimageButton();
}

void RoomTab::onAIimageButton()
{
    // Mirror of onAIButton: turning the image assistant on turns the text assistant off through
    // its own handler, so that button's icon changes as well.
    m_owner->setImageAssistantOn(!m_owner->imageAssistantOn());
    setAssistantIcon(m_imageAssistantButton, m_owner->imageAssistantOn(), factor());
    if (m_owner->textAssistantOn() && m_owner->imageAssistantOn())
        onAIButton();
}

void RoomTab::applyScaleFactor()
{
    // Sizes are worked out again from the factor 1 values, so repeated changes add no rounding
    // error. It uses the controls without checking them and must not run before setupUi.
    const double f = factor();
    // This icon and the two stars are chosen from the current state, so a change of scale does not
    // reset how they look.
    setScaledIconAndSize(m_expandButton, kExpandButton, kExpandIcon,
        QString::fromLatin1(m_expanded ? kCloseToolbarIcon : kOpenToolbarIcon), f);
    applyLook(m_zoomInButton, kZoomIn, f);
    applyLook(m_zoomOutButton, kZoomOut, f);
    applyLook(m_defaultsButton, kDefaults, f);
    applyLook(m_deleteButton, kDelete, f);
    applyLook(m_printButton, kPrint, f);
    applyLook(m_saveButton, kSave, f);
    setAssistantIcon(m_assistantButton, m_owner->textAssistantOn(), f);
    setAssistantIcon(m_imageAssistantButton, m_owner->imageAssistantOn(), f);
    applyLook(m_previousPageButton, kPrevious, f);
    applyLook(m_nextPageButton, kNext, f);
    applyLook(m_closeButton, kClose, f);
    m_fontTypeBox->setFixedHeight(scaledHeight(f));
    m_fontSizeBox->setFixedHeight(scaledHeight(f));
    m_anonymousBox->setFixedHeight(scaledHeight(f));
    if (TranslateSendSideToolbox* toolbox = m_owner->chatPanel()->toolbox())
        toolbox->applyScaleFactor();
}
