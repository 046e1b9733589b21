// Notification sounds on the PulseAudio server: the WAV files a stream carries as they are, and a sound
// played to the test server's sink, heard on its monitor.
#include "media/pulseSound.h"
#include "support/pulseServer.h"
#include "support/runUntil.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Ends in a slash, so file names are appended directly.
const QString kSounds = QStringLiteral(PALVEK_SOURCE_DIR "/resources/sounds/");

// The length is passed explicitly because the bytes may be zero, which would end a C string early.
QByteArray le16(int v)
{
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    return QByteArray(b, 2);
}

QByteArray le32(uint32_t v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(b, 4);
}

// The size field holds the body's length without the pad byte that follows an odd body: "abc" is
// stored with size 3 but takes 12 bytes in all. A claimed size of 0 or more changes only that
// field, which lets a case lie about its length.
QByteArray chunk(const char* id, const QByteArray& body, int claimed = -1)
{
    QByteArray out = QByteArray(id, 4) + le32(uint32_t(claimed < 0 ? body.size() : claimed)) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

// The 16-byte body of a format chunk. Block align and byte rate are derived, so they always agree
// with the other fields: 48000 Hz stereo at 16 bits gives 4 and 192000.
QByteArray format(int tag, int channels, int rate, int bits)
{
    const int align = channels * bits / 8;
    return le16(tag) + le16(channels) + le32(uint32_t(rate)) + le32(uint32_t(rate * align)) + le16(align) + le16(bits);
}

// The RIFF size counts "WAVE" and the chunks but not the 8 bytes before them.
QByteArray wave(const QByteArray& chunks)
{
    return QByteArray("RIFF") + le32(uint32_t(4 + chunks.size())) + QByteArray("WAVE") + chunks;
}

} // namespace

