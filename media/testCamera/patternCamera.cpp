/*
 * Paints a synthetic picture and feeds it to a session from a dedicated thread. The constructor
 * starts the thread, run() loops under m_lock and gives the lock up only while it pauses, and the
 * destructor sets m_stop, wakes the loop and joins it before it lets the buffer go.
 */
#include "media/testCamera/patternCamera.h"

#include "base/userPrefs.h"
#include "base/vthreadMsg.h"
#include "media/videoBuffer.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

QImage cameraPattern(int n, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int side = std::max(8, height / 4);
    // The square moves 4 pixels a frame and wraps before it would cross the right edge: at 640 x
    // 480 the side is 120 and left runs from 80 up to 516, then returns to 0.
    const int left = (width / 8 + 4 * n) % std::max(1, width - side);
    const int top = height / 4;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool square = x >= left && x < left + side && y >= top && y < top + side;
            line[x] = square ? qRgb(240, 230, 20) : qRgb((x * 255) / width, (y * 255) / height, 90);
        }
    }
    return image;
}

// m_thread is the last member declared, so run() finds the others already built.
PatternCamera::PatternCamera(std::shared_ptr<CameraLink> link, int id, QSize size, const std::atomic<int>& intervalMs)
    : m_link(std::move(link))
    , m_id(id)
    , m_size(size)
    , m_intervalMs(intervalMs)
    , m_buffer(new VideoBuffer)
    , m_thread([this] { run(); })
{
}

PatternCamera::~PatternCamera()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_buffer->release();
}

void PatternCamera::run()
{
    // Named, so that measurements can tell the camera's own work from the client's.
    pthread_setname_np(pthread_self(), "testcamera");
    int n = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stop) {
        // The buffer is ours again once the session let go of the last frame.
        if (m_buffer->refCount() == 1) {
            // This reference travels with the message; until it is released the count stays above
            // 1 and later rounds send nothing.
            m_buffer->addRef();
            m_buffer->m_image = cameraPattern(n++, m_size.width(), m_size.height());
            // Inverted as a real camera's capture is.
            if (gFlipCameraVertically.load())
                m_buffer->m_image = m_buffer->m_image.mirrored(false, true);
            m_buffer->m_width = m_size.width();
            m_buffer->m_height = m_size.height();
            auto* msg = new VThreadMsg(kCameraMsgFrame, nullptr);
            msg->append(VVariant(m_id));
            msg->setObject(static_cast<RefCounter*>(m_buffer));
            m_link->post(msg);
            ++m_posted;
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs.load()), [this] { return m_stop; });
    }
}
