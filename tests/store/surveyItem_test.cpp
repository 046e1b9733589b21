/*
 * Takes a SurveyItem through the forms it is stored in: the binary data block, the DBItem and
 * DBData pair, and a JSON file. Most tests start from one sample survey, convert it and compare
 * the result field by field. Readers are often given an object that already holds other values,
 * which shows what a read replaces and what it leaves alone. Hand-built blocks and JSON texts
 * supply counts that disagree with the content or go past the ten answer slots.
 */
#include "base/objMsg.h"
#include "jsonTestSupport.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/jsontransporter.h"
#include "store/loaderRegistry.h"
#include "support/fuzzSeeds.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::guidOf;

DBItem itemOfType(uint16_t type)
{
    return DBItem(guidOf(0x01), 7, Guid(), guidOf(0x40), 3, QStringLiteral("Lunch"), type, 0, 0);
}

// The two flags autoStart and showCounts, the cleared voteChange and the two selections all differ
// from a new SurveyItem, so a reader that skips one of them is caught. alwaysShared keeps its
// default here; blockDeclaring() covers the set flag.
SurveyItem sampleSurvey()
{
    SurveyItem survey;
    survey.itemID = guidOf(0x01);
    survey.dataID = guidOf(0x40);
    survey.name = QStringLiteral("Lunch");
    survey.autoStart = true;
    survey.alwaysShared = false;
    survey.voteChange = false;
    survey.showCounts = true;
    survey.numSelectionsAllowed = 2;
    survey.question = QStringLiteral("Where to eat?");
    survey.answerCount = 3;
    survey.answers[0] = QStringLiteral("Pizza");
    survey.answers[1] = QStringLiteral("Sushi");
    survey.answers[2] = QStringLiteral("Café");
    survey.displayArea = 1;
    return survey;
}

// A block written field by field, as another participant's client might build it.
QByteArray blockDeclaring(int32_t declared, int32_t written)
{
    ObjMsg msg(84);
    msg.writeString(QString());
    msg.writeU8(0);
    msg.writeU8(1);
    msg.writeU8(1);
    msg.writeU8(0);
    msg.writeInt32(4);
    msg.writeString(QStringLiteral("Q"));
    msg.writeInt32(declared);
    for (int i = 0; i < written; ++i)
        msg.writeString(QStringLiteral("a%1").arg(i + 1));
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

// Compares what the data block carries apart from the reserved text; callers check ids, name and
// area themselves. All kMaxAnswers slots are compared, not just the first answerCount, so text
// left behind in an unused slot shows up. A differing count ends this helper but not the calling
// test.
void expectSameDefinition(const SurveyItem& a, const SurveyItem& b)
{
    EXPECT_EQ(a.autoStart, b.autoStart);
    EXPECT_EQ(a.alwaysShared, b.alwaysShared);
    EXPECT_EQ(a.voteChange, b.voteChange);
    EXPECT_EQ(a.showCounts, b.showCounts);
    EXPECT_EQ(a.numSelectionsAllowed, b.numSelectionsAllowed);
    EXPECT_EQ(a.question, b.question);
    ASSERT_EQ(a.answerCount, b.answerCount);
    for (int i = 0; i < SurveyItem::kMaxAnswers; ++i)
        EXPECT_EQ(a.answers[i], b.answers[i]) << i;
}

} // namespace

TEST(SurveyItemTest, DefaultDataBlockIsTheTwentySevenByteMessage)
{
    const QByteArray block = SurveyItem().toDataBlob();
    // 7 header bytes, 4 for the length of the empty text, 4 flags of one byte, and 4 each for
    // selections, question length and answer count: 7 + 5 * 4 = 27. The one flag set by default is
    // the third, voteChange.
    ASSERT_EQ(block.size(), 27);
    QObjMsg msg(block);
    EXPECT_TRUE(msg.isValid());
    EXPECT_EQ(msg.opcode(), 84);
    // After the 7-byte header: empty text, four flags, one selection, empty question, no answers.
    EXPECT_EQ(block.mid(7).toHex(),
        QByteArray("00000000"
                   "00000100"
                   "00000001"
                   "00000000"
                   "00000000"));
}

