#pragma once
// The video codec threads of a room: one encoder thread per outgoing camera stream, one decoder
// thread per received stream (sender and stream id).
#include "base/refCounter.h"
#include "base/vlist.h"
#include "base/vthread.h"
#include "media/videoFrameMsg.h"
#include "store/mediaStats.h"

#include <QImage>
#include <atomic>
#include <cstdint>
#include <mutex>

class GenericDecoder;
class ObjMsg;
class StreamFrame;
class VclientCodec;
class VclientZanvo;

// What the encoder thread reads of a captured frame, with the one-shot transforms it applies and
// clears. The camera's frame record carries these fields.
class CapturedFrame : public RefCounter {
public:
    CapturedFrame() = default;
    CapturedFrame(const CapturedFrame&) = delete;
    CapturedFrame& operator=(const CapturedFrame&) = delete;
    ~CapturedFrame() override { delete[] m_raw; }

    uint8_t* m_raw = nullptr; // owned; null when the image holds the frame
    int m_width = 0;
    int m_height = 0;
    QImage m_image;
    uint16_t m_streamId = 0;
    QImage::Format m_rawFormat = QImage::Format_Invalid;
    bool m_swapRedBlue = false;
    int m_rotation = 0;
    bool m_flipVertically = false;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
};

// The receiver codec threads post to. Every codec thread holds one reference on the receiver it is
// given, so the owner hands them a relay: it stays alive while a thread that did not end in time still
// posts, and once the owner has detached it frees what the messages carry instead of forwarding them.
class CodecRelay : public VMsgReceiver {
public:
    explicit CodecRelay(VMsgReceiver* target);
    void postMsg(VThreadMsg* msg) override;
    void detach();
    bool attached();

    // A codec message no one will handle: its pictures and frames are freed by code.
    static void dropMsg(VThreadMsg* msg);

private:
    std::mutex m_lock;
    VMsgReceiver* m_target;
};

class VclientEncoderThread : public VThread {
public:
    static constexpr int32_t kMsgEncode = 1118; // what the engine posts; any code is taken
    static constexpr int32_t kMsgEncoded = 1119;

    // The thread holds one reference on the receiver (a CodecRelay) until it is destroyed.
    VclientEncoderThread(void* engine, VMsgReceiver* receiver, uint16_t streamId, uint64_t owner, int codecType);
    ~VclientEncoderThread() override;

    void onThreadMsg(VThreadMsg* msg) override;
    // A message that was never handled still carries a frame reference: released here.
    void deleteMsg(VThreadMsg* msg) override;
    // Names the thread "VEncoder" (it would carry its creator's name), so its CPU shows apart.
    void onThreadStart() override;
    void onThreadEnd() override;

    void setQuality(int quality) { m_quality = quality; }
    VclientCodec* codec() const { return m_codec; }
    void* engine() const { return m_engine; }

    // The picture the codec is given: the frame's image (or its raw pixels) with its transforms
    // applied; the transform fields are cleared.
    static QImage preparePicture(CapturedFrame& frame);
    // The pixels the codec is given: for a codec that only reads them the picture's own, still shared
    // with the camera and the own tile (bits() would copy the whole picture); for one that writes into
    // them, the picture's private copy.
    static uint8_t* codecPixels(QImage& image, const VclientCodec& codec);

private:
    void* m_engine;
    VMsgReceiver* m_receiver;
    VclientCodec* m_codec;
    int m_quality = 0;
};

class VclientDecoderThread : public VThread {
public:
    static constexpr int32_t kMsgStreamFrame = 1111;
    static constexpr int32_t kMsgVideoStream = 1117;
    static constexpr int32_t kMsgPicture = 1112;
    static constexpr int32_t kDecodeTimerId = 100;
    static constexpr uint32_t kDecodeIntervalMs = 20;
    static constexpr int32_t kQueueBound = 30;
    // Messages waiting for the thread beyond which a further frame is dropped at once: a sender faster
    // than the decoder cannot grow the thread's queue without end.
    static constexpr int32_t kMaxPendingFrameMsgs = 60;
    // Green-key limits: a pixel greener than red and blue, and than this, with little red and blue.
    static constexpr int kGreenKeyMinGreen = 50;
    static constexpr int kGreenKeyMaxRed = 120;
    static constexpr int kGreenKeyMaxBlue = 100;

