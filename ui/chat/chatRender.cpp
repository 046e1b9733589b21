// The chat panel's HTML for one line, its pages of 500 lines, the display options and the export of the
// whole history as HTML or plain text (which also serves printing).
#include "ui/chat/chatRender.h"

#include "base/globals.h"
#include "protocol/roomApi.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/chatWidget.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

QString g_timeStampFormat = QStringLiteral("M/d/yy h:mm ap ");

// Where a web address may begin; found with letter case ignored, each character folded as QString's
// case-ignoring search folds it.
struct WebStart {
    QLatin1String text;
    bool scheme; // http:// or https://; a bare www. address gets http:// in its href
};
const WebStart kWebStarts[] = {
    { QLatin1String("http://"), true },
    { QLatin1String("https://"), true },
    { QLatin1String("www."), false },
};

// c as QChar::toCaseFolded folds it, without its table look-up for ASCII (which folds A-Z only).
inline ushort folded(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? ushort(u | 0x20) : u;
    return c.toCaseFolded().unicode();
}

// The start that begins at i, or nullptr.
const WebStart* webStartAt(const QChar* s, int n, int i)
{
    // Only H, h, W and w fold to the first letters; most characters leave here.
    const ushort first = s[i].unicode() | 0x20;
    if (first != 'h' && first != 'w')
        return nullptr;
    for (const WebStart& start : kWebStarts) {
        const int length = start.text.size();
        if (n - i < length)
            continue;
        int k = 0;
        while (k < length && folded(s[i + k]) == ushort(start.text[k].unicode()))
            ++k;
        if (k == length)
            return &start;
    }
    return nullptr;
}

// The first web address at or after from: its position, or -1 when there is none.
int nextWebAddress(const QChar* s, int n, int from, const WebStart** which)
{
    for (int i = from; i < n; ++i) {
        if (const WebStart* start = webStartAt(s, n, i)) {
            *which = start;
            return i;
        }
    }
    return -1;
}

// Where the address that starts at from ends: before the first blank, tab or "<br>", else at n.
int webAddressEnd(const QChar* s, int n, int from)
{
    for (int i = from; i < n; ++i) {
        const ushort c = s[i].unicode();
        if (c == ' ' || c == '\t')
            return i;
        if (c == '<' && n - i >= 4 && s[i + 1] == QLatin1Char('b') && s[i + 2] == QLatin1Char('r')
            && s[i + 3] == QLatin1Char('>'))
            return i;
    }
    return n;
}

// One web address of a line's HTML: from its start to before the blank, tab or "<br>" that ends it.
struct FoundAddress {
    int start;
    int end;
    bool scheme;
};

// The web addresses of html, in order.
void findWebAddresses(const QString& html, QVector<FoundAddress>* out)
{
    const QChar* s = html.constData();
    const int n = html.size();
    const WebStart* which = nullptr;
    for (int start = nextWebAddress(s, n, 0, &which); start >= 0;) {
        const int end = webAddressEnd(s, n, start);
        out->append({ start, end, which->scheme });
        start = nextWebAddress(s, n, end, &which);
    }
}

// html with each of found made a link whose href, title and text are the address; an address without a
// scheme gets "http://" in its href. Its size is known before: every character is written once.
QString linkedHtml(const QString& html, const QVector<FoundAddress>& found)
{
    if (found.isEmpty())
        return html;
    static constexpr char16_t kOpen[] = u"<A href=\"";
    static constexpr char16_t kHttp[] = u"http://";
    static constexpr char16_t kTitle[] = u"\"  title=\"";
    static constexpr char16_t kText[] = u"\">";
    static constexpr char16_t kClose[] = u"</A>";
    constexpr int kFixed = int(std::size(kOpen) + std::size(kTitle) + std::size(kText) + std::size(kClose)) - 4;
    int size = html.size();
    for (const FoundAddress& address : found)
        size += kFixed + (address.scheme ? 0 : int(std::size(kHttp)) - 1) + 2 * (address.end - address.start);
    QString out(size, Qt::Uninitialized);
    QChar* to = out.data();
    const QChar* s = html.constData();
    const auto put = [&to](const QChar* from, int length) {
        memcpy(static_cast<void*>(to), from, size_t(length) * sizeof(QChar));
        to += length;
    };
    // The fixed pieces with their sizes known here, so each copy is a few moves.
    const auto putText = [&to](const auto& text) {
        constexpr size_t length = sizeof(text) / sizeof(char16_t) - 1;
        memcpy(static_cast<void*>(to), text, length * sizeof(char16_t));
        to += length;
    };
    int copied = 0;
    for (const FoundAddress& address : found) {
        const QChar* text = s + address.start;
        const int length = address.end - address.start;
        put(s + copied, address.start - copied);
        putText(kOpen);
        if (!address.scheme)
            putText(kHttp);
        put(text, length);
        putText(kTitle);
        put(text, length);
        putText(kText);
        put(text, length);
        putText(kClose);
        copied = address.end;
    }
    put(s + copied, html.size() - copied);
    Q_ASSERT(to == out.constData() + size);
    return out;
}

