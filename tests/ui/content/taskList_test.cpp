// Task lists: the step record and its packets, the stored and the shown form of descriptions, the packet
// player, the step operations as the room sees them (adds, modifications, deletes, sync messages), the
// view's navigation and permissions, the editor's pictures, geometry and auto-scroll, the audio dialog,
// and the HTML export for saving and printing.
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/pictureBytes.h"
#include "support/recordingRoomApi.h"
#include "support/runUntil.h"
#include "support/testGuid.h"
#include "support/urlCatcher.h"
#include "ui/content/taskEditor.h"
#include "ui/content/taskList.h"
#include "ui/content/taskListAudioDialog.h"
#include "ui/content/taskSteps.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// SetUp opens the list with this guid and stepSubItem puts it into its steps. A sub-item with
// another item guid is ignored by the list.
const Guid kItem = testsupport::guidOf(0x51);
// Content request codes of the room link.
constexpr uint16_t kAddSubItemAndData = 96;
// Carries a whole DBSubItem, so a changed title, description, number or audio goes out as the
// complete step record.
constexpr uint16_t kModifySubItem = 92;
// Carries the guid of the sub-item, not of its data, followed by the new DBData.
constexpr uint16_t kModifySubItemData = 72;
// Carries nothing but the guid of the sub-item.
constexpr uint16_t kDeleteSubItem = 59;
// This one is a message opcode of its own and is compared with the message's opcode. The four
// codes above stand inside an OP_CONTENT message.
constexpr uint16_t kTaskSync = 7233;

// Replaces the room's whole permission set; ids not listed are taken away. Id 0 is the top bit of
// byte 0, so 57 and 58 set 0x40 and 0x20 in byte 7. The 16 bytes have room for ids 0 to 127. The
// list's buttons are a separate matter: tests that look at them call applyPermissions afterwards.
void grant(RoomApi& room, std::initializer_list<int> ids)
{
    QByteArray bytes(16, '\0');
    for (int id : ids)
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// Returns the text of the first visible VDialog and closes it, or an empty string if there is
// none. A test that expects a refusal therefore both reads the message and clears it away for the
// next check.
QString takeMessage()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<VDialog*>(w);
        if (d && d->isVisible()) {
            const QString text = d->text();
            d->close();
            // The close is worked off here and the function returns at once. The loop does not go
            // on over a widget list that these events may have made out of date.
            QApplication::processEvents();
            return text;
        }
    }
    return QString();
}

// A file that cannot be opened reads as empty, so a check that some text is in it fails instead of
// crashing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Encodes a real PNG in memory, so the code under test has to decode it and sees the true width
// and height.
QByteArray pngOf(int w, int h, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One content request as the room server reads it.
struct ContentRequest {
    // The code decides which of the other members were read: sub for 96 and 92, data for 96 and
    // 72, id for 72 and 59. The rest keep their defaults.
    uint16_t code = 0;
    DBSubItem sub;
    DBData data;
    Guid id;
};

// Decodes the recorded messages in the order they were sent, so tests can check the order of
// requests as well as their number. Messages with another opcode are left out.
QList<ContentRequest> contentRequests(const RecordingRoomApi& room)
{
    QList<ContentRequest> out;
    for (const SentRoomMessage& m : room.sent) {
        if (m.opcode != OP_CONTENT)
            continue;
        ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
        // Reading has to start behind the message header; the request code is the first value of
        // the payload.
        msg.rewindPayload();
        ContentRequest r;
        msg.readU16(r.code);
        if (r.code == kAddSubItemAndData) {
            r.sub.read(msg);
            r.data.read(msg);
        } else if (r.code == kModifySubItem) {
            r.sub.read(msg);
        } else if (r.code == kModifySubItemData) {
            msg.readGuid(r.id);
            r.data.read(msg);
        } else if (r.code == kDeleteSubItem) {
            msg.readGuid(r.id);
        } else {
            // A content request with some other code is dropped from the result. An empty list
            // therefore means that none of the four known requests was sent.
            continue;
        }
        out.append(r);
    }
    return out;
}

// Comparing this list with an expected one checks number, kind and order of the requests in one
// step, before a test reaches into single entries.
QList<uint16_t> codesOf(const QList<ContentRequest>& requests)
{
    QList<uint16_t> codes;
    for (const ContentRequest& r : requests)
        codes.append(r.code);
    return codes;
}

// A sync message's payload is compared as a whole with the 16 guid bytes of a step, so extra bytes
// behind the guid would fail the test.
QList<QByteArray> syncPayloads(const RecordingRoomApi& room)
{
    QList<QByteArray> out;
    for (const SentRoomMessage& m : room.sent)
        if (m.opcode == kTaskSync)
            out.append(m.payload());
    return out;
}

QByteArray guidBytes(const Guid& g)
{
    return QByteArray(reinterpret_cast<const char*>(g.bytes), 16);
}

// Builds a step as the room would deliver it, with its texts and packets inside the record blob.
// Without a data id it gets a newly generated one, so that two steps do not share picture data by
// accident. The room id matches the one set in SetUp.
DBSubItem stepSubItem(const Guid& id, int number, const QString& title, const QString& description,
    const QList<QByteArray>& packets = {}, const Guid& dataId = Guid())
{
    TaskStepRecord record;
    record.number = uint32_t(number);
    record.title = title;
    record.description = description;
    record.packets = packets;
    const QByteArray blob = writeTaskStepRecord(record);
    return DBSubItem(id, kItem, 6001, SubItemTypeTaskStep, blob.constData(), int32_t(blob.size()),
        dataId.isNotNull() ? dataId : Guid::generate(), 0);
}

// Frames in the recording test differ in both length and fill byte, so a mixed-up frame shows in
// either.
QByteArray frame(int n, char fill)
{
    return QByteArray(n, fill);
}

// An audio message of the room's audio path: u64, codec, then frames (length, sequence, bytes), ended by 0.
ObjMsg* audioMessage(uint8_t codec, const QList<QPair<int32_t, QByteArray>>& frames)
{
    // In the pairs the sequence number comes first, in the message the length does. The pair 6 and
    // frame(4, 'a') becomes u16 4, i32 6, the bytes aaaa, and then the closing u16 0.
    ObjMsg built(OP_AUDIO);
    built.writeU64(7);
    built.writeU8(codec);
    for (const auto& f : frames) {
        built.writeU16(f.second.size());
        built.writeInt32(f.first);
        built.writeBytes(f.second.constData(), int32_t(f.second.size()));
    }
    built.writeU16(0);
    built.finalize();
    // The message is created on the heap and belongs to the caller, who ends its use with
    // release().
    return new ObjMsg(built.buffer(), built.end());
}

// The cover flow holds reloads back for a while after each arrangement; here every reading is far
// past the last one.
int64_t jumpingClock()
{
    // The value lives as long as the test program, so it does not start again with a new test: the
    // readings are 5000, 10000, 15000 and so on.
    static int64_t now = 0;
    return now += 5000;
}

// Gives each test an opened list of 800 by 600 on a recording room, without steps and not yet
// shown. Tests play the room's part by calling onStepAdded, onStepModified or onStepDeleted, and
// read what the list sent back from the room's records.
class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is in place before the list is made, so the list does not mix readings of two
        // clocks.
        setTimerClockForTest(jumpingClock);
        gProductName = QStringLiteral("Palvek");
        room.setRoomIdForTest(6001);
        // The button table further down shows what these ids open: 57 printing, 2 clearing, 70
        // editing, and 58 with 39 saving and the page buttons. Tests of refusals grant a smaller
        // set.
        grant(room, { 0, 2, 39, 57, 58, 70 });
        list = std::make_unique<TaskList>(&room, nullptr);
        list->resize(800, 600);
        list->open(kItem, QStringLiteral("Steps"));
        // The printing tests point HOME at a temporary directory. TearDown puts this value back.
        m_home = qgetenv("HOME");
    }
    void TearDown() override
    {
        qputenv("HOME", m_home);
        // URL handlers are registered for the whole process, while the catchers behind them are
        // locals of a test body. Unsetting a scheme that has no handler does no harm.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Closes one message dialog after another until none is found, so that a later test does
        // not take a message left behind by this one.
        while (!takeMessage().isEmpty()) { }
        list.reset();
        QApplication::processEvents();
        // The clock is given back last, when the list that read it has been destroyed.
        setTimerClockForTest(nullptr);
    }
    // Steps as the room delivers them when the item loads.
    void loadSteps(const QList<DBSubItem>& steps)
    {
        // The steps are added in the order given, which need not be the order of their numbers.
        // The refresh afterwards shows a step, or the message for an empty task if none was added.
        for (const DBSubItem& s : steps)
            list->onStepAdded(s);
        list->refreshCurrentStep();
    }
    // The editor's list holds the steps in their order even while the view is shown, so this also
    // serves tests that do not enter edit mode.
    QList<Guid> stepOrder() const
    {
        QList<Guid> ids;
        for (const StepEditor* s : list->editor()->steps())
            ids.append(s->stepId);
        return ids;
    }

    // Declared before the list, which keeps a pointer to it, so the room is destroyed after the
    // list even without the reset in TearDown.
    RecordingRoomApi room;
    std::unique_ptr<TaskList> list;
    QByteArray m_home;
};