TEST(PulseSoundWav, TheInstalledSoundsAreReadAsTheirSamples)
{
    for (const char* name : { "mychat.wav", "applause.wav", "roomEnter.wav", "online.wav" }) {
        QFile file(kSounds + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        pulsesound::Samples s;
        ASSERT_TRUE(pulsesound::readWav(bytes, &s)) << name;
        EXPECT_EQ(s.rate, 22050) << name;
        // 44 is 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header. The
        // comparison runs to the end of the file, so a sound with another chunk after its samples
        // would fail here.
        EXPECT_EQ(s.channels, 1) << name;
        // The files are a 44-byte header and their samples.
        EXPECT_EQ(s.pcm, bytes.mid(44)) << name;
    }
}

TEST(PulseSoundWav, OnlySixteenBitPcmInWholeFramesIsTaken)
{
    // Little-endian 1, 32767, -32768 and 254: four mono samples or two stereo frames, with both
    // extremes among them.
    const QByteArray samples = QByteArray::fromHex("0100ff7f0080fe00");
    struct Case {
        const char* what;
        QByteArray file;
        bool taken;
        QByteArray pcm;
        int channels;
    };
    const QByteArray mono = format(1, 1, 22050, 16);
    // A data chunk that overstates its length is cut to the bytes present, but another chunk that
    // does so leaves no samples to find and the file is refused. The format has to come before the
    // data. Six bytes of stereo are one frame and a half, so four are kept.
    const Case cases[] = {
        { "mono", wave(chunk("fmt ", mono) + chunk("data", samples)), true, samples, 1 },
        { "stereo", wave(chunk("fmt ", format(1, 2, 48000, 16)) + chunk("data", samples)), true, samples, 2 },
        { "an odd chunk before the samples is skipped with its pad byte",
            wave(chunk("fmt ", mono) + chunk("LIST", "abc") + chunk("data", samples)), true, samples, 1 },
        { "a data chunk longer than the file keeps what is there",
            wave(chunk("fmt ", mono) + chunk("data", samples, 4000)), true, samples, 1 },
        { "half a stereo frame at the end is left out",
            wave(chunk("fmt ", format(1, 2, 48000, 16)) + chunk("data", samples.left(6))), true, samples.left(4), 2 },
        { "8-bit", wave(chunk("fmt ", format(1, 1, 22050, 8)) + chunk("data", samples)), false, {}, 0 },
        { "floating point", wave(chunk("fmt ", format(3, 1, 22050, 32)) + chunk("data", samples)), false, {}, 0 },
        { "six channels", wave(chunk("fmt ", format(1, 6, 22050, 16)) + chunk("data", samples)), false, {}, 0 },
        { "a rate below 8000 Hz", wave(chunk("fmt ", format(1, 1, 4000, 16)) + chunk("data", samples)), false, {}, 0 },
        { "a rate above 192000 Hz", wave(chunk("fmt ", format(1, 1, 400000, 16)) + chunk("data", samples)), false, {},
            0 },
        { "samples before their format", wave(chunk("data", samples) + chunk("fmt ", mono)), false, {}, 0 },
        { "no samples", wave(chunk("fmt ", mono) + chunk("data", QByteArray())), false, {}, 0 },
        { "no data chunk", wave(chunk("fmt ", mono)), false, {}, 0 },
        { "a format cut short", wave(chunk("fmt ", mono.left(10))), false, {}, 0 },
        { "a chunk that claims more than the file", wave(chunk("fmt ", mono) + chunk("LIST", "ab", 0x7fffffff)), false,
            {}, 0 },
        { "not a RIFF file", QByteArray("RIFX") + wave(chunk("fmt ", mono)).mid(4), false, {}, 0 },
        { "a header alone", QByteArray("RIFF"), false, {}, 0 },
    };
    for (const Case& c : cases) {
        pulsesound::Samples s;
        EXPECT_EQ(pulsesound::readWav(c.file, &s), c.taken) << c.what;
        // For a refused file only the return value is checked; the empty pcm and zero channels in
        // its row are placeholders.
        if (!c.taken)
            continue;
        EXPECT_EQ(s.pcm, c.pcm) << c.what;
        EXPECT_EQ(s.channels, c.channels) << c.what;
    }
}

TEST(PulseSoundPlay, ASoundIsHeardOnTheSinkAndItsStreamEnds)
{
    PulseServer& server = PulseServer::instance();
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    pulsesound::setServerAnswered(true);
    EXPECT_TRUE(pulsesound::serverAnswered());
    std::unique_ptr<NotificationSound> sound = pulsesound::make(kSounds + QStringLiteral("online.wav"));
    ASSERT_NE(sound, nullptr);
    // Read before playing, because the counter is compared with this value plus one at the end.
    const int played = pulsesound::playedForTest();
    bool started = false;
    constexpr int kRate = 16000;
    // The callback may run more than once during the recording, and the flag keeps the sound to a
    // single play. The recording's rate differs from the file's 22050 Hz, so only loudness is
    // compared below, not samples.
    const QByteArray heard = server.record(server.monitorName(), kRate, 1500, [&] {
        if (!started)
            sound->play();
        started = true;
    });
    // 1.5 seconds of 16-bit mono, 48000 bytes. Stopping here on a wrong size also keeps an empty
    // recording from reaching the division below.
    ASSERT_EQ(heard.size(), kRate * 2 * 3 / 2);
    // The mean square is taken over the whole recording, so quiet around the sound lowers it: a
    // sound at -20 dBFS filling a quarter of the time measures about -26. The tiny term added to
    // the root keeps the logarithm finite, and pure silence comes out at -240 dB.
    double sum = 0;
    for (int i = 0; i + 1 < heard.size(); i += 2) {
        const double v = qFromLittleEndian<qint16>(heard.constData() + i) / 32768.0;
        sum += v * v;
    }
    // The files play at -20 dBFS; silence is far below.
    EXPECT_GT(20 * std::log10(std::sqrt(sum / (heard.size() / 2)) + 1e-12), -40.0);
    // Its stream ends itself once the server has played it all.
    EXPECT_TRUE(testsupport::runUntil([&] { return pulsesound::playedForTest() == played + 1; }, 10000));
    // This is a total, not a difference, so a stream that failed earlier in the same process would
    // show here too.
    EXPECT_EQ(pulsesound::failedForTest(), 0);
}

TEST(PulseSoundPlay, AFileAStreamCannotCarryMakesNoSound)
{
    // Both a file that cannot be opened and one that is not a WAV are refused when the sound is
    // made, so callers have to check for null before playing.
    EXPECT_EQ(pulsesound::make(kSounds + QStringLiteral("missing.wav")), nullptr);
    EXPECT_EQ(pulsesound::make(QStringLiteral(PALVEK_SOURCE_DIR "/README.md")), nullptr);
}