// The href of the link an address's shown text makes: an address without a scheme gets "http://".
QString linkHref(QStringView text, bool scheme)
{
    if (scheme)
        return text.toString();
    QString href = QLatin1String("http://");
    href.append(text.data(), int(text.size()));
    return href;
}

// One web address of a line's HTML, as its link shows it: the text between the tags and the href.
struct ShownAddress {
    QStringView inHtml; // the address in the HTML when it holds no character reference
    QString unescaped; // otherwise its text with the references resolved
    bool scheme;
    QStringView text() const { return unescaped.isNull() ? inHtml : QStringView(unescaped); }
};

// The character references chatHtmlEscaped makes, and the characters they stand for.
const struct {
    QLatin1String reference;
    char c;
} kReferences[] = {
    { QLatin1String("&amp;"), '&' },
    { QLatin1String("&lt;"), '<' },
    { QLatin1String("&gt;"), '>' },
    { QLatin1String("&quot;"), '"' },
    { QLatin1String("&#39;"), '\'' },
};

// The length of the character reference chatHtmlEscaped made at s (n characters on), with its
// character; 0 when there is none.
int referenceAt(const QChar* s, int n, QChar* c)
{
    for (const auto& r : kReferences) {
        const int length = r.reference.size();
        if (n >= length && QStringView(s, length) == r.reference) {
            *c = QLatin1Char(r.c);
            return length;
        }
    }
    return 0;
}

// Whether the import puts c (a code point) into the document as it stands: letters, marks, numbers,
// punctuation and symbols. Blanks, breaks, controls, format and private characters, surrogates and
// non-characters are left to the import.
bool keptAsItStands(uint c)
{
    if (c > 0x20 && c < 0x7F)
        return true;
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
}

// What one pass over an address's HTML finds.
struct AddressScan {
    bool text = true; // no white space, which Qt folds into one blank, and no markup, which would mean
                      // the address sits inside a tag
    bool references = false; // an ampersand: its text shows with the references resolved
    bool kept = true; // every character one the import puts in as it stands
};

// Printable ASCII other than & < > and ", which an address and the text between addresses mostly are.
inline bool plainAscii(ushort c)
{
    return c > ' ' && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

AddressScan scanAddress(const QChar* s, int length)
{
    AddressScan scan;
    int plain = 0;
    while (plain < length && plainAscii(s[plain].unicode()))
        ++plain;
    for (int i = plain; i < length; ++i) {
        const ushort c = s[i].unicode();
        if (c > ' ' && c < 0x7F) {
            if (c == '<' || c == '>' || c == '"') {
                scan.text = false;
                return scan;
            }
            scan.references = scan.references || c == '&';
        } else if (QChar::isHighSurrogate(c) && i + 1 < length && s[i + 1].isLowSurrogate()) {
            scan.kept = scan.kept && keptAsItStands(QChar::surrogateToUcs4(s[i], s[i + 1]));
            ++i;
        } else if (QChar::isSpace(c)) {
            scan.text = false;
            return scan;
        } else {
            scan.kept = scan.kept && keptAsItStands(c);
        }
    }
    return scan;
}

// Writes at out the text of the escaped s with its character references resolved: its length, or -1
// when an ampersand starts none that chatHtmlEscaped makes.
int resolveReferences(const QChar* s, int length, QChar* out)
{
    QChar* to = out;
    for (int i = 0; i < length; ++i) {
        if (s[i] != QLatin1Char('&')) {
            *to++ = s[i];
            continue;
        }
        const int n = referenceAt(s + i, length - i, to++);
        if (n == 0)
            return -1;
        i += n - 1;
    }
    return int(to - out);
}

// The web addresses found in html as chatLinkified links them; false when one of them is not plain text.
bool shownAddresses(const QString& html, const QVector<FoundAddress>& found, QVector<ShownAddress>* out)
{
    out->reserve(found.size());
    for (const FoundAddress& at : found) {
        const QChar* s = html.constData() + at.start;
        const int length = at.end - at.start;
        const AddressScan scan = scanAddress(s, length);
        if (!scan.text)
            return false;
        ShownAddress address;
        address.scheme = at.scheme;
        if (scan.references) {
            address.unescaped = QString(length, Qt::Uninitialized);
            const int shown = resolveReferences(s, length, address.unescaped.data());
            if (shown < 0)
                return false;
            address.unescaped.truncate(shown);
        } else {
            address.inHtml = QStringView(s, length);
        }
        out->append(address);
    }
    return true;
}

// What Qt's rich-text import adds to the character format of a link's text, with the href and the title
// standing as kProbeHref and kProbeTitle. Taken from the import itself, so a link made here shows as one
// the import makes (colour, underline, anchor, tool tip).
const QString kProbeHref = QStringLiteral("probe-href");
const QString kProbeTitle = QStringLiteral("probe-title");

QTextCharFormat importedLinkFormat()
{
    static qint64 paletteKey = -1;
    static QTextCharFormat added;
    const qint64 key = QGuiApplication::palette().cacheKey();
    if (key == paletteKey)
        return added;
    QTextDocument probe;
    probe.setHtml(QLatin1String("<span style=\"color: black;\">x<A href=\"") + kProbeHref
        + QLatin1String("\"  title=\"") + kProbeTitle + QLatin1String("\">y</A></span>"));
    QTextCursor cursor(&probe);
    cursor.setPosition(1);
    const QTextCharFormat plain = cursor.charFormat();
    cursor.setPosition(2);
    const QTextCharFormat linked = cursor.charFormat();
    added = QTextCharFormat();
    const QMap<int, QVariant> properties = linked.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (plain.property(it.key()) != it.value())
            added.setProperty(it.key(), it.value());
    }
    paletteKey = key;
    return added;
}

