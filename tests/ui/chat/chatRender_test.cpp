// Chat line HTML, headers, web links, hostile text, pages and export.
#include "chatTestSupport.h"

#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/chatRender.h"
#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdlib>
#include <ctime>
#include <random>

namespace {

// Checks the HTML made of a chat line, what the history view then holds, the pages, and the
// exported files. render() runs the panel's own renderLine, which returns the HTML, adds the line
// to the view and remembers its sender and time, so a result depends on the lines before it; an
// empty onRecvList() starts this over. Links are checked against two models: a slow, literal
// reading of the search rule, and Qt's own import of the same HTML. The fixed time and the UTC
// zone let time stamps be compared as text.
constexpr uint32_t kT = 1700000000; // 11/14/23 10:13 pm UTC

class ChatRenderTest : public ::testing::Test, public ChatPanelFixture {
protected:
    // The time zone is set before the panel is made, so no time is formatted in the zone of the
    // machine.
    void SetUp() override
    {
        qputenv("TZ", "UTC");
        tzset();
        make()->onRecvList({}, true);
    }
    void TearDown() override { takeDialogTexts(); }
    // Gives back the HTML and also shows the line in the history view, which several tests read
    // afterwards. A local line is not sent for translation.
    QString render(const ChatRecord& line, bool local = false)
    {
        return panel->renderLine(line, panel->historyView(), local);
    }
};

// The header of the user's own lines, told from those of others by its colour. The three strings
// are compared character by character, so the blank after "font-family:" in kBody, which the
// headers lack, matters.
const QString kHead = "<span style=\"font-family:Sans-serif;font-size:11px;color:#000080;\">";
const QString kOthersHead = "<span style=\"font-family:Sans-serif;font-size:11px;color:#773C00;\">";
const QString kBody = "<span style=\"font-family: Sans-serif;font-size:11px;color: black;\">";

TEST_F(ChatRenderTest, GoldenHtmlOfTheFourLayouts)
{
    const ChatRecord own = chatLine(1000, "Me", "Hello", kT);
    // Ten seconds after the first line, so it goes without a header. In the table layout the
    // header's span is still there but empty; in the one-line layout it is left out altogether.
    const ChatRecord again = chatLine(1000, "Me", "Again", kT + 10);
    struct Case {
        bool times;
        bool oneLine;
        QString first;
        QString second;
    } cases[] = {
        { false, false,
            kHead
                + "<table width= \"100%\" border = \"0\" bgcolor=\"#eeeeff\" ><tr><td align=\"left\">Me : </td>"
                  "</span><tr><td colspan=\"2\">"
                + kBody + "Hello </span></td></table>",
            kHead + "<table width= \"100%\" border = \"0\"></span><tr><td colspan=\"2\">" + kBody
                + "Again </span></td></table>" },
        { true, false,
            kHead
                + "<table width= \"100%\" border = \"0\" bgcolor=\"#eeeeff\" ><tr><td align=\"left\">Me : </td>"
                  "<td align=\"right\">11/14/23 10:13 pm </td></span><tr><td colspan=\"2\">"
                + kBody + "Hello </span></td></table>",
            kHead + "<table width= \"100%\" border = \"0\"></span><tr><td colspan=\"2\">" + kBody
                + "Again </span></td></table>" },
        { false, true, kHead + "Me : </span>" + kBody + "Hello </span>", kBody + "Again </span>" },
        { true, true, kHead + "11/14/23 10:13 pm  Me : </span>" + kBody + "Hello </span>", kBody + "Again </span>" },
    };
    for (const Case& c : cases) {
        panel->setDisplayOptions(c.times, false, false, false, c.oneLine);
        panel->historyView()->clear();
        // Starts the grouping over. Otherwise "Hello" would follow the lines of the case before,
        // by the same sender, and lose the header it is expected to have.
        panel->onRecvList({}, true);
        EXPECT_EQ(render(own), c.first) << c.times << c.oneLine;
        EXPECT_EQ(render(again), c.second) << c.times << c.oneLine;
    }
}

TEST_F(ChatRenderTest, TimeStampFormatFollowsTheOptions)
{
    // With the second and third options on, the day comes first and the hours run to 24, so kT
    // reads 14/11/23 22:13 and not 11/14/23 10:13 pm.
    panel->setDisplayOptions(true, true, true, false, true);
    EXPECT_EQ(ChatWidget::timeStampFormat(), "d/M/yy h:mm ");
    EXPECT_TRUE(render(chatLine(7, "Ann", "x", kT)).contains("14/11/23 22:13 "));
    panel->setDisplayOptions(true, false, false, false, true);
    EXPECT_EQ(ChatWidget::timeStampFormat(), "M/d/yy h:mm ap ");
}

TEST_F(ChatRenderTest, HeadersGroupLinesOfOneSenderWithinFiveMinutes)
{
    panel->setDisplayOptions(false, false, false, false, false);
    auto hasHeader = [](const QString& html) { return html.contains("bgcolor"); };
    // From here on each line is judged against those before it: 299 seconds is still the same
    // group, and kT + 599 is past the limit. Bob's line gets a header because the sender changes,
    // and Ann's gets one a second later for the same reason.
    EXPECT_TRUE(hasHeader(render(chatLine(7, "Ann", "a", kT))));
    EXPECT_FALSE(hasHeader(render(chatLine(7, "Ann", "b", kT + 299))));
    EXPECT_TRUE(hasHeader(render(chatLine(7, "Ann", "c", kT + 299 + 300))));
    EXPECT_TRUE(hasHeader(render(chatLine(8, "Bob", "d", kT + 600))));
    EXPECT_TRUE(hasHeader(render(chatLine(7, "Ann", "e", kT + 601))));

    // With the fourth option on, "b" has a header after just 200 seconds, where the grouping above
    // would have left it out.
    panel->setDisplayOptions(false, false, false, true, false);
    panel->onRecvList({}, true);
    EXPECT_TRUE(hasHeader(render(chatLine(7, "Ann", "a", kT))));
    EXPECT_TRUE(hasHeader(render(chatLine(7, "Ann", "b", kT + 200))));
    // The header time stays at kT, so 300 s after it still counts as a fresh group.
    EXPECT_TRUE(hasHeader(render(chatLine(7, "Ann", "c", kT + 350))));
}

TEST_F(ChatRenderTest, WebAddressesBecomeLinksAndTakeTheIconsAway)
{
    EXPECT_EQ(
        chatLinkified("see www.a.com now"), "see <A href=\"http://www.a.com\"  title=\"www.a.com\">www.a.com</A> now");
    EXPECT_EQ(chatLinkified("at https://b.org/x<br>next"),
        "at <A href=\"https://b.org/x\"  title=\"https://b.org/x\">https://b.org/x</A><br>next");
    EXPECT_EQ(chatLinkified("HTTP://C.NET"), "<A href=\"HTTP://C.NET\"  title=\"HTTP://C.NET\">HTTP://C.NET</A>");
    EXPECT_EQ(chatLinkified("two www.a.b\twww.c.d"),
        "two <A href=\"http://www.a.b\"  title=\"www.a.b\">www.a.b</A>\t"
        "<A href=\"http://www.c.d\"  title=\"www.c.d\">www.c.d</A>");

    panel->setTranslationEnabled(true);
    panel->setAutoTranslateFlag(false);
    // The same record is rendered with an address and then without, so the text alone decides
    // whether the play and delete icons appear. The mail icon is there even with an address.
    ChatRecord recorded = chatLine(7, "Ann", "recorded at www.x.org", kT, ChatLineRecorded);
    recorded.m_reference = Guid::generate();
    const QString html = render(recorded);
    EXPECT_TRUE(html.contains("<img src=\":sharedWidgets/mail"));
    EXPECT_FALSE(html.contains("sharedWidgets/playBtnSmall"));
    EXPECT_FALSE(html.contains("sharedWidgets/del"));
    recorded.m_text = "recorded";
    const QString plain = render(recorded);
    EXPECT_TRUE(plain.contains("sharedWidgets/playBtnSmall"));
    EXPECT_TRUE(plain.contains("sharedWidgets/del"));

    ChatRecord foreign = chatLine(9, "Ann", "hallo", kT, ChatLineLanguage, "de");
    const QString translatable = render(foreign);
    EXPECT_TRUE(translatable.contains("sharedWidgets/translate"));
    // The language code goes behind the sender's name.
    EXPECT_TRUE(translatable.contains("Ann (de)"));
    foreign.m_text = "hallo https://x.de";
    EXPECT_FALSE(render(foreign).contains("sharedWidgets/translate"));
}

// Making links, step by step as the rule reads: from the position, the nearest of the three starts
// (letter case ignored); the address ends before the nearest blank, "<br>" or tab (letter case kept), else
// at the end; it is replaced by the link and the search goes on after the link. One departure, kept on
// purpose: the href gets "http://" unless the address itself begins with a scheme (letter case ignored),
// where the rule looks for "http://" or "https://" anywhere in it with letter case kept, which gives
// "http://HTTP://X" or a relative "www.x/?u=http://y".
QString linkedAsTheRuleReads(QString html)
{
    int position = 0;
    while (position < html.size()) {
        int start = -1;
        for (const char* candidate : { "http://", "https://", "www." }) {
            const int at = html.indexOf(QLatin1String(candidate), position, Qt::CaseInsensitive);
            if (at >= 0 && (start < 0 || at < start))
                start = at;
        }
        if (start < 0)
            break;
        // Without a stop the address runs to the end of the text.
        int end = html.size();
        for (const char* stop : { " ", "<br>", "\t" }) {
            const int at = html.indexOf(QLatin1String(stop), start);
            if (at >= 0 && at < end)
                end = at;
        }
        const QString address = html.mid(start, end - start);
        const bool scheme = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
        const QString link = "<A href=\"" + QString(scheme ? "" : "http://") + address + "\"  title=\"" + address
            + "\">" + address + "</A>";
        html.replace(start, end - start, link);
        position = start + link.size();
    }
    return html;
}

TEST(ChatLinks, TheOnePassGivesWhatTheRuleGives)
{
    QStringList inputs {
        "",
        "no address at all",
        "see www.a.com now",
        "WWW.A.COM and HtTpS://B.org/x?y=1&amp;z=2",
        "http://a https://b www.c",
        "x<br>www.a<br>b",
        "www.a<BR>b still the address",
        "www.a<b not a stop",
        "www.a<br",
        "www.a\twww.b",
        "httpwww.x",
        "http://www.a.com",
        "www.a.comhttp://b",
        "www.a.com/?u=http://b",
        "HTTP://C.NET",
        "www.",
        "www.www.www.",
        "https:/x http:/ www htt://p",
        "http\u017F://x and HTTP\u017F://Y and \u017F",
        "\u1E9E www.\u00FC.de \u00DF",
        "\U0001F600www.a\U0001F600 b",
        "a  www.x   www.y  ",
        "<span style=\"font-family: Sans;\">see https://a.b/c</span>",
        QString(800, QLatin1Char('w')),
    };
    // Mixes of the pieces that matter, from a fixed seed.
    const QStringList pieces { "www.", "http://", "https://", "HTTP://", "Www.", " ", "\t", "<br>", "<BR>", "<", "a",
        ".", "/", ":", "h", "w", "\u017F", "\U0001F600" };
    // The C++ standard fixes what this generator gives for a seed, so a mix that fails comes up
    // again in the next run. The values are reduced with % because the results of the standard
    // distributions may differ between libraries.
    std::mt19937 random(4711);
    for (int i = 0; i < 2000; ++i) {
        QString mixed;
        const int length = int(random() % 40);
        for (int k = 0; k < length; ++k)
            mixed += pieces.at(int(random() % unsigned(pieces.size())));
        inputs << mixed;
    }
    // The input is printed with a mismatch, since a mix from the generator could not be told from
    // the line of the check.
    for (const QString& input : inputs)
        EXPECT_EQ(chatLinkified(input), linkedAsTheRuleReads(input)) << input.toStdString();
    // And the web-address test agrees with the search.
    for (const QString& input : inputs)
        EXPECT_EQ(chatHasWebAddress(input), linkedAsTheRuleReads(input) != input) << input.toStdString();
}

TEST(ChatLinks, EightHundredAddressesBecomeEightHundredLinks)
{
    QString line;
    for (int i = 0; i < 800; ++i)
        line += QStringLiteral("www.%1 ").arg(i % 10);
    // There are ten different addresses among the 800, so this also shows that repeated ones are
    // not merged.
    const QString linked = chatLinkified(line);
    EXPECT_EQ(linked.count(QLatin1String("<A href=\"http://www.")), 800);
    EXPECT_EQ(linked, linkedAsTheRuleReads(line));
}

TEST_F(ChatRenderTest, TranslatableForeignLinesAreSentForTranslationAsReceived)
{
    panel->setTranslationEnabled(true);
    panel->setAutoTranslateFlag(true);
    QSignalSpy spy(panel.get(), &ChatWidget::translateText);
    // The signal must carry "a < b" as received and not the escaped form that goes into the HTML.
    // The other two lines ask for nothing: one is already in the target language, the other is
    // local.
    render(chatLine(7, "Ann", "a < b", kT, ChatLineLanguage, "fr"));
    render(chatLine(7, "Ann", "same language", kT, ChatLineLanguage, "en"));
    render(chatLine(7, "Ann", "local", kT, ChatLineLanguage, "fr"), true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "a < b");
    EXPECT_EQ(spy[0][1].toString(), "fr");
    EXPECT_EQ(spy[0][2].toString(), "en");
}

// Every anchor of the document.
QStringList anchors(QTextDocument* doc)
{
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Takes a format that is marked as a link or that has an href, so a link with just one
            // of the two is not overlooked. Fragments are not merged here.
            if (f.isAnchor() || !f.anchorHref().isEmpty())
                out << f.anchorHref();
        }
    }
    return out;
}