// ---- Records ----

TEST(TaskStepRecordTest, RoundTripsTextsAndPacketsAndSkipsBadOrShortEntries)
{
    // The two packets differ in time and frame length, so swapped or merged packets would not
    // compare equal after reading back.
    const QByteArray p1 = taskAudioPacket(0, 3, 9, reinterpret_cast<const uint8_t*>("abc"), 3);
    const QByteArray p2 = taskAudioPacket(40, 3, 9, reinterpret_cast<const uint8_t*>("de"), 2);
    TaskStepRecord step;
    step.number = 4;
    step.title = QStringLiteral("Wiring");
    step.description = QStringLiteral("Red to red, <b>then</b> blue");
    step.packets = { p1, p2 };
    const QByteArray blob = writeTaskStepRecord(step);
    const TaskStepRecord back = readTaskStepRecord(reinterpret_cast<const uint8_t*>(blob.constData()), blob.size());
    EXPECT_EQ(back.number, 4u);
    EXPECT_EQ(back.title, step.title);
    EXPECT_EQ(back.description, step.description);
    EXPECT_EQ(back.packets, step.packets);

    // Hand-built: lengths 0 and -3 are counted but hold nothing, then one whole packet, then one entry
    // that claims more bytes than are left.
    ObjMsg msg(0);
    msg.writeU32(2);
    msg.writeString(QStringLiteral("T"));
    msg.writeString(QString());
    msg.writeU32(4);
    msg.writeU16(0);
    // Stored in 16 bits, -3 is 0xFFFD. Read as unsigned it would be a length of 65533, more than
    // is left, and the good packet behind it would be lost. The expected result holds that packet,
    // so the length has to be read as signed.
    msg.writeU16(-3);
    msg.writeU16(p1.size());
    msg.writeBytes(p1.constData(), p1.size());
    msg.writeU16(500);
    msg.writeBytes("xy", 2);
    msg.finalize();
    // The entry of 500 bytes has just 2 behind it. It ends the reading, and what was read before
    // it is kept.
    const TaskStepRecord odd = readTaskStepRecord(msg.buffer(), msg.end());
    EXPECT_EQ(odd.number, 2u);
    EXPECT_EQ(odd.title, QStringLiteral("T"));
    EXPECT_TRUE(odd.description.isEmpty());
    EXPECT_EQ(odd.packets, QList<QByteArray>({ p1 }));
}

// The block is a complete message with opcode 0: 7 header bytes and a u32 make 11. Sent in place
// of a picture, it must not load as one, or a step without a picture would show something.
TEST(TaskStepRecordTest, PlaceholderIsElevenBytesHoldingSixSevenEightAndNoPicture)
{
    const QByteArray block = taskNoPictureBlock();
    ASSERT_EQ(block.size(), 11);
    ObjMsg msg(reinterpret_cast<const uint8_t*>(block.constData()), block.size());
    EXPECT_EQ(msg.opcode(), 0);
    msg.rewindPayload();
    uint32_t value = 0;
    msg.readU32(value);
    EXPECT_EQ(value, 678u);
    QPixmap picture;
    EXPECT_FALSE(picture.loadFromData(block));
}

