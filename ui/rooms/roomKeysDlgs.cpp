/*
 * Shows a room's presenter and participant keys in a two-row table and wraps it in two dialogs
 * with a common base. The base constructor makes the keys panel, the table and the create button;
 * each derived constructor then moves that button into a panel of its own, calls buildLayout()
 * once and ends with setKeys(). Create and revoke clicks only send requests for the room id kept
 * by keepRoom(). What is on screen afterwards is decided by setKeys(), which picks the keys panel
 * or the create panel. Closing runs through closeEvent(), which emits dlgClosed().
 */
#include "ui/rooms/roomKeysDlgs.h"

#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/mgrApi.h"
#include "protocol/roomRoles.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Row numbers index the label and button arrays, so both must stay below kRows.
constexpr int kPresenterRow = 0;
constexpr int kParticipantRow = 1;
// Unscaled sizes; copyButton() passes them on together with the dialog's scale factor.
const QSize kCopyButtonSize(30, 30);
const QSize kCopyIconSize(19, 25);

// Returns a reference into the record, so the result must not be kept longer than the record
// lives.
const QList<RoomKeyInfo>& keysOfKind(const RoomRecord& record, KeyType kind)
{
    // Static, so that the reference returned for other kinds stays valid after the call.
    static const QList<RoomKeyInfo> none;
    if (kind == KT_PERSISTENT)
        return record.m_persistentKeys;
    if (kind == KT_PRESENTATION)
        return record.m_presentationKeys;
    return none;
}

QToolButton* copyButton(QWidget* parent, const QString& tip, const QString& icon, double scale)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(tip);
    // The button has an icon and no text, so the tip doubles as its name for screen readers.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setStyleSheet(g_toolButtonStyle);
    setScaledIconAndSize(button, kCopyButtonSize, kCopyIconSize, icon, scale);
    return button;
}

