// The manager session's audio, with a real audio thread on the device-less back end, recording room
// sessions and the session's timers driven by a fake clock.
#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "engine/vClientManager.h"
#include "engineTestUtil.h"
#include "media/audioTestSupport.h" // tests/media: the shared audio test pieces
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "support/fakeAudioBackend.h"
#include "support/logCapture.h"
#include "support/testReceiver.h"
#include "support/testSession.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

using audiotest::RoutedLog;
using testsupport::LogCapture;

namespace {

// The using declarations make the device lists, device names and volumes reachable from the tests,
// which set them directly to put the session into a state without going through its normal setup.
class AudioSession : public TestSession {
public:
    using MgrApi::m_microphoneList;
    using MgrApi::m_micVolume;
    using MgrApi::m_playDevice;
    using MgrApi::m_playDeviceInUse;
    using MgrApi::m_recordDevice;
    using MgrApi::m_recordDeviceInUse;
    using MgrApi::m_speakerList;
    using MgrApi::m_spkrVolume;

    AudioSession() { relay()->forwardTo<AudioSession>(); }
    // Stopped before the counter goes, since the threads post through this class's postMsg.
    ~AudioSession() override { stop(); }

    void postMsg(VThreadMsg* msg) override
    {
        // Counted before the message is handed on, so the counter is already up when the message
        // can first be seen elsewhere.
        ++posts;
        TestSession::postMsg(msg);
    }
    // Replaces the session's own answer with a plain flag, so a test can check what is held back
    // during a settings test without starting one.
    bool isAVSettingsTestActive() override { return settingsTest; }

    // Atomic because the session's threads raise it while the test thread reads it.
    std::atomic<int> posts { 0 };
    bool settingsTest = false;
};

// What the session asks of a room session, in order, in one list shared with the cameras.
class AudioRoom : public ManagerRoomLink {
public:
    // The list is borrowed and shared, so it has to outlive the room. The fixture declares calls
    // ahead of rooms for that reason.
    AudioRoom(uint64_t id, QStringList* calls)
        : m_calls(calls)
    {
        // The id has to be in place before the first recorded call, since note() puts it into the
        // tag by which mine() finds a room's entries.
        entry.roomId = id;
    }
    // Gives up the room's own reference instead of deleting the receiver, because the audio thread
    // is handed the same pointer through audioReceiver().
    ~AudioRoom() override { engine->release(); }
    // Taking and dropping a room only moves a counter that starts at 0. The fixture owns the
    // object, so a test can still read refs after the session has let the room go.
    void retainRoom() override { ++refs; }
    void releaseRoom() override { --refs; }
    RoomEntryInfo roomEntryInfo() const override { return entry; }
    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        // The entry holds opcode, flag and stream as plain numbers: "send 150 1 0" is opcode 150
        // with flag 1 and stream 0. It has to be built before the release below, which may end the
        // message.
        note(QStringLiteral("send %1 %2 %3").arg(msg->opcode()).arg(int(flag)).arg(int(stream)));
        // The caller hands its reference over with the call. Nothing is sent on from here, so it
        // is dropped at once or the message would leak.
        msg->release();
    }
    void setMicOn(bool on) override
    {
        mic = on;
        // The bool is written as a digit, so the tests look for "mic 1" and "mic 0".
        note(QStringLiteral("mic %1").arg(on));
    }
    bool isMicOn() const override { return mic; }
    void setSpeakerOn(bool on) override
    {
        speaker = on;
        note(QStringLiteral("speaker %1").arg(on));
    }
    bool isSpeakerOn() const override { return speaker; }
    VMsgReceiver* audioReceiver() const override { return engine; }
    void attachAudioThread(TelvarAudio* audio) override
    {
        attached = audio;
        // A pointer would differ from run to run, so the entry tells just whether there was one.
        // The pointer itself stays in attached for direct checks.
        note(audio ? QStringLiteral("attach") : QStringLiteral("detach"));
    }
    void setMicVolumeUi(int v) override { note(QStringLiteral("micVolume %1").arg(v)); }
    void setSpeakerVolumeUi(int v) override { note(QStringLiteral("speakerVolume %1").arg(v)); }
    void onMicLevel(int a, int b, int c, int d) override
    {
        note(QStringLiteral("micLevel %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d));
    }
    void onAudioLevel(int a, int b) override { note(QStringLiteral("audioLevel %1 %2").arg(a).arg(b)); }
    void onSpeakerLevel(int level, uint64_t user) override
    {
        note(QStringLiteral("speakerLevel %1 %2").arg(level).arg(user));
    }
    void onDeviceNotFound() override { note(QStringLiteral("deviceNotFound")); }
    void onAudioDeviceState(int direction, int state) override
    {
        note(QStringLiteral("device %1 %2").arg(direction).arg(state));
    }
    using ManagerRoomLink::stopLocalVideo;
    // An override hides the base class's other overloads of the same name, which is why the using
    // declaration stands in front of it.
    void stopLocalVideo() override { note(QStringLiteral("stopLocalVideo")); }

    // Picks this room's entries out of the shared list, in the order they were made and without
    // their tag. The result is a copy, so later calls don't show up in it.
    QStringList mine() const
    {
        QStringList out;
        // The space at the end belongs to the tag: without it room 1 would also pick up the
        // entries of a room 12.
        const QString tag = QStringLiteral("room%1 ").arg(entry.roomId);
        for (const QString& c : *m_calls)
            if (c.startsWith(tag))
                out << c.mid(tag.size());
        return out;
    }

    RoomEntryInfo entry;
    int refs = 0;
    bool mic = false;
    bool speaker = false;
    TelvarAudio* attached = nullptr;
    // Created with the room, so audioReceiver() has a receiver to give from the start. The
    // reference from new is the one the destructor releases.
    TestReceiver* engine = new TestReceiver();

private:
    // The format has to agree with the tag in mine(). For room 1, the call "mic 1" is stored as
    // "room1 mic 1".
    void note(const QString& call) { *m_calls << QStringLiteral("room%1 %2").arg(entry.roomId).arg(call); }
    QStringList* m_calls;
};

// Writes into the same list as the rooms, so a test can check the order between camera and room
// calls, as the settings test does. Apart from that the calls have no effect.
class RecordingMedia : public SessionMedia {
public:
    explicit RecordingMedia(QStringList* calls)
        : m_calls(calls)
    {
    }
    void onMediaMsg(VThreadMsg*) override { }
    void stopMedia() override { *m_calls << QStringLiteral("cameras stopMedia"); }
    void discoverCameras() override { *m_calls << QStringLiteral("cameras discover"); }
    void stopAllCameras() override { *m_calls << QStringLiteral("cameras stopAll"); }
    void checkVideoRunState() override { *m_calls << QStringLiteral("cameras check"); }
    void stopTestCameras() override { *m_calls << QStringLiteral("cameras stopTest"); }
    void startTestCameras() override { *m_calls << QStringLiteral("cameras startTest"); }

private:
    QStringList* m_calls;
};

// Runs a session against fake devices and a fake clock. Work goes on in three places: the test
// thread, the audio thread and the timer thread. The helpers below bring them into step, so that
// checks don't depend on how fast a thread happens to run.
class AudioSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the session exists, so the threads it starts find the short step. The setting
        // is static and would carry over into other tests, hence the reset in TearDown().
        VThread::setWaitStepForTest(5);
        session = std::make_unique<AudioSession>();
        session->recordOnly = true;
        session->setMedia(&media);
        // Both lists start empty, whatever the constructor put there, so a test sees just the
        // devices it names itself.
        session->m_microphoneList.clear();
        session->m_speakerList.clear();
    }
    void TearDown() override
    {
        // The threads end before any part of the session is destroyed.
        session->stop();
        // Destroyed here and not with the fixture's members, while rooms, media and the fake back
        // end still exist and the short wait step still holds. The destructor calls stop() again,
        // so stop() has to bear being repeated.
        session.reset();
        VThread::setWaitStepForTest(0);
        VClientManager::setAudioThreadStopWaitForTest(0);
    }

