// The loopback room's hosted recordings and search tags: recording items whose details block the room
// writes, the recording addresses it hands out by option id, description changes that rewrite the block
// for everybody, launches for all sent by the test, and the tags it keeps for any item.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

#include <QJsonArray>

namespace {

// These codes are the u16 that opens an OP_CONTENT message and tells what it carries: two requests
// about tags, the answer to the first, and the notice of changed item data.
constexpr uint16_t kCodeAskTags = 1;
constexpr uint16_t kCodeSetTags = 2;
constexpr uint16_t kCodeTagsResult = 135;
constexpr uint16_t kModifyDataResult = 112;

// The room is part of the key, so the same item id in two rooms has separate details and tags. The
// id goes in as its 16 raw bytes.
QPair<uint64_t, QByteArray> keyOf(uint64_t roomId, const Guid& id)
{
    return qMakePair(roomId, QByteArray(reinterpret_cast<const char*>(id.bytes), 16));
}

Guid takeGuid(ObjMsg& msg)
{
    Guid id;
    msg.readGuid(id);
    return id;
}

// The session header of a request: session id, user id, u16 0.
void skipSessionHeader(ObjMsg& msg)
{
    takeGuid(msg);
    takeU64(msg);
    uint16_t zero = 0;
    msg.readU16(zero);
}

} // namespace

QList<uint16_t> FakeRoomServer::hostedVideoOpcodes()
{
    return { OP_GET_RECORDING_URL, OP_MODIFY_CONTENT_ITEM_PROPERTIES };
}

// Missing JSON fields become empty strings and zeros. Besides building the details it fills
// m_recordingUrls, from which address requests are answered, and each call gives the recording a
// new id.
HostedVideoDetails FakeRoomServer::recordingOf(const QJsonObject& recording)
{
    HostedVideoDetails d;
    d.recordingId = Guid::generate();
    d.description = recording.value(QStringLiteral("description")).toString();
    d.ownerName = recording.value(QStringLiteral("owner")).toString();
    d.lengthSeconds = uint16_t(recording.value(QStringLiteral("lengthSeconds")).toInt());
    d.mediaType = recording.value(QStringLiteral("mediaType")).toString();
    d.width = uint16_t(recording.value(QStringLiteral("width")).toInt());
    d.height = uint16_t(recording.value(QStringLiteral("height")).toInt());
    // Read as a double because toInt() gives 0 for numbers beyond the int range, such as a file of
    // 3000000000 bytes.
    d.fileSize = uint64_t(recording.value(QStringLiteral("fileSize")).toDouble());
    for (const QJsonValue& v : recording.value(QStringLiteral("options")).toArray()) {
        const QJsonObject o = v.toObject();
        HostedVideoOption option;
        option.kind = uint8_t(o.value(QStringLiteral("kind")).toInt());
        option.optionId = uint32_t(o.value(QStringLiteral("id")).toDouble());
        option.label = o.value(QStringLiteral("label")).toString();
        option.link = o.value(QStringLiteral("link")).toString();
        option.linkIncluded = option.link.isEmpty() ? 0 : 1;
        // The address stays out of the details and is found by option id alone: a later recording
        // that uses the same option id replaces it. An option without an address leaves requests
        // for it unanswered.
        if (o.contains(QStringLiteral("address")))
            m_recordingUrls.insert(option.optionId, o.value(QStringLiteral("address")).toString());
        d.options.append(option);
    }
    // Counted after the loop, so that the count matches the options actually added.
    d.optionCount = uint8_t(d.options.size());
    return d;
}

// Stores the item with the details block as its data and the block's length as its size, whatever
// size the caller gave. The details are kept as well, since a later description change rebuilds
// the block from them.
void FakeRoomServer::putHostedVideo(uint64_t roomId, const DBItem& item, const HostedVideoDetails& details)
{
    const QByteArray block = details.toBlock();
    DBItem stored = item;
    stored.dataSize = int32_t(block.size());
    putItem(roomId, stored, block);
    m_hostedVideos.insert(keyOf(roomId, item.itemID), details);
}

void FakeRoomServer::sendLaunchForAll(uint64_t roomId, const Guid& itemId, const QString& sender)
{
    ObjMsg out(kOpLaunchForAll);
    out.writeGuid(itemId);
    out.writeString(sender);
    sendContentToRoom(roomId, out, 0);
}

// An item without tags gives an empty set, not an error.
FakeRoomServer::SearchTags FakeRoomServer::searchTagsOf(uint64_t roomId, const Guid& itemId) const
{
    return m_searchTags.value(keyOf(roomId, itemId));
}

void FakeRoomServer::setSearchTags(uint64_t roomId, const Guid& itemId, const SearchTags& tags)
{
    m_searchTags.insert(keyOf(roomId, itemId), tags);
}