    // The thread holds one reference on the receiver (a CodecRelay) until it is destroyed.
    VclientDecoderThread(void* engine, VMsgReceiver* receiver, uint16_t streamId, uint64_t owner, int codecType);
    ~VclientDecoderThread() override;

    // Frame messages (kMsgStreamFrame, kMsgVideoStream) past kMaxPendingFrameMsgs are dropped and counted.
    void postMsg(VThreadMsg* msg) override;
    int32_t droppedFrameMsgs() const { return m_droppedFrameMsgs.load(std::memory_order_relaxed); }

    void onThreadMsg(VThreadMsg* msg) override;
    // A message that was never handled still carries a frame message reference: released here.
    void deleteMsg(VThreadMsg* msg) override;
    void onTimer(int32_t id) override;
    // Names the thread "VDecoder".
    void onThreadStart() override;
    void onThreadEnd() override { }

    bool matches(uint16_t streamId, uint64_t owner) const { return streamId == m_streamId && owner == m_owner; }
    uint16_t streamId() const { return m_streamId; }
    uint64_t owner() const { return m_owner; }

    // kMsgStreamFrame: one OP_STREAM_FRAME, decoded at once; the reference is released.
    void handleStreamFrame(ObjMsg* msg);
    // kMsgVideoStream: one OP_VIDEO_STREAM, queued; the reference goes to the queue.
    void queueVideoStream(ObjMsg* msg);
    // Decodes one OP_VIDEO_STREAM read from its start; the caller keeps its reference.
    void decodeStream(ObjMsg* msg);

    int32_t queuedCount() const { return m_queue.count(); }
    bool keyFrameSeen() const { return m_keyFrameSeen; }
    const StreamStats& stats() const { return m_stats; }
    const GenericDecoder* libraryDecoder() const { return m_libraryDecoder; }
    const VclientZanvo* zanvoDecoder() const { return m_zanvo; }
    void* engine() const { return m_engine; }
    // Test seam: appends to the queue without the catch-up rule.
    void appendToQueueForTest(ObjMsg* msg) { m_queue.append(msg); }
    bool decodeTimerRunning() const { return m_decodeTimerOn; }

    // The green-key rule over a picture's pixels, left as 32-bit rows.
    static void applyGreenKey(QImage& picture);

private:
    // False when a frame of this size must not be decoded: a picture above the received-area cap, or a
    // new size once the stream has used up its decoder rebuilds for now.
    bool rebuildOnSizeChange(int codecType, uint64_t sender, int width, int height);
    void decodeOldest();
    void releaseQueue();
    void paceQueue();
    // Posts the picture to the receiver, or frees what it would carry.
    void postPicture(QImage* picture, uint64_t sender, uint16_t streamId, bool keyFrame, int codecType, int frameOption,
        FrameRectList* rects);

    VList<ObjMsg*> m_queue; // oldest first; one reference each
    void* m_engine;
    VMsgReceiver* m_receiver;
    bool m_paramSetsPending = true;
    int32_t m_queueBound = kQueueBound;
    GenericDecoder* m_libraryDecoder = nullptr;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    DecoderRebuildBudget m_rebuildBudget;
    StreamStats m_stats;
    VclientZanvo* m_zanvo = nullptr;
    uint16_t m_streamId;
    uint64_t m_owner;
    bool m_keyFrameSeen = false;
    bool m_decodeTimerOn = false;
    std::atomic<int32_t> m_droppedFrameMsgs { 0 };
};