// Where the shown addresses lie in the document from position from on: the same starts and ends as in
// the HTML, where a blank or tab became one blank and "<br>" a line separator. False when they differ.
bool addressRanges(
    QTextDocument* doc, int from, const QVector<ShownAddress>& addresses, QVector<QPair<int, int>>* ranges)
{
    int k = 0;
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QChar* s = text.constData();
        const int n = text.size();
        const int base = block.position();
        const WebStart* which = nullptr;
        for (int start = nextWebAddress(s, n, std::max(0, from - base), &which); start >= 0;) {
            int end = start;
            while (end < n && s[end] != QLatin1Char(' ') && s[end] != QChar::LineSeparator)
                ++end;
            if (k >= addresses.size() || QStringView(s + start, end - start) != addresses[k].text())
                return false;
            ranges->append(qMakePair(base + start, base + end));
            ++k;
            start = nextWebAddress(s, n, end, &which);
        }
    }
    return k == addresses.size();
}

} // namespace

QString chatHtmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString chatLinkText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    t.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    t.replace(QLatin1Char('\n'), QLatin1Char('+'));
    return t;
}

QString chatOwnHref(const QString& link)
{
    return QLatin1Char('"') + QString::fromLatin1(QUrl::toPercentEncoding(link)) + QLatin1Char('"');
}

bool chatHasWebAddress(const QString& html)
{
    const WebStart* which = nullptr;
    return nextWebAddress(html.constData(), html.size(), 0, &which) >= 0;
}

QString chatLinkified(const QString& html)
{
    QVector<FoundAddress> found;
    findWebAddresses(html, &found);
    return linkedHtml(html, found);
}

// ---- One line ----

namespace {

// A stretch of one block from the start of its first address to the end of its last.
struct Stretch {
    int first; // the index of its first address
    int last;
};

// The stretches of the addresses at ranges, one a block. Text that QTextCursor::insertText would not
// put back as it stands (line and paragraph breaks, frame marks) never lies inside a block.
QVector<Stretch> addressStretches(QTextDocument* doc, const QVector<QPair<int, int>>& ranges)
{
    QVector<Stretch> out;
    for (int i = 0; i < ranges.size();) {
        const QTextBlock block = doc->findBlock(ranges[i].first);
        const int blockEnd = block.position() + block.length() - 1;
        Stretch stretch { i, i };
        while (stretch.last + 1 < ranges.size() && ranges[stretch.last + 1].first < blockEnd)
            ++stretch.last;
        out.append(stretch);
        i = stretch.last + 1;
    }
    return out;
}

// The properties of the link's format that hold the href and the tool tip, each with true for the href.
// Found by their type first: QVariant's own comparison would take a flag of true for any text.
QVector<QPair<int, bool>> linkTextProperties(const QTextCharFormat& added)
{
    QVector<QPair<int, bool>> out;
    const QMap<int, QVariant> properties = added.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.value().userType() != QMetaType::QString)
            continue;
        const QString value = it.value().toString();
        if (value == kProbeHref || value == kProbeTitle)
            out.append(qMakePair(it.key(), value == kProbeHref));
    }
    return out;
}

// The character a stretch of the line stands as while the rest is imported (one of private use).
constexpr ushort kStretchMark = 0xE000;

// The link formats of a line: one for each address text, made from the format of the text it runs
// through with what the import adds to a link and the address's href and title. An address shown again
// takes the same format object, which the document finds again without comparing it whole.
class LinkFormats {
public:
    LinkFormats(int addresses, const QTextCharFormat& added, const QVector<QPair<int, bool>>& textProperties)
        : m_added(added)
        , m_textProperties(textProperties)
    {
        size_t size = 16;
        while (size < 2 * size_t(addresses))
            size *= 2;
        m_slots.assign(size, -1);
        // Never more entries than addresses, so a format handed out stays where it is.
        m_entries.reserve(size_t(addresses));
    }

    // The formats made from here on run through base.
    void setBase(const QTextCharFormat& base)
    {
        if (m_hasBase && base == m_base)
            return;
        m_hasBase = true;
        m_base = base;
        if (m_entries.empty())
            return;
        m_entries.clear();
        std::fill(m_slots.begin(), m_slots.end(), -1);
    }

