// The shared notes view against a recording room: the stored form of the document (payloads, aligned-list
// wrappers, document names), who holds the editing and what goes out, the permissions, formatting and
// lists, the notes' own shortcuts, printing and the three exports.
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/drivenTimers.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/printedPages.h"
#include "support/recordingRoomApi.h"
#include "support/requiredTools.h"
#include "support/scaledRuns.h"
#include "support/testGuid.h"
#include "ui/content/notesWidget.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/vDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// The id the recording room gives the local user. The tests use 2002 and 2003 for other people and
// 0 for nobody.
constexpr uint64_t kLocalUser = 1000;

// Replaces the local user's permissions in the room with exactly the listed ones. The widget does
// not follow by itself in these tests: they call applyPermissions afterwards to bring menus, bars
// and editor in line. An id of 128 or more would fall outside the 16 bytes.
void grant(RoomApi& room, std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission p : ids) {
        const int id = int(p);
        // The casts keep the arithmetic unsigned where char is signed. Id 7 sets 0x01 in byte 0,
        // and id 8 starts the next byte with 0x80.
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// The notes messages of 185 the room sent: user id and name.
QList<QPair<uint64_t, QString>> takeNotices(const RecordingRoomApi& room)
{
    // Reads the room's record without clearing it, so every call returns the notices since the
    // room was made. Tests that call it twice therefore compare running totals, not what was added
    // in between.
    QList<QPair<uint64_t, QString>> out;
    for (const SentRoomMessage& s : room.sent) {
        if (s.opcode != OP_TAKE_NOTES_EDIT)
            continue;
        QObjMsg msg(s.bytes);
        // Reading has to start at the payload, and then follow the order in which the fields were
        // written: first the 64-bit user id, then the name. A release appears as id 0 with an
        // empty name.
        msg.rewindPayload();
        uint64_t user = 0;
        msg.readU64(user);
        out << qMakePair(user, msg.readString());
    }
    return out;
}

// qCompress puts the unpacked length in four bytes, highest byte first, before the zlib data.
// Tests further down forge exactly those four bytes.
QByteArray compressedText(const QString& text)
{
    return qCompress(text.toUtf8());
}

// Gives each test a presenter with all four notes permissions, a named document and an editor that
// nobody holds yet. The window is not shown; tests that need focus, painting or real layout call
// show themselves.
class NotesWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gProductName = QStringLiteral("Palvek");
        room.setMeetingRole(MeetingRolePresenter);
        // Role and permissions go into the room before the widget is made, because
        // applyPermissions below takes its answer from the room.
        grant(room,
            { RoomPermission::Notes, RoomPermission::Print, RoomPermission::Export, RoomPermission::NavigateContent });
        notes = std::make_unique<NotesWidget>(&room, nullptr);
        notes->setLocalNameSource([] { return QStringLiteral("Cara Test"); });
        notes->applyPermissions();
        notes->setItem(testsupport::guidOf(0x31), testsupport::guidOf(0x32));
        notes->setDocumentName(QStringLiteral("Minutes"));
        notes->resize(800, 500);
    }
    // Runs while the notes widget still exists, since the fixture's members are destroyed only
    // afterwards. deleteLater leaves the dialogs alive during the loop over the top-level widgets.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w) || qobject_cast<QFileDialog*>(w))
                w->deleteLater();
        QApplication::processEvents();
    }
    // Loads text the way a peer's text arrives. It therefore neither takes the editing nor leaves
    // an update pending, and tests can start from known text with no notice in the room.
    void setPlain(const QString& text) { notes->applyRemoteText(compressedText(text), false); }
    // Start becomes the anchor and end the cursor; equal values give a bare cursor. textCursor
    // returns a copy, so the change reaches the editor only through setTextCursor.
    QTextCursor selectRange(int start, int end)
    {
        QTextCursor c = notes->editor()->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        notes->editor()->setTextCursor(c);
        return c;
    }

    // Declared before the widget so that it is destroyed after it: the widget is built with a
    // pointer to this room.
    RecordingRoomApi room { kLocalUser };
    std::unique_ptr<NotesWidget> notes;
};

// ---- The stored form ----

TEST_F(NotesWidgetTest, PayloadsLoadAsTheirTextWhateverFormTheyCome)
{
    struct Case {
        const char* what;
        QByteArray payload;
        bool rich;
        QString plain;
    };
    // The title belongs to the head of the page and must not turn up in the shown text, so only
    // "Hello there" is expected.
    const QString titled = QStringLiteral("<html><head><title>Ostrel Palvek Notes (x)</title></head><body><p>Hello "
                                          "there</p></body></html>");
    // The rich flag counts only for packed data: the raw "<b>raw</b>" is shown with its tags as
    // letters. Payloads with a zero byte inside need their length given, 12 for "kept", the zero
    // and "dropped", because a plain literal would end there. The forged header 7f ff ff ff claims
    // nearly two gigabytes before three bytes of data and is read as raw text.
    const Case cases[] = {
        { "one blank byte", QByteArray(" "), true, QStringLiteral(" ") },
        { "empty", QByteArray(), true, QString() },
        { "not compressed", QByteArray("plain words"), false, QStringLiteral("plain words") },
        { "not compressed, rich", QByteArray("<b>raw</b>"), true, QStringLiteral("<b>raw</b>") },
        { "compressed plain", compressedText(QStringLiteral("line one\nline two")), false,
            QStringLiteral("line one\nline two") },
        { "compressed rich", compressedText(titled), true, QStringLiteral("Hello there") },
        { "ends at a zero byte", qCompress(QByteArray("kept\0dropped", 12)), false, QStringLiteral("kept") },
        { "raw text ends at a zero byte", QByteArray("raw\0rest", 8), false, QStringLiteral("raw") },
        // A header claiming gigabytes is not unpacked.
        { "claims too much",
            QByteArray("\x7f\xff\xff\xff"
                       "abc",
                7),
            false,
            QString::fromUtf8(QByteArray("\x7f\xff\xff\xff"
                                         "abc",
                7)) },
    };
    for (const Case& c : cases) {
        // One widget takes the cases in turn, so each payload also has to replace the text of the
        // one before.
        notes->applyRemoteText(c.payload, c.rich);
        EXPECT_EQ(notes->editor()->toPlainText(), c.plain) << c.what;
    }
}

TEST_F(NotesWidgetTest, WrappersStayInRichTextWithoutTheNotesTitle)
{
    // The page is titled "Other", so it does not count as a notes document, and the wrapper in it
    // has to survive both unwrapping and loading.
    const QString wrapped = QStringLiteral("<html><head><title>Other</title></head><body>")
        + NotesWidget::wrapAlignedLists(
            QStringLiteral("<ul style=\"x\"><li align=\"center\" style=\"y\">item</li></ul>"))
        + QStringLiteral("</body></html>");
    ASSERT_TRUE(wrapped.contains(QLatin1String("<!-- Ostrel Palvek Table.")));
    EXPECT_EQ(NotesWidget::unwrapAlignedLists(wrapped), wrapped);
    EXPECT_EQ(NotesWidget::payloadText(compressedText(wrapped), true), wrapped);
    // With the title, only the lists stay.
    const QString titled
        = QString(wrapped).replace(QLatin1String("<title>Other"), QLatin1String("<title>Ostrel Palvek Notes (a)"));
    // Only the title differs from the string above. That shows the title decides whether wrappers
    // are removed, and the list must come out exactly as it went in.
    const QString unwrapped = NotesWidget::unwrapAlignedLists(titled);
    EXPECT_FALSE(unwrapped.contains(QLatin1String("Ostrel Palvek Table")));
    EXPECT_TRUE(unwrapped.contains(
        QLatin1String("<body><ul style=\"x\"><li align=\"center\" style=\"y\">item</li></ul></body>")))
        << unwrapped.toStdString();
}

