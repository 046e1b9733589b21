/*
 * Shows the two dialogs of a call being set up: one for the caller, with moving dots, hang up and
 * an optional voice message, and one for the called side, with accept and reject. Both use the
 * same layout helpers and show themselves from the constructor. Their buttons and Escape all end
 * in closeEvent(), which sends the negative signal unless a flag records that the answer was
 * already given.
 */
#include "ui/foundation/voipHandshakeDialog.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/styleSheets.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kTextBoxWidth = 300;
constexpr int kTextBoxHeight = 500;
constexpr int kTextPointSize = 16;
constexpr int kPlacementWidth = 290;
constexpr int kPlacementHeight = 140;
constexpr int kDotSize = 12;
constexpr int kDotY = 15;
constexpr int kDotGap = 25;

QLabel* makeTextLabel(QDialog* dialog, const QString& text)
{
    // The text names the other participant.
    QLabel* label = plainLabel(text);
    const QFont font(defaultFontFamily(), kTextPointSize);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    keepFontOverSheet(label);
    dialog->setAccessibleName(text);
    // Measures the text in the label's own font, wrapped at 300 pixels, to get a minimum size that
    // holds it; the layout may still make the label larger.
    const QRect box = QFontMetrics(font).boundingRect(
        QRect(0, 0, kTextBoxWidth, kTextBoxHeight), Qt::AlignCenter | Qt::TextWordWrap, text);
    label->setMinimumSize(box.width(), box.height());
    return label;
}

// Lays out the label above a centred button row and places the dialog over the parent.
void finishCallDialog(
    QDialog* dialog, QWidget* main, QLabel* label, int labelStretch, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons) {
        b->setAccessibleName(b->text());
        // QPushButton clicks on Enter only when it is default or auto-default, so this lets Enter
        // press the focused button.
        b->setAutoDefault(true);
        row->addWidget(b);
    }
    row->addStretch(1);
    auto* column = new QVBoxLayout(main);
    column->addWidget(label, labelStretch);
    column->addLayout(row);

    dialog->resize(500, 300);
    if (QWidget* parent = dialog->parentWidget()) {
        // Centres a nominal 290 by 140 box, not the dialog's real size. A parent at (100, 100) of
        // 1000 by 800 gives x = 100 + 355 = 455 and y = 100 + 330 = 430.
        const QPoint p = parent->pos();
        dialog->move(
            p.x() + (parent->width() - kPlacementWidth) / 2, p.y() + (parent->height() - kPlacementHeight) / 2);
    }
}
// Escape ends a call dialog as its close button does, so the room window always hears the outcome.
bool closeOnEscape(QDialog* dialog, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // The true that follows tells the caller not to pass the key on, so the base class does not
    // handle the same Escape again.
    dialog->close();
    return true;
}
} // namespace

IgnoreSpaceButton::IgnoreSpaceButton(const QString& text)
    : QPushButton(text)
{
}

// A swallowed key stays accepted and does not travel on to the dialog, so it cannot set off the
// default button there. Without the press the button is not down, and the later release of Space
// clicks nothing.
void IgnoreSpaceButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space)
        return;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_allowEnter)
        return;
    QPushButton::keyPressEvent(event);
}

VoipHandshakeDialog::VoipHandshakeDialog(QWidget* parent, const QString&, const QString& text, bool showLeaveMessage)
    : BaseDialog(parent)
{
    connect(&m_animTimer, &QTimer::timeout, this, &VoipHandshakeDialog::onTimer);
    m_textLabel = makeTextLabel(this, text);

    m_leaveMessageButton = new QPushButton(tr("Leave message"));
    m_leaveMessageButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_leaveMessageButton, &QPushButton::clicked, this, &VoipHandshakeDialog::onOK);
    m_hangUpButton = new QPushButton(tr("Hang up"));
    connect(m_hangUpButton, &QPushButton::clicked, this, &VoipHandshakeDialog::hangUp);

    finishCallDialog(this, mainWidget(), m_textLabel, 1, { m_hangUpButton, m_leaveMessageButton });
    if (!showLeaveMessage)
        m_leaveMessageButton->hide();
    // Done after the buttons have joined the dialog, because a default button registers with its
    // dialog.
    m_hangUpButton->setDefault(true);
    m_hangUpButton->setFocus(Qt::OtherFocusReason);

    adjustSize();
    show();
    raise();
    activateWindow();
}

