#pragma once
// A web link of the content tree: its address and how opening it behaves. Item types 18 to 21 carry
// links; the launch mode is the type minus 18, and the odd modes (19 and 21) are web tours that never
// launch on opening. The data block is one web-link message holding the address and, except in blocks
// an import wrote, the do-not-auto-launch byte.
#include "base/guid.h"
#include "store/contentTypes.h"
#include "store/transportable.h"

#include <QByteArray>
#include <QString>

class DBItem;
class DBData;

template<class Item, class Made> class JsonItemLoader;

class UrlItem : public Transportable {
public:
    static constexpr const char* kTypeName = "Url.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeWebLink;
    static TransportLoader& typeLoader();

    UrlItem() = default;

    static bool isUrlType(int type) { return type >= ItemTypeWebLink && type <= ItemTypeWebTourFromFile; }
    // Web tours (modes 1 and 3) never launch on opening.
    static bool isWebTourMode(int32_t mode) { return (mode & ~2) == 1; }
    bool isWebTour() const { return isWebTourMode(urlType); }

    // Ids, name and launch mode from the item alone; the address and the flag stay.
    void fromDBItem(const DBItem& item);
    // The item and its data block; an empty block clears the address and the flag.
    void load(const DBItem& item, const DBData& data);
    // A changed block of the same item; an empty one changes nothing.
    void loadData(const DBData& data);
    // The data block: one complete web-link message.
    QByteArray toDataBlob() const;
    // The content item this link is stored as, with its data block (type 18 plus the mode).
    void toDBItem(DBItem& item, DBData& data) const;

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    QString name;
    QString urlString;
    int32_t urlType = 0;
    // The type the properties dialog chose for a new item (18 or 19).
    int32_t itemType = ItemTypeWebLink;
    bool doNotAutoLaunch = false;
    Guid itemID;
    Guid dataID;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
    void readBlock(const DBData& data);
    void takeMode(int type);
};