// The longest line this client sends, of 800 addresses.
QString longLineOfAddresses()
{
    QString text;
    for (int i = 0; i < 800; ++i)
        text += QStringLiteral("www.%1 ").arg(QChar(QLatin1Char(char('a' + i % 26))));
    // 800 pieces of six characters come to 4800, which is within the 5000 allowed, so no address
    // is cut.
    text.truncate(kChatMaxMessageChars);
    return text;
}

// count addresses, no two the same.
QString distinctAddresses(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("www.site%1.org/p%2 ").arg(i).arg(i * 7 % 13);
    return text;
}

TEST_F(ChatRenderTest, HostileTextShowsAsTextAndMakesNoLinks)
{
    panel->setTranslationEnabled(true);
    panel->setAutoTranslateFlag(false);
    const QString guid = guidToString(Guid::generate());
    // The hostile part sits in the text, in the sender's name or in the language code, since the
    // panel puts all three into its HTML.
    const struct {
        QString name;
        QString text;
        QString language;
    } cases[] = {
        { "Ann", "<b>bold</b> <a href=\"javascript:x\">click</a>", "en" },
        { "Ann", "say \"hi\" & 'bye'", "en" },
        { "Ann", "x\" onclick=\"y", "en" },
        { "Ann", "delete_" + guid, "en" },
        { "Ann", "<img src=\"file:///etc/passwd\">", "en" },
        { "<i>Eve</i> <a href=x>", "name", "en" },
        { "Ann", "language", "de\"><a href=\"delete_x\">x</a" },
        { "Ann", "translate", "fr\" href=\"delete_" + guid },
    };
    for (const auto& c : cases) {
        ChatRecvText* view = panel->historyView();
        view->clear();
        // Needed for the name check: the cases share one sender id and one time, so without
        // starting over the later lines would be grouped and show no name.
        panel->onRecvList({}, true);
        render(chatLine(7, c.name, c.text, kT, ChatLineLanguage, c.language));
        const QString shown = view->toPlainText();
        EXPECT_TRUE(shown.contains(c.text)) << c.text.toStdString() << " | " << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.name)) << c.name.toStdString();
        const QStringList links = anchors(view->document());
        // The only link is the panel's own translate icon, when the language differs from the target.
        for (const QString& href : links)
            EXPECT_TRUE(href.startsWith("translate_")) << href.toStdString();
        EXPECT_LE(links.size(), 1) << links.join(" ").toStdString();
        // This is how bold text appears in Qt's HTML, so finding it would mean that a "<b>" had
        // been taken as markup.
        EXPECT_FALSE(view->toHtml().contains("font-weight:600")) << c.text.toStdString();
        // Shown as text, the quote after the path is written as a character reference. A bare
        // quote there would close a real src attribute.
        EXPECT_FALSE(view->toHtml().contains("passwd\"")) << c.text.toStdString();
    }
}

