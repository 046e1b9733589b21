/*
 * Gives the content records their wire form and log text, and manages the heap blob that DBSubItem
 * and DBData each own. The write and read of a record go through the same fields in the same
 * order, with a blob's byte count ahead of its bytes. Copying a record duplicates its blob, and
 * the destructors free it with delete[]. A read that fails logs the refusal and leaves a
 * default-constructed record, not the old values. The toString methods build the full text and cut
 * it to the caller's buffer.
 */
#include "store/dbItem.h"

#include "base/objMsg.h"
#include "store/contentTypes.h"
#include "store/recordWire.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A blob in log lines: "NULL", all bytes in hex up to kBlobBytesShownWhole, else the head and the tail.
constexpr int kBlobBytesShownWhole = 12;
// Head plus tail equals the whole-blob limit, so the two never overlap: a 13-byte blob shows bytes
// 0 to 7 and 9 to 12 and leaves out byte 8. Raise the limit along with either.
constexpr int kBlobHeadBytes = 8;
constexpr int kBlobTailBytes = 4;

QString hexBytes(const uint8_t* bytes, int n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), n).toHex());
}

QString blobText(const uint8_t* blob, int32_t size)
{
    if (!blob || size <= 0)
        return QStringLiteral("NULL");
    if (size <= kBlobBytesShownWhole)
        return hexBytes(blob, size);
    return QStringLiteral("0x") + hexBytes(blob, kBlobHeadBytes) + QStringLiteral(" ... ")
        + hexBytes(blob + size - kBlobTailBytes, kBlobTailBytes);
}

void fillWide(const QString& text, wchar_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return;
    const std::wstring wide = text.toStdWString();
    // One place is kept for the terminator: with capacity 5, a text starting with itemID= is cut
    // to item.
    const size_t n = std::min(wide.size(), static_cast<size_t>(capacity - 1));
    std::wmemcpy(buffer, wide.data(), n);
    buffer[n] = L'\0';
}

// The caller owns the result and must free it with delete[]. Null bytes, or a size of 0 or less,
// give null and not an empty array.
uint8_t* copyBytes(const void* bytes, int32_t size)
{
    if (!bytes || size <= 0)
        return nullptr;
    uint8_t* copy = new uint8_t[size];
    std::memcpy(copy, bytes, static_cast<size_t>(size));
    return copy;
}

// A blob's size as it travels: what the record really holds.
int32_t heldBytes(const uint8_t* blob, int32_t size)
{
    return blob && size > 0 ? size : 0;
}

// Reads a u32 blob size and that many bytes; a negative size carries no bytes and is held as 0.
bool readSizedBlob(ObjMsg& msg, int32_t& size, uint8_t*& blob)
{
    uint32_t wireSize = 0;
    if (!msg.readU32(wireSize))
        return false;
    // Counts from 0x80000000 up turn negative in the cast: 0xFFFFFFFF becomes -1 and is held as 0,
    // while 16 stays 16.
    size = static_cast<int32_t>(wireSize) > 0 ? static_cast<int32_t>(wireSize) : 0;
    // If the bytes fail to arrive, size is already set; callers therefore read into temporaries
    // and use the pair only on success.
    return RecordWire::readBlob(msg, size, blob);
}

void writeSizedBlob(ObjMsg& msg, const uint8_t* blob, int32_t size)
{
    // Count and bytes both follow n, so they agree even when a null blob has a size left over.
    const int32_t n = heldBytes(blob, size);
    msg.writeU32(static_cast<uint32_t>(n));
    msg.writeBytes(blob, n);
}

} // namespace

// Works by exception: a code not listed counts as cacheable, unknown ones and the imported kinds
// 25 to 28 included. So 8 gives false, 2 and 99 give true, and a new type whose blocks must stay
// in memory has to be added here.
bool isCacheableDataType(int type)
{
    // A block has the type of the item that owns it: the blocks of notes, text documents, timers, surveys,
    // links, cards, tables, task lists and the two record kinds stay in memory only.
    switch (type) {
    case ItemTypeRecordOne:
    case ItemTypeNotes:
    case ItemTypeRecordNine:
    case ItemTypeTextDocument:
    case ItemTypeCentreTimer:
    case ItemTypeCentreSurvey:
    case ItemTypeLeftTimer:
    case ItemTypeLeftSurvey:
    case ItemTypeWebLink:
    case ItemTypeWebTour:
    case ItemTypeWebLinkFromFile:
    case ItemTypeWebTourFromFile:
    case ItemTypeBusinessCard:
    case ItemTypeTable:
    case ItemTypeTaskList:
        return false;
    default:
        return true;
    }
}

// ---- DBItem

DBItem::DBItem(const Guid& itemID_, uint64_t roomID_, const Guid& parentID_, const Guid& dataID_, uint16_t sortIdx_,
    const QString& name_, uint16_t type_, int32_t dataSize_, int32_t subitemsSize_)
    : itemID(itemID_)
    , roomID(roomID_)
    , parentID(parentID_)
    , dataID(dataID_)
    , sortIdx(sortIdx_)
    , name(name_)
    , type(type_)
    , dataSize(dataSize_)
    , subitemsSize(subitemsSize_)
{
}

