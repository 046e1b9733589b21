/*
 * Exercises the list template's growth, iteration cursor, removal, copy-on-write sharing and
 * bounds checks. Small helpers build a list from values and read it back through the cursor, while
 * an instance counter and a reference-counted object make copies and destruction visible as
 * numbers. Copies share storage until one side changes, so many tests keep a second list and check
 * that it is unaffected. Removing or taking at a bad index is harmless, whereas reading past the
 * end terminates the process, which the death tests check.
 */
#include "base/vlist.h"
#include "base/vvariant.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

// Counts its live instances, so element destruction and copying is visible.
struct Tracked {
    // Shared by the whole process, so a test that counts instances first asserts that it is zero.
    static int live;
    int value = 0;
    Tracked() { ++live; }
    explicit Tracked(int v)
        : value(v)
    {
        ++live;
    }
    Tracked(const Tracked& o)
        : value(o.value)
    {
        ++live;
    }
    // A move counts as a new instance too, because the moved-from object still runs its destructor
    // and takes one off.
    Tracked(Tracked&& o) noexcept
        : value(o.value)
    {
        ++live;
    }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& o) const { return value == o.value; }
};
int Tracked::live = 0;

class CountedObject : public RefCounter { };

// Moves the list's own cursor and leaves it at the end, so it must not be called in the middle of
// an iteration under test.
template<typename T> std::vector<int> walk(VList<T>& list)
{
    std::vector<int> seen;
    list.resetCursor();
    while (list.hasNext())
        seen.push_back(int(list.next()));
    return seen;
}

VList<int> listOf(std::initializer_list<int> values)
{
    VList<int> list;
    for (int v : values)
        list.append(v);
    return list;
}

TEST(VList, ReserveMakesRoomOnceAndKeepsElementsAndSharedCopies)
{
    VList<QString> list;
    list.append(QStringLiteral("a"));
    list.append(QStringLiteral("b"));
    const VList<QString> copy = list;
    list.reserve(100);
    // The capacity is exactly what was asked for, not rounded up to a multiple of sixteen.
    EXPECT_EQ(list.capacity(), 100);
    EXPECT_FALSE(list.isSharedWith(copy));
    for (int i = 2; i < 100; ++i)
        list.append(QString::number(i));
    EXPECT_EQ(list.capacity(), 100);
    // Elements 2 to 99 have filled the 100 places. The 101st grows the list by one step of 16, to
    // 116.
    list.append(QStringLiteral("past"));
    EXPECT_EQ(list.capacity(), 116);
    EXPECT_EQ(list.at(0), "a");
    EXPECT_EQ(list.at(1), "b");
    EXPECT_EQ(list.at(99), "99");
    EXPECT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.at(1), "b");
    list.reserve(10); // never shrinks
    EXPECT_EQ(list.capacity(), 116);
}

TEST(VList, GrowsInStepsOfSixteen)
{
    VList<int> list;
    EXPECT_EQ(list.capacity(), 0);
    EXPECT_EQ(list.elementSize(), int32_t(sizeof(int)));
    for (int i = 0; i < 16; ++i)
        list.append(i);
    EXPECT_EQ(list.count(), 16);
    EXPECT_EQ(list.capacity(), 16);
    list.append(16);
    // The seventeenth element adds a second step; the loop below checks that the first sixteen
    // came across intact.
    EXPECT_EQ(list.capacity(), 32);
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(list.at(i), i);
}

TEST(VList, AppendOfOwnElementSurvivesGrowth)
{
    VList<VVariant> list;
    // Sixteen elements fill the first block exactly, so the next append has to move the storage.
    for (int i = 0; i < 16; ++i)
        list.append(VVariant(QString("item %1").arg(i)));
    list.append(list.at(3)); // grows while the source still lives in the old storage
    ASSERT_EQ(list.count(), 17);
    EXPECT_EQ(list.at(16).toString(), "item 3");
    EXPECT_EQ(list.at(3).toString(), "item 3");
}

// Removal during an iteration, at, before and after the element under the cursor.
struct RemovalCase {
    const char* name;
    // Also the cursor's place: after three calls the last element returned is at index 2.
    int visitBeforeRemoval; // elements returned by next() before the removal
    int removeIndex;
    std::vector<int> rest; // what the iteration returns afterwards
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.name;
}

class VListRemoval : public testing::TestWithParam<RemovalCase> { };

