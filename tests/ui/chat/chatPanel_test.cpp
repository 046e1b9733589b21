// The chat panel: sending, typing notices, receiving, sounds, deletion and hot links.
#include "chatTestSupport.h"

#include "protocol/roomRoles.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/markupProbe.h"
#include "support/modalAnswerer.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/translateToolbox.h"
#include "ui/chat/vedit.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

namespace {

// Follows ChatWidget from a key press to the message it sends, and from a received line to the
// page, the sound and the links it gives. Most tests begin with ready(), which builds the panel
// and hands it an empty history; outgoing messages are then read from what the fixture's room
// recorded, and warnings from takeDialogTexts(), which empties its list. The ChatPanelReceive
// tests build their own fixture, since the permissions, the kind of room or the entry time have to
// be in place before make(). OpenedUrls stands in for the desktop, so a followed link is collected
// instead of launched.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        // Handlers are registered per scheme for the whole process, so the destructor takes back
        // the same three; otherwise they would reach into later tests.
        for (const char* scheme : { "file", "http", "https" })
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedUrls() override
    {
        for (const char* scheme : { "file", "http", "https" })
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    // QDesktopServices finds this by its name, "open", so it has to stay a slot taking a QUrl, and
    // the class needs Q_OBJECT and the moc include at the end.
    void open(const QUrl& url) { urls << url; }
};

// GoogleTest makes a new object for each test, so the room, the panel and the recorded messages
// start fresh.
class ChatPanelTest : public ::testing::Test, public ChatPanelFixture {
protected:
    ChatPanelTest()
        : ChatPanelFixture({ RoomPermission::RoomChat })
    {
    }
    // Drops the warnings a test did not ask for, so they are not counted in the next one.
    void TearDown() override { takeDialogTexts(); }

