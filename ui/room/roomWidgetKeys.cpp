// Room keys, key dialogs and invitations of the room window: the quick key in the title row and its
// expiry, the Invite menu's entries and commands, and the key lists the manager sends back.
#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "store/roomRecord.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/rooms/roomKeyDialogs.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QSettings>

namespace {

constexpr int kQuickKeyKind = 1;
constexpr int kPresentationKeyKind = 4;
constexpr int kPersistentKeyKind = 5;

// Whole seconds from now to the moment the key counts as expired.
int64_t secondsToRetirement(const QDateTime& expiry)
{
    return QDateTime::currentDateTime().secsTo(expiry) - RoomWidget::kQuickKeyMarginS;
}

void setShown(QAction* action, bool shown)
{
    if (action)
        action->setVisible(shown);
}

} // namespace

// ---- The Invite menu ----

bool RoomWidget::updateInviteMenu()
{
    const int kind = sessionKind();
    if (kind == SessionKindBreakout || kind == SessionKindPrivateCall)
        return false;
    updateMoveToRoomMenu();
    const bool contact = hasPermission(RoomPermission::Invite) && host() && host()->hasContacts();
    setShown(m_inviteContactAct, contact);
    if (!contact)
        closeInviteDialogs();
    const bool email = hasPermission(RoomPermission::Invite);
    setShown(m_inviteEmailAct, email);
    const bool quick = hasPermission(RoomPermission::CreateKeys);
    setShown(m_quickKeyAct, quick);
    // The window opens no events dialog of its own (events open in the rooms tab).
    const bool events = hasPermission(RoomPermission::ScheduleEvents) || hasPermission(RoomPermission::Events);
    setShown(m_eventsAct, events);
    const bool presentation = hasPermission(RoomPermission::PresentationKeys);
    setShown(m_presentationKeysAct, presentation);
    if (!presentation && m_presentationKeysDlg)
        m_presentationKeysDlg->closeDialog();
    const bool persistent = hasPermission(RoomPermission::PersistentKeys);
    setShown(m_persistentKeysAct, persistent);
    if (!persistent && m_roomKeysDlg)
        m_roomKeysDlg->closeDialog();
    return contact || email || quick || events || presentation || persistent;
}

// ---- The quick key ----

void RoomWidget::setQuickKeyLabel(const QString& key)
{
    if (!m_quickKeyLabel)
        return;
    m_quickKeyLabel->setText(key);
    m_quickKeyLabel->setAccessibleName(key.isEmpty() ? QString() : tr("Room key is %1").arg(key));
    m_quickKeyLabel->setVisible(!key.isEmpty());
}

void RoomWidget::armKeyTimer(int64_t seconds)
{
    // A key further away than a single-shot delay can hold is checked again at that limit.
    const int64_t armed = qMin(seconds, kLongestKeyTimerS);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        m_keyTimers.removeAll(timer);
        timer->deleteLater();
        roomKeyExpiring();
    });
    m_keyTimers.removeAll(nullptr);
    m_keyTimers.append(timer);
    timer->start(int(armed * 1000));
}

void RoomWidget::showRoomKey(RoomItem* item)
{
    if (!item)
        return;
    emailRoomKey(item->quickKey(), item->quickKeyExpiry());
    if (!item->quickKey().isEmpty()) {
        const int64_t s = secondsToRetirement(item->quickKeyExpiry());
        if (s > 0) {
            armKeyTimer(s);
            setQuickKeyLabel(item->quickKey());
            return;
        }
        if (host())
            host()->onKeyRevoked(item->quickKey());
        item->clearQuickKey();
    }
    setQuickKeyLabel(QString());
}

void RoomWidget::showQuickKey(const QString& key, int64_t fileTime)
{
    const QDateTime expiry = fileTimeToDateTime(fileTime);
    emailRoomKey(key, expiry);
    const int64_t s = secondsToRetirement(expiry);
    if (s <= 0)
        return;
    armKeyTimer(s);
    setQuickKeyLabel(key);
}

void RoomWidget::roomKeyExpiring()
{
    RoomItem* item = managerModel() ? managerModel()->findRoomItem(roomId()) : nullptr;
    if (item)
        showRoomKey(item);
    else
        setQuickKeyLabel(QString());
}