VoipHandshakeDialog::~VoipHandshakeDialog()
{
    m_animTimer.stop();
}

void VoipHandshakeDialog::setText(const QString& text)
{
    m_textLabel->setText(text);
}

void VoipHandshakeDialog::setAnimating(bool on)
{
    // Switching off repaints once to wipe the dots; m_dotX is kept, so a restart continues from
    // where they stood.
    m_animating = on;
    m_animTimer.stop();
    if (on)
        m_animTimer.start(kAnimationIntervalMs);
    update();
}

void VoipHandshakeDialog::onOK()
{
    // m_hungUp stays false here, so close() adds hangup() after leaveVoiceMail().
    emit leaveVoiceMail();
    close();
}

void VoipHandshakeDialog::hangUp()
{
    // Set first, so closeEvent() does not emit hangup() a second time.
    m_hungUp = true;
    emit hangup();
    close();
}

void VoipHandshakeDialog::onTimer()
{
    m_dotX += kDotStepPx;
    // Compares the leftmost dot, so all three have passed the right edge before the run starts
    // over.
    if (m_dotX > width())
        m_dotX = kDotRestartX;
    update();
}

void VoipHandshakeDialog::paintEvent(QPaintEvent* event)
{
    BaseDialog::paintEvent(event);
    if (!m_animating)
        return;
    QPainter painter(this);
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    const int x = static_cast<int>(m_dotX);
    const int alphas[] = { 80, 150, 255 };
    // The dots are fainter to the left: at x = 100 they start at 100, 125 and 150, the last fully
    // opaque.
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor(0, 146, 255, alphas[i]));
        painter.drawEllipse(x + i * kDotGap, kDotY, kDotSize, kDotSize);
    }
    painter.setPen(pen);
    painter.setBrush(brush);
}

void VoipHandshakeDialog::closeEvent(QCloseEvent*)
{
    if (!m_hungUp)
        emit hangup();
    // Closing ends with the Accepted result whatever the outcome, which shows only in the signals.
    accept();
}

VoipHandshakeResponseDialog::VoipHandshakeResponseDialog(
    QWidget* parent, quint64 callId, const QString&, const QString& text)
    : BaseDialog(parent)
    , m_callId(callId)
{
    // Raised before the dialog shows itself, so that the dialog comes up in front of it.
    if (parent) {
        parent->show();
        parent->raise();
        parent->activateWindow();
    }
    m_textLabel = makeTextLabel(this, text);

    m_acceptButton = new IgnoreSpaceButton(tr("Accept call"));
    m_acceptButton->m_allowEnter = true;
    connect(m_acceptButton, &QPushButton::clicked, this, &VoipHandshakeResponseDialog::onOK);
    m_rejectButton = new IgnoreSpaceButton(tr("Reject call"));
    m_rejectButton->m_allowEnter = true;
    // No flag is set on this path, so closeEvent() sends rejectVoipCall(), as it does for Escape.
    connect(m_rejectButton, &QPushButton::clicked, this, &QWidget::close);
    // Refusing is the quieter answer: the slate button beside the green one.
    m_rejectButton->setProperty("style", QStringLiteral("dark"));

    finishCallDialog(this, mainWidget(), m_textLabel, 0, { m_acceptButton, m_rejectButton });

    adjustSize();
    show();
    raise();
    activateWindow();
}

void VoipHandshakeDialog::keyPressEvent(QKeyEvent* event)
{
    if (!closeOnEscape(this, event))
        BaseDialog::keyPressEvent(event);
}

void VoipHandshakeResponseDialog::keyPressEvent(QKeyEvent* event)
{
    if (!closeOnEscape(this, event))
        BaseDialog::keyPressEvent(event);
}

void VoipHandshakeResponseDialog::onOK()
{
    // Set before close(), or closeEvent() would reject the call just accepted.
    m_answered = true;
    emit acceptVoipCall(m_callId);
    close();
}

void VoipHandshakeResponseDialog::closeEvent(QCloseEvent*)
{
    if (!m_answered)
        emit rejectVoipCall(m_callId);
    accept();
}
