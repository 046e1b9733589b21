/*
 * Runs the add-contact dialog as a small state machine around one button. In search mode
 * sendInvite checks the address, starts the spinner and emits searchForBuddy; the owner answers
 * through onBuddyFound, which stores the id for add, or onBuddySearchFailed, which leaves search
 * mode. The same button then sends an invitation, and showSent turns Add into an OK button that
 * closes. Refusing the invitation or running out of time leads back to search mode through
 * onNoInivite. Every close passes through closeEvent, which emits done once.
 */
#include "ui/invite/addBuddyWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Each tick adds 60 ms and 15 degrees, so the spinner needs 24 ticks, or 1.44 seconds, for a full
// turn.
constexpr int kTickMs = 60;
constexpr int kTimeOutMs = 20000;
constexpr double kAngleStep = 15;
constexpr double kFullTurn = 360;
constexpr int kResultLines = 5;
constexpr int kInfoLines = 2;
constexpr int kOkButtonMaxWidth = 80;
// The spinner's centre: 23 left of the middle and 129 above the bottom edge, plus half its 45 pixels.
constexpr int kSpinnerLeftOfMiddle = 23;
constexpr int kSpinnerAboveBottom = 129;
constexpr double kSpinnerHalf = 22.5;

QString firstStateInfo()
{
    return AddBuddyWidget::tr("Select the \"Find\" button below to search for a contact to add.");
}

} // namespace

AddBuddyWidget::AddBuddyWidget(quint64 groupId, QWidget* parent)
    : BaseDialog(parent)
    , m_groupId(groupId)
{
    setWindowModality(Qt::ApplicationModal);
    connect(&m_timer, &QTimer::timeout, this, &AddBuddyWidget::onTimer);
    setTitle(tr("Add contact"));

    m_groupBox = new QGroupBox(tr("Enter email address of contact"), mainWidget());
    auto* inner = new QVBoxLayout(m_groupBox);
    inner->setSpacing(8);
    m_email = new QLineEdit(m_groupBox);
    m_email->setAccessibleName(tr("Email address of contact to add"));
    inner->addWidget(m_email);
    m_results = new QTextEdit(m_groupBox);
    m_results->setReadOnly(true);
    m_results->setAcceptRichText(false);
    m_results->setAccessibleName(tr("Search results"));
    m_results->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Set before ensurePolished, because a style sheet that selects on this property is matched
    // when the widget is polished.
    m_results->setProperty("read-only", true);
    // Room for the four lines of a found account and a margin, though the box takes no size from its content.
    m_results->ensurePolished();
    // With a line spacing of 16, a frame of 1 and a document margin of 4, this gives 16 * 5 + 2 +
    // 8 = 90 pixels. Without it the Ignored size policy would let the layout squeeze the box flat.
    m_results->setMinimumHeight(m_results->fontMetrics().lineSpacing() * kResultLines + 2 * m_results->frameWidth()
        + 2 * int(m_results->document()->documentMargin()));
    inner->addWidget(m_results);
    m_info = plainLabel(firstStateInfo(), m_groupBox);
    m_info->setWordWrap(true);
    // A wrapped label's height is not asked by the dialog's frame: room for two lines is kept.
    ensurePolished();
    m_info->ensurePolished();
    m_info->setMinimumHeight(m_info->fontMetrics().lineSpacing() * kInfoLines + m_info->fontMetrics().leading() + 2);
    inner->addWidget(m_info);
    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(30);
    m_find = new QPushButton(tr("Find"), m_groupBox);
    m_no = new QPushButton(tr("No"), m_groupBox);
    m_no->setProperty("style", QStringLiteral("dark"));
    m_no->hide();
    findRow->addWidget(m_find);
    findRow->addWidget(m_no);
    inner->addLayout(findRow);

    auto* bottom = new QHBoxLayout;
    m_add = new QPushButton(tr("Add"), mainWidget());
    m_add->setEnabled(false);
    m_cancel = new QPushButton(tr("Cancel"), mainWidget());
    bottom->addWidget(m_add);
    bottom->addWidget(m_cancel);
    // Return in the field runs the search itself; a button taking it as well would run it twice.
    for (QPushButton* b : { m_find, m_no, m_add, m_cancel }) {
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(false);
    }
    connect(m_find, &QPushButton::clicked, this, &AddBuddyWidget::sendInvite);
    connect(m_email, &QLineEdit::returnPressed, this, &AddBuddyWidget::sendInvite);
    connect(m_no, &QPushButton::clicked, this, &AddBuddyWidget::onNoInivite);
    connect(m_add, &QPushButton::clicked, this, &AddBuddyWidget::add);
    connect(m_cancel, &QPushButton::clicked, this, &AddBuddyWidget::cancel);

    auto* content = new QVBoxLayout(mainWidget());
    content->addWidget(m_groupBox);
    content->addLayout(bottom);
    // The dialog grows with its content (a found account, a wrapped text).
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    adjustSize();
}