TEST_F(NotesWidgetTest, OnlyAnAlignedListIsWrapped)
{
    // The first list has no align attribute and the second has one, so a single pair of markers is
    // expected. The paragraph between them must stay outside the pair.
    const QString html = QStringLiteral("<body><ol style=\"a\"><li style=\"b\">plain</li></ol><p>between</p>"
                                        "<ul style=\"c\"><li align=\"right\" style=\"d\">aligned</li></ul></body>");
    const QString wrapped = NotesWidget::wrapAlignedLists(html);
    EXPECT_EQ(wrapped.count(QLatin1String("<!-- Ostrel Palvek Table.")), 1);
    EXPECT_EQ(wrapped.count(QLatin1String("<!-- /Ostrel Palvek Table. -->")), 1);
    // The opening marker comes directly after the paragraph and repeats the item's tag inside the
    // comment.
    EXPECT_TRUE(wrapped.contains(QLatin1String("<body><ol style=\"a\"><li style=\"b\">plain</li></ol><p>between</p>"
                                               "<!-- Ostrel Palvek Table.  <li align=")));
    // The alignment moves to an inner table within one of full width, and the list itself follows
    // unchanged.
    EXPECT_TRUE(wrapped.contains(QLatin1String("<table width=\"100%\"><tr><td><table align=\"right\"><tr><td><ul ")));
    EXPECT_TRUE(wrapped.contains(
        QLatin1String("aligned</li></ul></td></tr></table></td></tr></table><!-- /Ostrel Palvek Table. --></body>")));
    // A nested list closes first: the wrapper goes round the outer list.
    const QString nested = NotesWidget::wrapAlignedLists(QStringLiteral(
        "<ul style=\"x\"><li align=\"center\" style=\"y\">a</li><ul style=\"z\"><li>b</li></ul><li>c</li></ul>!"));
    // The list tags have to be paired by depth. Ending at the first closing tag would cut the
    // outer list after item "b"; the "!" shows that the closing marker stands right behind the
    // outer list's end.
    EXPECT_TRUE(nested.endsWith(
        QLatin1String("<li>c</li></ul></td></tr></table></td></tr></table><!-- /Ostrel Palvek Table. -->!")))
        << nested.toStdString();
}

