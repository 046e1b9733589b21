#include "store/userRecord.h"

#include "base/objMsg.h"
#include "store/recordWire.h"

UserRecord::~UserRecord() = default;

void UserRecord::setPermissionBits(const uint8_t* bytes, int count)
{
    m_permissions.set(bytes, count);
}

void UserRecord::setPermissions(int32_t role, int count, const uint8_t* bytes)
{
    if (role != m_meetingRole) {
        m_meetingRole = role;
        m_micOverride = kOverrideNone;
        m_cameraOverride = kOverrideNone;
    }
    setPermissionBits(bytes, count);
}

void UserRecord::setOverridePermission(int id, int32_t value)
{
    if (id == kMicrophonePermission)
        m_micOverride = value;
    else if (id == kCameraPermission)
        m_cameraOverride = value;
}

bool UserRecord::hasPermission(int id) const
{
    if (m_permissions.isEmpty())
        return false;
    if (id == kMicrophonePermission && m_micOverride != kOverrideNone)
        return m_micOverride == kOverrideAllowed;
    if (id == kCameraPermission && m_cameraOverride != kOverrideNone)
        return m_cameraOverride == kOverrideAllowed;
    return m_permissions.hasBit(id);
}

bool UserRecord::readUserInfo(ObjMsg& msg)
{
    uint64_t userId = 0;
    QString texts[8];
    uint64_t accountValue = 0;
    PermissionBytes accountPermissions;
    AttributeList attributes;
    bool ok = msg.readU64(userId);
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
