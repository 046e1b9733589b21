/*
 * Records from one message loop: pictures are drawn onto m_canvas, sound waits in two buffers, and
 * a timer tick mixes the sound, writes the frames that active time has made due and lends the
 * canvas to the owner for composing. m_composing marks that loan: until kMsgComposed arrives,
 * ticks write nothing and new pictures are dropped. m_writerOpen says whether the writer may be
 * used, and the path that clears it also finalizes the file, so this happens once. cleanVThread()
 * closes what is still open and reports the result.
 */
#include "media/recordingThread.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "base/userPrefs.h"
#include "media/codecThreads.h"
#include "media/ostrelWebm.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QStandardPaths>
#include <QTimer>
#include <QTransform>
#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr double kFrameIntervalMs = 1000.0 / double(RecordingThread::kFrameRate);
constexpr double kFramesPerMs = double(RecordingThread::kFrameRate) / 1000.0;
constexpr int kBytesPerSample = int(RecordingThread::kBitsPerSample / 8 * RecordingThread::kChannels);
constexpr uint64_t kWholeFrameRate = uint64_t(RecordingThread::kFrameRate);

// Clips a sum of two samples to the 16-bit range: 30000 + 10000 becomes 32767, where a plain cast
// would wrap to -25536.
int16_t saturate(int value)
{
    return int16_t(std::clamp(value, -32768, 32767));
}

} // namespace

int64_t RecordingClock::monotonicMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QDateTime RecordingClock::localNow() const
{
    return QDateTime::currentDateTime();
}

int RecordingClock::paceIntervalMs() const
{
    return RecordingThread::kPaceIntervalMs;
}

RecordingThread::RecordingThread(VMsgReceiver* owner, const QString& folder, const RecordingClock* clock)
    : VQthread(owner)
    , m_folder(folder)
    , m_clock(clock)
{
    // The stopwatches keep the bare pointer, so a clock passed in must outlive this object.
    if (!m_clock) {
        m_ownClock = std::make_unique<RecordingClock>();
        m_clock = m_ownClock.get();
    }
    m_paceClock.clock = m_clock;
    m_startClock.clock = m_clock;
}

RecordingThread::~RecordingThread()
{
    // Messages posted after the loop ended: the base destructor could only delete the envelopes.
    dropQueued(&RecordingThread::freePayload);
}

// Takes the difference of two rounded-down running totals, so rounding never adds up to drift.
// 16000 / 15 is 1066.67 samples: frames 0, 1 and 2 get 1066, 1067 and 1067 (2132, 2134 and 2134
// bytes), together exactly 3200.
int RecordingThread::audioBytesForFrame(uint64_t n)
{
    const uint64_t before = n * kSampleRate / kWholeFrameRate;
    const uint64_t upTo = (n + 1) * kSampleRate / kWholeFrameRate;
    return int(upTo - before) * kBytesPerSample;
}

// Each case has to match the way the sender allocated the payload. Clearing the pointer makes a
// second call harmless, which postMsg() relies on: it frees the payload and then calls
// deleteMsg(), which comes here again. A message with a target is left untouched.
void RecordingThread::freePayload(VThreadMsg* msg)
{
    void* object = msg->object();
    if (!object || msg->target())
        return;
    switch (msg->code()) {
    case kMsgCameraFrame:
        static_cast<RefCounter*>(object)->release();
        break;
    case kMsgBotAudio:
        static_cast<ObjMsg*>(object)->release();
        break;
    case kMsgMicrophone:
        delete[] static_cast<uint8_t*>(object);
        break;
    case kMsgSpeaker:
        delete[] static_cast<char*>(object);
        break;
    case kMsgRemotePicture:
        delete static_cast<QImage*>(object);
        break;
    default:
        return; // nothing of the thread's own: left alone
    }
    msg->setObject(nullptr);
}

void RecordingThread::postPause(bool on)
{
    VThreadMsg* msg = newMsg(kMsgPause);
    msg->append(VVariant(on ? 1 : 0));
    postMsg(msg);
}

