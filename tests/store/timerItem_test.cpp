/*
 * Checks how a TimerItem is split between a DBItem and its DBData block, and how it travels
 * through JSON. The item carries the ids, the name and a type that encodes the display area, while
 * the block is one ObjMsg holding message, duration, countUp and autoStart. Tests start from a
 * shared sample, convert it one way, check the raw result and load it back. The block tests also
 * cut the data short at chosen bytes, and the JSON tests go through a temporary file and the
 * loader registry while log messages are captured.
 */
#include "base/objMsg.h"
#include "jsonTestSupport.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/jsontransporter.h"
#include "store/loaderRegistry.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::guidOf;

// The type is the one thing that varies, so a different result between two cases can come from
// nothing else. The fourth argument is the data id, 0x40, which the tests expect back from
// fromDBItem.
DBItem itemOfType(uint16_t type)
{
    return DBItem(guidOf(0x01), 7, Guid(), guidOf(0x40), 3, QStringLiteral("Tea"), type, 0, 0);
}

// Message, duration, countUp and autoStart all differ from what fromDBItem leaves (empty, 0,
// false, true). A field that a conversion forgets therefore shows up as a failed comparison.
TimerItem sampleTimer(int32_t area)
{
    TimerItem timer;
    timer.itemID = guidOf(0x01);
    timer.dataID = guidOf(0x40);
    timer.name = QStringLiteral("Tea");
    timer.message = QStringLiteral("Brew");
    timer.duration = 5;
    timer.countUp = true;
    timer.autoStart = false;
    timer.displayArea = area;
    return timer;
}

} // namespace

TEST(TimerItemTest, FromDBItemTakesTheAreaFromTheTypeAndDefaultsTheRest)
{
    struct Case {
        uint16_t type;
        int32_t area;
    };
    // Type 12 stands for area 0 and type 14 for area 1. Type 3 is neither and must fall back to
    // area 0.
    for (const Case& c : { Case { 12, 0 }, Case { 14, 1 }, Case { 3, 0 } }) {
        SCOPED_TRACE(c.type);
        const TimerItem timer = TimerItem::fromDBItem(itemOfType(c.type));
        EXPECT_EQ(timer.itemID, guidOf(0x01));
        EXPECT_EQ(timer.dataID, guidOf(0x40));
        EXPECT_EQ(timer.name, "Tea");
        EXPECT_EQ(timer.displayArea, c.area);
        EXPECT_TRUE(timer.message.isEmpty());
        EXPECT_EQ(timer.duration, 0u);
        EXPECT_FALSE(timer.countUp);
        EXPECT_TRUE(timer.autoStart);
    }
}

TEST(TimerItemTest, DataBlockIsOneTimerItemMessageThatLoadsBack)
{
    const TimerItem timer = sampleTimer(1);
    DBItem item;
    DBData data;
    timer.toDBItem(item, data);
    EXPECT_EQ(item.type, 14);
    EXPECT_EQ(item.itemID, guidOf(0x01));
    EXPECT_EQ(item.dataID, guidOf(0x40));
    EXPECT_EQ(data.dataID, guidOf(0x40));
    EXPECT_EQ(item.name, "Tea");
    ASSERT_GT(data.size, 0);
    EXPECT_EQ(item.dataSize, data.size);

    // The block is read back field by field, so this fixes the stored order: message, duration as
    // an int32, countUp, autoStart. The final hasMore check fails if a field is added at the end.
    ObjMsg msg(data.blob, data.size);
    EXPECT_TRUE(msg.isValid());
    EXPECT_EQ(msg.opcode(), 69);
    msg.rewindPayload();
    EXPECT_EQ(msg.readString(), "Brew");
    int32_t minutes = 0;
    EXPECT_TRUE(msg.readInt32(minutes));
    EXPECT_EQ(minutes, 5);
    // Both start at 9, a value the block does not hold, so the later 1 and 0 can only come from
    // the reads.
    uint8_t up = 9, start = 9;
    EXPECT_TRUE(msg.readU8(up));
    EXPECT_TRUE(msg.readU8(start));
    EXPECT_EQ(up, 1);
    EXPECT_EQ(start, 0);
    EXPECT_FALSE(msg.hasMore());

    TimerItem back;
    back.load(item, data);
    EXPECT_EQ(back.itemID, timer.itemID);
    EXPECT_EQ(back.dataID, timer.dataID);
    EXPECT_EQ(back.name, "Tea");
    EXPECT_EQ(back.message, "Brew");
    EXPECT_EQ(back.duration, 5u);
    EXPECT_TRUE(back.countUp);
    EXPECT_FALSE(back.autoStart);
    // The block has no area field, so the 1 comes back through item type 14.
    EXPECT_EQ(back.displayArea, 1);
}