    // Everything posted to the audio thread so far has been handled once this returns.
    void syncAudio()
    {
        // Ends this helper but not the test that called it, so a missing thread is reported here
        // and the test then carries on.
        ASSERT_NE(session->audioThread(), nullptr);
        // A receiver of its own for each call: its message queues behind what was posted earlier,
        // so its arrival shows that the earlier messages are done. This says nothing about reports
        // the audio thread posts back to the session; the tests wait for those with runUntil().
        auto* barrier = new TestReceiver();
        session->audioThread()->postMsg(new VThreadMsg(1, barrier));
        EXPECT_TRUE(barrier->waitForMessages(1));
        barrier->release();
    }
    void syncTimerThread()
    {
        // The same barrier on the timer thread. It shows that earlier messages were taken, but not
        // that a timer pass has run since; settleTimers() is there for that.
        auto* barrier = new TestReceiver();
        session->timerThread()->postMsg(new VThreadMsg(1, barrier));
        EXPECT_TRUE(barrier->waitForMessages(1));
        barrier->release();
    }
    int timerCountAfterSync()
    {
        // Timers are armed by way of the timer thread, so a count read without this wait could
        // miss one that was just requested.
        syncTimerThread();
        return session->timerThread()->registeredCount();
    }
    // Once this returns the timer thread has run a timer pass on the clock as it is now, and what that
    // pass fired has been handled here: a pass follows the messages it takes, so the pass after the
    // first barrier is over when the second one is handled.
    void settleTimers()
    {
        syncTimerThread();
        syncTimerThread();
        // What a timer fires is posted to this thread. Without delivering it here, a check that
        // something has not happened yet would pass merely because the event loop had not run.
        QCoreApplication::sendPostedEvents();
    }
    // The fixture keeps the room until the end of the test, even if the session drops it earlier.
    // The pointer stays good when more rooms are added, because the vector moves the unique_ptr
    // and not the room.
    AudioRoom* room(uint64_t id)
    {
        rooms.push_back(std::make_unique<AudioRoom>(id, &calls));
        session->addRoom(rooms.back().get());
        return rooms.back().get();
    }
    // Calls the session's handler directly on the test thread instead of posting, so the effects
    // can be checked as soon as this returns. The session that made the message also deletes it.
    void message(int32_t code, std::vector<VVariant> args = {}, int64_t value = 0)
    {
        VThreadMsg* msg = session->newMsg(code, nullptr);
        for (VVariant& a : args)
            msg->append(a);
        msg->setValue1(value);
        session->onThreadMsg(msg);
        session->deleteMsg(msg);
    }
    // Matching by prefix lets a test ask for "start Mic B" without spelling out the volumes and
    // the speaker that follow in the entry.
    QStringList backendCalls(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : world.callList())
            if (c.startsWith(prefix))
                out << c;
        return out;
    }

    RoutedLog routed;
    testsupport::LogCapture log;
    // Time stands still until a test calls advance(), so a timer can be checked one millisecond
    // before it is due.
    FakeTimerClock clock { 9000000 };
    FakeAudioWorld world;
    // Declared ahead of media and rooms, which hold pointers to it. Members are destroyed in
    // reverse order, so the list goes after them.
    QStringList calls;
    RecordingMedia media { &calls };
    std::vector<std::unique_ptr<AudioRoom>> rooms;
    std::unique_ptr<AudioSession> session;
};

} // namespace