// The document as it shows: every block's format and every fragment's text and character format, each
// format as its properties without the number of its table or frame (which counts every object the
// document ever made).
struct ShownPiece {
    int position;
    QString text;
    QMap<int, QVariant> block;
    QMap<int, QVariant> chars;
};

// properties() gives back a copy, so the removal leaves the document's own format as it is.
QMap<int, QVariant> shownProperties(const QTextFormat& format)
{
    QMap<int, QVariant> properties = format.properties();
    properties.remove(QTextFormat::ObjectIndex);
    return properties;
}

std::string printed(const QMap<int, QVariant>& properties)
{
    QString out;
    // The temporary QDebug writes its text out when it is destroyed at the end of this statement,
    // so the string is complete before it is returned.
    QDebug(&out) << properties;
    return out.toStdString();
}

// A block gives a piece of its own ahead of its fragments, so empty paragraphs and table cells are
// compared too, and a block too many or too few shows in the count.
std::vector<ShownPiece> shownPieces(QTextDocument* doc)
{
    std::vector<ShownPiece> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        out.push_back({ b.position(), QStringLiteral("[block]"), shownProperties(b.blockFormat()),
            shownProperties(b.charFormat()) });
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.push_back(
                { it.fragment().position(), it.fragment().text(), {}, shownProperties(it.fragment().charFormat()) });
    }
    return out;
}