    // The panel with an empty history, ready to show lines.
    ChatWidget* ready()
    {
        ChatWidget* p = make();
        p->onRecvList({}, true);
        return p;
    }
    // Puts the text in at once instead of key by key. The hint is cleared first, so the new text
    // is not taken for the placeholder, and the cursor ends up where typing would leave it.
    void type(const QString& text)
    {
        panel->input()->clearHint();
        panel->input()->setPlainText(text);
        panel->input()->moveCursor(QTextCursor::End);
    }
};

TEST_F(ChatPanelTest, SendsExactlyFiveThousandCharacters)
{
    ready();
    panel->chatLanguage = QStringLiteral("de");
    // The limit itself is still allowed: 5000 characters go out here, 5001 are refused in the next
    // test.
    type(QString(kChatMaxMessageChars, QLatin1Char('a')));
    QTest::keyClick(panel->input(), Qt::Key_Return);

    const auto lines = sentWith(OP_CHAT_LINE);
    ASSERT_EQ(lines.size(), 1u);
    const ChatRecord r = lines[0].line();
    EXPECT_EQ(r.m_text.size(), kChatMaxMessageChars);
    EXPECT_EQ(r.m_senderName, "Me");
    EXPECT_EQ(r.m_senderId, 1000u);
    // The kind and the language code follow from chatLanguage, set above; the name and the id are
    // those of the local user.
    EXPECT_EQ(r.m_kind, ChatLineLanguage);
    EXPECT_EQ(r.m_language, "de");
    EXPECT_EQ(r.m_font, panel->chatFont().toString());
    EXPECT_TRUE(panel->input()->toPlainText().isEmpty());
    // The sender's own line is added while sending, without waiting for anything to come back from
    // the room.
    EXPECT_EQ(panel->lineCount(), 1);
    EXPECT_TRUE(takeDialogTexts().isEmpty());
}

TEST_F(ChatPanelTest, RefusesOneCharacterTooManyAndKeepsTheText)
{
    ready();
    const QString text(kChatMaxMessageChars + 1, QLatin1Char('b'));
    type(text);
    QTest::keyClick(panel->input(), Qt::Key_Return);

    EXPECT_TRUE(sentWith(OP_CHAT_LINE).empty());
    EXPECT_EQ(panel->lineCount(), 0);
    // The refused text stays in the box, so the user can shorten it instead of typing it again.
    EXPECT_EQ(panel->input()->toPlainText(), text);
    EXPECT_EQ(takeDialogTexts(),
        QStringList { "Too many characters: 5001.\nPlease limit your chat message to less than 5000 characters." });
}

TEST_F(ChatPanelTest, AMessageStartingWithShiftEnterGetsTwoLineBreaks)
{
    ready();
    // One Shift+Return ahead of "hi" goes out as two line breaks. The mark behind this must be
    // gone after sending, or the next message would be treated as starting with a break too.
    QTest::keyClick(panel->input(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(panel->input(), "hi");
    QTest::keyClick(panel->input(), Qt::Key_Return);

    const auto lines = sentWith(OP_CHAT_LINE);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line().m_text, "\n\nhi");
    EXPECT_FALSE(panel->input()->hasLeadingLineBreak());
}

TEST_F(ChatPanelTest, WarnsOnceWhenTheHistoryReachesTenThousandLines)
{
    make();
    QList<ChatRecord> bulk;
    // Loads 9998 lines in one go. The two sends that follow bring the count to 9999, still silent,
    // and to 10000, which warns; the third goes to 10001 without a second warning.
    for (int i = 0; i < kChatHistoryWarnLines - 2; ++i)
        bulk << chatLine(7, "Ann", QString::number(i), 1000 + uint32_t(i));
    panel->onRecvList(bulk, true);

    type("line 9999");
    panel->onSend();
    EXPECT_EQ(panel->lineCount(), kChatHistoryWarnLines - 1);
    EXPECT_TRUE(takeDialogTexts().isEmpty());

    type("line 10000");
    panel->onSend();
    EXPECT_EQ(takeDialogTexts(),
        QStringList { "The chat history is full. Older entries will be discarded as new lines are added. Please save "
                      "and clear chat." });

    type("line 10001");
    panel->onSend();
    EXPECT_TRUE(takeDialogTexts().isEmpty());
    // Nothing is discarded.
    EXPECT_EQ(panel->lineCount(), kChatHistoryWarnLines + 1);
    EXPECT_EQ(panel->lineAt(0).m_text, "0");
}

TEST_F(ChatPanelTest, WithTheLinkDownNothingIsShownAsSent)
{
    ready();
    // Makes sending fail from here on. The typed text must stay in the box, and the history gets a
    // single line from "*error*" in place of the message.
    connected = false;
    type("are you there?");
    QTest::keyClick(panel->input(), Qt::Key_Return);

    EXPECT_TRUE(sentWith(OP_CHAT_LINE).empty());
    EXPECT_EQ(panel->input()->toPlainText(), "are you there?");
    ASSERT_EQ(panel->lineCount(), 1);
    EXPECT_EQ(panel->lineAt(0).m_senderName, "*error*");
    EXPECT_TRUE(panel->lineAt(0).m_text.contains("not sent"));
    const QString shown = panel->historyView()->toPlainText();
    EXPECT_TRUE(shown.contains("not sent"));
    EXPECT_FALSE(shown.contains("are you there?"));

    // Once the link is back the same text goes out.
    connected = true;
    QTest::keyClick(panel->input(), Qt::Key_Return);
    // Exactly one message: the failed attempt was not queued to go out along with this one.
    ASSERT_EQ(sentWith(OP_CHAT_LINE).size(), 1u);
    EXPECT_EQ(sentWith(OP_CHAT_LINE)[0].line().m_text, "are you there?");
}

TEST_F(ChatPanelTest, OneTypingNoticePerMessage)
{
    ready();
    QTest::keyClicks(panel->input(), "abc");
    ASSERT_EQ(sentWith(OP_CHAT_TYPING).size(), 1u);
    EXPECT_EQ(sentWith(OP_CHAT_TYPING)[0].firstString(), "Me");
    // Return gives no notice itself but ends the message, so the "d" that follows counts as a
    // first key again.
    QTest::keyClick(panel->input(), Qt::Key_Return);
    EXPECT_EQ(sentWith(OP_CHAT_TYPING).size(), 1u);
    QTest::keyClicks(panel->input(), "de");
    EXPECT_EQ(sentWith(OP_CHAT_TYPING).size(), 2u);
}

TEST_F(ChatPanelTest, TypingLabelClearsAfterSixtySecondsOrWithAnyLine)
{
    ready();
    panel->showTyping("Ann");
    EXPECT_EQ(panel->typingLabel()->text(), "Ann is typing a chat message");
    ASSERT_TRUE(panel->typingTimer()->isActive());
    EXPECT_EQ(panel->typingTimer()->interval(), 60000); // sixty seconds
    // Emits the timer's signal by name instead of waiting a minute. This does not make the timer
    // run out, so it is the connected handler that has to stop it, as the check below wants.
    QMetaObject::invokeMethod(panel->typingTimer(), "timeout");
    EXPECT_TRUE(panel->typingLabel()->text().isEmpty());
    EXPECT_FALSE(panel->typingTimer()->isActive());

    panel->showTyping("Bob");
    EXPECT_FALSE(panel->typingLabel()->text().isEmpty());
    // The line comes from the local user and not from Bob, and still clears the label.
    panel->addReceivedLine(chatLine(1000, "Me", "mine", 5), false);
    EXPECT_TRUE(panel->typingLabel()->text().isEmpty());
    EXPECT_FALSE(panel->typingTimer()->isActive());
}

// Other participants' names and lines, and the speech service's words, reach the panel as text.
TEST_F(ChatPanelTest, NamesLinesAndDictatedWordsShowMarkupAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    ready();
    panel->show();
    // Runs each text through three roads: the typing label, the input box and a history line,
    // where it serves as the sender's name and as the text.
    for (const QString& text : probe.texts()) {
        probe.pictureOpened();
        panel->showTyping(text);
        EXPECT_TRUE(probe.labelShowsAsText(panel->typingLabel(), text)) << text.toStdString();

        probe.pictureOpened();
        panel->input()->clear();
        panel->appendToInput(text);
        // grab() makes Qt lay out and paint the widget, so a picture named in markup that was
        // taken as such would have been fetched by the time the probe is asked.
        panel->input()->grab();
        EXPECT_FALSE(probe.pictureOpened()) << text.toStdString();
        EXPECT_EQ(panel->input()->toPlainText(), text);

        probe.pictureOpened();
        panel->addReceivedLine(chatLine(1000, text, text, 5), false);
        panel->historyView()->grab();
        EXPECT_FALSE(probe.pictureOpened()) << text.toStdString();
        EXPECT_TRUE(panel->historyView()->toPlainText().contains(text))
            << panel->historyView()->toPlainText().toStdString();
    }
}

TEST(ChatPanelReceive, DropsLinesWithoutRoomChatPermission)
{
    // SendChat alone is not enough to receive. The line asks for a sound, and yet it is neither
    // stored nor heard.
    ChatPanelFixture f({ RoomPermission::SendChat });
    f.make()->onRecvList({}, true);
    f.panel->addReceivedLine(chatLine(7, "Ann", "hello", 10), true);
    EXPECT_EQ(f.panel->lineCount(), 0);
    EXPECT_EQ(f.panel->chatSoundCount(), 0);
}

TEST(ChatPanelReceive, EntryTimeFilterDiffersBetweenBulkAndSingleLines)
{
    ChatPanelFixture f;
    const uint32_t entry = 1700000000;
    f.room.setEntryTime(entry);
    f.make();
    // The bulk keeps lines later than the entry second, so of entry - 1, entry and entry + 1 the
    // last one stays. A single line is also kept when it carries the entry second itself, as
    // checked below.
    f.panel->onRecvList({ chatLine(7, "Ann", "before", entry - 1), chatLine(7, "Ann", "at entry", entry),
                            chatLine(7, "Ann", "after", entry + 1) },
        false);
    ASSERT_EQ(f.panel->lineCount(), 1);
    EXPECT_EQ(f.panel->lineAt(0).m_text, "after");

    f.panel->addReceivedLine(chatLine(7, "Ann", "at entry alone", entry), false);
    f.panel->addReceivedLine(chatLine(7, "Ann", "too old", entry - 1), false);
    ASSERT_EQ(f.panel->lineCount(), 2);
    EXPECT_EQ(f.panel->lineAt(1).m_text, "at entry alone");
}

TEST(ChatPanelReceive, InACallRoomTheOtherParticipantsFirstLineSounds)
{
    ChatPanelFixture f({ RoomPermission::RoomChat, RoomPermission::FullCallHistory });
    f.room.setSessionKind(SessionKindPrivateCall);
    // With the other participant's id first, an alert is pending for a line from them; the next
    // test swaps the ids and finds none.
    f.room.setCallUserIds(2000, 1000);
    f.make()->onRecvList({}, true);
    ASSERT_TRUE(f.panel->callAlertPending());

    // The user's own line makes no sound, although it asks for one, and leaves the alert pending
    // for the other side.
    f.panel->addReceivedLine(chatLine(1000, "Me", "own first", 10), true);
    EXPECT_EQ(f.panel->chatSoundCount(), 0);
    EXPECT_TRUE(f.panel->callAlertPending());

    // Sounds although it does not ask to, because the alert is pending, and uses the alert up.
    // After that the sound follows the last argument: "again" is silent and "asked" brings the
    // count to 2. With chatSoundOn off even a line that asks stays silent.
    f.panel->addReceivedLine(chatLine(2000, "Ann", "hello", 11), false);
    EXPECT_EQ(f.panel->chatSoundCount(), 1);
    EXPECT_FALSE(f.panel->callAlertPending());

    f.panel->addReceivedLine(chatLine(2000, "Ann", "again", 12), false);
    EXPECT_EQ(f.panel->chatSoundCount(), 1);
    f.panel->addReceivedLine(chatLine(1000, "Me", "own", 13), true);
    EXPECT_EQ(f.panel->chatSoundCount(), 1);
    f.panel->addReceivedLine(chatLine(2000, "Ann", "asked", 14), true);
    EXPECT_EQ(f.panel->chatSoundCount(), 2);
    f.panel->chatSoundOn = false;
    f.panel->addReceivedLine(chatLine(2000, "Ann", "muted", 15), true);
    EXPECT_EQ(f.panel->chatSoundCount(), 2);
}

TEST(ChatPanelReceive, InACallRoomOpenedByTheUserOnlyNotifiedLinesSound)
{
    ChatPanelFixture f({ RoomPermission::RoomChat });
    f.room.setSessionKind(SessionKindPrivateCall);
    f.room.setCallUserIds(1000, 2000);
    f.make()->onRecvList({}, true);
    f.panel->addReceivedLine(chatLine(2000, "Ann", "hello", 11), false);
    EXPECT_EQ(f.panel->chatSoundCount(), 0);
    EXPECT_FALSE(f.panel->callAlertPending());
    // Without permission 74 the full history is not shown in a call room.
    EXPECT_FALSE(f.panel->showAllHistory());
}

TEST_F(ChatPanelTest, DeletingTheHistorySendsOneMessageAndEmptiesThePages)
{
    ready();
    panel->addReceivedLine(chatLine(7, "Ann", "one", 10), false);
    QSignalSpy pages(panel.get(), &ChatWidget::pageCountChanged);
    // Set up before the question is asked, so that something is there to press Yes when the dialog
    // appears.
    auto* answerer = answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { d->yesButton()->click(); });
    panel->askDeleteHistory();
    // Keeps the event loop turning until the dialog has been answered, so the checks below do not
    // run too early.
    QTRY_VERIFY(answerer->answered());
    delete answerer;
    EXPECT_EQ(sentWith(OP_CHAT_DELETE).size(), 1u);
    EXPECT_TRUE(sentWith(OP_CHAT_DELETE)[0].payload.isEmpty());
    EXPECT_EQ(panel->lineCount(), 0);
    // An empty history still counts as one page, so the page numbers do not fall to 0.
    EXPECT_EQ(panel->currentPage(), 1);
    EXPECT_EQ(panel->pageCount(), 1);
    EXPECT_GE(pages.count(), 1);

    panel->canDelete = false;
    panel->askDeleteHistory();
    EXPECT_EQ(takeDialogTexts(), QStringList { "Sorry, you do not have permission to delete content in this room." });
    // Still the one message from before: without the permission the user gets a warning and
    // nothing is sent.
    EXPECT_EQ(sentWith(OP_CHAT_DELETE).size(), 1u);
}

// ---- Links ----

// The anchors of the view's document, in order, as the view hands them over.
QStringList anchorsOf(QTextDocument* doc)
{
    QStringList hrefs;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Qt splits a link into several fragments where the character format changes, so
            // neighbours with the same href count once. Two separate links to the same address in
            // a row would count once as well.
            if (f.isAnchor() && !f.anchorHref().isEmpty() && (hrefs.isEmpty() || hrefs.last() != f.anchorHref()))
                hrefs << f.anchorHref();
        }
    }
    return hrefs;
}