// A row of one widget between two stretches.
QHBoxLayout* centred(QWidget* widget)
{
    // The row has no parent yet; the layout it is added to takes it over.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

// ---- The key table ----

RoomKeyTable::RoomKeyTable(const RoomRecord& keys, BaseDialog* parent, KeyType keyType)
    : QWidget(parent)
    , m_keyType(keyType)
{
    // The scale comes from the dialog, or is 1 without one. Spacings are rounded to whole pixels:
    // at 1.25 the horizontal one is 12.5 and becomes 13, the vertical one is 5.
    const double scale = parent ? parent->scaleFactor() : 1.0;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(int(std::lround(scale * 10)));
    grid->setVerticalSpacing(int(std::lround(scale * 4)));
    for (int row = 0; row < kRows; ++row) {
        m_captions[row] = new QLabel(this);
        m_keys[row] = new QLabel(this);
        // Keys and captions come from the server.
        m_captions[row]->setTextFormat(Qt::PlainText);
        m_keys[row]->setTextFormat(Qt::PlainText);
        m_keys[row]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_copyKey[row]
            = copyButton(this, tr("Copy key to clipboard"), QStringLiteral(":sharedWidgets/copy.png"), scale);
        m_copyLink[row] = copyButton(
            this, tr("Copy attend URL to clipboard"), QStringLiteral(":sharedWidgets/copyLink.png"), scale);
        grid->addWidget(m_captions[row], row, 0);
        grid->addWidget(m_keys[row], row, 1);
        grid->addWidget(m_copyKey[row], row, 2);
        grid->addWidget(m_copyLink[row], row, 3);
    }
    // Each row has slots of its own, which pass their fixed row number to copyKey() or copyLink().
    connect(m_copyKey[kPresenterRow], &QToolButton::clicked, this, &RoomKeyTable::onCopyPresenterKey);
    connect(m_copyLink[kPresenterRow], &QToolButton::clicked, this, &RoomKeyTable::onCopyPresenterLink);
    connect(m_copyKey[kParticipantRow], &QToolButton::clicked, this, &RoomKeyTable::onCopyParticipantKey);
    connect(m_copyLink[kParticipantRow], &QToolButton::clicked, this, &RoomKeyTable::onCopyParticipantLink);
    // The minimum widths hold the columns in place while captions and keys are empty, as they are
    // after setKeys() with no matching key.
    grid->setColumnMinimumWidth(0, m_captions[0]->fontMetrics().horizontalAdvance(tr("Participant: ")));
    grid->setColumnMinimumWidth(1, 13 * m_keys[0]->fontMetrics().averageCharWidth());
    grid->setColumnMinimumWidth(2, m_copyKey[0]->sizeHint().width());
    grid->setColumnMinimumWidth(3, m_copyLink[0]->sizeHint().width());
    // An empty column as wide as a tool button keeps the rows off the edge.
    grid->setColumnMinimumWidth(4, QToolButton().sizeHint().width());
    // Comes last because it writes to the labels made above.
    setKeys(keys);
}

// Both rows are cleared before filling, so a key that is absent from the new record does not
// linger from the old one.
uint64_t RoomKeyTable::setKeys(const RoomRecord& keys)
{
    for (int row = 0; row < kRows; ++row) {
        m_captions[row]->clear();
        m_keys[row]->clear();
    }
    uint64_t expiry = 0;
    for (const RoomKeyInfo& key : keysOfKind(keys, m_keyType)) {
        // Stays -1 for a role other than presenter or participant; such a key gets no row, though
        // its expiry is still taken.
        int row = -1;
        if (key.meetingRole() == MeetingRoleType::Presenter)
            row = kPresenterRow;
        else if (key.meetingRole() == MeetingRoleType::Participant)
            row = kParticipantRow;
        if (row >= 0) {
            // If two keys have the same role, the later one replaces the earlier one in the row.
            m_captions[row]->setText(key.label + QLatin1Char(':'));
            m_keys[row]->setText(key.key);
        }
        // Overwritten on each pass: expiries of 100 and then 200 return 200. An empty list returns
        // 0, which PresentationKeysDlg reads as having no keys to show.
        expiry = key.expiry;
    }
    return expiry;
}

// The label doubles as the store for the key, so the text copied is the text on display.
void RoomKeyTable::copyKey(int row)
{
    QApplication::clipboard()->setText(m_keys[row]->text());
}

void RoomKeyTable::copyLink(int row)
{
    // A row without a key has no link either: one made of an empty key would enter nothing.
    const QString key = m_keys[row]->text();
    QApplication::clipboard()->setText(key.isEmpty() ? QString() : clientUrlArg(QStringLiteral("Attend"), key));
}

void RoomKeyTable::onCopyPresenterKey()
{
    copyKey(kPresenterRow);
}

void RoomKeyTable::onCopyPresenterLink()
{
    copyLink(kPresenterRow);
}

void RoomKeyTable::onCopyParticipantKey()
{
    copyKey(kParticipantRow);
}

void RoomKeyTable::onCopyParticipantLink()
{
    copyLink(kParticipantRow);
}

// ---- What both dialogs share ----

KeyPairDialog::KeyPairDialog(const RoomRecord& keys, MgrApi& manager, QWidget* parent, KeyType keyType)
    : KeyListDialog(parent)
    , m_manager(manager)
    , m_keyType(keyType)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // Copies the id and name, because the record may be gone by the time a button is clicked.
    keepRoom(keys);
    m_keysPanel = new QWidget(mainWidget());
    // The table is built with the dialog as parent because it takes its scale factor from there;
    // only then is it moved into the keys panel.
    m_table = new RoomKeyTable(keys, this, keyType);
    m_table->setParent(m_keysPanel);
    m_revoke = new QPushButton(tr("Revoke keys"), m_keysPanel);
    m_revoke->setToolTip(tr("Revoke keys"));
    connect(m_revoke, &QPushButton::clicked, this, &KeyPairDialog::onRevoke);
    m_keysLayout = new QVBoxLayout(m_keysPanel);
    m_keysLayout->setContentsMargins(0, 0, 0, 0);
    m_keysLayout->setSpacing(0);
    // Only the table goes in for now. A derived class can add rows under it before buildLayout()
    // appends the revoke button.
    m_keysLayout->addLayout(centred(m_table));
    // Left out of any layout here; the derived constructor moves it into its own panel.
    m_create = new QPushButton(tr("Create keys"), mainWidget());
    m_create->setDefault(true);
    // onCreate() is virtual, so the click reaches the derived dialog's version.
    connect(m_create, &QPushButton::clicked, this, &KeyPairDialog::onCreate);
    connect(this, &QDialog::finished, this, &KeyPairDialog::onFinished);
}

void KeyPairDialog::keepRoom(const RoomRecord& keys)
{
    m_roomId = keys.m_roomId;
    m_roomName = keys.m_name;
}

