// Conversions of imported structured items into content-tree records.
#include "base/objMsg.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonItems.h"

namespace {

// The data block of a web-link item is one wire message holding the address; protocol code owns the
// opcode table, which this layer cannot include.
constexpr int kOpUrlItem = 610;
// Item types of the four link kinds, in "urlType" order.
constexpr uint16_t kUrlItemTypes[]
    = { ItemTypeWebLink, ItemTypeWebTour, ItemTypeWebLinkFromFile, ItemTypeWebTourFromFile };

void setIdentity(DBItem& item, DBData& data, const Guid& itemID, const Guid& dataID, const QString& name)
{
    item.itemID = itemID;
    item.dataID = dataID;
    data.dataID = dataID;
    item.name = name;
}

} // namespace

void JsonURL::toDBItem(DBItem& item, DBData& data) const
{
    setIdentity(item, data, m_itemID, m_dataID, m_name);
    if (m_urlType >= 0 && m_urlType < int(sizeof kUrlItemTypes / sizeof kUrlItemTypes[0]))
        item.type = kUrlItemTypes[m_urlType];
    ObjMsg msg(kOpUrlItem);
    msg.writeString(m_urlString);
    msg.finalize();
    data.setBlob(msg.buffer(), msg.end());
    item.dataSize = msg.end();
}

void JsonProfile::toDBItem(DBItem& item, DBData& data) const
{
    setIdentity(item, data, m_itemID, m_dataID, m_name);
    item.type = ItemTypeImportedBusinessCard;
}

void JsonList::toDBItem(DBItem& item, DBData& data) const
{
    setIdentity(item, data, m_itemID, m_dataID, m_name);
    item.type = ItemTypeImportedList;
}

void JsonTable::toDBItem(DBItem& item, DBData& data) const
{
    setIdentity(item, data, m_itemID, m_dataID, m_name);
    item.type = ItemTypeImportedTable;
}