DBItem::~DBItem() = default;

void DBItem::write(ObjMsg& msg) const
{
    msg.writeGuid(itemID);
    msg.writeU64(roomID);
    msg.writeGuid(parentID);
    msg.writeGuid(dataID);
    msg.writeU16(sortIdx);
    msg.writeString(name);
    msg.writeU16(type);
    // Signed sizes travel as their bit pattern, -1 as 0xFFFFFFFF, and read casts them back. Unlike
    // blob counts they are not raised to 0.
    msg.writeU32(static_cast<uint32_t>(dataSize));
    msg.writeU32(static_cast<uint32_t>(subitemsSize));
}

bool DBItem::read(ObjMsg& msg)
{
    DBItem in;
    uint32_t wireDataSize = 0;
    uint32_t wireSubitemsSize = 0;
    // The chain stops at the first field that fails, so the temporary may be half filled; it is
    // then dropped.
    const bool ok = msg.readGuid(in.itemID) && msg.readU64(in.roomID) && msg.readGuid(in.parentID)
        && msg.readGuid(in.dataID) && msg.readU16(in.sortIdx) && RecordWire::readText(msg, in.name)
        && msg.readU16(in.type) && msg.readU32(wireDataSize) && msg.readU32(wireSubitemsSize);
    if (!ok) {
        RecordWire::logRefused("DBItem", msg);
        *this = DBItem();
        return false;
    }
    in.dataSize = static_cast<int32_t>(wireDataSize);
    in.subitemsSize = static_cast<int32_t>(wireSubitemsSize);
    *this = in;
    return true;
}

void DBItem::toString(wchar_t* buffer, int capacity) const
{
    // The name is cut because it stands before the type and sizes, which a long one would push out
    // of the buffer.
    const QString text = QStringLiteral("itemID=") + itemID.toQString() + QStringLiteral(", roomID=")
        + QString::number(roomID) + QStringLiteral(", parentID=") + parentID.toQString() + QStringLiteral(", dataID=")
        + dataID.toQString() + QStringLiteral(", sortIdx=") + QString::number(sortIdx) + QStringLiteral(", name=")
        + name.left(kMaxNameCharsShown) + QStringLiteral(", type=") + QString::number(type)
        + QStringLiteral(", dataSize=") + QString::number(dataSize) + QStringLiteral(", subitemsSize=")
        + QString::number(subitemsSize);
    fillWide(text, buffer, capacity);
}

QString DBItem::toQString() const
{
    std::wstring wide(kTextCapacity, L'\0');
    toString(wide.data(), kTextCapacity);
    return QString::fromWCharArray(wide.c_str());
}

// ---- DBSubItem

DBSubItem::DBSubItem(
    const Guid& subitemID_, const Guid& itemID_, uint64_t roomID_, uint16_t type_, const void* blob_, int32_t size_)
    : DBSubItem(subitemID_, itemID_, roomID_, type_, blob_, size_, Guid(), 0)
{
}

DBSubItem::DBSubItem(const Guid& subitemID_, const Guid& itemID_, uint64_t roomID_, uint16_t type_, const void* blob_,
    int32_t size_, const Guid& dataID_, int32_t dataSize_)
    : subitemID(subitemID_)
    , itemID(itemID_)
    , roomID(roomID_)
    , type(type_)
    , dataID(dataID_)
    , dataSize(dataSize_)
{
    // setBlob deletes the current blob first, so this relies on the member starting out null.
    setBlob(blob_, size_);
}

DBSubItem::DBSubItem(const DBSubItem& other)
    : RefCounter(other)
    , subitemID(other.subitemID)
    , itemID(other.itemID)
    , roomID(other.roomID)
    , type(other.type)
    , dataID(other.dataID)
    , dataSize(other.dataSize)
{
    // Each record frees its own blob, so a copied pointer would be freed twice.
    setBlob(other.blob, other.size);
}

// The RefCounter base is not assigned; the target keeps its own.
DBSubItem& DBSubItem::operator=(const DBSubItem& other)
{
    // On self-assignment setBlob would free the blob and then copy from the freed memory.
    if (this != &other) {
        subitemID = other.subitemID;
        itemID = other.itemID;
        roomID = other.roomID;
        type = other.type;
        setBlob(other.blob, other.size);
        dataID = other.dataID;
        dataSize = other.dataSize;
    }
    return *this;
}

DBSubItem::~DBSubItem()
{
    delete[] blob;
}

// Copies the bytes, so the caller keeps its buffer. They must not lie inside the current blob,
// which is freed before the copy is made.
void DBSubItem::setBlob(const void* bytes, int32_t n)
{
    delete[] blob;
    blob = copyBytes(bytes, n);
    // A size without bytes would make the writer promise bytes it does not have.
    size = blob ? n : 0;
}

void DBSubItem::write(ObjMsg& msg) const
{
    msg.writeGuid(subitemID);
    msg.writeGuid(itemID);
    msg.writeU64(roomID);
    msg.writeU16(type);
    writeSizedBlob(msg, blob, size);
    msg.writeGuid(dataID);
    msg.writeU32(static_cast<uint32_t>(dataSize));
}

