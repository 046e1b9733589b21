// The column dialog (name, type and choices of a new or edited column) and the cell editors that follow
// a column's type, without a room server: the warnings, refusals and results of the dialog, what its keys
// do, the date field's range and the values an editor opens with and writes back.
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/recordingRoomApi.h"
#include "support/tableRecords.h"
#include "support/testGuid.h"
#include "ui/content/tableEditDelegate.h"
#include "ui/content/tableHeaderDlg.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/vDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tabletest;

namespace {

// Each load opens the table under this guid, and the relayed changes are handed to the model with
// the same guid, so that they concern the table on screen.
const Guid kItem = testsupport::guidOf(0x91);

// Returns the text of one open message and closes it. An empty result means that no VDialog was
// found, which is how the tests state that no warning came. A test that expects a message has to
// take it before it looks for the next.
QString takeMessage()
{
    VDialog* d = ModalAnswerer::findTopLevel<VDialog>();
    if (!d)
        return QString();
    const QString text = d->text();
    d->close();
    // Lets work posted by the close run before the caller searches for a top-level dialog again.
    QApplication::processEvents();
    return text;
}

// Objects released with deleteLater() outlive a processEvents() call made outside an event loop,
// so their deletion has to be sent explicitly. A null receiver covers the pending deletions of all
// objects.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds a header record with the fixed, nonzero id 7, so that a test can see the id pass
// unchanged through the dialog. The type is the stored code, which counts from 1: Text, Number,
// Choice, Date. The dialog's list counts from 0, so list entry 2 is type 3.
TableHeaderRecord column(uint8_t type, const QString& title, const QStringList& choices = {})
{
    TableHeaderRecord header;
    header.m_id = 7;
    header.m_type = type;
    header.m_text = title;
    header.m_choices = choices;
    return header;
}

class TableHeaderDlgTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // One call closes one message, so the loop runs until none is left. A message that stayed
        // open would be taken by the next test as its own.
        while (!takeMessage().isEmpty()) { }
        flushDeletes();
    }
    // Picks a type in the list: a neighbour with the keyboard, as a user does; farther entries as the
    // list's pop-up does.
    static void pick(TableHeaderDlg& dialog, int index)
    {
        QComboBox* list = dialog.typeList();
        list->setFocus();
        // A key press makes the combo box change its entry and emit activated() itself, as it does
        // for a user. Picking the entry that is already current matches neither neighbour and
        // falls to the last branch.
        if (list->currentIndex() == index - 1) {
            QTest::keyClick(list, Qt::Key_Down);
        } else if (list->currentIndex() == index + 1) {
            QTest::keyClick(list, Qt::Key_Up);
        } else {
            list->setCurrentIndex(index);
            // setCurrentIndex() does not emit activated(), which a choice from the pop-up would,
            // so the signal is emitted by hand.
            emit list->activated(index);
        }
        // A failed ASSERT leaves pick() alone; the calling test goes on with its next line.
        ASSERT_EQ(list->currentIndex(), index);
    }
    static void fill(TableHeaderDlg& dialog, const QStringList& texts)
    {
        // Runs over the fields and not over the texts: a field without a text is cleared, and
        // texts beyond the last field are dropped.
        for (int i = 0; i < dialog.choiceFields().size(); ++i)
            dialog.choiceFields()[i]->setText(i < texts.size() ? texts[i] : QString());
    }
};

TEST_F(TableHeaderDlgTest, ANewColumnShowsTheChoicesForChoiceWithoutAWarning)
{
    TableHeaderDlg dialog(column(1, QString()), false, 0, nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.typeList()->currentText(), "Text");
    EXPECT_FALSE(dialog.choicesBox()->isVisibleTo(&dialog));
    // From entry 0 to entry 2 is no neighbour, so this goes the pop-up's way; the later step from
    // 2 to 3 is a key press.
    pick(dialog, 2);
    EXPECT_EQ(dialog.chosenType(), 3);
    EXPECT_TRUE(dialog.choicesBox()->isVisibleTo(&dialog));
    EXPECT_EQ(takeMessage(), QString());
    pick(dialog, 3);
    EXPECT_FALSE(dialog.choicesBox()->isVisibleTo(&dialog));
    EXPECT_EQ(takeMessage(), QString());
}

