// Received room audio from the room engine to the speaker's mix: the messages of an input (the room
// target's format, roomInput.h; OP_AUDIO as the room link delivers it) reach a connected room engine,
// which hands them to the audio thread; the audio thread cuts them into frames for the senders' streams,
// whose decoders (opus_decode) fill the blocks that the mix takes, two 10 ms blocks after every message
// as a speaker would. The engine runs on its own thread (engineInput.h); the audio thread's work runs
// there too, with a back end that has no devices.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/vEngine.h"
#include "engineInput.h"
#include "fuzzInput.h"
#include "media/audioBackend.h"
#include "media/telvarAudio.h"
#include "roomInput.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>

namespace {

constexpr int kMixBlocksPerMessage = 2;

// Streams and mix are the shared back-end code; the devices are nobody's.
class SilentBackend : public TelvarAudioPrivate {
public:
    using TelvarAudioPrivate::TelvarAudioPrivate;
    void deviceLists(QStringList& microphones, QStringList& speakers, int& microphoneIndex, int& speakerIndex) override
    {
        microphoneIndex = -1;
        speakerIndex = -1;
    }
    bool startMeUp(const QString&, BYTE, const QString&, BYTE) override { return false; }
    void stopAudio() override { }
    void setMicVolume(BYTE) override { }
    void setSpeakerVolume(BYTE) override { }
    BYTE getMicVolume() override { return 0; }
    BYTE getSpeakerVolume() override { return 0; }
};

// The audio thread's reports: dropped with what they carry.
class ReportSink : public VMsgReceiver {
public:
    void postMsg(VThreadMsg* msg) override
    {
        if (msg->code() == kAudioReportMicCopy || msg->code() == kAudioReportPlayed)
            delete[] static_cast<char*>(msg->object());
        delete msg;
    }
};

// What the engine posts to the audio thread is handled at once, on this thread.
class AudioDoor : public VMsgReceiver {
public:
    explicit AudioDoor(TelvarAudio* audio)
        : m_audio(audio)
    {
    }
    void postMsg(VThreadMsg* msg) override
    {
        m_audio->onThreadMsg(msg);
        if (msg->code() == kAudioMsgReceived)
            if (auto* left = static_cast<ObjMsg*>(msg->object()))
                left->release();
        delete msg;
    }

private:
    TelvarAudio* m_audio;
};

void prepare()
{
    static const bool done = [] {
        fuzzengine::prepareProcess("receivedAudio");
        TelvarAudio::setBackendFactories(
            nullptr, [](TelvarAudio* owner) -> TelvarAudioPrivate* { return new SilentBackend(owner); });
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    prepare();
    auto* reports = new ReportSink;
    auto* audio = new TelvarAudio(reports);
    audio->ownUserId.store(fuzzroom::kLocalUser);
    audio->makePrivate();
    auto* door = new AudioDoor(audio);
    // The room lists its presenter, as a room session tells the audio thread on entry: only a listed sender
    // gets a stream, so the seeds' audio reaches the decoders.
    {
        const uint64_t listed[] = { fuzzroom::kPresenterUser };
        VThreadMsg* admit = audio->newMsg(kAudioMsgAdmitSenders, nullptr);
        admit->setValue1(int64_t(fuzzroom::kRoomId));
        admit->append(VVariant(QByteArray(reinterpret_cast<const char*>(listed), int(sizeof(listed)))));
        door->postMsg(admit);
    }
    auto* room = new fuzzengine::RoomSink;
    auto* engine = new VEngine(room);
    engine->setUserId(fuzzroom::kLocalUser);
    engine->setRoomId(fuzzroom::kRoomId);
    engine->setSpeakerOn(true);
    engine->start();
    fuzzengine::attachAudio(engine, door);
    TelvarAudioPrivate* backend = audio->backend();
    fuzzengine::runOnEngine(engine, [&] {
        engine->onConnectedToES();
        fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) {
            engine->onNetworkMessage(msg);
            if (!backend)
                return;
            QByteArray mix;
            for (int i = 0; i < kMixBlocksPerMessage; ++i)
                backend->nextPlayBuffer(mix);
        });
    });
    fuzzengine::finish(engine);
    room->release();
    audio->release();
    reports->release();
    return 0;
}