// Sends a centred bulleted item, a plain paragraph and a right-aligned numbered item from one
// widget to another. It covers wrapping, packing, unpacking and unwrapping in one pass.
TEST_F(NotesWidgetTest, TwoAlignedListsKeepTheParagraphBetweenThemFromSenderToReceiver)
{
    QTextCursor c(notes->editor()->document());
    c.insertText(QStringLiteral("first"));
    QTextListFormat dots;
    dots.setStyle(QTextListFormat::ListDisc);
    c.createList(dots);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Merging changes only the alignment and leaves the paragraph in the list just made.
    c.mergeBlockFormat(centred);
    // The default block format drops both the list and the centring, so "between" is an ordinary
    // paragraph.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("between"));
    c.insertBlock();
    c.insertText(QStringLiteral("second"));
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.mergeBlockFormat(right);
    // Two markers mean that each list got its own wrapper. A search running from the first opening
    // tag to the last closing tag would give one, with "between" caught inside it.
    const QString html = notes->notesHtml();
    EXPECT_EQ(html.count(QLatin1String("<!-- Ostrel Palvek Table.")), 2) << html.toStdString();

    NotesWidget other(&room, nullptr);
    other.applyRemoteText(notes->compressedNotes(), true);
    const QTextDocument* got = other.editor()->document();
    // Left-over table cells or empty paragraphs would raise the count, and the block numbers used
    // below depend on it being exactly three.
    ASSERT_EQ(got->blockCount(), 3) << other.editor()->toHtml().toStdString();
    const QTextBlock b0 = got->findBlockByNumber(0);
    const QTextBlock b1 = got->findBlockByNumber(1);
    const QTextBlock b2 = got->findBlockByNumber(2);
    EXPECT_EQ(b0.text(), "first");
    ASSERT_TRUE(b0.textList());
    EXPECT_EQ(b0.textList()->format().style(), QTextListFormat::ListDisc);
    // The mask leaves only the horizontal part of the alignment for the comparison.
    EXPECT_EQ(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(b1.text(), "between");
    EXPECT_FALSE(b1.textList());
    EXPECT_EQ(b2.text(), "second");
    ASSERT_TRUE(b2.textList());
    EXPECT_EQ(b2.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_TRUE(b2.blockFormat().alignment() & Qt::AlignRight);
    EXPECT_FALSE(other.editor()->toHtml().contains(QLatin1String("Ostrel Palvek Table")));
}

TEST_F(NotesWidgetTest, DocumentNamesLoseTheirTextSuffixes)
{
    // Together the cases fix the rule: upper and lower case are alike, and an inner ".html" goes
    // too when the name ends in one, so "a.html.b.html" becomes "a.b". A name that ends in another
    // suffix stays whole, as "report.html.pdf" does.
    const QPair<const char*, const char*> cases[] = {
        { "X.HTML", "X" },
        { "a.html.b.html", "a.b" },
        { "a.htm", "a" },
        { "todo.TXT", "todo" },
        { "report.html.pdf", "report.html.pdf" },
        { "Notes Mar-05-2024", "Notes Mar-05-2024" },
    };
    for (const auto& c : cases) {
        notes->setDocumentName(QString::fromUtf8(c.first));
        EXPECT_EQ(notes->documentName(), QString::fromUtf8(c.second)) << c.first;
    }
}

// A peer's text may name files on the reader's own machine. The picture here really exists and
// could be loaded, so its absence shows that the widget did not look. Reading /dev/zero would not
// come to an end.
TEST_F(NotesWidgetTest, PeersRichTextReadsNoFileItNames)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("p.png");
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const QString html = QStringLiteral("<p>see<img src=\"%1\" width=\"40\" height=\"40\"><img src=\"/dev/zero\"></p>")
                             .arg(QUrl::fromLocalFile(picture).toString());
    notes->applyRemoteText(compressedText(html), true);
    const QVariant loaded
        = notes->editor()->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
    const QImage shown = qvariant_cast<QImage>(loaded);
    // A picture that was not loaded has a size of 0 by 0, and a substitute of another size would
    // pass as well. Only the real 40 by 40 one fails.
    EXPECT_NE(shown.size(), QSize(40, 40));
    EXPECT_TRUE(notes->editor()->toPlainText().startsWith(QLatin1String("see")));
}

// ---- Ownership and what goes out ----

TEST_F(NotesWidgetTest, TheFirstChangeTakesTheEditingAndOneUpdateCarriesABurst)
{
    // "Agenda" is six characters long, so the ten digits typed behind it leave the cursor at 16.
    setPlain(QStringLiteral("Agenda"));
    QSignalSpy updates(notes.get(), &NotesWidget::sendTextUpdated);
    QSignalSpy cursors(notes.get(), &NotesWidget::sendTextCursorMoved);
    // Moving the cursor while nobody holds the editing is not an edit and claims nothing.
    notes->editor()->moveCursor(QTextCursor::End);
    EXPECT_TRUE(takeNotices(room).isEmpty());
    for (const char ch : QByteArray("0123456789"))
        QTest::keyClick(notes->editor(), ch);
    // The digits wait for the text timer, so a burst of keys costs one message and not ten.
    EXPECT_TRUE(notes->textUpdatePending());
    EXPECT_TRUE(updates.isEmpty());
    ASSERT_TRUE(updates.wait(2000));
    ASSERT_EQ(updates.count(), 1);
    // The cursor position travels with the text as the update's second argument, so typing sends
    // no separate cursor message.
    EXPECT_EQ(cursors.count(), 0);
    EXPECT_EQ(takeNotices(room), (QList<QPair<uint64_t, QString>> { { kLocalUser, QStringLiteral("Cara Test") } }));
    EXPECT_EQ(notes->editOwner(), kLocalUser);
    EXPECT_EQ(notes->takeEditAction()->tip(), "I'm editing this note");
    const QString sent = NotesWidget::payloadText(updates.at(0).at(0).toByteArray(), true);
    EXPECT_TRUE(sent.contains(QLatin1String("Agenda0123456789")));
    EXPECT_TRUE(sent.contains(QLatin1String("<title>Ostrel Palvek Notes (Minutes)</title>")));
    EXPECT_EQ(updates.at(0).at(1).toInt(), 16);

    // Into the middle of a word: the position goes at once; a selection after 200 ms.
    QTest::keyClick(notes->editor(), Qt::Key_Home);
    // No wait comes before this check: a bare cursor move is sent at once, unlike the selection
    // below, which has its own timer.
    ASSERT_EQ(cursors.count(), 1);
    EXPECT_EQ(cursors.at(0).at(0).toInt(), 0);
    QSignalSpy selections(notes.get(), &NotesWidget::sendTextSelected);
    selectRange(2, 5);
    EXPECT_TRUE(notes->selectionUpdatePending());
    ASSERT_TRUE(selections.wait(1000));
    EXPECT_EQ(selections.at(0).at(0).toInt(), 2);
    EXPECT_EQ(selections.at(0).at(1).toInt(), 5);
    // A selection gone before its timer fires sends nothing.
    selectRange(3, 4);
    // Moving to the end removes the selection while its timer is still due. The timer then has to
    // look at the current state and not at the one that started it.
    notes->editor()->moveCursor(QTextCursor::End);
    testsupport::elapse(notes->selectionTimer());
    EXPECT_EQ(selections.count(), 1);
    // Still one notice: the local user already holds the editing, so later moves and selections do
    // not announce it again.
    EXPECT_EQ(takeNotices(room).size(), 1);
}

TEST_F(NotesWidgetTest, AnotherOwnerMakesTheEditorReadOnlyAndDropsThePendingChange)
{
    setPlain(QStringLiteral("Agenda"));
    QSignalSpy updates(notes.get(), &NotesWidget::sendTextUpdated);
    notes->editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(notes->editor(), 'x');
    ASSERT_TRUE(notes->textUpdatePending());
    // Another user becoming the holder has to discard the local change that is still waiting. If
    // it were sent later, it would overwrite the new holder's text.
    notes->setEditOwner(2002, QStringLiteral("Dev Test"));
    EXPECT_TRUE(notes->editor()->isReadOnly());
    EXPECT_FALSE(notes->boldAction()->isEnabled());
    EXPECT_EQ(notes->takeEditAction()->tip(), "Dev Test is editing this note");
    EXPECT_EQ(notes->takeEditAction()->image(), ":sharedWidgets/notesOwned.png");
    EXPECT_EQ(notes->ownerEditAction()->ownerText(), "Dev Test");
    testsupport::elapse(notes->textTimer());
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(notes->textUpdatePending());
    // Moving the cursor sends nothing while another user holds the editing.
    QSignalSpy cursors(notes.get(), &NotesWidget::sendTextCursorMoved);
    QTest::keyClick(notes->editor(), Qt::Key_Home);
    EXPECT_EQ(cursors.count(), 0);
    // The "x" typed above left no notice either, so taking the editing is announced with the text
    // update and not at the key press. As that update was dropped, nobody was told.
    EXPECT_TRUE(takeNotices(room).isEmpty());
    // Without a name the tip falls back to a general wording, while the holder's id still counts.
    notes->setEditOwner(2002, QString());
    EXPECT_EQ(notes->takeEditAction()->tip(), "Another user is editing this note");
    // A name that looks like markup is shown as written, in the tip too.
    notes->setEditOwner(2002, QStringLiteral("<img src=\"/dev/zero\">Eve"));
    // Tool tips may be read as rich text, so the name has to be escaped. Parsing the tip and
    // taking its plain text gives back the name as it was typed, and no picture is fetched.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(notes->takeEditAction()->firstButton()->toolTip()).toPlainText(),
        "<img src=\"/dev/zero\">Eve is editing this note");
    EXPECT_EQ(notes->ownerEditAction()->firstLabel()->textFormat(), Qt::PlainText);

    // The take button takes it over.
    VButton* take = notes->takeEditAction()->firstButton();
    ASSERT_TRUE(take);
    // The button is a toggle: this press takes the editing even though user 2002 holds it, and the
    // next one gives it up.
    QTest::mouseClick(take, Qt::LeftButton);
    EXPECT_EQ(notes->editOwner(), kLocalUser);
    EXPECT_FALSE(notes->editor()->isReadOnly());
    EXPECT_TRUE(notes->boldAction()->isEnabled());
    // Pressed again it gives the editing up; the editor stays writable.
    QTest::mouseClick(take, Qt::LeftButton);
    EXPECT_EQ(notes->editOwner(), 0u);
    EXPECT_FALSE(notes->editor()->isReadOnly());
    EXPECT_EQ(notes->takeEditAction()->tip(), "Take notes editing");
    // These two notices, the take and the release, are the whole record of this test. The id 0
    // with an empty name stands for nobody.
    EXPECT_EQ(takeNotices(room),
        (QList<QPair<uint64_t, QString>> { { kLocalUser, QStringLiteral("Cara Test") }, { 0, QString() } }));
}

TEST_F(NotesWidgetTest, TheLocalUsersOwnIdKeepsTheEditorWritable)
{
    notes->takeEdit();
    // The local user's own id may come back from outside, here with another name. The name shown
    // changes, but the editor must not lock out the person who is typing.
    notes->setEditOwner(kLocalUser, QStringLiteral("Cara Renamed"));
    EXPECT_FALSE(notes->editor()->isReadOnly());
    EXPECT_TRUE(notes->boldAction()->isEnabled());
    EXPECT_EQ(notes->ownerEditAction()->ownerText(), "Cara Renamed");
    EXPECT_TRUE(notes->checkAllowEdit());
    QTest::keyClicks(notes->editor(), QStringLiteral("typed"));
    EXPECT_EQ(notes->editor()->toPlainText(), "typed");
}

TEST_F(NotesWidgetTest, ReceivedChangesAreNotSentBack)
{
    QSignalSpy updates(notes.get(), &NotesWidget::sendTextUpdated);
    QSignalSpy cursors(notes.get(), &NotesWidget::sendTextCursorMoved);
    QSignalSpy selections(notes.get(), &NotesWidget::sendTextSelected);
    notes->setEditOwner(2002, QStringLiteral("Dev Test"));
    // The plain text is "one two three", so 4 is the start of "two" and 4 to 7 selects it.
    notes->applyRemoteText(compressedText(QStringLiteral("<p>one two three</p>")), true);
    notes->applyRemoteCursor(4);
    EXPECT_EQ(notes->editor()->textCursor().position(), 4);
    notes->applyRemoteSelection(4, 7);
    EXPECT_EQ(notes->editor()->textCursor().selectedText(), "two");
    // Outside the document the cursor stays.
    notes->applyRemoteCursor(500);
    // The start 2 would fit and only the end 900 is outside, yet the whole selection is refused
    // and "two" stays selected.
    notes->applyRemoteSelection(2, 900);
    EXPECT_EQ(notes->editor()->textCursor().selectedText(), "two");
    // Both timers are run out first, so a change that was only waiting would show up in the sum.
    testsupport::elapse(notes->textTimer());
    testsupport::elapse(notes->selectionTimer());
    EXPECT_EQ(updates.count() + cursors.count() + selections.count(), 0);
    EXPECT_FALSE(notes->textUpdatePending());
}