// Lines with web addresses get their links without Qt's import of <A> elements; what the view then holds
// must be what importing the returned HTML gives: the same text, links, colours and tool tips.
TEST_F(ChatRenderTest, LinesWithAddressesShowAsTheirHtmlImported)
{
    // Each case is shown by the panel's own road and then by plain import, and the two documents
    // must match piece by piece. The cases go for places where the roads could part: folded white
    // space, character references, characters that an import drops or replaces, breaks between
    // addresses, and repeated or very many addresses.
    const struct {
        bool oneLine;
        QString name;
        QString text;
        uint8_t kind = ChatLinePlain;
    } cases[] = {
        { false, "Ann", "see www.a.com now" },
        { true, "Ann", "see www.a.com now" },
        { false, "Ann", "www.first then HTTPS://Second.org/x?a=1&b=2 and http://third" },
        { false, "Ann", "a  www.x   www.y  \n  www.z\tend\nwww.w" },
        { false, "Ann", "go www.a.com\"><b>x</b>&y=1' now <br> www.b<br>c" },
        { false, "www.name.org", "the name is an address, http://x.y too" },
        { true, "www.name.org", "one line: http://x.y" },
        { false, "Ann", "\U0001F600www.a\U0001F600 b \u00FCwww.\u00FC" },
        // White space other than blanks and tabs inside an address: Qt folds it, the import path stays.
        { false, "Ann", "www.a\rb and www.c\u2003d and www.e\u00A0f" },
        // Characters inside an address that the import keeps, splits the paragraph at or replaces.
        { false, "Ann", QStringLiteral("www.a") + QChar(0) + QStringLiteral("b www.c") },
        { false, "Ann", QStringLiteral("www.a") + QChar(0xFDD0) + QStringLiteral("b www.c") },
        { true, "Ann", QStringLiteral("x www.a") + QChar(0xD800) + QStringLiteral("b www.c") },
        { false, "Ann", longLineOfAddresses() },
        // A line that is one address; addresses side by side across a line break; one address again
        // and again; the same address in the name's format and in the line's.
        { false, "Ann", "https://only.one/x" },
        { true, "Ann", "www.a\nwww.b\n\nwww.c" },
        { false, "Ann", "www.same/a www.same/a www.same/b http://other www.same/a\twww.same/b" },
        { true, "www.x", "www.x" },
        // The mail icon of a recorded line between an address in the name and one in the line.
        { true, "www.name.org", "recorded www.a", ChatLineRecorded },
        { false, "www.name.org", "recorded www.a", ChatLineRecorded },
        // Between two addresses, characters the document takes as breaks, frames or objects.
        { false, "Ann", "www.a \r www.b" },
        { false, "Ann", QStringLiteral("www.a ") + QChar(QChar::ParagraphSeparator) + QStringLiteral(" www.b") },
        { false, "Ann", QStringLiteral("www.a ") + QChar(QChar::LineSeparator) + QStringLiteral(" www.b") },
        { false, "Ann", QStringLiteral("www.a ") + QChar(0xFDD0) + QStringLiteral(" www.b ") + QChar(0xFDD1) },
        { true, "Ann", QStringLiteral("www.a ") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral(" www.b") },
        // Between addresses of one stretch: blanks and tabs folded, references, the mark character a
        // stretch stands as, characters kept as they stand and ones the import may not keep.
        { false, "Ann", "www.a  \t www.b\t\twww.c \t" },
        { true, "Ann", "www.a & 'q' \"x\" <b>y</b> www.b&c=<1> www.c" },
        { false, "Ann", "\uE000 www.a www.b \uE000" },
        { false, "Ann", "www.a \uE000 www.b" },
        { true, "Ann", "www.a \U0001F600 \u00E9\u0301 \u05D0 www.b" },
        { false, "Ann", "www.a \u200E x \u00AD www.b" },
        { false, "Ann", QStringLiteral("www.a ") + QChar(0x7) + QStringLiteral(" www.b") },
        { false, "Ann", QStringLiteral("www.a ") + QChar(0xD800) + QStringLiteral(" www.b") },
        { false, "Ann", QStringLiteral("www.a") + QChar(0xDC00) + QStringLiteral(" www.b") },
        // Several stretches in one line, split by line breaks, with text and blanks around the breaks.
        { false, "Ann", "x www.a www.b \n mid www.c  www.d\n\n www.e www.f y" },
        { true, "Ann", "www.a\twww.b\nwww.c www.d \n" },
        // Addresses holding character references, again and again and among plain ones, so their shown
        // texts are both resolved and found again.
        { false, "Ann", "www.a?x=1&y=2 www.b www.a?x=1&y=2 www.c'd\"e www.f<g>h www.b www.c'd\"e" },
        { true, "Ann", "x www.a&b\nwww.a&b www.c&d&e www.a&b" },
        // A character the import may not keep, then a line break, between two addresses: the break
        // still ends the stretch before it.
        { false, "Ann", "www.a \u200E\nwww.b www.c" },
        { true, "Ann", QStringLiteral("www.a x") + QChar(0x7) + QStringLiteral(" y\n www.b www.c") },
        // Hundreds of addresses, each its own.
        { false, "Ann", distinctAddresses(300) },
        // Right-to-left text around and inside addresses.
        { false, "\u05D3\u05E0\u05D4", "\u05E9\u05DC\u05D5\u05DD www.a.co.il \u05E2\u05D5\u05DC\u05DD" },
        { true, "Ann", "\u0645\u0631\u062D\u0628\u0627 https://ar.example/\u0645\u0633\u0627\u0631 \u0646\u0635" },
    };
    ChatRecvText* view = panel->historyView();
    for (const auto& c : cases) {
        // Set before the view is cleared, because a changed option renders the page again.
        panel->setDisplayOptions(true, false, false, false, c.oneLine);
        view->clear();
        panel->onRecvList({}, true);
        // The line between two others, so it goes both after a line and before one.
        const QString before = render(chatLine(6, "Cy", "before it", kT - 1));
        ChatRecord record = chatLine(7, c.name, c.text, kT, c.kind);
        // Recorded lines point to an item, and their icons are built from its id; plain lines go
        // without.
        if (ChatRecord::kindHasReference(c.kind))
            record.m_reference = Guid::generate();
        const QString line = render(record);
        const QString after = render(chatLine(8, "Bob", "after it www.b.c", kT + 1));
        // Read before the view is cleared, since the same view then takes the imported version.
        const std::vector<ShownPiece> made = shownPieces(view->document());
        const QString madeText = view->toPlainText();
        view->clear();
        // The returned HTML already holds headers and icons, so appending the three strings in the
        // same order is enough to build the document to compare with.
        view->append(before);
        view->append(line);
        view->append(after);
        const std::vector<ShownPiece> imported = shownPieces(view->document());
        EXPECT_EQ(madeText, view->toPlainText()) << c.text.toStdString();
        // Has to stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(made.size(), imported.size()) << c.text.toStdString();
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].position, imported[i].position) << c.text.toStdString() << " at " << i;
            EXPECT_EQ(made[i].text, imported[i].text) << c.text.toStdString() << " at " << i;
            // Compared by their properties: QTextFormat's own comparison also takes the order they were set in.
            EXPECT_TRUE(made[i].block == imported[i].block) << c.text.toStdString() << " at " << i;
            EXPECT_TRUE(made[i].chars == imported[i].chars)
                << c.text.toStdString() << " at " << i << ": " << made[i].text.toStdString() << " made "
                << printed(made[i].chars) << " imported " << printed(imported[i].chars);
        }
    }
}