// Both requests start with the session header and a room id, read here before they part ways. The
// room used is the caller's, not the one in the message.
bool FakeRoomServer::onHostedVideoMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    if (!hostedVideoOpcodes().contains(opcode))
        return false;
    skipSessionHeader(msg);
    takeU64(msg); // room id
    if (opcode == OP_GET_RECORDING_URL) {
        RecordingUrlRequest request;
        request.roomId = roomId;
        request.userId = userId;
        request.itemId = takeGuid(msg);
        request.recordingId = takeGuid(msg);
        request.language = msg.readString();
        request.kind = takeU8(msg);
        msg.readU32(request.optionId);
        // Recorded before the address is looked up, so a test also sees requests that get no
        // answer.
        m_recordingUrlRequests.append(request);
        if (!m_recordingUrls.contains(request.optionId))
            return true;
        // The answer goes to the asker alone and repeats the ids, language, kind and option of the
        // request; the address comes last.
        auto* out = new ObjMsg(OP_GET_RECORDING_URL_RESP);
        out->writeU64(userId);
        out->writeU16(0);
        out->writeU64(roomId);
        out->writeGuid(request.itemId);
        out->writeGuid(request.recordingId);
        out->writeString(request.language);
        out->writeU8(request.kind);
        out->writeU32(request.optionId);
        out->writeString(QString());
        out->writeString(m_recordingUrls.value(request.optionId));
        sendTo(roomId, userId, out);
        return true;
    }
    const Guid itemId = takeGuid(msg);
    uint16_t count = 0;
    msg.readU16(count);
    QList<QPair<QString, QString>> pairs;
    for (uint16_t i = 0; i < count; ++i) {
        // The key is read in a statement of its own because C++ does not fix the order in which
        // function arguments are evaluated; two reads inside qMakePair could swap key and value.
        const QString key = msg.readString();
        pairs.append(qMakePair(key, msg.readString()));
    }
    // Every change is recorded, also for items that are not hosted recordings; those stop at the
    // lookup below.
    m_propertyChanges.append(qMakePair(itemId, pairs));
    auto video = m_hostedVideos.find(keyOf(roomId, itemId));
    if (video == m_hostedVideos.end())
        return true;
    // Only the description is applied. Other keys show up in m_propertyChanges alone, and if the
    // key comes twice the last value wins.
    for (const auto& pair : qAsConst(pairs))
        if (pair.first == QLatin1String("description"))
            video->description = pair.second;
    ContentStore& store = m_content[roomId];
    for (DBItem& item : store.items) {
        if (item.itemID != itemId)
            continue;
        // A new description changes the block's length, so the item's size, the stored data and
        // the notice to the room are all renewed from the same block. Whoever enters later then
        // loads what those present were sent.
        const QByteArray block = video->toBlock();
        item.dataSize = int32_t(block.size());
        const DBData data(item.dataID, item.type, block.constData(), int32_t(block.size()));
        store.data.insert(QByteArray(reinterpret_cast<const char*>(item.dataID.bytes), 16), data);
        ObjMsg out(OP_CONTENT);
        out.writeU16(kModifyDataResult);
        data.write(out);
        sendContentToRoom(roomId, out, 0);
    }
    return true;
}

// The caller has already read the code, so the message stands at the item id. Setting tags sends
// nothing; asking is answered to the asker only.
bool FakeRoomServer::onSearchTagsContent(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg)
{
    if (code != kCodeAskTags && code != kCodeSetTags)
        return false;
    const Guid itemId = takeGuid(msg);
    if (code == kCodeSetTags) {
        SearchTags tags;
        uint16_t pairs = 0;
        msg.readU16(pairs);
        // Names and values grow in step, so that the same index in both lists makes a pair.
        for (uint16_t i = 0; i < pairs; ++i) {
            tags.names.append(msg.readString());
            tags.values.append(msg.readString());
        }
        uint16_t keywords = 0;
        msg.readU16(keywords);
        for (uint16_t i = 0; i < keywords; ++i)
            tags.keywords.append(msg.readString());
        // Replaces the item's whole set without merging: a message with 0 pairs and 0 keywords
        // clears it.
        m_searchTags.insert(keyOf(roomId, itemId), tags);
        return true;
    }
    const SearchTags tags = m_searchTags.value(keyOf(roomId, itemId));
    auto* out = new ObjMsg(OP_CONTENT);
    out->writeU16(kCodeTagsResult);
    out->writeGuid(itemId);
    out->writeU16(uint16_t(tags.names.size()));
    for (int i = 0; i < tags.names.size(); ++i) {
        out->writeString(tags.names.at(i));
        // value(i) gives an empty string where a test set fewer values than names; at(i) requires
        // a valid index.
        out->writeString(tags.values.value(i));
    }
    out->writeU16(uint16_t(tags.keywords.size()));
    for (const QString& keyword : tags.keywords)
        out->writeString(keyword);
    sendTo(roomId, userId, out);
    return true;
}
