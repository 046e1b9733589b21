/*
 * Writes and reads the shared JSON head and packs a finished message into an item and its data
 * block.
 */
#include "store/itemEnvelope.h"

#include "store/dbItem.h"
#include "store/jsonItemLoader.h"
#include "store/transportable.h"

namespace itemenvelope {

void writeHead(TransportWriter& writer, const Guid& itemID, const Guid& dataID, const QString& name)
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeUuid(QStringLiteral("itemID"), itemID);
    writer.writeUuid(QStringLiteral("dataID"), dataID);
    writer.writeString(QStringLiteral("name"), name);
}

// The version is not read here: JsonItemLoader::load has consumed it before it calls readFields.
void readHead(TransportReader& reader, Guid& itemID, Guid& dataID, QString& name)
{
    itemID = reader.readUuid("itemID");
    dataID = reader.readUuid("dataID");
    name = reader.readString(QStringLiteral("name"));
}

void storeBlock(
    DBItem& item, DBData& data, const Guid& itemID, const Guid& dataID, const QString& name, const QByteArray& blob)
{
    item.itemID = itemID;
    item.dataID = dataID;
    item.name = name;
    // The same id goes into both records, which ties the block to its item.
    data.dataID = dataID;
    data.setBlob(blob.constData(), blob.size());
    item.dataSize = blob.size();
}

} // namespace itemenvelope
