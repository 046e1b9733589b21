/*
 * Covers how RoomApi takes in what the server says about a room: role and permission bits, numeric
 * options, and theme images with their files. Permission and option tests call setRoomSettings or
 * send the message, then read the getters. The theme tests share a fixture that points
 * gDataDirectory at a scratch folder, since images live in places that have to agree: the list in
 * memory, the files below themeImageDirectory, and the requests sent for what is missing. The
 * fixture's builders spell out the message layouts, so their field order must match the readers.
 */
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "protocol/roomTheme.h"
#include "store/permissionIds.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Must equal the local user id of a RecordingRoomApi made without arguments, as the tests here do
// not pass it in; the expected image request contains it.
constexpr uint64_t kLocal = 1000;

// Sixteen equal bytes, so the two guids of the settings message can be told apart by one number.
Guid guidOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

// Role, overrides and bytes → the permission answer.
TEST(RoomApiPermissions, TruthTable)
{
    // Permission ids are counted from the top bit of the first byte. Id 16 is byte 16 / 8 = 2 and
    // bit 0x80 >> (16 % 8) = 0x80, which is why micBit sets its third byte.
    QByteArray allZero(4, '\0');
    QByteArray micBit(4, '\0');
    micBit[2] = char(0x80); // id 16
    struct Case {
        int role;
        int micOverride;
        QByteArray bytes; // empty: no array
        RoomPermission id;
        bool expected;
    };
    // The rows show the order of the decision: without an array the answer is no; then a
    // participant's override decides, 1 for yes and 2 for no; otherwise the bit does. The override
    // belongs to the microphone alone, so the speaker in the last row still depends on its clear
    // bit.
    const Case cases[] = {
        { MeetingRoleParticipant, 1, QByteArray(), RoomPermission::Microphone,
            false }, // no array, even with an allow override
        { MeetingRoleParticipant, 1, allZero, RoomPermission::Microphone, true },
        { MeetingRoleParticipant, 2, micBit, RoomPermission::Microphone, false },
        { MeetingRoleParticipant, 0, micBit, RoomPermission::Microphone, true },
        { MeetingRoleParticipant, 3, micBit, RoomPermission::Microphone,
            true }, // an unknown override value falls through
        { MeetingRolePresenter, 2, micBit, RoomPermission::Microphone, true }, // overrides bind participants only
        { MeetingRolePresenter, 1, allZero, RoomPermission::Microphone, false },
        { MeetingRoleParticipant, 1, allZero, RoomPermission::Speaker, false },
    };
    for (const Case& c : cases) {
        RecordingRoomApi room;
        // An empty case still passes a non-null pointer, since constData of an empty QByteArray
        // points to a terminator. The count of 0 is what must make it mean no array.
        room.setRoomSettings(
            c.role, uint8_t(c.bytes.size()), reinterpret_cast<const uint8_t*>(c.bytes.constData()), AttributeList());
        room.setOwnOverride(RoomPermission::Microphone, c.micOverride);
        EXPECT_EQ(room.hasPermission(c.id), c.expected) << c.role << " " << c.micOverride << " " << int(c.id);
    }
}

TEST(RoomApiPermissions, BitAddressing)
{
    RecordingRoomApi room;
    // Id 9 is byte 1, bit 0x80 >> 1 = 0x40, which is set; id 8 is the 0x80 of the same byte, which
    // is not. Id 23 is the lowest bit of the last byte and the highest id that three bytes can
    // hold.
    const uint8_t three[3] = { 0x80, 0x40, 0xFF };
    room.setRoomSettings(MeetingRolePresenter, 3, three, AttributeList());
    EXPECT_TRUE(room.hasPermission(RoomPermission(0)));
    EXPECT_FALSE(room.hasPermission(RoomPermission(1)));
    EXPECT_TRUE(room.hasPermission(RoomPermission(9)));
    EXPECT_FALSE(room.hasPermission(RoomPermission(8)));
    EXPECT_TRUE(room.hasPermission(RoomPermission(23)));
    EXPECT_FALSE(room.hasPermission(RoomPermission(30))); // beyond the three bytes
    EXPECT_FALSE(room.hasPermission(RoomPermission(255)));
    EXPECT_FALSE(room.hasPermission(RoomPermission(-1)));

    // 32 bytes hold 256 ids, the whole range after wrapping, so the array's end can no longer hide
    // a wrong wrap: 256 has to land on id 0, whose bit is set, and 257 on id 1, whose bit is
    // clear.
    uint8_t full[32] = {};
    full[0] = 0x80;
    room.setRoomSettings(MeetingRolePresenter, 32, full, AttributeList());
    EXPECT_TRUE(room.hasPermission(RoomPermission(256))); // wraps to id 0
    EXPECT_FALSE(room.hasPermission(RoomPermission(257)));
    // 1000 % 256 is 232, the top bit of byte 29.
    EXPECT_EQ(room.hasPermission(RoomPermission(1000)), room.hasPermission(RoomPermission(1000 % 256)));

    // A count of 0 also does away with the 32 bytes stored before.
    room.setRoomSettings(MeetingRolePresenter, 0, nullptr, AttributeList());
    EXPECT_EQ(room.permissionBytes(), nullptr);
    EXPECT_FALSE(room.hasPermission(RoomPermission(0)));
}