TEST_F(TableHeaderDlgTest, RetypingAColumnWithDataWarnsOnlyOnAChangeOfType)
{
    // The two numbers count differently: own is a stored type from 1, picked is a list index from
    // 0. So { 2, 1 } leaves a Number column as it is, while { 1, 1 } turns Text into Number and
    // warns.
    struct Case {
        uint8_t own;
        int picked;
        const char* warning;
        bool choices;
    };
    // The cases cover three outcomes: a change to Date, Number or Choice with that type's own
    // warning, a change to Text without one, and a column that is given its own type again, also
    // without one. The choices box follows the picked type, whether or not a warning came.
    const QList<Case> cases {
        { 2, 3, "Warning - existing data in the table may not be dates.", false },
        { 2, 1, "", false },
        { 1, 1, "Warning - existing data in the table may not be numbers.", false },
        { 1, 2, "Warning - existing data in the table may not be a valid choice", true },
        { 3, 2, "", true },
        { 3, 0, "", false },
        { 4, 3, "", false },
    };
    for (const Case& c : cases) {
        TableHeaderDlg dialog(column(c.own, QStringLiteral("Cost"), { QStringLiteral("x") }), true, 7, nullptr);
        // The record's own type is the list's entry at first; move away and back where needed.
        if (dialog.typeList()->currentIndex() == c.picked)
            dialog.setType(c.picked);
        else
            pick(dialog, c.picked);
        // The type is cast to int because a uint8_t would be printed as a character. The empty
        // expected text equals the null string that takeMessage() returns when nothing is open.
        EXPECT_EQ(takeMessage(), QString::fromUtf8(c.warning)) << int(c.own) << " to " << c.picked;
        EXPECT_EQ(dialog.choicesBox()->isVisibleTo(&dialog), c.choices) << int(c.own) << " to " << c.picked;
    }
    // Number, then Date (warned), then Number again: no second message.
    TableHeaderDlg dialog(column(2, QStringLiteral("Cost")), true, 7, nullptr);
    // What counts is the type the record came with, not the entry shown last: going from Date back
    // to Number is a change in the list but not for the stored data.
    pick(dialog, 3);
    EXPECT_EQ(takeMessage(), "Warning - existing data in the table may not be dates.");
    pick(dialog, 1);
    EXPECT_EQ(takeMessage(), QString());
}

TEST_F(TableHeaderDlgTest, AChoiceColumnWithoutChoicesIsRefusedAndTheDialogStaysAsTyped)
{
    TableHeaderDlg dialog(column(1, QStringLiteral("Colour")), false, 0, nullptr);
    QSignalSpy done(&dialog, &TableHeaderDlg::editHdrDone);
    pick(dialog, 2);
    // Blanks and a tab count as no choice, just like a field left empty, so the column has none
    // although two fields hold characters.
    fill(dialog, { QStringLiteral("  "), QString(), QStringLiteral("\t") });
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // The message is read after the click has returned, so it must be shown without blocking
    // inside the OK handler.
    EXPECT_EQ(takeMessage(), "There are no choices defined");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.accepted());
    // The signal belongs to the closing of the dialog. A refused OK leaves it open and therefore
    // silent.
    EXPECT_EQ(done.count(), 0);
    // The blank check works on trimmed text but must not write it back: the user finds the fields
    // as they were typed.
    EXPECT_EQ(dialog.choiceFields()[0]->text(), "  ");
    EXPECT_EQ(dialog.choiceFields()[2]->text(), "\t");
    EXPECT_EQ(dialog.titleField()->text(), "Colour");
}