// Clicks the first anchor whose href starts with the prefix, with the mouse.
bool clickAnchor(ChatRecvText* view, const QString& prefix)
{
    QTextDocument* doc = view->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            if (f.isAnchor() && f.anchorHref().startsWith(prefix)) {
                QTextCursor c(doc);
                c.setPosition(frag.position());
                const QRect r = view->cursorRect(c);
                // cursorRect() gives the place just before the link's first character, in viewport
                // coordinates. Three pixels to the right lies inside that character or icon, which
                // is why the click goes to the viewport. The result true says that a link was
                // found and clicked, not that it was followed.
                const QPoint at(r.right() + 3, r.center().y());
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                return true;
            }
        }
    }
    return false;
}

class ChatLinkTest : public ChatPanelTest {
protected:
    // clickAnchor() needs real positions, so the panel gets a size, is shown, and has its pending
    // layout events handled before a test adds lines.
    void SetUp() override
    {
        ready();
        panel->resize(500, 400);
        panel->show();
        QApplication::processEvents();
    }
};

TEST_F(ChatLinkTest, WebLinksOpenInTheBrowserWhateverTheLetterCase)
{
    OpenedUrls opened;
    panel->onHotLink(QUrl("HTTP://example.com/a"));
    panel->onHotLink(QUrl("https://example.org/b"));
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0].host(), "example.com");
    EXPECT_EQ(opened.urls[1], QUrl("https://example.org/b"));

    panel->addReceivedLine(chatLine(7, "Ann", "look at www.example.net/x?a=1&b=2 now", 10), false);
    ASSERT_TRUE(clickAnchor(panel->historyView(), "http://www.example.net"));
    ASSERT_EQ(opened.urls.size(), 3);
    EXPECT_EQ(opened.urls[2], QUrl("http://www.example.net/x?a=1&b=2"));
}

