#pragma once
// The records of a room's content tree: an item, the sub-items that belong to it and the data block
// of either. They travel inside content messages, live in the content cache and feed the views.
#include "base/guid.h"
#include "base/refCounter.h"
#include "store/contentTypes.h"

#include <QString>
#include <cstdint>

class ObjMsg;

// Whether blocks of a data type may be kept in the disk cache.
bool isCacheableDataType(int type);

class DBItem : public RefCounter {
public:
    static constexpr int kMaxNameCharsShown = 64;
    static constexpr int kTextCapacity = 317;

    DBItem() = default;
    DBItem(const Guid& itemID, uint64_t roomID, const Guid& parentID, const Guid& dataID, uint16_t sortIdx,
        const QString& name, uint16_t type, int32_t dataSize, int32_t subitemsSize);
    DBItem(const DBItem& other) = default;
    DBItem& operator=(const DBItem& other) = default;
    ~DBItem() override;

    void write(ObjMsg& msg) const;
    // False (logged) when the record is not wholly in the message; the record is then left at its
    // defaults, never half-read.
    bool read(ObjMsg& msg);

    // The text form for log lines, cut to capacity - 1 characters and terminated.
    void toString(wchar_t* buffer, int capacity) const;
    QString toQString() const;

    Guid itemID;
    uint64_t roomID = 0;
    Guid parentID;
    Guid dataID;
    uint16_t sortIdx = 0;
    QString name;
    uint16_t type = ItemTypeNoContentKind;
    int32_t dataSize = 0;
    int32_t subitemsSize = 0;
};

class DBSubItem : public RefCounter {
public:
    static constexpr int kTextCapacity = 260;

    DBSubItem() = default;
    DBSubItem(
        const Guid& subitemID, const Guid& itemID, uint64_t roomID, uint16_t type, const void* blob, int32_t size);
    DBSubItem(const Guid& subitemID, const Guid& itemID, uint64_t roomID, uint16_t type, const void* blob, int32_t size,
        const Guid& dataID, int32_t dataSize);
    DBSubItem(const DBSubItem& other);
    DBSubItem& operator=(const DBSubItem& other);
    ~DBSubItem() override;

    // Frees the old buffer and keeps a private copy of size bytes (none for size <= 0 or no bytes).
    void setBlob(const void* bytes, int32_t size);

    void write(ObjMsg& msg) const;
    bool read(ObjMsg& msg); // as DBItem::read

    void toString(wchar_t* buffer, int capacity) const;
    QString toQString() const;

    Guid subitemID;
    Guid itemID;
    uint64_t roomID = 0;
    uint16_t type = 0;
    uint8_t* blob = nullptr; // owned, new[]
    int32_t size = 0;
    Guid dataID;
    int32_t dataSize = 0;
};

class DBData : public RefCounter {
public:
    static constexpr int kTextCapacity = 113;
    // Bytes of an empty block on the wire: identifier, type and size.
    static constexpr int kEmptyWireBytes = 16 + 2 + 4;

    DBData() = default;
    DBData(const Guid& dataID, uint16_t type, const void* blob, int32_t size);
    DBData(const DBData& other);
    DBData& operator=(const DBData& other);
    ~DBData() override;

    void setBlob(const void* bytes, int32_t size);
    // Takes over a new[] buffer of size bytes without copying.
    void adoptBlob(uint8_t* buffer, int32_t size);

    void write(ObjMsg& msg) const;
    bool read(ObjMsg& msg); // as DBItem::read

    void toString(wchar_t* buffer, int capacity) const;
    QString toQString() const;

    Guid dataID;
    uint16_t type = 0;
    uint8_t* blob = nullptr; // owned, new[]
    int32_t size = 0;
};