TEST(RoomApiSettings, OptionKeys)
{
    // A row names one option and the values it might touch, so it also shows which ones must be
    // left alone. 5 minutes and a capacity of 2 are what a room has before options arrive. log is
    // the expected output, or null where the content limit must not be mentioned.
    struct Case {
        uint32_t key;
        VVariant value;
        int sessionKind;
        uint64_t contentLimit;
        int recordMinutes;
        uint32_t capacity;
        const char* log;
    };
    // Key 5002 keeps the low 32 bits: 4294967296 is 2^32 and becomes 0, while one less passes
    // unchanged. With session kind 3 the same key is not applied. A record time of -1 is logged,
    // yet the 5 minutes stay.
    const Case cases[] = {
        { 5002, VVariant(4294967296LL), 2, 0, 5, 2, "room content limit = 0" },
        { 5002, VVariant(4294967295LL), 2, 4294967295ULL, 5, 2, "room content limit = 4294967295" },
        { 5002, VVariant(1000), 3, kNoContentLimit, 5, 2, nullptr },
        { 5001, VVariant(-1), 2, kNoContentLimit, 5, 2, "max record minutes = -1" },
        { 5001, VVariant(90), 2, kNoContentLimit, 90, 2, "max record minutes = 90" },
        { 5000, VVariant(25), 2, kNoContentLimit, 5, 25, "room capacity = 25" },
    };
    for (const Case& c : cases) {
        RecordingRoomApi room;
        // Set first, since the handling of key 5002 depends on it while the options are applied.
        room.setSessionKind(c.sessionKind);
        AttributeList options;
        // A key that changes none of the checked values goes in front, to show that it does not
        // stop the one behind it and is not lost either: the room keeps both entries.
        options.append(7, AttributeList::TypeU32, VVariant(1));
        options.append(c.key, AttributeList::TypeI64, c.value);
        ::testing::internal::CaptureStdout();
        room.setRoomSettings(MeetingRoleParticipant, 0, nullptr, options);
        // Ends the capture before the first expectation, so that failure texts are printed and not
        // swallowed.
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(room.contentLimit(), c.contentLimit) << c.key;
        EXPECT_EQ(room.maxRecordMinutes(), c.recordMinutes) << c.key;
        EXPECT_EQ(room.capacity(), c.capacity) << c.key;
        EXPECT_EQ(room.roomOptions().count(), 2);
        EXPECT_NE(out.find("MeetingRole = Participant"), std::string::npos);
        if (c.log) {
            EXPECT_NE(out.find(c.log), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("room content limit"), std::string::npos) << out;
        }
    }
}

