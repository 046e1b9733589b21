#pragma once
// A camera without a device: a thread of its own that posts a moving pattern as camera frames (5444)
// through a back end's link, through the same path a real camera's frames take. One frame is in flight
// at a time, by its buffer's reference count.
#include "media/telvarVideo.h"

#include <QImage>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class VideoBuffer;

// Frame n of the pattern: a gradient with a bright square that moves with n.
QImage cameraPattern(int n, int width, int height);

class PatternCamera {
public:
    // Starts posting at once; the pause between frames is read before each pause, so its owner may
    // change it while the camera runs.
    PatternCamera(std::shared_ptr<CameraLink> link, int id, QSize size, const std::atomic<int>& intervalMs);
    ~PatternCamera();
    PatternCamera(const PatternCamera&) = delete;
    PatternCamera& operator=(const PatternCamera&) = delete;

    int framesPosted() const { return m_posted; }

private:
    void run();

    std::shared_ptr<CameraLink> m_link;
    int m_id;
    QSize m_size;
    const std::atomic<int>& m_intervalMs;
    VideoBuffer* m_buffer;
    std::atomic<int> m_posted { 0 };
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