    const QTextCharFormat& format(QStringView text, bool scheme)
    {
        const size_t mask = m_slots.size() - 1;
        const uint hash = qHash(text, m_seed);
        size_t slot = (hash ^ (hash >> 16)) & mask;
        for (; m_slots[slot] >= 0; slot = (slot + 1) & mask) {
            const Entry& entry = m_entries[size_t(m_slots[slot])];
            if (entry.hash == hash && entry.text.size() == text.size()
                && memcmp(entry.text.data(), text.data(), size_t(text.size()) * sizeof(QChar)) == 0)
                return entry.format;
        }
        m_slots[slot] = int(m_entries.size());
        m_entries.push_back({ text, hash, m_base });
        QTextCharFormat& format = m_entries.back().format;
        format.merge(m_added);
        for (const auto& property : m_textProperties)
            format.setProperty(property.first, property.second ? linkHref(text, scheme) : text.toString());
        // QTextCursor::insertText copies the format it gets, and the copy keeps the format's hash when it
        // has one: a comparison gives it one, so the copies are not hashed again.
        (void)(format == m_base);
        return format;
    }

private:
    struct Entry {
        QStringView text;
        uint hash;
        QTextCharFormat format;
    };
    const QTextCharFormat& m_added;
    const QVector<QPair<int, bool>>& m_textProperties;
    const uint m_seed = uint(qGlobalQHashSeed());
    QTextCharFormat m_base;
    bool m_hasBase = false;
    std::vector<int> m_slots; // an index into m_entries, or -1; open addressing over a power of two
    std::vector<Entry> m_entries;
};

// What the text between two addresses of one line shows as.
enum class GapText {
    Shown, // written out as the import shows it
    Break, // it holds markup, a "<br>": the import makes the break, and the stretch ends before it
    Unsure, // it holds a character the import might not show as it stands
};

// Writes at *to the text the import shows for the escaped text from s to end, which follows a
// character that is not white space: blanks and tabs fold into one blank, as the import folds them, and
// the character references resolve. *to moves on only when it is Shown.
GapText writeGapText(const QChar* s, const QChar* end, QChar** to)
{
    QChar* out = *to;
    bool blank = false;
    for (const QChar* p = s; p < end; ++p) {
        const ushort c = p->unicode();
        if (plainAscii(c)) {
            *out++ = *p;
            blank = false;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (!blank)
                *out++ = QLatin1Char(' ');
            blank = true;
            continue;
        }
        blank = false;
        if (c == '&') {
            const int length = referenceAt(p, int(end - p), out);
            if (length > 0) {
                ++out;
                p += length - 1;
                continue;
            }
        } else if (QChar::isHighSurrogate(c) && p + 1 < end && p[1].isLowSurrogate()) {
            if (keptAsItStands(QChar::surrogateToUcs4(p[0], p[1]))) {
                *out++ = p[0];
                *out++ = p[1];
                ++p;
                continue;
            }
        } else if (c != '<' && c != '>' && c != '"' && keptAsItStands(c)) {
            *out++ = *p;
            continue;
        }
        // Markup anywhere between the two ends the stretch, whatever else the text holds.
        return std::find(p, end, QLatin1Char('<')) != end ? GapText::Break : GapText::Unsure;
    }
    *to = out;
    return GapText::Shown;
}

// The addresses of a line's text, from the first of a stretch to the last: the stretch goes into the
// document from the text itself, and the import takes the rest of the line with the stretch as one mark.
struct TextStretch {
    int htmlStart; // the stretch in the line's HTML
    int htmlEnd;
    int first; // its addresses
    int last;
};

// One address of a stretch: its shown text, in the line's HTML or, when it holds character references,
// in the plan's resolved text.
struct TextAddress {
    const QChar* text;
    int length;
    int gapEnd; // where the text shown between the address before and this one ends, in the gaps
    bool scheme;
};

struct TextPlan {
    std::vector<TextAddress> addresses;
    std::vector<TextStretch> stretches;
    QString gaps; // the shown text between the addresses of each stretch, the stretches one after another
    QString resolved; // the shown text of the addresses that hold references, made with the first
    int resolvedSize = 0;
};