TEST(SurveyItemTest, DataBlockReadsBackAndKeepsTheReservedText)
{
    const SurveyItem survey = sampleSurvey();
    const QByteArray block = survey.toDataBlob();
    SurveyItem back;
    // Slot 7 lies beyond the three answers in the block, so the comparison below holds only if
    // reading empties the slots it does not fill.
    back.answers[7] = QStringLiteral("stale");
    back.readDataBlob(block.size(), reinterpret_cast<const uint8_t*>(block.constData()));
    expectSameDefinition(back, survey);
    EXPECT_TRUE(back.reservedText.isEmpty());

    ObjMsg withText(84);
    withText.writeString(QStringLiteral("kept"));
    withText.finalize();
    // This message stops after the reserved text, yet the text is still taken over. What it lacks
    // does not undo what was read before the end.
    back.readDataBlob(withText.end(), withText.buffer());
    EXPECT_EQ(back.reservedText, "kept");
    // The written block never carries it.
    EXPECT_EQ(back.toDataBlob().mid(7, 4).toHex(), QByteArray("00000000"));
}

TEST(SurveyItemTest, DeclaredAnswerCountIsKeptBetweenNoneAndTen)
{
    struct Case {
        int32_t declared;
        int32_t written;
        int32_t count;
    };
    // A count of 12 is cut to 10 and -3 is raised to 0. With 5 declared and 2 written the count
    // stays 5, so a valid count may include answers that are empty.
    for (const Case& c : { Case { 12, 12, 10 }, Case { -3, 0, 0 }, Case { 3, 3, 3 }, Case { 5, 2, 5 } }) {
        SCOPED_TRACE(c.declared);
        const QByteArray block = blockDeclaring(c.declared, c.written);
        SurveyItem survey = sampleSurvey();
        survey.readDataBlob(block.size(), reinterpret_cast<const uint8_t*>(block.constData()));
        EXPECT_EQ(survey.answerCount, c.count);
        EXPECT_EQ(survey.numSelectionsAllowed, 4);
        EXPECT_TRUE(survey.alwaysShared);
        EXPECT_FALSE(survey.autoStart);
        // With 5 declared and 2 written, slots 0 and 1 hold "a1" and "a2" and the other eight are
        // empty, including slot 2, where the sample survey had "Café".
        for (int i = 0; i < SurveyItem::kMaxAnswers; ++i)
            EXPECT_EQ(survey.answers[i], i < qMin(c.count, c.written) ? QStringLiteral("a%1").arg(i + 1) : QString())
                << i;
    }
}