void RecordingThread::postMsg(VThreadMsg* msg)
{
    if (!msg)
        return;
    // A message that passes this test just before the state changes may never be handled;
    // dropQueued() in cleanVThread() and in the destructor frees what it carries.
    const int32_t s = state();
    if (s == StateStopping || s == StateEnded) {
        VLOG << "warning--msgs are coming in after stop requested";
        freePayload(msg);
        deleteMsg(msg);
        return;
    }
    VQthread::postMsg(msg);
}

void RecordingThread::deleteMsg(VThreadMsg* msg)
{
    freePayload(msg);
    VQthread::deleteMsg(msg);
}

bool RecordingThread::isPaceTimerActive() const
{
    return m_paceTimer && m_paceTimer->isActive();
}

// ---- start

void RecordingThread::onThreadStart()
{
    VQthread::onThreadStart();
    begin();
}

void RecordingThread::begin()
{
    m_fileName = QStringLiteral("Rec") + m_clock->localNow().toString(QStringLiteral("MM-dd-yyyy_hh-mm-ss"))
        + QStringLiteral(".webm");
    VLOG << "creating webm recording";

    // Documents is tried only when a named folder cannot be created, and is saved as the new
    // setting only if it is usable. An empty folder name skips that step and ends at the
    // configuration directory.
    QString folder = m_folder;
    if (!folder.isEmpty() && !QDir(folder).exists() && !QDir().mkpath(folder)) {
        VLOG << "Unable to use the recording location " << folder;
        const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
        folder = documents.isEmpty() ? QString() : documents.first();
        if (!folder.isEmpty() && (QDir(folder).exists() || QDir().mkpath(folder))) {
            VLOG << "Resetting default recording location " << folder;
            PVQSettings settings;
            settings.beginGroup(QStringLiteral("Settings"));
            settings.setValue(QStringLiteral("recordingLocation"), folder);
            settings.endGroup();
        }
    }
    if (folder.isEmpty())
        folder = appConfigDirectory();
    m_folder = folder;
    m_filePath = folder + QLatin1Char('/') + m_fileName;

    // Opening creates the file, which tells a place that cannot be written (kResultNoFile) from a
    // writer that fails later (kResultWriteFailed).
    QFile probe(m_filePath);
    if (!probe.open(QIODevice::ReadWrite)) {
        VLOG << "Unable to create the recording file " << m_filePath;
        m_result = kResultNoFile;
        stopLoop();
        return;
    }
    probe.close();

    m_startClock.start();
    // A row takes 1280 x 3 = 3840 bytes, a multiple of four, so QImage adds no padding and
    // constBits() gives the rows back to back. A width not divisible by four would break that.
    m_canvas = QImage(kWidth, kHeight, QImage::Format_RGB888);
    m_canvas.fill(0);
    // One sample more than frame 0 needs, 2132 + 2 = 2134 bytes, is the longest chunk writeFrame()
    // can ask for.
    m_silence = QByteArray(audioBytesForFrame(0) + kBytesPerSample, '\0');
    m_writer = std::make_unique<OstrelWebmContainer>();
    m_writerOpen = m_writer->open(m_filePath.toUtf8().constData(), kWidth, kHeight, uint32_t(kFrameRate), true,
        kSampleRate, kBitsPerSample, kChannels);
    if (!m_writerOpen) {
        VLOG << "The recording writer could not open " << m_filePath;
        m_result = kResultWriteFailed;
        m_writer.reset();
        stopLoop();
        return;
    }
    m_paused = false;
    m_paceTimer = new QTimer(this);
    m_paceTimer->setTimerType(Qt::PreciseTimer);
    connect(m_paceTimer, &QTimer::timeout, this, &RecordingThread::onPaceTimer);
    startPaceTimer();
    m_paceClock.start();
}

void RecordingThread::startPaceTimer()
{
    if (m_paceTimer)
        m_paceTimer->start(m_clock->paceIntervalMs());
}

void RecordingThread::stopPaceTimer()
{
    if (m_paceTimer)
        m_paceTimer->stop();
}

// ---- messages