TEST_F(NotesWidgetTest, NothingIsTypedIntoTheOldTextWhileAnotherItemsTextIsAwaited)
{
    setPlain(QStringLiteral("old item's text"));
    QSignalSpy updates(notes.get(), &NotesWidget::sendTextUpdated);
    // awaitText comes before the item changes, so the old text is gone and keys are ignored until
    // the new item's text arrives. Without it, early typing would go into the old text and could
    // be sent under the new item.
    notes->awaitText();
    notes->setItem(testsupport::guidOf(0x41), testsupport::guidOf(0x42));
    EXPECT_TRUE(notes->editor()->toPlainText().isEmpty());
    QTest::keyClicks(notes->editor(), QStringLiteral("early"));
    EXPECT_TRUE(notes->editor()->toPlainText().isEmpty());
    // The arrival of the text unlocks the editor, and nothing of "early" may be left waiting to go
    // out.
    notes->applyRemoteText(compressedText(QStringLiteral("<p>new item</p>")), true);
    EXPECT_FALSE(notes->editor()->isReadOnly());
    testsupport::elapse(notes->textTimer());
    EXPECT_EQ(updates.count(), 0);
}

TEST_F(NotesWidgetTest, ReleasingAnnouncesNobodyEvenWhenAnotherUserHeldTheEditing)
{
    notes->setEditOwner(2002, QStringLiteral("Dev Test"));
    // Releasing does not ask who held the editing: it clears the holder, unlocks the editor and
    // tells the room so.
    notes->releaseEdit();
    EXPECT_EQ(notes->editOwner(), 0u);
    EXPECT_FALSE(notes->editor()->isReadOnly());
    EXPECT_EQ(takeNotices(room), (QList<QPair<uint64_t, QString>> { { 0, QString() } }));
    EXPECT_EQ(notes->ownerEditAction()->ownerText(), QString());
}

// ---- Permissions ----

TEST_F(NotesWidgetTest, PermissionsChooseMenusToolBarsAndWhetherTheEditorIsWritable)
{
    struct Case {
        const char* what;
        std::initializer_list<RoomPermission> held;
        bool participant;
        bool menuBar, editing, print, exports, fileClose, formatBar, reducedBar, writable;
    };
    using P = RoomPermission;
    // The flags follow the order of the struct. "print only" reads: menu bar yes, editing no,
    // print yes, exports no, close no, format bar no, reduced bar yes, writable no. With the Notes
    // permission alone there is no menu bar at all. A participant keeps printing and exports but
    // gets neither tool bar, even with the full set.
    const Case cases[] = {
        { "everything", { P::Notes, P::Print, P::Export, P::NavigateContent }, false, true, true, true, true, true,
            true, false, true },
        { "print only", { P::Print }, false, true, false, true, false, false, false, true, false },
        { "export and navigation", { P::Export, P::NavigateContent }, false, true, false, false, true, true, false,
            true, false },
        { "notes only", { P::Notes }, false, false, true, false, false, false, true, false, true },
        { "nothing", {}, false, false, false, false, false, false, false, true, false },
        { "participant of an ordinary room", { P::Notes, P::Print, P::Export, P::NavigateContent }, true, true, false,
            true, true, false, false, false, false },
    };
    // The cases share one widget, so something hidden by one case has to come back in a later one.
    for (const Case& c : cases) {
        grant(room, c.held);
        room.setMeetingRole(c.participant ? MeetingRoleParticipant : MeetingRolePresenter);
        notes->applyPermissions();
        EXPECT_EQ(notes->menuBar()->isVisibleTo(notes.get()), c.menuBar) << c.what;
        EXPECT_EQ(notes->editAllowed(), c.editing) << c.what;
        // Without a menu bar its entries cannot be reached, so their own state is left open.
        if (c.menuBar) {
            for (QMenu* m : { notes->editMenu(), notes->formatMenu(), notes->bulletsMenu() })
                EXPECT_EQ(m->menuAction()->isVisible(), c.editing) << c.what;
            EXPECT_EQ(notes->printAction()->isVisible(), c.print) << c.what;
            EXPECT_EQ(notes->printPreviewAction()->isVisible(), c.print) << c.what;
            for (QAction* a : { notes->exportHtmlAction(), notes->exportTextAction(), notes->exportPdfAction() })
                EXPECT_EQ(a->isVisible(), c.exports) << c.what;
            EXPECT_EQ(notes->fileCloseAction()->isVisible(), c.fileClose) << c.what;
        }
        EXPECT_EQ(notes->formatToolBar()->isVisibleTo(notes.get()), c.formatBar) << c.what;
        EXPECT_EQ(notes->reducedToolBar()->isVisibleTo(notes.get()), c.reducedBar) << c.what;
        EXPECT_EQ(!notes->editor()->isReadOnly(), c.writable) << c.what;
    }
}

TEST_F(NotesWidgetTest, AParticipantHoldingTheEditingGivesItUp)
{
    // The take puts the first of the two expected notices in the record. The second is the release
    // that follows from losing the right to edit.
    notes->takeEdit();
    room.setMeetingRole(MeetingRoleParticipant);
    notes->applyPermissions();
    EXPECT_EQ(notes->editOwner(), 0u);
    EXPECT_EQ(takeNotices(room).last(), qMakePair(uint64_t(0), QString()));
    // Asking to edit is refused here, and the count below shows that the refusal sent nothing
    // further.
    EXPECT_FALSE(notes->checkAllowEdit());
    EXPECT_EQ(takeNotices(room).size(), 2);
}

TEST_F(NotesWidgetTest, WithoutEditingTheContextMenuOffersCopyAndSelectAllOnly)
{
    // Opens the menu through a context menu event, lists its entries in order without separators,
    // and closes it for the next call. The actions of a menu include hidden entries too, so a
    // short list means that the others were not put in.
    auto menuFor = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), notes->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(notes.get(), &event);
        QList<QAction*> shown;
        for (QAction* a : notes->contextMenu()->actions())
            if (!a->isSeparator())
                shown << a;
        notes->contextMenu()->close();
        return shown;
    };
    EXPECT_EQ(menuFor(),
        (QList<QAction*> { notes->undoAction(), notes->redoAction(), notes->cutAction(), notes->copyAction(),
            notes->pasteAction(), notes->selectAllAction() }));
    grant(room, { RoomPermission::Print });
    notes->applyPermissions();
    EXPECT_EQ(menuFor(), (QList<QAction*> { notes->copyAction(), notes->selectAllAction() }));
    // Select all does nothing there; Copy works.
    setPlain(QStringLiteral("readable"));
    notes->selectAllAction()->trigger();
    EXPECT_FALSE(notes->editor()->textCursor().hasSelection());
    // The selection is set by code here, which works in a read-only editor, and Copy takes "read"
    // out of "readable".
    selectRange(0, 4);
    notes->copyAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "read");
}

// ---- Formatting ----

