// Two room windows over the loopback room server with a notes item current in both: one window types
// and the other follows text, cursor and selection read-only, the editing is taken over, aligned lists
// arrive intact, choosing another item and closing the notes give the editing up, a late document of
// another item changes nothing, and a window entering again loads the latest text. A text item becomes
// rich notes at its first edit.
#include "base/objMsg.h"
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/drivenTimers.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/notesWidget.h"
#include "ui/foundation/customButtons.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// These numbers go through itemIdOf and dataIdOf, so one number names both an item and its data
// across seeding, choosing and checking.
constexpr int kNotes = 1;
constexpr int kDocument = 2;
constexpr int kTodo = 3;
// Content code found in the first two payload bytes of an OP_CONTENT message; modifyItemsFrom
// counts it.
constexpr uint16_t kModifyItemCode = 61;

// Shown as plain text this is two lines of 16 characters with a line break between them; the
// cursor positions in the first test are counted from that.
const QString kSeededHtml = QStringLiteral("<html><head><title>Ostrel Palvek Notes (Plan)</title></head><body>"
                                           "<p>Agenda for today</p><p>Second line here</p></body></html>");

// The size given is that of the stored bytes, so for compressed items callers pass the compressed
// length, not the length of the text.
DBItem storeItem(int n, int type, int sortIndex, const QString& name, int32_t size)
{
    return DBItem(itemIdOf(n), kTwoClientRoom, Guid(), dataIdOf(n), uint16_t(sortIndex), name, uint16_t(type), size, 0);
}

// One notes message as the room took it.
struct NotesSent {
    // Sender as the server recorded it, while user below is what the message itself says. The two
    // differ when A gives the editing up: from is A and user is 0.
    uint64_t from = 0;
    uint16_t opcode = 0;
    uint64_t user = 0; // 185
    QString name; // 185
    uint32_t first = 0; // 59 position, 60 position, 61 start
    uint32_t second = 0; // 61 end
    // Kept exactly as sent; NotesWidget::payloadText turns it into text.
    QByteArray payload; // 60
};

class NotesLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    void enterBoth()
    {
        // Both windows get the same permissions, so either one may edit and the takeover can be
        // tried from B.
        const QByteArray bytes = permissionBytes({ RoomPermission::ModifyContent, RoomPermission::ContentPanel,
            RoomPermission::NavigateContent, RoomPermission::Notes, RoomPermission::Print, RoomPermission::Export });
        const QByteArray notes = qCompress(kSeededHtml.toUtf8());
        // Plain text that happens to contain markup: the tags have to appear as typed characters,
        // both before and after the item turns into HTML.
        const QByteArray todo = qCompress(QByteArrayLiteral("buy milk\n<b>not bold</b>"));
        ASSERT_NO_FATAL_FAILURE(enterSeeded(
            {
                { storeItem(kNotes, ItemTypeNotes, 0, QStringLiteral("Plan"), notes.size()), notes },
                { storeItem(kDocument, ItemTypeUploadedFile, 1, QStringLiteral("agenda.pdf"), 300),
                    QByteArray(300, 'a') },
                { storeItem(kTodo, ItemTypeTextDocument, 2, QStringLiteral("todo.txt"), todo.size()), todo },
            },
            bytes, bytes));
        // The trees are prepared for both windows before a test starts, because choose() clicks
        // real rows.
        for (LoopbackRoomWindow* w : windows)
            ASSERT_NO_FATAL_FAILURE(waitForTree(w));
    }
    // Brings one window to the state choose() needs: permissions applied, the tree filled, the
    // content pane open and the window on screen. It is also used for the window that enters again
    // later.
    void waitForTree(LoopbackRoomWindow* w)
    {
        ASSERT_TRUE(runUntil([&] { return w->hasPermission(RoomPermission::Notes); }));
        reloadTreeWithout(w, kTodo);
        // After the reload the tree has to hold the item again before any test looks it up.
        ASSERT_TRUE(runUntil([&] { return w->findContentItem(itemIdOf(kTodo)) != nullptr; }));
        w->resize(1000, 700);
        w->show();
        if (!w->contentPaneOpen())
            w->onContentButton();
        // Rows are clicked by their position on screen, so the window must be exposed and its
        // pending layout events handled first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
    }
    // Clicks the item's row as a user would. The item must already be in the tree, since its row
    // is used without a null check. The window must also have finished earlier work, hence the
    // wait.
    void choose(LoopbackRoomWindow* w, int n)
    {
        ASSERT_TRUE(runUntil([&] { return !w->isBusy(); }));
        const QModelIndex row = w->findContentItem(itemIdOf(n))->index();
        // visualRect gives viewport coordinates, so a row scrolled out of view would put the click
        // outside the viewport.
        w->contentTree()->scrollTo(row);
        QTest::mouseClick(
            w->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, w->contentTree()->visualRect(row).center());
    }
    // True when the notes view is visible and its whole text matches; paragraphs are joined by a
    // line break. A missing view counts as not shown, so this can be polled while the stage is
    // still changing.
    static bool notesShow(LoopbackRoomWindow* w, const QString& text)
    {
        NotesWidget* n = w->stage().notesView();
        return n && n->isVisible() && n->editor()->toPlainText() == text;
    }
    // Decodes the four kinds of notes message from the server's record and skips other traffic.
    // The list starts at the last clearTraffic(), which lets tests check what came first by index.
    QList<NotesSent> notesSent() const
    {
        QList<NotesSent> out;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true)) {
            if (t.opcode != OP_TAKE_NOTES_EDIT && t.opcode != OP_TEXT_CURSOR_POS && t.opcode != OP_TEXT_NOTES
                && t.opcode != OP_TEXT_SELECTED)
                continue;
            // The recorded bytes include the header, so the message is built from all of them and
            // then moved to its payload.
            ObjMsg msg(reinterpret_cast<const uint8_t*>(t.bytes.constData()), int32_t(t.bytes.size()));
            msg.rewindPayload();
            NotesSent s;
            s.from = t.userId;
            s.opcode = t.opcode;
            if (t.opcode == OP_TAKE_NOTES_EDIT) {
                // This message names a user and carries no data id, unlike the other three, so it
                // needs its own branch.
                msg.readU64(s.user);
                s.name = msg.readString();
            } else {
                Guid data;
                // The data id leads the other three messages and is read past; first then holds
                // the position, or the start of a selection.
                msg.readGuid(data);
                msg.readU32(s.first);
                if (t.opcode == OP_TEXT_NOTES) {
                    uint32_t length = 0;
                    msg.readU32(length);
                    // The buffer must have its full length before readBytes writes into it.
                    s.payload.resize(int(length));
                    msg.readBytes(s.payload.data(), int32_t(length));
                } else if (t.opcode == OP_TEXT_SELECTED) {
                    msg.readU32(s.second);
                }
            }
            out << s;
        }
        return out;
    }
    // Decodes the record anew on each call, so it can be polled inside runUntil and includes
    // messages that arrived in between.
    int countOf(uint64_t from, uint16_t opcode) const
    {
        int n = 0;
        for (const NotesSent& s : notesSent())
            n += s.from == from && s.opcode == opcode ? 1 : 0;
        return n;
    }
    int modifyItemsFrom(uint64_t userId) const
    {
        int n = 0;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_CONTENT)) {
            // Messages too short to hold a code are skipped before the two bytes are read.
            if (t.userId != userId || t.bytes.size() < kObjMsgHeaderBytes + 2)
                continue;
            // The code is big-endian: bytes 0x00 0x3D give (0 << 8) | 61 = 61, which is
            // kModifyItemCode.
            const int code
                = (uint8_t(t.bytes.at(kObjMsgHeaderBytes)) << 8) | uint8_t(t.bytes.at(kObjMsgHeaderBytes + 1));
            n += code == kModifyItemCode ? 1 : 0;
        }
        return n;
    }
    // Without an anchor the cursor just moves and any selection is dropped. With one, the anchor
    // is set first and the cursor is then dragged: position 6 with anchor 0 selects characters 0
    // to 5, "Agenda".
    static void placeCursor(NotesWidget* n, int position, int anchor = -1)
    {
        QTextCursor c = n->editor()->textCursor();
        c.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            c.setPosition(position, QTextCursor::KeepAnchor);
        n->editor()->setTextCursor(c);
    }
};

