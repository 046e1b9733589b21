/*
 * Builds two application-modal dialogs that delete themselves when closed. The first fixes its
 * mode in the constructor: with keys it shows a table to copy from and revoke, without keys it
 * offers a duration and a create button. It sends nothing itself: its opener learns of a choice
 * from accept() with durationIndex(), or from revokeAll() once the user has confirmed. The second
 * sends its removal request straight to the manager and then goes away. Neither dialog updates its
 * contents after construction.
 */
#include "ui/rooms/roomGroupAccessDlgs.h"

#include "base/globals.h"
#include "base/vutil.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Zero and negative times count as no expiry; a positive time is converted and shown in the user's
// time zone.
QString expiryText(int64_t fileTime)
{
    if (fileTime <= 0)
        return RoomGroupKeysDlg::tr("Never Expires");
    return fileTimeToDateTime(fileTime).toLocalTime().toString(Qt::TextDate);
}

// The flags leave out Qt::ItemIsEditable, so a key can be selected but not changed. The table
// takes ownership once setItem() is called.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

// ---- Provisioning keys ----

RoomGroupKeysDlg::RoomGroupKeysDlg(const QString& groupName, const QList<GroupKey>& keys)
    : BaseDialog(nullptr)
    , m_hasKeys(!keys.isEmpty())
{
    const QString title = tr("Manage Access for %1").arg(groupName);
    setTitle(title);
    setWindowTitle(title);
    // The dialog has no parent to delete it, so it must be created with new; closing it frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    // The text is chosen once, by the same m_hasKeys that later decides which widgets are visible.
    m_information = new QLabel(m_hasKeys
            ? tr("The key or keys above can be used for provisioning the rooms in this group.  A provisioning key "
                 "will allow users to gain access to the rooms in %1.")
                  .arg(groupName)
            : tr("This group has no valid provisioning keys.  A provisioning key will allow users to gain access "
                 "to the rooms in %1.")
                  .arg(groupName),
        mainWidget());
    // The group name is part of this text. As plain text, a name such as "<b>A</b>" shows its
    // characters instead of being read as markup.
    m_information->setTextFormat(Qt::PlainText);
    m_information->setWordWrap(true);

    m_durationLabel = new QLabel(tr("Key Duration:"), mainWidget());
    m_duration = new QComboBox(mainWidget());
    // A list view and a styled delegate let the style sheet reach the entries.
    m_duration->setView(new QListView(m_duration));
    m_duration->setItemDelegate(new QStyledItemDelegate(m_duration));
    // The order is a contract with the opener: durationIndex() hands out the bare position, so "1
    // Week" is 2. Moving or inserting an entry changes the meaning of the number.
    m_duration->addItems(
        { tr("24 Hours"), tr("48 Hours"), tr("1 Week"), tr("1 Month"), tr("1 Year"), tr("Indefinitely") });
    // Reserves room for the translated "Indefinitely", so the width follows the language.
    m_duration->setMinimumContentsLength(tr("Indefinitely").size());
    m_durationLabel->setBuddy(m_duration);

    m_table = new QTableWidget(keys.size(), 3, mainWidget());
    // Sorting stays off while rows are filled: with it on, setItem() could move a row between two
    // calls and spread one key over several rows.
    m_table->setSortingEnabled(false);
    m_table->setHorizontalHeaderLabels({ tr("Provisioning Key"), tr("Description"), tr("Expire Date") });
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setHighlightSections(false);
    // The key text goes in column 0, which is where onCopyKey() reads it back from.
    for (int row = 0; row < keys.size(); ++row) {
        m_table->setItem(row, 0, cell(keys.at(row).first));
        m_table->setItem(row, 1, cell(keys.at(row).second));
        m_table->setItem(row, 2, cell(expiryText(keys.at(row).value)));
    }
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setShowGrid(false);
    m_table->clearSelection();
    if (m_hasKeys) {
        // Makes the first key current as well as selected. onCopyKey() goes by the current index,
        // so Copy works at once without a click in the table.
        m_table->setCurrentCell(0, 0);
        m_table->selectRow(0);
    }

    m_copy = new QToolButton(mainWidget());
    m_copy->setText(tr("Copy"));
    m_copy->setToolTip(tr("Copy key to clipboard"));
    m_copy->setAutoRaise(true);
    m_copy->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_copy->setIcon(QIcon(QStringLiteral(":sharedWidgets/copy.png")));
    m_copy->setIconSize(QSize(qRound(19 * scaleFactor()), qRound(25 * scaleFactor())));
    // Icon and text under it: as tall as both need, whatever the style's button height.
    m_copy->ensurePolished();
    m_copy->setMinimumSize(m_copy->sizeHint());
    m_revoke = new QPushButton(tr("Revoke\nKeys"), mainWidget());
    m_revoke->setToolTip(tr("Revoke keys"));
    connect(m_copy, &QToolButton::clicked, this, &RoomGroupKeysDlg::onCopyKey);
    connect(m_revoke, &QPushButton::clicked, this, &RoomGroupKeysDlg::onRevoke);

    m_create = new QPushButton(tr("Create Key"), mainWidget());
    m_create->setFocusPolicy(Qt::StrongFocus);
    // With keys there is nothing pending to cancel, so the same button reads "Close". Either way
    // it rejects the dialog.
    m_cancel = new QPushButton(m_hasKeys ? tr("Close") : tr("Cancel"), mainWidget());
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    connect(m_create, &QPushButton::clicked, this, &RoomGroupKeysDlg::onCreateKey);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* keyButtons = new QHBoxLayout;
    keyButtons->addStretch(2);
    keyButtons->addWidget(m_copy);
    keyButtons->addWidget(m_revoke);
    keyButtons->addStretch(2);
    auto* durationRow = new QHBoxLayout;
    durationRow->addStretch(1);
    durationRow->addWidget(m_durationLabel);
    durationRow->addWidget(m_duration);
    durationRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addLayout(keyButtons);
    layout->addWidget(m_information);
    layout->addLayout(durationRow);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // Both sets of widgets are built in either mode, so the accessors never return null; here the
    // set that does not apply is hidden, before the dialog is first shown.
    if (m_hasKeys) {
        m_create->hide();
        m_durationLabel->hide();
        m_duration->hide();
    } else {
        m_table->hide();
        m_copy->hide();
        m_revoke->hide();
    }
    showRaiseActivate(true);

    if (m_hasKeys) {
        m_table->resizeRowsToContents();
        m_table->resizeColumnsToContents();
        // Caps the table at its contents, taking the first row's height for all. Two rows of 24
        // pixels under a heading of 26 give 48 + 26 + 10 = 84.
        m_table->setMaximumHeight(m_table->rowHeight(0) * keys.size() + m_table->horizontalHeader()->height() + 10);
        const QFontMetrics metrics(m_table->font());
        // Estimates the widest column from the first key's three texts. The key itself is counted
        // in widths of "Q", a wide letter, the other two in average widths.
        const int widest = std::max({ keys.first().first.size() * metrics.horizontalAdvance(QLatin1Char('Q')),
            keys.first().second.size() * metrics.averageCharWidth(),
            expiryText(keys.first().value).size() * metrics.averageCharWidth() });
        // Never narrower than the headings either.
        int headings = 0;
        for (int c = 0; c < m_table->columnCount(); ++c)
            headings += m_table->horizontalHeader()->sectionSizeHint(c);
        // The three columns stretch to equal widths, so each needs room for the widest text. A
        // 20-character key with a "Q" of 12 pixels gives 240, hence a minimum of 720 unless the
        // headings need more.
        setMinimumWidth(std::max(3 * widest, headings + 2 * m_table->frameWidth() + 24));
        m_table->setFocus();
    } else {
        m_duration->setFocus();
        m_create->setDefault(true);
    }
    adjustSize();
}