// The plan for html whose line text, escaped with "<br>" for its breaks, lies at bodyStart to bodyEnd.
// False when an address lies outside the text or the import might show a stretch otherwise than as it
// stands: the line then takes the way through its imported text.
bool planFromText(const QString& html, int bodyStart, int bodyEnd, const QVector<FoundAddress>& found, TextPlan* plan)
{
    if (found.isEmpty() || found.first().start < bodyStart || found.last().end > bodyEnd
        || html.contains(QChar(kStretchMark)))
        return false;
    const QChar* s = html.constData();
    // The shown text of a piece of the line is never longer than its escaped text.
    plan->gaps = QString(bodyEnd - bodyStart, Qt::Uninitialized);
    QChar* const gaps = plan->gaps.data();
    QChar* gapsEnd = gaps;
    plan->addresses.resize(size_t(found.size()));
    int previousEnd = -1;
    for (int k = 0; k < found.size(); ++k) {
        const FoundAddress& at = found[k];
        bool sameStretch = previousEnd >= 0;
        if (sameStretch) {
            const GapText gap = writeGapText(s + previousEnd, s + at.start, &gapsEnd);
            if (gap == GapText::Unsure)
                return false;
            sameStretch = gap == GapText::Shown;
        }
        TextAddress& address = plan->addresses[size_t(k)];
        address.text = s + at.start;
        address.length = at.end - at.start;
        address.gapEnd = int(gapsEnd - gaps);
        address.scheme = at.scheme;
        const AddressScan scan = scanAddress(address.text, address.length);
        if (!scan.text || !scan.kept)
            return false;
        if (scan.references) {
            if (plan->resolved.isNull())
                plan->resolved = QString(bodyEnd - bodyStart, Qt::Uninitialized);
            QChar* const to = plan->resolved.data() + plan->resolvedSize;
            const int length = resolveReferences(address.text, address.length, to);
            if (length < 0)
                return false;
            address.text = to;
            address.length = length;
            plan->resolvedSize += length;
        }
        if (sameStretch) {
            plan->stretches.back().htmlEnd = at.end;
            plan->stretches.back().last = k;
        } else {
            plan->stretches.push_back({ at.start, at.end, k, k });
        }
        previousEnd = at.end;
    }
    return !plan->stretches.empty();
}

// Appends html with its stretches put in from its text: true when it went in, as the view would
// append linked.
bool appendFromText(QTextEdit* view, const QString& html, const QString& linked, int bodyStart, int bodyEnd,
    const QVector<FoundAddress>& found)
{
    TextPlan plan;
    if (!planFromText(html, bodyStart, bodyEnd, found, &plan))
        return false;
    QString marked;
    marked.reserve(html.size());
    int copied = 0;
    for (const TextStretch& stretch : plan.stretches) {
        marked.append(html.constData() + copied, stretch.htmlStart - copied);
        marked += QChar(kStretchMark);
        copied = stretch.htmlEnd;
    }
    marked.append(html.constData() + copied, html.size() - copied);

    QTextDocument* doc = view->document();
    const int from = doc->characterCount() - 1;
    view->append(marked);
    QTextCursor cursor(doc);
    QVector<int> marks;
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i).unicode() == kStretchMark)
                marks.append(block.position() + i);
        }
    }
    if (size_t(marks.size()) != plan.stretches.size()) {
        // The import did not keep the marks as they stand: the line goes in as the import makes it.
        cursor.setPosition(from);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        view->append(linked);
        return true;
    }
    const QTextCharFormat added = importedLinkFormat();
    const QVector<QPair<int, bool>> textProperties = linkTextProperties(added);
    const QTextCharFormat viewFormat = view->currentCharFormat();
    LinkFormats linkFormats(int(plan.addresses.size()), added, textProperties);
    QString run; // over the runs in turn: the document copies each, and keeps none
    cursor.beginEditBlock();
    // From the last mark back, so the marks before keep their places.
    for (int i = int(plan.stretches.size()) - 1; i >= 0; --i) {
        const TextStretch& stretch = plan.stretches[size_t(i)];
        const int at = marks[i];
        QTextCharFormat base;
        const QTextBlock block = doc->findBlock(at);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() > at) {
                base = fragment.charFormat();
                break;
            }
        }
        linkFormats.setBase(base);
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // The text between the addresses goes in as one run, and each address into it, from the last
        // back: one insertion an address, where a run each way took two.
        const int gapsStart = plan.addresses[size_t(stretch.first)].gapEnd;
        const int gapsLength = plan.addresses[size_t(stretch.last)].gapEnd - gapsStart;
        if (gapsLength > 0) {
            run.setRawData(plan.gaps.constData() + gapsStart, gapsLength);
            cursor.insertText(run, base);
        }
        for (int k = stretch.last; k >= stretch.first; --k) {
            const TextAddress& address = plan.addresses[size_t(k)];
            const QTextCharFormat& format
                = linkFormats.format(QStringView(address.text, address.length), address.scheme);
            cursor.setPosition(at + address.gapEnd - gapsStart);
            run.setRawData(address.text, address.length);
            cursor.insertText(run, format);
        }
    }
    cursor.endEditBlock();
    if (!view->textCursor().hasSelection())
        view->setCurrentCharFormat(viewFormat);
    return true;
}

