/*
 * Converts a recording's details between a binary data block and fields, and carries the item's
 * ids and name in structured form. The block has no field tags, so reading and writing
 * HostedVideoDetails must keep the same order and widths. An item can be filled in two stages:
 * setFromItem needs only the content item, while parseDetails also needs its data block and adds
 * the details.
 */
#include "store/hostedVideoItem.h"

#include "base/objMsg.h"
#include "store/dbItem.h"

void HostedVideoDetails::read(ObjMsg& msg)
{
    *this = HostedVideoDetails();
    msg.readGuid(recordingId);
    // Must still be read, because it moves the cursor past the text; without it description would
    // receive this string.
    msg.readString(); // a text of the service the client has no use for
    description = msg.readString();
    msg.readInt64(recordedTime);
    msg.readU16(lengthSeconds);
    mediaType = msg.readString();
    msg.readU16(width);
    msg.readU16(height);
    msg.readU64(fileSize);
    msg.readU8(detailByte1);
    msg.readU8(detailByte2);
    ownerName = msg.readString();
    msg.readU8(detailByte3);
    msg.readU8(optionCount);
    // A block that ends early still yields the announced number: with optionCount 3 and bytes for
    // one option, the last two keep kind 0 and cannot set hasLaunchOption.
    for (int i = 0; i < optionCount; ++i) {
        HostedVideoOption option;
        msg.readU8(option.kind);
        msg.readU32(option.optionId);
        option.label = msg.readString();
        msg.readU8(option.linkIncluded);
        option.link = msg.readString();
        if (option.kind == HostedVideoOption::kRecordingKind)
            hasLaunchOption = true;
        options.append(option);
    }
}

void HostedVideoDetails::write(ObjMsg& msg) const
{
    msg.writeGuid(recordingId);
    msg.writeString(QString());
    msg.writeString(description);
    msg.writeInt64(recordedTime);
    msg.writeUShort(lengthSeconds);
    msg.writeString(mediaType);
    msg.writeUShort(width);
    msg.writeUShort(height);
    msg.writeU64(fileSize);
    msg.writeU8(detailByte1);
    msg.writeU8(detailByte2);
    msg.writeString(ownerName);
    msg.writeU8(detailByte3);
    // Counted from the list itself; optionCount is not consulted, so a caller building details by
    // hand need only fill options.
    msg.writeU8(uint8_t(options.size()));
    for (const HostedVideoOption& option : options) {
        msg.writeU8(option.kind);
        msg.writeU32(option.optionId);
        msg.writeString(option.label);
        msg.writeU8(option.linkIncluded);
        msg.writeString(option.link);
    }
}

QByteArray HostedVideoDetails::toBlock() const
{
    // The opcode of the block is not read back.
    ObjMsg msg(0);
    write(msg);
    msg.finalize();
    // Copies the bytes out, as msg is destroyed on return.
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

// The pointer leads into options, so it holds only until that list changes or the details are
// replaced.
const HostedVideoOption* HostedVideoDetails::launchOption() const
{
    for (const HostedVideoOption& option : options)
        if (option.kind == HostedVideoOption::kRecordingKind)
            return &option;
    return nullptr;
}

TransportLoader* HostedVideoItem::loader() const
{
    // One loader serves all items, so callers must not delete it.
    static Loader theLoader;
    return &theLoader;
}

void HostedVideoItem::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), 0);
    writer.writeUuid(QStringLiteral("itemID"), itemID);
    writer.writeUuid(QStringLiteral("dataID"), dataID);
    writer.writeString(QStringLiteral("name"), name);
}

void HostedVideoItem::clear()
{
    itemID = Guid();
    name.clear();
    details = HostedVideoDetails();
}

void HostedVideoItem::setFromItem(const DBItem& item)
{
    itemID = item.itemID;
    dataID = item.dataID;
    name = item.name;
}

void HostedVideoItem::parseDetails(const DBItem& item, const DBData& data)
{
    itemID = item.itemID;
    name = item.name;
    dataID = data.dataID;
    // An empty block must wipe the details too, or those of a previously parsed recording would
    // stay beside the new ids.
    if (data.size <= 0 || !data.blob) {
        details = HostedVideoDetails();
        return;
    }
    // The header is parsed as any received one and not judged: the payload is read from where the
    // parsing stopped.
    ObjMsg msg(static_cast<const uint8_t*>(data.blob), data.size);
    details.read(msg);
}

Transportable* HostedVideoItem::Loader::load(TransportReader& reader) const
{
    // Every version reads with today's layout.
    reader.readInt32(QStringLiteral("version"));
    // The caller owns the new item. Its details stay empty until parseDetails is called.
    auto* item = new HostedVideoItem;
    item->itemID = reader.readUuid(QStringLiteral("itemID"));
    item->dataID = reader.readUuid(QStringLiteral("dataID"));
    item->name = reader.readString(QStringLiteral("name"));
    return item;
}