TEST_F(ChatRenderTest, TheLinksOfALineAreItsAddresses)
{
    render(chatLine(7, "Ann", "www.a.com and https://b.org/p?q=1&r=2 then HTTP://C.NET", kT));
    QTextDocument* doc = panel->historyView()->document();
    EXPECT_EQ(anchors(doc), (QStringList { "http://www.a.com", "https://b.org/p?q=1&r=2", "HTTP://C.NET" }));
    QStringList tips;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor()) {
                tips << it.fragment().charFormat().toolTip();
                EXPECT_EQ(it.fragment().text(), it.fragment().charFormat().toolTip());
                EXPECT_TRUE(it.fragment().charFormat().fontUnderline());
            }
        }
    }
    EXPECT_EQ(tips, (QStringList { "www.a.com", "https://b.org/p?q=1&r=2", "HTTP://C.NET" }));
}

TEST_F(ChatRenderTest, AWebAddressWithMarkupStaysOneQuotedLink)
{
    render(chatLine(7, "Ann", "go www.a.com\"><b>x</b>&y=1' now", kT));
    const QStringList links = anchors(panel->historyView()->document());
    ASSERT_FALSE(links.isEmpty());
    for (const QString& href : links)
        EXPECT_EQ(href, "http://www.a.com\"><b>x</b>&y=1'");
    EXPECT_FALSE(panel->historyView()->toHtml().contains("font-weight:600"));
    EXPECT_TRUE(panel->historyView()->toPlainText().contains("go www.a.com\"><b>x</b>&y=1' now"));
}

