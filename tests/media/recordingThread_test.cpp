// The local recorder on driven time, with a room-bridge double that answers composition requests (403)
// with 404 and collects the end (400): file naming and folders, a recording read back with libwebm's
// parser and the FFmpeg tools, pausing, drawing pictures, and messages after the stop.
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "media/codecThreads.h"
#include "media/recordingThread.h"
#include "recordingTestSupport.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "support/threadCalls.h"
#include "webmReadBack.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using testsupport::runUntil;

using recordingtest::DrivenClock;

namespace {

// The room bridge as the recorder sees it. Runs in the recorder's thread.
class BridgeDouble : public VMsgReceiver {
public:
    void postMsg(VThreadMsg* msg) override
    {
        const VThreadMsg* read = msg;
        if (msg->code() == RecordingThread::kMsgComposeRequest) {
            auto* canvas = static_cast<QImage*>(msg->object());
            auto* preview = static_cast<QPixmap*>(read->count() > 0 ? read->at(0).toPointer() : nullptr);
            int request;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                request = ++requests;
                if (preview) {
                    ++previews;
                    previewSize = preview->size();
                }
                lastBgrFlag = msg->value1();
                lastCanvas = canvas->copy();
            }
            if (paint)
                paint(*canvas, request);
            delete preview;
            if (!answer) {
                deleteMsg(msg);
                return;
            }
            VThreadMsg* answer = thread->newMsg(RecordingThread::kMsgComposed);
            answer->append(VVariant(answerBgr ? 1 : 0));
            answer->append(VVariant(answerRestart.exchange(false) ? 1 : 0));
            thread->postMsg(answer);
        } else if (msg->code() == RecordingThread::kMsgFinished) {
            std::lock_guard<std::mutex> lock(m_mutex);
            finished = true;
            result = int(read->at(0).toInt64());
            finishedObject = msg->object();
            m_changed.notify_all();
        }
        deleteMsg(msg);
    }
    bool waitFinished(int ms = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished; });
    }
    QImage canvasCopy()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return lastCanvas;
    }

    RecordingThread* thread = nullptr;
    std::function<void(QImage&, int)> paint;
    bool answer = true; // false: the composition stays outstanding
    bool answerBgr = false;
    std::atomic<bool> answerRestart { false };
    int requests = 0;
    int previews = 0;
    QSize previewSize;
    int64_t lastBgrFlag = 0;
    bool finished = false;
    int result = -1;
    void* finishedObject = nullptr;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QImage lastCanvas;
};

// Samples of a tone with a running phase, in blocks.
class Tone {
public:
    Tone(double frequency, double amplitude)
        : m_frequency(frequency)
        , m_amplitude(amplitude)
    {
    }
    char* block(int bytes)
    {
        auto* out = new char[size_t(bytes)];
        auto* samples = reinterpret_cast<int16_t*>(out);
        for (int i = 0; i < bytes / 2; ++i, ++m_index)
            samples[i] = int16_t(m_amplitude * std::sin(2 * M_PI * m_frequency * double(m_index) / 16000.0));
        return out;
    }

private:
    double m_frequency;
    double m_amplitude;
    int64_t m_index = 0;
};

class RecordingThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bridge = new BridgeDouble;
    }
    void TearDown() override
    {
        if (thread) {
            if (thread->state() == VThread::StateRunning || thread->state() == VThread::StateCreated)
                stopAndWait();
            EXPECT_TRUE(thread->waitForEnd(5000));
            delete thread;
        }
        bridge->release();
    }
    void start(const QString& folder)
    {
        thread = new RecordingThread(bridge, folder, &clock);
        bridge->thread = thread;
        thread->start();
    }
    void waitStarted()
    {
        EXPECT_TRUE(runUntil([&] { return thread->state() != VThread::StateCreated; }));
    }
    // Runs f in the recorder's thread after everything posted before; false when the thread did not run it.
    // A tick may encode many frames (slow under the sanitizers): the limit is generous.
    bool inThread(const std::function<void()>& f) { return testsupport::runInThread(thread, f, 60000); }
    bool sync()
    {
        return inThread([] {});
    }
    bool tick()
    {
        RecordingThread* t = thread;
        return inThread([t] { t->onPaceTimer(); });
    }
    void post(int32_t code, void* object, int64_t value)
    {
        VThreadMsg* msg = thread->newMsg(code);
        msg->setObject(object);
        msg->setValue1(value);
        thread->postMsg(msg);
    }
    // Moves driven time on in 20 ms steps, feeding a microphone block and a speaker copy (when the tones
    // are given) each step and ticking every third step.
    void run(int64_t ms, Tone* microphone, Tone* speaker)
    {
        for (int64_t t = 0; t < ms; t += 20) {
            clock.advance(20);
            if (microphone)
                post(RecordingThread::kMsgMicrophone, microphone->block(640), 640);
            if (speaker)
                post(RecordingThread::kMsgSpeaker, speaker->block(640), 640);
            if (++m_steps % 3 == 0) {
                ASSERT_TRUE(tick());
            }
        }
        ASSERT_TRUE(tick());
    }
    void stopAndWait()
    {
        post(RecordingThread::kMsgStop, nullptr, 0);
        ASSERT_TRUE(bridge->waitFinished());
        ASSERT_TRUE(thread->waitForEnd(5000));
    }
    static QImage solid(int width, int height, QColor colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    static QColor at(const QImage& canvas, int x, int y) { return QColor(canvas.pixel(x, y)); }

    QTemporaryDir dir;
    DrivenClock clock;
    BridgeDouble* bridge = nullptr;
    RecordingThread* thread = nullptr;
    int m_steps = 0;
};