TEST(TaskStepRecordTest, DescriptionsAreStoredWithLinks)
{
    // The capital A and the two spaces before title belong to the stored form. The comparison is
    // exact, so a tidier spelling would fail.
    const QString www = QStringLiteral("see <A href=\"http://www.example.test\"  title=\"www.example.test\">"
                                       "www.example.test</A><br>then");
    const struct {
        const char* typed;
        QString stored;
    } cases[] = {
        { "see www.example.test\nthen", www },
        { "plain words", QStringLiteral("plain words") },
        { "a\nb\n", QStringLiteral("a<br>b<br>") },
        // The search ignores case, the prefix test does not.
        { "HTTP://X.test go",
            QStringLiteral("<A href=\"http://HTTP://X.test\"  title=\"HTTP://X.test\">HTTP://X.test</A> go") },
        { "https://a.test\tb",
            QStringLiteral("<A href=\"https://a.test\"  title=\"https://a.test\">https://a.test</A>\tb") },
        // Already marked up: kept as typed, line breaks and all.
        { "<a HREF=\"x\">y</a>\nwww.z.test", QStringLiteral("<a HREF=\"x\">y</a>\nwww.z.test") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkifyTaskDescription(QString::fromUtf8(c.typed)), c.stored) << c.typed;
    // Stored once, a save keeps it as it is.
    EXPECT_EQ(linkifyTaskDescription(www), www);
}

// A tag that is not kept is turned into readable text, not removed. A kept link is written anew:
// lower-case a, its address with & escaped as &amp;, and no title.
TEST(TaskStepRecordTest, ShownDescriptionsKeepOnlyBreaksAndWebLinks)
{
    const QString shown = safeTaskDescriptionHtml(
        QStringLiteral("<img src=\"file:///x.png\"><script>alert(1)</script><br>"
                       "<A href=\"file:///etc/passwd\">pw</A> <A href=\"https://ok.test/a?b=1&c=2\"  title=\"t\">ok</A>"
                       " <a href=\"javascript:alert(2)\">js</a>"));
    // These checks include the opening bracket on purpose. The refused link is still in the result
    // as escaped text, so a search for its address alone would find it.
    EXPECT_FALSE(shown.contains(QLatin1String("<img"), Qt::CaseInsensitive));
    EXPECT_FALSE(shown.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(shown.contains(QLatin1String("<A href=\"file"), Qt::CaseInsensitive));
    EXPECT_FALSE(shown.contains(QLatin1String("<a href=\"javascript"), Qt::CaseInsensitive));
    EXPECT_TRUE(shown.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
    // The closing tag of the refused link is escaped along with the opening one, so no stray end
    // tag is left in the shown text.
    EXPECT_TRUE(shown.contains(QLatin1String("&lt;A href=&quot;file:///etc/passwd&quot;&gt;pw&lt;/A&gt;")));
    EXPECT_TRUE(shown.contains(QLatin1String("<br>")));
    EXPECT_TRUE(shown.contains(QLatin1String("<a href=\"https://ok.test/a?b=1&amp;c=2\">ok</a>")));
}

// A call to due() returns the packets up to 40 ms ahead of the given time and moves past them. At
// 30 the limit is 70, at 70 it is 110, at 71 it is 111, and at 170 it is 210, which takes in the
// packet at 200.
TEST(TaskStepRecordTest, PlayerSendsEveryPacketDueWithinFortyMsOnOneTick)
{
    QList<QByteArray> packets;
    for (uint32_t t : { 0u, 30u, 70u, 111u, 200u })
        packets.append(taskAudioPacket(t, 5, 17, reinterpret_cast<const uint8_t*>("ff"), 2));
    // A packet whose frame length is out of range is skipped on its own tick.
    ObjMsg bad(kTaskAudioPacketOpcode);
    // The fields are time, marker, stream, codec, marker and frame length, as in a good packet.
    // The length 0 is what makes this one unfit for playing.
    bad.writeU32(300);
    bad.writeU8(1);
    bad.writeUShort(5);
    bad.writeU8(17);
    bad.writeU8(1);
    bad.writeU16(0);
    bad.finalize();
    packets.append(QByteArray(reinterpret_cast<const char*>(bad.buffer()), bad.end()));
    TaskAudioPlayer player;
    player.setPackets(packets);
    // Starts as true so that the first call has to write false.
    bool finished = true;
    EXPECT_EQ(player.due(30, &finished).size(), 3); // 0, 30 and 70 are within 40 ms of 30
    EXPECT_FALSE(finished);
    EXPECT_TRUE(player.due(70, &finished).isEmpty()); // 111 is 41 ms ahead
    EXPECT_EQ(player.due(71, &finished).size(), 1);
    const QList<QByteArray> late = player.due(170, &finished);
    ASSERT_EQ(late.size(), 1);
    // The message as the audio path plays it: u64 1, codec, length, counter, frame, 0.
    ObjMsg msg(reinterpret_cast<const uint8_t*>(late.first().constData()), late.first().size());
    EXPECT_EQ(msg.opcode(), OP_AUDIO);
    msg.rewindPayload();
    uint64_t one = 0;
    uint8_t codec = 0;
    uint16_t length = 0;
    int32_t counter = -1;
    msg.readU64(one);
    msg.readU8(codec);
    msg.readU16(length);
    // Four packets went out before this one, numbered 0 to 3, so it carries 4.
    msg.readInt32(counter);
    EXPECT_EQ(one, 1u);
    EXPECT_EQ(codec, 17);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(counter, 4);
    EXPECT_TRUE(player.due(1000, &finished).isEmpty()); // the bad one is skipped
    EXPECT_FALSE(finished);
    // The call before used up the skipped packet and did not yet report the end. The end is
    // reported by the call that finds nothing left.
    player.due(1000, &finished);
    EXPECT_TRUE(finished);
    // A replay goes on counting.
    player.rewind();
    EXPECT_EQ(player.due(0, &finished).size(), 2);
    // Five messages were sent before the rewind and two now, for the packets at 0 and 30, which
    // makes 7. The skipped packet took no number.
    EXPECT_EQ(player.counter(), 7);
}

// ---- Steps and the room ----

TEST_F(TaskListTest, EmptyListShowsTheEmptyMessageAndANewStepGoesOutWithThePlaceholder)
{
    // A widget counts as visible just when its parents are shown too, so without this the
    // visibility checks on the children would fail.
    list->show();
    loadSteps({});
    EXPECT_TRUE(list->messageLabel()->isVisible());
    EXPECT_EQ(
        list->messageLabel()->text(), QStringLiteral("This task is empty.  Select the edit button below to begin."));
    EXPECT_FALSE(list->coverFlow()->isVisible());
    EXPECT_TRUE(list->editButton()->isVisible());

    QTest::mouseClick(list->editButton(), Qt::LeftButton);
    ASSERT_TRUE(list->editor()->isVisible());
    QTest::mouseClick(list->editor()->addStepButton(), Qt::LeftButton);
    const QList<ContentRequest> sent = contentRequests(room);
    // A new step is one request that holds both the sub-item and its data, so the room does not
    // see a step whose data is still to come.
    ASSERT_EQ(codesOf(sent), QList<uint16_t>({ kAddSubItemAndData }));
    const ContentRequest& add = sent.first();
    EXPECT_EQ(add.sub.type, 30);
    EXPECT_EQ(add.sub.itemID, kItem);
    EXPECT_EQ(add.sub.roomID, 6001u);
    // The size in the sub-item has to agree with the block sent beside it, here the 11 bytes of
    // the placeholder. The shared data id connects the two.
    EXPECT_EQ(add.sub.dataSize, 11);
    EXPECT_EQ(add.data.type, 2);
    EXPECT_EQ(add.data.dataID, add.sub.dataID);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(add.data.blob), add.data.size), taskNoPictureBlock());
    const TaskStepRecord record = readTaskStepRecord(add.sub.blob, add.sub.size);
    EXPECT_EQ(record.number, 1u);

    // Typing and Back save the texts in their stored form.
    room.clearRecords();
    // The step is already in the editor although the room has not answered: adding it changes the
    // local list at once.
    StepEditor* step = list->editor()->steps().first();
    QTest::keyClicks(step->titleEdit(), QStringLiteral("Plug in"));
    step->descriptionEdit()->setPlainText(QStringLiteral("see www.example.test\nthen"));
    QTest::mouseClick(list->editor()->backButton(), Qt::LeftButton);
    const QList<ContentRequest> saved = contentRequests(room);
    // Changed texts send the step record and nothing else. The picture data is not sent again.
    ASSERT_EQ(codesOf(saved), QList<uint16_t>({ kModifySubItem }));
    const TaskStepRecord texts = readTaskStepRecord(saved.first().sub.blob, saved.first().sub.size);
    EXPECT_EQ(texts.title, QStringLiteral("Plug in"));
    EXPECT_EQ(texts.description, linkifyTaskDescription(QStringLiteral("see www.example.test\nthen")));
    EXPECT_FALSE(list->editor()->isVisible());
    EXPECT_TRUE(list->view()->isVisible());
    // The view shows the new title straight away, without waiting for the room to report the
    // modification.
    EXPECT_EQ(list->view()->titleLabel()->text(), QStringLiteral("Plug in"));
}

// The room may deliver steps in any order and may send the same number twice, so the list sorts by
// number itself. The test follows one list through loading, a double number, foreign sub-items and
// a renumbered step.
TEST_F(TaskListTest, StepsArriveInNumberOrderAndAreReplacedByModifications)
{
    const Guid s1 = testsupport::guidOf(1), s3 = testsupport::guidOf(3), s4 = testsupport::guidOf(4),
               n3 = testsupport::guidOf(9);
    loadSteps({ stepSubItem(s4, 4, "four", ""), stepSubItem(s1, 1, "one", ""), stepSubItem(s3, 3, "three", "") });
    EXPECT_EQ(stepOrder(), QList<Guid>({ s1, s3, s4 }));
    // A new step numbered 3 goes before the one already numbered 3.
    list->onStepAdded(stepSubItem(n3, 3, "new three", ""));
    EXPECT_EQ(stepOrder(), QList<Guid>({ s1, n3, s3, s4 }));
    // Another item's sub-items and thumbnails are not steps.
    DBSubItem other = stepSubItem(testsupport::guidOf(20), 1, "x", "");
    other.itemID = testsupport::guidOf(0x77);
    list->onStepAdded(other);
    DBSubItem thumb = stepSubItem(testsupport::guidOf(21), 1, "x", "");
    // Type 2 in place of the step type 30, with the right item guid: the type alone is enough for
    // the sub-item to be ignored.
    thumb.type = 2;
    list->onStepAdded(thumb);
    EXPECT_EQ(list->editor()->steps().size(), 4);
    // A modification renumbers and moves the step.
    list->onStepModified(stepSubItem(s1, 5, "one moved", ""));
    // With its new number 5 the step moves behind 3, 3 and 4. The others keep their numbers, so
    // the gap at 1 stays.
    EXPECT_EQ(stepOrder(), QList<Guid>({ n3, s3, s4, s1 }));
    EXPECT_EQ(list->editor()->steps().last()->title(), QStringLiteral("one moved"));
    // A change from the room does not count as an edit made here. If it did, leaving edit mode
    // would send the same step back.
    EXPECT_FALSE(list->editor()->steps().last()->textChanged);
    // Nothing of this went back to the room.
    EXPECT_TRUE(codesOf(contentRequests(room)).isEmpty());
}

TEST_F(TaskListTest, DeletingStepTwoOfThreeSendsOneDeleteAndOneRenumberedStep)
{
    const Guid a = testsupport::guidOf(1), b = testsupport::guidOf(2), c = testsupport::guidOf(3);
    loadSteps({ stepSubItem(a, 1, "a", ""), stepSubItem(b, 2, "b", ""), stepSubItem(c, 3, "c", "") });
    room.clearRecords();
    // Deleting b moves c from number 3 to 2, and that is the one number that changes. So a is not
    // sent again, and the delete goes out ahead of the modification.
    list->editor()->deleteStep(list->editor()->stepById(b));
    const QList<ContentRequest> sent = contentRequests(room);
    ASSERT_EQ(codesOf(sent), QList<uint16_t>({ kDeleteSubItem, kModifySubItem }));
    EXPECT_EQ(sent.at(0).id, b);
    EXPECT_EQ(sent.at(1).sub.subitemID, c);
    EXPECT_EQ(readTaskStepRecord(sent.at(1).sub.blob, sent.at(1).sub.size).number, 2u);
    EXPECT_EQ(stepOrder(), QList<Guid>({ a, c }));

    // Clearing deletes from the last, without renumbering saves.
    room.clearRecords();
    // Going from the last step to the first, no step stands behind the deleted one. From the
    // front, deleting a would first have renumbered c and sent a needless modification.
    list->onClearTaskListYes();
    const QList<ContentRequest> cleared = contentRequests(room);
    ASSERT_EQ(codesOf(cleared), QList<uint16_t>({ kDeleteSubItem, kDeleteSubItem }));
    EXPECT_EQ(cleared.at(0).id, c);
    EXPECT_EQ(cleared.at(1).id, a);
    EXPECT_TRUE(list->editor()->steps().isEmpty());
    EXPECT_EQ(
        list->messageLabel()->text(), QStringLiteral("This task is empty.  Select the edit button below to begin."));
    EXPECT_FALSE(list->currentStepId().isNotNull());
}

TEST_F(TaskListTest, ClearingWithoutPermissionTwoIsRefusedAndChangesNothing)
{
    // The ids from SetUp without 2. The buttons are not updated here, so the refusal comes from
    // the action itself asking the room at the moment it runs.
    grant(room, { 0, 39, 57, 58, 70 });
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    room.clearRecords();
    list->onClearTaskListYes();
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you do not have permission to do this right now."));
    EXPECT_TRUE(contentRequests(room).isEmpty());
    EXPECT_EQ(list->editor()->steps().size(), 1);
}

// A removal by the room drops the step without sending anything on the test's part. If it was the
// step being shown, current and shown id both become null and step a does not take its place.
TEST_F(TaskListTest, RemovalReportedByTheRoomDropsTheStepAndClearsTheCurrentOne)
{
    const Guid a = testsupport::guidOf(1), b = testsupport::guidOf(2);
    list->show();
    loadSteps({ stepSubItem(a, 1, "a", ""), stepSubItem(b, 2, "b", "") });
    list->showStep(b);
    EXPECT_EQ(list->view()->shownStepId(), b);
    list->onStepDeleted(testsupport::guidOf(40)); // names no step
    EXPECT_EQ(list->editor()->steps().size(), 2);
    list->onStepDeleted(b);
    EXPECT_EQ(stepOrder(), QList<Guid>({ a }));
    EXPECT_FALSE(list->currentStepId().isNotNull());
    EXPECT_FALSE(list->view()->shownStepId().isNotNull());
}

// Picking a step in the cover flow sends its guid while the sync box is checked. showStep, the way
// a step picked elsewhere comes in, sends nothing even then, or participants would keep answering
// each other's messages.
TEST_F(TaskListTest, SyncSendsTheCurrentStepAndTheStepsPickedButNotWhatArrives)
{
    const Guid a = testsupport::guidOf(1), b = testsupport::guidOf(2);
    list->show();
    loadSteps({ stepSubItem(a, 1, "a", ""), stepSubItem(b, 2, "b", "") });
    list->showStep(a);
    room.clearRecords();
    // The signal is emitted directly and stands for a click on a cover, so the test does not
    // depend on where the covers are drawn.
    emit list->coverFlow()->selectedItem(b); // unchecked: shown here only
    EXPECT_EQ(list->view()->shownStepId(), b);
    EXPECT_TRUE(syncPayloads(room).isEmpty());
    QTest::mouseClick(list->syncBox(), Qt::LeftButton);
    ASSERT_TRUE(list->syncSteps());
    // Checking the box sends the step shown at that moment, so the others catch up before a new
    // step is picked.
    EXPECT_EQ(syncPayloads(room), QList<QByteArray>({ guidBytes(b) }));
    emit list->coverFlow()->selectedItem(a);
    EXPECT_EQ(syncPayloads(room), QList<QByteArray>({ guidBytes(b), guidBytes(a) }));
    // A step another participant picked: shown, nothing sent back.
    room.clearRecords();
    list->showStep(b);
    EXPECT_EQ(list->view()->shownStepId(), b);
    EXPECT_TRUE(syncPayloads(room).isEmpty());
    // Unchecking sends nothing.
    QTest::mouseClick(list->syncBox(), Qt::LeftButton);
    EXPECT_FALSE(list->syncSteps());
    EXPECT_TRUE(syncPayloads(room).isEmpty());
    // An id that no longer exists shows the first step and stays current.
    const Guid gone = testsupport::guidOf(50);
    list->showStep(gone);
    EXPECT_EQ(list->view()->shownStepId(), a);
    // The unknown id is kept as the current one although the first step is shown in its place.
    // Current id and shown id can therefore differ.
    EXPECT_EQ(list->currentStepId(), gone);
}

// ---- View ----

TEST_F(TaskListTest, NextOnTheLastShowsTheFirstAndPreviousOnTheFirstShowsTheLast)
{
    const Guid a = testsupport::guidOf(1), b = testsupport::guidOf(2), c = testsupport::guidOf(3);
    list->show();
    // The second step has no title. The cover flow then names it by its number, while the view
    // leaves the title empty and shows the number in its own label.
    loadSteps({ stepSubItem(a, 1, "a", ""), stepSubItem(b, 2, "", ""), stepSubItem(c, 3, "c", "") });
    ASSERT_EQ(list->coverFlow()->items().size(), 3);
    EXPECT_EQ(list->coverFlow()->items().at(1)->m_title, QStringLiteral("Step 2"));
    list->showStep(c);
    QTest::mouseClick(list->nextTaskButton(), Qt::LeftButton);
    // Steps run in a ring: from c forward to a, back to c, then back to b.
    EXPECT_EQ(list->view()->shownStepId(), a);
    QTest::mouseClick(list->previousTaskButton(), Qt::LeftButton);
    EXPECT_EQ(list->view()->shownStepId(), c);
    QTest::mouseClick(list->previousTaskButton(), Qt::LeftButton);
    EXPECT_EQ(list->view()->shownStepId(), b);
    EXPECT_EQ(list->view()->titleLabel()->text(), QString());
    EXPECT_EQ(list->view()->numberLabel()->text(), QStringLiteral("2"));
}

TEST_F(TaskListTest, PermissionsShowTheirButtonsAndLosingSeventyLeavesEditMode)
{
    list->show();
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    // Each row gives the granted ids and the buttons they should leave visible. The full set comes
    // first, so the smaller sets after it have to hide buttons and not just leave them hidden.
    const struct {
        std::initializer_list<int> ids;
        bool print, save, clear, navigate, edit;
    } cases[] = {
        { { 0, 2, 39, 57, 58, 70 }, true, true, true, true, true },
        { { 57 }, true, false, false, false, false },
        { { 58, 39 }, false, true, false, true, false },
        { { 2, 70 }, false, false, true, false, true },
    };
    for (const auto& c : cases) {
        grant(room, c.ids);
        list->applyPermissions();
        EXPECT_EQ(list->printButton()->isVisible(), c.print);
        EXPECT_EQ(list->saveButton()->isVisible(), c.save);
        EXPECT_EQ(list->clearButton()->isVisible(), c.clear);
        for (QWidget* w : std::initializer_list<QWidget*> {
                 list->previousPageButton(), list->pageLabel(), list->nextPageButton(), list->closeButton() })
            EXPECT_EQ(w->isVisible(), c.navigate);
        EXPECT_EQ(list->editButton()->isVisible(), c.edit);
        // mayEdit has to agree with the edit button, so the test checks that both follow the same
        // permission.
        EXPECT_EQ(list->mayEdit(), c.edit);
    }
    grant(room, { 70 });
    list->applyPermissions();
    list->onEditMode();
    ASSERT_TRUE(list->editor()->isVisible());
    // The permission to edit is lost while the editor is open. Hiding the edit button would not be
    // enough: the list has to go back to the view as well.
    grant(room, { 39 });
    list->applyPermissions();
    EXPECT_FALSE(list->editor()->isVisible());
    EXPECT_TRUE(list->view()->isVisible());
    EXPECT_FALSE(list->editButton()->isVisible());
}

TEST_F(TaskListTest, DescriptionLinksGoThroughTheWebGateOnly)
{
    // One catcher for each scheme. An address that is passed on shows in the catcher's list and no
    // real browser or file viewer is started.
    UrlCatcher web, files;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    list->show();
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    // The signal is sent straight from the browser widget, so the address reaches the list's
    // handler without the filter for shown descriptions having seen it. The handler has to refuse
    // it itself.
    emit list->view()->descriptionBrowser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit list->view()->descriptionBrowser()->anchorClicked(QUrl(QStringLiteral("https://ok.test/page")));
    EXPECT_TRUE(files.opened.isEmpty());
    EXPECT_EQ(web.opened, QList<QUrl>({ QUrl(QStringLiteral("https://ok.test/page")) }));
}

TEST_F(TaskListTest, PlayingAStepSendsItsPacketsWithARisingCounter)
{
    QList<QByteArray> packets;
    for (uint32_t t : { 0u, 100u })
        packets.append(taskAudioPacket(t, 2, 5, reinterpret_cast<const uint8_t*>("zz"), 2));
    QList<int32_t> counters;
    QObject::connect(list.get(), &TaskList::audioFromVideoMail, [&](ObjMsg* msg) {
        msg->rewindPayload();
        uint64_t u = 0;
        uint8_t codec = 0;
        uint16_t length = 0;
        int32_t counter = 0;
        msg->readU64(u);
        msg->readU8(codec);
        msg->readU16(length);
        msg->readInt32(counter);
        counters.append(counter);
        // The message is handed over with the signal and the receiver releases it. The values are
        // read before that.
        msg->release();
    });
    list->show();
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "", packets) });
    ASSERT_TRUE(list->playButton()->isVisible());
    QTest::mouseClick(list->playButton(), Qt::LeftButton);
    EXPECT_EQ(list->playButton()->text(), QStringLiteral("Stop Audio"));
    list->view()->setElapsedForTest(200);
    // At 200 ms the packets for 0 and 100 are both due, so this one tick sends them both. The next
    // tick finds nothing left and ends the playback.
    list->view()->onPlayTimer();
    list->view()->onPlayTimer(); // past the end: playback stops
    EXPECT_FALSE(list->view()->isPlaying());
    EXPECT_EQ(list->playButton()->text(), QStringLiteral("Play Audio"));
    QTest::mouseClick(list->playButton(), Qt::LeftButton);
    // A single tick this time: both packets go out, but the end is not noticed yet. Playback is
    // still on when showStep is called, which is what the last check needs.
    list->view()->onPlayTimer();
    // The second playback goes on with 2 and 3 instead of starting at 0 again.
    EXPECT_EQ(counters, QList<int32_t>({ 0, 1, 2, 3 }));
    // Another step shown stops the audio.
    list->showStep(testsupport::guidOf(1));
    EXPECT_FALSE(list->view()->isPlaying());
}

