// Media between the two clients of the loopback room: sound from one client's microphone reaches the
// other's speaker through both room engines and the room server.
#include "engine/vClientManager.h"
#include "engine/vClientRoom.h"
#include "engine/vEngine.h"
#include "media/audioBackend.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "support/fakeAudioBackend.h"
#include "twoClient/twoClientFixture.h"

#include <QByteArray>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

FakeAudioBackend* backendOf(VClientManager* session)
{
    TelvarAudio* audio = session->audioThread();
    return audio ? static_cast<FakeAudioBackend*>(audio->backend()) : nullptr;
}

TEST(TwoClientMediaTest, AToneFromTheFirstMicrophoneIsPlayedAtTheSecondClientInTheSendersStream)
{
    FakeAudioWorld world;
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientManager* cara = fixture.client(0).session.get();
    VClientManager* dev = fixture.client(1).session.get();
    cara->roomMicOn(fixture.room(0), true);
    dev->roomSpkrOn(fixture.room(1), true);
    ASSERT_TRUE(runUntil([&] {
        return backendOf(cara) && backendOf(dev) && world.count(QStringLiteral("start")) >= 2
            && fixture.room(1)->engine()->isConnected() && fixture.room(0)->engine()->isRoomUdp();
    }));
    FakeAudioBackend* mic = backendOf(cara);
    FakeAudioBackend* speaker = backendOf(dev);
    ASSERT_NE(mic, speaker);

    // A 500 Hz tone whose loudness swells three times a second, as speech does (a steady tone is taken
    // for background noise by the voice detector after a while).
    constexpr double kTone = 500.0;
    const auto tone = [&](int i) {
        const double t = double(i) / kAudioSampleRate;
        return int16_t(std::lround(8000.0 * (0.6 + 0.4 * std::sin(2 * kPi * 3 * t)) * std::sin(2 * kPi * kTone * t)));
    };
    // 20 ms of sound at a time, as a device delivers it; the speaker is pulled at the same pace.
    QByteArray played;
    int blocks = 0;
    const auto loud = [&] {
        int n = 0;
        const auto* s = reinterpret_cast<const int16_t*>(played.constData());
        for (int i = 0; i < played.size() / 2; ++i)
            n += std::abs(s[i]) > 1000 ? 1 : 0;
        return n;
    };
    constexpr int kWantedSamples = kAudioSampleRate; // a second of it // a quarter of a second of the tone
    while (blocks < 500 && loud() < kWantedSamples) {
        mic->capture(kCaptureBlockSamples, tone);
        ++blocks;
        runUntil([] { return false; }, 20);
        if (speaker->hasStreamOf(kTwoClientFirstUser))
            played += speaker->play(2);
    }
    ASSERT_GE(loud(), kWantedSamples) << "after " << blocks << " blocks";
    EXPECT_TRUE(speaker->hasStreamOf(kTwoClientFirstUser));
    EXPECT_FALSE(speaker->hasStreamOf(kTwoClientSecondUser));
    // With the room's UDP in use every packet went twice: by UDP and on TLS.
    const auto sentBy = [&](FakeRoomServer::Channel channel) {
        int n = 0;
        for (const auto& t : fixture.roomServer().trafficOf(channel, true, OP_AUDIO))
            n += t.userId == kTwoClientFirstUser ? 1 : 0;
        return n;
    };
    EXPECT_GT(sentBy(FakeRoomServer::Channel::Udp), 0);
    EXPECT_EQ(sentBy(FakeRoomServer::Channel::Tls), sentBy(FakeRoomServer::Channel::Udp));

    // The loud 10 ms blocks of what was played: the same frequency as the tone.
    const auto* s = reinterpret_cast<const int16_t*>(played.constData());
    int crossings = 0;
    int soundSamples = 0;
    for (int at = 0; at + kPlayBlockSamples <= played.size() / 2; at += kPlayBlockSamples) {
        double energy = 0;
        for (int i = 0; i < kPlayBlockSamples; ++i)
            energy += double(s[at + i]) * s[at + i];
        if (std::sqrt(energy / kPlayBlockSamples) < 2000)
            continue;
        for (int i = 1; i < kPlayBlockSamples; ++i)
            crossings += (s[at + i - 1] < 0) != (s[at + i] < 0) ? 1 : 0;
        soundSamples += kPlayBlockSamples - 1;
    }
    ASSERT_GT(soundSamples, kWantedSamples / 2);
    EXPECT_NEAR(crossings / 2.0 * kAudioSampleRate / soundSamples, kTone, kTone * 0.05);
    fixture.tearDown();
}

} // namespace