TEST_F(RecordingThreadTest, TheFileIsNamedAfterTheStartTimeInTheFolder)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    EXPECT_EQ(thread->fileName(), QStringLiteral("Rec03-03-2026_14-05-09.webm"));
    EXPECT_EQ(thread->filePath(), dir.path() + QStringLiteral("/Rec03-03-2026_14-05-09.webm"));
    EXPECT_TRUE(QFile::exists(thread->filePath()));
    EXPECT_TRUE(thread->isPaceTimerActive());
    stopAndWait();
    EXPECT_EQ(bridge->result, RecordingThread::kResultOk);
    EXPECT_EQ(bridge->finishedObject, static_cast<void*>(thread));
}

TEST_F(RecordingThreadTest, AnUnusableFolderFallsBackToTheDocumentsAndIsStored)
{
    const QString blocker = dir.path() + QStringLiteral("/plain-file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    testsupport::LogCapture log;
    start(blocker + QStringLiteral("/recordings"));
    ASSERT_TRUE(sync());
    const QString documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).first();
    EXPECT_EQ(thread->folder(), documents);
    EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/Rec03-03-2026_14-05-09.webm")));
    EXPECT_EQ(log.count(QStringLiteral("Unable to use the recording location ") + blocker), 1);
    EXPECT_EQ(log.count(QStringLiteral("Resetting default recording location ") + documents), 1);
    PVQSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("Settings/recordingLocation")).toString(), documents);
    stopAndWait();
    EXPECT_EQ(bridge->result, RecordingThread::kResultOk);
}

TEST_F(RecordingThreadTest, AFileThatCannotBeCreatedEndsWithResult2)
{
    // A folder in the file's place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Rec03-03-2026_14-05-09.webm")));
    start(dir.path());
    ASSERT_TRUE(bridge->waitFinished());
    EXPECT_EQ(bridge->result, RecordingThread::kResultNoFile);
    EXPECT_EQ(bridge->finishedObject, static_cast<void*>(thread));
    EXPECT_TRUE(thread->waitForEnd(5000));
    EXPECT_EQ(bridge->requests, 0);
}

TEST_F(RecordingThreadTest, AWriterThatCannotWriteEndsWithResult3)
{
    // The file is there but every write fails (no space left).
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir.path() + QStringLiteral("/Rec03-03-2026_14-05-09.webm")));
    start(dir.path());
    // A canvas of noise: frames big enough to be written out at once.
    bridge->paint = [](QImage& canvas, int request) {
        uint32_t seed = uint32_t(request) * 2654435761u;
        for (int y = 0; y < canvas.height(); ++y) {
            uchar* line = canvas.scanLine(y);
            for (int x = 0; x < canvas.width() * 3; ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = uchar(seed >> 24);
            }
        }
    };
    waitStarted();
    // The first write that reaches the file fails, and the thread ends by itself.
    for (int i = 0; i < 60 && thread->state() == VThread::StateRunning; ++i) {
        clock.advance(200);
        ASSERT_TRUE(tick());
    }
    ASSERT_TRUE(bridge->waitFinished());
    EXPECT_EQ(bridge->result, RecordingThread::kResultWriteFailed);
    EXPECT_LT(thread->framesWritten(), 180u); // ended before the twelve driven seconds were over
}