TEST(RoomApiSettings, SetRoomPermissionsMessage)
{
    RecordingRoomApi room;
    // The local user's role is held twice, in the list record and as the room's own role. Both
    // start as participant, so the first message brings no change.
    room.setUsersForTest({ kLocal }, MeetingRoleParticipant);
    room.setMeetingRole(MeetingRoleParticipant);
    // Same role: applied, no role callback.
    room.receive(OP_SET_ROOM_PERMISSIONS,
        PayloadWriter().u64(0).u8(MeetingRoleParticipant).u8(1).u8(0x80).u8(1).u32(5000).u8(1).u32(9));
    // The message held the role, a count of 1 with the byte 0x80, and one option with key 5000,
    // type 1 and value 9. Bit 0x80 is id 0. The permissions reach the local user's record as well
    // as the room.
    EXPECT_EQ(room.calls, QStringList({ "applyPermissions" }));
    EXPECT_EQ(room.permissionByteCount(), 1);
    EXPECT_TRUE(room.hasPermission(RoomPermission(0)));
    EXPECT_EQ(room.capacity(), 9u);
    EXPECT_EQ(room.findUser(kLocal)->m_permissions.count(), 1);
    room.clearRecords();
    // A new role with both counts at 0: the byte from the first message goes, and the role
    // callback comes after applyPermissions.
    room.receive(OP_SET_ROOM_PERMISSIONS, PayloadWriter().u64(0).u8(MeetingRolePresenter).u8(0).u8(0));
    EXPECT_EQ(room.calls, QStringList({ "applyPermissions", "onMeetingRoleChanged 1000 1" }));
    EXPECT_EQ(room.permissionByteCount(), 0);
    EXPECT_EQ(room.findUser(kLocal)->m_meetingRole, MeetingRolePresenter);
}

class RoomApiTheme : public ::testing::Test {
protected:
    // Points the global data directory at a folder of its own below home and deletes it with all
    // its content, so that no image of an earlier test is found on disk. The file count in
    // ImagesAreBoundedInCountAndSize depends on that.
    void SetUp() override
    {
        gDataDirectory = QDir::homePath() + QStringLiteral("/themeData/");
        QDir(gDataDirectory).removeRecursively();
    }
    // Describes one image without its bytes, both in the settings list and at the head of an image
    // answer. Name and version decide whether bytes already held can stay.
    static QByteArray imageEntry(const QString& name, uint64_t version)
    {
        return PayloadWriter().u64(0).u64(0).str(name).u64(version).u8(2).u8(0).u8(0).u16(1).u16(2).str("t");
    }
    // Behind the name come, among others, capacity 10, content limit 5000, shown item, startup
    // content, record minutes 0 and file transfer limit 700, then images and colours, both with a
    // u16 count ahead. colours is the number of equal five-byte entries, which end in blue, 30.
    static QByteArray settings(const QList<QByteArray>& images, int colours)
    {
        PayloadWriter w;
        w.str("Room").u8(0).u64(3).u16(10).u64(5000).guid(guidOf(1)).guid(guidOf(2)).u16(0).u64(700);
        w.u16(uint16_t(images.size()));
        for (const QByteArray& image : images)
            w.bytes(image);
        w.u16(uint16_t(colours));
        for (int i = 0; i < colours; ++i)
            w.u8(1).u8(2).u8(10).u8(20).u8(30);
        return w;
    }
    // Entry, u32 length, bytes. The length is the true one, so a test of a wrong length has to
    // build its message by hand.
    static QByteArray answer(const QString& name, uint64_t version, const QByteArray& bytes)
    {
        return PayloadWriter().bytes(imageEntry(name, version)).u32(uint32_t(bytes.size())).bytes(bytes);
    }
};

