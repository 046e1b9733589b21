/*
 * Checks the notification sounds as files and SoundPlayer as the class that plays them. The first
 * test measures the WAV samples and compares the files with their installed copies; the others
 * drive SoundPlayer through play, setFile and sound. One of them swaps in CountingDevices beside a
 * running PulseServer to see which of the two ways a sound takes. That swap and the silent switch
 * outlive a test, so the tests that set them put them back at the end.
 */
#include "ui/foundation/sounds.h"

#include "media/devices/qtMediaDevices.h"
#include "media/mediaDevices.h"
#include "media/pulseSound.h"
#include "support/pulseServer.h"
#include "support/runUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSound>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace {

const QString kSounds = QStringLiteral(PALVEK_SOURCE_DIR "/resources/sounds/");

// The 16-bit samples of a PCM WAV file (header of 44 bytes, as the resource script writes them).
std::vector<double> samplesOf(const QByteArray& wav)
{
    std::vector<double> samples;
    // The bound i + 1 keeps both bytes of a sample inside the data, so an odd last byte is ignored
    // and a file no longer than its header gives no samples. Dividing by 32768 maps 16384 to 0.5
    // and -32768 to -1.0.
    for (int i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(qFromLittleEndian<qint16>(wav.constData() + i) / 32768.0);
    return samples;
}

TEST(Sounds, FadeInAndOutAtOneLoudnessAndLieWhereCallersLook)
{
    const QString installed
        = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ostrelpalvek/Resources/");
    for (const char* name : { "mychat.wav", "applause.wav", "roomEnter.wav", "online.wav" }) {
        QFile source(kSounds + QString::fromLatin1(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << name;
        const QByteArray wav = source.readAll();
        const std::vector<double> samples = samplesOf(wav);
        // Fatal on purpose of the arithmetic below: an empty list would divide by zero, and a very
        // short one would make the index from the end wrap around.
        ASSERT_GT(samples.size(), 1000u) << name;
        double sum = 0;
        for (double v : samples)
            sum += v * v;
        // Root mean square in decibels relative to full scale: an rms of 0.1 gives 20 * log10(0.1)
        // = -20. The tolerance of 1 dB accepts about 0.089 to 0.112.
        const double rmsDbfs = 20 * std::log10(std::sqrt(sum / samples.size()));
        EXPECT_NEAR(rmsDbfs, -20.0, 1.0) << name;
        // No click: the first and last millisecond stay near silence.
        const size_t ms = 22;
        for (size_t i = 0; i < ms; ++i) {
            // 0.05 of full scale is about 1638 in 16-bit units.
            EXPECT_LT(std::fabs(samples[i]), 0.05) << name << " sample " << i;
            EXPECT_LT(std::fabs(samples[samples.size() - 1 - i]), 0.05) << name << " from the end " << i;
        }
        QFile copy(installed + QString::fromLatin1(name));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
        EXPECT_EQ(copy.readAll(), wav) << name;
    }
}

TEST(SoundPlayer, PlaysWithoutBlockingOrErrorsAndReplacesItsSound)
{
    SoundPlayer player(kSounds + QStringLiteral("online.wav"));
    EXPECT_TRUE(player.isAvailable());
    EXPECT_EQ(player.fileName(), kSounds + QStringLiteral("online.wav"));
    // Nothing loads before the first play (a window opened and closed at once destroys no loading sound).
    EXPECT_EQ(player.sound(), nullptr);

    // With or without a sound device the call returns at once.
    QElapsedTimer clock;
    clock.start();
    player.play();
    EXPECT_LT(clock.elapsed(), 1000);
    QPointer<const QObject> first(player.sound());
    // Must hold before the sound is replaced, because a pointer that was null from the start would
    // make the isNull check after setFile pass without proving anything.
    ASSERT_FALSE(first.isNull());

    player.setFile(kSounds + QStringLiteral("applause.wav"));
    // setFile destroys the old sound at once and not through a deferred delete, since no events
    // are processed in between.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(player.fileName(), kSounds + QStringLiteral("applause.wav"));

    player.setFile(kSounds + QStringLiteral("missing.wav"));
    clock.restart();
    player.play();
    EXPECT_LT(clock.elapsed(), 1000);
    // A file that does not exist leaves no sound object behind, and play still returns promptly.
    EXPECT_EQ(player.sound(), nullptr);
}

// Devices that count the sounds asked of them (Qt Multimedia's, in the client).
class CountingDevices : public MediaDevices {
public:
    class Sound : public NotificationSound {
    public:
        void play() override { }
    };
    TelvarAudioPrivate* makeQtAudio(TelvarAudio*) override { return nullptr; }
    TelvarVideoPrivate* makeCameras(TelvarVideo*, VMsgReceiver*) override { return nullptr; }
    std::unique_ptr<NotificationSound> makeSound(const QString& fileName) override
    {
        // Records the request, not the playing: the returned Sound does nothing, and the caller
        // owns it.
        asked << fileName;
        return std::make_unique<Sound>();
    }
    QStringList asked;
};

TEST(SoundPlayer, OnTheSoundServerOfTheAudioBackEndASoundNeedsNothingOfQtMultimedia)
{
    PulseServer& server = PulseServer::instance();
    // Comes before the swap of devices, so leaving the test here changes no shared state.
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    CountingDevices devices;
    mediadevices::use(&devices);
    pulsesound::setServerAnswered(true);
    // The counter runs on across tests in the process, so the check compares with the value at the
    // start instead of with zero.
    const int played = pulsesound::playedForTest();
    SoundPlayer player(kSounds + QStringLiteral("online.wav"));
    player.play();
    EXPECT_NE(player.sound(), nullptr);
    // The count may rise after play has returned, hence the wait with a limit.
    EXPECT_TRUE(testsupport::runUntil([&] { return pulsesound::playedForTest() == played + 1; }, 10000));
    EXPECT_TRUE(devices.asked.isEmpty());

    // A file a stream cannot carry as it is still plays, through the devices.
    const QString other = QStringLiteral(PALVEK_SOURCE_DIR "/README.md");
    SoundPlayer fallback(other);
    fallback.play();
    EXPECT_EQ(devices.asked, QStringList { other });
    // The devices object is local, so the shared pointer to it must be replaced before the test
    // returns. The checks after the swap are EXPECTs, which do not return early, so this line is
    // reached.
    mediadevices::use(linkedMediaDevices());
}

TEST(SoundPlayer, PlaysNothingWhileSilencedForTest)
{
    SoundPlayer player(kSounds + QStringLiteral("online.wav"));
    SoundPlayer::setSilentForTest(true);
    player.play();
    EXPECT_EQ(player.sound(), nullptr);

    // The switch is static and would silence later tests too. The same player then makes its
    // sound, so a silenced play leaves nothing that blocks the next one.
    SoundPlayer::setSilentForTest(false);
    player.play();
    EXPECT_NE(player.sound(), nullptr);
}

} // namespace
