#pragma once
// Shared pieces of the audio tests: signals, real Opus frames, received audio messages and an audio
// thread driven on the test's own thread.
#include "base/log.h"
#include "base/objMsg.h"
#include "media/telvarAudio.h"
#include "media/userStream.h"
#include "media/voiceDetector.h"
#include "support/fakeAudioBackend.h"
#include "support/testReceiver.h"

#include <QByteArray>
#include <cmath>
#include <deque>
#include <mutex>
#include <opus.h>
#include <utility>
#include <vector>

namespace audiotest {

// Sends the categorised statements through the system's own log handler (and so to a LogCapture).
struct RoutedLog {
    RoutedLog()
        : previous(qInstallMessageHandler(logMessageHandler))
    {
    }
    ~RoutedLog() { qInstallMessageHandler(previous); }
    RoutedLog(const RoutedLog&) = delete;
    RoutedLog& operator=(const RoutedLog&) = delete;
    QtMessageHandler previous;
};

inline int16_t sine(int i, int amplitude = 12000, double hz = 440.0)
{
    return int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / kAudioSampleRate)));
}

inline QByteArray sineBlock(int samples = kCaptureBlockSamples, int amplitude = 12000, int start = 0)
{
    QByteArray out(samples * 2, '\0');
    auto* s = reinterpret_cast<int16_t*>(out.data());
    for (int i = 0; i < samples; ++i)
        s[i] = sine(start + i, amplitude);
    return out;
}

inline QByteArray constantBlock(int16_t value, int samples = kPlayBlockSamples)
{
    QByteArray out(samples * 2, '\0');
    auto* s = reinterpret_cast<int16_t*>(out.data());
    for (int i = 0; i < samples; ++i)
        s[i] = value;
    return out;
}