void RecordingThread::onThreadMsg(VThreadMsg* msg)
{
    switch (msg->code()) {
    case kMsgCameraFrame: {
        // Sent as its reference-counted base.
        auto* frame = static_cast<CapturedFrame*>(static_cast<RefCounter*>(msg->object()));
        // Takes the reference over from the message; otherwise deleteMsg() would release it a
        // second time.
        msg->setObject(nullptr);
        if (!frame)
            return;
        if (mayDraw()) {
            QImage picture = frame->m_image;
            // The QImage built on m_raw borrows the pixels without copying them, so the frame may
            // be released only after drawPicture() has returned.
            if (picture.isNull() && frame->m_raw && frame->m_width > 0 && frame->m_height > 0
                && frame->m_rawFormat != QImage::Format_Invalid)
                picture = QImage(frame->m_raw, frame->m_width, frame->m_height, frame->m_rawFormat);
            if (!picture.isNull())
                drawPicture(picture, false);
        }
        frame->release();
        return;
    }
    case kMsgBotResetUser:
        VLOG << "bot is resetting audio for user:" << uint64_t(msg->value1());
        return;
    case kMsgMicrophone:
    case kMsgSpeaker: {
        char* bytes = static_cast<char*>(msg->object());
        // Sound of a paused stretch never reaches the file.
        if (bytes && !m_paused && msg->value1() > 0) {
            QByteArray& buffer = msg->code() == kMsgMicrophone ? m_microphone : m_speaker;
            buffer.append(bytes, int(msg->value1()));
        }
        freePayload(msg);
        return;
    }
    case kMsgStop:
        stopRecording();
        return;
    case kMsgComposed: {
        // The loan of the canvas ends here. The first argument gives the channel order it came
        // back in; without one it counts as RGB.
        m_composing = false;
        const VThreadMsg* answer = msg;
        m_bgr = answer->count() > 0 && answer->at(0).toInt64() != 0;
        if (answer->count() > 1 && answer->at(1).toInt64() != 0)
            m_startClock.start();
        return;
    }
    case kMsgPause: {
        const VThreadMsg* request = msg;
        pause(request->count() > 0 ? request->at(0).toInt64() != 0 : msg->value1() != 0);
        return;
    }
    case kMsgRemotePicture: {
        auto* picture = static_cast<QImage*>(msg->object());
        msg->setObject(nullptr);
        if (picture && !picture->isNull() && mayDraw()) {
            const int turns = int(msg->value1());
            if (turns >= 1 && turns <= 3)
                drawPicture(picture->transformed(QTransform().rotate(90.0 * turns), Qt::FastTransformation), true);
            else
                drawPicture(*picture, true);
        }
        delete picture;
        return;
    }
    default:
        freePayload(msg);
        return;
    }
}

// Refuses pictures while the owner holds the canvas, and until more than 1200 ms have passed since
// m_startClock was last restarted. Callers drop a refused picture rather than keep it for later.
bool RecordingThread::mayDraw() const
{
    return m_writerOpen && !m_composing && !m_paused && m_startClock.elapsed() > kDrawHoldOffMs;
}