// ---- HTML ----

TEST_F(TaskListTest, TwoStepsExportAsFiveHeaderLinesFourStepLinesAndTheEnd)
{
    // The titles hold angle brackets, an ampersand and quotes, and the descriptions one allowed
    // link and one script tag. Titles should come out fully escaped, descriptions in the same form
    // as they are shown in the view.
    loadSteps(
        { stepSubItem(testsupport::guidOf(1), 1, "Cut <wire>", "a<br><A href=\"http://x.test\"  title=\"x\">x</A>"),
            stepSubItem(testsupport::guidOf(2), 2, "Strip & \"tin\"", "<script>bad()</script>") });
    list->setTitle(QStringLiteral("Solder & go"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.html"));
    ASSERT_TRUE(list->writeHtml(list->titleLabel()->text(), path));
    const QByteArray bytes = readAll(path);
    // The file starts with the three bytes of the UTF-8 byte order mark. They are checked here and
    // cut off with mid(3) before the text is compared.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Compared byte for byte, including the carriage return and line feed at each line end. The
    // title appears twice, in the head and as the heading.
    const QByteArray expected = "<html><head>\r\n"
                                "<title>Solder &amp; go</title>\r\n"
                                "</head>\r\n"
                                "<body BGCOLOR=#FFFFFF>\r\n"
                                "<h3>Solder &amp; go</h3>\r\n"
                                "<p>1. Cut &lt;wire&gt;</p>\r\n"
                                "<ul>a<br><a href=\"http://x.test\">x</a></ul>\r\n"
                                "<p>2. Strip &amp; &quot;tin&quot;</p>\r\n"
                                "<ul>&lt;script&gt;bad()&lt;/script&gt;</ul>\r\n"
                                "</html>\r\n";
    EXPECT_EQ(bytes.mid(3), expected);
}

TEST_F(TaskListTest, PrintingWritesAndOpensThePrintFileOnlyWhenWritten)
{
    QTemporaryDir home;
    // The print file goes into the home directory, so HOME is moved to a temporary one before the
    // first print.
    qputenv("HOME", QFile::encodeName(home.path()));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    QTest::mouseClick(list->printButton(), Qt::LeftButton);
    // The file name is the product name in lower case followed by taskList.html, which for Palvek
    // gives palvektaskList.html.
    const QString path = home.path() + QStringLiteral("/palvektaskList.html");
    EXPECT_EQ(catcher.opened, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    EXPECT_TRUE(readAll(path).contains("<p>1. a</p>")) << readAll(path).toStdString();

    // A second print overwrites the first.
    list->onStepModified(stepSubItem(testsupport::guidOf(1), 1, "b", ""));
    list->onPrint();
    EXPECT_TRUE(readAll(path).contains("<p>1. b</p>"));
    // The old title must be gone. Appending to the file would pass the check before this one but
    // not this.
    EXPECT_FALSE(readAll(path).contains("<p>1. a</p>"));

    // A print file that cannot be written opens nothing.
    qputenv("HOME", QFile::encodeName(home.path() + QStringLiteral("/gone")));
    catcher.opened.clear();
    list->onPrint();
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(TaskListTest, PrintingAndSavingWithoutTheirPermissionWriteNothing)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    // Neither 57 nor 58 is granted. onPrint and onSaveFilesSelected are called directly, so hidden
    // buttons play no part and the refusal has to come from the methods.
    grant(room, { 0, 2, 70 });
    list->onPrint();
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you do not have permission to do this right now."));
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/palvektaskList.html")));
    EXPECT_TRUE(catcher.opened.isEmpty());
    list->onSave();
    // The save dialog opens even without the permission. The check comes once a file has been
    // chosen, so that is the step the test goes on to.
    ASSERT_NE(list->saveDialog(), nullptr);
    list->saveDialog()->selectFile(home.path() + QStringLiteral("/chosen.html"));
    list->onSaveFilesSelected();
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you do not have permission to do this right now."));
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/chosen.html")));
    list->saveDialog()->close();
}

// ---- Editor ----

TEST_F(TaskListTest, DroppedPicturesAreStoredAtMostTenTwentyFourAndShownSmall)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    {
        // The inner block closes the file, so its content is written out before the drop reads it.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngOf(3000, 1500));
    }
    list->show();
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    list->onEditMode();
    StepEditor* step = list->editor()->steps().first();
    room.clearRecords();
    ASSERT_TRUE(step->dropPictureFile(big));
    // The longer side is brought down to 1024 and the other follows: 3000 by 1500 becomes 1024 by
    // 512. The label shows the same 2 to 1 shape at 160 by 80.
    EXPECT_EQ(step->picture().size(), QSize(1024, 512));
    EXPECT_EQ(step->pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(160, 80));
    const QList<ContentRequest> sent = contentRequests(room);
    // A new picture takes two requests. The sub-item goes first, with the new data size, then the
    // data under the step's own id.
    ASSERT_EQ(codesOf(sent), QList<uint16_t>({ kModifySubItem, kModifySubItemData }));
    EXPECT_EQ(sent.at(1).id, step->stepId);
    QPixmap stored;
    ASSERT_TRUE(stored.loadFromData(sent.at(1).data.blob, uint(sent.at(1).data.size)));
    // The bytes sent decode to the reduced size, so the room stores the small picture and not the
    // dropped file.
    EXPECT_EQ(stored.size(), QSize(1024, 512));
    EXPECT_EQ(sent.at(0).sub.dataSize, sent.at(1).data.size);

    // Delete in the picture menu sends the placeholder.
    room.clearRecords();
    // The choice is set beforehand, so showMenu acts as if Delete had been picked and does not
    // wait for a user.
    step->imageMenu()->setChoiceForTest(step->imageMenu()->deleteAction());
    step->imageMenu()->showMenu(QPoint(2, 2));
    EXPECT_TRUE(step->picture().isNull());
    const QList<ContentRequest> removed = contentRequests(room);
    ASSERT_EQ(codesOf(removed), QList<uint16_t>({ kModifySubItem, kModifySubItemData }));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(removed.at(1).data.blob), removed.at(1).data.size),
        taskNoPictureBlock());
}

