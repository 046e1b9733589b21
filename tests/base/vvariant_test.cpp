/*
 * Pins down how a VVariant converts, copies and counts references for the kinds of value it can
 * hold. Two tables drive parameterized tests of toInt64() and toString(), the readers that accept
 * several kinds. Plain tests then cover the stricter readers, the ownership of reference-counted
 * objects, and copying and moving. The ownership tests follow refCount() step by step, so each
 * toObject() needs its matching release() for the later numbers to hold.
 */
#include "base/vvariant.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>

namespace {

// Adds nothing to RefCounter. A new one starts with a count of 1, which belongs to whoever called
// new.
class CountedObject : public RefCounter { };

Guid sampleGuid()
{
    return testsupport::guidOf(0xA0);
}

// Has static storage, so its address is the same when the table is built and when the test runs.
int g_pointee = 0;

// The variant is built by calling make inside the test, so the table holds recipes and not
// finished variants.
struct Int64Case {
    const char* name;
    std::function<VVariant()> make;
    int64_t value;
    bool ok;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const Int64Case& c, std::ostream* os)
{
    *os << c.name;
}

class VVariantToInt64 : public testing::TestWithParam<Int64Case> { };

TEST_P(VVariantToInt64, ValueAndFlag)
{
    const Int64Case& c = GetParam();
    const VVariant v = c.make();
    // Starts as the opposite of the expected flag, so a call that never writes it fails the check.
    bool ok = !c.ok;
    EXPECT_EQ(v.toInt64(&ok), c.value);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(v.toInt64(nullptr), c.value); // the flag is optional
}

// The flag tells whether the kind can be read as a number, not whether the text was one: "abc"
// gives 0 with true, while bytes holding "12" give 0 with false. An unsigned 0xFFFFFFFF must
// become 4294967295 and not -1. The lambda at the end supplies the test names, which GoogleTest
// limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(VVariant, VVariantToInt64,
    testing::Values(Int64Case { "None", [] { return VVariant(); }, 0, true },
        Int64Case { "NegativeInt", [] { return VVariant(-7); }, -7, true },
        Int64Case { "UnsignedIntZeroExtended", [] { return VVariant(0xFFFFFFFFu); }, 0xFFFFFFFFLL, true },
        Int64Case { "Int64", [] { return VVariant(int64_t(1) << 40); }, int64_t(1) << 40, true },
        Int64Case { "UInt32Kind", [] { return VVariant::fromUInt32(4000000000u); }, 4000000000LL, true },
        Int64Case { "Pointer", [] { return VVariant(static_cast<void*>(&g_pointee)); },
            int64_t(reinterpret_cast<intptr_t>(&g_pointee)), true },
        Int64Case { "NumericString", [] { return VVariant(QString("123")); }, 123, true },
        Int64Case { "NegativeString", [] { return VVariant(QString("-42")); }, -42, true },
        Int64Case { "TextString", [] { return VVariant(QString("abc")); }, 0, true },
        Int64Case { "Bytes", [] { return VVariant(QByteArray("12")); }, 0, false },
        Int64Case { "Guid", [] { return VVariant(sampleGuid()); }, 0, false },
        Int64Case { "StringList", [] { return VVariant(QStringList { "1" }); }, 0, false }),
    [](const testing::TestParamInfo<Int64Case>& info) { return std::string(info.param.name); });

// The null field is needed because QString compares a null string equal to an empty one.
struct StringCase {
    const char* name;
    std::function<VVariant()> make;
    QString text;
    bool null;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const StringCase& c, std::ostream* os)
{
    *os << c.name;
}

class VVariantToString : public testing::TestWithParam<StringCase> { };

TEST_P(VVariantToString, Text)
{
    const StringCase& c = GetParam();
    const QString s = c.make().toString();
    EXPECT_EQ(s, c.text);
    EXPECT_EQ(s.isNull(), c.null);
}