TEST_F(ChatRenderTest, PagesHoldFiveHundredLines)
{
    QSignalSpy pages(panel.get(), &ChatWidget::pageCountChanged);
    for (int i = 1; i <= kChatPageLines; ++i)
        panel->addReceivedLine(chatLine(7, "Ann", QString::number(i), kT + uint32_t(i)), false);
    EXPECT_EQ(panel->currentPage(), 1);
    EXPECT_EQ(panel->pageCount(), 1);
    EXPECT_EQ(pages.count(), 0);

    panel->addReceivedLine(chatLine(7, "Ann", "501", kT + 501), false);
    EXPECT_EQ(panel->currentPage(), 2);
    EXPECT_EQ(panel->pageCount(), 2);
    EXPECT_GE(pages.count(), 1);
    // Counts from 0, so the first line of page two has index 500.
    EXPECT_EQ(panel->firstLine(), kChatPageLines);
    // The new page starts with a header, although the line follows another of Ann's by one second.
    // Without it the page would not say who is speaking.
    EXPECT_EQ(panel->historyView()->toPlainText().trimmed(), "Ann : 501");

    QSignalSpy alert(panel.get(), &ChatWidget::clearChatAlert);
    panel->onPrevButton();
    EXPECT_EQ(panel->currentPage(), 1);
    EXPECT_FALSE(panel->isOnLastPage());
    // Lines that arrive while an earlier page is shown are only stored.
    panel->addReceivedLine(chatLine(7, "Ann", "502", kT + 502), false);
    EXPECT_FALSE(panel->historyView()->toPlainText().contains("502"));
    // The alert is taken back when the user returns to the last page, where the waiting line can
    // be seen, and not when it arrives.
    EXPECT_EQ(alert.count(), 0);
    panel->onNextButton();
    EXPECT_EQ(alert.count(), 1);
    EXPECT_TRUE(panel->isOnLastPage());
    EXPECT_TRUE(panel->historyView()->toPlainText().contains("502"));
}

TEST_F(ChatRenderTest, ChangingAnOptionRendersThePageAgain)
{
    panel->addReceivedLine(chatLine(7, "Ann", "hello", kT), false);
    const QString before = panel->historyView()->toHtml();
    // These options give the same HTML as the ones in force before, so the change seen after the
    // next call comes from the time option alone.
    panel->setDisplayOptions(false, false, false, false, true);
    EXPECT_EQ(panel->historyView()->toHtml(), before);
    panel->setDisplayOptions(true, false, false, false, true);
    EXPECT_TRUE(panel->historyView()->toPlainText().contains("11/14/23 10:13 pm"));
}