bool AddBuddyWidget::addressIsValid() const
{
    static const QRegularExpression address(
        QStringLiteral("[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$"), QRegularExpression::CaseInsensitiveOption);
    return address.match(m_email->text(), 0, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption)
        .hasMatch();
}

void AddBuddyWidget::refuseAddress()
{
    new VDialog(nullptr, nullptr, gProductName, tr("Email address has invalid format"), this, true);
    m_email->setFocus();
}

void AddBuddyWidget::sendInvite()
{
    // Forgets the previous account before anything can return early, so add cannot send an id from
    // an older search.
    m_foundUserId = 0;
    const QString text = m_email->text();
    if (text.isEmpty())
        return;
    m_results->clear();
    m_info->clear();
    if (!addressIsValid()) {
        refuseAddress();
        return;
    }
    // The busy state, the timer and the buttons are set before the signal goes out. A directly
    // connected owner may answer during the emit, and setting them afterwards would undo that
    // answer and leave the spinner running.
    m_busy = true;
    m_elapsed = 0;
    m_timer.start(kTickMs);
    m_find->setEnabled(false);
    m_add->setEnabled(false);
    if (m_searchMode) {
        emit searchForBuddy(text);
    } else {
        // An invitation has no answer to wait for: showSent stops the timer just started and
        // reports success at once.
        emit inviteMyBuddy(text);
        showSent();
    }
    update();
}

void AddBuddyWidget::showSent()
{
    // From here on add only closes the dialog, which is what makes the renamed button work as OK.
    m_invitationSent = true;
    m_timer.stop();
    m_busy = false;
    m_find->hide();
    m_cancel->hide();
    m_no->hide();
    m_email->setEnabled(false);
    m_groupBox->setTitle(tr("Email Sent"));
    m_info->setText(tr("An email has been sent to the above address."));
    m_add->setText(tr("OK"));
    m_add->setAccessibleName(tr("OK"));
    m_add->setEnabled(true);
    m_add->setMaximumWidth(kOkButtonMaxWidth);
    // onBuddySearchFailed had hidden this button, so it has to be shown again.
    m_add->show();
    update();
}

void AddBuddyWidget::onNoInivite()
{
    // Also reached from timedOut, so it restores every control that a search or a failed search
    // may have changed. The result box keeps its text until the next search.
    m_searchMode = true;
    m_info->setText(firstStateInfo());
    m_find->setText(tr("Find"));
    m_no->hide();
    m_add->setEnabled(false);
    m_find->setEnabled(true);
    m_find->show();
    m_add->show();
    m_cancel->show();
    m_email->setEnabled(true);
}

void AddBuddyWidget::onTimer()
{
    m_elapsed += kTickMs;
    m_angle += kAngleStep;
    // An angle of 360 is still drawn, and the next step of 375 becomes 15, not 0, since 360 and 0
    // look the same.
    if (m_angle > kFullTurn)
        m_angle = kAngleStep;
    // Ticks are counted, not clock time: 333 ticks make 19980 ms and the 334th, at 20040, ends the
    // wait.
    if (m_elapsed > kTimeOutMs)
        timedOut();
    else
        update();
}

void AddBuddyWidget::timedOut()
{
    m_timer.stop();
    m_busy = false;
    onNoInivite();
    // Has to follow onNoInivite, which writes the search hint into the same label.
    m_info->setText(tr("Request Timed Out."));
    update();
}

