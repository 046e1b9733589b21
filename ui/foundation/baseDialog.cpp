/*
 * Builds a frameless dialog in two stages: the base makes the title bar and an empty content area
 * and applies the sheet, and VBasicDialog fills that area with a message page, an input page and
 * two buttons. The sheet and its variables are loaded into globals when first needed, and a dialog
 * takes its sheet from them in its constructor, with scaled rules added when the scale factor is
 * above 1. Three mouse handlers share one stored press position to drag the window. getText runs
 * the input page as a modal prompt and returns the typed value.
 */
#include "ui/foundation/baseDialog.h"

#include "ui/foundation/foundationResources.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/styleSheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The loaded sheet and its variables, shared by every dialog for the life of the process.
QString g_loadedStyleSheet;
QHash<QString, QString> g_styleVariables;
QString g_styleSheetSourceForTest;

const char* const kTransparentBackground = "background-color: transparent;";
const char* const kBoldTitleStyle = "font-weight: bold;";

} // namespace

BaseDialog::BaseDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    buildFrame();
    // Replaces the object name that buildFrame gave the dialog.
    setObjectName(QStringLiteral("BaseDialog"));

    // Has to run before the sheet is applied further down, since that step reads the loaded
    // global.
    loadStyleSheet(false);
    m_scaleFactor = uiScaleFactor(screen());
    // The sheet's pictures come from the copies made for the scale (see the sheet's crisp-picture rules).
    if (m_scaleFactor > 1.0)
        setProperty("pictureScale", m_scaleFactor <= 1.5 ? QStringLiteral("1.5") : QStringLiteral("2"));
    // The content under the main widget takes the dialog's sheet: Qt parses and keeps a sheet per widget
    // that holds one, and a second copy on the main widget doubled what each dialog keeps of it.
    setStyleSheet(m_scaleFactor > 1.0 ? scaledMetricsStyleSheet(m_scaleFactor) : g_loadedStyleSheet);

    // Qt matches property selectors when a widget is polished, so these properties are set here,
    // before the dialog is first shown.
    m_closeButton->setProperty("buttonType", QStringLiteral("action"));
    m_closeButton->setProperty("actionType", QStringLiteral("close"));
    m_titleLabel->setProperty("textType", QStringLiteral("heading2"));
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    // Fractions are cut off: a factor of 1.5 gives a minimum of 600 by 412.
    setMinimumSize(int(kMinimumWidth * m_scaleFactor), int(kMinimumHeight * m_scaleFactor));
    setTitle(QString());
}

BaseDialog::~BaseDialog() = default;

void BaseDialog::buildFrame()
{
    setObjectName(QStringLiteral("BaseDialogForm"));
    resize(kFirstWidth, kFirstHeight);

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("widget"));
    m_titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleBar->setStyleSheet(QString::fromLatin1(kTransparentBackground));

    m_titleLayout = new QHBoxLayout(m_titleBar);
    m_titleLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_titleLayout->setContentsMargins(0, 0, 0, 0);

    // Titles carry room names and servers' notice titles.
    m_titleLabel = plainLabel(QString(), m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("label_titleText"));
    m_titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLayout->addWidget(m_titleLabel);

    // The expanding spacer takes the spare width and so holds the close button at the right end,
    // also while the title label is hidden.
    m_titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_closeButton = new QPushButton(m_titleBar);
    m_closeButton->setObjectName(QStringLiteral("pushButton_close"));
    // It shows only a picture: the name is what a screen reader says.
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Click focus leaves the button out of the Tab order. A push button in a QDialog is
    // auto-default unless told otherwise, so without the next two lines the Enter key could close
    // the dialog.
    m_closeButton->setFocusPolicy(Qt::ClickFocus);
    m_closeButton->setAutoDefault(false);
    m_closeButton->setDefault(false);
    m_titleLayout->addWidget(m_closeButton);

    m_verticalLayout->addWidget(m_titleBar);

    m_mainWidget = new QWidget(this);
    m_mainWidget->setObjectName(QStringLiteral("widget_main"));
    m_verticalLayout->addWidget(m_mainWidget);
}