// 20 ms Opus frames of a sine, as another client would send them.
class OpusFrames {
public:
    OpusFrames()
    {
        int error = 0;
        m_encoder = opus_encoder_create(kAudioSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    }
    ~OpusFrames() { opus_encoder_destroy(m_encoder); }
    OpusFrames(const OpusFrames&) = delete;
    OpusFrames& operator=(const OpusFrames&) = delete;

    QByteArray next()
    {
        const QByteArray pcm = sineBlock(kCaptureBlockSamples, 12000, m_at);
        m_at += kCaptureBlockSamples;
        unsigned char packet[kCaptureBlockBytes];
        const int n = opus_encode(m_encoder, reinterpret_cast<const int16_t*>(pcm.constData()), kCaptureBlockSamples,
            packet, kCaptureBlockBytes - 1);
        return QByteArray(reinterpret_cast<const char*>(packet), n > 0 ? n : 0);
    }

private:
    OpusEncoder* m_encoder = nullptr;
    int m_at = 0;
};

// A code-3 packet that announces no frame: libopus refuses it.
inline QByteArray corruptOpusFrame()
{
    return QByteArray("\x03\x00", 2);
}

struct Frame {
    int32_t number;
    QByteArray bytes;
    int lengthOnWire = -1; // -1: the real length
};

// A received OP_AUDIO message (header parsed, as the room engine hands it over); the caller owns it.
inline ObjMsg* audioMessage(uint64_t sender, uint8_t kind, const std::vector<Frame>& frames, bool withEnd = true)
{
    ObjMsg out(43);
    out.writeU64(sender);
    out.writeU8(kind);
    for (const Frame& f : frames) {
        out.writeU16(f.lengthOnWire >= 0 ? f.lengthOnWire : f.bytes.size());
        out.writeInt32(f.number);
        out.writeBytes(f.bytes.constData(), f.bytes.size());
    }
    if (withEnd) {
        out.writeU16(0);
        out.writeU64(77);
    }
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

// A detector that answers from a script (1 speech, 0 not, -1 failure); speech once the script ends.
class ScriptedDetector : public VoiceDetector {
public:
    explicit ScriptedDetector(std::deque<int> answers)
        : m_answers(std::move(answers))
    {
    }
    int isSpeech(const int16_t*, int) override
    {
        if (m_answers.empty())
            return 1;
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    void push(int answer, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_answers.push_back(answer);
    }

private:
    std::deque<int> m_answers;
};

// Frees the sample copies (microphone and played audio) that reached a receiver, which owns them.
inline void freeSampleCopies(const TestReceiver& receiver)
{
    for (const ReceivedMsg& m : receiver.messages())
        if (m.code == kAudioReportMicCopy || m.code == kAudioReportPlayed)
            delete[] static_cast<char*>(m.object);
}

// An audio thread that is never started: the test hands it messages and runs its pump itself.
struct DrivenAudio {
    explicit DrivenAudio(FakeAudioWorld::Kind kind = FakeAudioWorld::Qt)
        : world(kind)
        , owner(new TestReceiver())
        , audio(new TelvarAudio(owner))
    {
        audio->makePrivate();
    }
    ~DrivenAudio()
    {
        audio->release();
        freeSampleCopies(*owner);
        owner->release();
    }
    DrivenAudio(const DrivenAudio&) = delete;
    DrivenAudio& operator=(const DrivenAudio&) = delete;

    FakeAudioBackend* backend() const { return static_cast<FakeAudioBackend*>(audio->backend()); }

    void handle(int32_t code, std::vector<VVariant> args = {}, void* object = nullptr, int64_t value = 0)
    {
        VThreadMsg msg(code, nullptr);
        for (VVariant& a : args)
            msg.append(a);
        msg.setObject(object);
        msg.setValue1(value);
        audio->onThreadMsg(&msg);
    }
    void addReceiver(VMsgReceiver* r)
    {
        handle(kAudioMsgAddReceiver, {}, new AudioReceiverEntry { r, kSubscribeMicrophone });
    }
    void removeReceiver(VMsgReceiver* r) { handle(kAudioMsgRemoveReceiver, {}, r); }
    // The room whose id the received messages carry as their tag, unless a test names another.
    static constexpr int64_t kRoom = 5;
    // Message 60: the room lists these senders.
    void admit(const std::vector<uint64_t>& users, int64_t room = kRoom)
    {
        const QByteArray ids(reinterpret_cast<const char*>(users.data()), int(users.size() * sizeof(uint64_t)));
        handle(kAudioMsgAdmitSenders, { VVariant(ids) }, nullptr, room);
    }
    // One received OP_AUDIO message through message 143 (its reference is handed over).
    void receive(ObjMsg* msg, int64_t tag = kRoom) { handle(kAudioMsgReceived, { VVariant(tag) }, msg); }
    // Captured samples in, then pump ticks.
    void capture(const QByteArray& samples) { handle(kAudioMsgCaptured, { VVariant(samples) }); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            audio->pumpCapture();
    }
    std::vector<ReceivedMsg> ownerMessages(int32_t code) const
    {
        std::vector<ReceivedMsg> out;
        for (const ReceivedMsg& m : owner->messages())
            if (m.code == code)
                out.push_back(m);
        return out;
    }

    FakeAudioWorld world;
    TestReceiver* owner;
    TelvarAudio* audio;
};

// A room engine as the audio thread sees it: keeps (number, length) of every encoded frame record, the
// sizes of the groups they came in (for a receiver that takes groups) and counts raw capture copies,
// freeing the payloads at once. Safe from any thread.
class RecordSink : public VMsgReceiver {
public:
    using Record = std::pair<uint32_t, uint32_t>;

    void postMsg(VThreadMsg* msg) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (msg->code() == kAudioMsgReceived) {
                auto* r = static_cast<EncodedAudioFrame*>(msg->object());
                m_records.emplace_back(r->number, r->length);
                delete r;
            } else if (msg->code() == kAudioMsgReceivedGroup) {
                auto* group = static_cast<EncodedAudioGroup*>(msg->object());
                m_groupSizes.push_back(group->count);
                for (int i = 0; i < group->count; ++i)
                    m_records.emplace_back(group->records[i]->number, group->records[i]->length);
                delete group;
            } else if (msg->code() == kAudioReportMicCopy) {
                ++m_rawCopies;
                delete[] static_cast<char*>(msg->object());
            }
        }
        delete msg;
    }
    std::vector<Record> records() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    std::vector<int> groupSizes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_groupSizes;
    }
    int rawCopies() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rawCopies;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Record> m_records;
    std::vector<int> m_groupSizes;
    int m_rawCopies = 0;
};

} // namespace audiotest