// Appends html as the view would append linked, its form with the links, through its imported text.
void appendLinkedByImport(
    QTextEdit* view, const QString& html, const QString& linked, const QVector<FoundAddress>& found)
{
    // Qt's import takes some microseconds per <A> element, a line of 800 addresses forty times as long as
    // its text: the line goes in without them and its addresses get the links' format after.
    QVector<ShownAddress> addresses;
    if (!shownAddresses(html, found, &addresses)) {
        view->append(linked);
        return;
    }
    QTextDocument* doc = view->document();
    const int from = doc->characterCount() - 1;
    view->append(html);
    QVector<QPair<int, int>> ranges;
    QTextCursor cursor(doc);
    if (!addressRanges(doc, from, addresses, &ranges)) {
        // Not found as the HTML holds them: the line goes in as the import makes it.
        cursor.setPosition(from);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        view->append(linked);
        return;
    }
    const QTextCharFormat added = importedLinkFormat();
    const QVector<QPair<int, bool>> textProperties = linkTextProperties(added);
    // The view's cursor rides at the end of the document, and text taken out and put back before it
    // drops the format it holds for the next line: it is given back below, as the view's append does.
    const QTextCharFormat viewFormat = view->currentCharFormat();
    // Each stretch is taken out and put back run by run, in order, each run with its own format:
    // inserting after what went in before splits no fragment, where giving each address its format in
    // place split one twice per address.
    cursor.beginEditBlock();
    for (const Stretch& stretch : addressStretches(doc, ranges)) {
        const int start = ranges[stretch.first].first;
        const int end = ranges[stretch.last].second;
        const QTextBlock block = doc->findBlock(start);
        // The formats of the stretch as they are, each with where it ends.
        QVector<QPair<int, QTextCharFormat>> formats;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int fragmentEnd = fragment.position() + fragment.length();
            if (fragmentEnd <= start)
                continue;
            formats.append(qMakePair(std::min(fragmentEnd, end), fragment.charFormat()));
            if (fragmentEnd >= end)
                break;
        }
        // The runs are copied from the block's text, held while the stretch is out of the document.
        const QString text = block.text();
        const int blockStart = block.position();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // The stretch is cut where a format ends and where an address begins or ends.
        LinkFormats linkFormats(stretch.last - stretch.first + 1, added, textProperties);
        int linkFormatOf = -1; // the index in formats of the format the links are made from
        int f = 0;
        int position = start;
        // One string over the runs in turn: the document copies each, and keeps none.
        QString run;
        const auto insertRun = [&](int runEnd, const QTextCharFormat& format) {
            run.setRawData(text.constData() + (position - blockStart), runEnd - position);
            cursor.insertText(run, format);
            position = runEnd;
        };
        for (int k = stretch.first; k <= stretch.last; ++k) {
            const int addressStart = ranges[k].first;
            const int addressEnd = ranges[k].second;
            while (position < addressStart) {
                while (formats[f].first <= position)
                    ++f;
                insertRun(std::min(formats[f].first, addressStart), formats[f].second);
            }
            while (position < addressEnd) {
                while (formats[f].first <= position)
                    ++f;
                if (linkFormatOf != f) {
                    linkFormats.setBase(formats[f].second);
                    linkFormatOf = f;
                }
                const ShownAddress& address = addresses[k];
                insertRun(std::min(formats[f].first, addressEnd), linkFormats.format(address.text(), address.scheme));
            }
        }
    }
    cursor.endEditBlock();
    if (!view->textCursor().hasSelection())
        view->setCurrentCharFormat(viewFormat);
}

} // namespace

void ChatWidget::resetHeaderState()
{
    m_lastSenderId = 0;
    m_lastHeaderTime = 0;
}

QString ChatWidget::timeStampFormat()
{
    return g_timeStampFormat;
}

QString ChatWidget::iconHtml(const char* picture) const
{
    const double factor = uiScaleFactor(screen());
    if (factor <= 1.0)
        return QLatin1String("<img src=\"") + QLatin1String(picture) + QLatin1String("\">");
    // On a scaled screen the icon grows with the text, drawn from its crisp copy.
    const int size = uiScaled(kChatIconPixels, screen());
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\">")
        .arg(pictureFileForScale(QLatin1String(picture), factor))
        .arg(size);
}

QString ChatWidget::fontSizeStyleFor(const QFont& font) const
{
    // The size is the font's point size taken as pixels at 96 DPI, scaled with the screen.
    return QStringLiteral("font-size:%1px;").arg(uiScaled(font.pointSize(), screen()));
}

