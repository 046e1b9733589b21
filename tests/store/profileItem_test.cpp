/*
 * Follows a profile card between its fields and its two stored forms, a binary block and JSON
 * text. toDataBlob() writes the block; load() reads either form, taking the name and item id from
 * the DBItem and the rest from the DBData, while loadFromBlob() gets id, name and block directly.
 * Besides round trips, the tests feed in damaged, oversized and ambiguous content to fix which
 * parts of a card survive. Pictures are kept twice, as encoded bytes and as a decoded 60x80 image,
 * and the two can differ in whether they are present.
 */
#include "base/objMsg.h"
#include "store/dbItem.h"
#include "store/profileItem.h"
#include "support/pictureBytes.h"
#include "support/testGuid.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using testsupport::guidOf;

// Item whose id and name the loading tests expect to find in the card. The type varies because
// cards are stored under item type 22 as well as 26.
DBItem cardOfType(uint16_t type)
{
    return DBItem(guidOf(0x01), 7, Guid(), guidOf(0x40), 3, QStringLiteral("Ann Lee"), type, 0, 0);
}

// Encodes in memory. PNG is lossless, so the colour checks after loading compare against exact
// reds and blues.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Left half red, right half blue: a crop would lose one colour, a stretch keeps both halves.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

ProfileItem sampleCard()
{
    ProfileItem card;
    card.m_name = QStringLiteral("Ann Lee");
    card.m_title = QStringLiteral("Engineer");
    card.m_role = QStringLiteral("Presenter");
    card.m_address1 = QStringLiteral("1 Main St");
    card.m_address2 = QStringLiteral("Springfield");
    card.m_phone = QStringLiteral("+1 555 0100");
    card.m_email = QStringLiteral("ann@example.test");
    // Quotes and angle brackets here, and the ampersand in the unit below, would show up in the
    // round trip if a text were escaped or altered on the way.
    card.m_website = QStringLiteral("https://ann.test/\"<b>\"");
    card.m_orgName = QStringLiteral("Acme");
    card.m_orgUnit = QStringLiteral("R&D");
    card.m_imageName = QStringLiteral("ann.png");
    return card;
}

} // namespace

TEST(ProfileItemTest, EmptyCardBlockIsTheReservedZeroTenEmptyTextsAndNoPicture)
{
    ProfileItem card;
    const QByteArray block = card.toDataBlob();
    // After the header come 2 reserved bytes, ten texts of 4 bytes each (a zero length and no
    // characters) and a 4-byte picture length: 2 + 40 + 4 = 46 zero bytes. The card has eleven
    // text fields; the name is not among the ten, as it belongs to the item.
    ASSERT_EQ(block.size(), kObjMsgHeaderBytes + 2 + 10 * 4 + 4);
    EXPECT_EQ(block.mid(kObjMsgHeaderBytes), QByteArray(2 + 10 * 4 + 4, '\0'));
    ObjMsg msg(reinterpret_cast<const uint8_t*>(block.constData()), block.size());
    msg.parseHeader();
    EXPECT_TRUE(msg.isValid());
    EXPECT_EQ(msg.opcode(), 118);
}

TEST(ProfileItemTest, BlockRoundTripsTheTextsAndThePictureBytes)
{
    ProfileItem card = sampleCard();
    card.setPicture(ProfileItem::scaledPicture(halves(200, 100)));
    const QByteArray block = card.toDataBlob();
    // Data type 22 marks the bytes as a card block; type 3, used further down, marks JSON.
    const DBData data(guidOf(0x50), 22, block.constData(), block.size());
    ProfileItem back;
    back.load(cardOfType(22), data);
    EXPECT_FALSE(back.isNew);
    EXPECT_EQ(back.m_itemID, guidOf(0x01));
    EXPECT_EQ(back.m_dataID, guidOf(0x50));
    EXPECT_EQ(back.m_name, "Ann Lee");
    EXPECT_EQ(back.m_title, card.m_title);
    EXPECT_EQ(back.m_role, card.m_role);
    EXPECT_EQ(back.m_address1, card.m_address1);
    EXPECT_EQ(back.m_address2, card.m_address2);
    EXPECT_EQ(back.m_phone, card.m_phone);
    EXPECT_EQ(back.m_email, card.m_email);
    EXPECT_EQ(back.m_website, card.m_website);
    EXPECT_EQ(back.m_orgName, card.m_orgName);
    EXPECT_EQ(back.m_orgUnit, card.m_orgUnit);
    EXPECT_EQ(back.m_imageName, card.m_imageName);
    // The encoded bytes must come back identical: loading decodes them for display but does not
    // encode them again.
    EXPECT_EQ(back.m_imageDataJPG, card.m_imageDataJPG);
    EXPECT_EQ(back.picture.size(), QSize(60, 80));
}