void BaseDialog::setTitle(const QString& text, bool bold)
{
    m_titleLabel->setText(text);
    m_titleLabel->setVisible(!text.isEmpty());
    // A later call with bold false does not undo this, because the label's sheet is only ever
    // added to.
    if (bold)
        m_titleLabel->setStyleSheet(m_titleLabel->styleSheet() + QString::fromLatin1(kBoldTitleStyle));
}

void BaseDialog::setDeleteOnClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void BaseDialog::setFixedSizeLayout(bool fixed)
{
    // SetFixedSize holds the dialog at its layout's size hint: the user cannot resize it, and it
    // follows its content when that grows or shrinks.
    m_verticalLayout->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetDefaultConstraint);
}

void BaseDialog::showRaiseActivate(bool isModal_)
{
    // Modality has to be set before show(); Qt does not apply a change to a window that is already
    // visible. Unlike exec(), this call returns at once.
    setModal(isModal_);
    show();
    raise();
    activateWindow();
}

void BaseDialog::reloadQss()
{
    // Refreshes the shared sheet and variables only. Dialogs already built keep the sheet set in
    // their constructor; those built later take the new one.
    loadStyleSheet(true);
}

QString BaseDialog::styleSheetPath()
{
    return g_styleSheetPath;
}

void BaseDialog::loadStyleSheet(bool force)
{
    // An empty sheet counts as not loaded, so after a failed first read the next dialog tries
    // again.
    if (!force && !g_loadedStyleSheet.isEmpty())
        return;
    // The bundle lives in a static library; registering is cheap once done.
    initFoundationResources();
    const QString source = g_styleSheetSourceForTest.isEmpty() ? styleSheetPath() : g_styleSheetSourceForTest;
    // On failure the variables stay as they were, since parsing is skipped.
    if (!readStyleSheetFile(source, &g_loadedStyleSheet))
        return;
    parseStyleVariables();
}

void BaseDialog::parseStyleVariables()
{
    if (g_loadedStyleSheet.isEmpty())
        return;
    // Replaces the whole table, so a key missing from the new sheet is gone after a reload.
    g_styleVariables = parseStyleVariablesBlock(g_loadedStyleSheet);
}

QString BaseDialog::styleVariable(const QString& key)
{
    return g_styleVariables.value(key);
}

QString BaseDialog::scaledMetricsStyleSheet(double factor)
{
    // The scaled rules come last because, between selectors of equal weight, the later rule wins.
    return g_loadedStyleSheet + scaledMetricRules(factor);
}

void BaseDialog::setStyleSheetSourceForTest(const QString& path)
{
    g_styleSheetSourceForTest = path;
}

QString BaseDialog::loadedStyleSheet()
{
    return g_loadedStyleSheet;
}

void BaseDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The content is built by the derived dialog after this base, so its edits are known only now.
    dimPlaceholders(this);
}

void BaseDialog::mousePressEvent(QMouseEvent* event)
{
    // Kept in dialog coordinates, as the grip point that mouseMoveEvent holds under the pointer.
    m_pressPos = event->localPos().toPoint();
}

void BaseDialog::mouseReleaseEvent(QMouseEvent*)
{
    // (0, 0) stands for no drag in progress, which is what mouseMoveEvent tests.
    m_pressPos = QPoint(0, 0);
}

void BaseDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Puts the dialog's corner where the grip point stays under the pointer: pressed at (40, 10)
    // with the pointer now at screen (540, 310), the dialog moves to (500, 300). Having no window
    // frame, the dialog has the same origin for its position and its local coordinates.
    if (m_pressPos != QPoint(0, 0))
        move(event->screenPos().toPoint() - m_pressPos);
}

// ---------------------------------------------------------------------------------------------------------