// Bytes are read as UTF-8 up to the first 0, so the five bytes of "ab\0cd" give "ab". The UInt32
// kind has no text form, although toInt64() reads it.
INSTANTIATE_TEST_SUITE_P(VVariant, VVariantToString,
    testing::Values(
        StringCase { "String", [] { return VVariant(QString("h\u00e9llo")); }, QString("h\u00e9llo"), false },
        StringCase { "IntDecimal", [] { return VVariant(-5); }, "-5", false },
        StringCase { "BytesStopAtZero", [] { return VVariant(QByteArray("ab\0cd", 5)); }, "ab", false },
        StringCase { "BytesUtf8", [] { return VVariant(QByteArray("\xc3\xbc")); }, QString(QChar(0xFC)), false },
        StringCase { "None", [] { return VVariant(); }, QString(), true },
        StringCase { "UInt32Kind", [] { return VVariant::fromUInt32(9); }, QString(), true },
        StringCase { "Guid", [] { return VVariant(sampleGuid()); }, QString(), true }),
    [](const testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

TEST(VVariant, OtherReadersAnswerOnlyTheirKind)
{
    const VVariant bytes(QByteArray("xyz"));
    const VVariant guid(sampleGuid());
    const VVariant pointer(static_cast<void*>(&g_pointee));
    const VVariant list(QStringList { "a", "b" });
    bool ok = true;

    EXPECT_EQ(bytes.toByteArray(), QByteArray("xyz"));
    EXPECT_TRUE(guid.toByteArray().isNull());

    EXPECT_EQ(guid.toGuid(&ok), sampleGuid());
    EXPECT_TRUE(ok);
    // A wrong kind gives a default value and clears the flag. Since ok was true before this call,
    // the false must have been written by it.
    EXPECT_EQ(bytes.toGuid(&ok), Guid());
    EXPECT_FALSE(ok);

    EXPECT_EQ(pointer.toPointer(&ok), &g_pointee);
    EXPECT_TRUE(ok);
    EXPECT_EQ(VVariant(5).toPointer(&ok), nullptr);
    EXPECT_FALSE(ok);

    EXPECT_EQ(list.toStringList(), (QStringList { "a", "b" }));
    EXPECT_TRUE(bytes.toStringList().isEmpty());

    // A plain pointer must not pass as an object, since toObject() would then count a reference
    // inside memory that is no RefCounter.
    EXPECT_EQ(pointer.toObject(&ok), nullptr);
    EXPECT_FALSE(ok);
}

TEST(VVariant, ObjectKindHoldsOneReference)
{
    auto* object = new CountedObject;
    {
        VVariant v(object);
        EXPECT_EQ(v.kind(), VVariant::KindObject);
        // One reference from new and one held by the variant.
        EXPECT_EQ(object->refCount(), 2);
        bool ok = false;
        RefCounter* first = v.toObject(&ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(first, object);
        // toObject() hands out a reference of its own, which the caller must release. The next
        // line takes a fourth and gives it back at once, then first is released, which leaves 2.
        EXPECT_EQ(object->refCount(), 3);
        v.toObject()->release();
        first->release();
        EXPECT_EQ(object->refCount(), 2);

        VVariant copy(v);
        EXPECT_EQ(object->refCount(), 3);
        copy = VVariant(1); // a setter releases the old value
        EXPECT_EQ(object->refCount(), 2);
        // The address read as a number carries no reference; the count of 1 after the block
        // confirms it.
        EXPECT_EQ(v.toInt64(), int64_t(reinterpret_cast<intptr_t>(object)));
    }
    EXPECT_EQ(object->refCount(), 1);
    object->release();
}

TEST(VVariant, SelfAssignmentOfTheLastReferenceKeepsTheObject)
{
    auto* object = new CountedObject;
    VVariant v(object);
    object->release(); // v holds the only reference now
    VVariant& alias = v;
    // The variant holds the last reference here. Releasing the old value before securing the new
    // one would take the count to 0 and leave v with a destroyed object.
    v = alias;
    RefCounter* again = v.toObject();
    ASSERT_EQ(again, object);
    EXPECT_EQ(again->refCount(), 2);
    again->release();
}

TEST(VVariant, CopiesAreDeepAndOutliveTheSource)
{
    // The sources live on the heap so that they can be cleared or destroyed before the copies are
    // read. A copy that shared their storage would fail then.
    auto list = std::make_unique<VVariant>(QStringList { "one", "two" });
    auto text = std::make_unique<VVariant>(QString("text"));
    auto guid = std::make_unique<VVariant>(sampleGuid());
    const VVariant listCopy(*list);
    VVariant textCopy;
    // Covers assignment to an existing variant, while the other two copies go through the copy
    // constructor.
    textCopy = *text;
    const VVariant guidCopy(*guid);

    list->clear();
    EXPECT_EQ(list->kind(), VVariant::KindNone);
    text.reset();
    guid.reset();

    EXPECT_EQ(listCopy.kind(), VVariant::KindStringList);
    EXPECT_EQ(listCopy.toStringList(), (QStringList { "one", "two" }));
    EXPECT_EQ(textCopy.toString(), "text");
    EXPECT_EQ(guidCopy.toGuid(), sampleGuid());
}

TEST(VVariant, MoveLeavesTheSourceEmpty)
{
    VVariant source(QByteArray("payload"));
    VVariant target(std::move(source));
    // A moved-from variant has a defined state, KindNone, and does not keep the old kind with its
    // contents gone.
    EXPECT_EQ(source.kind(), VVariant::KindNone); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(target.toByteArray(), QByteArray("payload"));
}

} // namespace
