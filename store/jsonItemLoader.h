#pragma once
// Shared pieces of the structured item types: the loader of a type and the item-list helpers.
#include "store/transportable.h"

#include <QList>
#include <QString>
#include <vector>

// Every item writes "version" 0 first; a loader logs any other value and reads on with today's layout.
constexpr qint32 kTransportableVersion = 0;

void readTransportableVersion(TransportReader& reader, const char* typeName);

// Item is the type whose name and code the loader reports; Made is the class it creates.
template<class Item, class Made = Item> class JsonItemLoader final : public TransportLoader {
public:
    const char* typeName() const override { return Item::kTypeName; }
    quint16 typeCode() const override { return Item::kTypeCode; }
    Transportable* load(TransportReader& reader) const override
    {
        readTransportableVersion(reader, Item::kTypeName);
        Made* item = new Made;
        item->readFields(reader);
        return item;
    }
};

// Writes the list as an object array; an empty list gives "[]".
template<class T> void writeItemList(TransportWriter& writer, const QString& name, const QList<T*>& list)
{
    static const Transportable* const kNoItems[1] = { nullptr };
    const std::vector<const Transportable*> items(list.cbegin(), list.cend());
    writer.writeObjectArray(name, items.empty() ? kNoItems : items.data(), items.size());
}

// Appends every element of the object array, null ones included; an element of another type than T is
// logged, deleted and stored as null.
template<class T>
void readItemList(TransportReader& reader, const QString& name, const char* holderType, QList<T*>& into)
{
    Transportable** items = nullptr;
    const int count = reader.readObjectArray(name, items);
    const QString where = QStringLiteral("\"%1\" of a %2 object").arg(name, QString::fromUtf8(holderType));
    for (int i = 0; i < count; ++i)
        into.append(transportableAs<T>(items[i], where));
    delete[] items;
}