TEST_P(VListRemoval, IterationContinuesWithTheRightElement)
{
    const RemovalCase& c = GetParam();
    VList<int> list = listOf({ 10, 11, 12, 13, 14 });
    list.resetCursor();
    for (int i = 0; i < c.visitBeforeRemoval; ++i)
        list.next();
    // The cursor must follow the shift. After 10, 11 and 12 were visited, removing index 0 moves
    // 13 from index 3 to 2; a cursor left at 2 would skip it and go on with 14.
    list.removeAt(c.removeIndex);
    std::vector<int> rest;
    while (list.hasNext())
        rest.push_back(list.next());
    EXPECT_EQ(rest, c.rest);
    EXPECT_EQ(list.count(), 4);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(VList, VListRemoval,
    testing::Values(RemovalCase { "UnderCursor", 3, 2, { 13, 14 } }, RemovalCase { "BeforeCursor", 3, 0, { 13, 14 } },
        RemovalCase { "AfterCursor", 2, 3, { 12, 14 } }, RemovalCase { "BeforeFirstNext", 0, 0, { 11, 12, 13, 14 } },
        RemovalCase { "LastElement", 5, 4, {} }),
    [](const testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST(VList, RemoveOutsideTheListDoesNothing)
{
    VList<int> empty;
    empty.removeAt(0);
    EXPECT_EQ(empty.count(), 0);

    VList<int> list = listOf({ 1, 2, 3 });
    // Index 3 equals the count, the first position outside the list.
    list.removeAt(3);
    list.removeAt(-1);
    EXPECT_EQ(walk(list), (std::vector<int> { 1, 2, 3 }));
}

TEST(VList, TakeAtAndTakeFirst)
{
    VList<int> list = listOf({ 5, 6, 7 });
    EXPECT_EQ(list.takeAt(1), 6);
    EXPECT_EQ(list.takeFirst(), 5);
    EXPECT_EQ(walk(list), (std::vector<int> { 7 }));
    // A bad index yields a default value, 0 for int, and leaves the list alone: the 7 is still
    // there for the next call. A 0 alone therefore does not tell whether an element was taken.
    EXPECT_EQ(list.takeAt(4), 0);
    EXPECT_EQ(list.takeFirst(), 7);
    EXPECT_EQ(list.takeFirst(), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST(VList, RemoveOneTakesTheFirstEqual)
{
    VList<int> list = listOf({ 4, 8, 4 });
    EXPECT_TRUE(list.removeOne(4));
    // Taking the last equal element would have left 4, 8 instead.
    EXPECT_EQ(walk(list), (std::vector<int> { 8, 4 }));
    EXPECT_FALSE(list.removeOne(9));
    EXPECT_TRUE(list.contains(4));
    EXPECT_EQ(list.indexOf(8), 0);
}

TEST(VList, CopySharesUntilOneSideChanges)
{
    VList<int> a = listOf({ 1, 2, 3 });
    VList<int> b = a;
    EXPECT_TRUE(a.isSharedWith(b));

    b.append(4);
    EXPECT_FALSE(a.isSharedWith(b));
    EXPECT_EQ(walk(a), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(walk(b), (std::vector<int> { 1, 2, 3, 4 }));

    VList<int> c = a;
    c.removeAt(0);
    EXPECT_EQ(walk(a), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(walk(c), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(c.capacity(), a.capacity()); // a private copy keeps the capacity

    VList<int> d = a;
    // The non-const at() returns a writable reference, so the list must detach before handing it
    // out; otherwise the 20 would appear in a as well.
    d.at(1) = 20;
    EXPECT_EQ(a.at(1), 2);
    EXPECT_EQ(d.at(1), 20);
}

TEST(VList, ElementsDestroyedOnceByTheLastHolder)
{
    // The exact counts below hold only if no instance is left over from elsewhere.
    ASSERT_EQ(Tracked::live, 0);
    {
        VList<Tracked> a;
        for (int i = 0; i < 20; ++i)
            a.append(Tracked(i));
        EXPECT_EQ(Tracked::live, 20);
        {
            VList<Tracked> b = a;
            EXPECT_EQ(Tracked::live, 20); // shared, not copied
            b.removeAt(0);
            EXPECT_EQ(Tracked::live, 39); // b detached and dropped one
            // The two lists hold separate storage now, so clearing a destroys its 20 elements and
            // leaves b's 19.
            a.clear();
            EXPECT_EQ(Tracked::live, 19);
            EXPECT_EQ(b.at(0).value, 1);
        }
        EXPECT_EQ(Tracked::live, 0);
        // A cleared list can be filled again.
        a.append(Tracked(7));
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_EQ(a.cursor(), -1);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(VList, VariantElementsHoldAndReleaseTheirObjects)
{
    auto* object = new CountedObject;
    {
        VList<VVariant> a;
        a.append(VVariant(object));
        // One reference belongs to the creator and one to the element in the list; the temporary
        // variant has already given its own back.
        EXPECT_EQ(object->refCount(), 2);
        VList<VVariant> b = a;
        EXPECT_EQ(object->refCount(), 2);
        b.append(VVariant(1));
        EXPECT_EQ(object->refCount(), 3); // b's private copy holds its own reference
        // Drops only a's reference, from 3 to 2, since b holds the object through its own copy.
        a.removeAt(0);
        EXPECT_EQ(object->refCount(), 2);
    }
    EXPECT_EQ(object->refCount(), 1);
    object->release();
}

TEST(VListDeathTest, NextPastTheEndAbends)
{
    VList<int> list = listOf({ 1 });
    list.resetCursor();
    // This call is valid and uses up the only element, so the next one is the first past the end.
    list.next();
    // The statement runs in a child process, and the text is matched against what that process
    // writes to stderr.
    EXPECT_DEATH(list.next(), "abrupt ending, because:ran off the end");
}

TEST(VListDeathTest, IndexPastTheEndAbends)
{
    VList<int> list = listOf({ 1, 2 });
    // The cast selects the const overload of at(). Index 2 equals the count, the smallest index
    // that is out of range.
    EXPECT_DEATH((void)static_cast<const VList<int>&>(list).at(2), "abrupt ending, because:list index past the end");
}

} // namespace
