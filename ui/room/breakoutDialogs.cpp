// The add and rename dialogs of the breakout panel.
#include "ui/room/breakoutDialogs.h"

#include "base/globals.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kDialogWidth = 500;
// The largest number that fits the three characters of kNumberLength. It bounds the validator of
// the number field and also caps the parsed suffix in expectedNames, so a change to the field's
// length has to be matched here.
constexpr int kHighestCount = 999;

// Two blanks before a number of one digit, one before a longer one.
QString numberSeparator(int n)
{
    return n <= 9 ? QStringLiteral("  ") : QStringLiteral(" ");
}

// These texts are functions, not constants, so that each is translated when it is shown. Free
// functions have no tr(), hence the explicit context, which both dialogs share.
QString noPermissionText()
{
    return QCoreApplication::translate("BreakoutDialogs", "Sorry, you do not have permission to do this right now.");
}

QString blankNameText()
{
    return QCoreApplication::translate("BreakoutDialogs", "Name cannot be blank.");
}

QString ampersandText()
{
    return QCoreApplication::translate("BreakoutDialogs", "Sorry, room names cannot contain '&'");
}

void buildButtonRow(QVBoxLayout* layout, QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

} // namespace

void breakoutNotice(const QString& text, QWidget* over)
{
    // No pointer is kept, so a caller can neither close this notice nor wait for it. Code that
    // must wait builds its own VDialog, as BreakoutView::askMessage does.
    new VDialog(nullptr, nullptr, gFullProductName, text, over, true);
}

// ---------------------------------------------------------------- adding

AddBreakoutDlg::AddBreakoutDlg(RoomModel* room, uint64_t insertPosition, QWidget* panel)
    : BaseDialog(panel)
    , m_room(room)
    , m_insertPosition(insertPosition)
    , m_panel(panel)
{
    setTitle(tr("Add breakout room"));
    setMinimumWidth(kDialogWidth);
    setWindowModality(Qt::ApplicationModal);
    // close() therefore also destroys the dialog, so an owner must hold it through a pointer that
    // notices deletion, or drop its pointer on dlgClosed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Breakout name"), mainWidget()), 0, 0);
    m_nameEdit = new QLineEdit(mainWidget());
    m_nameEdit->setMaxLength(kNameLength);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(new QLabel(tr("Number of breakouts to create"), mainWidget()), 1, 0);
    m_numberEdit = new QLineEdit(QStringLiteral("1"), mainWidget());
    m_numberEdit->setMaxLength(kNumberLength);
    // The validator keeps letters out, but an empty field or "0" counts as unfinished input and
    // can stay there, which is why onOk still tests the number.
    m_numberEdit->setValidator(new QIntValidator(1, kHighestCount, m_numberEdit));
    grid->addWidget(m_numberEdit, 1, 1);

    m_okButton = new QPushButton(tr("OK"), mainWidget());
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), mainWidget());
    // Without this, Cancel would become the default button while it has the focus, and Return
    // would press it instead of OK.
    m_cancelButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &AddBreakoutDlg::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape ends a QDialog through reject(), which delivers no close event. onFinished turns that
    // into close(), so closeEvent runs and dlgClosed is emitted on this path too.
    connect(this, &QDialog::finished, this, &AddBreakoutDlg::onFinished);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->addLayout(grid);
    layout->addStretch(1);
    buildButtonRow(layout, m_okButton, m_cancelButton);
    m_nameEdit->setFocus();
    show();
}

void AddBreakoutDlg::setName(const QString& text)
{
    m_nameEdit->setText(text);
}

void AddBreakoutDlg::message(const QString& text, QWidget* over)
{
    breakoutNotice(text, over);
}

QStringList AddBreakoutDlg::expectedNames(const RoomModel& room, const QString& name, int k, QString& sent)
{
    // Where the run of decimal digits that ends the name starts.
    int digits = name.size();
    // Walks back from the end over the digits: "Room 12" stops at 5, leaving the base "Room " with
    // its blank and the suffix 12. A name made only of digits leaves an empty base.
    while (digits > 0 && name.at(digits - 1).isDigit())
        --digits;
    QString base = name;
    int start = 0;
    sent = name;
    if (digits < name.size()) {
        base = name.left(digits);
        // Capped: a start at k or above expects nothing anyway.
        int64_t value = 0;
        // The loop stops as soon as the value passes 999, so a long suffix cannot overflow: "Room
        // 12345" stops at 1234, and the line below makes that 1000.
        for (int i = digits; i < name.size() && value <= kHighestCount; ++i)
            value = value * 10 + name.at(i).digitValue();
        start = int(std::min<int64_t>(value, kHighestCount + 1));
    } else {
        int n = 1;
        QString candidate;
        // Looks for the first free number after a name without one. If "Room  1" is free, n stays
        // 1, so start stays 0 and the name is sent as typed; otherwise the first free candidate is
        // sent in its place.
        for (;; ++n) {
            candidate = name + numberSeparator(n) + QString::number(n);
            if (!room.findBreakoutByName(candidate))
                break;
        }
        if (n > 1) {
            start = n;
            sent = candidate;
        }
    }
    QStringList names;
    const bool separated = start == 0 && !base.endsWith(QLatin1Char(' '));
    // The run begins after start because the name to send has been checked already. "Room 2" with
    // k = 4 gives "Room 3" and "Room 4"; "Room" with k = 2 and no numbered rooms gives "Room  1"
    // and "Room  2"; "Room 7" with k = 4 gives nothing.
    for (int m = start + 1; m <= k; ++m)
        names << base + (separated ? numberSeparator(m) : QString()) + QString::number(m);
    return names;
}