// Runs as one long story on a single pair of windows: each stage starts from the text, cursor and
// editing owner left by the one before, so steps can't be reordered on their own.
TEST_F(NotesLoopbackTest, OneWindowEditsWhileTheOtherFollowsAndTakesTheEditingOver)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    const QString seeded = QStringLiteral("Agenda for today\nSecond line here");
    choose(a(), kNotes);
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return notesShow(w, seeded); }))
            << w->stage().notesView()->editor()->toPlainText().toStdString();
    NotesWidget* notesA = a()->stage().notesView();
    NotesWidget* notesB = b()->stage().notesView();
    EXPECT_EQ(notesA->documentName(), "Plan");
    EXPECT_EQ(a()->currentStageContentId(), itemIdOf(kNotes));
    EXPECT_EQ(b()->currentStageContentId(), itemIdOf(kNotes));
    // Drops the traffic of entering and choosing, so that sent.at(0) and sent.at(1) below are the
    // first messages caused by typing.
    server().clearTraffic();

    // A types ten characters at the end of the first paragraph: its notice goes first, then one document.
    QTextCursor end(notesA->editor()->document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    notesA->editor()->setTextCursor(end);
    QTest::keyClicks(notesA->editor(), QStringLiteral(" at eleven"));
    const QString typed = QStringLiteral("Agenda for today at eleven\nSecond line here");
    ASSERT_TRUE(runUntil([&] { return countOf(kTwoClientFirstUser, OP_TEXT_NOTES) >= 1; }));
    // Running the timer out and then waiting for the server gives a surplus document the chance to
    // show up before exactly one is counted.
    testsupport::elapse(notesA->textTimer());
    ASSERT_TRUE(serverHasAllFrom(a()));
    QList<NotesSent> sent = notesSent();
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.at(0).opcode, OP_TAKE_NOTES_EDIT);
    EXPECT_EQ(sent.at(0).user, kTwoClientFirstUser);
    EXPECT_EQ(sent.at(0).name, "Cara Test");
    EXPECT_EQ(sent.at(1).opcode, OP_TEXT_NOTES);
    EXPECT_EQ(countOf(kTwoClientFirstUser, OP_TEXT_NOTES), 1);
    // The document message carries the cursor position itself, so typing sends no separate cursor
    // message.
    EXPECT_EQ(countOf(kTwoClientFirstUser, OP_TEXT_CURSOR_POS), 0);
    // The first line had 16 characters and " at eleven" adds 10, which puts the cursor at 26.
    EXPECT_EQ(sent.at(1).first, 26u);
    EXPECT_TRUE(NotesWidget::payloadText(sent.at(1).payload, true).contains(QLatin1String("today at eleven")));

    // B shows it read-only, naming A as the editor.
    ASSERT_TRUE(runUntil([&] { return notesShow(b(), typed); }));
    EXPECT_TRUE(notesB->editor()->isReadOnly());
    EXPECT_EQ(notesB->takeEditAction()->tip(), "Cara Test is editing this note");
    EXPECT_EQ(notesB->takeEditAction()->firstButton()->toolTip(), "Cara Test is editing this note");
    EXPECT_EQ(notesB->editOwner(), kTwoClientFirstUser);
    EXPECT_FALSE(notesA->editor()->isReadOnly());

    // Into the middle of the second paragraph: one cursor message, and B's cursor follows.
    placeCursor(notesA, 30);
    // The first line now takes 0 to 25 and its break is at 26, so the second starts at 27 and 30
    // lies after "Sec".
    ASSERT_TRUE(runUntil([&] { return notesB->editor()->textCursor().position() == 30; }));
    EXPECT_EQ(countOf(kTwoClientFirstUser, OP_TEXT_CURSOR_POS), 1);

    // A selects a word: one selection after 200 ms, shown in B.
    placeCursor(notesA, 6, 0);
    ASSERT_TRUE(runUntil([&] { return notesB->editor()->textCursor().selectedText() == "Agenda"; }));
    // Both selection timers are run out before counting: A's to catch a repeated message, B's to
    // catch an echo of the selection it received.
    testsupport::elapse(notesA->selectionTimer());
    testsupport::elapse(notesB->selectionTimer());
    ASSERT_TRUE(serverHasAllFrom(a()) && serverHasAllFrom(b()));
    EXPECT_EQ(countOf(kTwoClientFirstUser, OP_TEXT_SELECTED), 1);
    // Received, nothing of it goes back.
    EXPECT_EQ(countOf(kTwoClientSecondUser, OP_TEXT_SELECTED) + countOf(kTwoClientSecondUser, OP_TEXT_CURSOR_POS), 0);

    // B takes the editing while A's change waits: A turns read-only and its change never goes out.
    const int documentsBefore = countOf(kTwoClientFirstUser, OP_TEXT_NOTES);
    placeCursor(notesA, 26);
    QTest::keyClick(notesA->editor(), '!');
    // The takeover proves something just while this change is still held back; had it gone out
    // already, there would be nothing to discard.
    ASSERT_TRUE(notesA->textUpdatePending());
    QTest::mouseClick(notesB->takeEditAction()->firstButton(), Qt::LeftButton);
    // Checked without waiting: B may write as soon as it clicks, whereas A learns of it through
    // the server.
    EXPECT_FALSE(notesB->editor()->isReadOnly());
    ASSERT_TRUE(runUntil([&] { return notesA->editor()->isReadOnly(); }));
    ASSERT_TRUE(runUntil([&] { return !notesA->textUpdatePending(); }));
    ASSERT_TRUE(serverHasAllFrom(a()));
    // The count from before the "!" is unchanged, so the discarded edit did not reach the server.
    EXPECT_EQ(countOf(kTwoClientFirstUser, OP_TEXT_NOTES), documentsBefore);
    EXPECT_EQ(notesA->editOwner(), kTwoClientSecondUser);
    EXPECT_EQ(notesA->takeEditAction()->tip(), "Dev Test is editing this note");

    // B writes two aligned lists with a paragraph between them; A gets them intact.
    QTextCursor c(notesB->editor()->document());
    c.movePosition(QTextCursor::End);
    // The edit block makes the whole insertion one change to the document, so half-built lists are
    // not reported as changes of their own.
    c.beginEditBlock();
    c.insertBlock();
    c.insertText(QStringLiteral("centred item"));
    QTextListFormat dots;
    dots.setStyle(QTextListFormat::ListDisc);
    c.createList(dots);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Merging sets the alignment and leaves the rest of the block format alone, including the
    // membership in the list just created.
    c.mergeBlockFormat(centred);
    // An explicit default format takes the new paragraph out of the list and its centring; a plain
    // insertBlock() would inherit both.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("plain between"));
    c.insertBlock();
    c.insertText(QStringLiteral("right item"));
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.createList(numbers);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.mergeBlockFormat(right);
    c.endEditBlock();
    // Two seeded paragraphs plus the three new blocks make five. Block numbers start at 0, so the
    // new ones are 2, 3 and 4.
    ASSERT_TRUE(runUntil([&] { return notesA->editor()->document()->blockCount() == 5; }));
    const QTextDocument* got = notesA->editor()->document();
    const QTextBlock list1 = got->findBlockByNumber(2);
    const QTextBlock between = got->findBlockByNumber(3);
    const QTextBlock list2 = got->findBlockByNumber(4);
    EXPECT_EQ(list1.text(), "centred item");
    ASSERT_TRUE(list1.textList());
    // The mask removes vertical alignment bits, leaving the horizontal part to compare.
    EXPECT_EQ(list1.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(between.text(), "plain between");
    EXPECT_FALSE(between.textList());
    ASSERT_TRUE(list2.textList());
    EXPECT_EQ(list2.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_TRUE(list2.blockFormat().alignment() & Qt::AlignRight);
    const QString latest = notesB->editor()->toPlainText();
    // This also shows that A's discarded "!" is gone from its own editor, as B never received it.
    EXPECT_EQ(notesA->editor()->toPlainText(), latest);

    // A document of another item, late, changes nothing here.
    {
        auto* stale = new ObjMsg(OP_TEXT_NOTES);
        const QByteArray other = qCompress(QByteArrayLiteral("<p>other notes</p>"));
        // The fields follow the order notesSent() reads: data id, position, length, bytes. The
        // data id alone marks the message as belonging to another item.
        stale->writeGuid(dataIdOf(kTodo));
        stale->writeU32(0);
        stale->writeU32(uint32_t(other.size()));
        stale->writeBytes(other.constData(), other.size());
        ASSERT_TRUE(server().sendTo(kTwoClientRoom, kTwoClientFirstUser, stale));
        auto* cursor = new ObjMsg(OP_TEXT_CURSOR_POS);
        cursor->writeGuid(dataIdOf(kTodo));
        cursor->writeU32(1);
        ASSERT_TRUE(server().sendTo(kTwoClientRoom, kTwoClientFirstUser, cursor));
        // Taken before the wait below handles the incoming messages, so a cursor moved by them
        // would show as a difference.
        const int at = notesA->editor()->textCursor().position();
        ASSERT_TRUE(hasAllFromServer(a()));
        EXPECT_EQ(notesA->editor()->toPlainText(), latest);
        EXPECT_EQ(notesA->editor()->textCursor().position(), at);
    }

    // A chooses another item: it announces that nobody holds the editing, and the document opens in both.
    server().clearTraffic();
    choose(a(), kDocument);
    ASSERT_TRUE(runUntil([&] { return countOf(kTwoClientFirstUser, OP_TAKE_NOTES_EDIT) >= 1; }));
    // User 0 means that nobody holds the editing.
    EXPECT_EQ(notesSent().first().user, 0u);
    // Each window waits for the document's data before the next choice: a choice that arrives while
    // that data is awaited is taken for the item shown before.
    for (LoopbackRoomWindow* w : windows)
        EXPECT_TRUE(runUntil([&] { return !w->stage().notesView()->isVisible() && !w->stage().dataPending(); }));
    // B learns of the release from A's announcement; its own user did nothing.
    ASSERT_TRUE(runUntil([&] { return notesB->editOwner() == 0; }));

    // Back to the notes; A closes them: no item is current and both stages are empty.
    choose(a(), kNotes);
    // The text must come back as last edited, not as seeded, in both windows.
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return notesShow(w, latest); }))
            << (w == a() ? "A: " : "B: ") << w->stage().notesView()->isVisible() << " "
            << w->stage().notesView()->editor()->toPlainText().toStdString() << " / " << latest.toStdString();
    server().clearTraffic();
    ASSERT_TRUE(runUntil([&] { return !a()->isBusy(); }));
    notesA->closeAction()->trigger();
    ASSERT_TRUE(runUntil(
        [&] { return !server().trafficOf(FakeRoomServer::Channel::Tls, true, OP_SET_CURRENT_CONTENT).isEmpty(); }));
    const auto current = server().trafficOf(FakeRoomServer::Channel::Tls, true, OP_SET_CURRENT_CONTENT);
    // A single message, sent by A: B follows the closing without sending a choice of its own.
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.first().userId, kTwoClientFirstUser);
    // The payload begins with the 16-byte item id; all zeros is the null id, meaning no current
    // item.
    EXPECT_EQ(current.first().bytes.mid(kObjMsgHeaderBytes, 16), QByteArray(16, '\0'));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_TRUE(runUntil([&] { return !w->stage().notesView()->isVisible(); }));
        EXPECT_FALSE(w->currentStageContentId().isNotNull());
    }

    // B enters again and loads the latest text.
    fixture->closeRoom(1);
    // The closed window must leave the list, or b() would still refer to it; entering again brings
    // the list back to two, as checked below.
    windows.removeAt(1);
    // A has to see B leave first, so that the new entry is not mixed up with the old presence.
    ASSERT_TRUE(runUntil([&] { return !a()->hasUser(kTwoClientSecondUser); }));
    QString why;
    ASSERT_TRUE(fixture->enter(fixture->client(1), true, &why)) << why.toStdString();
    ASSERT_EQ(windows.size(), 2);
    ASSERT_NO_FATAL_FAILURE(waitForTree(b()));
    // Nothing is current after the closing, so B has to choose the notes itself. The text it then
    // shows was loaded by a window that saw none of the edits.
    choose(b(), kNotes);
    EXPECT_TRUE(runUntil([&] { return notesShow(b(), latest); }))
        << b()->stage().notesView()->editor()->toPlainText().toStdString();
}

