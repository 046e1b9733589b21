/*
 * Encodes captured frames and decodes received stream messages on threads of their own, and posts
 * the results to a receiver. The encoder takes a frame reference out of its message, applies the
 * frame's transforms, encodes it and posts both frames on. The decoder decodes one kind of message
 * at once, and queues the other to be decoded oldest first, by a timer or as soon as the queue
 * grows too long. Messages carry counted references or owned pointers, so an early exit has to
 * free whatever it took over. The relay forwards to its target until detached, and from then on
 * frees those contents itself.
 */
#include "media/codecThreads.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "media/genericDecoder.h"
#include "media/vclientCodec.h"
#include "media/vclientZanvo.h"
#include "store/streamFrame.h"

#include <QTransform>
#include <cstring>
#include <pthread.h>

namespace {

// False once the thread is no longer running; the caller then still owns what it meant to post and
// must free it.
bool canPost(const VThread& thread, VMsgReceiver* receiver)
{
    return receiver && thread.state() == VThread::StateRunning;
}

// Lets a constructor take its reference in the initializer list; the destructors give it back.
// Null passes through.
VMsgReceiver* heldReceiver(VMsgReceiver* receiver)
{
    if (receiver)
        receiver->addRef();
    return receiver;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Relay

CodecRelay::CodecRelay(VMsgReceiver* target)
    : m_target(target)
{
}

// The lock is held while forwarding, so detach() cannot return with a delivery to the target still
// under way. The mutex is not recursive: the target's postMsg must not call back into this relay.
void CodecRelay::postMsg(VThreadMsg* msg)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_target)
        m_target->postMsg(msg);
    else
        dropMsg(msg);
}

// Once this returns, the relay no longer touches the target, which may then be destroyed.
void CodecRelay::detach()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_target = nullptr;
}

bool CodecRelay::attached()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_target != nullptr;
}

// Must mirror what postPicture() and the encoder's onThreadMsg() put into a message. A picture
// message's extra is the decoder's own statistics, which are borrowed and so not freed here.
void CodecRelay::dropMsg(VThreadMsg* msg)
{
    if (!msg)
        return;
    if (msg->code() == VclientDecoderThread::kMsgPicture) {
        delete static_cast<QImage*>(msg->object());
        // The rectangles are the sixth value postPicture() appends, hence index 5 and a count
        // above 5. They may be null, which delete accepts.
        if (msg->count() > 5)
            delete static_cast<FrameRectList*>(msg->at(5).toPointer());
    } else if (msg->code() == VclientEncoderThread::kMsgEncoded) {
        if (auto* encoded = static_cast<StreamFrame*>(msg->object()))
            encoded->release();
        if (auto* captured = static_cast<CapturedFrame*>(msg->extra()))
            captured->release();
    }
    delete msg;
}

// ---------------------------------------------------------------------------------------------
// Encoder thread

VclientEncoderThread::VclientEncoderThread(
    void* engine, VMsgReceiver* receiver, uint16_t streamId, uint64_t owner, int codecType)
    : m_engine(engine)
    , m_receiver(heldReceiver(receiver))
    , m_codec(VclientCodec::create(streamId, owner, codecType))
{
}

// The pass over the queue belongs in this destructor: by the time the base class's runs, calls no
// longer reach this class's onThreadMsg() and deleteMsg(). It comes before the codec and the
// receiver go, as onThreadMsg() uses both.
VclientEncoderThread::~VclientEncoderThread()
{
    // Messages still queued are not handled once the thread ended; this pass frees what they carry.
    processMessages();
    delete m_codec;
    if (m_receiver)
        m_receiver->release();
}

void VclientEncoderThread::deleteMsg(VThreadMsg* msg)
{
    // onThreadMsg() clears the object when it takes the reference, so a handled message is not
    // released a second time here.
    if (!msg->target() && msg->object())
        static_cast<CapturedFrame*>(msg->object())->release();
    VThread::deleteMsg(msg);
}

void VclientEncoderThread::onThreadStart()
{
    pthread_setname_np(pthread_self(), "VEncoder");
}

void VclientEncoderThread::onThreadEnd()
{
    delete m_codec;
    // The destructor deletes m_codec again and onThreadMsg() tests it, so it must not be left
    // dangling.
    m_codec = nullptr;
}

