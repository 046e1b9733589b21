/*
 * Turns a business card's stored data into texts and a picture, and packs them into a card block
 * again. load chooses between JSON text and the binary block by the item and data types, while
 * loadFromBlob takes just the block; both readers hand the picture bytes to decodePicture.
 * readBlock and toDataBlob must list the same fields in the same order, since the block carries no
 * field names. m_name is not part of the block and comes from the item.
 */
#include "store/profileItem.h"

#include "base/objMsg.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonText.h"
#include "store/receivedImages.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The opcode of a card block; protocol code owns the opcode table, which this layer cannot include.
// Readers do not look at it.
constexpr int kOpProfileItem = 118;

} // namespace

void ProfileItem::clear()
{
    // The decoded picture is not touched here, so load and loadFromBlob reset it themselves.
    for (QString* text : { &m_name, &m_title, &m_role, &m_address1, &m_address2, &m_phone, &m_email, &m_website,
             &m_orgName, &m_orgUnit, &m_imageName })
        text->clear();
    m_imageDataJPG.clear();
}

void ProfileItem::fromDBItem(const DBItem& item)
{
    isNew = false;
    clear();
    m_itemID = item.itemID;
    m_dataID = item.dataID;
    m_name = item.name;
}

void ProfileItem::load(const DBItem& item, const DBData& data)
{
    isNew = false;
    clear();
    m_itemID = item.itemID;
    m_name = item.name;
    m_dataID = data.dataID;
    picture = QImage();
    // Without data the card keeps just its ids and name.
    if (!data.blob || data.size <= 0)
        return;
    // An imported card keeps the JSON text it came in; a card edited since is a card block.
    if (item.type == ItemTypeImportedBusinessCard && data.type == DataTypeFile)
        readJson(data.blob, data.size);
    else if (item.type == ItemTypeBusinessCard || data.type == ItemTypeBusinessCard)
        readBlock(data.blob, data.size);
}

void ProfileItem::loadFromBlob(const Guid& itemId, const QString& name, const QByteArray& bytes)
{
    isNew = false;
    clear();
    m_itemID = itemId;
    m_dataID = itemId;
    m_name = name;
    picture = QImage();
    if (!bytes.isEmpty())
        readBlock(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
}

void ProfileItem::readBlock(const uint8_t* bytes, int32_t size)
{
    ObjMsg msg(bytes, size);
    msg.rewindPayload();
    uint16_t skipped = 0;
    // Consumes the reserved value that toDataBlob writes ahead of the texts; without this read the
    // texts would start at the wrong place.
    msg.readU16(skipped);
    for (QString* text : { &m_title, &m_role, &m_address1, &m_address2, &m_phone, &m_email, &m_website, &m_orgName,
             &m_orgUnit, &m_imageName })
        *text = msg.readString();
    // Stays unsigned until it is known to fit: 0xFFFFFFFF exceeds what remains, but as an int32_t
    // it would be -1.
    uint32_t count = 0;
    msg.readU32(count);
    const uint8_t* view = nullptr;
    // A declared length beyond the block's end gives no picture.
    if (count == 0 || count > uint32_t(msg.remaining()) || !msg.readView(int32_t(count), view))
        return;
    m_imageDataJPG = QByteArray(reinterpret_cast<const char*>(view), int(count));
    decodePicture();
}

void ProfileItem::readJson(const uint8_t* bytes, int32_t size)
{
    // fromRawData wraps the bytes without copying, so they must stay valid while they are parsed.
    const QJsonDocument document = parsedJson(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size));
    const QJsonObject root = document.object();
    if (root.isEmpty())
        return;
    // The outer member's name does not matter: the first one in the object's key order is taken. A
    // missing level becomes an empty object, which leaves the texts empty.
    const QJsonObject content = root.begin().value().toObject().value(QLatin1String("Palvek.Content")).toObject();
    const std::pair<const char*, QString*> texts[]
        = { { "title", &m_title }, { "role", &m_role }, { "address1", &m_address1 }, { "address2", &m_address2 },
              { "phone", &m_phone }, { "email", &m_email }, { "website", &m_website }, { "orgName", &m_orgName },
              { "orgUnit", &m_orgUnit }, { "imageName", &m_imageName } };
    for (const auto& text : texts)
        *text.second = content.value(QLatin1String(text.first)).toString();
    const QJsonArray pictureBytes = content.value(QLatin1String("imageDataJPG")).toArray();
    QByteArray picturePart;
    picturePart.reserve(pictureBytes.size());
    for (const QJsonValue& value : pictureBytes) {
        // The picture is an array of numbers from 0 to 255. An entry that is no integer becomes -1
        // and, like 256, drops the whole picture, while the texts already read stay.
        const int byte = value.toInt(-1);
        if (byte < 0 || byte > 255)
            return;
        picturePart.append(char(byte));
    }
    m_imageDataJPG = picturePart;
    decodePicture();
}

void ProfileItem::decodePicture()
{
    // The card's picture is another participant's: decoded only at a sane declared size.
    const QImage decoded = decodedImage(m_imageDataJPG);
    // If decoding fails, m_imageDataJPG still keeps its bytes, so toDataBlob writes them out
    // unchanged.
    picture = decoded.isNull() ? QImage() : scaledPicture(decoded);
}

QByteArray ProfileItem::toDataBlob() const
{
    ObjMsg msg(kOpProfileItem);
    msg.writeUShort(reserved);
    for (const QString* text : { &m_title, &m_role, &m_address1, &m_address2, &m_phone, &m_email, &m_website,
             &m_orgName, &m_orgUnit, &m_imageName })
        msg.writeString(*text);
    msg.writeU32(uint32_t(m_imageDataJPG.size()));
    msg.writeBytes(m_imageDataJPG.constData(), m_imageDataJPG.size());
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

bool ProfileItem::hasDetails() const
{
    // Name, title, role and picture do not count: a card with just a title and a role gives false.
    for (const QString* text : { &m_address1, &m_address2, &m_email, &m_phone, &m_orgName, &m_orgUnit, &m_website })
        if (!text->isEmpty())
            return true;
    return false;
}

QImage ProfileItem::scaledPicture(const QImage& image)
{
    // The aspect ratio is ignored, so the result has exactly the fixed size and other proportions
    // are stretched.
    return image.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void ProfileItem::setPicture(const QImage& image)
{
    picture = image;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The bytes stored are PNG despite the field's name. The image is kept at its own size here,
    // whereas decodePicture scales it when the card is loaded again.
    image.save(&buffer, "PNG");
    m_imageDataJPG = png;
}

void ProfileItem::clearPicture()
{
    picture = QImage();
    m_imageDataJPG.clear();
}
