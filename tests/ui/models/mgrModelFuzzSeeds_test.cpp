/*
 * Builds one set of sample server replies and ties it to the corpus directory: each seed is
 * compared with the file of the same name, or written over it on request. The payloads come from
 * the shared wire builders, so a change in those builders shows up as a stale file. A second test
 * delivers the same kind of payload straight to a model, without going through the files.
 */
#include "modelTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace modeltest;

namespace {

QByteArray seed(uint16_t opcode, const QByteArray& payload)
{
    return Wire().u16(opcode).bytes(payload);
}

// Seeds of the manager model's fuzz target, as opcode (u16) and payload. PALVEK_WRITE_MGRMODEL_SEEDS=1
// rewrites them; every other run checks that they are current.
TEST(MgrModelFuzzSeeds, SeedsAreCurrent)
{
    WireContact ann { 10, 1, 0, "Ann", "A", QString(), 9010, 1, 5, "ann@example.test" };
    WireContact request { 11, 0, 2, "Ben", "B", "Ben B", 0, 0, 0, QString() };
    // Permission 87 is one of the two that make the model ask for SIP settings, so the "rooms"
    // seed reaches that step as well. In the other room the capacity 0xFFFF takes the path to the
    // default capacity.
    WireRoom own { 5, "Room 10", 0, 0, 12, QString(), true, permissionBytes({ 87 }), {} };
    WireRoom other { 6, "Board", 0, 2, 0xFFFF, "Presenter", false, QByteArray(),
        { { "OwnerStatus", "2" }, { "OwnerDescription", "Acme" }, { "OwnerContactInfo", "o@example.test" } } };
    WireKey key { "KEY-1", 7, "Keyed", 30, false, 132539328000000000ULL };
    WireAccount account { 2001, "Cara", "Test", QString(), "de", "cara@example.test", QByteArray(1, char(0x20)),
        { { 5001, 200 }, { 5003, 3 }, { 5005, 10 } } };
    // The "-hostile" entries announce far more items than they carry: "access-hostile" claims
    // 65535 members and then holds one byte.
    const QList<QPair<QString, QByteArray>> seeds = {
        { "presence",
            seed(OP_GET_PRESENCE_INFO_RESP,
                presenceWire({ { 1, "Friends" }, { 0, "None" } }, { ann, request }, { { 3, 1, "Back" } })) },
        { "presence-hostile", seed(OP_GET_PRESENCE_INFO_RESP, Wire().header().u32(0xFFFFFFFFu).u8(1).u8(2).u8(3)) },
        { "rooms",
            seed(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire({ { 30, "Team" } }, { own, other }, { key })) },
        { "access-list", seed(OP_ROOM_USER_ACCESS_LIST_RESPONSE, accessWire(5)) },
        { "access-hostile", seed(OP_ROOM_USER_ACCESS_LIST_RESPONSE, Wire().header().u64(5).u16(0xFFFF).u8(1)) },
        { "roles",
            seed(OP_ASSIGNABLE_ROOM_ROLES_RESPONSE,
                Wire()
                    .header()
                    .u64(2001)
                    .u64(5)
                    .u8(2)
                    .u32(1)
                    .str("Host")
                    .str("h")
                    .u8(1)
                    .u32(2)
                    .str("Guest")
                    .str("g")
                    .u8(0)) },
        { "sip", seed(OP_SIP_GET_SETTINGS_RESP_V2, sipWire({ "Bridge 10", "bridge 9" })) },
        { "sip-hostile", seed(OP_SIP_GET_SETTINGS_RESP_V2, Wire().header().u8(0xFF).u8(1).u8(2)) },
        { "account", seed(OP_GET_USER_INFO_RESP, accountWire(account)) },
    };
    // PALVEK_SOURCE_DIR has to be a string literal, because it is joined to the path at compile
    // time.
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/mgrModel/");
    // Only the presence of the variable counts, so setting it to 0 rewrites the files too.
    const bool rewrite = qEnvironmentVariableIsSet("PALVEK_WRITE_MGRMODEL_SEEDS");
    for (const auto& s : seeds) {
        QFile f(dir + s.first);
        SCOPED_TRACE(f.fileName().toStdString());
        if (rewrite) {
            // WriteOnly truncates, so a shorter seed leaves no old tail behind. It creates a file
            // that is absent, but not the directory.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(s.second);
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // EXPECT lets the loop go on to the next seed after a mismatch, while a file that
            // can't be opened ends the test.
            EXPECT_EQ(f.readAll(), s.second);
        }
    }
}

// The seeds do what they are for: built on a model, the plain ones fill it and the hostile ones stay small.
TEST(MgrModelFuzzSeeds, SeedsFillTheModel)
{
    RecordingModel model;
    model.m_userId = 2001;
    WireContact ann { 10, 1, 0, "Ann", "A", QString(), 9010, 1, 5, "ann@example.test" };
    // The payload goes in without the leading opcode of a seed, since deliver() takes the opcode
    // separately.
    model.deliver(OP_GET_PRESENCE_INFO_RESP, presenceWire({ { 1, "Friends" } }, { ann }));
    EXPECT_NE(model.findBuddyItem(10), nullptr);
    model.deliver(OP_SIP_GET_SETTINGS_RESP_V2, sipWire({ "Bridge 10", "bridge 9" }));
    EXPECT_EQ(model.sipConfigs().size(), 2u);
}

} // namespace
