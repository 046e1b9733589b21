#pragma once
// The video-message dialog under test: a driven clock, a room window whose sent messages are recorded,
// camera frames of the test camera's pattern, loopback audio messages as the engine hands them over, and
// stored messages made of encoded pattern frames.
#include "base/objMsg.h"
#include "media/testCamera/patternCamera.h"
#include "media/vclientZanvo.h"
#include "media/videoBuffer.h"
#include "protocol/opcodes.h"
#include "protocol/videoMessageParts.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetAvSupport.h"
#include "store/streamFrame.h"
#include "support/testGuid.h"
#include "ui/content/centerStage.h"
#include "ui/room/videoMail.h"
#include "ui/sharing/balloonTip.h"
#include "ui/sip/sipBridgeButton.h"

#include <QList>
#include <QPointer>

namespace vmtest {

inline qint64& clockNow()
{
    static qint64 now = 0;
    return now;
}

// A loopback audio message: user 7, codec kind 2, one packet per id (3 bytes each), as the engine hands
// it to the room (header parsed, at the first field).
inline ObjMsg* loopbackAudio(const QList<uint32_t>& ids, uint8_t codec = 2)
{
    auto* msg = new ObjMsg(OP_AUDIO);
    msg->writeU64(7);
    msg->writeU8(codec);
    for (uint32_t id : ids) {
        msg->writeU16(3);
        msg->writeU32(id);
        msg->writeBytes("abc", 3);
    }
    msg->writeU16(0);
    msg->finalize();
    msg->parseHeader();
    return msg;
}

// A camera frame of the test camera's pattern (one reference, the caller's).
inline VideoBuffer* patternFrame(int n, int width = 640, int height = 480)
{
    auto* frame = new VideoBuffer;
    frame->m_image = cameraPattern(n, width, height).convertToFormat(QImage::Format_RGB32);
    frame->m_width = width;
    frame->m_height = height;
    return frame;
}

// Encoded 320 x 180 pattern frames, the first and every one listed in fullAt a full frame.
struct EncodedFrames {
    QList<QByteArray> frames;
    QList<bool> full;
};
inline EncodedFrames encodePattern(int count, const QList<int>& fullAt)
{
    EncodedFrames out;
    VclientZanvo encoder(1, 0);
    for (int i = 0; i < count; ++i) {
        if (fullAt.contains(i))
            encoder.requestFullFrame();
        QImage picture = cameraPattern(i, 320, 180).convertToFormat(QImage::Format_RGB32);
        StreamFrame* f = encoder.encode(picture.bits(), int(picture.sizeInBytes()), 320, 180, 4, 1);
        out.frames << QByteArray(reinterpret_cast<const char*>(f->m_data), f->m_size);
        out.full << (f->m_frameKind == StreamFrame::kKeyFrame);
        f->release();
    }
    return out;
}

inline QByteArray videoRecord(uint32_t time, bool full, const QByteArray& frame)
{
    return VideoMessageParts::storedRecord(VideoMessageParts::videoPart(
        time, full, 3, 320, 180, reinterpret_cast<const uint8_t*>(frame.constData()), uint32_t(frame.size())));
}

inline QByteArray audioRecord(uint32_t time, int bytes = 106, uint8_t codec = 2)
{
    const QByteArray payload(bytes, char(time & 0x7f));
    return VideoMessageParts::storedRecord(VideoMessageParts::audioPart(
        time, 3, codec, reinterpret_cast<const uint8_t*>(payload.constData()), uint16_t(payload.size())));
}

inline DBItem messageItem(const QString& name, int size)
{
    return DBItem(testsupport::guidOf(0x51), 7, Guid(), testsupport::guidOf(0x52), 0, name, 0, size, 0);
}

// The room window of the dialog tests: permissions and people as the room server gives them.
class MailRoom : public AvRoom {
public:
    using AvRoom::AvRoom;
    void sendToServer(ObjMsg* msg) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        msg->release();
    }
    void grant(std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bytes = roomtest::permissionBytes(ids);
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    QList<VideoMail*> dialogs() const { return findChildren<VideoMail*>(); }
    QList<SentMsg> sentOf(uint16_t opcode) const
    {
        QList<SentMsg> out;
        for (const SentMsg& m : sent)
            if (m.opcode == opcode)
                out << m;
        return out;
    }
};

} // namespace vmtest

class VideoMailTestAccess {
public:
    explicit VideoMailTestAccess(RoomWidget* w)
        : r(w)
    {
    }
    HoverButton* micButton() const { return r->m_micButton; }
    HoverButton* callButton() const { return r->m_callButton; }
    void setSelectedItem(const Guid& id) { r->m_selectedItemId = id; }
    const Guid& selectedItem() const { return r->m_selectedItemId; }
    QWidget* stageBoardWidget() const { return r->m_stage ? r->m_stage->whiteBoard() : nullptr; }
    WhiteBoard* board() const { return r->stage().whiteBoard(); }

private:
    RoomWidget* r;
};

namespace vmtest {

// Every played-back audio message the dialog hands out, released once counted.
struct PlayedAudio : QObject {
    QList<QByteArray> payloads;
    void take(ObjMsg* msg)
    {
        payloads << testsupport::payloadBytes(*msg);
        msg->release();
    }
};

} // namespace vmtest