// pickDevice() is static and works on its arguments alone, so this test needs neither a session
// nor the fixture.
TEST(PickDevice, RanksByPreferredThenAvoidedKeywords)
{
    const QString micPreferred = QStringLiteral("Headset,Microphone,USB");
    // When all devices hold an avoided word, the place of that word in the list counts. "Internal
    // Mic" and "TANDBERG Codec" match no preferred word, and the second wins because its avoided
    // word comes later.
    const QString micAvoided = QStringLiteral("Internal,TANDBERG");
    const QString camPreferred = QStringLiteral("Logitech,Video,USB");
    const QString camAvoided = QStringLiteral("ScreenCapture");
    const struct {
        QStringList devices;
        QString preferred;
        QString avoided;
        // Exclusion weighs more than an avoided keyword: with "B" excluded, "A ScreenCapture" is
        // picked although its name holds the avoided word.
        QString excluded;
        QString picked;
    } cases[] = {
        { { "Built-in Audio Analog Stereo", "USB Headset Microphone" }, micPreferred, micAvoided, {},
            "USB Headset Microphone" },
        { { "Internal Mic", "TANDBERG Codec" }, micPreferred, micAvoided, {}, "TANDBERG Codec" },
        { { "USB Camera" }, camPreferred, camAvoided, "USB Camera", "" },
        { {}, micPreferred, micAvoided, {}, "" },
        // keyword order beats list order, and the test ignores case
        { { "usb speaker", "Big HEADSET" }, QStringLiteral("Headset,Earphone,Speaker,USB"), {}, {}, "Big HEADSET" },
        // the first device without an avoided keyword is taken at once
        { { "Internal Mic", "Line In", "Other In" }, micPreferred, micAvoided, {}, "Line In" },
        // ties go to the first of the highest score
        { { "Internal A", "TANDBERG A", "TANDBERG B" }, micPreferred, micAvoided, {}, "TANDBERG A" },
        // the excluded device: the first instead, or the second when it is the first
        { { "A ScreenCapture", "B" }, camPreferred, camAvoided, "B", "A ScreenCapture" },
        { { "Cam1", "Cam2" }, camPreferred, {}, "Cam1", "Cam2" },
        // a preferred device equal to the excluded one is passed over
        { { "USB Cam", "Video Cam" }, camPreferred, camAvoided, "Video Cam", "USB Cam" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VClientManager::pickDevice(c.devices, c.preferred, c.avoided, c.excluded), c.picked)
            << c.devices.join(QLatin1Char('|')).toStdString();
}

// A match needs one name to begin with the other, in either direction, and afterwards the
// selection carries the spelling of the list. Unlike the keywords of pickDevice(), the comparison
// heeds case.
TEST_F(AudioSessionTest, ASelectedSpeakerMatchesItsLongerOrShorterName)
{
    session->m_speakerList = QStringList { "Headphones", "Speakers (USB Audio)" };
    session->m_playDeviceInUse = QStringLiteral("Speakers");
    EXPECT_TRUE(session->matchSelectedSpeaker());
    EXPECT_EQ(session->selectedSpeaker(), QStringLiteral("Speakers (USB Audio)"));
    session->m_playDeviceInUse = QStringLiteral("Headphones (Analog)");
    EXPECT_TRUE(session->matchSelectedSpeaker());
    EXPECT_EQ(session->selectedSpeaker(), QStringLiteral("Headphones"));
    session->m_playDeviceInUse = QStringLiteral("speakers"); // case-sensitive
    EXPECT_FALSE(session->matchSelectedSpeaker());
}

// Two rooms take turns at needing audio: the devices have to run as long as one of them has its
// microphone or speaker on, and stop when the last need goes.
TEST_F(AudioSessionTest, MicrophoneAndSpeakerOfRoomsDecideWhetherAudioRuns)
{
    AudioRoom* a = room(1);
    AudioRoom* b = room(2);
    session->roomMicOn(a, true);
    ASSERT_NE(session->audioThread(), nullptr);
    // Compares the whole list, so both the order and the absence of further calls are checked: the
    // room server is told first, then the room's microphone goes on, then the audio thread is
    // attached.
    EXPECT_EQ(a->mine(), QStringList({ "send 150 1 0", "mic 1", "attach" }));
    syncAudio();
    EXPECT_EQ(session->audioThread()->receiverCount(), 1);
    EXPECT_EQ(backendCalls(QStringLiteral("start")).size(), 1);

    session->roomSpkrOn(b, true);
    // A baseline and not zero, because starting audio also stops the devices first and has already
    // left entries.
    const int stops = world.count(QStringLiteral("stop"));
    session->roomMicOff(a, true); // room 2 still listens
    syncAudio();
    EXPECT_EQ(log.count(QStringLiteral("roomMicOff -  no audio needed. stop audio.")), 0);
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops);
    // Receivers follow the microphones: the count falls to 0 here although room 2's speaker keeps
    // the audio running.
    EXPECT_EQ(session->audioThread()->receiverCount(), 0);
    EXPECT_TRUE(a->mine().contains(QStringLiteral("send 151 1 0")));

    session->roomSpkrOff(b, true);
    syncAudio();
    EXPECT_EQ(log.count(QStringLiteral("roomSpkrOff -  no audio needed. stop audio.")), 1);
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 1);
}

