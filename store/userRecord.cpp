/*
 * Holds what is known of a user and answers permission questions from it. The permission bytes
 * give the basic answer, and the microphone and camera overrides can replace it for those two ids
 * until the meeting role changes. Account information arrives through readUserInfo as a whole or
 * not at all, and supportSummary turns the record into text.
 */
#include "store/userRecord.h"

#include "base/objMsg.h"
#include "store/permissionIds.h"
#include "store/recordWire.h"

#include <iterator>

UserRecord::~UserRecord() = default;

void UserRecord::setPermissionBits(const uint8_t* bytes, int count)
{
    m_permissions.set(bytes, count);
}

void UserRecord::setPermissions(int32_t role, int count, const uint8_t* bytes)
{
    // The same role sent again keeps the overrides and replaces only the bytes.
    if (role != m_meetingRole) {
        m_meetingRole = role;
        m_micOverride = kOverrideNone;
        m_cameraOverride = kOverrideNone;
    }
    setPermissionBits(bytes, count);
}

void UserRecord::setOverridePermission(RoomPermission id, int32_t value)
{
    if (id == RoomPermission::Microphone)
        m_micOverride = value;
    else if (id == RoomPermission::Camera)
        m_cameraOverride = value;
}

bool UserRecord::hasPermission(RoomPermission id) const
{
    // Tested before the overrides, so an allowed microphone without any permission bytes still
    // gives false.
    if (m_permissions.isEmpty())
        return false;
    // An override settles the answer without looking at the bit: 1 grants even when the bit is
    // clear, and 2 denies even when it is set.
    if (id == RoomPermission::Microphone && m_micOverride != kOverrideNone)
        return m_micOverride == kOverrideAllowed;
    if (id == RoomPermission::Camera && m_cameraOverride != kOverrideNone)
        return m_cameraOverride == kOverrideAllowed;
    return m_permissions.hasBit(int(id));
}

bool UserRecord::readUserInfo(ObjMsg& msg)
{
    // Everything is read into locals and copied to the members only after the last read succeeded;
    // this keeps the record unchanged on failure.
    uint64_t userId = 0;
    QString texts[8];
    uint64_t accountValue = 0;
    PermissionBytes accountPermissions;
    AttributeList attributes;
    bool ok = msg.readU64(userId);
    // Once ok is false the && skips the remaining reads. The position in the array decides the
    // field below, so the order of the texts is part of the message format.
    for (QString& t : texts)
        ok = ok && RecordWire::readText(msg, t);
    ok = ok && msg.readU64(accountValue) && accountPermissions.read(msg) && attributes.read(msg);
    if (!ok) {
        RecordWire::logRefused("UserRecord", msg);
        return false;
    }
    m_userId = userId;
    m_accountText1 = texts[0];
    m_accountText2 = texts[1];
    m_displayName = texts[2];
    m_accountText4 = texts[3];
    m_phone = texts[4];
    m_country = texts[5];
    m_email = texts[6];
    m_company = texts[7];
    m_accountValue = accountValue;
    m_accountPermissions = accountPermissions;
    m_attributes = attributes;
    m_loaded = true;
    return true;
}

namespace {

QString meetingRoleName(int32_t role)
{
    switch (role) {
    case 1:
        return QStringLiteral("Presenter");
    case 2:
        return QStringLiteral("Promoted to Presenter");
    case 3:
        return QStringLiteral("Participant");
    case 4:
        return QStringLiteral("Moved");
    case 5:
        return QStringLiteral("Demoted to Participant");
    case 6:
        return QStringLiteral("Head Collaborator");
    case 7:
        return QStringLiteral("Collaborator");
    default:
        // The initial role 0 ends here as "Role: 0".
        return QStringLiteral("Role: ") + QString::number(role);
    }
}

QString platformName(int32_t platform)
{
    static const char* const kNames[] = { nullptr, "Win64", "Win32", "Linux", "Mac", "WinNet", "WebOS", "iOS",
        "Android", "Palvek Device", "Android Wearable", "Linux Debian", "Linux RPM" };
    // Index 0 holds a null pointer and must stay excluded. Platform 12 gives "Linux RPM", while 13
    // is past the table and gives "Platform 13".
    if (platform > 0 && platform < int32_t(std::size(kNames)))
        return QLatin1String(kNames[platform]);
    return QStringLiteral("Platform ") + QString::number(platform);
}

QString clientTypeName(int32_t type)
{
    // Our own names for the service's client programs and editions; 9 is this client.
    static const char* const kNames[] = { nullptr, "Windows Client", "Mac Client", "Web Client", "iOS Client",
        "Android Client", "Outlook Add-in", "SIP Bridge", "Recorder", "Linux Client", "Kiosk Client", "Room System",
        "Browser Guest", "Mobile Guest", "Telephone Guest" };
    // Same bounds as in platformName: 14 is the last named type, and 15 gives "Client Type 15".
    if (type > 0 && type < int32_t(std::size(kNames)))
        return QLatin1String(kNames[type]);
    return QStringLiteral("Client Type ") + QString::number(type);
}

} // namespace

// With telephone "555" and role 3 the third column reads "555Participant". The line holds eleven
// columns and ends in a tab, so splitting it at tabs yields an empty twelfth piece.
QString UserRecord::supportSummary() const
{
    const QChar tab(9);
    QString line;
    line += m_displayName + tab;
    line += m_email + tab;
    line += m_phone; // the meeting role follows without a tab
    line += meetingRoleName(m_meetingRole) + tab;
    line += platformName(m_platform) + tab;
    line += clientTypeName(m_clientType) + tab;
    line += m_version + tab;
    line += m_accountText4 + tab;
    line += m_country + tab;
    line += m_sessionText + tab;
    line += m_company + tab;
    line += (m_loaded ? QStringLiteral("auth") : QStringLiteral("unauth")) + tab;
    return line;
}