// The transforms run in a fixed order: scale, flip, swap, rotate. The target size therefore
// applies to the picture before it is rotated.
QImage VclientEncoderThread::preparePicture(CapturedFrame& frame)
{
    QImage image = frame.m_image;
    // This wraps m_raw without copying, so the frame must outlive the image. QImage expects rows
    // padded to 4 bytes here: 5 pixels of 3 bytes take 16 bytes, not 15.
    if (image.isNull() && frame.m_raw && frame.m_width > 0 && frame.m_height > 0
        && frame.m_rawFormat != QImage::Format_Invalid)
        image = QImage(frame.m_raw, frame.m_width, frame.m_height, frame.m_rawFormat);
    // The target is a box to fit into, not the exact result: 1280x720 with a target of 640x640
    // becomes 640x360.
    if (frame.m_targetWidth > 0 && frame.m_targetHeight > 0
        && (frame.m_targetWidth != frame.m_width || frame.m_targetHeight != frame.m_height))
        image = image.scaled(frame.m_targetWidth, frame.m_targetHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    frame.m_targetWidth = 0;
    frame.m_targetHeight = 0;
    if (frame.m_flipVertically)
        image = image.mirrored(false, true);
    frame.m_flipVertically = false;
    if (frame.m_swapRedBlue)
        image = image.rgbSwapped();
    frame.m_swapRedBlue = false;
    // A quarter turn exchanges the sides, 640x360 becoming 360x640, so the encoder is given the
    // image's own size and not the frame's fields.
    if (frame.m_rotation != 0)
        image = image.transformed(QTransform().rotate(frame.m_rotation, Qt::ZAxis), Qt::FastTransformation);
    frame.m_rotation = 0;
    return image;
}

uint8_t* VclientEncoderThread::codecPixels(QImage& image, const VclientCodec& codec)
{
    // With constBits() the pixels may be shared with other images, so a codec that writes to them
    // must say so through encodeWritesPixels().
    return codec.encodeWritesPixels() ? image.bits() : const_cast<uint8_t*>(image.constBits());
}

void VclientEncoderThread::onThreadMsg(VThreadMsg* msg)
{
    CapturedFrame* captured = static_cast<CapturedFrame*>(msg->object());
    // The reference now belongs to this method; left in the message, it would be released again by
    // deleteMsg().
    msg->setObject(nullptr);
    StreamFrame* encoded = nullptr;
    if (captured) {
        QImage image = preparePicture(*captured);
        // Without a codec or a picture, encoded stays null and the captured frame still travels
        // on.
        if (m_codec && !image.isNull()) {
            uint8_t* bits = codecPixels(image, *m_codec);
            encoded = m_codec->encode(
                bits, int(image.sizeInBytes()), image.width(), image.height(), image.depth() / 8, m_quality);
        }
    }
    // The codec's buffer is rewritten by the next frame and freed with this thread, which the engine may
    // end (the camera stopped) while this frame still waits in its queue to be sent.
    if (encoded)
        encoded->keepOwnBytes();
    if (!canPost(*this, m_receiver)) {
        if (captured)
            captured->release();
        if (encoded)
            encoded->release();
        return;
    }
    // Posted even when encoded is null, so the receiver must expect that. Both references pass to
    // it with the message.
    VThreadMsg* out = m_receiver->newMsg(kMsgEncoded);
    out->setObject(encoded);
    out->setExtra(captured);
    m_receiver->postMsg(out);
}

// ---------------------------------------------------------------------------------------------
// Decoder thread

VclientDecoderThread::VclientDecoderThread(
    void* engine, VMsgReceiver* receiver, uint16_t streamId, uint64_t owner, int codecType)
    : m_engine(engine)
    , m_receiver(heldReceiver(receiver))
    , m_stats(codecType)
    , m_streamId(streamId)
    , m_owner(owner)
{
    // At most one of the two decoders is created, and the decode methods test the pointers to see
    // which one there is.
    switch (codecType) {
    case MediaCodecVP8:
    case MediaCodecH264:
    case MediaCodecH265:
        m_libraryDecoder = GenericDecoder::create(codecType, streamId, owner);
        break;
    case MediaCodecZanvo:
        m_zanvo = new VclientZanvo(streamId, owner);
        break;
    default:
        break; // no decoder: frames are read and dropped
    }
}

VclientDecoderThread::~VclientDecoderThread()
{
    killTimer(this, kDecodeTimerId);
    // Messages still queued are not handled once the thread ended; this pass frees what they carry.
    processMessages();
    // Comes after the message pass, which may still queue a frame through onThreadMsg().
    releaseQueue();
    delete m_libraryDecoder;
    delete m_zanvo;
    if (m_receiver)
        m_receiver->release();
}

void VclientDecoderThread::releaseQueue()
{
    // Each entry holds one reference, given up here without decoding the frame.
    while (m_queue.count() > 0)
        m_queue.takeFirst()->release();
    paceQueue();
}

void VclientDecoderThread::paceQueue()
{
    // The decode timer runs only while frames wait: an idle decoder does not wake its thread.
    const bool waiting = m_queue.count() > 0;
    // The flag mirrors the timer, so calling this after any change to the queue is harmless:
    // nothing happens unless the queue went from empty to filled or back.
    if (waiting == m_decodeTimerOn)
        return;
    m_decodeTimerOn = waiting;
    if (waiting)
        startTimer(this, kDecodeTimerId, kDecodeIntervalMs);
    else
        killTimer(this, kDecodeTimerId);
}

// Runs on the poster's thread, which is why the drop counter is atomic. With 60 messages waiting
// the next frame is dropped; other codes are always let through.
void VclientDecoderThread::postMsg(VThreadMsg* msg)
{
    if (msg && (msg->code() == kMsgStreamFrame || msg->code() == kMsgVideoStream)
        && queueCount() >= kMaxPendingFrameMsgs) {
        // fetch_add answers the value before the addition, so only the first drop is logged, not
        // every one.
        if (m_droppedFrameMsgs.fetch_add(1, std::memory_order_relaxed) == 0)
            VLOG << "Decoder thread of stream " << m_streamId << " falls behind; frames are dropped";
        deleteMsg(msg);
        return;
    }
    VThread::postMsg(msg);
}

void VclientDecoderThread::onThreadMsg(VThreadMsg* msg)
{
    if (msg->code() != kMsgStreamFrame && msg->code() != kMsgVideoStream)
        return;
    ObjMsg* frameMsg = static_cast<ObjMsg*>(msg->object());
    // The handler called below takes over the reference, so the message must no longer carry it.
    msg->setObject(nullptr);
    if (!frameMsg)
        return;
    if (msg->code() == kMsgStreamFrame)
        handleStreamFrame(frameMsg);
    else if (msg->code() == kMsgVideoStream)
        queueVideoStream(frameMsg);
}

void VclientDecoderThread::deleteMsg(VThreadMsg* msg)
{
    // The code is checked because only these two are known to carry an ObjMsg; another code's
    // object is left alone.
    if (!msg->target() && msg->object() && (msg->code() == kMsgStreamFrame || msg->code() == kMsgVideoStream))
        static_cast<ObjMsg*>(msg->object())->release();
    VThread::deleteMsg(msg);
}

void VclientDecoderThread::onThreadStart()
{
    pthread_setname_np(pthread_self(), "VDecoder");
}

void VclientDecoderThread::onTimer(int32_t id)
{
    if (id == kDecodeTimerId && m_queue.count() > 0)
        decodeOldest();
    // Stops the timer when the frame just decoded was the last one waiting.
    paceQueue();
}

void VclientDecoderThread::decodeOldest()
{
    // decodeStream() has many early returns and releases nothing itself, so the single release
    // below covers them all.
    ObjMsg* oldest = m_queue.takeFirst();
    decodeStream(oldest);
    oldest->release();
}

// Takes ownership of picture and rects whether or not they can be posted. The values are read back
// by position, so their order is fixed: sender, stream id, key flag, codec, option, rectangles.
void VclientDecoderThread::postPicture(QImage* picture, uint64_t sender, uint16_t streamId, bool keyFrame,
    int codecType, int frameOption, FrameRectList* rects)
{
    if (!canPost(*this, m_receiver)) {
        delete picture;
        delete rects;
        return;
    }
    VThreadMsg* out = m_receiver->newMsg(kMsgPicture);
    out->setObject(picture);
    // Borrowed: this points into the thread object, and whoever gets the message must not free it.
    out->setExtra(&m_stats);
    out->append(VVariant(static_cast<long long>(sender)));
    out->append(VVariant(int(streamId)));
    out->append(VVariant(keyFrame ? 1 : 0));
    out->append(VVariant(codecType));
    out->append(VVariant(frameOption));
    out->append(VVariant(static_cast<void*>(rects)));
    m_receiver->postMsg(out);
}

bool VclientDecoderThread::rebuildOnSizeChange(int codecType, uint64_t sender, int width, int height)
{
    // A few bytes may declare a picture of gigabytes: refuse it before any decoder sizes itself.
    if (!receivedPictureSizeAllowed(width, height))
        return false;
    // A last width of -1 means no frame has come this far yet, so the first size neither rebuilds
    // the decoder nor uses up the budget.
    if (m_lastWidth != -1 && (width != m_lastWidth || height != m_lastHeight)) {
        // A refusal leaves the last size as it was. After 640x480, a refused 1280x720 frame is
        // skipped, while the next 640x480 frame still decodes with the present decoder.
        if (!m_rebuildBudget.take(timerNowMs()))
            return false;
        if (codecType == MediaCodecZanvo) {
            delete m_zanvo;
            m_zanvo = new VclientZanvo(m_streamId, m_owner);
        } else {
            delete m_libraryDecoder;
            m_libraryDecoder = GenericDecoder::create(codecType, m_streamId, sender);
        }
    }
    m_lastWidth = width;
    m_lastHeight = height;
    return true;
}

// Owns one reference to msg, so every return has to release it. The fields are read in the order
// they lie in the message: header, payload, room id, frame number.
void VclientDecoderThread::handleStreamFrame(ObjMsg* msg)
{
    StreamFrameHeader header;
    readStreamFrameHeader(*msg, header);
    m_stats.setSize(header.width, header.height);
    if (header.payloadSize > kMaxFramePayloadBytes) {
        vlogPrintf("Size too big: width=%d height=%d, size = %u", header.width, header.height, header.payloadSize);
        msg->release();
        return;
    }
    if (header.payloadSize == 0) {
        msg->release();
        return;
    }
    // Until a first key frame has come, other frames have nothing to build on and are dropped.
    if (header.keyFrame)
        m_keyFrameSeen = true;
    else if (!m_keyFrameSeen) {
        msg->release();
        return;
    }
    m_stats.addFrameSize(int32_t(header.payloadSize));
    const uint8_t* payload = nullptr;
    // The payload is a view, not a copy of its own, so msg stays referenced until the decode is
    // over.
    if (!msg->readView(int32_t(header.payloadSize), payload)) {
        msg->release();
        return;
    }
    if (!rebuildOnSizeChange(header.codecType, header.sender, header.width, header.height)) {
        msg->release();
        return;
    }
    // The room id is not used; reading it moves the position on to the frame number.
    uint64_t roomId = 0;
    int64_t frameNumber = 0;
    msg->readU64(roomId);
    msg->readInt64(frameNumber);

    StreamFrame* decoded = nullptr;
    if (m_zanvo)
        decoded = m_zanvo->decode(payload, int(header.payloadSize), header.width, header.height, false);
    else if (m_libraryDecoder)
        decoded
            = m_libraryDecoder->decodeFrame(payload, int(header.payloadSize), header.width, header.height, frameNumber);
    if (!decoded) {
        msg->release();
        return;
    }
    QImage* picture = pictureOfFrame(*decoded);
    decoded->release();
    msg->release();
    if (picture)
        postPicture(picture, header.sender, header.streamId, header.keyFrame != 0, header.codecType, 0, nullptr);
}

void VclientDecoderThread::queueVideoStream(ObjMsg* msg)
{
    VideoStreamHeader header;
    readVideoStreamHeader(*msg, header);
    if (header.frameKind == kFrameKindKey) {
        m_keyFrameSeen = true;
        if (m_queue.count() > m_queueBound / 2)
            releaseQueue();
    } else if (!m_keyFrameSeen) {
        msg->release();
        return;
    }
    msg->rewindPayload();
    m_queue.append(msg);
    // With a bound of 30 the queue keeps at most 15 frames. A 16th has the oldest decoded right
    // away instead of dropped, since later frames may build on it.
    while (m_queue.count() > m_queueBound / 2)
        decodeOldest();
    paceQueue();
}

void VclientDecoderThread::applyGreenKey(QImage& picture)
{
    // The loop below reads each row as 32-bit pixels, so other formats are converted first.
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int r = qRed(p[x]), g = qGreen(p[x]), b = qBlue(p[x]);
            // All limits are strict. Red 100, green 200, blue 90 turns black; with blue at 100 or
            // red at 120 the pixel stays.
            if (g > r && r < kGreenKeyMaxRed && b < kGreenKeyMaxBlue && g > b && g > kGreenKeyMinGreen)
                p[x] = qRgb(0, 0, 0);
        }
    }
}

