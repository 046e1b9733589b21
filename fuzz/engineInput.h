#pragma once
// The room engine of the engine targets: started for real (its loop, its link object, the decoder
// threads it makes), with the target's work run on its thread as the link's and peer link's signals
// would run it there.
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vthread.h"
#include "base/vthreadMsg.h"
#include "engine/vEngine.h"
#include "fuzzInput.h"
#include "media/telvarAudio.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace fuzzengine {

// A bound that only a hung engine reaches: then the input is a finding.
constexpr int kEngineCallLimitMs = 60000;
constexpr int64_t kEngineStopMs = 10000;

class Call : public VMsgReceiver {
public:
    explicit Call(std::function<void()> body)
        : m_body(std::move(body))
    {
    }
    void onThreadMsg(VThreadMsg*) override
    {
        m_body();
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
        m_changed.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kEngineCallLimitMs), [this] { return m_done; });
    }

private:
    std::function<void()> m_body;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
};

// The engine waits for its decoder threads to end in steps of a second; the targets step by a millisecond,
// so an input that starts a few streams costs milliseconds, not seconds.
inline void quickThreadEnds()
{
    VThread::setWaitStepForTest(1);
}

// The room session's side of the engine: what reaches it (from the engine's and the decoders' threads)
// is freed.
class RoomSink : public VMsgReceiver {
public:
    void postMsg(VThreadMsg* msg) override
    {
        freeRoomMsgPayload(msg);
        delete msg;
    }
};

// An audio thread that drops the room audio the engine hands it. (Its codes are its own: 143 is received
// audio here and the loopback audio of the room session's messages.)
class AudioSink : public VMsgReceiver {
public:
    void postMsg(VThreadMsg* msg) override
    {
        if (msg->code() == kAudioMsgReceived)
            if (auto* audio = static_cast<ObjMsg*>(msg->object()))
                audio->release();
        delete msg;
    }
};

// What every engine target sets once: an application, a scratch home, quiet logs, quick thread ends,
// and a client that is no recording bot.
inline void prepareProcess(const char* target)
{
    fuzzinput::ensureApplication();
    gDataDirectory = fuzzinput::scratchHome(target);
    fuzzinput::quietLogs();
    quickThreadEnds();
    gRecordingBot = false;
}

// Runs body on the engine's thread and waits for it.
inline void runOnEngine(VEngine* engine, std::function<void()> body)
{
    auto* call = new Call(std::move(body));
    engine->postMsg(new VThreadMsg(0, call)); // the message holds its own reference of the call
    if (!call->wait())
        std::abort();
    call->release();
}

// Hands the engine its audio thread (message 58; the engine takes the reference over).
inline void attachAudio(VEngine* engine, VMsgReceiver* audio)
{
    VThreadMsg* msg = engine->newMsg(kEngineMsgAudioThread, nullptr);
    msg->setObject(static_cast<RefCounter*>(audio));
    engine->postMsg(msg);
}

// Ends the engine's thread; the engine itself goes when the next input's engine ends. Qt's wait returns
// before the ended thread has let go of its thread data, so an engine freed at once can leave that data
// unreachable for a moment, and a leak check right after the input reports it.
inline void finish(VEngine* engine)
{
    static VEngine* ended = nullptr;
    if (!engine->stopAndWait(kEngineStopMs))
        std::abort();
    if (ended)
        ended->release();
    ended = engine;
}

} // namespace fuzzengine