TEST_F(AudioSessionTest, ANewDeviceListRestartsAudioOnlyWhenTheSelectedDeviceMoved)
{
    AudioRoom* a = room(1);
    // Sets the saved name and the name in use together, so the first list finds the selection
    // already settled. Further down the two are made to differ on purpose.
    session->m_recordDevice = session->m_recordDeviceInUse = QStringLiteral("Mic B");
    session->m_playDevice = session->m_playDeviceInUse = QStringLiteral("Spk");
    const QStringList speakers { "Spk" };
    // This first list already logs a restart, which is one of the two counted after the loop.
    session->onAudioDevices({ "Mic A", "Mic B", "Mic C" }, speakers, 0, 0);
    session->roomMicOn(a, true);
    syncAudio();
    const int starts = backendCalls(QStringLiteral("start")).size();

    // What counts is the index of the selected device. "Mic B" begins at index 1 and stays there
    // in the first step, moves to 0 in the second and stays at 0 in the third, so the second step
    // alone restarts audio.
    const struct {
        QStringList microphones;
        bool restart;
    } steps[] = {
        { { "Mic C", "Mic B", "Mic A" }, false }, // the selected one keeps its place
        { { "Mic B", "Mic C", "Mic A" }, true }, // it moved
        { { "Mic B", "Mic C", "Mic A" }, false }, // the same list
    };
    // The running total the back end should have reached. If one start came before the loop, the
    // three steps expect 1, 2 and 2.
    int expectedStarts = starts;
    for (const auto& s : steps) {
        // Cleared in each round, so that a "deviceNotFound" found below belongs to this step and
        // not to an earlier one.
        calls.clear();
        session->onAudioDevices(s.microphones, speakers, 0, 0);
        syncAudio();
        expectedStarts += s.restart ? 1 : 0;
        EXPECT_EQ(backendCalls(QStringLiteral("start Mic B")).size(), expectedStarts)
            << s.microphones.join(' ').toStdString();
        // The rooms are told about a lost device exactly when audio restarts, even though the
        // device is still in the list and has just moved.
        EXPECT_EQ(a->mine().contains(QStringLiteral("deviceNotFound")), s.restart);
        EXPECT_EQ(session->m_microphoneList, s.microphones);
        EXPECT_EQ(session->selectedMicrophone(), QStringLiteral("Mic B"));
    }
    EXPECT_EQ(log.count(QStringLiteral("; restartAudio? true")), 2); // the first list, and the move

    // The saved microphone comes back: it is selected again.
    session->m_recordDeviceInUse = QStringLiteral("Mic C");
    // "Mic C" is in use and also present in the list, yet the saved "Mic B" takes precedence as
    // soon as it is there.
    session->onAudioDevices({ "Mic B", "Mic C" }, speakers, 0, 0);
    EXPECT_EQ(session->selectedMicrophone(), QStringLiteral("Mic B"));
    // Gone altogether: a new pick.
    session->onAudioDevices({ "Internal Mic", "USB Thing" }, speakers, 0, 0);
    // Neither the saved name nor the one in use is left. "USB Thing" holds a preferred keyword and
    // so beats "Internal Mic", although that one is listed first.
    EXPECT_EQ(session->selectedMicrophone(), QStringLiteral("USB Thing"));
}