TEST_F(NotesWidgetTest, ListIndentsFollowTheLargestTypeOfTheList)
{
    // The indent follows the largest type in the list: 11 points give 3, 24 points give 4, and a
    // list without text gets 2 in the next test.
    QTextCursor c(notes->editor()->document());
    QTextCharFormat eleven;
    eleven.setFontPointSize(11);
    c.insertText(QStringLiteral("alpha beta"), eleven);
    c.insertBlock();
    c.insertText(QStringLiteral("gamma"), eleven);
    // Ten letters, the paragraph break and five more put the cursor at 16, so both paragraphs are
    // selected.
    selectRange(0, c.position());
    notes->bulletOne();
    QTextList* list = notes->editor()->textCursor().currentList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(list->format().indent(), 3);

    // One word at 24 points re-indents the whole list.
    selectRange(6, 10);
    notes->textSize(QStringLiteral("24"));
    // Only "beta", positions 6 to 10, was enlarged. The list is looked up again through the second
    // paragraph, which kept its 11 points, to show that the new indent holds for the whole list.
    list = notes->editor()->document()->findBlockByNumber(1).textList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->format().indent(), 4);
    EXPECT_EQ(NotesWidget::maxListFontSize(list), 24);
    // A size that is not a number changes nothing.
    const QString before = notes->editor()->toHtml();
    notes->textSize(QStringLiteral("big"));
    // Zero is a number but no usable size, so it is ignored just as "big" is.
    notes->textSize(QStringLiteral("0"));
    EXPECT_EQ(notes->editor()->toHtml(), before);

    // "&None" takes one paragraph out and leaves the other in the list.
    selectRange(0, 0);
    notes->bulletZero();
    EXPECT_FALSE(notes->editor()->document()->findBlockByNumber(0).textList());
    EXPECT_TRUE(notes->editor()->document()->findBlockByNumber(1).textList());
    EXPECT_EQ(notes->editor()->document()->findBlockByNumber(0).text(), "alpha beta");
}

TEST_F(NotesWidgetTest, AListOfEmptyParagraphsGetsIndentTwo)
{
    // Three empty paragraphs hold no text whose size could be measured, so the indent comes from a
    // fixed smallest value and not from the font.
    QTextCursor c(notes->editor()->document());
    c.insertBlock();
    c.insertBlock();
    selectRange(0, c.position());
    notes->bulletFour();
    QTextList* list = notes->editor()->textCursor().currentList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->format().indent(), 2);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
}

TEST_F(NotesWidgetTest, TheBulletsMenuMarksTheKindAtTheCursorWithoutChangingTheDocument)
{
    QTextCursor c(notes->editor()->document());
    c.insertText(QStringLiteral("plain"));
    c.insertBlock();
    c.insertText(QStringLiteral("numbered"));
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    const QString before = notes->editor()->toHtml();
    // The mark is an icon on the entry. updateBulletMenu is called by hand because the menu is not
    // opened here; collecting every marked entry also catches an old mark that was not cleared.
    auto marked = [&] {
        notes->updateBulletMenu();
        QStringList out;
        for (QAction* a : notes->bulletActions())
            if (!a->icon().isNull())
                out << a->text();
        return out;
    };
    // "plain" takes 0 to 5 and the numbered paragraph starts at 6, so 8 lies in the list and 1 in
    // ordinary text.
    selectRange(8, 8);
    EXPECT_EQ(marked(), QStringList { QStringLiteral("D&ecimal") });
    selectRange(1, 1);
    EXPECT_EQ(marked(), QStringList { QStringLiteral("&None") });
    EXPECT_EQ(notes->editor()->toHtml(), before);
}

TEST_F(NotesWidgetTest, FormattingWaitsForEditing)
{
    setPlain(QStringLiteral("some words"));
    selectRange(0, 4);
    // The formatting methods read the state of their action, and setChecked does not trigger it.
    // Each test step therefore sets the check first and then calls the method.
    notes->boldAction()->setChecked(true);
    notes->textBold();
    EXPECT_EQ(
        notes->editor()->document()->findBlockByNumber(0).begin().fragment().charFormat().fontWeight(), QFont::Bold);

    // The text is loaded again to get rid of the bold, so the comparison below starts from plain
    // words.
    setPlain(QStringLiteral("some words"));
    grant(room, { RoomPermission::Print });
    notes->applyPermissions();
    const QString before = notes->editor()->toHtml();
    selectRange(0, 4);
    // Code can check an action even when a user could not reach it, so the formatting methods
    // themselves have to refuse.
    notes->boldAction()->setChecked(true);
    notes->textBold();
    notes->italicAction()->setChecked(true);
    notes->textItalic();
    notes->textAlign(notes->alignCenterAction());
    notes->bulletOne();
    EXPECT_EQ(notes->editor()->toHtml(), before);
}

TEST_F(NotesWidgetTest, MovingIntoFixedTextShowsTheFixedFontWithoutChangingTheDocument)
{
    notes->show();
    QTextCursor c(notes->editor()->document());
    QTextCharFormat fixed;
    // "Monospace" may be only an alias. QFontInfo gives the family really used on this machine, so
    // the text carries the name of an installed font.
    fixed.setFontFamily(QFontInfo(QFont(QStringLiteral("Monospace"))).family());
    fixed.setFontFixedPitch(true);
    c.insertText(QStringLiteral("prop "));
    c.insertText(QStringLiteral("code"), fixed);
    const QString before = notes->editor()->toHtml();
    QComboBox* box = notes->fontAction()->firstBox();
    ASSERT_TRUE(box);
    // "prop " covers 0 to 5 and "code" 5 to 9, so 2 lies in the first font and 7 in the fixed one.
    selectRange(2, 2);
    EXPECT_EQ(box->currentIndex(), 0);
    selectRange(7, 7);
    EXPECT_EQ(box->currentText(), "Font fixed");
    // Setting the box from the cursor must not come back as a font change made by the user, which
    // would edit the document and could claim the editing.
    EXPECT_EQ(notes->editor()->toHtml(), before);
}

TEST_F(NotesWidgetTest, CtrlBInTheEditorBoldsTheSelectionAndLeavesTheWindowsOwnShortcut)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    NotesWidget* inside = new NotesWidget(&room, &window);
    column->addWidget(inside);
    inside->applyPermissions();
    // A window action with the same keys competes with the notes. The editor has to claim Ctrl+B
    // while it has the focus, or the window's action would run or the two would clash.
    auto* standIn = new QAction(&window);
    standIn->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    window.addAction(standIn);
    QSignalSpy standInRuns(standIn, &QAction::triggered);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    inside->applyRemoteText(compressedText(QStringLiteral("make this bold")), false);
    inside->editor()->setFocus();
    QTextCursor c = inside->editor()->textCursor();
    // Positions 5 to 9 of "make this bold" are the word "this".
    c.setPosition(5);
    c.setPosition(9, QTextCursor::KeepAnchor);
    inside->editor()->setTextCursor(c);
    QTest::keyClick(inside->editor(), Qt::Key_B, Qt::ControlModifier);
    const QTextBlock block = inside->editor()->document()->firstBlock();
    QTextCursor probe(block);
    // charFormat describes the character before the cursor, so 7 looks inside "this" and 2 inside
    // "make".
    probe.setPosition(7);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    probe.setPosition(2);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(standInRuns.count(), 0);
    // Away from the notes the window's own shortcut runs.
    auto* elsewhere = new QLineEdit(&window);
    column->addWidget(elsewhere);
    elsewhere->show();
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(standInRuns.count(), 1);
}

// ---- Printing and exports ----

