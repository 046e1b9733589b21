// A remote-control session that continues after the sharer's client restarts: kept in the settings
// store while a controller holds it, resumed when the room's people change, cleared when it ends.
#include "base/log.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomSharing.h"

#include <QSettings>
#include <memory>

namespace {

const char kInSession[] = "remoteControlInSession";
const char kRoom[] = "remoteControlRoom";
const char kUser[] = "remoteControlUser";

std::unique_ptr<QSettings> settingsGroup()
{
    auto store = std::make_unique<PVQSettings>();
    store->beginGroup(QStringLiteral("Settings"));
    return store;
}

} // namespace

void RoomRemoteControl::saveSessionToContinue(uint64_t controller)
{
    std::unique_ptr<QSettings> store = settingsGroup();
    store->setValue(QString::fromLatin1(kInSession), true);
    store->setValue(QString::fromLatin1(kRoom), qulonglong(m_room.roomId()));
    store->setValue(QString::fromLatin1(kUser), qulonglong(controller));
}

void RoomRemoteControl::saveAutoLogonValues()
{
    VLOG << "....... save auto logon values .......";
    std::unique_ptr<QSettings> store = settingsGroup();
    // This platform keeps no system logon of its own: the room's empty defaults are what is restored.
    store->setValue(QStringLiteral("origDefaultLogonName"), QString());
    store->setValue(QStringLiteral("origDefaultDomain"), QString());
    store->setValue(QStringLiteral("origAutoLogon"), QStringLiteral("0"));
    store->setValue(QStringLiteral("origAutoLogonCount"), 0);
}

void RoomRemoteControl::clearRemoteControlSettings()
{
    {
        std::unique_ptr<QSettings> store = settingsGroup();
        store->setValue(QString::fromLatin1(kInSession), false);
        store->setValue(QString::fromLatin1(kRoom), qulonglong(0));
        store->setValue(QString::fromLatin1(kUser), qulonglong(0));
    }
    // The system's automatic logon would be restored here; this platform has none to restore.
    m_logon.continueAfterRestart = false;
}

void RoomRemoteControl::resumeRemoteControl()
{
    std::unique_ptr<QSettings> store = settingsGroup();
    if (!store->value(QString::fromLatin1(kInSession), false).toBool())
        return;
    const QString where = roomText();
    if (!m_logon.continueAfterRestart)
        VLOG << QStringLiteral("....... continue remote control settings found .......   ") + where;
    m_logon.continueAfterRestart = true;
    // Every change of the people calls this: a session already resumed, offered or held is left alone.
    if (m_resumed || m_offeredTo != 0 || m_userInControl != 0)
        return;
    const uint64_t room = store->value(QString::fromLatin1(kRoom), 0).toULongLong();
    const uint64_t user = store->value(QString::fromLatin1(kUser), 0).toULongLong();
    if (room != m_room.roomId() || user == 0)
        return;
    if (!m_room.findUserItem(user)) {
        VLOG << "Error in ___uEvent45   remote controlling user no longer in room.";
        VLOG << QStringLiteral("....... clearing remote control settings .......   ") + m_room.roomLogText();
        store.reset();
        clearRemoteControlSettings();
        return;
    }
    m_room.sharing().shareDesktop();
    m_offeredTo = user;
    m_resumed = true;
    m_room.setRemoteInputAllowed(m_room.isPressSafe());
    m_room.sendGiveControl(user, 0);
    showTakeBackButton();
    VLOG << QStringLiteral("___uEvent45   ___ Resume remote control session.  ") + where;
    const QString name = store->value(QStringLiteral("tempDefaultLogonName")).toString();
    if (!name.isEmpty()) {
        m_logon.name = name;
        m_logon.password = decryptStoredString(store->value(QStringLiteral("tempDefaultPassword")).toByteArray());
        const QString domain = store->value(QStringLiteral("tempDefaultDomain")).toString();
        if (!domain.isEmpty())
            m_logon.domain = domain;
    }
}