TEST_F(RoomApiTheme, SettingsLoadFilesOrRequestImages)
{
    RecordingRoomApi room;
    // bg.png is put on disk before the settings arrive and logo.png is not, which gives one image
    // to load and one to ask for. The test writes before the room has stored anything, so it makes
    // the folder itself.
    makeDirectoryPath(RoomApi::themeImageDirectory());
    QFile file(RoomApi::themeImageDirectory() + QStringLiteral("/bg.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PNGDATA");
    // Flushes the seven bytes, so that the room does not find a file that is still empty.
    file.close();

    room.receive(OP_ROOM_SETTINGS, settings({ imageEntry("logo.png", 1), imageEntry("bg.png", 1) }, 1));
    EXPECT_EQ(room.calls, QStringList({ "onRoomSettings", "onRoomSettingsChanged" }));
    EXPECT_EQ(room.roomName(), QStringLiteral("Room"));
    EXPECT_EQ(room.capacity(), 10u);
    EXPECT_EQ(room.contentLimit(), 5000u);
    EXPECT_EQ(room.shownItemId(), guidOf(1));
    EXPECT_EQ(room.startupContentId(), guidOf(2));
    EXPECT_EQ(room.maxRecordMinutes(), 5); // 0 is ignored
    EXPECT_EQ(room.maxFileTransferSize(), 700u);
    ASSERT_EQ(room.themeColours().size(), 1);
    EXPECT_EQ(room.themeColours()[0].blue, 30);
    ASSERT_EQ(room.themeImages().size(), 2);
    EXPECT_EQ(room.themeImages()[1].bytes, QByteArray("PNGDATA"));
    // The missing logo is asked for.
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].opcode, kOpThemeImageRequest);
    // An image is asked for by name, behind a zero u64 and the local user id.
    EXPECT_EQ(room.sent[0].payload().toHex(), QByteArray(PayloadWriter().u64(0).u64(kLocal).str("logo.png")).toHex());

    // The answer stores the file and replaces the entry.
    room.clearRecords();
    room.receive(kOpThemeImage, answer("logo.png", 1, "LOGO"));
    EXPECT_EQ(room.calls, QStringList({ "onRoomSettingsChanged" }));
    QFile stored(RoomApi::themeImageDirectory() + QStringLiteral("/logo.png"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("LOGO"));
    ASSERT_EQ(room.themeImages().size(), 2);
    // The old entry is taken out and the new one appended, so logo.png moves from 0 to 1. An index
    // into this list does not hold beyond an image answer.
    EXPECT_EQ(room.themeImages()[1].name, QStringLiteral("logo.png"));

    // Same name and version keep the bytes; a changed version whose file is gone is requested again.
    QFile::remove(RoomApi::themeImageDirectory() + QStringLiteral("/logo.png"));
    QFile::remove(RoomApi::themeImageDirectory() + QStringLiteral("/bg.png"));
    room.clearRecords();
    room.receive(OP_ROOM_SETTINGS, settings({ imageEntry("logo.png", 1), imageEntry("bg.png", 2) }, 0));
    // The file is gone, so these bytes come from the entry in memory, matched by name and version
    // 1. The new list is in message order again, with logo.png at 0.
    EXPECT_EQ(room.themeImages()[0].bytes, QByteArray("LOGO"));
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_TRUE(room.sent[0].payload().endsWith("bg.png"));
    EXPECT_TRUE(room.themeColours().isEmpty());
}

TEST_F(RoomApiTheme, SettingsEndingAfterTheStageItem)
{
    RecordingRoomApi room;
    // Fills images, colours and limits first, so that the shorter message has something to keep
    // and something to clear.
    room.receive(OP_ROOM_SETTINGS, settings({ imageEntry("a.png", 1) }, 1));
    room.receive(kOpThemeImage, answer("a.png", 1, "A"));
    const uint64_t transfer = room.maxFileTransferSize();
    // Stops right after the shown item. Startup content and transfer limit, which would follow,
    // keep their earlier values, while images and colours are emptied.
    room.receive(OP_ROOM_SETTINGS, PayloadWriter().str("R2").u8(0).u64(1).u16(3).u64(9).guid(guidOf(5)));
    EXPECT_EQ(room.startupContentId(), guidOf(2));
    EXPECT_EQ(room.maxFileTransferSize(), transfer);
    EXPECT_TRUE(room.themeImages().isEmpty());
    EXPECT_TRUE(room.themeColours().isEmpty());
    EXPECT_EQ(room.shownItemId(), guidOf(5));
}

