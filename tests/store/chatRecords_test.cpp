/*
 * Pins the byte layout of chat lines and question records by writing a record into a message,
 * taking the payload and reading it back into a second record. Expected sizes are added up by hand
 * from field widths, so a layout change fails even when write and read still agree with each
 * other. Both constructors replace a time of zero with the current time. A read that fails has to
 * leave the target record as it was.
 */
#include "store/chatRecords.h"

#include "base/vutil.h"
#include "recordsTestUtil.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recordstest;

namespace {

uint32_t nowSeconds()
{
    return static_cast<uint32_t>(currentTimeMillis() / 1000);
}

Guid someGuid()
{
    return testsupport::guidOf(0x30);
}

} // namespace

TEST(ChatRecordTest, KindDecidesTheOptionalFields)
{
    const QString name = QStringLiteral("Ana");
    const QString text = QStringLiteral("hello");
    const QString font = QStringLiteral("Arial,10");
    // A string takes a four-byte count and then its bytes; the three here add up to 7 + 9 + 12 =
    // 28.
    const int strings = (4 + 3) + (4 + 5) + (4 + 8);
    // Sender id, time and kind make 13 bytes, so kind 0 takes 41 in all and kind 3, with reference
    // and language, 63.
    const int fixed = 8 + 4 + 1;
    const int language = 4 + 2;
    struct KindCase {
        uint8_t kind;
        int size;
        bool reference;
        bool hasLanguage;
    };
    // Kinds are matched by value, not as bit flags: 7 has both bits of 3 set but carries neither
    // optional field.
    const std::vector<KindCase> cases = {
        { 0, strings + fixed, false, false },
        { 1, strings + fixed + 16, true, false },
        { 2, strings + fixed + language, false, true },
        { 3, strings + fixed + 16 + language, true, true },
        { 7, strings + fixed, false, false },
    };
    for (const KindCase& c : cases) {
        ChatRecord line(name, text, font, 0x0a0b0c0d0e0f1011ull, QStringLiteral("pt"), 1700000000, c.kind);
        // Set whatever the kind, so a kind without a reference has to drop it in write; the size
        // and the null reference read back both show that.
        line.m_reference = someGuid();
        const QByteArray payload = payloadOf([&](ObjMsg& m) { line.write(m); });
        EXPECT_EQ(payload.size(), c.size) << "kind " << int(c.kind);
        if (c.kind == 3) {
            // the reference comes before the language
            EXPECT_EQ(
                payload.mid(strings + fixed, 16), QByteArray(reinterpret_cast<const char*>(someGuid().bytes), 16));
            EXPECT_EQ(payload.right(language), hex("00000002") + QByteArray("pt"));
        }

        ChatRecord back;
        auto in = received(payload);
        ASSERT_TRUE(back.read(*in)) << "kind " << int(c.kind);
        EXPECT_FALSE(in->hasMore());
        EXPECT_EQ(back.m_senderName, name);
        EXPECT_EQ(back.m_text, text);
        EXPECT_EQ(back.m_font, font);
        EXPECT_EQ(back.m_senderId, 0x0a0b0c0d0e0f1011ull);
        EXPECT_EQ(back.time(), 1700000000u);
        EXPECT_EQ(back.m_kind, c.kind);
        EXPECT_EQ(back.m_reference.isNotNull(), c.reference);
        EXPECT_EQ(back.m_language, c.hasLanguage ? QStringLiteral("pt") : QString());
    }
}

TEST(ChatRecordTest, TimeZeroMeansNow)
{
    // The clock is read on both sides of the constructor, so a second that ticks over in between
    // does not fail the test.
    const uint32_t before = nowSeconds();
    ChatRecord line(QStringLiteral("a"), QStringLiteral("b"), QString(), 1, QStringLiteral("en"), 0, 2);
    const uint32_t after = nowSeconds();
    EXPECT_GE(line.time(), before);
    EXPECT_LE(line.time(), after);

    ChatRecord old(QStringLiteral("a"), QStringLiteral("b"), QString(), 1, QStringLiteral("en"), 86400, 2);
    ChatRecord back;
    ASSERT_TRUE(back.read(*received(payloadOf([&](ObjMsg& m) { old.write(m); }))));
    EXPECT_EQ(back.time(), 86400u);
}