TEST_F(ChatLinkTest, ACapitalDeleteIsAContentIdNotADeletion)
{
    // Refusing to play makes the chosen road visible: the prefix is compared with its letter case,
    // so this link ends in the playing warning and not in a question about deleting.
    panel->canPlay = false;
    panel->onHotLink(QUrl("Delete_" + guidToString(Guid::generate())));
    EXPECT_EQ(takeDialogTexts(), QStringList { "Sorry, you do not have permission to play this recording" });
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(ChatLinkTest, DeleteLinkAsksAndDeletesTheItemButKeepsTheLine)
{
    const Guid item = Guid::generate();
    ChatRecord line = chatLine(7, "Ann", "a recorded message", 10, ChatLineRecorded);
    line.m_reference = item;
    panel->addReceivedLine(line, false);
    // One link to play the item and one to delete it.
    ASSERT_EQ(anchorsOf(panel->historyView()->document()).size(), 2);

    QString asked;
    auto* answerer = answerNextModal<VDialog>([&asked](VDialog* d) {
        asked = d->text();
        d->okButton()->click();
    });
    ASSERT_TRUE(clickAnchor(panel->historyView(), "delete_"));
    QTRY_VERIFY(answerer->answered());
    delete answerer;
    // Lets what the answer has set off finish before the sent messages are looked at.
    QApplication::processEvents();
    EXPECT_EQ(asked, "Delete message?");

    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].opcode, OP_CONTENT);
    const QByteArray expected = PayloadWriter().guid(item).u32(1).str("RetainRecordings").str("false");
    // The deletion goes out as a content message that names the item and sets RetainRecordings to
    // false. The bytes around this part are not compared.
    EXPECT_TRUE(room.sent[0].payload().contains(expected));
    EXPECT_EQ(panel->lineCount(), 1);
}