TEST_F(AudioSessionTest, RunStateChecksAreDebouncedBy400Ms)
{
    AudioRoom* a = room(1);
    // Set on the fake room directly. Going through roomMicOn() would start audio at once and leave
    // the run state check nothing to do.
    a->mic = true; // wants audio, not started yet
    session->m_microphoneList = QStringList { "Built-in Audio Analog Stereo", "USB Headset Microphone" };
    // This name is not in the list, so the check has to pick a new microphone, while the speaker
    // below is found through its longer name.
    session->m_recordDeviceInUse = QStringLiteral("Gone");
    session->m_speakerList = QStringList { "Speakers (USB Audio)" };
    session->m_playDeviceInUse = QStringLiteral("Speakers");

    session->checkAVrunState();
    session->checkAVrunState();
    session->checkAudioRunState(); // the A/V check runs it itself
    // Three requests leave a single timer: the second is merged into the first, and the audio
    // check is dropped because the pending A/V check will ask for it.
    EXPECT_EQ(timerCountAfterSync(), 1);
    clock.advance(399);
    settleTimers();
    EXPECT_FALSE(calls.contains(QStringLiteral("cameras check")));
    clock.advance(1);
    ASSERT_TRUE(runUntil([&] { return calls.contains(QStringLiteral("cameras check")); }));
    // The two checks run one after the other. The A/V check fires 400 ms after the request and
    // arms the audio check, which fires 400 ms later, so audio starts 800 ms after the first
    // request.
    EXPECT_EQ(timerCountAfterSync(), 1); // now the audio check waits
    EXPECT_EQ(log.count(QStringLiteral("VClientManager::checkAudioRunState(): ENTER")), 0);
    clock.advance(400);
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("VClientManager::checkAudioRunState(): EXIT")) == 1; }));
    EXPECT_EQ(session->selectedMicrophone(), QStringLiteral("USB Headset Microphone"));
    EXPECT_EQ(session->selectedSpeaker(), QStringLiteral("Speakers (USB Audio)"));
    // A start entry reads microphone, its volume, speaker, its volume. Audio starts with the
    // devices the check has just chosen and not with the names set above.
    ASSERT_TRUE(runUntil(
        [&] { return world.count(QStringLiteral("start USB Headset Microphone 180 Speakers (USB Audio) 180")) == 1; }));

    // No room wants audio any more: the next check stops it.
    a->mic = false;
    const int stops = world.count(QStringLiteral("stop"));
    session->checkAudioRunState();
    EXPECT_EQ(timerCountAfterSync(), 1); // armed on the clock as it is now
    clock.advance(400);
    ASSERT_TRUE(
        runUntil([&] { return log.count(QStringLiteral("checkAudioRunState(): no audio needed. stop audio.")) == 1; }));
    syncAudio();
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 1);
}

TEST_F(AudioSessionTest, TheSettingsTestStopsThenLoopsTheMicrophone)
{
    // Audio runs before the settings test begins, so there is something for it to stop.
    session->startSelectedAudio();
    syncAudio();
    AudioRoom* a = room(1);
    calls.clear();
    const int stops = world.count(QStringLiteral("stop"));
    const int starts = world.count(QStringLiteral("start"));
    session->startAVsettingsTest(true, true);
    // The order matters: the test cameras are stopped first, then the room's local video, and the
    // test cameras start last.
    EXPECT_EQ(calls, QStringList({ "cameras stopTest", "room1 stopLocalVideo", "cameras startTest" }));
    syncAudio();
    // The stop, then the start (which closes the devices again before it opens them).
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 2);
    EXPECT_EQ(world.count(QStringLiteral("start")), starts + 1);
    const QStringList all = world.callList();
    // The last stop has to be the entry right before the final one. With ten entries it sits at
    // index 8 and the start at index 9.
    EXPECT_EQ(all.lastIndexOf(QStringLiteral("stop")) + 1, all.size() - 1); // the start came after it
    EXPECT_TRUE(session->audioThread()->backend()->audioSettingsMode);

    session->stopAVsettingsTest();
    syncAudio();
    EXPECT_FALSE(session->audioThread()->backend()->audioSettingsMode);
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 3);
    EXPECT_EQ(timerCountAfterSync(), 1); // the A/V check restores what rooms need
    EXPECT_TRUE(a->mine().contains(QStringLiteral("stopLocalVideo")));
}

