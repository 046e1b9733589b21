// The seed corpus of the Zanvo fuzz target is encoder output. This test rebuilds it and checks the
// committed files against it; PALVEK_WRITE_ZANVO_CORPUS=1 writes the files instead.
#include "media/zanvoCoder.h"
#include "zanvoTestImages.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <functional>

using namespace zanvotest;

namespace {

struct Seed {
    const char* name;
    int width;
    int height;
    std::function<Picture(int frame)> picture;
    int frames;
    bool cutInHalf; // a damaged stream: the last frame loses its second half
};

void putU16(QByteArray& out, int v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

// The fuzz input: width and height, then each frame with its 2-byte length.
QByteArray buildSeed(const Seed& s)
{
    QByteArray out;
    putU16(out, s.width - 1);
    putU16(out, s.height - 1);
    ZanvoCoder coder;
    for (int f = 0; f < s.frames; ++f) {
        Picture p = s.picture(f);
        int size = coder.encodeFrame(p.data(), s.width, s.height, f == 0, 35);
        if (s.cutInHalf && f == s.frames - 1)
            size /= 2;
        putU16(out, size);
        out.append(reinterpret_cast<const char*>(coder.frameData()), size);
    }
    return out;
}

std::vector<Seed> seeds()
{
    return {
        { "red8x8", 8, 8, [](int) { return flat(8, 8, 0xFF0000); }, 2, false },
        { "text20x6", 20, 6, [](int f) { return text(20, 6, uint32_t(1 + f)); }, 3, false },
        { "gradient33x17", 33, 17,
            [](int f) {
                Picture p = gradient(33, 17);
                fillRect(p, 33, 17, 4 * f, 3, 9, 5, rgb(10, 200, 30));
                return p;
            },
            3, false },
        { "photo24x16", 24, 16, [](int f) { return photo(24, 16, uint32_t(f)); }, 2, false },
        { "desktop96x72", 96, 72, [](int f) { return desktop(96, 72, uint32_t(f)); }, 3, false },
        { "truncated40x24", 40, 24, [](int f) { return text(40, 24, uint32_t(5 + f)); }, 2, true },
    };
}

TEST(ZanvoCorpus, SeedsAreCurrentEncoderOutput)
{
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/zanvo");
    const bool write = std::getenv("PALVEK_WRITE_ZANVO_CORPUS") != nullptr;
    if (write)
        QDir().mkpath(dir);
    for (const Seed& s : seeds()) {
        SCOPED_TRACE(s.name);
        const QByteArray built = buildSeed(s);
        ASSERT_LT(built.size(), 4096) << "seeds stay small";
        QFile file(dir + "/" + s.name);
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(built);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "run with PALVEK_WRITE_ZANVO_CORPUS=1 to make it";
        EXPECT_EQ(file.readAll(), built);
    }
}

} // namespace