TEST_F(TableHeaderDlgTest, OkStoresTheTitleAsTypedTheTypeTheAlignmentAndTheKeptChoices)
{
    // The list entry picked, the type code stored for it (one higher) and the alignment that goes
    // into m_value2, which is 2 for Number and 0 for the other three.
    struct Case {
        int picked;
        uint8_t type;
        uint8_t alignment;
    };
    for (const Case& c : QList<Case> { { 0, 1, 0 }, { 1, 2, 2 }, { 2, 3, 0 }, { 3, 4, 0 } }) {
        TableHeaderDlg dialog(column(1, QString()), false, 0, nullptr);
        dialog.titleField()->setText(QStringLiteral("  Total  "));
        pick(dialog, c.picked);
        // Of these four, the blank and the empty one are dropped and " Blue " is trimmed, which
        // leaves Red and Blue in their order. The title gets no such treatment and keeps its outer
        // spaces.
        fill(dialog, { QStringLiteral(" "), QStringLiteral("Red"), QString(), QStringLiteral(" Blue ") });
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.accepted()) << c.picked;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.header().m_text, "  Total  ");
        EXPECT_EQ(dialog.header().m_type, c.type);
        EXPECT_EQ(dialog.header().m_value2, c.alignment) << c.picked;
        // Only a Choice column takes the fields.
        EXPECT_EQ(dialog.header().m_choices,
            c.type == 3 ? (QStringList { QStringLiteral("Red"), QStringLiteral("Blue") }) : QStringList())
            << c.picked;
        // The id must survive the edit, because the header sent to the room names the column by
        // it.
        EXPECT_EQ(dialog.header().m_id, 7);
    }
}

// The dialog has ten fields, but a record may hold more choices. Those without a field have to be
// carried over on OK, or an edit of the title alone would lose them.
TEST_F(TableHeaderDlgTest, TwelveChoicesShowTheFirstTenAndKeepTheLastTwo)
{
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("c%1").arg(i);
    const TableHeaderRecord record = column(3, QStringLiteral("Size"), twelve);
    TableHeaderDlg dialog(record, true, 7, nullptr);
    ASSERT_EQ(dialog.choiceFields().size(), 10);
    EXPECT_TRUE(dialog.choicesBox()->isVisibleTo(&dialog));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dialog.choiceFields()[i]->text(), twelve[i]);
    // Field 6 stands at the top of the second column.
    EXPECT_EQ(dialog.choiceFields()[5]->y(), dialog.choiceFields()[0]->y());
    // The same height but further right than field 0: the fields run down the first column, five
    // of them, before the second one starts.
    EXPECT_GT(dialog.choiceFields()[5]->x(), dialog.choiceFields()[0]->x());
    dialog.choiceFields()[0]->setText(QStringLiteral("small"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.accepted());
    QStringList expected = twelve;
    // The edited choice keeps its place, and c11 and c12 follow the ten shown.
    expected[0] = QStringLiteral("small");
    EXPECT_EQ(dialog.header().m_choices, expected);
    // The dialog worked on its own copy.
    EXPECT_EQ(record.m_choices, twelve);
}

TEST_F(TableHeaderDlgTest, EscapeCancelsReturnAcceptsAndEachClosingSignalsOnce)
{
    struct Case {
        Qt::Key key;
        bool accepted;
    };
    for (const Case& c : QList<Case> { { Qt::Key_Escape, false }, { Qt::Key_Return, true } }) {
        TableHeaderDlg dialog(column(1, QStringLiteral("Notes")), true, 7, nullptr);
        QSignalSpy done(&dialog, &TableHeaderDlg::editHdrDone);
        dialog.titleField()->setFocus();
        // The key goes to the title field and not to the dialog, so the test also proves that a
        // key pressed while typing still reaches the dialog.
        QTest::keyClick(dialog.titleField(), c.key);
        EXPECT_EQ(dialog.accepted(), c.accepted) << c.key;
        EXPECT_FALSE(dialog.isVisible()) << c.key;
        // Exactly one: accepting or cancelling also closes the window, and that must not add a
        // second signal.
        EXPECT_EQ(done.count(), 1) << c.key;
    }
    // The window's close control closes too, unaccepted, once.
    TableHeaderDlg dialog(column(1, QStringLiteral("Notes")), true, 7, nullptr);
    QSignalSpy done(&dialog, &TableHeaderDlg::editHdrDone);
    // close() takes the path of the close event, past both buttons, and still has to report the
    // end of the dialog.
    dialog.close();
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(dialog.accepted());
    // Another key does nothing.
    TableHeaderDlg other(column(1, QStringLiteral("Notes")), true, 7, nullptr);
    QSignalSpy otherDone(&other, &TableHeaderDlg::editHdrDone);
    QTest::keyClick(&other, Qt::Key_F5);
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(otherDone.count(), 0);
}

// ---- The column commands of the header, through the dialog ----