// Here the number of open rooms decides and not whether a room wants audio: room 2 has neither
// microphone nor speaker on, yet audio keeps running until it closes too.
TEST_F(AudioSessionTest, TheLastRoomToCloseStopsAudio)
{
    AudioRoom* a = room(1);
    AudioRoom* b = room(2);
    session->roomMicOn(a, true);
    syncAudio();
    const int stops = world.count(QStringLiteral("stop"));
    session->stopTelvarAudio(a);
    syncAudio();
    // The reference taken when the room was added has been given back, so nothing of the session's
    // is left on the room.
    EXPECT_EQ(a->refs, 0);
    EXPECT_EQ(session->numVClientRooms(), 1);
    EXPECT_EQ(session->audioThread()->receiverCount(), 0);
    EXPECT_EQ(a->attached, nullptr);
    // Detaching has to be the room's last call, after its microphone and speaker have been turned
    // off.
    EXPECT_TRUE(a->mine().endsWith(QStringLiteral("detach")));
    EXPECT_TRUE(a->mine().contains(QStringLiteral("send 151 1 0")));
    // The speaker is turned off even though it was never on in this test.
    EXPECT_TRUE(a->mine().contains(QStringLiteral("speaker 0")));
    EXPECT_EQ(log.count(QStringLiteral("no rooms are open. stop audio.")), 0);
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops);

    session->stopTelvarAudio(b);
    syncAudio();
    EXPECT_EQ(log.count(QStringLiteral("VClientManager::stopTelvarAudio(): no rooms are open. stop audio.")), 1);
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 1);
}

TEST_F(AudioSessionTest, RestartingAudioReplacesTheThreadAndListsDevices)
{
    session->postStartAudio();
    ASSERT_TRUE(runUntil([&] { return session->audioThread() != nullptr; }));
    EXPECT_TRUE(calls.contains(QStringLiteral("cameras stopAll")));
    // The thread object exists before the thread has made its back end, so this needs a wait of
    // its own.
    ASSERT_TRUE(runUntil([&] { return world.made.load() == 1; }));
    EXPECT_EQ(timerCountAfterSync(), 1);
    clock.advance(100); // the device refresh
    ASSERT_TRUE(runUntil([&] { return calls.contains(QStringLiteral("cameras discover")); }));
    // Lets the audio thread take the request for its device list before the clock moves on.
    // Otherwise the delay might begin from the later time and not be over after the 200 ms below.
    syncAudio();
    clock.advance(200); // the audio thread's device-list delay
    ASSERT_TRUE(runUntil([&] { return session->m_microphoneList == world.microphones; }));
    EXPECT_EQ(session->m_speakerList, world.speakers);

    session->postStartAudio();
    ASSERT_TRUE(runUntil([&] { return world.made.load() == 2; })); // the new thread's back end
    EXPECT_EQ(world.count(QStringLiteral("deleted")), 1); // the old one went first
    EXPECT_NE(session->audioThread(), nullptr);
}

TEST_F(AudioSessionTest, RecordingBotModeMakesNoAudioThread)
{
    // Stays set until the last call that could start audio. The posted start is handled later, in
    // the wait below, and has to find the flag still on.
    gRecordingBot = true;
    session->postStartAudio();
    ASSERT_TRUE(runUntil([&] { return timerCountAfterSync() == 1; })); // the device refresh is still armed
    AudioRoom* a = room(1);
    session->roomMicOn(a, true);
    session->startSelectedAudio();
    gRecordingBot = false;
    EXPECT_EQ(session->audioThread(), nullptr);
    EXPECT_EQ(world.made.load(), 0);
    // Turning the microphone on still reaches the room, but with no audio thread there is nothing
    // to attach.
    EXPECT_FALSE(a->mine().contains(QStringLiteral("attach")));
}

TEST_F(AudioSessionTest, ABareSessionNeverRestartsAudioByItself)
{
    VClientManager bare(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1);
    bare.postStartAudio();
    // Delivers the posted start, so the null thread below shows that the request was handled
    // without effect and not that it was still waiting.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bare.audioThread(), nullptr);
    bare.stop();
}

TEST_F(AudioSessionTest, AnAudioThreadThatDoesNotEndPostsNothingAfterStop)
{
    session->startSelectedAudio();
    syncAudio();
    TelvarAudio* audio = session->audioThread();
    audio->addRef(); // the test's own, since the session forgets a thread that hangs
    // Keeps the back end stuck in its stop call, so the thread can't end while the session waits.
    // With flushOnStop it also delivers audio when it is let go, which is just the late output the
    // test looks for.
    world.holdStop();
    world.flushOnStop = true;
    // Makes the session give up on the hanging thread soon. TearDown() resets the value, since it
    // is static.
    VClientManager::setAudioThreadStopWaitForTest(50);
    session->stop();
    EXPECT_EQ(session->audioThread(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("The audio thread did not end in time")), 1);
    // Read after stop() has returned and before the devices are let go, so that a late post would
    // raise the counter above it.
    const int posted = session->posts.load();
    world.releaseStop(); // the devices let go and play out their last block
    // The counter is final only once the thread has ended. Both releases below have to wait for
    // this as well, or the object could go while its own thread still runs in it.
    ASSERT_TRUE(audio->waitForEnd(kTestWaitMs));
    EXPECT_GE(world.count(QStringLiteral("deleted")), 1);
    EXPECT_EQ(session->posts.load(), posted);
    audio->release(); // the session's forgotten reference
    audio->release();
}

