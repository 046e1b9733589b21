// Pictures from peers and servers are decoded only up to the named area: a participant's picture, a contact's
// two pictures and a content item's picture, each as the model shows it.
#include "store/contentTypes.h"
#include "support/pictureBytes.h"
#include "tests/ui/models/roomAreaSupport.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/models/managerItems.h"
#include "ui/models/roomContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace roomtest;
using testsupport::encodedPicture;
using testsupport::pngHeaderOnly;

namespace {

// One place a received picture is shown: hands the bytes in, returns the size of what the user sees of them
// (an empty size: the received picture is not shown).
struct PictureSink {
    const char* name;
    const char* format; // the format the sender uses
    std::function<QSize(const QByteArray&)> show;
};

std::unique_ptr<BuddyItem> contactItem()
{
    return std::make_unique<BuddyItem>(1, 7, 0, QStringLiteral("Ann Lee"), QStringLiteral("Ann"), QStringLiteral("Lee"),
        QStringLiteral("Ann"), QStringLiteral("555"), QStringLiteral("ann@example.test"), QStringLiteral("Acme"), 0, 0,
        QStringLiteral("status"), 0, 0, QStringLiteral("Ann"), 3);
}

// The fallbacks the model shows instead of a refused picture.
QSize defaultPictureSize()
{
    return contactItem()->profilePicture().size();
}

const PictureSink kPictureSinks[] = {
    { "participant picture", "PNG",
        [](const QByteArray& bytes) {
            AreaRoom room;
            enter(room, { { 2, QStringLiteral("Amy"), 1 } });
            room.people.setUserPicture(2, bytes);
            const QPixmap shown = room.people.userFullPicture(2);
            return shown.isNull() ? QSize() : shown.size();
        } },
    { "contact picture", "JPG",
        [](const QByteArray& bytes) {
            auto contact = contactItem();
            contact->setPictureBytes(0, bytes);
            const QSize shown = contact->profilePicture().size();
            return shown == defaultPictureSize() ? QSize() : shown;
        } },
    { "contact small picture", "JPG",
        [](const QByteArray& bytes) {
            auto contact = contactItem();
            contact->setPictureBytes(1, bytes);
            const QSize shown = contact->smallProfilePicture().size();
            const QSize fallback = defaultPictureSize().scaled(50, 50, Qt::KeepAspectRatio);
            return shown == fallback ? QSize() : shown;
        } },
    { "content picture", "PNG",
        [](const QByteArray& bytes) {
            AreaRoom room;
            room.setContentPermission(true);
            added(room, item(1, QStringLiteral("pic"), ItemTypeImage, 0, 1, 61));
            DBData data(idOf(61), ItemTypeImage, bytes.constData(), bytes.size());
            room.content.onDataDownloaded(&data);
            const QStandardItem* row = room.content.findContentItem(idOf(1));
            if (!row || !row->data(kContentThumbnailRole).toBool())
                return QSize();
            return row->icon().availableSizes().value(0);
        } },
};

TEST(ReceivedPictureSinks, APictureOverTheAreaIsNeverDecoded)
{
    for (const PictureSink& sink : kPictureSinks) {
        // An ordinary picture shows, so a refusal below is the area's doing.
        EXPECT_FALSE(sink.show(encodedPicture(40, 20, sink.format)).isEmpty()) << sink.name;
        // A small file whose header declares a huge picture, and a real picture one pixel row over the area.
        EXPECT_TRUE(sink.show(pngHeaderOnly(100000, 100000)).isEmpty()) << sink.name;
        EXPECT_TRUE(sink.show(encodedPicture(4096, 4097, sink.format)).isEmpty()) << sink.name;
    }
}

} // namespace
