// The recorder feed: while a local recording runs, the media that pass through the room go to the
// recording's recorder; otherwise they are handled as usual.
#include "ui/room/qClientRoom.h"
#include "ui/room/roomRecording.h"

void QClientRoom::onLocalAudioFrame(uint8_t* bytes)
{
    if (!m_recording->takeMicFrame(bytes))
        RoomModel::onLocalAudioFrame(bytes);
}

void QClientRoom::onBotAudio(ObjMsg* msg)
{
    if (!m_recording->takeBotAudio(msg))
        RoomModel::onBotAudio(msg);
}

void QClientRoom::onManagerBlock(const char* block, uint32_t size)
{
    RoomModel::onManagerBlock(block, size);
    m_recording->copySpeakerBlock(block, size);
}

void QClientRoom::onVideoFrame(uint64_t userId, uint16_t streamId, const QImage& picture, bool keyFrame, int codecType,
    int option, const FrameRectList* rectangles)
{
    RoomModel::onVideoFrame(userId, streamId, picture, keyFrame, codecType, option, rectangles);
    m_recording->copyRemotePicture(picture, option);
}

void QClientRoom::onVideoOneFrame(CapturedFrame* frame)
{
    RoomModel::onVideoOneFrame(frame);
    videoMessageFrame(frame, 1);
    m_recording->copyCameraFrame(frame, 1);
    takeCameraStill(0, frame);
}

void QClientRoom::onVideoTwoFrame(CapturedFrame* frame)
{
    RoomModel::onVideoTwoFrame(frame);
    videoMessageFrame(frame, 2);
    m_recording->copyCameraFrame(frame, 2);
    takeCameraStill(1, frame);
}

void QClientRoom::postToRecorder(VThreadMsg* msg)
{
    m_recording->onFrameRequest(msg);
}