TEST_F(ChatRenderTest, FontSetsFamilyAndSizeOfTheLines)
{
    QFont font("DejaVu Serif", 14);
    panel->setChatFont(font);
    // 14 px at 96 DPI, scaled with the screen.
    const QString size = QString::number(uiScaled(14, panel->screen()));
    EXPECT_TRUE(render(chatLine(7, "Ann", "x", kT)).contains("font-family:DejaVu Serif;font-size:" + size + "px;"));
}

TEST(ChatExportText, JoinsHeadersAndShrinksLineBreaks)
{
    // The break after a header's colon goes, together with the colon, while a colon within a line
    // stays. Two, three or four breaks become one, and five become two, so a wider gap can still
    // be seen.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "Ann : \nhello", "Ann hello" },
        { "a\n\nb", "a\nb" },
        { "a\n\n\nb", "a\nb" },
        { "a\n\n\n\nb", "a\nb" },
        { "a\n\n\n\n\nb", "a\n\nb" },
        { "x : y", "x : y" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatWidget::chatTextForExport(c.in), c.out) << c.in;
}

TEST(ChatExportText, ChoosesTheExtensionFromTheFilter)
{
    EXPECT_EQ(ChatWidget::exportPathFor("/d/log", "Text files (*.txt)"), "/d/log.txt");
    EXPECT_EQ(ChatWidget::exportPathFor("/d/log", "Html Files (*.html)"), "/d/log.html");
    // A name that already ends in .htm is kept whatever the filter says. With the Html filter .TXT
    // is not accepted as an ending, so .html goes behind it.
    EXPECT_EQ(ChatWidget::exportPathFor("/d/log.htm", "Text files (*.txt)"), "/d/log.htm");
    EXPECT_EQ(ChatWidget::exportPathFor("/d/log.TXT", "Html Files (*.html)"), "/d/log.TXT.html");
    // No name was chosen, so no bare ".html" may come out of it.
    EXPECT_EQ(ChatWidget::exportPathFor("", "Html Files (*.html)"), "");
}

// Adds a folder of its own, removed again by QTemporaryDir, and two lines by different senders, so
// an export holds two headers. The base SetUp has to come first because it makes the panel.
class ChatExportTest : public ChatRenderTest {
protected:
    void SetUp() override
    {
        ChatRenderTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Without times the text export gives "Ann first line", with nothing between the name and
        // the text.
        panel->setDisplayOptions(false, false, false, false, false);
        panel->addReceivedLine(chatLine(7, "Ann", "first line", kT), false);
        panel->addReceivedLine(chatLine(1000, "Me", "an answer", kT + 5), false);
    }
    // A file that cannot be opened gives empty bytes, which then fail the check for the byte order
    // mark.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(ChatExportTest, TheTextFilterWritesPlainTextWithAByteOrderMark)
{
    auto* answerer = answerNextModal<QFileDialog>([this](QFileDialog* d) {
        d->selectNameFilter("Text files (*.txt)");
        // The name has no extension, so the chosen filter has to supply ".txt".
        d->selectFile(dir.filePath("log"));
        // accept() is protected in QFileDialog, so it is called by its name.
        QMetaObject::invokeMethod(d, "accept");
    });
    panel->onSaveButton();
    // Checked without waiting: onSaveButton() returns after the chooser has been dealt with.
    EXPECT_TRUE(answerer->answered());
    delete answerer;
    const QByteArray bytes = read(dir.filePath("log.txt"));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the mark, so that it does not become part of the text.
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.contains("Ann first line")) << text.toStdString();
    EXPECT_TRUE(text.contains("Me an answer")) << text.toStdString();
    EXPECT_FALSE(text.contains("<"));
    EXPECT_EQ(panel->lastSaveFolder(), QDir(dir.path()).absolutePath());
}