// A step's picture from the room is decoded only up to the area a picture may have.
TEST_F(TaskListTest, AStepPictureLargerThanTheAreaIsNotDecoded)
{
    list->show();
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    StepEditor* step = list->editor()->steps().first();
    for (const testsupport::ReceivedPictureCase& c : testsupport::picturesAroundTheArea(40, 30)) {
        // Cleared before each case, so a picture left from the case before cannot pass for one
        // decoded now.
        step->setImage(QPixmap());
        // The result tells whether the picture was taken, and the step's picture has to agree with
        // it: a refused one leaves the step empty.
        EXPECT_EQ(step->applyImageData(DBData(step->dataId, 1, c.bytes.constData(), c.bytes.size())), c.shown)
            << c.name;
        EXPECT_EQ(step->picture().isNull(), !c.shown) << c.name;
    }
}

TEST_F(TaskListTest, RefusedDropsLeaveTheStepAsItWas)
{
    QTemporaryDir dir;
    // Writes the bytes under the given name and returns the path. The file is closed when the
    // lambda ends, before the path is used.
    auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    const QString good = file("good.png", pngOf(40, 30));
    const QString other = file("other.png", pngOf(20, 20, Qt::blue));
    const QString broken = file("broken.png", "not a picture at all");
    const QString empty = file("empty.png", QByteArray());
    list->show();
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    list->onEditMode();
    StepEditor* step = list->editor()->steps().first();
    // The step starts with a picture of 40 by 30, so each refusal can be seen to leave that one in
    // place.
    ASSERT_TRUE(step->dropPictureFile(good));
    room.clearRecords();

    // Two files with a picture's name but no picture inside, a path that does not exist, and a
    // directory. All four have to be turned down after the drop, when the file is read.
    for (const QString& path : { broken, empty, dir.filePath(QStringLiteral("missing.png")), dir.path() }) {
        EXPECT_FALSE(step->dropPictureFile(path)) << path.toStdString();
        EXPECT_EQ(step->picture().size(), QSize(40, 30));
    }
    EXPECT_TRUE(contentRequests(room).isEmpty());

    // Two files at once, or one that is no picture by name, are refused on entry.
    for (const QList<QUrl>& urls : { QList<QUrl>({ QUrl::fromLocalFile(good), QUrl::fromLocalFile(other) }),
             QList<QUrl>({ QUrl::fromLocalFile(dir.filePath(QStringLiteral("notes.txt"))) }),
             QList<QUrl>({ QUrl(QStringLiteral("https://x.test/a.png")) }) }) {
        QMimeData mime;
        mime.setUrls(urls);
        // The event is sent straight to the step, so no real drag is needed. Whether it was
        // accepted tells if the drop would be allowed at all.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(step, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    QMimeData one;
    one.setUrls({ QUrl::fromLocalFile(other) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(step, &enter);
    // The same kind of event with one local picture is accepted, which shows that the refusals
    // above came from their addresses.
    EXPECT_TRUE(enter.isAccepted());

    // Over the room's storage limit: the limit's message, nothing changed.
    ObjMsg settings(OP_ROOM_SETTINGS);
    settings.writeString(QStringLiteral("Room"));
    settings.writeU8(0);
    settings.writeU64(0);
    settings.writeU16(0);
    // The storage limit, set to 10 bytes; the check on contentLimit confirms that it arrived. Any
    // PNG is larger, since its signature and header chunk already take 33.
    settings.writeU64(10);
    settings.writeGuid(Guid());
    // receive() takes the opcode and the payload separately, so the 7 header bytes are cut off the
    // finished message.
    room.receive(
        OP_ROOM_SETTINGS, QByteArray(reinterpret_cast<const char*>(settings.buffer()) + 7, settings.end() - 7));
    ASSERT_EQ(room.contentLimit(), 10u);
    EXPECT_FALSE(step->dropPictureFile(other));
    EXPECT_FALSE(takeMessage().isEmpty());
    EXPECT_EQ(step->picture().size(), QSize(40, 30));
    EXPECT_TRUE(contentRequests(room).isEmpty());
}

TEST_F(TaskListTest, ContainerHeightFollowsTheStepCount)
{
    // The expected heights hold for scale 1, so the factor is fixed and the screen of the machine
    // does not matter.
    list->applyScaleFactor(1.0);
    list->onEditMode();
    list->editor()->updateGeometryNow();
    EXPECT_EQ(list->editor()->container()->height(), 185);
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", ""), stepSubItem(testsupport::guidOf(2), 2, "b", ""),
        stepSubItem(testsupport::guidOf(3), 3, "c", "") });
    list->onEditMode();
    list->editor()->updateGeometryNow();
    // Three steps make the container 330 higher than the empty one, 515 against 185.
    EXPECT_EQ(list->editor()->container()->height(), 515);
}

TEST_F(TaskListTest, AutoScrollFollowsTheDraggedStepNearTheEdges)
{
    TaskEditor* editor = list->editor();
    editor->resize(400, 600);
    // In an editor 600 high, 500 and 560 lie near the lower edge and scroll down by 5 and 20; 300
    // is in the middle and does nothing. At the top, 30 scrolls up by 5 and a position above the
    // edge by 20.
    const struct {
        int y;
        bool scrolls, up;
        int step;
    } cases[] = { { 500, true, false, 5 }, { 560, true, false, 20 }, { 300, false, false, 0 }, { 30, true, true, 5 },
        { -5, true, true, 20 } };
    for (const auto& c : cases) {
        // Scrolling left on by the case before would make the middle position look as if it
        // scrolled.
        editor->stopAutoScroll();
        editor->autoScroll(c.y);
        EXPECT_EQ(editor->isAutoScrolling(), c.scrolls) << c.y;
        if (!c.scrolls)
            continue;
        EXPECT_EQ(editor->isScrollingUp(), c.up) << c.y;
        EXPECT_EQ(editor->scrollStep(), c.step) << c.y;
        EXPECT_EQ(editor->scrollTimer()->interval(), 50);
    }
    editor->stopAutoScroll();
}

TEST_F(TaskListTest, DraggingStepOneOverStepTwoSwapsThemAndBackSendsBoth)
{
    const Guid a = testsupport::guidOf(1), b = testsupport::guidOf(2), c = testsupport::guidOf(3);
    list->show();
    loadSteps({ stepSubItem(a, 1, "a", ""), stepSubItem(b, 2, "b", ""), stepSubItem(c, 3, "c", "") });
    list->onEditMode();
    TaskEditor* editor = list->editor();
    // The steps are laid out in the column before the drag.
    ASSERT_TRUE(testsupport::runUntil([&] {
        StepEditor* last = editor->stepById(c);
        return last && last->isVisible() && last->geometry().top() > editor->stepById(b)->geometry().top();
    }));
    StepEditor* first = editor->stepById(a);
    room.clearRecords();
    // The box's own margin, outside its fields.
    const QPoint press(3, 3);
    QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_TRUE(first->isDragging());
    // Near the top a middle step would scroll the column up; the first one does not.
    QMouseEvent nudge(QEvent::MouseMove, press + QPoint(0, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &nudge);
    EXPECT_FALSE(editor->isAutoScrolling());
    EXPECT_EQ(stepOrder(), QList<Guid>({ a, b, c }));
    // 150 down from the press carries the first step far enough over the second to change places
    // with it, but not with the third. The 20 before did not.
    QMouseEvent move(QEvent::MouseMove, press + QPoint(0, 150), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, press + QPoint(0, 150));
    EXPECT_EQ(stepOrder(), QList<Guid>({ b, a, c }));
    EXPECT_EQ(editor->stepById(a)->stepNumber(), 2);
    EXPECT_EQ(editor->stepById(b)->stepNumber(), 1);
    // Dragging changes order and numbers here and sends nothing. The result goes out when Back is
    // clicked, so passing over several steps does not flood the room.
    EXPECT_TRUE(contentRequests(room).isEmpty());
    QTest::mouseClick(editor->backButton(), Qt::LeftButton);
    const QList<ContentRequest> sent = contentRequests(room);
    // The changed steps are sent in their new order, b as 1 and a as 2. Step c kept its number and
    // is not sent.
    ASSERT_EQ(codesOf(sent), QList<uint16_t>({ kModifySubItem, kModifySubItem }));
    EXPECT_EQ(sent.at(0).sub.subitemID, b);
    EXPECT_EQ(readTaskStepRecord(sent.at(0).sub.blob, sent.at(0).sub.size).number, 1u);
    EXPECT_EQ(sent.at(1).sub.subitemID, a);
    EXPECT_EQ(readTaskStepRecord(sent.at(1).sub.blob, sent.at(1).sub.size).number, 2u);
    // A right press never drags.
    StepEditor* box = editor->stepById(c);
    QTest::mousePress(box, Qt::RightButton, Qt::NoModifier, QPoint(box->width() - 40, 8));
    EXPECT_FALSE(box->isDragging());
}

// ---- Audio dialog ----

TEST(TaskAudioDialogTime, ShowsMinutesAndTwoDigitSeconds)
{
    // Parts of a second are cut off, not rounded: 65432 ms give 1:05, and 3599999 ms give 59:59
    // and not 60:00. Minutes have no leading zero, seconds have two digits.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = { { 65432, "1:05" }, { 3599999, "59:59" }, { 5000, "0:05" }, { 0, "0:00" }, { 600000, "10:00" } };
    for (const auto& c : cases)
        EXPECT_EQ(TaskListAudioDialog::showTime(c.ms), QLatin1String(c.text)) << c.ms;
}

// Adds the way into the audio dialog to the list fixture. The list owns the path to the dialog: it
// opens it for a step and reports null once it has been closed.
class TaskAudioDialogTest : public TaskListTest {
protected:
    TaskListAudioDialog* openFor(StepEditor* step)
    {
        list->onTaskAudioDlg(step);
        return list->audioDialog();
    }
};

TEST_F(TaskAudioDialogTest, StoresOnlyNewFramesAndStopsAtTheHour)
{
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "a", "") });
    QList<bool> loopback;
    QObject::connect(list.get(), &TaskList::audioLoopbackMode, [&](bool on) { loopback.append(on); });
    TaskListAudioDialog* dialog = openFor(list->editor()->steps().first());
    ASSERT_NE(dialog, nullptr);
    // Opening the dialog already turns the loopback on, before anything is recorded.
    EXPECT_EQ(loopback, QList<bool>({ true }));
    EXPECT_EQ(dialog->titleText(), QStringLiteral("Palvek       Step 1"));
    ObjMsg* early = audioMessage(3, { { 1, frame(4, 'a') } });
    dialog->recordAudioMessage(early); // not recording: ignored
    early->release();
    EXPECT_TRUE(dialog->packets().isEmpty());
    QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->recordButton()->text(), QStringLiteral("Stop"));
    dialog->setRecordElapsedForTest(1000);
    // Messages overlap: the first brings frames 6, 7 and 8, the second repeats 7 and 8 and adds 9.
    // Frames are told apart by their sequence number, so four packets are stored and not six.
    ObjMsg* first = audioMessage(3, { { 6, frame(4, 'a') }, { 7, frame(5, 'b') }, { 8, frame(6, 'c') } });
    dialog->recordAudioMessage(first);
    first->release();
    dialog->setRecordElapsedForTest(1020);
    ObjMsg* second = audioMessage(3, { { 7, frame(5, 'b') }, { 8, frame(6, 'c') }, { 9, frame(7, 'd') } });
    dialog->recordAudioMessage(second);
    second->release();
    ASSERT_EQ(dialog->packets().size(), 4);
    EXPECT_EQ(taskAudioPacketTime(dialog->packets().at(0)), 1000u);
    // A packet is stamped with the recording time at which its message arrived, here 1020 for the
    // one new frame of the second message.
    EXPECT_EQ(taskAudioPacketTime(dialog->packets().at(3)), 1020u);
    // The last packet holds frame 9 as it came.
    ObjMsg last(reinterpret_cast<const uint8_t*>(dialog->packets().at(3).constData()), dialog->packets().at(3).size());
    last.rewindPayload();
    uint32_t t = 0;
    uint8_t marker = 0, codec = 0, marker2 = 0;
    uint16_t stream = 0, length = 0;
    last.readU32(t);
    last.readU8(marker);
    last.readU16(stream);
    last.readU8(codec);
    last.readU8(marker2);
    last.readU16(length);
    EXPECT_EQ(marker, 1);
    EXPECT_EQ(stream, dialog->streamId());
    EXPECT_EQ(codec, 3);
    EXPECT_EQ(marker2, 1);
    EXPECT_EQ(length, 7);
    // After the length has been read, the position stands on the first byte of the frame, so the
    // frame can be compared in place.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(last.buffer()) + last.position(), 7), frame(7, 'd'));

    // Near the hour: the next message stops the recording with the notice and keeps what was recorded.
    dialog->setTotalForTest(3599999 - 1020 + 1);
    ObjMsg* late = audioMessage(3, { { 10, frame(4, 'e') } });
    dialog->recordAudioMessage(late);
    late->release();
    EXPECT_FALSE(dialog->isRecording());
    // The frame that arrives at the limit is not stored, and the four from before stay and can be
    // played.
    EXPECT_EQ(dialog->packets().size(), 4);
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you can only record for 1 hour."));
    EXPECT_TRUE(dialog->playButton()->isEnabled());
}