TEST_F(RecordingThreadTest, AudioBytesPerFrameKeepUpWith16000SamplesASecond)
{
    int total = 0;
    for (uint64_t n = 0; n < 15; ++n) {
        const int bytes = RecordingThread::audioBytesForFrame(n);
        EXPECT_TRUE(bytes == 2132 || bytes == 2134) << n;
        total += bytes;
    }
    EXPECT_EQ(total, 32000);
    EXPECT_EQ(RecordingThread::audioBytesForFrame(15), RecordingThread::audioBytesForFrame(0));
}

// A canvas that moves: a dark blue ground with a white square 40 pixels further right on every request
// (starting again at the left edge).
void paintMoving(QImage& canvas, int request)
{
    QPainter painter(&canvas);
    painter.fillRect(canvas.rect(), QColor(20, 40, 160));
    painter.fillRect(QRect((40 * request) % 1120, 400, 160, 160), Qt::white);
}

TEST_F(RecordingThreadTest, ThreeSecondsWithTwoTonesReadBackWhole)
{
    bridge->paint = paintMoving;
    start(dir.path());
    ASSERT_TRUE(sync());
    Tone microphone(440.0, 8000.0);
    Tone speaker(1000.0, 8000.0);
    run(3000, &microphone, &speaker);
    stopAndWait();
    ASSERT_EQ(bridge->result, RecordingThread::kResultOk);
    // Every second composition request carried a preview of 160 x 120.
    EXPECT_GT(bridge->requests, 40);
    EXPECT_NEAR(bridge->previews, bridge->requests / 2, 1);
    EXPECT_EQ(bridge->previewSize, QSize(160, 120));
    EXPECT_EQ(thread->framesWritten(), 45u);
    EXPECT_EQ(thread->audioBytesWritten(), 3000u * 32);
    EXPECT_EQ(thread->silentBytesWritten(), 0u);

    const QString path = thread->filePath();
    webmtest::expectRecorderFile(path, 3.0);
    if (HasFatalFailure())
        return;

    // Decoded, both tones sound in every 100 ms up to the last 100 ms.
    const std::vector<int16_t> samples = webmtest::decodeAudio(path);
    ASSERT_GE(samples.size(), size_t(16000 * 2.9));
    const size_t window = 1600;
    const size_t end = std::min(samples.size(), size_t(48000)) - window;
    for (size_t from = window; from + window <= end; from += window) {
        EXPECT_GT(webmtest::toneShare(&samples[from], window, 440.0), 0.2) << from;
        EXPECT_GT(webmtest::toneShare(&samples[from], window, 1000.0), 0.2) << from;
    }

    // The first frame shows the first composed canvas; a later one shows the square moved on.
    const QString artifacts = testsupport::artifactDir();
    QDir().mkpath(artifacts);
    const QString firstPng = artifacts + QStringLiteral("/recording-first-frame.png");
    const QString laterPng = artifacts + QStringLiteral("/recording-frame-30.png");
    QFile::remove(firstPng);
    QFile::remove(laterPng);
    // The recording itself is kept beside the pictures, to play or probe by hand.
    QFile::remove(artifacts + QStringLiteral("/recording-3s.webm"));
    QFile::copy(path, artifacts + QStringLiteral("/recording-3s.webm"));
    int code = -1;
    webmtest::runTool(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), path,
            QStringLiteral("-frames:v"), QStringLiteral("1"), firstPng },
        &code);
    ASSERT_EQ(code, 0);
    webmtest::runTool(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), path,
            QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,30)"), QStringLiteral("-frames:v"),
            QStringLiteral("1"), laterPng },
        &code);
    ASSERT_EQ(code, 0);
    const QImage first(firstPng);
    const QImage later(laterPng);
    ASSERT_EQ(first.size(), QSize(1280, 960));
    ASSERT_EQ(later.size(), QSize(1280, 960));
    auto near = [](QColor got, QColor want) {
        return std::abs(got.red() - want.red()) < 30 && std::abs(got.green() - want.green()) < 30
            && std::abs(got.blue() - want.blue()) < 30;
    };
    EXPECT_TRUE(near(at(first, 640, 100), QColor(20, 40, 160))) << at(first, 640, 100).name().toStdString();
    EXPECT_TRUE(near(at(first, 120, 480), Qt::white)) << at(first, 120, 480).name().toStdString();
    EXPECT_TRUE(near(at(first, 1000, 480), QColor(20, 40, 160)));
    EXPECT_TRUE(near(at(later, 120, 480), QColor(20, 40, 160))) << at(later, 120, 480).name().toStdString();
}

