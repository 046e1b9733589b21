#pragma once
// A captured camera frame as it travels from a camera thread to the manager session and on to the
// rooms (kCameraMsgFrame). One frame per camera is in flight: the capture object holds one
// reference for its whole life and hands on the next frame only while nobody else holds one.
#include "media/codecThreads.h"

class VideoBuffer : public CapturedFrame {
public:
    VideoBuffer() = default;
};
