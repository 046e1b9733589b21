/*
 * Holds richTextExcess and plainTextExcess to the bounds in markupbounds: both return an empty
 * string for a text that may pass and a non-empty one for a text that is refused. The helpers
 * build HTML of an exact size from the kMax constants, so the tables of cases follow a changed
 * bound by themselves. Beside them stand samples of fixed size: a long document written by Qt's
 * own text classes, which must pass, and shapes costly to lay out, which must not.
 */
#include "ui/foundation/markupBounds.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

using namespace markupbounds;

QString repeated(const QString& unit, int times)
{
    QString out;
    out.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

QString page(const QString& body)
{
    return QStringLiteral("<html><head><title>Ostrel Palvek Notes (t)</title></head><body>") + body
        + QStringLiteral("</body></html>");
}

// Depth 2 gives a table within the only cell of another; each level is 33 characters of tags, 15
// opening and 18 closing.
QString nestedTables(int depth)
{
    return repeated(QStringLiteral("<table><tr><td>"), depth) + QStringLiteral("x")
        + repeated(QStringLiteral("</td></tr></table>"), depth);
}

// Paragraphs of a thousand characters, and a comment that fills the text up to the bound, plus more.
QString wholeText(int more)
{
    // 3 + 993 + 4 characters make exactly 1000.
    const QString paragraph = "<p>" + QString(993, 'a') + "</p>";
    const int paragraphs = kMaxTextChars / paragraph.size();
    // What whole paragraphs leave over. The comment's own marks take 7 characters, 4 to open and 3
    // to close, so rest - 7 dashes fill it exactly and more adds that many on top. This works only
    // while rest is at least 7; the size check in the test below fails if a new kMaxTextChars
    // breaks that.
    const int rest = kMaxTextChars - paragraphs * paragraph.size();
    return repeated(paragraph, paragraphs) + "<!--" + QString(rest - 7 + more, '-') + "-->";
}

TEST(MarkupBounds, RichTextAtEachBoundPassesAndOneMoreIsRefused)
{
    struct Case {
        const char* name;
        QString html;
        bool refused;
    };
    const QString item = QStringLiteral("<li>x</li>");
    const QString run = QStringLiteral("<span style=\"color:#123456\">w</span>");
    // The check sees only whether there is an excess, not which bound it hit, so a refused case
    // must stay within the other bounds to test its own. Runs are counted per paragraph, so four
    // paragraphs of 500 pass; table depth counts nesting, so five of the deepest tables side by
    // side pass.
    const Case cases[] = {
        { "list items", page("<ul>" + repeated(item, kMaxListItems) + "</ul>"), false },
        { "list items, one more", page("<ul>" + repeated(item, kMaxListItems + 1) + "</ul>"), true },
        // Each list counts its own items: the inner list closes before the outer one goes on.
        { "two lists", page("<ul>" + repeated(item, kMaxListItems) + "<ul>" + repeated(item, 10) + "</ul></ul>"),
            false },
        { "items outside any list", page(repeated(item, kMaxListItems + 1)), true },
        { "runs of a paragraph", page("<p>" + repeated(run, kMaxParagraphRuns) + "</p>"), false },
        { "runs of a paragraph, one more", page("<p>" + repeated(run, kMaxParagraphRuns + 1) + "</p>"), true },
        { "line breaks of a paragraph", page("<p>" + repeated("a<br />", kMaxParagraphRuns + 1) + "</p>"), true },
        { "runs over many paragraphs", page(repeated("<p>" + repeated(run, 500) + "</p>", 4)), false },
        { "characters of a paragraph", page("<p>" + QString(kMaxParagraphChars, 'a') + "</p>"), false },
        { "characters of a paragraph, one more", page("<p>" + QString(kMaxParagraphChars + 1, 'a') + "</p>"), true },
        // html, head, title and body are four elements of their own.
        { "elements", page(repeated("<p>x</p>", kMaxElements - 4)), false },
        { "elements, one more", page(repeated("<p>x</p>", kMaxElements - 3)), true },
        { "table cells", page("<table><tr>" + repeated("<td>x</td>", kMaxTableCells) + "</tr></table>"), false },
        { "table cells, one more", page("<table><tr>" + repeated("<td>x</td>", kMaxTableCells + 1) + "</tr></table>"),
            true },
        { "nested tables", page(nestedTables(kMaxTableDepth)), false },
        { "nested tables, one deeper", page(nestedTables(kMaxTableDepth + 1)), true },
        { "tables side by side", page(repeated(nestedTables(kMaxTableDepth), 5)), false },
        { "a number in a tag", page(QString("<table border=\"%1\"><tr><td>x</td></tr></table>").arg(kMaxMarkupNumber)),
            false },
        { "a number in a tag, one more",
            page(QString("<table border=\"%1\"><tr><td>x</td></tr></table>").arg(kMaxMarkupNumber + 1)), true },
        { "a size in a style", page("<p style=\"font-size:20000pt\">x</p>"), true },
        { "a number with an exponent", page("<table cellpadding=\"1e9\"><tr><td>x</td></tr></table>"), true },
        { "a style sheet's border",
            page("<style>td { border-width: 90000000px }</style><table><tr><td>x</td></tr></table>"), true },
        { "colours are no sizes", page("<p style=\"color:#999999; background-color:#123456\">x</p>"), false },
        { "numbers in the text are text", page("<p>99999999 and 1e9</p>"), false },
        { "markup in a comment is not read", page("<!-- <table border=\"99999999\"> -->" + nestedTables(2)), false },
        { "the whole text", wholeText(0), false },
        { "the whole text, one more", wholeText(1), true },
    };
    ASSERT_EQ(wholeText(0).size(), kMaxTextChars);
    for (const Case& c : cases) {
        const QString excess = richTextExcess(c.html);
        EXPECT_EQ(!excess.isEmpty(), c.refused) << c.name << ": " << excess.toStdString();
    }
}

TEST(MarkupBounds, NotesAPersonWritesPass)
{
    // What the editor itself writes: formats, aligned lists, a long document.
    QTextDocument doc;
    QTextCursor c(&doc);
    for (int i = 0; i < 2000; ++i) {
        // Neighbouring paragraphs get different formats: i = 3 gives bold, underlined, 11 points
        // and the colour (3, 20, 200).
        QTextCharFormat bold;
        bold.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
        bold.setFontUnderline(i % 3 == 0);
        bold.setForeground(QColor(i % 256, 20, 200));
        bold.setFontPointSize(8 + i % 40);
        c.insertText(QStringLiteral("Paragraph %1 of the minutes, with some words in it. ").arg(i), bold);
        c.insertText(QStringLiteral("More words."), QTextCharFormat());
        // Paragraphs 0, 50, 100 and so on each start a new list, 40 lists in all.
        if (i % 50 == 0) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDecimal);
            c.createList(list);
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            // Merging adds the alignment and keeps the block's place in its list.
            c.mergeBlockFormat(centred);
        }
        // The fresh block format carries no list, so the next paragraph stands outside it.
        c.insertBlock(QTextBlockFormat());
    }
    const QString html = doc.toHtml(QByteArrayLiteral("utf-8"));
    // Guards the sample itself: a short document would pass the bounds without proving much.
    EXPECT_GT(html.size(), 300000);
    EXPECT_EQ(richTextExcess(html), QString());
    EXPECT_EQ(plainTextExcess(doc.toPlainText()), QString());
}

