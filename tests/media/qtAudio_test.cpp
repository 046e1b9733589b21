// The Qt audio back end against the test process's own PulseAudio server (a null sink whose monitor is
// the default source).
#include "audioTestSupport.h"
#include "media/vQtAudio.h"
#include "media/vQtAudioPrivate.h"
#include "support/logCapture.h"
#include "support/pulseServer.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

using testsupport::LogCapture;

namespace {

// An audio thread that is never started: what the back end posts to it is kept for the test.
class CapturingAudio : public TelvarAudio {
public:
    explicit CapturingAudio(VMsgReceiver* owner)
        : TelvarAudio(owner)
    {
    }
    void postMsg(VThreadMsg* msg) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (msg->code() == kAudioMsgCaptured && msg->count() > 0)
                m_captured.push_back(msg->at(0).toByteArray());
            m_codes.push_back(msg->code());
        }
        delete msg;
    }
    std::vector<QByteArray> captured() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_captured;
    }
    int count(int32_t code) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return int(std::count(m_codes.begin(), m_codes.end(), code));
    }

private:
    mutable std::mutex m_lock;
    std::vector<QByteArray> m_captured;
    std::vector<int32_t> m_codes;
};

// Runs the event loop until the condition holds or the time is up.
bool spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

QAudioFormat pcmFormat(int rate, int channels = 1)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleSize(16);
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setCodec(QStringLiteral("audio/pcm"));
    return f;
}

QByteArray toneBytes(int samples, int rate, double hz, int amplitude, int start = 0)
{
    QByteArray out(samples * 2, '\0');
    auto* s = reinterpret_cast<int16_t*>(out.data());
    for (int i = 0; i < samples; ++i)
        s[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * (start + i) / rate)));
    return out;
}

double rms(const int16_t* s, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}

// The strength of one frequency in the samples (Goertzel), scaled to a sine's amplitude.
double toneAmplitude(const int16_t* s, int n, int rate, double hz)
{
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double p1 = 0, p2 = 0;
    for (int i = 0; i < n; ++i) {
        const double p0 = s[i] + c * p1 - p2;
        p2 = p1;
        p1 = p0;
    }
    const double power = p1 * p1 + p2 * p2 - c * p1 * p2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / n;
}

class QtAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulseServer& server = PulseServer::instance();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        owner = new TestReceiver();
        audio = new CapturingAudio(owner);
    }
    void TearDown() override
    {
        backend.reset();
        spinFor(20); // Qt's deferred deletions
        if (audio)
            audio->release();
        if (owner)
            owner->release();
    }
    VQtAudioPrivate& make()
    {
        backend = std::make_unique<VQtAudioPrivate>(audio);
        return *backend;
    }
    PulseServer& server() { return PulseServer::instance(); }
    // Keeps the user's stream topped up with the tone while the loop runs for ms.
    void playTone(uint64_t user, int ms, double hz, int amplitude, int* at)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            UserStream* s = backend->makeStream(user);
            while (s->blockCount() < 12) {
                backend->addUserBuffer(user, toneBytes(kPlayBlockSamples, kAudioSampleRate, hz, amplitude, *at));
                *at += kPlayBlockSamples;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
    }

    audiotest::RoutedLog routed;
    TestReceiver* owner = nullptr;
    CapturingAudio* audio = nullptr;
    std::unique_ptr<VQtAudioPrivate> backend;
};

} // namespace

TEST_F(QtAudioTest, TheServersNullSinkIsTheDefaultOutputAndItsMonitorTheDefaultInput)
{
    EXPECT_EQ(QAudioDeviceInfo::defaultOutputDevice().deviceName(), server().sinkName());
    EXPECT_EQ(QAudioDeviceInfo::defaultInputDevice().deviceName(), server().monitorName());
}