void AddBuddyWidget::paintEvent(QPaintEvent* event)
{
    BaseDialog::paintEvent(event);
    if (!m_busy)
        return;
    const QPixmap spinner(QStringLiteral(":sharedWidgets/running.png"));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the spinner's centre before the rotation, so the picture turns in place.
    // In a dialog of 400 by 300 the centre is at 199.5, 192.5.
    painter.translate(
        width() / 2 - kSpinnerLeftOfMiddle + kSpinnerHalf, (height() - 1) - kSpinnerAboveBottom + kSpinnerHalf);
    painter.rotate(m_angle);
    painter.drawPixmap(QPointF(-kSpinnerHalf, -kSpinnerHalf), spinner);
}

void AddBuddyWidget::keyPressEvent(QKeyEvent* event)
{
    // The field has run the search on Return already; passed on, the key would press the default button of
    // the notice that search may just have opened over this dialog, and so close it at once.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

void AddBuddyWidget::onBuddyFound(quint64 userId, const QString& first, const QString& last, const QString& email,
    const QString& telephone, const QString& country, quint64)
{
    VLOG << "found buddy";
    m_timer.stop();
    m_foundUserId = userId;
    m_busy = false;
    m_foundFirst = first;
    m_foundLast = last;
    m_foundEmail = email;
    m_foundTelephone = telephone;
    m_foundCountry = country;
    m_info->setText(tr("Click the \"Add\" button if this is the correct contact."));
    // The texts come from another user's account: inserted as plain text, never as markup.
    const QStringList lines { tr("User name:\t%1 %2").arg(first, last), tr("Email:   \t%1").arg(email),
        tr("Phone:   \t%1").arg(telephone), tr("Country/Region: \t%1").arg(country) };
    QTextCursor cursor(m_results->document());
    cursor.movePosition(QTextCursor::End);
    for (const QString& line : lines) {
        // A new document already holds one empty block, so the first line goes into it and only
        // later lines open their own. Four lines give four blocks with no blank one on top.
        if (!m_results->document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(line);
    }
    m_add->setEnabled(true);
    m_find->setEnabled(true);
    update();
    adjustSize();
}

void AddBuddyWidget::onBuddySearchFailed(const QString&)
{
    VLOG << "Add contact search failed";
    m_timer.stop();
    m_busy = false;
    // From now on the Find button, relabelled below, makes sendInvite emit inviteMyBuddy instead
    // of a search.
    m_searchMode = false;
    m_results->setPlainText(tr("User not found"));
    m_add->setEnabled(false);
    m_find->setEnabled(true);
    m_info->setText(tr("That account does not exist.  Auto forward an invite through email now?"));
    m_add->hide();
    m_cancel->hide();
    // The field is locked so that the invitation goes to the very address that was not found.
    m_email->setEnabled(false);
    m_find->setText(tr("Send invite"));
    m_find->show();
    m_no->show();
    update();
    adjustSize();
}

void AddBuddyWidget::add()
{
    if (m_invitationSent) {
        cancel();
        return;
    }
    if (m_email->text().isEmpty())
        return;
    // Checked again because the field stays editable after a search. An empty or malformed address
    // keeps the dialog open, while the three outcomes below all end in closing it.
    if (!addressIsValid()) {
        refuseAddress();
        return;
    }
    if (m_groupId == 0)
        new VDialog(nullptr, nullptr, gProductName, tr("Invalid Group"), nullptr, true);
    else if (m_foundUserId == 0)
        new VDialog(nullptr, nullptr, gProductName, tr("Invalid Buddy"), nullptr, true);
    else
        emit addMyBuddy(m_groupId, m_foundUserId);
    cancel();
}

void AddBuddyWidget::cancel()
{
    close();
}

void AddBuddyWidget::reject()
{
    close();
}

void AddBuddyWidget::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    m_busy = false;
    event->accept();
    // A second close event stops here, so the owner gets done only once. It is emitted last, when
    // the timer has stopped and the dialog is idle.
    if (m_finished)
        return;
    m_finished = true;
    emit done();
}