// The sizes are fixed numbers and not the kMax constants, so a bound raised far enough to let one
// of these shapes through fails here, while the cases built from the constants would move along
// with it.
TEST(MarkupBounds, ShapesThatFreezeTheLayoutAreRefused)
{
    // Twenty nested tables: 661 bytes that hold the layout for half a minute.
    EXPECT_FALSE(richTextExcess(page(nestedTables(20))).isEmpty());
    // Small tables by the thousand, as a few kilobytes of packed notes unpack to.
    EXPECT_FALSE(richTextExcess(page(repeated("<table><tr><td>a</td><td>b</td></tr></table>", 20000))).isEmpty());
    // One list of ten thousand items.
    EXPECT_FALSE(richTextExcess(page("<ol>" + repeated("<li>x</li>", 10000) + "</ol>")).isEmpty());
    // One word of a hundred thousand letters.
    EXPECT_FALSE(richTextExcess(page("<p>" + QString(100000, 'w') + "</p>")).isEmpty());
}

TEST(MarkupBounds, PlainTextLinesAndLength)
{
    struct Case {
        const char* name;
        QString text;
        bool refused;
    };
    // Lines are held to the element bound, and the last one needs no newline: if the bound were
    // 10, nine ended lines plus "last" make ten and pass, ten plus "last" make eleven. Length is
    // counted line by line, so two lines of full length pass together.
    const Case cases[] = {
        { "lines", repeated("line\n", kMaxElements - 1) + "last", false },
        { "lines, one more", repeated("line\n", kMaxElements) + "last", true },
        { "a long line", QString(kMaxParagraphChars, 'x') + "\n" + QString(kMaxParagraphChars, 'y'), false },
        { "a long line, one more", "short\n" + QString(kMaxParagraphChars + 1, 'x'), true },
        { "the whole text", repeated(QString(999, 'x') + "\n", kMaxTextChars / 1000), false },
        { "the whole text, one more", QString(kMaxTextChars + 1, '\n'), true },
        { "empty", QString(), false },
    };
    for (const Case& c : cases) {
        const QString excess = plainTextExcess(c.text);
        EXPECT_EQ(!excess.isEmpty(), c.refused) << c.name << ": " << excess.toStdString();
    }
}

} // namespace