RoomGroupKeysDlg::~RoomGroupKeysDlg() = default;

// Must be read while the dialog still exists, since it asks the combo box.
int RoomGroupKeysDlg::durationIndex() const
{
    return m_duration->currentIndex();
}

// Only ends the dialog as accepted; making the key with the chosen duration is left to whoever
// listens for that.
void RoomGroupKeysDlg::onCreateKey()
{
    accept();
}

// The answer comes later through the slot named in the string. That name is matched at run time,
// so renaming onRevokeOK() without changing it here still compiles but breaks the connection.
void RoomGroupKeysDlg::onRevoke()
{
    new VYesNoDialog(this, gProductName,
        tr("Are you sure you want to destroy these keys? Revoked keys can never be reused."), SLOT(onRevokeOK()),
        nullptr, this);
}

// Runs only after the confirmation. The dialog neither closes nor clears its table here.
void RoomGroupKeysDlg::onRevokeOK()
{
    emit revokeAll();
}

void RoomGroupKeysDlg::onCopyKey()
{
    // Whichever column is current, the key is taken from column 0 of that row.
    const QModelIndex current = m_table->currentIndex();
    const QTableWidgetItem* key = current.isValid() ? m_table->item(current.row(), 0) : nullptr;
    if (!key) {
        new VDialog(nullptr, nullptr, gProductName, tr("Please select a key to copy from the table"));
        return;
    }
    QApplication::clipboard()->setText(key->text());
}

