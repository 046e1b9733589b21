// Room audio between the two clients of the loopback room on the WebRTC back end and the tests'
// PulseAudio server: speech played into the first client's microphone (the monitor of one null sink)
// comes out of the second client's speaker (another null sink, recorded from its monitor).
#include "engine/vClientManager.h"
#include "engine/vClientRoom.h"
#include "engine/vEngine.h"
#include "media/devices/vQtAudioPrivate.h"
#include "media/telvarAudio.h"
#include "media/userStream.h"
#include "media/webrtcAudioPrivate.h"
#include "protocol/opcodes.h"
#include "support/pulseServer.h"
#include "twoClient/twoClientFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "../media/speechSignal.h"

namespace {

// The streams the server holds of one kind ("source-outputs", "sink-inputs"). The audio threads' own
// state belongs to them; the server tells from outside when their streams are up.
int serverStreams(const PulseServer& server, const QString& kind)
{
    QByteArray out;
    if (server.pactl({ QStringLiteral("list"), QStringLiteral("short"), kind }, &out) != 0)
        return -1;
    int n = 0;
    for (const QByteArray& line : out.split('\n'))
        n += line.trimmed().isEmpty() ? 0 : 1;
    return n;
}

// The loudest 100 ms of 16 kHz mono samples, as RMS.
double loudest(const QByteArray& pcm)
{
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    const int n = pcm.size() / 2;
    double best = 0;
    for (int at = 0; at + 1600 <= n; at += 1600) {
        double e = 0;
        for (int i = 0; i < 1600; ++i)
            e += double(s[at + i]) * s[at + i];
        best = std::max(best, std::sqrt(e / 1600));
    }
    return best;
}

TEST(TwoClientWebrtcMediaTest, SpeechAtTheFirstMicrophoneComesOutOfTheSecondSpeaker)
{
    PulseServer& server = PulseServer::instance();
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const int second
        = server.pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
              QStringLiteral("sink_name=palvek_far"), QStringLiteral("sink_properties=device.description=Far") })
            == 0
        ? server.moduleOfSink(QStringLiteral("palvek_far"))
        : -1;
    ASSERT_GE(second, 0);
    // Both clients take the default devices: they hear the test sink's monitor and play into the far
    // sink. Only the first client's microphone is on, so only its audio reaches the far sink, through
    // the second client.
    ASSERT_TRUE(server.setDefaultSink(QStringLiteral("palvek_far")));
    ASSERT_TRUE(server.setDefaultSource(server.monitorName()));
    TelvarAudio::setBackendFactories(webrtcAudioBackendFactory(), qtAudioBackendFactory());

    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientManager* cara = fixture.client(0).session.get();
    VClientManager* dev = fixture.client(1).session.get();
    cara->roomMicOn(fixture.room(0), true);
    dev->roomSpkrOn(fixture.room(1), true);
    // The first client records and the second plays.
    ASSERT_TRUE(runUntil([&] {
        return serverStreams(server, QStringLiteral("source-outputs")) >= 1
            && serverStreams(server, QStringLiteral("sink-inputs")) >= 1 && fixture.room(1)->engine()->isConnected()
            && fixture.room(0)->engine()->isConnected();
    }));

    QProcess parec;
    parec.start(QStringLiteral("parec"),
        { QStringLiteral("-d"), QStringLiteral("palvek_far.monitor"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
            QStringLiteral("--raw") });
    ASSERT_TRUE(parec.waitForStarted(5000));
    QByteArray heard;
    // Before any speech the far speaker is silent.
    ASSERT_TRUE(runUntil([&] {
        heard += parec.readAllStandardOutput();
        return heard.size() >= 16000;
    }));
    EXPECT_LT(loudest(heard), 20.0);

    const std::vector<int16_t> speech = speechLike(16000 * 2, 16000);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("speech.raw")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(speech.data()), qint64(speech.size() * 2));
    f.close();
    QProcess pacat;
    pacat.start(QStringLiteral("pacat"),
        { QStringLiteral("-p"), QStringLiteral("-d"), server.sinkName(), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--raw"), f.fileName() });
    ASSERT_TRUE(pacat.waitForStarted(5000));
    heard.clear();
    EXPECT_TRUE(runUntil([&] {
        heard += parec.readAllStandardOutput();
        return loudest(heard) > 60.0; // both devices at the sessions' volume of 180: quieter, far above silence
    })) << "loudest "
        << loudest(heard);
    // It went through the room: the first client's audio reached the server and the second's stream.
    int sent = 0;
    for (const auto& t : fixture.roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_AUDIO))
        sent += t.userId == kTwoClientFirstUser ? 1 : 0;
    EXPECT_GT(sent, 0);
    pacat.waitForFinished(5000);
    parec.kill();
    parec.waitForFinished(1000);

    fixture.tearDown();
    TelvarAudio::setBackendFactories(nullptr, nullptr);
    server.setDefaultSink(server.sinkName());
    server.unloadModule(second);
}

} // namespace