VBasicDialog::VBasicDialog(QWidget* parent)
    : BaseDialog(parent)
{
    // Both pages are built up front and only switched later, so a prompt or input value can be set
    // whichever page is showing.
    QWidget* area = mainWidget();
    area->setObjectName(QStringLiteral("VBasicDialogForm"));
    resize(325, 200);

    auto* outer = new QVBoxLayout(area);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setContentsMargins(0, 0, 0, 0);

    m_stackedWidget = new QStackedWidget(area);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));

    m_pageText = new QWidget();
    m_pageText->setObjectName(QStringLiteral("page_text"));
    auto* textLayout = new QVBoxLayout(m_pageText);
    textLayout->setObjectName(QStringLiteral("verticalLayout"));
    textLayout->setContentsMargins(0, 0, 0, 0);
    m_mainText = new QLabel(QStringLiteral("main text"), m_pageText);
    m_mainText->setObjectName(QStringLiteral("label_mainText"));
    m_mainText->setAlignment(Qt::AlignCenter);
    m_mainText->setWordWrap(true);
    m_mainText->setMargin(20);
    // A link in the text opens only as a web address: texts may carry a server's or a peer's words.
    QObject::connect(m_mainText, &QLabel::linkActivated, m_mainText,
        [](const QString& link) { openServerLink(QUrl(link.trimmed(), QUrl::TolerantMode)); });
    // Links can be reached by mouse and keyboard, but the text itself cannot be selected, as no
    // selection flag is given.
    m_mainText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    textLayout->addWidget(m_mainText);
    m_stackedWidget->addWidget(m_pageText);

    m_pageTextInput = new QWidget();
    m_pageTextInput->setObjectName(QStringLiteral("page_textInput"));
    auto* inputLayout = new QVBoxLayout(m_pageTextInput);
    inputLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    // Only the side margins change; top and bottom are read back so that the style's own values
    // stay.
    inputLayout->setContentsMargins(
        20, inputLayout->contentsMargins().top(), 20, inputLayout->contentsMargins().bottom());
    // This spacer and its twin after the edit share the spare height, which keeps prompt and edit
    // in the middle of the page.
    inputLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_inputPrompt = new QLabel(QStringLiteral("Prompt:"), m_pageTextInput);
    m_inputPrompt->setObjectName(QStringLiteral("label_inputPrompt"));
    inputLayout->addWidget(m_inputPrompt);
    m_inputValue = new QLineEdit(m_pageTextInput);
    m_inputValue->setObjectName(QStringLiteral("lineEdit_inputValue"));
    inputLayout->addWidget(m_inputValue);
    inputLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_stackedWidget->addWidget(m_pageTextInput);

    outer->addWidget(m_stackedWidget);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->addStretch();
    m_acceptButton = new QPushButton(tr("OK"), area);
    m_acceptButton->setObjectName(QStringLiteral("pushButton_accept"));
    buttons->addWidget(m_acceptButton);
    m_rejectButton = new QPushButton(tr("Cancel"), area);
    m_rejectButton->setObjectName(QStringLiteral("pushButton_reject"));
    // Stops Cancel from becoming the default button merely by gaining focus; setAcceptDefault can
    // still make it the default.
    m_rejectButton->setAutoDefault(false);
    buttons->addWidget(m_rejectButton);
    buttons->addStretch();
    outer->addLayout(buttons);

    connect(m_acceptButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_rejectButton, &QPushButton::clicked, this, &QDialog::reject);
    // Needs both pages in the stack and the buttons in the layout, because it picks a page and
    // then fits the dialog's size.
    setDialogType(kTypeText);
    setTitle(QString());
}

void VBasicDialog::setDialogType(int type)
{
    if (type == 0 || type == 1)
        m_stackedWidget->setCurrentWidget(m_pageText);
    else if (type == kTypeTextInput)
        m_stackedWidget->setCurrentWidget(m_pageTextInput);
    // Runs for an unknown type too, which leaves the current page in place. The size does not go
    // below the minimum set by the base.
    adjustSize();
}

