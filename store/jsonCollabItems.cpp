#include "store/jsonCollabItems.h"

#include "base/objMsg.h"
#include "store/dbItem.h"
#include "store/jsonItemLoader.h"

namespace {

// The timer's data block is one wire message; protocol code owns the opcode table, which this layer
// cannot include.
constexpr int kOpTimerItem = 69;

} // namespace

TransportLoader& SurveyItem::typeLoader()
{
    static JsonItemLoader<SurveyItem> loader;
    return loader;
}

TransportLoader* SurveyItem::loader() const
{
    return &typeLoader();
}

void SurveyItem::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
}

void SurveyItem::readFields(TransportReader&) { }

TransportLoader& TimerItem::typeLoader()
{
    static JsonItemLoader<TimerItem> loader;
    return loader;
}

TransportLoader* TimerItem::loader() const
{
    return &typeLoader();
}

void TimerItem::takeArea(uint16_t type)
{
    if (type == kCentreType)
        displayArea = kCentreArea;
    else if (type == kLeftType)
        displayArea = kLeftArea;
}

TimerItem TimerItem::fromDBItem(const DBItem& item)
{
    TimerItem timer;
    timer.itemID = item.itemID;
    timer.dataID = item.dataID;
    timer.name = item.name;
    timer.takeArea(item.type);
    return timer;
}

void TimerItem::load(const DBItem& item, const DBData& data)
{
    itemID = item.itemID;
    name = item.name;
    dataID = data.dataID;
    takeArea(item.type);
    message.clear();
    duration = 0;
    countUp = false;
    autoStart = true;
    if (data.size <= 0 || !data.blob)
        return;
    ObjMsg msg(data.blob, data.size);
    msg.rewindPayload();
    message = msg.readString();
    int32_t minutes = 0;
    msg.readInt32(minutes);
    duration = uint32_t(minutes);
    uint8_t up = 0;
    uint8_t start = 0;
    msg.readU8(up);
    msg.readU8(start);
    countUp = up != 0;
    autoStart = start != 0;
}

void TimerItem::assign(
    const Guid& id, const QString& newName, const QString& newMessage, uint32_t minutes, bool up, int32_t area)
{
    itemID = id;
    name = newName;
    message = newMessage;
    duration = minutes;
    countUp = up;
    displayArea = area;
}

QByteArray TimerItem::toDataBlob() const
{
    ObjMsg msg(kOpTimerItem);
    msg.writeString(message);
    msg.writeInt32(int32_t(duration));
    msg.writeU8(countUp ? 1 : 0);
    msg.writeU8(autoStart ? 1 : 0);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

void TimerItem::toDBItem(DBItem& item, DBData& data) const
{
    item.itemID = itemID;
    item.dataID = dataID;
    item.name = name;
    if (displayArea == kCentreArea)
        item.type = kCentreType;
    else if (displayArea == kLeftArea)
        item.type = kLeftType;
    data.dataID = dataID;
    const QByteArray blob = toDataBlob();
    data.setBlob(blob.constData(), blob.size());
    item.dataSize = blob.size();
}

void TimerItem::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeUuid(QStringLiteral("itemID"), itemID);
    writer.writeUuid(QStringLiteral("dataID"), dataID);
    writer.writeString(QStringLiteral("name"), name);
    writer.writeBool(QStringLiteral("autoStart"), autoStart);
    writer.writeString(QStringLiteral("message"), message);
    writer.writeUInt32(QStringLiteral("duration"), duration);
    writer.writeBool(QStringLiteral("countUp"), countUp);
    writer.writeInt32(QStringLiteral("displayArea"), displayArea);
}

void TimerItem::readFields(TransportReader& reader)
{
    itemID = reader.readUuid("itemID");
    dataID = reader.readUuid("dataID");
    name = reader.readString(QStringLiteral("name"));
    autoStart = reader.readBool(QStringLiteral("autoStart"));
    message = reader.readString(QStringLiteral("message"));
    duration = reader.readUInt32(QStringLiteral("duration"));
    countUp = reader.readBool(QStringLiteral("countUp"));
    displayArea = reader.readInt32(QStringLiteral("displayArea"));
}