bool DBSubItem::read(ObjMsg& msg)
{
    // The old blob goes before the new one is read, so the two need not be in memory together.
    delete[] blob;
    blob = nullptr;
    size = 0;

    DBSubItem in;
    uint32_t wireDataSize = 0;
    const bool ok = msg.readGuid(in.subitemID) && msg.readGuid(in.itemID) && msg.readU64(in.roomID)
        && msg.readU16(in.type) && readSizedBlob(msg, in.size, in.blob) && msg.readGuid(in.dataID)
        && msg.readU32(wireDataSize);
    if (!ok) {
        RecordWire::logRefused("DBSubItem", msg);
        *this = DBSubItem();
        return false; // `in` frees whatever blob it read
    }
    in.dataSize = static_cast<int32_t>(wireDataSize);
    subitemID = in.subitemID;
    itemID = in.itemID;
    roomID = in.roomID;
    type = in.type;
    // Hands the buffer over without a copy. The temporary gets the null pointer and size 0 set
    // above, so its destructor frees nothing of ours.
    std::swap(blob, in.blob);
    std::swap(size, in.size);
    dataID = in.dataID;
    dataSize = in.dataSize;
    return true;
}

void DBSubItem::toString(wchar_t* buffer, int capacity) const
{
    const QString text = QStringLiteral("subitemID=") + subitemID.toQString() + QStringLiteral(", itemID=")
        + itemID.toQString() + QStringLiteral(", roomID=") + QString::number(roomID) + QStringLiteral(", type=")
        + QString::number(type) + QStringLiteral(", blob=") + blobText(blob, size) + QStringLiteral(", size=")
        + QString::number(size) + QStringLiteral(", dataID=") + dataID.toQString() + QStringLiteral(", dataSize=")
        + QString::number(dataSize);
    fillWide(text, buffer, capacity);
}

QString DBSubItem::toQString() const
{
    std::wstring wide(kTextCapacity, L'\0');
    toString(wide.data(), kTextCapacity);
    return QString::fromWCharArray(wide.c_str());
}

// ---- DBData

DBData::DBData(const Guid& dataID_, uint16_t type_, const void* blob_, int32_t size_)
    : dataID(dataID_)
    , type(type_)
{
    setBlob(blob_, size_);
}

DBData::DBData(const DBData& other)
    : RefCounter(other)
    , dataID(other.dataID)
    , type(other.type)
{
    setBlob(other.blob, other.size);
}

DBData& DBData::operator=(const DBData& other)
{
    if (this != &other) {
        dataID = other.dataID;
        type = other.type;
        setBlob(other.blob, other.size);
    }
    return *this;
}

DBData::~DBData()
{
    delete[] blob;
}

void DBData::setBlob(const void* bytes, int32_t n)
{
    delete[] blob;
    blob = copyBytes(bytes, n);
    size = blob ? n : 0;
}

// Takes ownership without copying: the buffer must come from new[], hold at least n bytes and not
// be freed by the caller.
void DBData::adoptBlob(uint8_t* buffer, int32_t n)
{
    // Passing the buffer already held changes only the size; without this test it would be freed
    // and then kept.
    if (buffer != blob)
        delete[] blob;
    blob = buffer;
    // A negative n is held as 0, and a null buffer gives 0 whatever n says.
    size = blob ? std::max(n, 0) : 0;
}

void DBData::write(ObjMsg& msg) const
{
    msg.writeGuid(dataID);
    msg.writeU16(type);
    writeSizedBlob(msg, blob, size);
}

bool DBData::read(ObjMsg& msg)
{
    // The plain pointer assignment at the end frees nothing, so the old buffer has to be released
    // here.
    delete[] blob;
    blob = nullptr;
    size = 0;

    Guid id;
    uint16_t t = 0;
    int32_t n = 0;
    uint8_t* bytes = nullptr;
    if (!(msg.readGuid(id) && msg.readU16(t) && readSizedBlob(msg, n, bytes))) {
        RecordWire::logRefused("DBData", msg);
        *this = DBData();
        return false;
    }
    dataID = id;
    type = t;
    // The record now owns the buffer that was read; its destructor or the next change of blob
    // frees it.
    blob = bytes;
    size = n;
    return true;
}

void DBData::toString(wchar_t* buffer, int capacity) const
{
    // A blob of the three bytes 1, 2 and 255 shows as 0102ff with size=3, an empty one as NULL
    // with size=0.
    const QString text = QStringLiteral("dataID=") + dataID.toQString() + QStringLiteral(", type=")
        + QString::number(type) + QStringLiteral(", blob=") + blobText(blob, size) + QStringLiteral(", size=")
        + QString::number(size);
    fillWide(text, buffer, capacity);
}

QString DBData::toQString() const
{
    std::wstring wide(kTextCapacity, L'\0');
    toString(wide.data(), kTextCapacity);
    return QString::fromWCharArray(wide.c_str());
}