// Most reports go to both rooms, but a room level names its target: the arguments 900, 8 and 42
// are level, room and user, so room 8 notes "speakerLevel 900 42" and room 7 nothing.
TEST_F(AudioSessionTest, AudioThreadReportsReachTheRooms)
{
    AudioRoom* a = room(7);
    AudioRoom* b = room(8);
    const struct {
        int32_t code;
        std::vector<VVariant> args;
        // The volume reports carry their number here, as the message's value, and the level
        // reports carry theirs as arguments.
        int64_t value;
        QStringList forA;
        QStringList forB;
        bool duringTest; // still forwarded while the settings test runs
    } cases[] = {
        { kSessionMsgMicVolume, {}, 77, { "micVolume 77" }, { "micVolume 77" }, true },
        { kSessionMsgSpeakerVolume, {}, 66, { "speakerVolume 66" }, { "speakerVolume 66" }, true },
        { kSessionMsgMicLevel, { VVariant(500), VVariant(1500), VVariant(12), VVariant(6) }, 0,
            { "micLevel 500 1500 12 6" }, { "micLevel 500 1500 12 6" }, false },
        { kSessionMsgSpeakerLevel, { VVariant(3), VVariant(3) }, 0, { "audioLevel 3 3" }, { "audioLevel 3 3" }, true },
        { kSessionMsgRoomAudioLevel, { VVariant(900u), VVariant(8LL), VVariant(42LL) }, 0, {},
            { "speakerLevel 900 42" }, false },
    };
    for (bool testActive : { false, true }) {
        session->settingsTest = testActive;
        for (const auto& c : cases) {
            calls.clear();
            message(c.code, c.args, c.value);
            // Levels of the microphone and of a single room are held back during a settings test,
            // while volumes and the speaker's overall level still get through.
            const bool forwarded = !testActive || c.duringTest;
            EXPECT_EQ(a->mine(), forwarded ? c.forA : QStringList()) << c.code << " test " << testActive;
            EXPECT_EQ(b->mine(), forwarded ? c.forB : QStringList()) << c.code << " test " << testActive;
        }
    }
    EXPECT_EQ(session->micVolume(), 77);
    EXPECT_EQ(session->speakerVolume(), 66);
}

TEST_F(AudioSessionTest, DeviceReportsReachEveryRoomAndAFailedDeviceIsTriedAgain)
{
    AudioRoom* a = room(1);
    AudioRoom* b = room(2);
    // Set before the first start, so the microphone fails from the beginning while the speaker
    // opens normally.
    world.micFails = true;
    session->roomMicOn(a, true);
    ASSERT_TRUE(runUntil([&] { return session->micDeviceState() == kAudioDeviceFailed; }));
    ASSERT_TRUE(runUntil([&] { return session->speakerDeviceState() == kAudioDeviceStarted; }));
    for (AudioRoom* r : { a, b }) {
        // An entry gives direction and state: "device 0 2" is the failed microphone and "device 1
        // 1" the started speaker. Room 2 hears of both although it has turned nothing on.
        EXPECT_TRUE(r->mine().contains(QStringLiteral("device 0 2"))) << r->mine().join(',').toStdString();
        EXPECT_TRUE(r->mine().contains(QStringLiteral("device 1 1")));
    }

    // The device is back: the next room that wants its microphone gets audio started afresh.
    world.micFails = false;
    const int starts = backendCalls(QStringLiteral("start")).size();
    const int stops = world.count(QStringLiteral("stop"));
    calls.clear();
    // It is the failed state that forces the restart here. Room 3 makes the same request further
    // down with a working microphone and causes neither a stop nor a start.
    session->roomMicOn(b, true);
    ASSERT_TRUE(runUntil([&] { return session->micDeviceState() == kAudioDeviceStarted; }));
    ASSERT_TRUE(runUntil([&] { return session->speakerDeviceState() == kAudioDeviceStarted; }));
    // The forced stop, then the start (which stops what runs before it starts).
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 2) << world.callList().join(',').toStdString();
    EXPECT_EQ(backendCalls(QStringLiteral("start")).size(), starts + 1);
    EXPECT_TRUE(a->mine().contains(QStringLiteral("device 0 1"))) << a->mine().join(',').toStdString();
    EXPECT_TRUE(b->mine().contains(QStringLiteral("device 0 1")));

    // A device that works is not restarted for the next room.
    AudioRoom* c = room(3);
    session->roomMicOn(c, true);
    // Makes sure the thread has handled whatever the request posted, so that unchanged counts mean
    // something.
    syncAudio();
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 2);
    EXPECT_EQ(backendCalls(QStringLiteral("start")).size(), starts + 1);

    // The same state twice, or a report of no known direction or state, tells the rooms nothing.
    calls.clear();
    message(kSessionMsgAudioDeviceState, { VVariant(int(kAudioMicrophone)), VVariant(int(kAudioDeviceStarted)) });
    message(kSessionMsgAudioDeviceState, { VVariant(5), VVariant(int(kAudioDeviceFailed)) });
    message(kSessionMsgAudioDeviceState, { VVariant(int(kAudioSpeaker)), VVariant(9) });
    // A report with too few arguments is ignored as well.
    message(kSessionMsgAudioDeviceState, { VVariant(int(kAudioSpeaker)) });
    EXPECT_EQ(calls, QStringList());
    EXPECT_EQ(session->speakerDeviceState(), kAudioDeviceStarted);

    // A thread that goes takes its devices with it.
    session->shutdownAudioThread();
    EXPECT_EQ(session->micDeviceState(), kAudioDeviceStopped);
    EXPECT_EQ(session->speakerDeviceState(), kAudioDeviceStopped);
    EXPECT_TRUE(c->mine().contains(QStringLiteral("device 0 0")));
}

