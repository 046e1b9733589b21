#pragma once
// What the room session needs of a media tile of the room window: speaking notices, decoded remote
// pictures and local camera pictures, and the tile's owner, stream and kind. The tile copies what it
// keeps of a picture.
#include "media/videoFrameMsg.h"

#include <QImage>
#include <cstdint>

class StreamStats;

class VideoPlayerInterface {
public:
    static constexpr int kKindVideo = 0;

    virtual ~VideoPlayerInterface() = default;
    virtual void onSpeakingStarted(uint64_t userId) = 0;
    virtual void onSpeakingStopped(uint64_t userId) = 0;
    // rectangles: the changed areas of the picture, or null.
    virtual void showVideoFrame(
        const QImage& picture, bool keyFrame, int codecType, int option, const FrameRectList* rectangles)
        = 0;
    virtual void showImage(const QImage& picture) { }

    uint64_t m_userId = 0;
    uint16_t m_streamId = 0;
    int m_kind = kKindVideo;
    const StreamStats* m_stats = nullptr; // written by the room session
};
