/*
 * Implements message, yes/no and text-input dialogs plus a timed corner flash. Each shows itself
 * from its constructor, returns at once and is deleted when closed, so instances must be created
 * with new and not used after their closing signal. Answers travel back by signals, or to a
 * receiver slot given as a SLOT() string and resolved at run time. In the dialogs, Escape is
 * turned into close(), which makes closeEvent the common place where an unanswered dialog is
 * settled; flags set by the button handlers tell it what has already been decided.
 */
#include "ui/foundation/vDialog.h"

#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The OK/Yes button (takes the keyboard focus) and the Cancel/No button (drawn dark) of the message
// dialogs; screen readers announce each by its text.
QPushButton* answerButton(const QString& text, QWidget* parent, bool cancel)
{
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    if (cancel)
        button->setProperty("style", QStringLiteral("dark"));
    else
        button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

constexpr int kQuestionTextBoxMinHeight = 100;
constexpr int kPromptFormMargin = 20;
constexpr int kPromptFormSpacing = 10;
constexpr int kAnswerStretch = 2;

// A dialog whose owner learns of its end from its close handling takes Escape as its title-bar button.
bool closeOnEscape(QWidget* dialog, QKeyEvent* event)
{
    // A true result tells the caller to keep the event from the base class, whose QDialog handling
    // of Escape would call reject() instead of close().
    if (!event->matches(QKeySequence::Cancel))
        return false;
    dialog->close();
    return true;
}

// The text wrapped in an anchor to the URL, coloured with the sheet's link colour; the text is shown as text.
QString linkAnchor(const QString& url, const QString& text)
{
    // The three values go into one arg() call on purpose: it substitutes them in a single pass.
    // With chained calls, a "%3A" inside an encoded URL would be taken for placeholder %3 and
    // filled with the text.
    return QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
        .arg(url.toHtmlEscaped(), BaseDialog::styleVariable(QStringLiteral("hyperlink-color")), htmlText(text));
}

// The links come from the server: only web addresses open.
void openLink(const QString& link)
{
    openServerLink(QUrl(link.trimmed(), QUrl::TolerantMode));
}

void showRaiseActivateWidget(QWidget* widget)
{
    widget->show();
    widget->raise();
    widget->activateWindow();
}

// Takes a null second button for dialogs with one answer. The row is returned without an owner;
// the layout it is added to takes it over.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout();
    row->addStretch(0);
    row->addWidget(first);
    if (second)
        row->addWidget(second);
    row->addStretch(0);
    return row;
}

// A wrapping label gives a weak size hint, so the measured minimum is what makes adjustSize()
// leave room for the whole text.
QLabel* messageLabel(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumSize(messageTextMinimumSize(text));
    return label;
}

} // namespace

// Measures the text wrapped in the kMessageMeasureWidth by kMessageMeasureHeight box and returns
// only the space it fills. The style variable must be a bare number: "12" gives 12 points, while
// "12px" fails to convert, reads as 0 and leaves the default size.
QSize messageTextMinimumSize(const QString& text)
{
    QFont font(defaultFontFamily());
    const int points = BaseDialog::styleVariable(QStringLiteral("normal-text-size")).toInt();
    // Without the sheet the size reads 0; the family's default size is the sensible stand-in.
    if (points > 0)
        font.setPointSize(points);
    return QFontMetrics(font)
        .boundingRect(
            QRect(0, 0, kMessageMeasureWidth, kMessageMeasureHeight), Qt::AlignCenter | Qt::TextWordWrap, text)
        .size();
}

// ---------------------------------------------------------------------------------------------------------

