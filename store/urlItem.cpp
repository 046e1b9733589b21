/*
 * Converts a web link between its fields in memory, a database item with a data block, and named
 * transport fields. Both loading methods decode the block through readBlock, and toDBItem stores
 * what toDataBlob encodes. The launch mode is not part of the block: it travels in the item type,
 * or as urlType in the transport form.
 */
#include "store/urlItem.h"

#include "base/objMsg.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/itemEnvelope.h"
#include "store/jsonItemLoader.h"

namespace {

// The opcode of a web-link data block; protocol code owns the opcode table, which this layer cannot
// include. Readers do not look at it.
constexpr int kOpUrlItem = 610;

} // namespace

TransportLoader& UrlItem::typeLoader()
{
    static JsonItemLoader<UrlItem, UrlItem> loader;
    return loader;
}

TransportLoader* UrlItem::loader() const
{
    return &typeLoader();
}

void UrlItem::takeMode(int type)
{
    // Type 19 gives mode 1; a type outside 18 to 21 leaves the current mode alone.
    if (isUrlType(type))
        urlType = type - ItemTypeWebLink;
}

void UrlItem::fromDBItem(const DBItem& item)
{
    itemID = item.itemID;
    dataID = item.dataID;
    name = item.name;
    takeMode(item.type);
}

void UrlItem::load(const DBItem& item, const DBData& data)
{
    itemID = item.itemID;
    name = item.name;
    dataID = data.dataID;
    takeMode(item.type);
    if (!data.blob || data.size <= 0) {
        urlString.clear();
        doNotAutoLaunch = false;
        return;
    }
    readBlock(data);
}

void UrlItem::loadData(const DBData& data)
{
    if (!data.blob || data.size <= 0)
        return;
    readBlock(data);
}

void UrlItem::readBlock(const DBData& data)
{
    ObjMsg msg(data.blob, data.size);
    msg.rewindPayload();
    urlString = msg.readString();
    // Blocks written by the import end after the address: the flag keeps its value.
    uint8_t flag = 0;
    if (msg.readU8(flag))
        doNotAutoLaunch = flag != 0;
}

QByteArray UrlItem::toDataBlob() const
{
    ObjMsg msg(kOpUrlItem);
    msg.writeString(urlString);
    msg.writeU8(doNotAutoLaunch ? 1 : 0);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

void UrlItem::toDBItem(DBItem& item, DBData& data) const
{
    itemenvelope::storeBlock(item, data, itemID, dataID, name, toDataBlob());
    // Mode 2 gives type 20. A mode outside 0 to 3 leaves the type as it stands after storeBlock.
    if (urlType >= 0 && urlType <= ItemTypeWebTourFromFile - ItemTypeWebLink)
        item.type = uint16_t(ItemTypeWebLink + urlType);
    // Comes last so that the data carries the item's final type.
    data.type = item.type;
}

void UrlItem::write(TransportWriter& writer) const
{
    itemenvelope::writeHead(writer, itemID, dataID, name);
    writer.writeString(QStringLiteral("urlString"), urlString);
    writer.writeInt32(QStringLiteral("urlType"), urlType);
    writer.writeBool(QStringLiteral("doNotAutoLaunch"), doNotAutoLaunch);
}

// Takes the fields in the order write() puts them out; a field added to one must go at the same
// place in the other.
void UrlItem::readFields(TransportReader& reader)
{
    itemenvelope::readHead(reader, itemID, dataID, name);
    urlString = reader.readString(QStringLiteral("urlString"));
    urlType = reader.readInt32(QStringLiteral("urlType"));
    doNotAutoLaunch = reader.readBool(QStringLiteral("doNotAutoLaunch"));
}
