// The local user's role, rights and the room's options, limits and theme.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "protocol/roomTheme.h"
#include "store/permissionIds.h"
#include "store/recordWire.h"

#include <QDir>
#include <QFile>

const char* const kThemeImageFolder = "theme/images";

namespace {

// Smallest wire forms of a theme image entry and a colour entry of the room settings.
constexpr int64_t kImageEntryMinBytes = 8 + 8 + 4 + 8 + 1 + 1 + 1 + 2 + 2 + 4;
constexpr int64_t kColourEntryBytes = 5;
// The own override that refuses a right (1 allows it, 0 leaves it to the permission bytes).
constexpr int kOverrideDenied = 2;

const QString kVideoPanelPositionKey = QStringLiteral("videoPanelPositionChoice");
const QString kVideoPanelLayoutKey = QStringLiteral("videoPanelLayoutChoice");

void readImageHeader(ObjMsg& m, ImageInfo& image)
{
    uint64_t unused = 0;
    m.readU64(unused);
    m.readU64(unused);
    image.name = m.readString();
    m.readU64(image.version);
    m.readU8(image.kind);
    m.readU8(image.value);
    m.readU8(image.style);
    m.readU16(image.value1);
    m.readU16(image.value2);
    image.text = m.readString();
}

void writeSetting(const QString& key, int value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, value);
    settings.endGroup();
}

int readSetting(const QString& key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const int value = settings.value(key, 0).toInt();
    settings.endGroup();
    return value;
}

} // namespace

// ---- Permissions ----

bool RoomApi::hasPermission(RoomPermission permission) const
{
    const int id = int(permission);
    if (!m_permissionBytes || id < 0)
        return false;
    if (m_meetingRole == MeetingRoleParticipant
        && (permission == RoomPermission::Microphone || permission == RoomPermission::Camera)) {
        const int state = permission == RoomPermission::Microphone ? m_micOverride : m_cameraOverride;
        if (state == UserRecord::kOverrideAllowed)
            return true;
        if (state == kOverrideDenied)
            return false;
    }
    if (m_permissionCount == 0)
        return false;
    const int byte = (id / 8) % kPermissionAddressBytes;
    if (byte >= m_permissionCount)
        return false;
    return (m_permissionBytes[byte] >> (7 - id % 8)) & 1;
}

void RoomApi::setRoomSettings(int role, uint8_t count, const uint8_t* bytes, const AttributeList& options)
{
    m_meetingRole = role;
    setOwnPermissionBytes(count, bytes);
    switch (role) {
    case MeetingRoleNone:
        VLOG << "MeetingRole = none";
        break;
    case MeetingRolePresenter:
        VLOG << "MeetingRole = Presenter";
        break;
    case MeetingRolePromoted:
        VLOG << "MeetingRole = PromotedToPresenter";
        break;
    case MeetingRoleParticipant:
        VLOG << "MeetingRole = Participant";
        break;
    default:
        break;
    }
    if (&options != &m_roomOptions) {
        m_roomOptions.clear();
        for (int i = 0; i < options.count(); ++i) {
            const AttributeList::Entry& e = options.at(i);
            m_roomOptions.append(e.key, e.type, e.value);
        }
    }
    applyOptionKeys();
}

void RoomApi::applyOptionKeys()
{
    for (int i = 0; i < m_roomOptions.count(); ++i) {
        const AttributeList::Entry& e = m_roomOptions.at(i);
        const int64_t value = e.value.toInt64();
        if (e.key == kOptionCapacity) {
            m_capacity = uint32_t(value);
            VLOG << "room capacity = " << value;
        } else if (e.key == kOptionMaxRecordMinutes) {
            VLOG << "max record minutes = " << value;
            m_maxRecordMinutes = value < 0 ? kDefaultMaxRecordMinutes : int(value);
        } else if (e.key == kOptionContentLimit && m_sessionKind != SessionKindBreakout) {
            m_contentLimit = uint64_t(uint32_t(value));
            VLOG << "room content limit = " << m_contentLimit;
        }
    }
}

void RoomApi::rcv_OP_SET_ROOM_PERMISSIONS(ObjMsg& m)
{
    readU64(m);
    const int role = readU8(m);
    const uint8_t n = readU8(m);
    QByteArray bytes(n, '\0');
    if (n > 0)
        m.readBytes(bytes.data(), n);
    AttributeList options;
    // Nothing of a message whose options are cut is applied, the role and the rights included.
    if (!RecordWire::whole(options.read(m), m, "room options"))
        return;
    const bool roleChanged = role != m_meetingRole;
    m_meetingRole = role;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    setOwnPermissionBytes(n, data);
    setRoomSettings(m_meetingRole, n, data, options);
    if (UserRecord* self = findUser(m_localUserId))
        self->setPermissions(role, n, n ? data : nullptr);
    applyPermissions();
    if (roleChanged)
        onMeetingRoleChanged(m_localUserId, role);
}

// ---- Room settings and theme ----

QString RoomApi::themeImageDirectory()
{
    // Without a data directory the images go below the home folder, never the current directory.
    QString base = gDataDirectory.isEmpty() ? QDir::homePath() : gDataDirectory;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QLatin1String(kThemeImageFolder);
}

QString RoomApi::themeImageFileName(const QString& name)
{
    // The server names the file: keep only its last path part, so nothing lands outside the folder.
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    base.remove(QChar(0));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return base;
}