void grant(RoomApi& room, std::initializer_list<RoomPermission> ids)
{
    // The permissions are a 16-byte bit set, so ids have to stay below 128. It starts from zero at
    // each call and replaces the former set, which is how a test takes a permission away halfway
    // through.
    QByteArray bytes(16, '\0');
    for (RoomPermission p : ids) {
        const int id = int(p);
        // Bits are counted from the high end of a byte: id 10 is byte 1, mask 0x80 >> 2, that is
        // 0x20. The inner cast avoids sign extension where char is signed.
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// Runs the real widget, view and model against a room that merely records. A command shows up as
// an entry in room.sent; the room's answer is played by calling the model's on... methods
// directly.
class TableColumnCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grant(room, { RoomPermission::TableShape, RoomPermission::TableCells });
        frame = std::make_unique<TableWidget>(&room, nullptr);
        frame->resize(700, 400);
    }
    void TearDown() override
    {
        // The clock is set on the class and not on an object, so a fixed date would otherwise stay
        // in force for later tests.
        TableEditDelegate::setClock(nullptr);
        while (!takeMessage().isEmpty()) { }
        // The widget goes first and its postponed deletions are run straight after, while the room
        // it points to still exists.
        frame.reset();
        flushDeletes();
    }
    // Opens the table, then feeds it the stored bytes. Whatever was sent on the way is forgotten,
    // so that a test sees its own commands alone.
    void load(const QByteArray& stored)
    {
        frame->openTable(kItem, testsupport::guidOf(0x92), QStringLiteral("Plan"));
        QObjMsg msg(stored);
        frame->loadTable(msg);
        room.clearRecords();
    }
    TableView* view() const { return frame->view(); }
    TableHeaderView* header() const { return view()->columnHeader(); }
    QList<SentRoomMessage> sentOf(uint16_t opcode) const
    {
        QList<SentRoomMessage> out;
        for (const SentRoomMessage& s : room.sent)
            if (s.opcode == opcode)
                out << s;
        return out;
    }
    // Reads the fields in the order they were written: table guid, then for an insertion the id of
    // the column to insert before, then the header. A modification has no such id, so its callers
    // pass null; a wrong choice here would shift the reading of the header.
    static TableHeaderRecord headerOf(const SentRoomMessage& sent, int32_t* before)
    {
        QObjMsg msg(sent.bytes);
        msg.rewindPayload();
        Guid table;
        msg.readGuid(table);
        if (before)
            msg.readInt32(*before);
        TableHeaderRecord header;
        header.read(msg);
        return header;
    }
    // Opens the cell's editor as a double click would, and returns it.
    QWidget* openEditor(int row, int column)
    {
        // The index has to come from the view's own model, since row and column mean the displayed
        // position.
        const QModelIndex index = view()->model()->index(row, column);
        view()->setCurrentIndex(index);
        view()->edit(index);
        QApplication::processEvents();
        // While a cell is edited, indexWidget() gives its editor; otherwise it gives null, which
        // the callers catch with a cast and an ASSERT.
        return view()->indexWidget(index);
    }
    // Return hands the value over on the next turn of the event loop.
    static void commit(QWidget* editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        // Afterwards the editor is finished with, so callers open a new one instead of using the
        // old pointer again.
        QApplication::processEvents();
    }
    // The texts of the cell updates in sending order. Comparing the whole list also proves that no
    // further update went out.
    QStringList sentTexts() const
    {
        QStringList out;
        for (const SentRoomMessage& s : sentOf(OP_UPDATE_TABLE_CELL))
            out << cellOf(s.bytes).m_text2;
        return out;
    }

    // The room is declared before the widget that holds a pointer to it: members are destroyed in
    // reverse order, so the widget goes first.
    RecordingRoomApi room;
    std::unique_ptr<TableWidget> frame;
};