TEST_F(AudioSessionTest, ZeroVolumesAreRaisedBeforeAudioStarts)
{
    AudioRoom* a = room(1);
    session->m_micVolume = 0;
    session->m_spkrVolume = 0;
    session->m_recordDeviceInUse = QStringLiteral("M");
    session->m_playDeviceInUse = QStringLiteral("S");
    // Starts audio although no room has its microphone or speaker on; the call itself doesn't ask
    // for a need.
    session->startSelectedAudio();
    // The rooms learn of the raised volumes before the call returns, so their sliders agree with
    // the values the devices are then started with.
    EXPECT_EQ(a->mine(), QStringList({ "micVolume 150", "speakerVolume 150" }));
    EXPECT_TRUE(
        log.text().contains(QLatin1String("VClientManager::startSelectedAudio: mic volume is 0. set it to 150")));
    ASSERT_TRUE(runUntil([&] { return world.count(QStringLiteral("start M 150 S 150")) == 1; }));
}

TEST_F(AudioSessionTest, ChoosingAnotherMicrophoneStopsAudioAndChecksAgain)
{
    session->startSelectedAudio();
    syncAudio();
    const int stops = world.count(QStringLiteral("stop"));
    session->setMicrophoneName(session->selectedMicrophone()); // the same: audio keeps running
    syncAudio();
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops);
    // The change stops audio and takes over the name as both the selected and the saved one.
    // Starting again is left to the delayed check, which is the single timer counted below.
    session->setMicrophoneName(QStringLiteral("Mic B"));
    syncAudio();
    EXPECT_EQ(world.count(QStringLiteral("stop")), stops + 1);
    EXPECT_EQ(session->selectedMicrophone(), QStringLiteral("Mic B"));
    EXPECT_EQ(session->m_recordDevice, QStringLiteral("Mic B"));
    EXPECT_EQ(timerCountAfterSync(), 1);

    session->setMicVolume(90);
    syncAudio();
    // Read from the back end after the sync, since the volume reaches it through the audio thread.
    EXPECT_EQ(session->audioThread()->backend()->getMicVolume(), 90);
    EXPECT_EQ(session->micVolume(), 90);
}

TEST_F(AudioSessionTest, AudioPayloadsAreFreedWhenNoOneHandlesThem)
{
    // Leak-checked: a cut-off relay and a stopped session free the copies they are handed.
    auto* relay = new SessionRelay(nullptr);
    for (int32_t code : { kSessionMsgMicCopy, kSessionMsgPlayedAudio }) {
        VThreadMsg* msg = new VThreadMsg(code, nullptr);
        msg->setObject(new char[kCaptureBlockBytes]);
        relay->postMsg(msg);
    }
    relay->release();
    session->stop();
    for (int32_t code : { kSessionMsgMicCopy, kSessionMsgPlayedAudio }) {
        VThreadMsg* msg = session->newMsg(code, nullptr);
        msg->setObject(new char[kCaptureBlockBytes]);
        session->onThreadMsg(msg);
        // The handler frees the block and clears the pointer, so that deleting the message
        // afterwards can't free it a second time.
        EXPECT_EQ(msg->object(), nullptr);
        session->deleteMsg(msg);
    }
}

TEST_F(AudioSessionTest, ANewSpeakerListFollowsTheSameRules)
{
    AudioRoom* a = room(1);
    // A room that wants its speaker gives the session a reason to restart audio when the list
    // changes.
    a->speaker = true;
    session->m_playDevice = session->m_playDeviceInUse = QStringLiteral("Spk B");
    // The microphone list stays the same throughout, so a restart can come from the speakers
    // alone.
    const QStringList mics { "Mic" };
    session->m_recordDeviceInUse = QStringLiteral("Mic");
    // Settles the first list, with "Spk B" at index 1. The calls it causes are cleared before the
    // device moves to index 0.
    session->onAudioDevices(mics, { "Spk A", "Spk B" }, 0, 0);
    calls.clear();
    session->onAudioDevices(mics, { "Spk B", "Spk A" }, 0, 0); // moved: restart
    EXPECT_TRUE(a->mine().contains(QStringLiteral("deviceNotFound")));
    calls.clear();
    session->onAudioDevices(mics, { "Realtek Out", "Internal Out" }, 0, 0); // gone: a new pick
    EXPECT_EQ(session->selectedSpeaker(), QStringLiteral("Realtek Out"));
    // The rooms are told in this case too: a vanished device is reported in the same way as one
    // that moved.
    EXPECT_TRUE(a->mine().contains(QStringLiteral("deviceNotFound")));
}