void RoomApi::sendThemeImageRequest(const QString& name)
{
    auto* msg = new ObjMsg(kOpThemeImageRequest);
    msg->writeU64(m_roomId);
    msg->writeU64(m_localUserId);
    msg->writeString(name);
    sendRequest(msg);
}

void RoomApi::rcv_OP_ROOM_SETTINGS(ObjMsg& m)
{
    m_settingsReceived = true;
    m_roomName = m.readString();
    readU8(m);
    m_roomSettingValue = readU64(m);
    m_capacity = readU16(m);
    m_contentLimit = readU64(m);
    m_shownItemId = readGuid(m);

    QList<ImageInfo> images;
    QList<ThemeColour> colours;
    if (m.hasMore())
        m_startupContentId = readGuid(m);
    if (m.hasMore()) {
        const int minutes = readU16(m);
        if (minutes != 0 && minutes != m_maxRecordMinutes) {
            VLOG << "maxRecordingMinutes from room settings (" << minutes << " does not match enter room value "
                 << m_maxRecordMinutes;
            m_maxRecordMinutes = minutes;
        }
    }
    if (m.hasMore()) {
        m_maxFileTransferSize = readU64(m);
        VLOG << "maxFileTransferSize = " << m_maxFileTransferSize;
    }
    if (m.hasMore()) {
        const uint32_t n = boundedCount(m, readU16(m), kImageEntryMinBytes, "theme image");
        for (uint32_t i = 0; i < n; ++i) {
            ImageInfo image;
            readImageHeader(m, image);
            if (images.size() < kMaxThemeImages)
                images.append(image);
        }
        if (n > uint32_t(kMaxThemeImages))
            VLOG << "Room settings list " << n << " theme images; the first " << kMaxThemeImages << " are kept";
    }
    if (m.hasMore()) {
        const uint32_t n = boundedCount(m, readU16(m), kColourEntryBytes, "theme colour");
        for (uint32_t i = 0; i < n; ++i) {
            ThemeColour c;
            c.kind = readU8(m);
            c.style = readU8(m);
            c.red = readU8(m);
            c.green = readU8(m);
            c.blue = readU8(m);
            colours.append(c);
        }
    }
    m_themeColours = colours;
    for (const ImageInfo& old : m_themeImages) {
        if (old.bytes.isEmpty())
            continue;
        for (ImageInfo& image : images) {
            if (image.name == old.name && image.version == old.version) {
                image.bytes = old.bytes;
                break;
            }
        }
    }
    m_themeImages = images;
    loadMissingThemeImages();
    VLOG << "room settings content limit = " << m_contentLimit;
    onRoomSettings();
    onRoomSettingsChanged();
}

void RoomApi::loadMissingThemeImages()
{
    const QString dir = themeImageDirectory();
    for (ImageInfo& image : m_themeImages) {
        if (!image.bytes.isEmpty())
            continue;
        const QString fileName = themeImageFileName(image.name);
        if (!fileName.isEmpty()) {
            QFile file(dir + QLatin1Char('/') + fileName);
            if (file.open(QIODevice::ReadOnly)) {
                image.bytes = file.readAll();
                if (!image.bytes.isEmpty())
                    continue;
            }
        }
        sendThemeImageRequest(image.name);
    }
}

void RoomApi::rcv_RoomSettingsChanged(ObjMsg& m)
{
    ImageInfo image;
    readImageHeader(m, image);
    const int32_t count = int32_t(readU32(m));
    if (count <= 0)
        return;
    if (count > kMaxThemeImageBytes) {
        VLOG << "Theme image " << image.name << " of " << count << " bytes is too large; dropped";
        return;
    }
    int known = -1;
    for (int i = 0; i < m_themeImages.size() && known < 0; ++i)
        if (m_themeImages.at(i).name == image.name)
            known = i;
    if (known < 0 && m_themeImages.size() >= kMaxThemeImages) {
        VLOG << "Theme image " << image.name << " is one too many; dropped";
        return;
    }
    const uint8_t* view = nullptr;
    if (!m.readView(count, view)) {
        VLOG << "Theme image " << image.name << " of " << count << " bytes exceeds the message; dropped";
        return;
    }
    image.bytes = QByteArray(reinterpret_cast<const char*>(view), count);

    const QString fileName = themeImageFileName(image.name);
    if (fileName.isEmpty()) {
        VLOG << "Theme image name \"" << image.name << "\" is not a file name; not stored on disk";
    } else {
        const QString dir = themeImageDirectory();
        makeDirectoryPath(dir);
        QFile file(dir + QLatin1Char('/') + fileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(image.bytes);
    }
    if (known >= 0)
        m_themeImages.removeAt(known);
    m_themeImages.append(image);
    onRoomSettingsChanged();
}

// ---- Video panel choices ----

void RoomApi::setVideoLayout(int choice)
{
    writeSetting(kVideoPanelPositionKey, choice);
}

int RoomApi::videoPanelPosition() const
{
    return readSetting(kVideoPanelPositionKey);
}

void RoomApi::setVideoPanelLayout(int choice)
{
    writeSetting(kVideoPanelLayoutKey, choice);
}

int RoomApi::videoPanelLayout() const
{
    return readSetting(kVideoPanelLayoutKey);
}