// Covers the change of format: the item starts as plain text, and the first edit must change its
// type for everyone as well as send the new content.
TEST_F(NotesLoopbackTest, ATextItemBecomesRichNotesAtItsFirstEdit)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    // Same characters as the seeded data, so a match means the tags were shown and not interpreted
    // as bold.
    const QString plain = QStringLiteral("buy milk\n<b>not bold</b>");
    choose(b(), kTodo);
    for (LoopbackRoomWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return notesShow(w, plain); }));
    EXPECT_EQ(a()->stage().notesView()->documentName(), "todo");
    server().clearTraffic();

    NotesWidget* notesA = a()->stage().notesView();
    // Moving to the end first puts the typed words after the closing tag, which the expected text
    // below relies on.
    notesA->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(notesA->editor(), QStringLiteral(" and eggs"));
    ASSERT_TRUE(runUntil([&] { return countOf(kTwoClientFirstUser, OP_TEXT_NOTES) == 1; }));
    // One modify message goes with the first document; the check is repeated after the second edit
    // to show that the conversion happens once.
    EXPECT_EQ(modifyItemsFrom(kTwoClientFirstUser), 1);
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_TRUE(runUntil([&] {
            // The row is looked up anew on each poll and may be null, so no pointer is kept while
            // the tree changes.
            QStandardItem* row = w->findContentItem(itemIdOf(kTodo));
            return row && row->text() == "todo" && row->data(kContentTypeRole).toInt() == ItemTypeNotes;
        }));
    }
    const QList<NotesSent> sent = notesSent();
    // The document is expected last, after the notice that A has taken the editing.
    const NotesSent document = sent.last();
    ASSERT_EQ(document.opcode, OP_TEXT_NOTES);
    EXPECT_TRUE(
        NotesWidget::payloadText(document.payload, true).contains(QLatin1String("<title>Ostrel Palvek Notes (todo)")));
    // B now reads HTML: the markup typed as text stays text.
    const QString edited = plain + QStringLiteral(" and eggs");
    // Fails both if B still reads the payload as plain text, which would show the HTML source, and
    // if the typed tags were sent unescaped, which would make them vanish into formatting.
    EXPECT_TRUE(runUntil([&] { return notesShow(b(), edited); }))
        << b()->stage().notesView()->editor()->toPlainText().toStdString();
    // A second edit is HTML again and modifies the item no more.
    QTest::keyClick(notesA->editor(), '!');
    ASSERT_TRUE(runUntil([&] { return countOf(kTwoClientFirstUser, OP_TEXT_NOTES) == 2; }));
    EXPECT_EQ(modifyItemsFrom(kTwoClientFirstUser), 1);
    EXPECT_TRUE(runUntil([&] { return notesShow(b(), edited + QStringLiteral("!")); }));
}

} // namespace
