// The recorder feed: while a local recording runs, the media that pass through the room are copied to
// the recorder thread as thread messages; otherwise they are released as usual.
#include "base/objMsg.h"
#include "media/codecThreads.h"
#include "ui/room/qClientRoom.h"

#include <QPixmap>
#include <cstring>

void QClientRoom::setRecorder(VMsgReceiver* recorder)
{
    if (recorder == m_recorder)
        return;
    if (recorder)
        recorder->addRef();
    if (m_recorder)
        m_recorder->release();
    m_recorder = recorder;
}

void QClientRoom::sendToRecorder(int32_t code, void* object, int64_t value)
{
    VThreadMsg* msg = m_recorder->newMsg(code, nullptr);
    msg->setObject(object);
    msg->setValue1(value);
    m_recorder->postMsg(msg);
}

void QClientRoom::onLocalAudioFrame(uint8_t* bytes)
{
    if (bytes && isLocalRecordingRunning() && isMicOn()) {
        sendToRecorder(kRecorderMicFrame, bytes, kRecorderMicFrameBytes);
        return;
    }
    RoomModel::onLocalAudioFrame(bytes);
}

void QClientRoom::onBotAudio(ObjMsg* msg)
{
    if (msg && isLocalRecordingRunning()) {
        sendToRecorder(kRecorderBotAudio, msg, 0);
        return;
    }
    RoomModel::onBotAudio(msg);
}

void QClientRoom::onManagerBlock(const char* block, uint32_t size)
{
    RoomModel::onManagerBlock(block, size);
    if (!block || size == 0 || !isLocalRecordingRunning() || !isSpeakerOn())
        return;
    auto* copy = new char[size];
    std::memcpy(copy, block, size);
    sendToRecorder(kRecorderSpeakerCopy, copy, int64_t(size));
}

void QClientRoom::onVideoFrame(uint64_t userId, uint16_t streamId, const QImage& picture, bool keyFrame, int codecType,
    int option, const FrameRectList* rectangles)
{
    RoomModel::onVideoFrame(userId, streamId, picture, keyFrame, codecType, option, rectangles);
    if (isLocalRecordingRunning() && mediaObjects().count() == 1)
        sendToRecorder(kRecorderRemotePicture, new QImage(picture), option);
}

void QClientRoom::onVideoOneFrame(CapturedFrame* frame)
{
    RoomModel::onVideoOneFrame(frame);
    videoMessageFrame(frame, 1);
    if (frame && isLocalRecordingRunning() && videoOneState() == 1) {
        frame->addRef();
        sendToRecorder(kRecorderCameraFrame, static_cast<RefCounter*>(frame), 0);
    }
    takeCameraStill(0, frame);
}

void QClientRoom::onVideoTwoFrame(CapturedFrame* frame)
{
    RoomModel::onVideoTwoFrame(frame);
    videoMessageFrame(frame, 2);
    if (frame && isLocalRecordingRunning()) {
        frame->addRef();
        sendToRecorder(kRecorderCameraFrame, static_cast<RefCounter*>(frame), 0);
    }
    takeCameraStill(1, frame);
}

void QClientRoom::postToRecorder(VThreadMsg* msg)
{
    // The recorder's frame request: the canvas in the pointer field (the recorder's), the colour-order
    // flag in the integer field and the preview picture, owned by the request, as its argument.
    QPixmap* preview = msg->count() > 0 ? static_cast<QPixmap*>(msg->at(0).toPointer()) : nullptr;
    bool bgr = msg->value1() == 1;
    const int restart = composeRecordingFrame(msg->object(), preview, bgr);
    delete preview;
    if (!m_recorder)
        return;
    VThreadMsg* answer = m_recorder->newMsg(kRecorderComposed, nullptr);
    answer->append(VVariant(bgr ? 1 : 0));
    answer->append(VVariant(restart));
    m_recorder->postMsg(answer);
}