TEST_F(RecordingThreadTest, WithoutAudioEveryChunkIsSilence)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    run(1000, nullptr, nullptr);
    stopAndWait();
    ASSERT_GT(thread->framesWritten(), 10u);
    EXPECT_EQ(thread->audioChunksWritten(), thread->framesWritten());
    EXPECT_EQ(thread->silentBytesWritten(), thread->audioBytesWritten());
    const std::vector<int16_t> samples = webmtest::decodeAudio(thread->filePath());
    ASSERT_GT(samples.size(), 10000u);
    int loudest = 0;
    for (int16_t s : samples)
        loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_EQ(loudest, 0);
}

TEST_F(RecordingThreadTest, APauseWritesNothingAndResumesWithoutABurst)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    Tone microphone(440.0, 8000.0);
    Tone speaker(1000.0, 8000.0);
    run(1000, &microphone, &speaker);
    // One frame per 66.667 ms of active time, counted from one interval after the start.
    EXPECT_EQ(thread->framesWritten(), 13u);

    thread->postPause(true);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(thread->isPaused());
    EXPECT_FALSE(thread->isPaceTimerActive());
    run(2000, &microphone, &speaker); // ticks and sound of the paused stretch
    EXPECT_EQ(thread->framesWritten(), 13u);

    thread->postPause(false);
    ASSERT_TRUE(sync());
    EXPECT_TRUE(thread->isPaceTimerActive());
    // The count goes on from the active time, as if there had been no pause: 1100 ms, then 2000 ms.
    run(100, &microphone, &speaker);
    EXPECT_EQ(thread->framesWritten(), 15u);
    run(900, &microphone, &speaker);
    EXPECT_EQ(thread->framesWritten(), 28u);
    stopAndWait();
    // Only the two active seconds of sound reached the file, all of it.
    EXPECT_EQ(thread->framesWritten(), 30u);
    EXPECT_EQ(thread->audioBytesWritten(), 2u * 32000);
    EXPECT_EQ(thread->silentBytesWritten(), 0u);
    EXPECT_EQ(bridge->result, RecordingThread::kResultOk);
}

TEST_F(RecordingThreadTest, PicturesWithin1200MsOfAStartResumeOrRestartAreNotDrawn)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    auto drawRed = [this] {
        post(RecordingThread::kMsgRemotePicture, new QImage(solid(1280, 960, Qt::red)), 0);
        EXPECT_TRUE(tick());
        return at(bridge->canvasCopy(), 640, 480);
    };
    auto drawBlue = [this] {
        auto* frame = new CapturedFrame;
        frame->m_image = solid(640, 480, Qt::blue);
        frame->m_width = 640;
        frame->m_height = 480;
        frame->addRef(); // the test's own reference
        post(RecordingThread::kMsgCameraFrame, static_cast<RefCounter*>(frame), 0);
        EXPECT_TRUE(tick());
        EXPECT_EQ(frame->refCount(), 1); // the recorder released its reference
        frame->release();
        return at(bridge->canvasCopy(), 640, 480);
    };
    clock.advance(1100);
    EXPECT_EQ(drawRed(), QColor(Qt::black)); // 1100 ms after the start
    clock.advance(200);
    EXPECT_EQ(drawRed(), QColor(Qt::red));
    EXPECT_EQ(drawBlue(), QColor(Qt::blue)); // a camera frame, scaled to the canvas

    bridge->answerRestart = true;
    EXPECT_TRUE(tick()); // answered with a restart request
    EXPECT_TRUE(sync());
    clock.advance(600);
    EXPECT_EQ(drawRed(), QColor(Qt::blue));
    clock.advance(700);
    EXPECT_EQ(drawRed(), QColor(Qt::red));

    thread->postPause(true);
    EXPECT_TRUE(sync());
    clock.advance(3000);
    thread->postPause(false);
    EXPECT_TRUE(sync());
    clock.advance(1000);
    EXPECT_EQ(drawBlue(), QColor(Qt::red)); // 1000 ms after the resume
    clock.advance(300);
    EXPECT_EQ(drawBlue(), QColor(Qt::blue));
}