TEST(SurveyItemTest, EmptyOrShortBlockGivesDefaultsOrZeros)
{
    const QByteArray whole = sampleSurvey().toDataBlob();
    // A block without any bytes gives the defaults, voteChange true and one selection. A block
    // that breaks off gives zeros from there on: at 12 bytes just one flag byte is left after the
    // 11 of header and text, so voteChange reads as false and the selections as 0.
    struct Case {
        const char* what;
        int bytes;
        bool voteChange;
        int32_t selections;
        const char* question;
        int32_t count;
    };
    // Header 7, empty text 4, flags 4, selections 4, question 4 + 13: the question ends at 36.
    const Case cases[] = {
        { "empty", 0, true, 1, "", 0 },
        { "negative size", -5, true, 1, "", 0 },
        { "cut inside the flags", 12, false, 0, "", 0 },
        { "cut after the question", 36, false, 2, "Where to eat?", 0 },
        { "cut inside the second answer", whole.size() - 3, false, 2, "Where to eat?", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurveyItem survey = sampleSurvey();
        // The pointer leads to the complete block in every case, so the size alone tells the
        // reader where to stop. Reading on past it would bring back the sample's values and fail
        // the checks.
        survey.readDataBlob(c.bytes, reinterpret_cast<const uint8_t*>(whole.constData()));
        EXPECT_EQ(survey.voteChange, c.voteChange);
        EXPECT_EQ(survey.numSelectionsAllowed, c.selections);
        EXPECT_EQ(survey.question, QString::fromUtf8(c.question));
        EXPECT_EQ(survey.answerCount, c.count);
        // Name and display area are not part of the block, so reading one must leave them as they
        // were.
        EXPECT_EQ(survey.name, "Lunch");
        EXPECT_EQ(survey.displayArea, 1);
    }
}

TEST(SurveyItemTest, FromDBItemTakesIdsNameAndAreaAndClearsTheDefinition)
{
    struct Case {
        uint16_t type;
        int32_t area;
    };
    // Types 14 and 15 both map to area 1. The way back is not symmetrical: toDBItem() writes 15
    // for area 1, so an item of type 14 would come back as 15.
    for (const Case& c : { Case { 13, 0 }, Case { 15, 1 }, Case { 14, 1 } }) {
        SCOPED_TRACE(c.type);
        SurveyItem survey = sampleSurvey(); // area 1 before
        survey.fromDBItem(itemOfType(c.type));
        EXPECT_EQ(survey.itemID, guidOf(0x01));
        EXPECT_EQ(survey.dataID, guidOf(0x40));
        EXPECT_EQ(survey.displayArea, c.area);
        // A DBItem brings no data block, so the old question, answers and flags have to go back to
        // their defaults. Otherwise they would appear under the name and ids of another item.
        EXPECT_TRUE(survey.question.isEmpty());
        EXPECT_EQ(survey.answerCount, 0);
        EXPECT_TRUE(survey.answers[0].isEmpty());
        EXPECT_TRUE(survey.voteChange);
        EXPECT_EQ(survey.numSelectionsAllowed, 1);
        EXPECT_FALSE(survey.autoStart);
        EXPECT_FALSE(survey.showCounts);
    }
}

TEST(SurveyItemTest, ToDBItemAndLoadGoRoundWithTheTypeFollowingTheArea)
{
    struct Case {
        int32_t area;
        uint16_t type;
    };
    // Areas 0 and 1 set the type to 13 and 15. Area 2 has no type of its own, so the item keeps
    // the 6 it came with.
    for (const Case& c : { Case { 0, 13 }, Case { 1, 15 }, Case { 2, 6 } }) {
        SCOPED_TRACE(c.area);
        SurveyItem survey = sampleSurvey();
        survey.displayArea = c.area;
        DBItem item = itemOfType(6);
        DBData data;
        survey.toDBItem(item, data);
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.itemID, guidOf(0x01));
        EXPECT_EQ(item.dataID, guidOf(0x40));
        EXPECT_EQ(data.dataID, guidOf(0x40));
        EXPECT_EQ(item.name, "Lunch");
        EXPECT_EQ(item.dataSize, data.size);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data.blob), data.size), survey.toDataBlob());

        SurveyItem back;
        // 7 is a marker that no case uses. Type 6 says nothing about the area, so load() leaves
        // the 7 in place, while types 13 and 15 overwrite it with 0 and 1.
        back.displayArea = 7;
        back.load(item, data);
        expectSameDefinition(back, survey);
        EXPECT_EQ(back.itemID, guidOf(0x01));
        EXPECT_EQ(back.dataID, guidOf(0x40));
        EXPECT_EQ(back.displayArea, c.area == 2 ? 7 : c.area);
    }
}

TEST(SurveyItemTest, SeedsOfTheFuzzTargetAreCurrent)
{
    SurveyItem full = sampleSurvey();
    full.answerCount = 10;
    for (int i = 0; i < 10; ++i)
        full.answers[i] = QStringLiteral("answer %1").arg(i + 1);
    // The seeds are built by the same code the other tests use, so a change to the block layout
    // shows here as seeds that no longer match. Cutting at 30 ends 7 bytes into the 13-byte
    // question, which starts at 23.
    const QByteArray whole = sampleSurvey().toDataBlob();
    checkFuzzSeeds(QStringLiteral("surveyItem"),
        { { QStringLiteral("default"), SurveyItem().toDataBlob() }, { QStringLiteral("three"), whole },
            { QStringLiteral("ten"), full.toDataBlob() }, { QStringLiteral("truncated"), whole.left(30) },
            { QStringLiteral("twelve-declared"), blockDeclaring(12, 12) },
            { QStringLiteral("negative-count"), blockDeclaring(-3, 2) } });
}

class SurveyItemJsonTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a directory that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::unique_ptr<SurveyItem> readBack(const QString& path)
    {
        // Capturing starts before the reader is built, so messages from opening the file are kept
        // too. They are copied to m_logs because the capture ends with this function.
        LogCapture log;
        JsonReader reader(path, &LoaderRegistry::instance());
        std::unique_ptr<SurveyItem> item(transportableAs<SurveyItem>(reader.readObject(reader.rootName()), "the test"));
        m_logs = log.messages();
        return item;
    }

    // Puts the JSON together by hand, since a SurveyItem has no room for more than ten answers and
    // could not produce such a file. The answers are named a1, a2 and so on, which lets the caller
    // work out the text expected in each slot.
    static QByteArray fileWithAnswers(int version, int answers, int area)
    {
        QByteArray list;
        for (int i = 0; i < answers; ++i)
            list += (i ? "," : "") + QByteArray("\"a") + QByteArray::number(i + 1) + "\"";
        return R"({"S":{"Palvek.ContentType":"Survey.ContentType.Palvek","Palvek.Content":{"version":)"
            + QByteArray::number(version)
            + R"(,"itemID":"{01020304-0506-0708-090a-0b0c0d0e0f10}","dataID":"{40414243-4445-4647-4849-4a4b4c4d4e4f}",)"
              R"("name":"Poll","autoStart":true,"alwaysShared":true,"voteChange":false,"showCounts":true,)"
              R"("question":"Q?","numSelectionsAllowed":3,"answer":[)"
            + list + R"(],"displayArea":)" + QByteArray::number(area) + "}}}";
    }

    QTemporaryDir m_dir;
    QStringList m_logs;
};

TEST_F(SurveyItemJsonTest, WritesTheMembersInOrderAndReadsThemBack)
{
    const QString path = m_dir.filePath("survey.json");
    SurveyItem survey = sampleSurvey();
    survey.reservedText = QStringLiteral("not exported");
    {
        // The inner block destroys the writer before the file is read back.
        JsonWriter writer(path);
        writer.writeObject("Lunch", &survey);
    }
    EXPECT_EQ(readTextFile(path),
        QByteArray(R"({"Lunch":{"Palvek.ContentType":"Survey.ContentType.Palvek","Palvek.Content":{"version":0,)"
                   R"("itemID":"{01020304-0506-0708-090a-0b0c0d0e0f10}",)"
                   R"("dataID":"{40414243-4445-4647-4849-4a4b4c4d4e4f}","name":"Lunch","autoStart":true,)"
                   R"("alwaysShared":false,"voteChange":false,"showCounts":true,"question":"Where to eat?",)"
                   R"("numSelectionsAllowed":2,"answer":["Pizza","Sushi","Café"],"displayArea":1}}})"));
    auto back = readBack(path);
    ASSERT_NE(back, nullptr);
    expectSameDefinition(*back, survey);
    EXPECT_EQ(back->itemID, guidOf(0x01));
    EXPECT_EQ(back->dataID, guidOf(0x40));
    EXPECT_EQ(back->name, "Lunch");
    EXPECT_EQ(back->displayArea, 1);
    EXPECT_TRUE(back->reservedText.isEmpty());
    EXPECT_TRUE(m_logs.isEmpty()) << m_logs.join('\n').toStdString();
}

TEST_F(SurveyItemJsonTest, AnswersVersionAndAreaAreReadWithoutRangeChecks)
{
    struct Case {
        int version;
        int answers;
        int area;
        int count;
        uint16_t type;
    };
    // Fifteen answers leave the first ten, version 5 is read just like version 0, and area 2 is
    // kept as it stands. That area then leaves the item's type at 6 in toDBItem().
    for (const Case& c : { Case { 0, 15, 0, 10, 13 }, Case { 5, 2, 1, 2, 15 }, Case { 0, 0, 2, 0, 6 } }) {
        SCOPED_TRACE(c.answers);
        auto back = readBack(writeTextFile(m_dir, "in.json", fileWithAnswers(c.version, c.answers, c.area)));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->name, "Poll");
        EXPECT_TRUE(back->autoStart);
        EXPECT_TRUE(back->alwaysShared);
        EXPECT_FALSE(back->voteChange);
        EXPECT_TRUE(back->showCounts);
        EXPECT_EQ(back->question, "Q?");
        EXPECT_EQ(back->numSelectionsAllowed, 3);
        EXPECT_EQ(back->answerCount, c.count);
        for (int i = 0; i < SurveyItem::kMaxAnswers; ++i)
            EXPECT_EQ(back->answers[i], i < c.count ? QStringLiteral("a%1").arg(i + 1) : QString()) << i;
        EXPECT_EQ(back->displayArea, c.area);
        DBItem item = itemOfType(6);
        DBData data;
        back->toDBItem(item, data);
        EXPECT_EQ(item.type, c.type);
    }
}