TEST(ProfileItemTest, WidePictureComesBackStretchedToSixtyByEighty)
{
    ProfileItem card;
    const QByteArray png = pngOf(halves(200, 100));
    QByteArray block;
    {
        // Written by hand because the block has to carry a 200x100 picture that has not been
        // scaled beforehand. The order is the reserved value, ten texts, the picture length, then
        // its bytes.
        ObjMsg msg(118);
        msg.writeU16(0);
        for (int i = 0; i < 10; ++i)
            msg.writeString(QString());
        msg.writeU32(uint32_t(png.size()));
        msg.writeBytes(png.constData(), png.size());
        msg.finalize();
        // The bytes are copied here, after finalize() and while the message still exists, since
        // its buffer is gone once the scope closes.
        block = QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
    }
    card.loadFromBlob(guidOf(0x09), QStringLiteral("Bo"), block);
    EXPECT_EQ(card.m_itemID, guidOf(0x09));
    // loadFromBlob() receives a single id and uses it for both the item and the data.
    EXPECT_EQ(card.m_dataID, guidOf(0x09));
    // The field keeps the PNG as received, at its original size, despite the field's name; only
    // the decoded picture is stretched.
    EXPECT_EQ(card.m_imageDataJPG, png);
    ASSERT_EQ(card.picture.size(), QSize(60, 80));
    // Stretching 200 columns to 60 moves the colour border from 100 to 30. Columns 2 and 57 lie
    // far from it, so blending at the border can't affect the result.
    EXPECT_EQ(QColor(card.picture.pixel(2, 40)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(card.picture.pixel(57, 40)), QColor(0, 0, 255));
}

// Sets the encoded bytes directly, bypassing setPicture(), so that a block can carry any content,
// including bytes that will not be decoded.
QByteArray blockWithPicture(const QByteArray& picture)
{
    ProfileItem card = sampleCard();
    card.m_imageDataJPG = picture;
    return card.toDataBlob();
}

// A card's picture is another participant's bytes: it is decoded only up to the area a person's picture
// can have, whatever the bytes declare; the card's texts stay.
TEST(ProfileItemTest, APictureDeclaringMoreThanTheAreaGivesTheCardWithoutPicture)
{
    // The limit is an area, 4096 x 4096 = 16777216 pixels, and each case states whether its
    // picture should be shown.
    for (const testsupport::ReceivedPictureCase& c : testsupport::picturesAroundTheArea(4096, 4096)) {
        ProfileItem card;
        card.loadFromBlob(guidOf(0x09), QStringLiteral("Bo"), blockWithPicture(c.bytes));
        EXPECT_EQ(card.m_title, "Engineer") << c.name;
        // The received bytes stay in the card even when they are not decoded, so an empty picture
        // does not mean that no bytes came.
        EXPECT_EQ(card.m_imageDataJPG, c.bytes) << c.name;
        EXPECT_EQ(card.picture.isNull(), !c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(card.picture.size(), QSize(60, 80)) << c.name;
        }
    }
}

TEST(ProfileItemTest, DeclaredPictureLengthBeyondTheBytesGivesTextsWithoutPicture)
{
    ProfileItem card = sampleCard();
    card.setPicture(halves(60, 80));
    QByteArray block = card.toDataBlob();
    // Cut the last picture byte: the count now promises one byte more than the block holds.
    block.chop(1);
    // The header holds the total length as a big-endian 32-bit number at offset 1. It has to match
    // the shortened block, so that the picture length is the only thing wrong and not the message
    // as a whole.
    qToBigEndian<quint32>(quint32(block.size()), reinterpret_cast<uchar*>(block.data()) + 1);
    ProfileItem back;
    back.loadFromBlob(guidOf(0x01), QStringLiteral("Ann"), block);
    EXPECT_EQ(back.m_title, "Engineer");
    EXPECT_EQ(back.m_orgUnit, "R&D");
    EXPECT_EQ(back.m_imageName, "ann.png");
    // A picture that is cut short is dropped entirely; the 59 bytes out of 60, so to speak, are
    // not kept. The texts come before it in the block and are already read.
    EXPECT_TRUE(back.m_imageDataJPG.isEmpty());
    EXPECT_TRUE(back.picture.isNull());
}

TEST(ProfileItemTest, DetailsAreTheContactFieldsNotHeadingTitleOrPicture)
{
    ProfileItem card;
    card.m_title = QStringLiteral("Engineer");
    card.m_role = QStringLiteral("Instructor");
    card.setPicture(halves(60, 80));
    EXPECT_FALSE(card.hasDetails());
    // Each field is set alone on a fresh copy, so every one of the seven must be enough by itself
    // to count as a detail.
    for (QString ProfileItem::*field : { &ProfileItem::m_address1, &ProfileItem::m_address2, &ProfileItem::m_email,
             &ProfileItem::m_phone, &ProfileItem::m_orgName, &ProfileItem::m_orgUnit, &ProfileItem::m_website }) {
        ProfileItem one = card;
        one.*field = QStringLiteral("x");
        EXPECT_TRUE(one.hasDetails());
    }
}

TEST(ProfileItemTest, ImportedCardReadsTheFieldsOfItsJsonText)
{
    const QByteArray json = R"({"Ann":{"Palvek.ContentType":"Profile.ContentType.Palvek","Palvek.Content":)"
                            R"({"version":0,"itemID":"{01020304-0506-0708-090a-0b0c0d0e0f10}",)"
                            R"("dataID":"{40414243-4445-4647-4849-4a4b4c4d4e4f}","name":"Ann","title":"Chef",)"
                            R"("role":"Host","address1":"","address2":"","phone":"123","email":"a@b.test",)"
                            R"("website":"","orgName":"","orgUnit":"","imageName":"","imageDataJPG":[]}}})";
    const DBData data(guidOf(0x50), 3, json.constData(), json.size());
    ProfileItem card;
    card.load(cardOfType(26), data);
    // The JSON says "Ann" but the item says "Ann Lee": the item's name wins.
    EXPECT_EQ(card.m_name, "Ann Lee");
    EXPECT_EQ(card.m_itemID, guidOf(0x01));
    EXPECT_EQ(card.m_title, "Chef");
    EXPECT_EQ(card.m_role, "Host");
    EXPECT_EQ(card.m_phone, "123");
    EXPECT_EQ(card.m_email, "a@b.test");
    EXPECT_TRUE(card.hasDetails());
    EXPECT_TRUE(card.picture.isNull());

    // Edited since its import: a card block under data type 22.
    const QByteArray block = sampleCard().toDataBlob();
    ProfileItem edited;
    // Same item type 26 as above, but now a block: the type of the data, not of the item, decides
    // how the bytes are read.
    edited.load(cardOfType(26), DBData(guidOf(0x50), 22, block.constData(), block.size()));
    EXPECT_EQ(edited.m_title, "Engineer");
}

// Qt's parser leaks on an object that names a member twice: such a card's text is not read at all.
TEST(ProfileItemTest, AnImportedCardWhoseJsonRepeatsAMemberIsNotRead)
{
    const struct {
        const char* name;
        QByteArray json;
        const char* title;
    } cases[] = {
        { "each member once", R"({"Ann":{"Palvek.Content":{"title":"Chef","imageDataJPG":[]}}})", "Chef" },
        { "the picture twice", R"({"Ann":{"Palvek.Content":{"title":"Chef","imageDataJPG":[1],"imageDataJPG":[2]}}})",
            "" },
        { "the content twice, once spelt with an escape",
            R"({"Ann":{"Palvek.Content":{"title":"Chef"},"Palvek.\u0043ontent":{"title":"Cook"}}})", "" },
        { "one name in two objects", R"({"Ann":{"Palvek.Content":{"title":"Chef","x":{"title":"Cook"}}}})", "Chef" },
    };
    for (const auto& c : cases) {
        ProfileItem card;
        card.load(cardOfType(26), DBData(guidOf(0x50), 3, c.json.constData(), c.json.size()));
        EXPECT_EQ(card.m_title, QString::fromLatin1(c.title)) << c.name;
    }
}

TEST(ProfileItemTest, ClearAndClearPictureKeepIdsAndFlags)
{
    ProfileItem card = sampleCard();
    card.setPicture(halves(60, 80));
    const Guid id = card.m_itemID;
    card.clear();
    EXPECT_TRUE(card.m_title.isEmpty());
    EXPECT_TRUE(card.m_imageName.isEmpty());
    EXPECT_TRUE(card.m_imageDataJPG.isEmpty());
    // clear() empties the texts and the encoded bytes but leaves the decoded image; callers who
    // want that gone as well need clearPicture().
    EXPECT_FALSE(card.picture.isNull());
    EXPECT_EQ(card.m_itemID, id);
    EXPECT_TRUE(card.isNew);
    card.clearPicture();
    EXPECT_TRUE(card.picture.isNull());
}