QString ChatWidget::renderLine(const ChatRecord& line, ChatRecvText* view, bool local)
{
    const bool translatable = m_translationEnabled && line.m_kind == ChatLineLanguage && !local;
    const bool foreign = line.m_language != targetLanguage;
    if (translatable && m_autoTranslate && foreign)
        emit translateText(line.m_text, line.m_language, targetLanguage);

    QString body = chatHtmlEscaped(line.m_text);
    body.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    QString name = line.m_senderName;
    if (translatable)
        name += QLatin1String(" (") + line.m_language + QLatin1Char(')');
    name = chatHtmlEscaped(name);
    const QString& colour = line.m_senderId == m_ownUserId ? m_ownColour : m_othersColour;
    const QString stamp = QDateTime::fromSecsSinceEpoch(line.m_time).toString(g_timeStampFormat);

    bool header = false;
    if (line.m_senderId != m_lastSenderId) {
        m_lastSenderId = line.m_senderId;
        m_lastHeaderTime = line.m_time;
        header = true;
    } else if (int64_t(line.m_time) - int64_t(m_lastHeaderTime) > int64_t(kChatHeaderGapSeconds)) {
        m_lastHeaderTime = line.m_time;
        header = true;
    } else {
        header = m_nameEveryLine;
    }

    const QString F = m_fontFamilyText;
    const QString& S = m_fontSizeStyle;
    const QString headSpan = QLatin1String("<span style=\"font-family:") + F + QLatin1Char(';') + S
        + QLatin1String("color:") + colour + QLatin1String(";\">");
    const QString blackSpan
        = QLatin1String("<span style=\"font-family: ") + F + QLatin1Char(';') + S + QLatin1String("color: black;\">");
    QString html;
    if (!m_oneLine) {
        html += headSpan + QLatin1String("<table width= \"100%\" border = \"0\"");
        if (header)
            html += QLatin1String(" bgcolor=\"#eeeeff\" ");
        html += QLatin1Char('>');
        if (header) {
            html += QLatin1String("<tr><td align=\"left\">") + name + QLatin1String(" : </td>");
            if (m_showTimes)
                html += QLatin1String("<td align=\"right\">") + stamp + QLatin1String("</td>");
        }
        html += QLatin1String("</span><tr><td colspan=\"2\">");
    } else if (header) {
        html += headSpan;
        if (m_showTimes)
            html += stamp + QLatin1Char(' ');
        html += name + QLatin1String(" : </span>");
    }
    const bool recorded = ChatRecord::kindHasReference(line.m_kind);
    html += blackSpan;
    if (recorded)
        html += iconHtml(":sharedWidgets/mail.png");
    const int bodyStart = html.size();
    html += body + QLatin1String(" </span>");
    if (!chatHasWebAddress(html)) {
        if (translatable && foreign) {
            const QString link
                = QLatin1String("translate_") + line.m_language + QLatin1Char('_') + chatLinkText(line.m_text);
            html += blackSpan + QLatin1String("<a href=") + chatOwnHref(link) + QLatin1Char('>')
                + iconHtml(":sharedWidgets/translate.png") + QLatin1String("</a></span>");
        }
        if (recorded) {
            const QString id = guidToString(line.m_reference);
            html += blackSpan + QLatin1String("<a href=") + chatOwnHref(id) + QLatin1Char('>')
                + iconHtml(":sharedWidgets/playBtnSmall.png") + QLatin1String("</a>&nbsp;<a href=")
                + chatOwnHref(QLatin1String("delete_") + id) + QLatin1Char('>') + iconHtml(":sharedWidgets/del.png")
                + QLatin1String("</a></span>");
        }
    }
    if (!m_oneLine)
        html += QLatin1String("</td></table>");
    QVector<FoundAddress> found;
    findWebAddresses(html, &found);
    const QString linked = linkedHtml(html, found);
    if (found.isEmpty())
        view->append(html);
    else if (!appendFromText(view, html, linked, bodyStart, bodyStart + body.size(), found))
        appendLinkedByImport(view, html, linked, found);
    QString spoken = line.m_text;
    spoken.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    spoken.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    view->setAccessibleName(line.m_senderName + QLatin1String(": ") + spoken);
    return linked;
}

// ---- Pages ----

void ChatWidget::appendLine(const ChatRecord& line, bool local)
{
    m_lines.push_back(line);
    cutToLineBound(m_lines.back());
    if (!isOnLastPage())
        return;
    if (lineCount() - m_firstLine <= kChatPageLines) {
        renderLine(m_lines.back(), m_history, local);
        m_history->scrollToEnd();
    } else {
        m_firstLine += kChatPageLines;
        ++m_currentPage;
        updatePages();
        renderCurrentPage();
    }
}

void ChatWidget::updatePages()
{
    const int n = lineCount();
    if (n == 0) {
        m_firstLine = 0;
        m_currentPage = 1;
        m_pageCount = 1;
    } else {
        m_pageCount = (n + kChatPageLines - 1) / kChatPageLines;
        m_firstLine = (m_currentPage - 1) * kChatPageLines;
    }
    emit pageCountChanged();
}

void ChatWidget::renderCurrentPage()
{
    m_history->clear();
    resetHeaderState();
    const bool wasAuto = m_autoTranslate;
    m_autoTranslate = false;
    const int end = std::min(m_firstLine + kChatPageLines, lineCount());
    for (int i = std::max(0, m_firstLine); i < end; ++i)
        renderLine(m_lines[size_t(i)], m_history, false);
    m_autoTranslate = wasAuto;
    m_history->scrollToEnd();
}

void ChatWidget::goToLastPage()
{
    const int n = lineCount();
    const int last = n == 0 ? 1 : (n + kChatPageLines - 1) / kChatPageLines;
    if (m_currentPage >= last) {
        updatePages();
        return;
    }
    m_currentPage = last;
    updatePages();
    renderCurrentPage();
}