// To be called once, after the derived class has filled its create panel and added any extra rows
// to the keys layout.
void KeyPairDialog::buildLayout(QWidget* createPanel, const QString& helpKey, const QString& helpTip)
{
    m_keysLayout->addSpacing(10);
    m_keysLayout->addLayout(centred(m_revoke));

    const QString portal = clientUrl(QStringLiteral("Portal"));
    // The address is escaped since it becomes part of rich text. Both values go in with one arg()
    // call: with two chained calls, a "%2F" inside the address would be taken for the place of the
    // colour.
    m_portal
        = new QLabel(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%1</a>")
                         .arg(portal.toHtmlEscaped(), styleVariable(QStringLiteral("hyperlink-color")).toHtmlEscaped()),
            mainWidget());
    m_portal->setTextFormat(Qt::RichText);
    m_portal->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_portal->setProperty("textType", QStringLiteral("small"));
    // The address is the server's: it opens only as a web address.
    connect(m_portal, &QLabel::linkActivated, this, &KeyPairDialog::onPortalLink);
    m_helpUrl = clientUrl(helpKey);
    m_help = new QToolButton(mainWidget());
    m_help->setProperty("action", QStringLiteral("help"));
    m_help->setAutoRaise(true);
    m_help->setToolTip(helpTip);
    m_help->setAccessibleName(helpTip);
    connect(m_help, &QToolButton::clicked, this, &KeyPairDialog::onHelpButton);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_portal);
    bottom->addStretch();
    bottom->addWidget(m_help);
    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(createPanel);
    layout->addWidget(m_keysPanel);
    layout->addStretch();
    layout->addLayout(bottom);
}

void KeyPairDialog::onRevoke()
{
    // A question still open is closed first, so a second click does not leave two of them.
    if (m_confirmation)
        m_confirmation->close();
    // The slot is given by name as a string, so the name must change along with onRevokeOk().
    m_confirmation = new VYesNoDialog(this, gProductName,
        tr("Are you sure you want to destroy these keys? Revoked keys can never be reused."), SLOT(onRevokeOk()),
        nullptr, this);
    connect(m_confirmation, &VYesNoDialog::dlgClosed, this, &KeyPairDialog::onRevokeConfirmationDlgClosed);
}

// Sends the request for the whole pair, by room id and key kind, without waiting for the outcome.
void KeyPairDialog::onRevokeOk()
{
    m_manager.sendRevokeRoomKeys(m_roomId, uint8_t(m_keyType));
    // The other panel comes back with the next key reply.
    m_keysPanel->hide();
    // The question has been answered, so closeEvent() must not find it and close it again.
    m_confirmation = nullptr;
    adjustSize();
}

// Also covers a question that was closed without a yes; the keys are left as they are.
void KeyPairDialog::onRevokeConfirmationDlgClosed()
{
    m_confirmation = nullptr;
}

void KeyPairDialog::onHelpButton()
{
    // Tolerant mode lets QUrl repair small errors in the address, such as a stray percent sign.
    openServerLink(QUrl(m_helpUrl, QUrl::TolerantMode));
}

void KeyPairDialog::onPortalLink(const QString& link)
{
    openServerLink(QUrl(link, QUrl::TolerantMode));
}

// Accepting or rejecting a QDialog, as Escape does, ends in finished(). Calling close() from here
// brings those endings to closeEvent() as well.
void KeyPairDialog::onFinished(int)
{
    close();
}

void KeyPairDialog::closeEvent(QCloseEvent* event)
{
    if (m_confirmation) {
        // Closing the question is no answer: nothing is revoked.
        VYesNoDialog* confirmation = m_confirmation;
        // Cleared before close(), so anything that runs during that call already finds no open
        // question.
        m_confirmation = nullptr;
        confirmation->close();
    }
    event->accept();
    hide();
    // Emitted while the dialog still exists; WA_DeleteOnClose takes effect after this handler
    // returns.
    emit dlgClosed();
}

// ---- Persistent keys ----

