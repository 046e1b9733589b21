// Feeds arbitrary payloads to the record readers. The first byte picks the reader; the rest is the
// payload of a valid message. Whatever a reader accepts must write back to bytes that read back to
// the same bytes again.
#include "base/objMsg.h"
#include "store/attributeList.h"
#include "store/chatRecords.h"
#include "store/dbItem.h"
#include "store/roomRecord.h"
#include "store/tableRecord.h"
#include "store/userRecord.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kFuzzOpcode = 700;
// A list message holds many records; a few are enough to reach every state.
constexpr int kMaxRecordsPerInput = 64;

std::unique_ptr<ObjMsg> messageWith(const uint8_t* data, size_t size)
{
    ObjMsg out(kFuzzOpcode);
    out.writeBytes(data, static_cast<int32_t>(size));
    out.finalize();
    return std::make_unique<ObjMsg>(out.buffer(), out.end());
}

template<typename Record> QByteArray written(const Record& r)
{
    ObjMsg out(kFuzzOpcode);
    r.write(out);
    return QByteArray(reinterpret_cast<const char*>(out.buffer()) + kObjMsgHeaderBytes, out.end() - kObjMsgHeaderBytes);
}

// Reads records back to back; each accepted one must survive a second round trip unchanged.
template<typename Record, typename Make> void roundTrips(ObjMsg& msg, Make make)
{
    for (int i = 0; i < kMaxRecordsPerInput && msg.hasMore(); ++i) {
        auto first = make();
        if (!first->read(msg))
            return;
        const QByteArray once = written(*first);
        auto again = messageWith(reinterpret_cast<const uint8_t*>(once.constData()), once.size());
        auto second = make();
        if (!second->read(*again) || again->hasMore() || written(*second) != once)
            std::abort();
    }
}

template<typename Record> void readOnly(ObjMsg& msg)
{
    for (int i = 0; i < kMaxRecordsPerInput && msg.hasMore(); ++i) {
        Record r;
        if (!r.read(msg))
            return;
    }
}

struct RefDeleter {
    void operator()(RefCounter* r) const { r->release(); }
};
template<typename T> std::unique_ptr<T, RefDeleter> makeRef()
{
    return std::unique_ptr<T, RefDeleter>(new T());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    auto msg = messageWith(data + 1, size - 1);
    switch (data[0] % 12) {
    case 0:
        roundTrips<DBItem>(*msg, makeRef<DBItem>);
        break;
    case 1:
        roundTrips<DBSubItem>(*msg, makeRef<DBSubItem>);
        break;
    case 2:
        roundTrips<DBData>(*msg, makeRef<DBData>);
        break;
    case 3:
        roundTrips<AttributeList>(*msg, [] { return std::make_unique<AttributeList>(); });
        break;
    case 4: {
        auto user = makeRef<UserRecord>();
        user->readUserInfo(*msg);
        user->hasPermission(RoomPermission(data[0]));
        break;
    }
    case 5: {
        RoomRecord room;
        if (room.read(*msg))
            room.hasPermission(RoomPermission(data[0]));
        readOnly<RoomRecord>(*msg);
        break;
    }
    case 6:
        roundTrips<ChatRecord>(*msg, [] { return std::make_unique<ChatRecord>(); });
        break;
    case 7:
        roundTrips<QuestionRecord>(*msg, [] { return std::make_unique<QuestionRecord>(); });
        break;
    case 8:
        roundTrips<TableRecord>(*msg, [] { return std::make_unique<TableRecord>(); });
        break;
    case 9:
        roundTrips<TableHeaderRecord>(*msg, [] { return std::make_unique<TableHeaderRecord>(); });
        break;
    case 10:
        roundTrips<TableCellRecord>(*msg, [] { return std::make_unique<TableCellRecord>(); });
        break;
    default: {
        TableRowRecord row;
        row.readAttributes(*msg);
        break;
    }
    }
    return 0;
}