TEST_F(NotesWidgetTest, ExportsStartWithTheirMarksAndNameTheirTitle)
{
    setPlain(QStringLiteral("Decisions: ship it"));
    QTemporaryDir dir;
    // The three names come without a suffix, and each export adds its own before writing.
    notes->onExportAsTextFileSelected(dir.filePath("plain"));
    notes->onExportAsHtmlFileSelected(dir.filePath("page"));
    notes->onExportAsPdfFileSelected(dir.filePath("printed"));
    // Reports a file that does not open with EXPECT, because ASSERT cannot be used in a function
    // that returns a value. The caller then gets empty bytes and its own check fails too.
    auto read = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    };
    const QByteArray text = read("plain.txt");
    // The three leading bytes are the UTF-8 byte order mark. The literal is split so that the
    // following "D" is not read as one more hexadecimal digit.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"
                                "Decisions: ship it"))
        << text.constData();
    const QByteArray html = read("page.html");
    EXPECT_TRUE(html.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(html.contains("<title>Ostrel Palvek Notes (Minutes)</title>")) << html.constData();
    EXPECT_TRUE(read("printed.pdf").startsWith("%PDF-"));
    EXPECT_EQ(notes->lastExportFolder(), QFileInfo(dir.path()).absoluteFilePath());
    // A chosen name with its own suffix is kept.
    notes->onExportAsTextFileSelected(dir.filePath("kept.md"));
    EXPECT_TRUE(QFile::exists(dir.filePath("kept.md")));
    // An empty path writes nothing.
    notes->onExportAsTextFileSelected(QString());
    // The four are plain.txt, page.html, printed.pdf and kept.md. A fifth would mean that the
    // empty path, or a second suffix on "kept.md", had made a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(NotesWidgetTest, TheExportDialogProposesTheNameWithItsSuffixInTheLastFolder)
{
    // A dot in the file name counts as a suffix of its own, even in "v1.2 plan", and nothing is
    // added. A dot in a folder name does not count, and neither does one at the very end, which is
    // why "trailing." ends up with two.
    EXPECT_EQ(NotesWidget::withSuffix(QStringLiteral("Minutes"), QStringLiteral(".txt")), "Minutes.txt");
    EXPECT_EQ(NotesWidget::withSuffix(QStringLiteral("v1.2 plan"), QStringLiteral(".pdf")), "v1.2 plan");
    EXPECT_EQ(NotesWidget::withSuffix(QStringLiteral("dir.d/plan"), QStringLiteral(".pdf")), "dir.d/plan.pdf");
    EXPECT_EQ(NotesWidget::withSuffix(QStringLiteral("trailing."), QStringLiteral(".html")), "trailing..html");

    // The dialog opens without blocking, so the test can inspect it directly and needs no
    // answerer.
    notes->exportAsTxt();
    QFileDialog* dialog = notes->exportDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Palvek - Export text");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    // No export has been made yet in this test, so the dialog starts in the home folder.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir::homePath());
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), "Minutes.txt");
    QTemporaryDir dir;
    QString chosen = dir.filePath("chosen");
    // Emitting the signal stands for the user's choice, without driving the dialog's own controls.
    // It comes without a suffix, and the file is still written as "chosen.txt".
    emit dialog->fileSelected(chosen);
    EXPECT_TRUE(QFile::exists(chosen + ".txt"));
    dialog->close();
    QApplication::processEvents();

    notes->exportAsPDF();
    ASSERT_TRUE(notes->exportDialog());
    // The folder of the text export is now proposed for the PDF: the three exports share one last
    // folder.
    EXPECT_EQ(QDir(notes->exportDialog()->directory()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(notes->exportDialog()->selectedFiles().value(0)).fileName(), "Minutes.pdf");
    notes->exportDialog()->close();
}

TEST_F(NotesWidgetTest, AnExportThatCannotBeWrittenNamesTheFile)
{
    setPlain(QStringLiteral("text"));
    // Not even root writes into /proc.
    const QString path = QStringLiteral("/proc/palvek-notes-export");
    notes->onExportAsTextFileSelected(path);
    auto* shown = qobject_cast<VDialog*>(notes->messageDialog());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->text().contains(path + ".txt")) << shown->text().toStdString();
    // The folder is remembered even though the writing failed.
    EXPECT_EQ(notes->lastExportFolder(), "/proc");
    EXPECT_FALSE(QFile::exists(path + ".txt"));
}

TEST_F(NotesWidgetTest, WithoutPermissionExportsAndPrintingShowTheMessageAndWriteNothing)
{
    // The Notes permission alone allows editing but neither exports nor printing, so both ways
    // into an export, the chosen path and the dialog, have to refuse.
    grant(room, { RoomPermission::Notes });
    notes->applyPermissions();
    QTemporaryDir dir;
    notes->onExportAsTextFileSelected(dir.filePath("no"));
    auto* shown = qobject_cast<VDialog*>(notes->messageDialog());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), "Sorry, you do not have permission to do this right now.");
    EXPECT_FALSE(QFile::exists(dir.filePath("no.txt")));
    notes->exportAsHTML();
    EXPECT_FALSE(notes->exportDialog());
    shown->close();
    notes->filePrint();
    EXPECT_TRUE(qobject_cast<VDialog*>(notes->messageDialog()));
}

TEST_F(NotesWidgetTest, PrintingWritesAPdfTitledWithTheDocumentName)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL() << "no pdfinfo or pdftoppm (poppler-utils)";
    setPlain(QStringLiteral("Printed words on a page"));
    QTemporaryDir dir;
    const QString path = dir.filePath("printed.pdf");
    // Starts as true so that the false expected below can only come from the callback.
    bool offeredSelection = true;
    // filePrint blocks in the modal dialog, so the answer has to be prepared before the call.
    // Sending the printer to a PDF file makes the result readable without a real printer.
    std::unique_ptr<ModalAnswerer> answer(answerNextModal<QPrintDialog>([&](QPrintDialog* d) {
        offeredSelection = d->testOption(QAbstractPrintDialog::PrintSelection);
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(path);
        d->done(QDialog::Accepted);
    }));
    notes->filePrint();
    ASSERT_TRUE(answer->answered());
    EXPECT_FALSE(offeredSelection);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
    EXPECT_EQ(testsupport::pdfInfoField(path, QStringLiteral("Title")), "Minutes");

    // The page drawn from it holds the text's ink.
    const QImage page = testsupport::renderedPdfPage(path, 1, 50);
    ASSERT_FALSE(page.isNull());
    QDir().mkpath(testsupport::artifactDir());
    page.save(testsupport::artifactDir() + QStringLiteral("/notes.printed.png"));
    int dark = 0;
    // Only the top quarter of the page is searched, which also shows that the text starts at the
    // head of the page.
    for (int y = 0; y < page.height() / 4; ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 20);

    // With a selection the dialog offers printing it.
    selectRange(0, 7);
    std::unique_ptr<ModalAnswerer> again(answerNextModal<QPrintDialog>([&](QPrintDialog* d) {
        // The same variable now has to turn true, as "Printed" is selected. The dialog is then
        // rejected, so nothing is printed a second time.
        offeredSelection = d->testOption(QAbstractPrintDialog::PrintSelection);
        d->done(QDialog::Rejected);
    }));
    notes->filePrint();
    ASSERT_TRUE(again->answered());
    EXPECT_TRUE(offeredSelection);
}