VDialog::VDialog(QObject* receiver, const char* slot, const QString& title, const QString& text, QWidget* parent,
    bool beep, bool withCancel, bool yesNoWording, QObject* signOutSource, const QString& linkUrl,
    Qt::Alignment alignment, const QString& linkText)
    : BaseDialog(parent)
    , m_text(text)
{
    // The parent comes forward before the dialog is shown; the other way round it could end up
    // covering its own dialog.
    if (parent)
        showRaiseActivateWidget(parent);
    setTitle(title);

    m_label = new QLabel(mainWidget());
    // With no linkText the whole text becomes the link; otherwise the link follows the text
    // directly. No space is inserted, so the text has to end with one, as in "Read more: ".
    if (!linkUrl.isEmpty()) {
        m_label->setTextFormat(Qt::RichText);
        m_label->setText(
            linkText.isEmpty() ? linkAnchor(linkUrl, text) : htmlText(text) + linkAnchor(linkUrl, linkText));
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        connect(m_label, &QLabel::linkActivated, this, &VDialog::onLinkActivated);
    } else {
        showAsText(m_label);
        m_label->setText(text);
    }
    m_label->setAlignment(alignment);
    m_label->setWordWrap(true);
    // Measured on the visible words, not on the markup, whose tags and URL would inflate the size.
    m_label->setMinimumSize(messageTextMinimumSize(linkText.isEmpty() ? text : text + linkText));
    setAccessibleName(text);

    // Signing out goes through closeEvent like any other close, so an OK-only dialog still runs
    // its receiver's slot. The string form of connect is needed because the source is known only
    // as a QObject.
    if (signOutSource)
        connect(signOutSource, SIGNAL(notifySignOut()), this, SLOT(close()));

    m_okButton = answerButton(yesNoWording ? tr("Yes") : tr("OK"), mainWidget(), false);
    connect(m_okButton, &QPushButton::clicked, this, &VDialog::onOK);
    // After onOK, so the dialog has closed (and told its owner) before the receiver acts.
    if (receiver && slot)
        connect(m_okButton, SIGNAL(clicked()), receiver, slot);

    // The pointer doubles as a mode flag: closeEvent reads a null m_cancelButton as "OK is the
    // only answer".
    if (withCancel) {
        m_cancelButton = answerButton(yesNoWording ? tr("No") : tr("Cancel"), mainWidget(), true);
        connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    }

    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch(0);
    layout->addWidget(m_label);
    layout->addStretch(0);
    layout->addLayout(buttonRow(m_okButton, m_cancelButton));

    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    adjustSize();
    // With autoDefault on both buttons, Enter presses whichever has the focus; OK is the default
    // to begin with.
    m_okButton->setAutoDefault(true);
    if (m_cancelButton)
        m_cancelButton->setAutoDefault(true);
    m_okButton->setDefault(true);
    m_okButton->setFocus();
    showRaiseActivateWidget(this);
    if (beep)
        QApplication::beep();
}

// Replaces the whole content, so a dialog built with a link loses its anchor. The minimum size is
// measured again before adjustSize() so the window follows the new length.
void VDialog::setText(const QString& text)
{
    m_text = text;
    // A dialog built with a link holds rich text: the new text goes in escaped.
    m_label->setText(m_label->textFormat() == Qt::RichText ? htmlText(text) : text);
    m_label->setMinimumSize(messageTextMinimumSize(text));
    adjustSize();
}

// The flag must be up before close(): closeEvent would otherwise take an OK-only dialog as
// unanswered and click the button again.
void VDialog::onOK()
{
    m_closing = true;
    close();
}

void VDialog::onLinkActivated(const QString& link)
{
    openLink(link);
}

void VDialog::closeEvent(QCloseEvent* event)
{
    // Reached after OK, or for any close of a dialog that has a Cancel button. Such a close is a
    // refusal: the closing signals go out, but the receiver's slot is not run.
    if (m_closing || m_cancelButton) {
        emit vdlgClosing(this);
        emit vdlgClosed();
        event->accept();
        return;
    }
    // An OK-only dialog closed another way ends as if OK had been pressed: it tells its owner, is
    // released, and the receiver's slot runs after the closing signals (the nested close is a no-op).
    m_closing = true;
    emit vdlgClosing(this);
    emit vdlgClosed();
    event->accept();
    // click() calls onOK first and the receiver's slot second. Both run before this handler
    // returns, and deletion on close comes only after that, so the button still exists.
    m_okButton->click();
}