TEST_F(TaskAudioDialogTest, OkSavesOnlyWhenThereIsAudioOnEitherSide)
{
    const QList<QByteArray> packets = { taskAudioPacket(0, 1, 2, reinterpret_cast<const uint8_t*>("q"), 1) };
    loadSteps({ stepSubItem(testsupport::guidOf(1), 1, "silent", ""),
        stepSubItem(testsupport::guidOf(2), 2, "spoken", "", packets) });
    QList<bool> loopback, detection;
    QObject::connect(list.get(), &TaskList::audioLoopbackMode, [&](bool on) { loopback.append(on); });
    QObject::connect(list.get(), &TaskList::voiceDetection, [&](bool on) { detection.append(on); });
    room.clearRecords();
    // No packets on a step without audio: nothing is sent.
    TaskListAudioDialog* dialog = openFor(list->editor()->stepById(testsupport::guidOf(1)));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(contentRequests(room).isEmpty());
    EXPECT_EQ(list->audioDialog(), nullptr);
    // The two signals run opposite to each other: while the dialog is open the loopback is on and
    // voice detection off, and closing it turns both round.
    EXPECT_EQ(loopback, QList<bool>({ true, false }));
    EXPECT_EQ(detection, QList<bool>({ false, true }));

    // Clear and OK on a step with audio: the step goes out without packets.
    StepEditor* spoken = list->editor()->stepById(testsupport::guidOf(2));
    dialog = openFor(spoken);
    EXPECT_EQ(dialog->packets().size(), 1);
    // A step that already has audio opens with recording off and playing on. Clear is what frees
    // the dialog for a new recording.
    EXPECT_FALSE(dialog->recordButton()->isEnabled());
    EXPECT_TRUE(dialog->playButton()->isEnabled());
    QTest::mouseClick(dialog->clearButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    const QList<ContentRequest> sent = contentRequests(room);
    // Now there are no packets in the dialog but there were some on the step, so OK has a change
    // to save. The step is sent once, with an empty packet list.
    ASSERT_EQ(codesOf(sent), QList<uint16_t>({ kModifySubItem }));
    EXPECT_TRUE(readTaskStepRecord(sent.first().sub.blob, sent.first().sub.size).packets.isEmpty());
    EXPECT_TRUE(spoken->audio().isEmpty());

    // Cancel saves nothing and ends the loopback too.
    room.clearRecords();
    // Emptied so that the list holds just the signals of this last opening, ended by Cancel.
    loopback.clear();
    dialog = openFor(spoken);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(list->audioDialog(), nullptr);
    EXPECT_EQ(loopback, QList<bool>({ true, false }));
    EXPECT_TRUE(contentRequests(room).isEmpty());
}

TEST_F(TaskAudioDialogTest, LoadedPacketsKeepRecordOffAfterAReplayUntilClear)
{
    const QList<QByteArray> packets = { taskAudioPacket(0, 1, 2, reinterpret_cast<const uint8_t*>("q"), 1),
        taskAudioPacket(65432, 1, 2, reinterpret_cast<const uint8_t*>("r"), 1) };
    loadSteps({ stepSubItem(testsupport::guidOf(2), 1, "spoken", "", packets) });
    int messages = 0;
    QObject::connect(list.get(), &TaskList::audioFromVideoMail, [&](ObjMsg* msg) {
        ++messages;
        msg->release();
    });
    TaskListAudioDialog* dialog = openFor(list->editor()->steps().first());
    // The time shown for loaded audio comes from its last packet, 65432 ms here, or 1:05.
    EXPECT_EQ(dialog->timeLabel()->text(), QStringLiteral("1:05"));
    QTest::mouseClick(dialog->playButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->playButton()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(dialog->playTimer()->interval(), 30);
    // 70000 ms lie past both packets, so a single tick sends the two of them. The tick after that
    // finds the end and stops.
    dialog->setPlayElapsedForTest(70000);
    dialog->onPlayTimer();
    EXPECT_EQ(messages, 2);
    dialog->onPlayTimer(); // the end stops playback
    EXPECT_FALSE(dialog->isPlaying());
    EXPECT_EQ(dialog->playButton()->text(), QStringLiteral("Play"));
    // Reaching the end of a replay must not turn recording on again, since the loaded packets are
    // still there. Clear then swaps the two buttons: recording on, playing off.
    EXPECT_FALSE(dialog->recordButton()->isEnabled());
    QTest::mouseClick(dialog->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->recordButton()->isEnabled());
    EXPECT_FALSE(dialog->playButton()->isEnabled());
    dialog->close();
}

} // namespace
