/*
 * Measures rich or plain text against fixed bounds and reports the first one exceeded as a
 * sentence, or an empty string when the text keeps them all. Rich text is scanned once from left
 * to right: plain characters feed the counters of the current paragraph, while tags go through
 * readTag, which also checks the numbers inside them, and then update the element, list and table
 * counters. Style sheets get the same number check. No document is built; the counts come from the
 * markup alone.
 */
#include "ui/foundation/markupBounds.h"

#include <QVector>

#include <initializer_list>

namespace markupbounds {

namespace {

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c)
{
    const ushort u = c.unicode();
    return u >= '0' && u <= '9';
}

bool isHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return isAsciiDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool nameIs(const QStringRef& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Elements that begin or end a paragraph of their own; every other element is a run inside one.
bool isBlockElement(const QStringRef& name)
{
    return nameIs(name,
        { "p", "div", "li", "ul", "ol", "dl", "dt", "dd", "h1", "h2", "h3", "h4", "h5", "h6", "table", "tr", "td", "th",
            "thead", "tbody", "tfoot", "caption", "hr", "pre", "blockquote", "body", "html", "head", "center",
            "address", "title" });
}

// Steps over the number or colour at i inside markup (attributes, style sheets); true when it is a
// number above the bound or one written with an exponent.
bool skipValue(const QString& text, int& i)
{
    const int n = text.size();
    if (text.at(i) == QLatin1Char('#')) {
        // A colour: its hex digits are no size.
        ++i;
        while (i < n && isHexDigit(text.at(i)))
            ++i;
        return false;
    }
    qint64 value = 0;
    while (i < n && isAsciiDigit(text.at(i))) {
        // Stops accumulating once the bound is passed, so a long run of digits cannot overflow the
        // value, while the loop still steps over the remaining digits.
        if (value <= kMaxMarkupNumber)
            value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    // "1e9" counts as an exponent because a digit follows the "e"; "2em" does not. The index stays
    // on the "e", and the caller goes on from there.
    const bool exponent = i + 1 < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))
        && (isAsciiDigit(text.at(i + 1)) || text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-'));
    return value > kMaxMarkupNumber || exponent;
}

bool startsValue(QChar c)
{
    return c == QLatin1Char('#') || isAsciiDigit(c);
}

// Reads the tag that starts at from (the '<'): its name, whether it closes, and where it ends (after
// its '>'). A number inside it above the bound is reported through tooLarge.
int readTag(const QString& html, int from, QStringRef* name, bool* closing, bool* tooLarge)
{
    const int n = html.size();
    int i = from + 1;
    *closing = i < n && html.at(i) == QLatin1Char('/');
    if (*closing)
        ++i;
    const int nameStart = i;
    // Takes the digits of the name too, so the 1 of "h1" is not read as a value. The name refers
    // into html and is valid only while that string lives unchanged.
    while (i < n && (isAsciiLetter(html.at(i)) || isAsciiDigit(html.at(i))))
        ++i;
    *name = html.midRef(nameStart, i - nameStart);
    QChar quote;
    while (i < n) {
        const QChar c = html.at(i);
        // Inside quotes a ">" does not end the tag, as in title="x>y". Numbers in quotes are still
        // checked below, since that is where most attribute values stand.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        }
        if (startsValue(c)) {
            *tooLarge = skipValue(html, i) || *tooLarge;
            continue;
        }
        ++i;
    }
    // A tag without its ">" runs to the end of the text.
    return n;
}

// The style sheet of a style element (from after its tag to its end tag): its numbers are checked as a
// tag's are. Gives where the scan goes on.
int readStyleSheet(const QString& html, int from, bool* tooLarge)
{
    int end = html.indexOf(QLatin1String("</style"), from, Qt::CaseInsensitive);
    if (end < 0)
        end = html.size();
    int i = from;
    while (i < end) {
        if (startsValue(html.at(i)))
            *tooLarge = skipValue(html, i) || *tooLarge;
        else
            ++i;
    }
    // The scan resumes at the end tag, which the main loop then reads like any other; without an
    // end tag the sheet takes the rest of the text.
    return end;
}

} // namespace

// For "<p>a<b>b</b></p>" the counters reach 2 elements, 2 paragraph characters and 1 run; the
// closing "</p>" then clears the two paragraph counters.
QString richTextExcess(const QString& html)
{
    // Checked first, so the scan below works only on texts of bounded length.
    if (html.size() > kMaxTextChars)
        return QStringLiteral("%1 characters, more than %2").arg(html.size()).arg(kMaxTextChars);
    int elements = 0;
    int paragraphChars = 0;
    int paragraphRuns = 0;
    int tableDepth = 0;
    int tableCells = 0;
    int looseItems = 0;
    QVector<int> listItems;
    const int n = html.size();
    int i = 0;
    while (i < n) {
        const QChar c = html.at(i);
        // A "<" followed by anything else, as in "a < b", or at the very end is ordinary text.
        const bool tagStart = c == QLatin1Char('<') && i + 1 < n
            && (isAsciiLetter(html.at(i + 1)) || html.at(i + 1) == QLatin1Char('/')
                || html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?'));
        if (!tagStart) {
            // Line ends in the text break lines in preformatted text: counted as runs.
            if (c == QLatin1Char('\n') && ++paragraphRuns > kMaxParagraphRuns)
                return QStringLiteral("more than %1 format runs in one paragraph").arg(kMaxParagraphRuns);
            if (++paragraphChars > kMaxParagraphChars)
                return QStringLiteral("more than %1 characters in one paragraph").arg(kMaxParagraphChars);
            ++i;
            continue;
        }
        // Must come before the "!" case below, which stops at the first ">" and would end a
        // comment at a ">" inside it.
        if (html.midRef(i, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?')) {
            const int end = html.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        QStringRef name;
        bool closing = false;
        bool tooLarge = false;
        i = readTag(html, i, &name, &closing, &tooLarge);
        // The sheet is consumed here, so its characters do not count as paragraph text.
        if (!closing && nameIs(name, { "style" }))
            i = readStyleSheet(html, i, &tooLarge);
        if (tooLarge)
            return QStringLiteral("a number above %1 in the markup").arg(kMaxMarkupNumber);
        if (!closing && ++elements > kMaxElements)
            return QStringLiteral("more than %1 elements").arg(kMaxElements);
        // Start and end tags of a block both begin a new count. Any other start tag, "br"
        // included, adds a run.
        if (isBlockElement(name)) {
            paragraphChars = 0;
            paragraphRuns = 0;
        } else if (!closing && ++paragraphRuns > kMaxParagraphRuns) {
            return QStringLiteral("more than %1 format runs in one paragraph").arg(kMaxParagraphRuns);
        }
        // One counter per open list: items of a nested list do not count for the outer one, whose
        // count goes on after the inner end tag. An end tag without an open list is ignored.
        if (nameIs(name, { "ul", "ol" })) {
            if (!closing)
                listItems.append(0);
            else if (!listItems.isEmpty())
                listItems.removeLast();
        } else if (!closing && nameIs(name, { "li" })) {
            // Items outside any list share one counter for the whole text.
            int& items = listItems.isEmpty() ? looseItems : listItems.last();
            if (++items > kMaxListItems)
                return QStringLiteral("more than %1 items in one list").arg(kMaxListItems);
        } else if (nameIs(name, { "table" })) {
            if (!closing && ++tableDepth > kMaxTableDepth)
                return QStringLiteral("tables nested deeper than %1").arg(kMaxTableDepth);
            // A stray end tag must not take the depth below zero, or later nesting would be
            // counted too low.
            if (closing && tableDepth > 0)
                --tableDepth;
        } else if (!closing && nameIs(name, { "td", "th" })) {
            // Counted over the whole text, not per table.
            if (++tableCells > kMaxTableCells)
                return QStringLiteral("more than %1 table cells").arg(kMaxTableCells);
        }
    }
    return QString();
}

QString plainTextExcess(const QString& text)
{
    if (text.size() > kMaxTextChars)
        return QStringLiteral("%1 characters, more than %2").arg(text.size()).arg(kMaxTextChars);
    // The count starts at 1 because a text without breaks is one line: "a\nb" gives 2. The break
    // itself is not counted as a character of the line.
    int lines = 1;
    int lineChars = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            if (++lines > kMaxElements)
                return QStringLiteral("more than %1 lines").arg(kMaxElements);
            lineChars = 0;
        } else if (++lineChars > kMaxParagraphChars) {
            return QStringLiteral("more than %1 characters in one line").arg(kMaxParagraphChars);
        }
    }
    return QString();
}

} // namespace markupbounds