RoomKeysDlg::RoomKeysDlg(const RoomRecord& keys, MgrApi& manager, QWidget* parent)
    : KeyPairDialog(keys, manager, parent, KT_PERSISTENT)
{
    const QString title = tr("Persistent keys for %1").arg(keys.m_name);
    setTitle(title);
    setWindowTitle(title);
    m_noKeysPanel = new QWidget(mainWidget());
    auto* none = new QLabel(tr("There are no persistent keys for this room."), m_noKeysPanel);
    // Moves the base's button into this panel, so it is shown and hidden along with the message.
    m_create->setParent(m_noKeysPanel);
    m_create->setToolTip(tr("Create persistent keys"));
    auto* panel = new QVBoxLayout(m_noKeysPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addLayout(centred(none));
    panel->addSpacing(10);
    panel->addLayout(centred(m_create));
    buildLayout(m_noKeysPanel, QStringLiteral("HelpPersistentKeys"), tr("Help for managing persistent keys"));
    showRaiseActivate(true);
    // Needs both panels and the table in place, because it fills one and shows or hides the other.
    setKeys(keys);
}

// Goes by whether the list is empty and not by the expiry, unlike the presentation dialog, so a
// persistent key with an expiry of 0 is still shown.
void RoomKeysDlg::setKeys(const RoomRecord& keys)
{
    keepRoom(keys);
    if (keys.m_persistentKeys.isEmpty()) {
        m_noKeysPanel->show();
        m_keysPanel->hide();
    } else {
        m_noKeysPanel->hide();
        m_table->setKeys(keys);
        m_keysPanel->show();
    }
    adjustSize();
}

// Persistent keys offer no duration, so 0 is sent where the presentation dialog sends minutes. The
// panels change only with the next setKeys().
void RoomKeysDlg::onCreate()
{
    m_manager.sendCreateRoomKeys(m_roomId, uint8_t(KT_PERSISTENT), 0);
}

// ---- Presentation keys ----

PresentationKeysDlg::PresentationKeysDlg(const RoomRecord& keys, MgrApi& manager, QWidget* parent)
    : KeyPairDialog(keys, manager, parent, KT_PRESENTATION)
{
    const QString title = tr("Presentation keys for %1").arg(keys.m_name);
    setTitle(title);
    setWindowTitle(title);
    m_createPanel = new QWidget(mainWidget());
    auto* durationLabel = new QLabel(tr("Duration:"), m_createPanel);
    m_duration = new QComboBox(m_createPanel);
    // A list view and a styled delegate let the style sheet reach the entries.
    m_duration->setView(new QListView(m_duration));
    m_duration->setItemDelegate(new QStyledItemDelegate(m_duration));
    // The order must match the table in durationMinutes(), which turns the chosen position into
    // minutes.
    m_duration->addItems({ tr("30 minutes"), tr("1 hour"), tr("2 hours"), tr("5 hours"), tr("12 hours") });
    // Preselects "1 hour", which durationMinutes(1) turns into 60.
    m_duration->setCurrentIndex(1);
    m_duration->setMinimumContentsLength(tr("30 minutes").size());
    durationLabel->setBuddy(m_duration);
    m_create->setParent(m_createPanel);
    m_create->setToolTip(tr("Create presentation keys"));
    auto* durationRow = new QHBoxLayout;
    durationRow->addStretch();
    durationRow->addWidget(durationLabel);
    durationRow->addWidget(m_duration);
    durationRow->addStretch();
    auto* panel = new QVBoxLayout(m_createPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addLayout(durationRow);
    panel->addSpacing(10);
    panel->addLayout(centred(m_create));

    m_validity = new QLabel(m_keysPanel);
    m_validity->setAlignment(Qt::AlignCenter);
    // Added before buildLayout(), which puts the label between the table and the revoke button.
    m_keysLayout->addWidget(m_validity);
    buildLayout(m_createPanel, QStringLiteral("HelpPresentationKeys"), tr("Help for managing presentation keys"));
    showRaiseActivate(true);
    setKeys(keys);
}

// The first four entries come from the table, so 3 gives 300. Index 4, "12 hours", lies past its
// end and gets 720, as does any other index outside the table, including -1 for no selection.
int PresentationKeysDlg::durationMinutes(int index)
{
    static constexpr int kMinutes[] = { 30, 60, 120, 300 };
    return index >= 0 && index < int(std::size(kMinutes)) ? kMinutes[index] : 720;
}

void PresentationKeysDlg::setKeys(const RoomRecord& keys)
{
    keepRoom(keys);
    // The table is refilled in either case, so it is also emptied when the record has no
    // presentation keys.
    const uint64_t expiry = m_table->setKeys(keys);
    // The expiry alone picks the panel: any value but 0 shows the keys with their end time, 0
    // offers to create new ones.
    if (expiry != 0) {
        m_validity->setText(tr("Keys are valid until %1")
                                .arg(fileTimeToDateTime(int64_t(expiry)).toLocalTime().toString(gDateTimeFormat)));
        m_keysPanel->show();
        m_createPanel->hide();
    } else {
        m_keysPanel->hide();
        m_createPanel->show();
    }
    adjustSize();
}

void PresentationKeysDlg::onCreate()
{
    // The largest duration, 720 minutes, fits well within 16 bits.
    m_manager.sendCreateRoomKeys(
        m_roomId, uint8_t(KT_PRESENTATION), uint16_t(durationMinutes(m_duration->currentIndex())));
}

// ---- For room windows ----

KeyListDialog* RoomKeyDialogsOpener::openRoomKeysDialog(const RoomRecord& keys, QWidget* roomWindow)
{
    // Each call makes a new dialog that shows itself in its constructor and deletes itself on
    // close, so the caller must not delete it or use the pointer after that.
    return new RoomKeysDlg(keys, m_manager, roomWindow);
}

KeyListDialog* RoomKeyDialogsOpener::openPresentationKeysDialog(const RoomRecord& keys, QWidget* roomWindow)
{
    // Follows the same ownership as the dialog above. The manager is passed by reference and must
    // outlive the dialog.
    return new PresentationKeysDlg(keys, m_manager, roomWindow);
}