// Reads strictly in sequence, so a field must be read even where its value is unused. A return
// before postPicture() just skips the frame, but once rects exists it has to delete it too.
void VclientDecoderThread::decodeStream(ObjMsg* msg)
{
    // queueVideoStream() has already read the header once, so reading starts over.
    msg->rewindPayload();
    VideoStreamHeader header;
    readVideoStreamHeader(*msg, header);
    if (header.version > kMaxVideoStreamVersion)
        return;
    m_stats.setSize(header.width, header.height);
    QByteArray paramBlock;
    if (!readParamBlock(*msg, header.version, header.codecType, paramBlock))
        return;
    uint32_t payloadSize = 0;
    msg->readU32(payloadSize);
    if (payloadSize == 0 || payloadSize > kMaxFramePayloadBytes)
        return;
    const uint8_t* payload = nullptr;
    if (!msg->readView(int32_t(payloadSize), payload))
        return;
    m_stats.addFrameSize(int32_t(payloadSize));
    if (!rebuildOnSizeChange(header.codecType, header.sender, header.width, header.height))
        return;
    if (header.codecType != MediaCodecVP8 && !codecHasParamBlock(header.codecType))
        return;
    if (!m_libraryDecoder)
        return;

    uint64_t roomId = 0;
    msg->readU64(roomId);
    FrameRectList* rects = nullptr;
    // Only version 3 carries rectangles; for others the list stays null and is posted as null.
    if (header.version == 3) {
        rects = new FrameRectList;
        if (!readFrameRects(*msg, *rects, header.width, header.height)) {
            delete rects;
            return;
        }
    }
    int64_t frameNumber = 0;
    msg->readInt64(frameNumber);

    // The parameter sets go to the decoder ahead of the first payload that brings them, and the
    // flag keeps them from being fed with later frames. A picture this yields is released unused.
    if (m_paramSetsPending && !paramBlock.isEmpty() && codecHasParamBlock(header.codecType)) {
        m_paramSetsPending = false;
        StreamFrame* ignored = m_libraryDecoder->decodeFrame(reinterpret_cast<const uint8_t*>(paramBlock.constData()),
            paramBlock.size(), header.width, header.height, frameNumber);
        if (ignored)
            ignored->release();
    }
    StreamFrame* decoded
        = m_libraryDecoder->decodeFrame(payload, int(payloadSize), header.width, header.height, frameNumber);
    if (!decoded) {
        delete rects;
        return;
    }
    bool greenKey = false;
    if (header.version >= 2) {
        uint8_t key = 0;
        // A missing byte counts as no green key, and so does version 1, where none is read.
        greenKey = msg->readU8(key) && key != 0;
    }
    QImage* picture = pictureOfFrame(*decoded);
    decoded->release();
    if (!picture) {
        delete rects;
        return;
    }
    if (greenKey)
        applyGreenKey(*picture);
    // Comes after the green key, whose red and blue limits differ (120 and 100): swapping first
    // would test each channel against the other's limit.
    if (header.swapRedBlue)
        *picture = picture->rgbSwapped();
    // The sender and stream id are those the decoder was created with, not the ones in this
    // header. The picture and rects now belong to postPicture().
    postPicture(picture, m_libraryDecoder->owner(), m_libraryDecoder->streamId(), header.frameKind == kFrameKindKey,
        header.codecType, header.frameOption, rects);
}
