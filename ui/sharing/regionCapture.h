#pragma once
// Screen sharing's pictures: one room's pixel buffer and the grab of a desktop rectangle into it, with the
// pointer drawn in, black beyond the screens, and the windows above a shared window covered. Everything
// runs on the GUI thread: the capture thread object only serves requests through its handler.
#include "base/vqthread.h"

#include <QList>
#include <QRect>
#include <cstdint>

class VThreadMsg;

struct RegionCapture {
    RegionCapture() { init(); }
    ~RegionCapture()
    {
        freeBuffer();
        releaseSharedPicture();
    }
    RegionCapture(const RegionCapture&) = delete;
    RegionCapture& operator=(const RegionCapture&) = delete;

    void init();
    void freeBuffer();
    // Contents undefined afterwards.
    void resize(int newWidth, int newHeight);
    // Writes the three low bytes of each 32-bit pixel, lowest first; destination may be source.
    static void packRgb24(int count, const uint8_t* source, uint8_t* destination);
    // Fills the buffer with the rectangle in global desktop coordinates as packed 24-bit pixels. False when
    // the window system gives no picture: the buffer and the last grab time are left as they were.
    bool grab(int x, int y, int grabWidth, int grabHeight);

    // Test seam: the screens' geometries (empty: the application's screens).
    static void setScreenGeometriesForTest(const QList<QRect>& screens);
    static QList<QRect> screenGeometries();
    // Test seam: false makes every grab go through Qt's screen grab instead of the X server's shared memory.
    static void setSharedMemoryAllowedForTest(bool allowed);

    static constexpr int kNonSharedWiden = 10; // left and top; right and bottom twice as much
    static constexpr int kTextCellWidth = 200;
    static constexpr int kTextCellHeight = 60;
    static constexpr int kTextInset = 10;
    static constexpr int kTextMinSide = 21;
    static constexpr int kTextPointSize = 14;

    int width = 0;
    int height = 0;
    int bufferSize = 0; // width x height x 4; the packed picture uses the first three quarters
    uint8_t* pixels = nullptr;
    int lastGrabTime = 0; // ms
    bool lastGrabShared = false; // the last grab read the screen through the X server's shared memory

private:
    struct SharedPicture;
    // The 32-bit picture the X server writes into, kept from grab to grab while big enough.
    SharedPicture* sharedPicture = nullptr;
    void releaseSharedPicture();
    // Reads the rectangle into the shared picture, black where it leaves the desktop. False when the server
    // cannot (no MIT-SHM, another pixel layout, an error): the caller grabs through Qt instead.
    bool readShared(int x, int y, int grabWidth, int grabHeight);
};

class CaptureThread : public VQthread {
    Q_OBJECT

public:
    static constexpr int32_t kMsgCapture = 56; // object: the RegionCapture; arguments x, y, width, height

    CaptureThread();
    // Serves a capture request no sooner than twice the last grab's time after the previous one; every
    // request of code 56 is answered with captured().
    void onThreadMsg(VThreadMsg* msg) override;

signals:
    void captured(bool ok);

private:
    int64_t m_stopwatchStart; // timerNowMs when the last request was served (or at construction)
};