void RecordingThread::drawPicture(const QImage& picture, bool keepWhenCanvasSized)
{
    QImage fitted = picture;
    if (!(keepWhenCanvasSized && fitted.size() == m_canvas.size()))
        fitted = fitted.scaled(kWidth, kHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The pixels are copied row by row below; Qt's own conversion of a picture this size would hand the
    // work to its thread pool.
    const QImage::Format format = fitted.format();
    const bool rgb32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
    if (!rgb32 && format != QImage::Format_RGB888)
        fitted = fitted.convertToFormat(QImage::Format_RGB32);
    // Wipes the previous picture from the margins: 640 x 360 is scaled to 1280 x 720, which leaves
    // 120 black rows above and below.
    m_canvas.fill(0);
    const int width = std::min(fitted.width(), kWidth);
    const int height = std::min(fitted.height(), kHeight);
    const int x = (kWidth - width) / 2;
    const int y = (kHeight - height) / 2;
    for (int row = 0; row < height; ++row) {
        uint8_t* out = m_canvas.scanLine(y + row) + size_t(x) * 3;
        if (fitted.format() == QImage::Format_RGB888) {
            std::memcpy(out, fitted.constScanLine(row), size_t(width) * 3);
            continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(fitted.constScanLine(row));
        for (int col = 0; col < width; ++col, out += 3) {
            out[0] = uint8_t(qRed(in[col]));
            out[1] = uint8_t(qGreen(in[col]));
            out[2] = uint8_t(qBlue(in[col]));
        }
    }
    // The rows above were written as R, G, B, whatever order the owner had left in the canvas.
    m_bgr = false;
}

// ---- pacing

void RecordingThread::onPaceTimer()
{
    // A tick already queued when the pause came writes nothing either.
    if (state() != StateRunning || !owner() || m_composing || m_paused || !m_writerOpen)
        return;
    // Frames due follow from total active time, not from the number of ticks, so a late tick or
    // slow composing is made up by writing the same canvas several times. One interval is held
    // back: with 1000 ms elapsed, nothing banked and 10 frames written, 1000 - 66.67 is cut to
    // 933, times 0.015 is 13.995, less 10 leaves 3 frames. A negative result writes none.
    const double active = double(int64_t(double(m_paceClock.elapsed()) - kFrameIntervalMs)) + m_bankedMs;
    const int64_t due = int64_t(double(int64_t(active)) * kFramesPerMs - double(m_framesWritten));
    mixAudio();
    for (int64_t i = 0; i < due && m_writerOpen; ++i)
        writeFrame(audioBytesForFrame(m_framesWritten), true);
    if (!m_writerOpen)
        return;

    // Must be set before the canvas pointer goes out. Without a kMsgComposed answer no further
    // tick writes a frame.
    m_composing = true;
    QPixmap* preview = nullptr;
    if (m_previewCounter >= 1) {
        m_previewCounter = 0;
        QImage small = m_canvas.scaled(kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
        if (m_bgr)
            small = small.rgbSwapped();
        preview = new QPixmap(QPixmap::fromImage(small));
    } else
        ++m_previewCounter;
    VMsgReceiver* target = owner();
    // The state may have changed while frames were being written. No request goes out then, so no
    // answer would end the loan or take the preview.
    if (state() != StateRunning || !target) {
        delete preview;
        m_composing = false;
        return;
    }
    VThreadMsg* request = target->newMsg(kMsgComposeRequest);
    request->setObject(&m_canvas);
    request->setValue1(m_bgr ? 1 : 0);
    request->append(VVariant(static_cast<void*>(preview)));
    target->postMsg(request);
}

// Works in blocks of 640 bytes, which is 320 samples or 20 ms. Two waiting blocks are summed; a
// block with no counterpart passes through alone, so a quiet side never holds up the other. With
// 1280 microphone and 640 speaker bytes, the first block is mixed and the second is microphone
// only. Less than a block stays buffered for a later call.
void RecordingThread::mixAudio()
{
    while (m_microphone.size() >= kMixBlockBytes || m_speaker.size() >= kMixBlockBytes) {
        if (m_microphone.size() >= kMixBlockBytes) {
            QByteArray block = m_microphone.left(kMixBlockBytes);
            m_microphone.remove(0, kMixBlockBytes);
            if (m_speaker.size() >= kMixBlockBytes) {
                auto* mixed = reinterpret_cast<int16_t*>(block.data());
                const auto* speaker = reinterpret_cast<const int16_t*>(m_speaker.constData());
                for (int i = 0; i < kMixBlockBytes / 2; ++i)
                    mixed[i] = saturate(int(mixed[i]) + int(speaker[i]));
                m_speaker.remove(0, kMixBlockBytes);
            }
            m_mixedAudio.append(block);
        } else {
            m_mixedAudio.append(m_speaker.constData(), kMixBlockBytes);
            m_speaker.remove(0, kMixBlockBytes);
        }
    }
}

void RecordingThread::writeFrame(int audioBytes, bool silenceWhenShort)
{
    // While the GUI thread composes the canvas (only at the stop) the last picture is repeated instead.
    const bool ok = m_composing ? m_writer->repeatVideo() : m_writer->addVideo(m_canvas.constBits(), m_bgr);
    if (!ok) {
        writerFailed();
        return;
    }
    ++m_framesWritten;
    // Audio is taken only as a whole chunk. When less is waiting, a paced frame gets a full chunk
    // of silence and the waiting bytes stay for a later frame, so the sound track keeps step with
    // the pictures.
    if (m_mixedAudio.size() >= audioBytes) {
        const bool ok = m_writer->addAudio(reinterpret_cast<const uint8_t*>(m_mixedAudio.constData()), audioBytes);
        m_mixedAudio.remove(0, audioBytes);
        m_audioBytesWritten += uint64_t(audioBytes);
        if (!ok) {
            writerFailed();
            return;
        }
    } else if (silenceWhenShort) {
        if (!m_writer->addAudio(reinterpret_cast<const uint8_t*>(m_silence.constData()), audioBytes)) {
            writerFailed();
            return;
        }
        m_audioBytesWritten += uint64_t(audioBytes);
        m_silentBytesWritten += uint64_t(audioBytes);
    }
    ++m_audioChunksWritten;
}

void RecordingThread::writeAudioOnly(int bytes)
{
    if (bytes <= 0)
        return;
    const bool ok = m_writer->addAudio(reinterpret_cast<const uint8_t*>(m_mixedAudio.constData()), bytes);
    m_mixedAudio.remove(0, bytes);
    m_audioBytesWritten += uint64_t(bytes);
    ++m_audioChunksWritten;
    if (!ok)
        writerFailed();
}

void RecordingThread::pause(bool on)
{
    // Comes before the early return, so even a pause message that changes nothing holds pictures
    // off again.
    m_startClock.start();
    if (on == m_paused || !m_writerOpen)
        return;
    m_paused = on;
    if (on) {
        // m_paceClock restarts on resume, so the time so far has to be banked. Without it the
        // frames due would stay negative until the new stretch had outlasted the old one.
        m_bankedMs += double(m_paceClock.elapsed());
        stopPaceTimer();
    } else {
        m_paceClock.start();
        startPaceTimer();
    }
}

// ---- the end

void RecordingThread::writerFailed()
{
    VLOG << "The recording writer failed; the file is not complete: " << m_filePath;
    m_result = kResultWriteFailed;
    stopPaceTimer();
    // Clearing the flag ends the write loops in onPaceTimer() and stopRecording(), and keeps
    // cleanVThread() from finalizing a second time.
    if (m_writerOpen) {
        m_writerOpen = false;
        m_writer->finalize();
    }
    stopLoop();
}

void RecordingThread::stopRecording()
{
    stopPaceTimer();
    if (!m_writerOpen) {
        stopLoop();
        return;
    }
    mixAudio();
    // The waiting sound, not the clock, decides how many frames follow. With 5000 mixed bytes and
    // frame 30 next, 2132 and 2134 bytes go out with a picture each, and the last 734 go through
    // writeAudioOnly(), cut to whole samples.
    while (m_writerOpen && m_mixedAudio.size() >= audioBytesForFrame(m_framesWritten))
        writeFrame(audioBytesForFrame(m_framesWritten), false);
    if (m_writerOpen)
        writeAudioOnly(m_mixedAudio.size() / kBytesPerSample * kBytesPerSample);
    if (m_writerOpen) {
        m_writerOpen = false;
        if (!m_writer->finalize()) {
            VLOG << "The recording writer could not finish " << m_filePath;
            m_result = kResultWriteFailed;
        }
    }
    stopLoop();
}

void RecordingThread::cleanVThread()
{
    if (m_paceTimer) {
        m_paceTimer->stop();
        delete m_paceTimer;
        m_paceTimer = nullptr;
    }
    // Ended without a stop request (the owner ended the thread): what was written is kept as a whole file.
    if (m_writerOpen) {
        m_writerOpen = false;
        if (!m_writer->finalize())
            m_result = kResultWriteFailed;
    }
    // Whatever was posted between the stop request and the end of the loop.
    dropQueued(&RecordingThread::freePayload);
    // Stays after the finalize above, which can still change m_result.
    if (VMsgReceiver* target = owner()) {
        VThreadMsg* msg = target->newMsg(kMsgFinished);
        msg->setObject(this);
        msg->append(VVariant(m_result));
        target->postMsg(msg);
    }
}