TEST(ChatRecordTest, TruncatedLinesAreRefused)
{
    ChatRecord line(QStringLiteral("Ana"), QStringLiteral("hi"), QStringLiteral("f"), 5, QStringLiteral("de"), 99, 3);
    line.m_reference = someGuid();
    const QByteArray payload = payloadOf([&](ObjMsg& m) { line.write(m); });
    std::vector<QByteArray> cases;
    // The loop stops short of the full 53 bytes, which would be valid. Kind 3 makes the cuts reach
    // into the reference and the language too.
    for (int n = 0; n < payload.size(); ++n)
        cases.push_back(payload.left(n));
    cases.push_back(hex("ffffffff") + QByteArray(30, 'a')); // sender name count past the text limit
    for (const QByteArray& bytes : cases) {
        // Cuts from the seventh byte on hold a complete sender name, yet it may not reach the
        // record: read has to take over the whole line or nothing.
        ChatRecord kept(QStringLiteral("kept"), QStringLiteral("t"), QString(), 1, QString(), 7, 0);
        EXPECT_FALSE(kept.read(*received(bytes))) << bytes.size();
        EXPECT_EQ(kept.m_senderName, QStringLiteral("kept"));
        EXPECT_EQ(kept.time(), 7u);
        EXPECT_EQ(kept.m_kind, 0);
    }
}

TEST(QuestionRecordTest, RoundTripAndFreshIdentifiers)
{
    // A null question id asks for a fresh one, so two otherwise equal records differ; an id that
    // is passed in, as for the answer below, is kept.
    QuestionRecord a(QStringLiteral("Why?"), QStringLiteral("Bo"), 9, 3, 1, QString(), Guid(), 0, Guid());
    QuestionRecord b(QStringLiteral("Why?"), QStringLiteral("Bo"), 9, 3, 1, QString(), Guid(), 0, Guid());
    EXPECT_TRUE(a.m_questionId.isNotNull());
    EXPECT_NE(a.m_questionId, b.m_questionId);
    EXPECT_GT(a.time(), 0u);

    QuestionRecord answer(QStringLiteral("Because."), QStringLiteral("Cy"), 10, 0, 0, QStringLiteral("ans"), someGuid(),
        1234, a.m_questionId);
    EXPECT_EQ(answer.m_questionId, someGuid());
    const QByteArray payload = payloadOf([&](ObjMsg& m) { answer.write(m); });
    EXPECT_EQ(payload.size(), (4 + 8) + (4 + 2) + 8 + 4 + 4 + 1 + (4 + 3) + 16 + 16);

    QuestionRecord back;
    auto in = received(payload);
    ASSERT_TRUE(back.read(*in));
    EXPECT_FALSE(in->hasMore());
    EXPECT_EQ(back.m_text, answer.m_text);
    EXPECT_EQ(back.m_submitter, answer.m_submitter);
    EXPECT_EQ(back.m_submitterId, 10u);
    EXPECT_EQ(back.time(), 1234u);
    EXPECT_EQ(back.m_count, 0u);
    EXPECT_EQ(back.m_answerText, QStringLiteral("ans"));
    EXPECT_EQ(back.m_questionId, someGuid());
    EXPECT_EQ(back.m_parentId, a.m_questionId);

    for (int n = 0; n < payload.size(); ++n) {
        QuestionRecord kept = a;
        EXPECT_FALSE(kept.read(*received(payload.left(n)))) << n;
        EXPECT_EQ(kept.m_questionId, a.m_questionId);
        EXPECT_EQ(kept.m_text, a.m_text);
    }
}
