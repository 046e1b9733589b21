// Room keys: the quick key in the title row and its expiry, the key entries of the Invite menu and
// their commands, the key lists the manager sends back and the key mailed for an e-mail invitation.
#include "ui/room/roomKeys.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/serverTexts.h"
#include "base/vutil.h"
#include "store/permissionIds.h"
#include "store/roomRecord.h"
#include "ui/foundation/serverLinks.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomWindowHost.h"
#include "ui/rooms/roomKeyDialogs.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace {

// Whole seconds from now to the moment the key counts as expired.
int64_t secondsToRetirement(const QDateTime& expiry)
{
    return QDateTime::currentDateTime().secsTo(expiry) - RoomKeys::kQuickKeyMarginS;
}

void setShown(QAction* action, bool shown)
{
    if (action)
        action->setVisible(shown);
}

} // namespace

RoomKeys::RoomKeys(QClientRoom& room, RoomKeysHost* window)
    : m_room(room)
    , m_window(window)
{
}

RoomKeys::~RoomKeys() = default;

KeyListDialog* RoomKeys::roomKeysDialog() const
{
    return m_roomKeysDlg;
}

KeyListDialog* RoomKeys::presentationKeysDialog() const
{
    return m_presentationKeysDlg;
}

// ---- The key entries of the Invite menu ----

bool RoomKeys::updateEntries()
{
    const RoomKeyControls shown = controls();
    const bool quick = m_room.hasPermission(RoomPermission::CreateKeys);
    setShown(shown.quickKeyAction, quick);
    const bool presentation = m_room.hasPermission(RoomPermission::PresentationKeys);
    setShown(shown.presentationKeysAction, presentation);
    if (!presentation && m_presentationKeysDlg)
        m_presentationKeysDlg->closeDialog();
    const bool persistent = m_room.hasPermission(RoomPermission::PersistentKeys);
    setShown(shown.persistentKeysAction, persistent);
    if (!persistent && m_roomKeysDlg)
        m_roomKeysDlg->closeDialog();
    return quick || presentation || persistent;
}

void RoomKeys::onQuickKey()
{
    if (m_room.managerModel())
        m_room.managerModel()->sendCreateRoomKeys(m_room.roomId(), kQuickKeyKind, 0);
}

void RoomKeys::onPresentationKey()
{
    m_presentationKeysRequested = true;
    if (m_room.managerModel())
        m_room.managerModel()->sendGetRoomKeys(m_room.roomId(), kPresentationKeyKind);
}

void RoomKeys::onPersistentKey()
{
    m_persistentKeysRequested = true;
    if (m_room.managerModel())
        m_room.managerModel()->sendGetRoomKeys(m_room.roomId(), kPersistentKeyKind);
}

// ---- The quick key ----

void RoomKeys::setQuickKeyLabel(const QString& key)
{
    QLabel* label = controls().quickKeyLabel;
    if (!label)
        return;
    label->setText(key);
    label->setAccessibleName(key.isEmpty() ? QString() : tr("Room key is %1").arg(key));
    label->setVisible(!key.isEmpty());
}

void RoomKeys::armKeyTimer(int64_t seconds)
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

void RoomKeys::showRoomKey(RoomItem* item)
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
        if (m_room.host())
            m_room.host()->onKeyRevoked(item->quickKey());
        item->clearQuickKey();
    }
    setQuickKeyLabel(QString());
}

void RoomKeys::showQuickKey(const QString& key, int64_t fileTime)
{
    const QDateTime expiry = fileTimeToDateTime(fileTime);
    emailRoomKey(key, expiry);
    const int64_t s = secondsToRetirement(expiry);
    if (s <= 0)
        return;
    armKeyTimer(s);
    setQuickKeyLabel(key);
}

void RoomKeys::roomKeyExpiring()
{
    RoomItem* item = m_room.managerModel() ? m_room.managerModel()->findRoomItem(m_room.roomId()) : nullptr;
    if (item)
        showRoomKey(item);
    else
        setQuickKeyLabel(QString());
}

void RoomKeys::writeVessraKeyCopy(const QString& key)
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

void RoomKeys::onRoomKeys(const QString& key, int kind, int64_t fileTime)
{
    if (kind == kQuickKeyKind) {
        RoomItem* item = m_room.managerModel() ? m_room.managerModel()->findRoomItem(m_room.roomId()) : nullptr;
        if (item)
            showRoomKey(item);
        else
            showQuickKey(key, fileTime);
        return;
    }
    if (gIsVessra)
        writeVessraKeyCopy(key);
}

// ---- Key lists ----

void RoomKeys::onRoomKeyLists(RoomRecord& keys, int kind)
{
    if (keys.m_name.isEmpty())
        keys.m_name = m_room.roomName();
    RoomKeyDialogs* dialogs = m_room.host() ? m_room.host()->roomKeyDialogs() : nullptr;
    if (m_persistentKeysRequested && kind == kPersistentKeyKind) {
        if (m_roomKeysDlg) {
            m_roomKeysDlg->setKeys(keys);
        } else if (dialogs) {
            m_roomKeysDlg = dialogs->openRoomKeysDialog(keys, &m_room);
            if (m_roomKeysDlg)
                connect(m_roomKeysDlg, &KeyListDialog::dlgClosed, this, [this] {
                    m_roomKeysDlg = nullptr;
                    m_persistentKeysRequested = false;
                });
        }
        return;
    }
    if (kind == kPresentationKeyKind && m_presentationKeysRequested) {
        if (m_keyEmailPending) {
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
            m_presentationKeysDlg = dialogs->openPresentationKeysDialog(keys, &m_room);
            if (m_presentationKeysDlg)
                connect(m_presentationKeysDlg, &KeyListDialog::dlgClosed, this, [this] {
                    m_presentationKeysDlg = nullptr;
                    m_presentationKeysRequested = false;
                });
        }
    }
    // Anything else was not asked for.
}

// ---- The key of an e-mail invitation ----

void RoomKeys::createRoomKeys()
{
    m_presentationKeysRequested = true;
    m_keyEmailPending = true;
    if (MgrModel* model = m_room.managerModel())
        model->sendCreateRoomKeys(m_room.roomId(), kMailKeyKind, kMailKeyCount);
}

void RoomKeys::emailRoomKey(const QString& key, const QDateTime& expiry)
{
    if (!m_keyEmailPending)
        return;
    QString note;
    if (expiry.isValid() && expiry > QDateTime::currentDateTime())
        note = QCoreApplication::translate("QClientRoom", "Note: The link to join this meeting expires %1.")
                   .arg(expiry.toString(gDateTimeFormat + QStringLiteral(" t")));
    m_presentationKeysRequested = false;
    m_keyEmailPending = false;

    // The mail's texts keep the room bridge's translations. The room name and the server's attend address go in
    // encoded: neither can add fields to the mail.
    const QString newLine = QStringLiteral("\n");
    const QString blank = QStringLiteral(" ");
    QString body
        = QCoreApplication::translate("QClientRoom", "Room:") + blank + m_room.roomName() + newLine + blank + newLine;
    body += QCoreApplication::translate("QClientRoom", "Please meet me online by clicking the link below.") + blank
        + newLine;
    body += QCoreApplication::translate("QClientRoom", "Attend link:") + blank
        + clientUrlArg(QStringLiteral("Attend"), key) + blank + newLine;
    body += blank + newLine + note;
    openMailLink(
        mailLink({}, gFullProductName + QCoreApplication::translate("QClientRoom", " Access Information "), body));
}