TEST_F(NotesWidgetTest, AColourChosenInTheDialogGoesToTheSelection)
{
    setPlain(QStringLiteral("colour me"));
    selectRange(0, 6);
    std::unique_ptr<ModalAnswerer> answer(answerNextModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(200, 0, 0));
        // done is public in QDialog but protected in QColorDialog, so the call goes through the
        // base class. It is virtual, and the colour dialog's own version still runs.
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    }));
    notes->textColor();
    ASSERT_TRUE(answer->answered());
    QTextCursor probe(notes->editor()->document());
    // Position 3 is inside "colour", which was selected, and 8 is behind the "m" of "me", which
    // was not.
    probe.setPosition(3);
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(200, 0, 0));
    probe.setPosition(8);
    EXPECT_NE(probe.charFormat().foreground().color(), QColor(200, 0, 0));
    // The middle of the 16 by 16 icon has to take the colour too, so the tool bar shows the
    // current choice.
    EXPECT_EQ(notes->colorAction()->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(200, 0, 0));
    // A cancelled dialog changes nothing.
    const QString before = notes->editor()->toHtml();
    selectRange(7, 9);
    // The dialog is given blue before it is rejected, so a method that read its colour without
    // looking at the result would be caught.
    std::unique_ptr<ModalAnswerer> cancel(answerNextModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(Qt::blue);
        static_cast<QDialog*>(d)->done(QDialog::Rejected);
    }));
    notes->textColor();
    ASSERT_TRUE(cancel->answered());
    EXPECT_EQ(notes->editor()->toHtml(), before);
}

TEST_F(NotesWidgetTest, PastedRichTextArrivesAsPlainText)
{
    QMimeData mime;
    mime.setHtml(QStringLiteral("<b>bold</b> <img src=\"/dev/zero\">"));
    mime.setText(QStringLiteral("bold"));
    // The clipboard takes ownership of the data it is given, so it gets an object from the heap
    // and not the local one.
    auto* copy = new QMimeData;
    copy->setHtml(mime.html());
    copy->setText(mime.text());
    QApplication::clipboard()->setMimeData(copy);
    EXPECT_TRUE(notes->pasteAction()->isEnabled());
    notes->editPaste();
    EXPECT_EQ(notes->editor()->toPlainText(), "bold");
    QTextCursor probe(notes->editor()->document());
    probe.setPosition(2);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(NotesWidgetTest, ThePreviewPrintsTheDocumentInADialogWithOnlyAClosingButton)
{
    setPlain(QStringLiteral("previewed"));
    Qt::WindowFlags flags;
    std::unique_ptr<ModalAnswerer> answer(answerNextModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
        // The dialog exists only while filePrintPreview runs, so its flags are copied out here and
        // checked afterwards.
        flags = d->windowFlags();
        d->reject();
    }));
    notes->filePrintPreview();
    ASSERT_TRUE(answer->answered());
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    // Printing the preview's pages needs the print permission again.
    grant(room, { RoomPermission::Notes });
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir dir;
    printer.setOutputFileName(dir.filePath("preview.pdf"));
    // The room's permissions were changed without a call to applyPermissions. The method therefore
    // has to ask the room at the moment of printing and cannot rely on what held when the preview
    // was opened.
    notes->printPreview(&printer);
    EXPECT_FALSE(QFile::exists(dir.filePath("preview.pdf")));
    EXPECT_TRUE(qobject_cast<VDialog*>(notes->messageDialog()));
}

// ---- Documents of a shape no person writes ----

TEST_F(NotesWidgetTest, DocumentsBeyondTheBoundsAreRefusedAndTheShownTextStays)
{
    const int limit = NotesWidget::kMaxTextBytes;
    // Lines of 1023 letters and a line break: exactly the bound.
    QByteArray megabyte;
    for (int i = 0; i < limit / 1024; ++i)
        megabyte += QByteArray(1023, 'x') + '\n';
    // Holds only while the bound is a multiple of 1024. The next case adds one byte to this text,
    // so the two stand on either side of the limit.
    ASSERT_EQ(megabyte.size(), limit);
    QByteArray hintedLow = qCompress(QByteArrayLiteral("<p>the length is only a hint</p>"));
    // Rewrites the length header to 0, 0, 0, 2, so the data claims two bytes while the text is
    // longer. It still has to load in full.
    hintedLow[3] = 2;
    hintedLow[2] = hintedLow[1] = hintedLow[0] = 0;
    QString smallTables;
    for (int i = 0; i < 400000; ++i)
        smallTables += QStringLiteral("<table><tr><td>a</td></tr></table>");
    QString nested;
    for (int i = 0; i < 20; ++i)
        nested = QStringLiteral("<table><tr><td>") + nested + QStringLiteral("x</td></tr></table>");
    QString longList = QStringLiteral("<ol>");
    for (int i = 0; i < 10000; ++i)
        longList += QStringLiteral("<li>item</li>");
    struct Case {
        const char* what;
        QByteArray payload;
        bool rich;
        bool taken;
    };
    const Case cases[] = {
        { "a megabyte of plain text", qCompress(megabyte), false, true },
        { "a byte more", qCompress(megabyte + 'x'), false, false },
        { "a megabyte and a byte not packed", QByteArray(limit + 1, 'y'), true, false },
        { "a packed length smaller than the text", hintedLow, true, true },
        // The 16 MB of small tables that held every window for 18 seconds, packed into a few kilobytes.
        { "sixteen megabytes of small tables", compressedText(smallTables), true, false },
        { "twenty nested tables", compressedText(QStringLiteral("<p>") + nested + QStringLiteral("</p>")), true,
            false },
        { "a list of ten thousand items", compressedText(longList + QStringLiteral("</ol>")), true, false },
        { "a line of a hundred thousand letters", QByteArray(100000, 'z'), false, false },
        { "ordinary notes", compressedText(QStringLiteral("<p><b>Agenda</b></p><ul><li>one</li></ul>")), true, true },
    };
    // Index 4 is the case with the small tables. Its packed size stays below 100000 bytes, so a
    // check of the received size alone could not have refused it; the text has to be judged
    // unpacked. Adding a case before it would shift the index.
    ASSERT_LT(cases[4].payload.size(), 100000);
    for (const Case& c : cases) {
        // Puts known text back before each case, so "kept text" afterwards proves a refusal. The
        // log is captured only after this, and a refusal has to leave exactly one line in it.
        setPlain(QStringLiteral("kept text"));
        testsupport::LogCapture log;
        EXPECT_EQ(notes->applyRemoteText(c.payload, c.rich), c.taken) << c.what;
        if (c.taken) {
            EXPECT_NE(notes->editor()->toPlainText(), "kept text") << c.what;
        } else {
            EXPECT_EQ(notes->editor()->toPlainText(), "kept text") << c.what;
            EXPECT_EQ(log.count(QStringLiteral("refused, the shown text stays")), 1) << c.what;
        }
    }
}

TEST_F(NotesWidgetTest, LiveChangesAreTakenOnlyWhileSomebodyElseMayHoldTheEditing)
{
    // A window told nothing yet takes them: it may have entered while somebody edited.
    EXPECT_TRUE(notes->takesLiveChanges());
    struct Step {
        const char* what;
        std::function<void()> act;
        bool takes;
    };
    // The steps build on one another and their order matters. onTakeEditBtn first takes the
    // editing from user 2003 and then, pressed again, gives it up. checkAllowEdit succeeds with
    // nobody holding and makes the local user the holder, which is why live changes are refused
    // after it.
    const Step steps[] = {
        { "another user holds it", [&] { notes->setEditOwner(2002, QStringLiteral("Dev Test")); }, true },
        { "nobody holds it", [&] { notes->setEditOwner(0, QString()); }, false },
        { "a third user holds it", [&] { notes->setEditOwner(2003, QStringLiteral("Eve Test")); }, true },
        { "the local user takes it over", [&] { notes->onTakeEditBtn(); }, false },
        { "the local user gives it up", [&] { notes->onTakeEditBtn(); }, false },
        { "the local user types first", [&] { EXPECT_TRUE(notes->checkAllowEdit()); }, false },
        { "another user again", [&] { notes->setEditOwner(2002, QStringLiteral("Dev Test")); }, true },
        { "another item is chosen", [&] { notes->releaseEdit(); }, false },
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(notes->takesLiveChanges(), step.takes) << step.what;
    }
}

