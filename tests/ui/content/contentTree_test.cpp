// The natural order in which the content tree lists a batch of files.
#include "ui/content/contentTree.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Checks the order that naturalOrder gives small batches of names, and the padded keys that
// naturalSortKey makes of single names.
TEST(ContentTreeOrder, NaturalSortKeysAsATable)
{
    struct Case {
        QStringList in;
        QStringList out;
    };
    // Case is ignored, and x1 and x01 count as equal: they keep the order they came in, so the
    // sort has to be stable.
    const Case cases[] = {
        { { "a2", "a10", "A1" }, { "A1", "a2", "a10" } },
        { { "x1", "x01" }, { "x1", "x01" } },
        { { "x01", "x1" }, { "x01", "x1" } },
        { { "slide10.png", "Slide9.png", "slide9a.png" }, { "Slide9.png", "slide9a.png", "slide10.png" } },
        { { "p123456789", "p2" }, { "p2", "p123456789" } },
        // Arabic-Indic digits: two before ten.
        { { QString::fromUtf8("b\u0661\u0660"), QString::fromUtf8("b\u0662") },
            { QString::fromUtf8("b\u0662"), QString::fromUtf8("b\u0661\u0660") } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentTree::naturalOrder(c.in), c.out) << c.in.join(QLatin1Char(',')).toStdString();
    // Digit runs are padded with ASCII zeros to eight: 10 gains six, 12345678 none, and the
    // Arabic-Indic three stays itself behind seven.
    EXPECT_EQ(ContentTree::naturalSortKey(QStringLiteral("slide10.png")), QStringLiteral("slide00000010.png"));
    EXPECT_EQ(ContentTree::naturalSortKey(QStringLiteral("a12345678b")), QStringLiteral("a12345678b"));
    EXPECT_EQ(ContentTree::naturalSortKey(QString::fromUtf8("n\u0663")), QString::fromUtf8("n0000000\u0663"));
}

} // namespace