void VDialog::keyPressEvent(QKeyEvent* event)
{
    if (!closeOnEscape(this, event))
        BaseDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------

VYesNoDialog::VYesNoDialog(QWidget* receiver, const QString& title, const QString& text, const char* yesSlot,
    const char* noSlot, QWidget* parent, bool okCancelWording)
    : BaseDialog(parent)
    , m_receiver(receiver)
{
    if (parent)
        showRaiseActivateWidget(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setTitle(title);

    QLabel* label = messageLabel(text, mainWidget());

    m_yesButton = new QPushButton(okCancelWording ? tr("OK") : tr("Yes"), mainWidget());
    m_yesButton->setFocusPolicy(Qt::StrongFocus);
    m_yesButton->setAutoDefault(true);
    m_yesButton->setDefault(true);
    connect(m_yesButton, &QPushButton::clicked, this, &VYesNoDialog::onYes);
    // The slots hang on accepted() and rejected() rather than on the buttons, so closing by Escape
    // or the title bar reaches noSlot too.
    if (receiver && yesSlot)
        connect(this, SIGNAL(accepted()), receiver, yesSlot);

    m_noButton = new QPushButton(okCancelWording ? tr("Cancel") : tr("No"), mainWidget());
    m_noButton->setFocusPolicy(Qt::StrongFocus);
    m_noButton->setAutoDefault(true);
    m_noButton->setProperty("style", QStringLiteral("dark"));
    connect(m_noButton, &QPushButton::clicked, this, &VYesNoDialog::onNo);
    if (receiver && noSlot)
        connect(this, SIGNAL(rejected()), receiver, noSlot);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch(kAnswerStretch);
    layout->addWidget(label);
    layout->addStretch(kAnswerStretch);
    layout->addLayout(buttonRow(m_yesButton, m_noButton));
    m_yesButton->setFocus();

    setModal(true);
    adjustSize();
    show();
    // The parent is preferred as the window to centre on; the receiver stands in when there is
    // none.
    centreOver(this, parent ? parent : m_receiver.data());
    raise();
    activateWindow();
}

// Raised before accept(), so a close event cannot turn a Yes into a rejection.
void VYesNoDialog::onYes()
{
    m_answered = true;
    accept();
}

// reject() runs the receiver's noSlot before close() is called; the flag keeps closeEvent from
// rejecting a second time.
void VYesNoDialog::onNo()
{
    m_answered = true;
    reject();
    close();
}

// A close without an answer counts as No: rejected() goes out first, then dlgClosed().
void VYesNoDialog::closeEvent(QCloseEvent* event)
{
    if (!m_answered)
        reject();
    emit dlgClosed();
    event->accept();
}

void VYesNoDialog::keyPressEvent(QKeyEvent* event)
{
    if (!closeOnEscape(this, event))
        BaseDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------

VQuestionDialog::VQuestionDialog(QWidget* receiver, const QString& title, const QString& text, QWidget* parent)
    : BaseDialog(parent)
    , m_receiver(receiver)
{
    if (parent)
        showRaiseActivateWidget(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setTitle(title);

    QLabel* label = messageLabel(text, mainWidget());

    // Created under the dialog itself; adding it to the layout of mainWidget() moves it there.
    m_textBox = new QTextEdit(this);
    m_textBox->setMinimumHeight(kQuestionTextBoxMinHeight);

    m_okButton = new QPushButton(tr("OK"), mainWidget());
    m_okButton->setFocusPolicy(Qt::StrongFocus);
    m_okButton->setAutoDefault(true);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &VQuestionDialog::onOk);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch(kAnswerStretch);
    layout->addWidget(label);
    layout->addWidget(m_textBox);
    layout->addStretch(kAnswerStretch);
    layout->addLayout(buttonRow(m_okButton, nullptr));
    m_okButton->setFocus();

    setModal(true);
    adjustSize();
    show();
    centreOver(this, parent ? parent : m_receiver.data());
    raise();
    activateWindow();
}

// accept() is not called here: the outcome travels as the second argument of qdlgClosed.
void VQuestionDialog::onOk()
{
    m_ok = true;
    close();
}

// qdlgClosed is sent for every close event, with whatever was typed. After Escape the text may be
// filled while the flag is false, so receivers must check the flag before using it. The text is
// passed untrimmed and may be empty even when the flag is true.
void VQuestionDialog::closeEvent(QCloseEvent* event)
{
    if (!m_ok)
        reject();
    emit qdlgClosed(m_textBox->toPlainText(), m_ok);
    event->accept();
}

void VQuestionDialog::keyPressEvent(QKeyEvent* event)
{
    if (!closeOnEscape(this, event))
        BaseDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------

VQuestionDlg::VQuestionDlg(QObject* receiver, const char* slot, const QString& title, const QString& prompt,
    QWidget* parent, bool beep, bool withCancel, bool yesNoWording, QObject* signOutSource, const QString& linkUrl,
    Qt::Alignment alignment)
    : BaseDialog(parent)
{
    if (parent)
        showRaiseActivateWidget(parent);
    setTitle(title);

    m_lineEdit = new QLineEdit(mainWidget());
    m_lineEdit->setMaxLength(kMaxInputLength);

    m_promptLabel = new QLabel(mainWidget());
    // Here the whole prompt becomes the link, and the label holds rich text only in that case.
    if (!linkUrl.isEmpty()) {
        m_promptLabel->setTextFormat(Qt::RichText);
        m_promptLabel->setText(linkAnchor(linkUrl, prompt));
        m_promptLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        connect(m_promptLabel, &QLabel::linkActivated, this, &VQuestionDlg::onLinkActivated);
    } else {
        showAsText(m_promptLabel);
        m_promptLabel->setText(prompt);
    }
    m_promptLabel->setAlignment(alignment);
    m_promptLabel->setWordWrap(true);
    setAccessibleName(prompt);

    if (signOutSource)
        connect(signOutSource, SIGNAL(notifySignOut()), this, SLOT(close()));

    m_okButton = answerButton(yesNoWording ? tr("Yes") : tr("OK"), mainWidget(), false);
    // Connected before the receiver's slot, so textOk has been sent by the time that slot runs.
    connect(m_okButton, &QPushButton::clicked, this, &VQuestionDlg::onOK);
    if (receiver && slot)
        connect(m_okButton, SIGNAL(clicked()), receiver, slot);

    if (withCancel) {
        m_cancelButton = answerButton(yesNoWording ? tr("No") : tr("Cancel"), mainWidget(), true);
        connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    }

    auto* form = new QFormLayout();
    form->setContentsMargins(kPromptFormMargin, kPromptFormMargin, kPromptFormMargin, kPromptFormMargin);
    form->setSpacing(kPromptFormSpacing);
    form->addRow(m_promptLabel, m_lineEdit);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch();
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttonRow(m_okButton, m_cancelButton));

    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    adjustSize();
    m_okButton->setAutoDefault(true);
    if (m_cancelButton)
        m_cancelButton->setAutoDefault(true);
    m_okButton->setDefault(true);
    showRaiseActivateWidget(this);
    if (beep)
        QApplication::beep();
    // Focus goes to the input last, after the dialog has been shown and activated, so typing can
    // start at once while Enter still presses the default OK.
    m_lineEdit->setFocus();
}

void VQuestionDlg::onOK()
{
    // closeEvent clicks OK only to run the receiver's slot; it has already dealt with the text, so
    // sending it again or showing the blank-input error here would be wrong.
    if (m_endingWithoutOk)
        return;
    m_closing = true;
    // "  ab " is sent as "ab"; an input of spaces only counts as blank and leads to the error
    // below.
    const QString text = m_lineEdit->text().trimmed();
    if (!text.isEmpty()) {
        emit textOk(text);
        close();
        return;
    }
    // No receiver is passed: the OK-only message just closes and deletes itself, and the question
    // stays open beneath it for another try.
    new VDialog(this, nullptr, tr("Error"), tr("Input cannot be blank."), this, true, false, false, nullptr, QString(),
        Qt::AlignCenter);
}

void VQuestionDlg::onLinkActivated(const QString& link)
{
    openLink(link);
}

void VQuestionDlg::closeEvent(QCloseEvent* event)
{
    // With a Cancel button, closing discards the typed text. After a successful OK, textOk has
    // already gone out, so only the closing signal is left to send.
    if (m_closing || m_cancelButton) {
        emit vdlgClosed();
        event->accept();
        return;
    }
    // OK-only and closed another way: end as OK would (a blank text is simply dropped, the dialog is
    // going away), then release the dialog; the receiver's slot runs after the closing signal.
    m_closing = true;
    // Makes the onOK call triggered by the click below return at once.
    m_endingWithoutOk = true;
    const QString text = m_lineEdit->text().trimmed();
    if (!text.isEmpty())
        emit textOk(text);
    emit vdlgClosed();
    event->accept();
    m_okButton->click();
}

void VQuestionDlg::keyPressEvent(QKeyEvent* event)
{
    if (!closeOnEscape(this, event))
        BaseDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------

VDialogFlash::VDialogFlash(const QString& title, const QString& text)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_timer(this)
{
    // The window has no parent to delete it, so closing it has to.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    QLabel* label = plainLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(sharedFont11pt());
    label->setStyleSheet(themeStyleSheet(2));
    layout->addWidget(label, 1, Qt::AlignHCenter);
    setAccessibleName(text);
    setWindowTitle(title);
    setWindowIcon(QIcon(themeImagePath(3)));

    // The sizes are those of a 96 DPI screen; the text grows with the screen's scale, so the box does too.
    const double factor = uiScaleFactor(screen());
    resize(qRound(kWidth * factor), qRound(kHeight * factor));
    // Placed once before showing so that it does not first appear elsewhere; at this point
    // frameGeometry() does not yet include the title bar and borders.
    placeInCorner();
    show();
    // The window frame is known only once shown.
    placeInCorner();

    connect(&m_timer, &QTimer::timeout, this, &VDialogFlash::onTimer);
    m_timer.start(kLifetimeMs);
}

// Puts the frame's lower right corner kScreenEdgeGap inside the primary screen's available area.
// For an area of 1920x1040 at (0,0), a 200x100 frame and a gap of, say, 10, that is (1710, 930).
// With no screen the window stays where it is.
void VDialogFlash::placeInCorner()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QPoint frameTopLeft(area.x() + area.width() - frame.width() - kScreenEdgeGap,
        area.y() + area.height() - frame.height() - kScreenEdgeGap);
    // move() places the frame's top-left corner.
    move(frameTopLeft);
}

// The timer repeats by default, so it is stopped before closing to give one timeout only.
void VDialogFlash::onTimer()
{
    m_timer.stop();
    close();
}

void VDialogFlash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Stretches the picture over the whole client area; the label is a child widget and is drawn
    // on top of it.
    painter.drawPixmap(rect(), QPixmap(themeImagePath(2)));
}

// Also covers a close by the user before the lifetime is over: no timeout then reaches a window
// waiting to be deleted.
void VDialogFlash::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    event->accept();
}