TEST_F(TableColumnCommandsTest, InsertAsksForTheDialogsColumnBeforeTheOneUnderThePointer)
{
    load(storedTable({ { 1, "A" }, { 1, "B" }, { 2, "C" } }, 2, {}));
    header()->prepareMenu(1);
    EXPECT_TRUE(header()->insertAction()->isEnabled());
    header()->insertAction()->trigger();
    TableHeaderDlg* dialog = header()->headerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->titleField()->text().isEmpty());
    dialog->titleField()->setText(QStringLiteral("Colour"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_FALSE(header()->headerDialog());
    const auto sent = sentOf(OP_INSERT_TABLE_HEADER);
    ASSERT_EQ(sent.size(), 1);
    int32_t before = -1;
    const TableHeaderRecord inserted = headerOf(sent[0], &before);
    // The place is given as the id of column "B", at position 1, and not as the position itself.
    EXPECT_EQ(before, 2);
    // A new column goes out with id 0, which none of the loaded columns has.
    EXPECT_EQ(inserted.m_id, 0);
    EXPECT_EQ(inserted.m_text, "Colour");
    EXPECT_EQ(inserted.m_type, 1);
    // The column appears only when relayed.
    EXPECT_EQ(frame->model()->columnCount(), 3);

    // No column under the pointer: before the last one. Cancel sends nothing.
    room.clearRecords();
    header()->prepareMenu(-1);
    // Called directly, because the menu entry is disabled when there is no column under the
    // pointer. The command then falls back to the last column, whose id is 3.
    header()->onInsert();
    ASSERT_TRUE(header()->headerDialog());
    EXPECT_EQ(header()->headerDialog()->beforeId(), 3);
    QTest::mouseClick(header()->headerDialog()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(header()->headerDialog());
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableColumnCommandsTest, EditSendsTheChangedCopyAndTheTableWaitsForTheRelay)
{
    load(storedTable({ { 1, "A" }, { 2, "Cost" } }, 2, {}));
    header()->prepareMenu(1);
    header()->editAction()->trigger();
    TableHeaderDlg* dialog = header()->headerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleField()->text(), "Cost");
    EXPECT_EQ(dialog->typeList()->currentText(), "Number");
    dialog->titleField()->setText(QStringLiteral("Price"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    const auto sent = sentOf(OP_MODIY_TABLE_HEADER);
    ASSERT_EQ(sent.size(), 1);
    const TableHeaderRecord modified = headerOf(sent[0], nullptr);
    EXPECT_EQ(modified.m_id, 2);
    EXPECT_EQ(modified.m_text, "Price");
    // Renaming leaves the type at Number, and the alignment that goes with it is still sent.
    EXPECT_EQ(modified.m_value2, 2);
    EXPECT_EQ(frame->model()->columnTitle(1), "Cost");
    // The stored record is checked beside the shown title, as a dialog working on the model's own
    // header would have changed it before the room agreed.
    EXPECT_EQ(frame->model()->record().m_headers[1]->m_text, "Cost");

    // Deleted (relayed) while the dialog is open: OK sends nothing and touches nothing freed.
    room.clearRecords();
    header()->prepareMenu(1);
    header()->onEditHeader();
    ASSERT_TRUE(header()->headerDialog());
    // Plays the room's relay for column id 2 while its dialog is open. The dialog survives this,
    // so OK has to look the column up again instead of trusting what it found on opening.
    frame->model()->onColumnsDeleted(kItem, { 2 });
    ASSERT_EQ(frame->model()->columnCount(), 1);
    header()->headerDialog()->titleField()->setText(QStringLiteral("Gone"));
    QTest::mouseClick(header()->headerDialog()->okButton(), Qt::LeftButton);
    EXPECT_TRUE(room.sent.empty());

    // Closing the view's editors deletes an open dialog unsent.
    header()->prepareMenu(0);
    header()->onEditHeader();
    QPointer<TableHeaderDlg> open = header()->headerDialog();
    ASSERT_TRUE(open);
    view()->closeEditors();
    // The dialog's deletion may be postponed; without this the QPointer could still point to it.
    flushDeletes();
    EXPECT_FALSE(open);
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableColumnCommandsTest, WithoutTheShapePermissionNoDialogOpensAndNothingIsSent)
{
    load(storedTable({ { 1, "A" }, { 2, "Cost" } }, 2, {}));
    grant(room, { RoomPermission::TableCells });
    header()->prepareMenu(1);
    EXPECT_FALSE(header()->editAction()->isEnabled());
    EXPECT_FALSE(header()->insertAction()->isEnabled());
    // The commands are called past the disabled menu entries, to prove that they check the
    // permission themselves.
    header()->onInsert();
    header()->onEditHeader();
    header()->openInsertColumnDialog();
    EXPECT_FALSE(header()->headerDialog());
    EXPECT_TRUE(room.sent.empty());
    // Lost while the dialog was open: OK sends nothing.
    grant(room, { RoomPermission::TableShape, RoomPermission::TableCells });
    // The section is still the one prepared above, so the dialog opens for "Cost".
    header()->onEditHeader();
    ASSERT_TRUE(header()->headerDialog());
    // The permission is withdrawn after the dialog has opened, so it has to be checked again when
    // OK sends.
    grant(room, { RoomPermission::TableCells });
    QTest::mouseClick(header()->headerDialog()->okButton(), Qt::LeftButton);
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableColumnCommandsTest, TheDateFieldOffersTwoYearsBackAndFiveAheadAndOpensOnTheCellsDate)
{
    // With today fixed, the range and the date for unreadable text are the same on any day the
    // test runs.
    TableEditDelegate::setClock([] { return QDate(2024, 1, 1); });
    load(storedTable({ { 4, "Due" } }, 4, { { 0, 0, "3/7/2024" }, { 1, 0, "soon" }, { 2, 0, "1/1/2010" } }));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));

    auto* date = qobject_cast<QDateEdit*>(openEditor(0, 0));
    ASSERT_TRUE(date);
    EXPECT_TRUE(date->calendarPopup());
    EXPECT_EQ(date->minimumDate(), QDate(2022, 1, 1));
    // The range fits 365-day years: 5 x 365 = 1825 days after 1 January 2024 is 30 December 2028,
    // two days short of five calendar years because 2024 and 2028 are leap years. Two such years
    // back meet no leap day and give exactly 1 January 2022.
    EXPECT_EQ(date->maximumDate(), QDate(2028, 12, 30));
    // Stored dates are written month first, so "3/7/2024" is 7 March.
    EXPECT_EQ(date->date(), QDate(2024, 3, 7));
    EXPECT_EQ(view()->editedIndex(), view()->model()->index(0, 0));
    commit(date);
    EXPECT_FALSE(view()->editedIndex().isValid());
    EXPECT_TRUE(room.sent.empty());

    // A text that is no date opens at today; left so, the cell keeps its text.
    date = qobject_cast<QDateEdit*>(openEditor(1, 0));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->date(), QDate(2024, 1, 1));
    commit(date);
    // The editor showed today, but nobody chose it. An untouched editor must not replace "soon"
    // with a date.
    EXPECT_EQ(view()->model()->index(1, 0).data().toString(), "soon");
    EXPECT_TRUE(room.sent.empty());
    date = qobject_cast<QDateEdit*>(openEditor(1, 0));
    ASSERT_TRUE(date);
    date->setDate(QDate(2024, 1, 2));
    commit(date);
    // Written back month first and without leading zeros: 2 January becomes "1/2/2024".
    EXPECT_EQ(sentTexts(), (QStringList { "1/2/2024" }));
    room.clearRecords();

    // A date outside the range opens as itself and, left so, stays.
    date = qobject_cast<QDateEdit*>(openEditor(2, 0));
    ASSERT_TRUE(date);
    // A QDateEdit keeps its date within its minimum and maximum, so 2010 can be shown only if the
    // range is widened for this cell. Otherwise merely opening it would move the date to 2022.
    EXPECT_EQ(date->date(), QDate(2010, 1, 1));
    commit(date);
    EXPECT_EQ(view()->model()->index(2, 0).data().toString(), "1/1/2010");
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableColumnCommandsTest, AChoiceCellOpensItsListAndWritesOnlyAChangedChoice)
{
    TableRecord table;
    TableHeaderRecord* colour = table.addHeader(1);
    colour->m_type = 3;
    colour->m_text = QStringLiteral("Colour");
    colour->m_choices = QStringList { QStringLiteral("Blue"), QStringLiteral("Red") };
    TableHeaderRecord* notes = table.addHeader(2);
    notes->m_type = 1;
    notes->m_text = QStringLiteral("Notes");
    table.addRow(11);
    table.addRow(12);
    // The last two arguments are the column id and the row id, and match the header and the row
    // added above. "Green" is deliberately not among the column's choices.
    table.m_rows[0]->m_cells.push_back(
        std::make_unique<TableCellRecord>(QStringLiteral("Seeder"), QStringLiteral("Green"), 1001, 1, 11));
    table.m_rows[1]->m_cells.push_back(
        std::make_unique<TableCellRecord>(QStringLiteral("Seeder"), QStringLiteral("Red"), 1002, 1, 12));
    ObjMsg msg(OP_STORED_TABLE);
    table.write(msg);
    // The message has to be finalized before its bytes are taken. The QByteArray copies them, so
    // load() does not depend on msg.
    msg.finalize();
    load(QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end()));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));

    auto* list = qobject_cast<QComboBox*>(openEditor(1, 0));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "Red");
    commit(list);

    list = qobject_cast<QComboBox*>(openEditor(0, 0));
    ASSERT_TRUE(list);
    // "Green" has no entry, so the list opens on its first one. Return without a change must keep
    // "Green": the test for a change goes by the entry the list opened with, not by the cell's
    // text.
    EXPECT_EQ(list->currentText(), "Blue");
    commit(list);
    EXPECT_EQ(view()->model()->index(0, 0).data().toString(), "Green");
    // Covers both untouched editors, the one on "Red" and the one on "Green".
    EXPECT_TRUE(room.sent.empty());
    list = qobject_cast<QComboBox*>(openEditor(0, 0));
    ASSERT_TRUE(list);
    list->setCurrentIndex(1);
    commit(list);
    EXPECT_EQ(sentTexts(), (QStringList { "Red" }));

    // A Text column keeps the plain line editor.
    EXPECT_TRUE(qobject_cast<QLineEdit*>(openEditor(0, 1)));
}