TEST_F(ChatExportTest, ThePanelGoingWhileTheChooserIsOpenWritesNothing)
{
    // The panel here is the window: closing the room window takes the chooser and the panel along.
    auto* answerer = answerNextModal<QFileDialog>([this](QFileDialog* d) {
        d->selectFile(dir.filePath("log"));
        // Destroys the panel while its onSaveButton() is still waiting for the chooser. When the
        // call goes on, the object is gone, so it must notice this and leave without touching a
        // member or writing a file.
        panel.reset();
    });
    panel->onSaveButton();
    EXPECT_TRUE(answerer->answered());
    delete answerer;
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(ModalAnswerer::findTopLevel<QFileDialog>(false), nullptr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ChatExportTest, AnHtmNameWritesHtml)
{
    // The ending decides the format here, without a chooser or a filter.
    ASSERT_TRUE(panel->saveToFile(dir.filePath("log.htm")));
    const QByteArray bytes = read(dir.filePath("log.htm"));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString html = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML")) << html.left(40).toStdString();
    EXPECT_TRUE(html.contains("first line"));
    // The export is laid out in a view of its own, which has to stay out of sight and be empty
    // again afterwards.
    EXPECT_TRUE(panel->exportView()->isHidden());
    EXPECT_TRUE(panel->exportView()->toPlainText().isEmpty());
}

// Lines longer than 20,000 characters (four times the 5000 this client sends) are cut when the panel
// takes them, from a single line and from the history bulk alike, so pages and exports hold the cut line.
TEST_F(ChatExportTest, LongLinesAreCutToTwentyThousandCharactersOnEveryRoad)
{
    constexpr int kBound = 20000;
    const QString smiley = QStringLiteral("\U0001F600");
    const struct {
        const char* road;
        QString text;
        QString name;
        int keptText; // characters of the text kept
        int keptName;
        int logLines;
    } cases[] = {
        { "line", QString(3 * kBound, 'x'), "Ann", kBound, 3, 1 },
        { "bulk", QString(3 * kBound, 'x'), "Ann", kBound, 3, 1 },
        { "line", QString(kBound, 'x'), "Ann", kBound, 3, 0 },
        { "bulk", QString(kBound, 'x'), QString(kBound + 1, 'n'), kBound, kBound, 1 },
        // A surrogate pair across the bound goes whole.
        { "line", QString(kBound - 1, 'x') + smiley + "tail", "Ann", kBound - 1, 3, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.road) + " " + std::to_string(c.text.size()));
        // Made anew for each case, so the entries of an earlier one are not counted.
        testsupport::LogCapture log;
        const ChatRecord line = chatLine(7, c.name, c.text, kT + 20);
        if (QLatin1String(c.road) == QLatin1String("line")) {
            // Empties the history, because the single line is added to what is there, while the
            // other road replaces it.
            panel->onRecvList({}, true);
            panel->addReceivedLine(line, false);
        } else {
            panel->onRecvList({ line }, true);
        }
        ASSERT_EQ(panel->lineCount(), 1);
        EXPECT_EQ(panel->lineAt(0).m_text.size(), c.keptText);
        // The smiley takes two UTF-16 units. After 19,999 letters its first half would be the last
        // unit allowed and its second half one too many, so both go and 19,999 units stay.
        EXPECT_EQ(panel->lineAt(0).m_text, c.text.left(c.keptText));
        EXPECT_EQ(panel->lineAt(0).m_senderName.size(), c.keptName);
        EXPECT_EQ(log.count("Chat line from user 7 cut from "), c.logLines) << log.text().toStdString();
        // Times are off and the names hold no x, so the count is that of the line's text.
        EXPECT_EQ(panel->historyView()->toPlainText().count('x'), c.keptText);

        ASSERT_TRUE(panel->saveToFile(dir.filePath("long.txt")));
        const QString exported = QString::fromUtf8(read(dir.filePath("long.txt")));
        EXPECT_EQ(exported.count('x'), c.keptText);
        EXPECT_FALSE(exported.contains("tail"));
    }
}

TEST_F(ChatExportTest, ExportNeverAsksForTranslations)
{
    panel->setTranslationEnabled(true);
    panel->setAutoTranslateFlag(true);
    panel->addReceivedLine(chatLine(7, "Ann", "bonjour", kT + 9, ChatLineLanguage, "fr"), false);
    // Set up after the line was added, because showing a French line may itself ask for a
    // translation; what counts here is the export.
    QSignalSpy spy(panel.get(), &ChatWidget::translateText);
    ASSERT_TRUE(panel->saveToFile(dir.filePath("log.html")));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(QString::fromUtf8(read(dir.filePath("log.html"))).contains("translate"));
    // Both switches must be as before, so whatever the export does to keep translation out has to
    // be undone.
    EXPECT_TRUE(panel->autoTranslate());
    EXPECT_TRUE(panel->translationEnabled());
}

// Catches the file that printing hands to the desktop, so no program starts during the test. The
// handler holds for the whole process, hence the destructor takes it back.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST_F(ChatExportTest, PrintOpensTheSavedHistory)
{
    OpenedFiles opened;
    // Printing writes the history as HTML under a fixed name in the home folder, not in the test's
    // temporary one, and then has it opened.
    panel->onPrintButton();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(QDir::homePath() + "/palvekChat.html"));
    EXPECT_TRUE(read(QDir::homePath() + "/palvekChat.html").startsWith("\xEF\xBB\xBF"));
}

TEST_F(ChatExportTest, SaveAndPrintNeedRoomChatPermission)
{
    OpenedFiles opened;
    // Takes RoomChat away after SetUp has added its lines, so there is a history to save and the
    // missing permission alone stands in the way.
    grantRoomPermissions(room, { RoomPermission::SendChat });
    EXPECT_FALSE(panel->saveToFile(dir.filePath("log.txt")));
    // The permission is looked at before the file is created, so a refusal leaves no empty file
    // behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("log.txt")));
    panel->onPrintButton();
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(takeDialogTexts(),
        (QStringList { "Sorry, you do not have permission to do this right now.",
            "Sorry, you do not have permission to do this right now." }));
}

} // namespace

#include "chatRender_test.moc"