void VBasicDialog::setText(const QString& text)
{
    m_mainText->setText(text);
    adjustSize();
}

void VBasicDialog::setButtons(int kind)
{
    // Only this kind touches the default button. For the others the caller chooses it with
    // setAcceptDefault, as getText does.
    if (kind == kButtonsOk) {
        m_acceptButton->setText(tr("OK"));
        m_rejectButton->hide();
        m_acceptButton->setDefault(true);
    } else if (kind == kButtonsYesNo) {
        m_acceptButton->setText(tr("Yes"));
        m_rejectButton->setText(tr("No"));
        m_rejectButton->show();
    } else {
        m_acceptButton->setText(tr("OK"));
        m_rejectButton->setText(tr("Cancel"));
        m_rejectButton->show();
    }
    adjustSize();
}

void VBasicDialog::setButtonTexts(const QString& acceptText, const QString& rejectText)
{
    // Call this after setButtons, which would overwrite the accept text and, for two-button kinds,
    // the reject text. An empty reject text turns the dialog into a one-button one.
    m_acceptButton->setText(acceptText);
    m_rejectButton->setText(rejectText);
    m_rejectButton->setVisible(!rejectText.isEmpty());
}

void VBasicDialog::setAcceptDefault(bool acceptIsDefault)
{
    m_acceptButton->setDefault(acceptIsDefault);
    m_rejectButton->setDefault(!acceptIsDefault);
}

void VBasicDialog::setPrompt(const QString& text)
{
    m_inputPrompt->setText(text);
    adjustSize();
}

void VBasicDialog::setInputValue(
    const QString& text, int maxLength, QLineEdit::EchoMode echo, Qt::InputMethodHints hints)
{
    m_inputValue->setText(text);
    // Qt cuts text already in the edit to the new limit: "abcdef" with a maximum of 4 becomes
    // "abcd". At 0 or below, the earlier limit stays.
    if (maxLength > 0)
        m_inputValue->setMaxLength(maxLength);
    m_inputValue->setEchoMode(echo);
    m_inputValue->setInputMethodHints(hints);
    // The dialog may not be visible yet; Qt remembers the choice and gives the edit the focus once
    // the window becomes active.
    m_inputValue->setFocus();
}

QString VBasicDialog::inputValue() const
{
    return m_inputValue->text();
}

void VBasicDialog::showModeless()
{
    show();
    raise();
    activateWindow();
}

QString VBasicDialog::getText(const QString& title, const QString& prompt, const QString& text, int maxLength, bool* ok,
    QLineEdit::EchoMode echo, Qt::InputMethodHints hints, QWidget* parent)
{
    // On the heap and watched: the parent may take the dialog with it while it runs.
    QPointer<VBasicDialog> dialog = new VBasicDialog(parent);
    dialog->setDialogType(kTypeTextInput);
    dialog->setTitle(title);
    dialog->setPrompt(prompt);
    dialog->setInputValue(text, maxLength, echo, hints);
    dialog->setButtons(kButtonsOkCancel);
    dialog->setAcceptDefault(true);
    // exec() runs its own event loop, during which the dialog may be destroyed. The QPointer then
    // reads null, so accepted is false and the value below is not read from a dead object. The
    // pointer has to be tested after exec(), hence the order.
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
    if (ok)
        *ok = accepted;
    const QString value = accepted ? dialog->inputValue() : QString();
    // If the parent has already destroyed the dialog, the pointer is null and the delete does
    // nothing.
    delete dialog;
    return value;
}

void centreOver(QWidget* dialog, const QWidget* anchor)
{
    if (!anchor)
        return;
    // Mapped to the screen, so the anchor may be a child widget deep inside a window. An 800 by
    // 600 anchor at (100, 100) puts a 400 by 275 dialog at (300, 262).
    const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
    dialog->move(
        origin.x() + (anchor->width() - dialog->width()) / 2, origin.y() + (anchor->height() - dialog->height()) / 2);
}
