#pragma once
// A business card of the content tree. Cards made in the client (item type 22) keep a card block: one
// business-card message holding a reserved 16-bit 0, ten texts and the picture's bytes with their count.
// Imported cards (type 26) keep the imported file's JSON text (data type 3). The picture is always
// shown at 60 x 80, stretched to that size.
#include "store/contentTypes.h"
#include "store/jsonItems.h"

#include <QImage>

class DBItem;
class DBData;

class ProfileItem : public JsonProfile {
public:
    static constexpr int kPictureWidth = 60;
    static constexpr int kPictureHeight = 80;

    ProfileItem() = default;

    static bool isCardType(int type) { return type == ItemTypeBusinessCard || type == ItemTypeImportedBusinessCard; }

    // The eleven texts and the picture's bytes become empty; ids, picture and flags stay.
    void clear();
    // A card whose data has not arrived: ids and name from the item.
    void fromDBItem(const DBItem& item);
    // The item and its data block: a card block, or the JSON text of an imported card.
    void load(const DBItem& item, const DBData& data);
    // A card another participant shared: both ids are the item id.
    void loadFromBlob(const Guid& itemId, const QString& name, const QByteArray& bytes);
    // The card block: one complete business-card message.
    QByteArray toDataBlob() const;
    // Any of the address lines, e-mail, telephone, organisation or web page filled in.
    bool hasDetails() const;
    // Stored PNG-encoded.
    void setPicture(const QImage& image);
    void clearPicture();
    // The picture stretched to 60 x 80 without smoothing.
    static QImage scaledPicture(const QImage& image);

    QImage picture;
    bool pictureChanged = false;
    bool isNew = true;
    quint16 reserved = 0;

private:
    void readBlock(const uint8_t* bytes, int32_t size);
    void readJson(const uint8_t* bytes, int32_t size);
    void decodePicture();
};