TEST_F(RoomApiTheme, ImageNamesStayInsideTheFolder)
{
    // The part behind the last slash or backslash is the file name. If that part is ".." or empty,
    // the result is empty.
    const struct {
        const char* name;
        const char* fileName;
    } names[] = {
        { "logo.png", "logo.png" },
        { "../../evil.sh", "evil.sh" },
        { "/etc/passwd", "passwd" },
        { "..\\..\\x.png", "x.png" },
        { "..", "" },
        { "a/..", "" },
        { "", "" },
    };
    for (const auto& n : names)
        EXPECT_EQ(RoomApi::themeImageFileName(QString::fromUtf8(n.name)), QString::fromUtf8(n.fileName)) << n.name;

    RecordingRoomApi room;
    room.receive(kOpThemeImage, answer("../../escaped.png", 1, "BAD"));
    // Images go to theme/images below the data directory, so two steps up would be the data
    // directory itself and one step up theme. Neither may get the file; it is stored under its
    // last name part in the image folder.
    EXPECT_FALSE(QFile::exists(gDataDirectory + QStringLiteral("escaped.png")));
    EXPECT_FALSE(QFile::exists(gDataDirectory + QStringLiteral("theme/escaped.png")));
    EXPECT_TRUE(QFile::exists(RoomApi::themeImageDirectory() + QStringLiteral("/escaped.png")));
    room.receive(kOpThemeImage, answer("..", 1, "BAD"));
    EXPECT_EQ(room.countOf(QStringLiteral("onRoomSettingsChanged")), 2); // kept in memory all the same

    // No bytes, or fewer than announced: dropped.
    room.clearRecords();
    room.receive(kOpThemeImage, answer("none.png", 1, QByteArray()));
    // Announces 100 bytes and brings 3.
    room.receive(kOpThemeImage, PayloadWriter().bytes(imageEntry("short.png", 1)).u32(100).bytes("abc"));
    EXPECT_TRUE(room.calls.isEmpty());
}

// What the server sends is bounded: a picture above the size limit and names past the image count are
// dropped, in memory and on disk; a known name is still replaced when the list is full.
TEST_F(RoomApiTheme, ImagesAreBoundedInCountAndSize)
{
    RecordingRoomApi room;
    // One byte above the limit, the smallest size that must be refused.
    QByteArray huge(kMaxThemeImageBytes + 1, 'x');
    room.receive(kOpThemeImage, answer("huge.png", 1, huge));
    EXPECT_TRUE(room.themeImages().isEmpty());
    EXPECT_FALSE(QFile::exists(RoomApi::themeImageDirectory() + QStringLiteral("/huge.png")));

    // Three more than fit. Names run from i0, so the one numbered kMaxThemeImages is the first too
    // many.
    for (int i = 0; i < kMaxThemeImages + 3; ++i)
        room.receive(kOpThemeImage, answer(QStringLiteral("i%1.png").arg(i), 1, "I"));
    EXPECT_EQ(room.themeImages().size(), kMaxThemeImages);
    EXPECT_EQ(QDir(RoomApi::themeImageDirectory()).entryList(QDir::Files).size(), kMaxThemeImages);
    EXPECT_FALSE(QFile::exists(RoomApi::themeImageDirectory() + QStringLiteral("/i%1.png").arg(kMaxThemeImages)));
    // A known name takes no extra place, so it has to be looked for before the count is checked.
    // The new entry ends up last, as after any replacement.
    room.receive(kOpThemeImage, answer(QStringLiteral("i0.png"), 2, "NEW"));
    EXPECT_EQ(room.themeImages().size(), kMaxThemeImages);
    EXPECT_EQ(room.themeImages().last().bytes, QByteArray("NEW"));

    // The room settings list is cut at the same count.
    QList<QByteArray> entries;
    for (int i = 0; i < kMaxThemeImages + 5; ++i)
        entries.append(imageEntry(QStringLiteral("s%1.png").arg(i), 1));
    room.receive(OP_ROOM_SETTINGS, settings(entries, 0));
    EXPECT_EQ(room.themeImages().size(), kMaxThemeImages);
}

TEST_F(RoomApiTheme, WithoutADataDirectoryImagesGoBelowHome)
{
    // The directory is a global that other tests use too. EXPECT goes on after a failure, so the
    // line that puts it back is reached.
    const QString saved = gDataDirectory;
    gDataDirectory.clear();
    EXPECT_EQ(RoomApi::themeImageDirectory(), QDir::homePath() + QStringLiteral("/theme/images"));
    gDataDirectory = saved;
}

TEST(RoomApiSettings, VideoPanelChoices)
{
    RecordingRoomApi room;
    EXPECT_EQ(room.videoPanelPosition(), 0);
    // The different numbers show that the two setters do not write the same field. This one sets
    // what videoPanelPosition returns.
    room.setVideoLayout(3);
    room.setVideoPanelLayout(2);
    EXPECT_EQ(room.videoPanelPosition(), 3);
    EXPECT_EQ(room.videoPanelLayout(), 2);
}

} // namespace