void RoomWidget::writeVessraKeyCopy(const QString& key)
{
    // Other programs of the machine read the key from the user's own stores; each file is the owner's
    // alone, and the key never reaches the log.
    const QString created = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
    const QPair<QString, QString> stores[] = {
        { QStringLiteral("WOW6432NOde\\Ostrel"), gProductName },
        { QStringLiteral("Ostrel"), QStringLiteral("Palvek Vessra") },
    };
    for (const auto& store : stores) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, store.first, store.second);
        // Owner-only before the key goes in: Qt writes settings through a temporary file that is owner-only
        // from the start when the file exists, and renames it over the file.
        if (!makeOwnerOnlyFile(settings.fileName())) {
            VLOG << "The room key copy was not written: " << settings.fileName() << " cannot be made owner-only";
            continue;
        }
        settings.setValue(QStringLiteral("RoomKey"), key);
        settings.setValue(QStringLiteral("RoomKeyCreationTime"), created);
        settings.sync();
    }
}

void RoomWidget::onRoomKeys(const QString& key, int kind, int64_t fileTime)
{
    if (kind == kQuickKeyKind) {
        RoomItem* item = managerModel() ? managerModel()->findRoomItem(roomId()) : nullptr;
        if (item)
            showRoomKey(item);
        else
            showQuickKey(key, fileTime);
        return;
    }
    if (gIsVessra)
        writeVessraKeyCopy(key);
}

// ---- Key commands and key lists ----

void RoomWidget::onQuickKey()
{
    if (managerModel())
        managerModel()->sendCreateRoomKeys(roomId(), kQuickKeyKind, 0);
}

void RoomWidget::onPresentationKey()
{
    setPresentationKeysRequested(true);
    if (managerModel())
        managerModel()->sendGetRoomKeys(roomId(), kPresentationKeyKind);
}

void RoomWidget::onPersistentKey()
{
    m_persistentKeysRequested = true;
    if (managerModel())
        managerModel()->sendGetRoomKeys(roomId(), kPersistentKeyKind);
}

void RoomWidget::onEvents()
{
    if (host())
        host()->showMeetingEvents(roomId());
}

void RoomWidget::onRoomKeyLists(RoomRecord& keys, int kind)
{
    if (keys.m_name.isEmpty())
        keys.m_name = roomName();
    RoomKeyDialogs* dialogs = host() ? host()->roomKeyDialogs() : nullptr;
    if (m_persistentKeysRequested && kind == kPersistentKeyKind) {
        if (m_roomKeysDlg) {
            m_roomKeysDlg->setKeys(keys);
        } else if (dialogs) {
            m_roomKeysDlg = dialogs->openRoomKeysDialog(keys, this);
            if (m_roomKeysDlg)
                connect(m_roomKeysDlg, &KeyListDialog::dlgClosed, this, &RoomWidget::onRoomKeysDlgClosed);
        }
        return;
    }
    if (kind == kPresentationKeyKind && presentationKeysRequested()) {
        if (keyEmailPending()) {
            for (const RoomKeyInfo& key : keys.m_presentationKeys) {
                if (key.keyType == kQuickKeyKind) {
                    emailRoomKey(key.key, fileTimeToDateTime(int64_t(key.expiry)));
                    return;
                }
            }
            return;
        }
        if (m_presentationKeysDlg) {
            m_presentationKeysDlg->setKeys(keys);
        } else if (dialogs) {
            m_presentationKeysDlg = dialogs->openPresentationKeysDialog(keys, this);
            if (m_presentationKeysDlg)
                connect(
                    m_presentationKeysDlg, &KeyListDialog::dlgClosed, this, &RoomWidget::onPresentationKeysDlgClosed);
        }
    }
    // Anything else was not asked for.
}

void RoomWidget::onRoomKeysDlgClosed()
{
    m_roomKeysDlg = nullptr;
    m_persistentKeysRequested = false;
}

void RoomWidget::onPresentationKeysDlgClosed()
{
    m_presentationKeysDlg = nullptr;
    setPresentationKeysRequested(false);
}

// ---- Invitations ----

void RoomWidget::onInviteByEmail()
{
    UserPrefs prefs;
    prefs.load();
    if (prefs.sendEmailChoice == 0) {
        if (host())
            host()->openEmailSettings(this);
        return;
    }
    if (host())
        host()->requestRoomInviteInfo(roomId(), QString(), QString(), this);
}