void ChatWidget::onNextButton()
{
    if (m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    updatePages();
    renderCurrentPage();
    if (isOnLastPage())
        emit clearChatAlert();
}

void ChatWidget::onPrevButton()
{
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    updatePages();
    renderCurrentPage();
}

// ---- Display options and font ----

void ChatWidget::setDisplayOptions(bool showTimes, bool hours24, bool dayMonthYear, bool nameEveryLine, bool oneLine)
{
    const bool changed = showTimes != m_showTimes || hours24 != m_hours24 || dayMonthYear != m_dayMonthYear
        || nameEveryLine != m_nameEveryLine || oneLine != m_oneLine;
    m_showTimes = showTimes;
    m_hours24 = hours24;
    m_dayMonthYear = dayMonthYear;
    m_nameEveryLine = nameEveryLine;
    m_oneLine = oneLine;
    g_timeStampFormat = QLatin1String(dayMonthYear ? "d/M/yy h:mm " : "M/d/yy h:mm ");
    if (!hours24)
        g_timeStampFormat += QLatin1String("ap ");
    if (changed)
        renderCurrentPage();
}

void ChatWidget::setChatFont(const QFont& font)
{
    m_chatFont = font;
    m_history->setFont(font);
    m_fontFamilyText = font.family();
    m_fontSizeStyle = fontSizeStyleFor(font);
    renderCurrentPage();
}

// ---- Export ----

QString ChatWidget::exportPathFor(const QString& chosen, const QString& filter)
{
    if (chosen.isEmpty())
        return QString();
    if (chosen.endsWith(QLatin1String("html")) || chosen.endsWith(QLatin1String("htm"))
        || chosen.endsWith(QLatin1String("txt")))
        return chosen;
    if (filter.contains(QLatin1String("html"), Qt::CaseInsensitive))
        return chosen + QLatin1String(".html");
    if (filter.contains(QLatin1String("htm"), Qt::CaseInsensitive))
        return chosen + QLatin1String(".htm");
    return chosen + QLatin1String(".txt");
}

void ChatWidget::onSaveButton()
{
    // On the heap and watched: the room window may go while the chooser runs, taking it and this panel.
    const QPointer<ChatWidget> alive(this);
    QPointer<QFileDialog> dialog = new QFileDialog(window(), tr("Save As"), m_lastSaveFolder + QLatin1String("/chat"),
        QStringLiteral("Html Files (*.html);;Text files (*.txt)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!alive || !dialog) {
        delete dialog;
        return;
    }
    const QStringList chosen = dialog->selectedFiles();
    const QString filter = dialog->selectedNameFilter();
    delete dialog;
    if (!accepted || chosen.isEmpty())
        return;
    const QString path = exportPathFor(chosen.constFirst(), filter);
    if (!path.isEmpty())
        saveToFile(path);
}

bool ChatWidget::saveToFile(const QString& path)
{
    if (!m_room || !m_room->hasPermission(RoomPermission::RoomChat)) {
        showInfo(tr("Sorry, you do not have permission to do this right now."));
        return false;
    }
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out.setGenerateByteOrderMark(true);
    if (!m_exportView) {
        const bool keep = m_autoTranslate;
        m_exportView = new ChatRecvText(this);
        m_exportView->hide();
        m_autoTranslate = keep;
    }
    m_exportView->setFont(m_history->font());
    const bool html = path.endsWith(QLatin1String("html")) || path.endsWith(QLatin1String("htm"));
    for (int page = 1; page <= m_pageCount; ++page) {
        renderPageForExport(page);
        out << (html ? m_exportView->toHtml() : chatTextForExport(m_exportView->toPlainText()));
    }
    m_exportView->clear();
    out.flush();
    file.close();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        m_lastSaveFolder = QDir(path.left(slash + 1)).absolutePath();
    return true;
}

void ChatWidget::renderPageForExport(int page)
{
    m_exportView->clear();
    resetHeaderState();
    const bool wasAuto = m_autoTranslate;
    const bool wasEnabled = m_translationEnabled;
    m_autoTranslate = false;
    m_translationEnabled = false;
    const int first = (page - 1) * kChatPageLines;
    const int end = std::min(first + kChatPageLines, lineCount());
    for (int i = std::max(0, first); i < end; ++i)
        renderLine(m_lines[size_t(i)], m_exportView, false);
    m_autoTranslate = wasAuto;
    m_translationEnabled = wasEnabled;
}

QString ChatWidget::chatTextForExport(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\n\n"), QLatin1String("\n"));
    t.replace(QLatin1String("\n\n"), QLatin1String("\n"));
    t.replace(QLatin1String(" : \n"), QLatin1String(" "));
    return t;
}

void ChatWidget::onPrintButton()
{
    if (!m_room || !m_room->hasPermission(RoomPermission::RoomChat)) {
        showInfo(tr("Sorry, you do not have permission to do this right now."));
        return;
    }
    const QString path = QDir::homePath() + QLatin1String("/palvekChat.html");
    if (saveToFile(path))
        openOwnFile(path);
}
