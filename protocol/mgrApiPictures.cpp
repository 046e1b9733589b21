// Contact pictures and profile images, with a disk copy per contact so an unchanged picture is fetched
// once; and the stored audio and video device settings.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"

#include <QDir>
#include <QSettings>

using namespace mgrwire;

namespace {
constexpr int kProfileKind = 0;

QString imagePrefix(int kind)
{
    return kind == kProfileKind ? QStringLiteral("ProfileImage") : QStringLiteral("PresenceImage");
}

const char* boolText(bool value)
{
    return value ? "True" : "False";
}
} // namespace

QString MgrApi::contactPictureFile(uint64_t userId)
{
    const QString base = gDataDirectory.isEmpty() ? QDir::homePath() : gDataDirectory;
    return base + QStringLiteral("/ContactsV2/contact_") + QString::number(userId) + QStringLiteral(".ini");
}

void MgrApi::loadCachedImage(uint64_t userId, int kind, int& format, uint64_t& time, QByteArray& bytes) const
{
    QSettings file(contactPictureFile(userId), QSettings::IniFormat);
    const QString prefix = imagePrefix(kind);
    if (!file.contains(prefix + QStringLiteral("_timestamp")))
        return;
    time = file.value(prefix + QStringLiteral("_timestamp")).toULongLong();
    format = file.value(prefix + QStringLiteral("_format")).toInt();
    bytes = file.value(prefix + QStringLiteral("_bytes")).toByteArray();
}

void MgrApi::storeCachedImage(uint64_t userId, uint64_t time, int kind, int format, const QByteArray& bytes) const
{
    QSettings file(contactPictureFile(userId), QSettings::IniFormat);
    const QString prefix = imagePrefix(kind);
    file.setValue(prefix + QStringLiteral("_timestamp"), quint64(time));
    file.setValue(prefix + QStringLiteral("_format"), format);
    file.setValue(prefix + QStringLiteral("_bytes"), bytes);
}

void MgrApi::requestProfileImages(const QList<ImageRequest>& requests, int kind)
{
    QList<uint64_t> wanted;
    for (const ImageRequest& request : requests) {
        if (request.second == 0)
            continue;
        int format = 0;
        uint64_t time = 1;
        QByteArray bytes;
        loadCachedImage(request.first, kind, format, time, bytes);
        if (!bytes.isEmpty() && time == request.second)
            onProfileImage(request.first, time, kind, format, bytes);
        else {
            wanted.append(request.first);
            m_pendingImageKinds.insert(request.first, kind);
        }
    }
    if (wanted.isEmpty())
        return;
    ObjMsg* msg = newSessionMsg(OP_PROFILE_IMAGE_REQUEST);
    msg->writeU8(uint8_t(kind));
    msg->writeInt32(int32_t(wanted.size()));
    for (uint64_t id : wanted)
        msg->writeU64(id);
    send(msg);
}

// A time-0 answer carries no kind: it clears the kind that was asked for that user (the profile image
// when nothing is pending), never the other one.
void MgrApi::rcv_OP_PROFILE_IMAGE_RESPONSE(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t userId = u64(msg);
    const uint64_t time = u64(msg);
    // Only a picture this session asked for gets a file: the server cannot make us keep one per id.
    const bool asked = m_pendingImageKinds.contains(userId);
    const int askedKind = m_pendingImageKinds.value(userId, kProfileKind);
    m_pendingImageKinds.remove(userId);
    if (time == 0) {
        if (asked)
            storeCachedImage(userId, 0, askedKind, 0, QByteArray());
        return;
    }
    const uint8_t kind = u8(msg);
    const uint8_t format = u8(msg);
    QByteArray bytes;
    const int32_t length = i32(msg);
    if (length > kMaxContactPictureBytes) {
        VLOG << "OP_PROFILE_IMAGE_RESPONSE: picture of " << length << " bytes is too large; dropped";
        return;
    }
    if (length > 0) {
        if (length <= msg.remaining()) {
            bytes.resize(length);
            msg.readBytes(bytes.data(), length);
        } else {
            VLOG << "OP_PROFILE_IMAGE_RESPONSE: picture length " << length << " beyond the message";
        }
    }
    if (asked)
        storeCachedImage(userId, time, kind, format, bytes);
    else
        VLOG << "OP_PROFILE_IMAGE_RESPONSE: picture of user " << userId << " was not asked for; not stored";
    onProfileImage(userId, time, kind, format, bytes);
}

void MgrApi::sendSetProfileImage(uint64_t userId, int kind, int format, const QByteArray& bytes)
{
    storeCachedImage(userId, 1, kind, format, bytes);
    onProfileImage(userId, 1, kind, format, bytes);
    ObjMsg* msg = newSessionMsg(OP_SET_PROFILE_IMAGE);
    msg->writeU8(uint8_t(kind));
    msg->writeU8(uint8_t(format));
    msg->writeU32(uint32_t(bytes.size()));
    msg->writeBytes(bytes.constData(), bytes.size());
    send(msg);
}