TEST_F(RecordingThreadTest, ARemotePictureIsTurnedAndCentredOnBlack)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    clock.advance(1300);
    // 200 x 100: the left half red, the right half green.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QPainter(&picture).fillRect(QRect(0, 0, 100, 100), Qt::red);
    struct Case {
        int turns;
        QPoint red, green;
        QList<QPoint> black;
    };
    const QList<Case> cases {
        // Not turned: 1280 x 640 at y 160.
        { 0, { 320, 480 }, { 960, 480 }, { { 640, 100 }, { 640, 860 } } },
        // A quarter turn clockwise: the left half goes to the top; 480 x 960 at x 400.
        { 1, { 640, 240 }, { 640, 720 }, { { 200, 480 }, { 1080, 480 } } },
        { 2, { 960, 480 }, { 320, 480 }, { { 640, 100 }, { 640, 860 } } },
        { 3, { 640, 720 }, { 640, 240 }, { { 200, 480 }, { 1080, 480 } } },
    };
    for (const Case& c : cases) {
        post(RecordingThread::kMsgRemotePicture, new QImage(picture), c.turns);
        ASSERT_TRUE(tick());
        const QImage canvas = bridge->canvasCopy();
        EXPECT_EQ(at(canvas, c.red.x(), c.red.y()), QColor(Qt::red)) << c.turns;
        EXPECT_EQ(at(canvas, c.green.x(), c.green.y()), QColor(Qt::green)) << c.turns;
        for (const QPoint& p : c.black)
            EXPECT_EQ(at(canvas, p.x(), p.y()), QColor(Qt::black)) << c.turns;
    }
}

TEST_F(RecordingThreadTest, StoppingWritesAllWaitingAudio)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    Tone microphone(440.0, 8000.0);
    // 5120 bytes wait at the stop: two frames (2132 + 2134 bytes) and the 854 bytes left over.
    for (int i = 0; i < 8; ++i)
        post(RecordingThread::kMsgMicrophone, microphone.block(640), 640);
    stopAndWait();
    EXPECT_EQ(thread->framesWritten(), 2u);
    EXPECT_EQ(thread->audioBytesWritten(), 5120u);
    EXPECT_EQ(bridge->result, RecordingThread::kResultOk);
}

TEST_F(RecordingThreadTest, AStopDuringACompositionLeavesTheCanvasToTheComposer)
{
    // The composer paints red and has not answered when the stop comes.
    bridge->answer = false;
    bridge->paint = [](QImage& canvas, int) { canvas.fill(Qt::red); };
    start(dir.path());
    ASSERT_TRUE(sync());
    ASSERT_TRUE(tick());
    ASSERT_EQ(bridge->requests, 1);
    Tone microphone(440.0, 8000.0);
    for (int i = 0; i < 8; ++i)
        post(RecordingThread::kMsgMicrophone, microphone.block(640), 640);
    stopAndWait();
    ASSERT_EQ(thread->framesWritten(), 2u);
    // The frames written at the stop repeat the last picture written (none yet: black), not the canvas.
    const QString png = dir.path() + QStringLiteral("/first.png");
    int code = -1;
    webmtest::runTool(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), thread->filePath(),
            QStringLiteral("-frames:v"), QStringLiteral("1"), png },
        &code);
    ASSERT_EQ(code, 0);
    const QImage first(png);
    ASSERT_EQ(first.size(), QSize(1280, 960));
    const QColor centre = at(first, 640, 480);
    EXPECT_LT(centre.red(), 30) << centre.name().toStdString();
    EXPECT_LT(centre.green(), 30);
}

TEST_F(RecordingThreadTest, MessagesAfterTheStopAreDroppedAndTheirPayloadsFreed)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    stopAndWait();
    testsupport::LogCapture log;
    auto* frame = new CapturedFrame;
    frame->addRef();
    post(RecordingThread::kMsgCameraFrame, static_cast<RefCounter*>(frame), 0);
    EXPECT_EQ(frame->refCount(), 1);
    frame->release();
    post(RecordingThread::kMsgMicrophone, new uint8_t[640], 640);
    post(RecordingThread::kMsgSpeaker, new char[100], 100);
    post(RecordingThread::kMsgRemotePicture, new QImage(64, 48, QImage::Format_RGB32), 1);
    post(RecordingThread::kMsgBotAudio, new ObjMsg(43), 0);
    EXPECT_EQ(log.count(QStringLiteral("warning--msgs are coming in after stop requested")), 5);
    // The leak checker sees that every payload was freed.
}

TEST_F(RecordingThreadTest, TheBotUserResetIsLogged)
{
    start(dir.path());
    ASSERT_TRUE(sync());
    testsupport::LogCapture log;
    post(RecordingThread::kMsgBotResetUser, nullptr, 4242);
    ASSERT_TRUE(sync());
    EXPECT_EQ(log.count(QStringLiteral("bot is resetting audio for user:4242")), 1);
}

} // namespace