TEST(TimerItemTest, LoadOfEmptyOrShortDataReadsDefaultsOrZeros)
{
    // The whole block is 21 bytes: header 7, message 8, duration 4 and two flag bytes. A cut at 17
    // leaves two of the four duration bytes and the duration reads 0; a cut at 20 loses just
    // autoStart.
    const QByteArray whole = sampleTimer(0).toDataBlob();
    struct Case {
        const char* what;
        int bytes; // of the whole block; -1 none
        uint32_t duration;
        bool countUp;
        bool autoStart;
        const char* message;
    };
    // Header 7, string count 4 + "Brew" 4: the message ends at 15.
    const Case cases[] = {
        { "no data", -1, 0, false, true, "" },
        { "cut after the message", 15, 0, false, false, "Brew" },
        { "cut inside the duration", 17, 0, false, false, "Brew" },
        { "cut before auto start", whole.size() - 1, 5, true, false, "Brew" },
        { "whole", whole.size(), 5, true, false, "Brew" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBItem item = itemOfType(14);
        DBData data;
        // This id differs from the item's 0x40, so the check below proves that load takes the data
        // id from the block's record, even when that record is empty.
        data.dataID = guidOf(0x50);
        if (c.bytes >= 0)
            data.setBlob(whole.constData(), c.bytes);
        // The timer is filled before loading, so values left over from earlier use would be
        // noticed. Its area 0 must also become 1, from type 14.
        TimerItem timer = sampleTimer(0);
        timer.load(item, data);
        EXPECT_EQ(timer.dataID, guidOf(0x50));
        EXPECT_EQ(timer.displayArea, 1);
        EXPECT_EQ(timer.duration, c.duration);
        EXPECT_EQ(timer.countUp, c.countUp);
        EXPECT_EQ(timer.autoStart, c.autoStart);
        EXPECT_EQ(timer.message, QString::fromUtf8(c.message));
    }
}

TEST(TimerItemTest, ToDBItemTypeFollowsTheArea)
{
    struct Case {
        int32_t area;
        uint16_t type;
    };
    // Area 5 has no type of its own, so the item keeps the type it came with, 3.
    for (const Case& c : { Case { 0, 12 }, Case { 1, 14 }, Case { 5, 3 } }) {
        SCOPED_TRACE(c.area);
        DBItem item = itemOfType(3);
        DBData data;
        sampleTimer(c.area).toDBItem(item, data);
        EXPECT_EQ(item.type, c.type);
    }
}

TEST(TimerItemTest, AssignKeepsTheAutoStartChoiceAndTheDataId)
{
    // The sample has autoStart false and data id 0x40. Neither is an argument of assign, so both
    // must survive the call.
    TimerItem timer = sampleTimer(0);
    timer.assign(guidOf(0x09), "Break", "Stretch", 12, false, 1);
    EXPECT_EQ(timer.itemID, guidOf(0x09));
    EXPECT_EQ(timer.name, "Break");
    EXPECT_EQ(timer.message, "Stretch");
    EXPECT_EQ(timer.duration, 12u);
    EXPECT_FALSE(timer.countUp);
    EXPECT_EQ(timer.displayArea, 1);
    EXPECT_FALSE(timer.autoStart);
    EXPECT_EQ(timer.dataID, guidOf(0x40));
}

class TimerItemJsonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::unique_ptr<TimerItem> readBack(const QString& path)
    {
        // The capture is set up before the reader, so messages from opening and parsing the file
        // are collected too. They are copied to m_logs because the capture ends with this
        // function.
        LogCapture log;
        JsonReader reader(path, &LoaderRegistry::instance());
        std::unique_ptr<TimerItem> item(transportableAs<TimerItem>(reader.readObject(reader.rootName()), "the test"));
        m_logs = log.messages();
        return item;
    }

    QTemporaryDir m_dir;
    QStringList m_logs;
};

TEST_F(TimerItemJsonTest, WritesTheMembersInOrderAndReadsThemBack)
{
    const QString path = m_dir.filePath("timer.json");
    const TimerItem timer = sampleTimer(1);
    {
        JsonWriter writer(path);
        writer.writeObject("Tea", &timer);
    }
    // The comparison is byte for byte, so member order and the lack of whitespace are part of the
    // format. Unlike the block, the JSON stores displayArea itself and puts autoStart before the
    // message.
    EXPECT_EQ(readTextFile(path),
        QByteArray(R"({"Tea":{"Palvek.ContentType":"Timer.ContentType.Palvek","Palvek.Content":{"version":0,)"
                   R"("itemID":"{01020304-0506-0708-090a-0b0c0d0e0f10}",)"
                   R"("dataID":"{40414243-4445-4647-4849-4a4b4c4d4e4f}","name":"Tea","autoStart":false,)"
                   R"("message":"Brew","duration":5,"countUp":true,"displayArea":1}}})"));
    auto back = readBack(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->itemID, guidOf(0x01));
    EXPECT_EQ(back->dataID, guidOf(0x40));
    EXPECT_EQ(back->name, "Tea");
    EXPECT_EQ(back->message, "Brew");
    EXPECT_EQ(back->duration, 5u);
    EXPECT_TRUE(back->countUp);
    EXPECT_FALSE(back->autoStart);
    EXPECT_EQ(back->displayArea, 1);
    EXPECT_TRUE(m_logs.isEmpty()) << m_logs.join('\n').toStdString();
}

TEST_F(TimerItemJsonTest, AnotherVersionIsLoggedAndReadLikeVersionZero)
{
    const QString path = writeTextFile(m_dir, "v3.json",
        R"({"T":{"Palvek.ContentType":"Timer.ContentType.Palvek","Palvek.Content":{"version":3,)"
        R"("itemID":"{01020304-0506-0708-090a-0b0c0d0e0f10}","dataID":"{40414243-4445-4647-4849-4a4b4c4d4e4f}",)"
        R"("name":"Later","autoStart":true,"message":"m","duration":9,"countUp":false,"displayArea":0}}})");
    auto back = readBack(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "Later");
    EXPECT_EQ(back->duration, 9u);
    EXPECT_TRUE(back->autoStart);
    // An unfamiliar version is reported once but does not stop the load. ASSERT is needed here
    // because first() on an empty list is not allowed.
    ASSERT_EQ(m_logs.size(), 1) << m_logs.join('\n').toStdString();
    EXPECT_TRUE(m_logs.first().contains("3")) << m_logs.first().toStdString();
}