// Does not pass the event on to the base class, because QDialog's own handler would turn the close
// into reject().
void RoomGroupKeysDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    hide();
}

// ---- Removing group access ----

DeleteGroupAccessDlg::DeleteGroupAccessDlg(uint64_t groupId, MgrApi& manager)
    : BaseDialog(nullptr)
    , m_groupId(groupId)
    , m_manager(manager)
{
    // The manager is held by reference and used in onOk(), so it must outlive this dialog.
    const QString title = tr("Delete group access for user");
    setTitle(title);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    auto* prompt = new QLabel(tr("Email address of user to be removed"), mainWidget());
    m_address = new QLineEdit(mainWidget());
    // Typed or pasted text beyond 64 characters is cut off by the line edit.
    m_address->setMaxLength(kMaxAddressLength);
    prompt->setBuddy(m_address);
    connect(m_address, &QLineEdit::returnPressed, this, &DeleteGroupAccessDlg::onOk);
    m_allUsers = new QCheckBox(tr("Remove access for all users"), mainWidget());
    // Right-to-left layout puts the tick box after its text.
    m_allUsers->setLayoutDirection(Qt::RightToLeft);

    m_ok = new QPushButton(tr("OK"), mainWidget());
    m_ok->setFocusPolicy(Qt::StrongFocus);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), mainWidget());
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    connect(m_ok, &QPushButton::clicked, this, &DeleteGroupAccessDlg::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(prompt);
    addressRow->addWidget(m_address);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch(1);
    layout->addLayout(addressRow);
    layout->addWidget(m_allUsers, 1, Qt::AlignCenter);
    layout->addStretch(1);
    layout->addLayout(buttons);
    showRaiseActivate(true);
    m_address->setFocus();
}

DeleteGroupAccessDlg::~DeleteGroupAccessDlg() = default;

void DeleteGroupAccessDlg::onOk()
{
    // Trimming first makes an entry of blanks count as empty. Without that it would miss the
    // prompt below and be sent as an address.
    const QString address = m_address->text().trimmed();
    // The tick box wins over the address: with both given, the typed text is ignored and access is
    // removed for all users.
    if (m_allUsers->isChecked()) {
        // An empty address stands for every user.
        m_manager.sendRoomGroupRemoveAccess(m_groupId, QString());
    } else if (address.isEmpty()) {
        // This must stay a separate case from the one above, as an empty address sent to the
        // manager would mean everyone. The dialog stays open for another try.
        new VDialog(nullptr, nullptr, gProductName, tr("Please enter an email address."), this);
        return;
    } else {
        m_manager.sendRoomGroupRemoveAccess(m_groupId, address);
    }
    // This slot runs inside a signal of one of the dialog's own children, so deletion waits for
    // the event loop; hiding makes the dialog vanish at once.
    hide();
    deleteLater();
}

// Closing the window sends no request.
void DeleteGroupAccessDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    hide();
    deleteLater();
}