TEST_F(TableColumnCommandsTest, ARelayedRetypeClosesAnOpenEditorAndARetitleKeepsIt)
{
    load(storedTable({ { 1, "A" }, { 2, "Cost" } }, 2, { { 0, 1, "1.5" } }));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    auto* line = qobject_cast<QLineEdit*>(openEditor(0, 1));
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("7"));
    // A copy of the model's header with another title. The type stays the same, which is why the
    // open editor may stay.
    TableHeaderRecord retitled = *frame->model()->record().m_headers[1];
    retitled.m_text = QStringLiteral("Price");
    frame->model()->onHeaderModified(kItem, retitled);
    QPointer<QWidget> still = view()->indexWidget(view()->model()->index(0, 1));
    ASSERT_EQ(still.data(), line);
    // The delegate gets the new header although its editor is kept, so the next editor is built
    // from current data.
    EXPECT_EQ(view()->columnDelegate(1)->column().m_text, "Price");
    // The "7" typed before the relay is still in the field and is sent now.
    commit(line);
    EXPECT_EQ(sentTexts(), (QStringList { "7" }));
    room.clearRecords();

    line = qobject_cast<QLineEdit*>(openEditor(0, 1));
    ASSERT_TRUE(line);
    QPointer<QWidget> open = line;
    line->setText(QStringLiteral("8"));
    // Made from the retitled header, so the type is the one thing that differs from what the model
    // holds.
    TableHeaderRecord retyped = retitled;
    retyped.m_type = 4;
    frame->model()->onHeaderModified(kItem, retyped);
    flushDeletes();
    EXPECT_FALSE(open);
    EXPECT_FALSE(view()->editedIndex().isValid());
    // The "8" was never confirmed and is dropped with its editor, not written into a column that
    // now holds dates.
    EXPECT_TRUE(room.sent.empty());
    EXPECT_TRUE(qobject_cast<QDateEdit*>(openEditor(0, 1)));

    // A relayed column insertion gives the new column its editor.
    auto inserted = std::make_unique<TableHeaderRecord>();
    inserted->m_id = 9;
    inserted->m_type = 3;
    inserted->m_text = QStringLiteral("Colour");
    inserted->m_choices = QStringList { QStringLiteral("Red") };
    // The number is the id of the column to insert before. Id 1 stands first, so the new column
    // takes position 0 and the others move up by one, along with their delegates.
    frame->model()->onColumnsInserted(kItem, 1, std::move(inserted));
    ASSERT_EQ(frame->model()->columnCount(), 3);
    EXPECT_EQ(view()->columnDelegate(0)->column().m_text, "Colour");
    EXPECT_EQ(view()->columnDelegate(2)->column().m_text, "Price");
    frame->model()->onColumnsDeleted(kItem, { 9, 1 });
    EXPECT_EQ(view()->columnDelegate(0)->column().m_text, "Price");
    // Of the three columns "Price" is left and moves to position 0. The places behind it must not
    // keep the delegates of deleted columns.
    EXPECT_FALSE(view()->columnDelegate(1));
}

} // namespace
