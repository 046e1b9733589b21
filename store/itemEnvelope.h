#pragma once
// What the link, survey and timer items share: the head of their JSON (version, ids, name) and the item
// with its data block holding one message.
#include "base/guid.h"

#include <QByteArray>
#include <QString>

class DBData;
class DBItem;
class TransportReader;
class TransportWriter;

namespace itemenvelope {

void writeHead(TransportWriter& writer, const Guid& itemID, const Guid& dataID, const QString& name);
void readHead(TransportReader& reader, Guid& itemID, Guid& dataID, QString& name);
// The item's ids and name, and the data block holding blob; the item's type is the caller's.
void storeBlock(
    DBItem& item, DBData& data, const Guid& itemID, const Guid& dataID, const QString& name, const QByteArray& blob);

} // namespace itemenvelope
