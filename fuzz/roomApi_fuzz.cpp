// Feeds arbitrary room messages to the room protocol's dispatcher. An input holds one or more messages
// separated by the marker "|next|"; each is the opcode (two bytes, big-endian) and the payload. All go to
// one room, so what one message stores the next one finds. The room holds a few participants, a pending
// data request, permission bytes and a filled content cache (a folder, file items with sub-items and
// their data), so the handlers that look them up, and the loops over those lists, get past their checks.
// The peer-link probe answer, which the room session reads, goes to its reader.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/vClientRoom.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/dbItem.h"

#include <QByteArray>
#include <QDir>
#include <cstdint>

namespace {

constexpr uint64_t kLocalUser = 1000;
constexpr uint64_t kPresenterUser = 2000;
// Separates the messages of one input.
const char* const kMessageMarker = "|next|";

class FuzzRoom : public RoomApi {
public:
    FuzzRoom()
        : RoomApi(kLocalUser, 0, 0, 9)
    {
        const uint8_t bytes[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
        addUser(
            kLocalUser, QString(), QString(), 0, QString(), QString(), QString(), MeetingRoleParticipant, 4, bytes, 9);
        addUser(kPresenterUser, QString(), QString(), 0, QString(), QString(), QString(), MeetingRolePresenter, 4,
            bytes, 9);
        setRoomSettings(MeetingRoleParticipant, 4, bytes, AttributeList());
        Guid data;
        data.bytes[0] = 9;
        pendingDataRequests().insert(guidKey(data), 1);
        fillCache();
    }
    // Identifiers as the seeds use them: every byte the same.
    static Guid id(uint8_t fill)
    {
        Guid g;
        for (uint8_t& b : g.bytes)
            b = fill;
        return g;
    }
    void fillCache()
    {
        Cache& c = *cache();
        c.putItem(new DBItem(id(1), 9, Guid(), Guid(), 0, QStringLiteral("folder"), 1, 0, 0), true);
        for (uint8_t i = 0; i < 3; ++i) {
            const Guid item = id(uint8_t(0x10 + i));
            const Guid block = id(uint8_t(0x20 + i));
            c.putItem(
                new DBItem(item, 9, id(1), block, uint16_t(i), QStringLiteral("file"), i == 2 ? 4 : 2, 4, 8), true);
            DBData* d = new DBData(block, 2, "data", 4);
            c.addData(d, false);
            d->release();
            for (uint8_t k = 0; k < 2; ++k) {
                const char blob[] = "sub";
                c.addSubItem(new DBSubItem(id(uint8_t(0x30 + i * 2 + k)), item, 9, uint16_t(k == 0 ? 2 : 7), blob, 3,
                                 id(uint8_t(0x40 + i * 2 + k)), 4),
                    false, true);
            }
        }
    }
    // The room session reads the peer-link probe answer itself.
    void onP2PStunResponse(ObjMsg* msg) override
    {
        StunAnswer answer;
        answer.read(*msg);
    }
    void send(ObjMsg* msg, uint8_t, uint16_t) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    static const bool dirSet = [] {
        gDataDirectory = QDir::tempPath() + QStringLiteral("/palvek-roomApi-fuzz/");
        return true;
    }();
    (void)dirSet;
    FuzzRoom room;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    int at = 0;
    while (at <= input.size()) {
        int end = input.indexOf(kMessageMarker, at);
        if (end < 0)
            end = input.size();
        if (end - at >= 2) {
            const auto* m = reinterpret_cast<const uint8_t*>(input.constData()) + at;
            ObjMsg out(uint16_t((m[0] << 8) | m[1]));
            out.writeBytes(m + 2, int32_t(end - at - 2));
            out.finalize();
            room.onMessage(new ObjMsg(out.buffer(), out.end()));
        }
        at = end + int(qstrlen(kMessageMarker));
    }
    return 0;
}