// ---- What a newcomer meets ----

TEST_F(NotesWidgetTest, ANewDocumentStartsWithoutTheLastOnesFormat)
{
    // Focus and key presses need a window that is really shown.
    notes->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notes.get()));
    struct Case {
        const char* what;
        QByteArray payload;
        bool rich;
    };
    const Case cases[] = {
        { "an uploaded text file", compressedText(QStringLiteral("plain file text")), false },
        { "a new note", QByteArray(" "), true },
        { "rich notes", compressedText(QStringLiteral("<p>plain notes</p>")), true },
    };
    for (const Case& c : cases) {
        setPlain(QStringLiteral("Heading"));
        notes->editor()->setFocus();
        notes->editor()->selectAll();
        // Ctrl+B and Ctrl+U are toggles, so this depends on both being off at the start of each
        // round. The end of the previous round has checked that.
        QTest::keyClick(notes->editor(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(notes->editor(), Qt::Key_U, Qt::ControlModifier);
        notes->editor()->moveCursor(QTextCursor::End);
        // Makes sure that there is a format to lose; without it the checks after the load would
        // prove nothing.
        ASSERT_TRUE(notes->boldAction()->isChecked()) << c.what;
        ASSERT_TRUE(notes->underlineAction()->isChecked()) << c.what;

        notes->applyRemoteText(c.payload, c.rich);
        // Walks through every run of equally formatted text, because a left-over format may cover
        // only a part. The weight is compared with DemiBold and not with Normal, which leaves room
        // for a default font that is not exactly Normal.
        for (QTextBlock b = notes->editor()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                EXPECT_LT(it.fragment().charFormat().fontWeight(), QFont::DemiBold) << c.what;
                EXPECT_FALSE(it.fragment().charFormat().fontUnderline()) << c.what;
            }
        EXPECT_FALSE(notes->boldAction()->isChecked()) << c.what;
        EXPECT_FALSE(notes->underlineAction()->isChecked()) << c.what;
        // What is typed next is plain too.
        notes->editor()->setFocus();
        notes->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes->editor(), QStringLiteral("typed"));
        // The cursor stands behind the typed letters, so this is the format they were given and
        // not just the one of the loaded text.
        const QTextCharFormat typed = notes->editor()->textCursor().charFormat();
        EXPECT_LT(typed.fontWeight(), QFont::DemiBold) << c.what;
        EXPECT_FALSE(typed.fontUnderline()) << c.what;
        EXPECT_TRUE(notes->editor()->toPlainText().endsWith(QLatin1String("typed"))) << c.what;
    }
}

// Dark pixels of the editor's viewport in the column at x (view pixels), from top to bottom.
int darkPixels(QWidget* viewport, int x, int top, int bottom)
{
    // A grab has device pixels while the caller counts in view pixels, so both coordinates are
    // multiplied by the ratio. At a ratio of 2, view row 10 reads picture row 20. One pixel is
    // read per view row, so the result is at most bottom - top + 1 at either scale.
    const QImage shot = viewport->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    int dark = 0;
    for (int y = top; y <= bottom; ++y)
        dark += qGray(shot.pixel(int(x * ratio), int(y * ratio))) < 100 ? 1 : 0;
    return dark;
}

TEST_F(NotesWidgetTest, TheEditingHoldersCursorIsSeen)
{
    notes->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notes.get()));
    notes->setEditOwner(2002, QStringLiteral("Dev Test"));
    // The twenty blanks cover 2 to 22, and both 12 and 17 fall among them. No letter stands near
    // enough to be counted as part of the caret.
    setPlain(QStringLiteral("ab") + QString(20, QLatin1Char(' ')) + QStringLiteral("cd"));
    notes->applyRemoteCursor(12);
    // A read-only editor does not normally draw a caret, so what is found below has to be the
    // widget's own drawing.
    ASSERT_TRUE(notes->editor()->isReadOnly());
    const QRect at = notes->editor()->cursorRect();
    // Among the blanks: the caret is the only thing drawn there, over most of the line's height.
    EXPECT_GE(darkPixels(notes->editor()->viewport(), at.left(), at.top(), at.bottom()), at.height() / 2);
    // Six pixels beside the caret there must be no ink, which rules out a selection or a dark
    // background.
    EXPECT_EQ(darkPixels(notes->editor()->viewport(), at.left() + 6, at.top(), at.bottom()), 0);
    testsupport::saveGrab(notes.get(), QStringLiteral("notes-editors-cursor"));

    // It follows the holder's moves, and goes when nobody holds the editing.
    notes->applyRemoteCursor(17);
    const QRect moved = notes->editor()->cursorRect();
    // The two places have to lie clearly apart, or the check that the old one is empty would look
    // at the new caret.
    ASSERT_GT(moved.left(), at.left() + 6);
    EXPECT_GE(darkPixels(notes->editor()->viewport(), moved.left(), moved.top(), moved.bottom()), moved.height() / 2);
    EXPECT_EQ(darkPixels(notes->editor()->viewport(), at.left(), at.top(), at.bottom()), 0);
    notes->setEditOwner(0, QString());
    // With nobody holding the editing the editor is writable again and would draw its own caret if
    // it had the focus.
    notes->editor()->clearFocus();
    EXPECT_EQ(darkPixels(notes->editor()->viewport(), moved.left(), moved.top(), moved.bottom()), 0);
}

TEST_F(NotesWidgetTest, PagingAndClosingShowOnlyWithContentNavigation)
{
    // Wide enough for the whole format tool bar, none of it in the bar's overflow.
    notes->resize(1600, 500);
    notes->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notes.get()));
    using P = RoomPermission;
    struct Case {
        const char* what;
        std::initializer_list<RoomPermission> held;
        bool navigate;
    };
    // The first two cases lead to the format tool bar and the last two to the reduced one, so the
    // rule is checked in both.
    const Case cases[] = {
        { "editing with navigation", { P::Notes, P::NavigateContent }, true },
        { "editing without navigation", { P::Notes }, false },
        { "reading with navigation", { P::NavigateContent }, true },
        { "reading without navigation", {}, false },
    };
    for (const Case& c : cases) {
        grant(room, c.held);
        notes->applyPermissions();
        // The tool bars lay their buttons out when the layout request is handled.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QToolBar* bar
            = notes->formatToolBar()->isVisibleTo(notes.get()) ? notes->formatToolBar() : notes->reducedToolBar();
        // The same actions sit in both tool bars, and each bar has its own button for them. That
        // is why the button is asked of the bar in use.
        for (QAction* a : { notes->pageLeftAction(), notes->pageRightAction(), notes->closeAction() }) {
            QWidget* button = bar->widgetForAction(a);
            ASSERT_TRUE(button) << c.what;
            EXPECT_EQ(button->isVisibleTo(notes.get()), c.navigate) << c.what << " " << a->text().toStdString();
        }
        // The clicks go to the real buttons and not to the actions, so a button that is laid out
        // but not connected would be noticed. The spies are new in each round, so the count of 1
        // belongs to this bar alone.
        if (c.navigate) {
            QSignalSpy left(notes.get(), &NotesWidget::pageLeft);
            QSignalSpy right(notes.get(), &NotesWidget::pageRight);
            QTest::mouseClick(bar->widgetForAction(notes->pageLeftAction()), Qt::LeftButton);
            QTest::mouseClick(bar->widgetForAction(notes->pageRightAction()), Qt::LeftButton);
            EXPECT_EQ(left.count(), 1) << c.what;
            EXPECT_EQ(right.count(), 1) << c.what;
        }
    }
}

} // namespace