void MgrApi::sendRemoveProfileImage(uint64_t userId, int kind)
{
    storeCachedImage(userId, 0, kind, 0, QByteArray());
    onProfileImage(userId, 0, kind, 0, QByteArray());
    ObjMsg* msg = newSessionMsg(OP_REMOVE_PROFILE_IMAGE);
    msg->writeU8(uint8_t(kind));
    send(msg);
}

// ---- Stored audio and video device settings ----

namespace {
void logDeviceBlock(const char* title, const QSettings& settings, const QString& recordDevice,
    const QString& playDevice, const QString& videoDevice, const QString& videoDevice2, int micVolume, int spkrVolume,
    bool secondDisplay, bool twoVideos)
{
    VLOG << title << "\n org name           [" << settings.organizationName() << "]\n app name           ["
         << settings.applicationName() << "]\n recordDevice       [" << recordDevice << "]\n playDevice         ["
         << playDevice << "]\n video_device       [" << videoDevice << "]\n video_device2      [" << videoDevice2
         << "]\n micVolume          [" << micVolume << "]\n spkrVolume         [" << spkrVolume
         << "]\n videoSecondDisplay [" << boolText(secondDisplay) << "]\n twovideos          [" << boolText(twoVideos)
         << "]";
}
} // namespace

void MgrApi::loadRegAudioVideoSettings()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    m_avState = settings.value(QStringLiteral("avState"), 0).toUInt();
    m_recordDevice = settings.value(QStringLiteral("recordDevice"), QString()).toString();
    m_micVolume = settings.value(QStringLiteral("micVolume"), kDefaultVolume).toInt();
    m_playDevice = settings.value(QStringLiteral("playDevice"), QString()).toString();
    m_spkrVolume = settings.value(QStringLiteral("spkrVolume"), kDefaultVolume).toInt();
    m_videoDevice = settings.value(QStringLiteral("video_device"), QString()).toString();
    m_videoDevice2 = settings.value(QStringLiteral("video_device2"), QString()).toString();
    m_microphoneList = settings.value(QStringLiteral("microphone_list"), QStringList()).toStringList();
    m_speakerList = settings.value(QStringLiteral("speaker_list"), QStringList()).toStringList();
    m_cameraList = settings.value(QStringLiteral("camera_list"), QStringList()).toStringList();
    m_videoPicInPic = settings.value(QStringLiteral("videoPicInPic"), false).toBool();
    m_videoSecondDisplay = settings.value(QStringLiteral("videoSecondDisplay"), false).toBool();
    m_recordDeviceInUse = m_recordDevice;
    m_playDeviceInUse = m_playDevice;
    m_videoDeviceInUse = m_videoDevice;
    m_videoDevice2InUse = m_videoDevice2;
    m_twoVideos = settings.value(QStringLiteral("twovideos"), false).toBool();
    settings.endGroup();
    logDeviceBlock("MgrApi::loadRegAudioVideoSettings(): \n", settings, m_recordDevice, m_playDevice, m_videoDevice,
        m_videoDevice2, m_micVolume, m_spkrVolume, m_videoSecondDisplay, m_twoVideos);
}

void MgrApi::saveRegAudioVideoSettings()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("avState"), m_avState);
    settings.setValue(QStringLiteral("recordDevice"), m_recordDevice);
    settings.setValue(QStringLiteral("micVolume"), m_micVolume);
    settings.setValue(QStringLiteral("playDevice"), m_playDevice);
    settings.setValue(QStringLiteral("spkrVolume"), m_spkrVolume);
    settings.setValue(QStringLiteral("video_device"), m_videoDevice);
    settings.setValue(QStringLiteral("video_device2"), m_videoDevice2);
    settings.setValue(QStringLiteral("microphone_list"), m_microphoneList);
    settings.setValue(QStringLiteral("speaker_list"), m_speakerList);
    settings.setValue(QStringLiteral("camera_list"), m_cameraList);
    settings.setValue(QStringLiteral("videoSecondDisplay"), m_videoSecondDisplay);
    settings.setValue(QStringLiteral("twovideos"), m_twoVideos);
    settings.endGroup();
    logDeviceBlock("MgrApi::saveRegAudioVideoSettings(): \n", settings, m_recordDevice, m_playDevice, m_videoDevice,
        m_videoDevice2, m_micVolume, m_spkrVolume, m_videoSecondDisplay, m_twoVideos);
}

void MgrApi::setVideoSecondDisplay(bool on)
{
    m_videoSecondDisplay = on;
    PVQSettings settings;
    settings.setValue(QStringLiteral("Settings/videoSecondDisplay"), on);
}