void AddBreakoutDlg::onOk()
{
    // Permission may have been withdrawn while the dialog was open. The notice goes over the panel
    // because this dialog closes right after it; the later notices go over the dialog, which stays
    // open for a correction.
    if (!m_room->hasPermission(RoomPermission::ManageBreakouts)) {
        message(noPermissionText(), m_panel);
        close();
        return;
    }
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        message(blankNameText(), this);
        return;
    }
    if (m_room->findBreakoutByName(name)) {
        message(tr("Sorry, that breakout already exists. (Names are case insensitive)"), this);
        return;
    }
    if (name.contains(QLatin1Char('&'))) {
        message(ampersandText(), this);
        return;
    }
    const int k = m_numberEdit->text().toInt();
    // toInt() returns 0 for an empty field, so that case ends here as well.
    if (k < 1) {
        message(tr("Sorry, the number of breakout rooms must be between 1 and %1").arg(kMaxBreakoutRooms), this);
        return;
    }
    if (k + m_room->breakoutCount() > kMaxBreakoutRooms) {
        message(tr("Sorry, the maximum number of breakout rooms allowed is %1").arg(kMaxBreakoutRooms), this);
        return;
    }
    QString sent = name;
    // A single breakout takes the typed name unchanged, and that name was checked above. For more,
    // expectedNames may also replace the name in sent.
    if (k > 1) {
        for (const QString& expected : expectedNames(*m_room, name, k, sent)) {
            if (m_room->findBreakoutByName(expected)) {
                message(tr("Sorry, this request would create duplicate names."), this);
                return;
            }
        }
    }
    m_room->sendAddBreakoutRoom(m_insertPosition, sent, uint8_t(k));
    close();
}

void AddBreakoutDlg::onFinished(int)
{
    close();
}

void AddBreakoutDlg::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the event, while the dialog is still whole: the
    // panel's slot compares sender() with its stored pointer to see which dialog is closing.
    emit dlgClosed();
    BaseDialog::closeEvent(event);
}

// ---------------------------------------------------------------- renaming

ModifyBreakoutDlg::ModifyBreakoutDlg(uint64_t breakoutId, const QString& name, RoomModel* room, QWidget* panel)
    : BaseDialog(panel)
    , m_breakoutId(breakoutId)
    , m_name(name)
    , m_room(room)
    , m_panel(panel)
{
    setTitle(tr("Rename breakout"));
    setMinimumWidth(kDialogWidth);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Breakout name"), mainWidget()));
    m_nameEdit = new QLineEdit(name, mainWidget());
    m_nameEdit->setMaxLength(kNameLength);
    row->addWidget(m_nameEdit, 1);

    m_okButton = new QPushButton(tr("OK"), mainWidget());
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("Cancel"), mainWidget());
    m_cancelButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &ModifyBreakoutDlg::onOk);
    // Cancel takes the same way as Escape here: reject(), then finished, then onFinished, whose
    // close() brings about closeEvent and dlgClosed.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &ModifyBreakoutDlg::onFinished);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->addLayout(row);
    layout->addStretch(1);
    buildButtonRow(layout, m_okButton, m_cancelButton);
    m_nameEdit->setFocus();
    show();
}

void ModifyBreakoutDlg::onOk()
{
    if (!m_room->hasPermission(RoomPermission::ManageBreakouts)) {
        breakoutNotice(noPermissionText(), m_panel);
        close();
        return;
    }
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        breakoutNotice(blankNameText(), this);
        return;
    }
    if (name.contains(QLatin1Char('&'))) {
        breakoutNotice(ampersandText(), this);
        return;
    }
    // This comparison is exact, so a name that differs only in letter case goes on to be sent,
    // while an unchanged one closes the dialog without a request.
    if (name == m_name) {
        close();
        return;
    }
    // Changing only the letter case of the breakout's own name is allowed.
    if (m_room->findBreakoutByName(name) && QString::compare(name, m_name, Qt::CaseInsensitive) != 0) {
        // Typing "Lobby" over "Room A" ends here if a "Lobby" exists. Typing "room a" over "Room
        // A" does not, because the breakout found is then the one being renamed.
        breakoutNotice(tr("Sorry, that breakout already exists. (Names are case-insensitive)"), this);
        return;
    }
    m_room->sendModifyBreakoutRoom(m_breakoutId, name);
    close();
}

void ModifyBreakoutDlg::onFinished(int)
{
    close();
}

void ModifyBreakoutDlg::closeEvent(QCloseEvent* event)
{
    emit dlgClosed();
    BaseDialog::closeEvent(event);
}
