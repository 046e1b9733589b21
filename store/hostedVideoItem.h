#pragma once
// A recording the service keeps for a room, as a content item of type 31: the item's ids and name, and
// the details the service writes into the item's data block (description, length, size, owner and the
// ways to open it). Its structured form carries only the ids and the name.
#include "base/guid.h"
#include "store/contentTypes.h"
#include "store/transportable.h"

#include <QList>
#include <QString>
#include <cstdint>

class DBData;
class DBItem;
class ObjMsg;

// One way to open a recording: kind 1 is the recording itself, any other kind a further variant.
struct HostedVideoOption {
    static constexpr uint8_t kRecordingKind = 1;
    uint8_t kind = 0;
    uint32_t optionId = 0;
    QString label;
    uint8_t linkIncluded = 0;
    QString link;
};

// The details a block carries, read the same way by the record, the view and the test server.
struct HostedVideoDetails {
    Guid recordingId;
    QString description;
    int64_t recordedTime = 0;
    uint16_t lengthSeconds = 0;
    QString mediaType;
    uint16_t width = 0;
    uint16_t height = 0;
    uint64_t fileSize = 0;
    uint8_t detailByte1 = 0;
    uint8_t detailByte2 = 0;
    QString ownerName;
    uint8_t detailByte3 = 0;
    uint8_t optionCount = 0;
    QList<HostedVideoOption> options;
    bool hasLaunchOption = false;

    // Replaces every field, the options included, by those of the block; fields the block no longer
    // holds read as zero or empty, and the option list still has optionCount entries.
    void read(ObjMsg& msg);
    // The payload in block order (the text the reader drops is written empty).
    void write(ObjMsg& msg) const;
    // A whole data block (header and payload) of these details.
    QByteArray toBlock() const;
    // The first option of kind 1, else null.
    const HostedVideoOption* launchOption() const;
};

class HostedVideoItem : public Transportable {
public:
    static constexpr const char* kTypeName = "HostedVideo.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeHostedVideo;
    class Loader;

    HostedVideoItem() { clear(); }
    ~HostedVideoItem() override = default;
    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    // Null ids but the data id, which stays; every other field empty or zero.
    void clear();
    // Ids and name from the content item, nothing else.
    void setFromItem(const DBItem& item);
    // Ids and name from the item, the data id from the block, then the block's details.
    void parseDetails(const DBItem& item, const DBData& data);

    Guid itemID;
    Guid dataID;
    QString name;
    HostedVideoDetails details;
};

// Not in the loader registry: items of this type are never exported or imported as files.
class HostedVideoItem::Loader : public TransportLoader {
public:
    const char* typeName() const override { return HostedVideoItem::kTypeName; }
    quint16 typeCode() const override { return HostedVideoItem::kTypeCode; }
    Transportable* load(TransportReader& reader) const override;
};