TEST_F(ChatLinkTest, PlayLinkMakesAKnownItemCurrent)
{
    const Guid known = Guid::generate();
    const Guid unknown = Guid::generate();
    contentIds << known;
    // The unknown item comes first, so the click below, which takes the first match, lands on it.
    // "%7B" is the opening brace of the id, percent-encoded in the href.
    for (const Guid& id : { unknown, known }) {
        ChatRecord line = chatLine(7, "Ann", "recorded", 10, ChatLineRecorded);
        line.m_reference = id;
        panel->addReceivedLine(line, false);
    }
    ASSERT_TRUE(clickAnchor(panel->historyView(), "%7B"));
    // The panel looked the id up, did not find it, and so sent nothing.
    EXPECT_EQ(lookedUp, QList<Guid> { unknown });
    EXPECT_TRUE(room.sent.empty());

    panel->onHotLink(QUrl(guidToString(known)));
    EXPECT_EQ(room.requestedItemId(), known);
    EXPECT_EQ(room.currentItemId(), known);
    ASSERT_FALSE(room.sent.empty());
    EXPECT_EQ(room.sent[0].opcode, OP_SET_CURRENT_CONTENT);
}

TEST_F(ChatLinkTest, TranslateLinkGivesBackTheLineText)
{
    panel->setTranslationEnabled(true);
    // With automatic translation off, a line in another language carries a link instead of being
    // sent off at once.
    panel->setAutoTranslateFlag(false);
    panel->targetLanguage = "en";
    // Holds characters with a meaning in HTML or in a URL, which have to survive the way into the
    // href and back. The line break comes back as a plus sign.
    const QString text = "1 < 2 & 3 > 2\nsee #5 at 100% \"now\"";
    panel->addReceivedLine(chatLine(7, "Ann", text, 10, ChatLineLanguage, "de"), false);
    QSignalSpy spy(panel.get(), &ChatWidget::translateText);
    ASSERT_TRUE(clickAnchor(panel->historyView(), "translate_"));
    ASSERT_EQ(spy.count(), 1);
    QString expected = text;
    expected.replace('\n', '+');
    EXPECT_EQ(spy[0][0].toString(), expected);
    EXPECT_EQ(spy[0][1].toString(), "de");
    EXPECT_EQ(spy[0][2].toString(), "en");

    QSignalSpy speak(panel.get(), &ChatWidget::speakChat);
    // The code between the two underscores is the language, and the rest is the text, whose
    // character references are resolved before it is spoken.
    panel->onHotLink(QUrl("speakit_fr_a&lt;b&gt;&nbsp;c"));
    ASSERT_EQ(speak.count(), 1);
    EXPECT_EQ(speak[0][0].toString(), "a<b> c");
    EXPECT_EQ(speak[0][1].toString(), "fr");
}

} // namespace

#include "chatPanel_test.moc"
