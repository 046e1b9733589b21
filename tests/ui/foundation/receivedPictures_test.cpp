/*
 * Checks that pictures from raw bytes are decoded only up to a fixed pixel area, and that the
 * client's sources hold no unlisted decoding call. The first test feeds real and hand-made
 * pictures to decodedPicture and compares the resulting size. The second checks the header-only
 * fixture itself, so that a refusal in the first cannot come from an unreadable header. The third
 * searches the source text and compares what it finds with a fixed list.
 */
#include "ui/foundation/receivedPictures.h"

#include "support/pictureBytes.h"
#include "support/sourceCalls.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImageReader>
#include <iterator>

namespace {

using testsupport::encodedPicture;
using testsupport::pngHeaderOnly;

TEST(ReceivedPictures, OnlyPicturesUpToTheAreaAreDecoded)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* format;
        QSize shown; // empty: refused
    };
    // The limit is on the area, not on a side: 4096 * 4096 = 16777216 is still accepted, 4097 *
    // 4096 = 16781312 is not, nor is 65535 * 257 = 16842495 despite its small height. For 2^31-1
    // on both sides a product cut to 32 bits would be 1 and would pass, so that row needs wider
    // arithmetic.
    const Case cases[] = {
        { "small PNG", encodedPicture(20, 10, "PNG"), nullptr, QSize(20, 10) },
        { "small JPEG as JPG", encodedPicture(30, 30, "JPG"), "JPG", QSize(30, 30) },
        { "exactly 4096 x 4096", encodedPicture(4096, 4096, "PNG"), nullptr, QSize(4096, 4096) },
        { "one column more than 4096 x 4096", encodedPicture(4097, 4096, "PNG"), nullptr, QSize() },
        { "a long thin strip over the area", encodedPicture(65535, 257, "PNG"), nullptr, QSize() },
        { "a JPEG over the area", encodedPicture(4097, 4097, "JPG"), "JPG", QSize() },
        { "a header alone declaring 100000 x 100000", pngHeaderOnly(100000, 100000), nullptr, QSize() },
        { "a header alone declaring 2^31-1 x 2^31-1", pngHeaderOnly(0x7FFFFFFF, 0x7FFFFFFF), nullptr, QSize() },
        { "PNG bytes read as JPG", encodedPicture(20, 10, "PNG"), "JPG", QSize() },
        { "no picture", QByteArray("not a picture at all"), nullptr, QSize() },
        { "nothing", QByteArray(), nullptr, QSize() },
    };
    for (const Case& c : cases) {
        const QPixmap picture = decodedPicture(c.bytes, c.format);
        // A default QSize is -1 x -1 and counts as empty, so such a row expects a null pixmap.
        EXPECT_EQ(picture.isNull(), c.shown.isEmpty()) << c.name;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(picture.size(), c.shown) << c.name;
        }
    }
}

TEST(ReceivedPictures, TheHugeHeaderIsAFewBytesThatDeclareGigabytes)
{
    // The fixture is what the test says it is: a readable header, tiny, declaring far more than the area.
    QByteArray bytes = pngHeaderOnly(100000, 100000);
    EXPECT_LT(bytes.size(), 64);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Asking a reader for the size takes it from the PNG header, so no pixel memory is allocated
    // for the 100000 x 100000 picture.
    EXPECT_EQ(QImageReader(&buffer).size(), QSize(100000, 100000));
    EXPECT_EQ(kMaxPeerPictureArea, 16777216);
}

// Every place that decodes a picture goes through the capped decoder, or is one of the few below that read
// pictures of a size known before (the client's own, or capped on the way), or the user's own files.
TEST(ReceivedPictures, EveryPictureIsDecodedByTheCappedDecoderOrAReviewedPlace)
{
    struct Reviewed {
        const char* file;
        // A piece of the source text as it is written there. Rewording that line in the source
        // means changing it here too.
        const char* call;
        const char* why;
    };
    const Reviewed reviewed[] = {
        { "store/receivedImages.cpp", "QImageReader reader(&buffer, format);", "the capped decoder itself" },
        { "media/videoFrameMsg.cpp", "QImageReader reader(&buffer);", "a video frame, its declared size capped first" },
        { "ui/room/roomSharing.cpp", "pixmap.loadFromData(m_snapshotBitmap.data()", "this client's own capture" },
        { "ui/room/videoMail.cpp", "QImage::fromData(frame->m_data", "a picture the decoder made at a size it capped" },
        { "ui/foundation/sharedFonts.cpp", "QImageReader(fileName).size()", "the size of a picture of the bundle" },
        { "ui/content/taskEditor.cpp", "picture.loadFromData(bytes)", "a file the user chose, scaled before storing" },
        { "ui/content/uploadContentDlg.cpp", "picture.loadFromData(reinterpret_cast<const uchar*>(data.blob)",
            "the thumbnail of a file the user uploads" },
    };
    const QList<testsupport::SourceCall> calls = testsupport::sourceCalls(QRegularExpression(
        QStringLiteral("loadFromData\\s*\\(|\\bQ(Image|Pixmap)::fromData\\s*\\(|\\bQImageReader\\b")));
    QList<testsupport::SourceCall> uncapped;
    int seen = 0;
    for (const testsupport::SourceCall& c : calls) {
        // The pattern also matches the include line of QImageReader, which decodes nothing.
        if (c.text.startsWith(QLatin1String("#include")))
            continue;
        bool known = false;
        // File and text must both match, so a different decoding call added to a listed file is
        // still reported.
        for (const Reviewed& r : reviewed)
            known = known || (c.file == QLatin1String(r.file) && c.text.contains(QLatin1String(r.call)));
        if (known)
            ++seen;
        else
            uncapped << c;
    }
    EXPECT_TRUE(uncapped.isEmpty()) << "pictures decoded past the capped decoder:\n"
                                    << testsupport::listed(uncapped).toStdString();
    // Calls are counted, not entries, so a second call with a listed text breaks the equality as
    // well.
    EXPECT_EQ(seen, int(std::size(reviewed))) << "a reviewed place is gone: take it off the list";
}

} // namespace
