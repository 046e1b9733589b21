// Two room windows over the loopback room server, which numbers new rows, columns and cells and relays
// every table change to both: typed cells, refusals, colours, appended and deleted rows, clearing, a
// paste that waits for its rows, and the table the server stores afterwards.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/tableRecords.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/contentTree.h"
#include "ui/content/tableEditDelegate.h"
#include "ui/content/tableHeaderDlg.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;
using namespace tabletest;

namespace {

// Each test brings both windows onto one seeded table with enterWith(), acts through the view,
// model or header of one window, and polls with runUntil() until the change has come back through
// the server, because a change travels asynchronously even though both windows live in this
// process. What went over the wire is then read from the server's traffic log, which is emptied
// between steps so that a count belongs to one step. A claim that nothing was sent first waits on
// serverHasAllFrom(), since a message still under way would not be in the log yet. Ids in the
// messages are compared with those in the models, because positions shift as rows and columns come
// and go.
constexpr int kTable = 40;

class TablesLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    // No client sent a table change or a content message.
    void expectNoTableChangeSent()
    {
        // No user is filtered out here, so a change from either window fails the check. Call it
        // only once serverHasAllFrom() has held for the window that acted; before that an empty
        // log proves nothing.
        for (uint16_t opcode :
            { OP_INSERT_TABLE_HEADER, OP_MODIY_TABLE_HEADER, OP_DELETE_TABLE_COLUMNS, OP_INSERT_TABLE_ROWS,
                OP_DELETE_TABLE_ROWS, OP_CLEAR_TABLE, OP_UPDATE_TABLE_CELL, OP_CLEAR_TABLE_CELLS, OP_CONTENT })
            EXPECT_TRUE(server().trafficOf(FakeRoomServer::Channel::Tls, true, opcode).isEmpty()) << opcode;
    }
    // Leaves both windows showing the table with an empty traffic log. A failed ASSERT returns
    // only from this helper and not from the test that called it, so each caller checks
    // HasFatalFailure() before it goes on.
    void enterWith(const QByteArray& table)
    {
        // Both users get the same rights, which lets B edit cells and clear the table as well as
        // A.
        const QByteArray bytes = permissionBytes({ RoomPermission::ModifyContent, RoomPermission::ContentPanel,
            RoomPermission::NavigateContent, RoomPermission::EditTables, RoomPermission::TableShape,
            RoomPermission::TableCells, RoomPermission::Print, RoomPermission::Export });
        ASSERT_NO_FATAL_FAILURE(enterSeeded(
            { { contentItem(kTable, ItemTypeTable, 0, 0, QStringLiteral("Budget")), table } }, bytes, bytes));
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::TableCells, kTable));
        for (LoopbackRoomWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        // A makes the table current; the room tells both windows, which open it and load the room's copy.
        const int rows = [&] {
            // The row count to wait for is read out of the seeded bytes themselves, so a test can
            // pass a table of any size, such as the 40 rows of budget(), without naming the count
            // again.
            QObjMsg msg(table);
            TableRecord record;
            record.read(msg);
            return int(record.m_rows.size());
        }();
        a()->setCurrentContent(itemIdOf(kTable), 0, true);
        // Visibility alone is not enough: the widget has to hold the seeded number of rows in both
        // windows before a test may index into them.
        ASSERT_TRUE(runUntil([&] {
            for (LoopbackRoomWindow* w : windows)
                if (!w->stage().tableWidget()->isVisible() || model(w)->rowCount() != rows)
                    return false;
            return true;
        }));
        // Entering and opening the table cause traffic of their own. Dropping it here lets a test
        // expect exact counts from its first action on.
        server().clearTraffic();
    }
    // Opens the table in one window by hand, item first and data second, without making it current
    // for the room.
    void openIn(LoopbackRoomWindow* w)
    {
        DBItem item;
        item.itemID = itemIdOf(kTable);
        ASSERT_TRUE(runUntil([&] { return w->getItem(item); }));
        w->onUrlItemLoading(item);
        DBData* data = nullptr;
        // getData() may give null for a while, so it is asked again on each turn, and the
        // assignment inside the lambda keeps the pointer of the turn that succeeded. That
        // reference is released once, after the window has been handed the data.
        ASSERT_TRUE(runUntil([&] { return (data = w->getData(dataIdOf(kTable), ItemTypeTable, true)) != nullptr; }));
        w->onVideoMessageItem(item, data);
        data->release();
        ASSERT_TRUE(w->stage().tableWidget()->isVisible());
    }
    static TableModel* model(LoopbackRoomWindow* w) { return w->stage().tableWidget()->model(); }
    static TableView* view(LoopbackRoomWindow* w) { return w->stage().tableWidget()->view(); }
    static QString text(LoopbackRoomWindow* w, int row, int column)
    {
        return model(w)->index(row, column).data().toString();
    }
    // What the user's editor hands the view on Return.
    static void type(LoopbackRoomWindow* w, int row, int column, const QString& value)
    {
        // setData() defaults to Qt::EditRole, and the value meets the number check and the length
        // limit that the edits test relies on. The row counts as the view displays it, which after
        // a sort is not the stored position.
        TableView* v = view(w);
        v->model()->setData(v->model()->index(row, column), value);
    }
    static void select(LoopbackRoomWindow* w, const QList<QPair<int, int>>& cells)
    {
        // Each cell is added with the plain Select flag, which keeps the ones before it, so
        // scattered cells build up into one selection. The old selection has to be cleared first
        // for the same reason.
        TableView* v = view(w);
        v->selectionModel()->clearSelection();
        for (const auto& cell : cells)
            v->selectionModel()->select(v->model()->index(cell.first, cell.second), QItemSelectionModel::Select);
    }
    // The result is a copy in the order of the log. It stays valid after clearTraffic(), and its
    // entries can be matched by index with the order of sending.
    QList<FakeRoomServer::Traffic> sentBy(uint64_t user, uint16_t opcode)
    {
        QList<FakeRoomServer::Traffic> out;
        for (const auto& t : server().trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
            if (t.userId == user)
                out << t;
        return out;
    }
    // Searches the top-level widgets of the whole process, so it finds a message of either window.
    // Take and close one message before provoking the next.
    static VDialog* openMessage() { return ModalAnswerer::findTopLevel<VDialog>(); }
    static QString takeMessage()
    {
        // Without an open message the result is an empty string, so a missing message shows up as
        // a failed comparison in the test. The text is copied before close(), after which the
        // dialog may be gone.
        VDialog* d = openMessage();
        if (!d)
            return QString();
        const QString shown = d->text();
        d->close();
        QApplication::processEvents();
        return shown;
    }
};

// Columns are given as type and title, with 2 for Number and 1 for Text, and cells as row, column
// and text. Only the third column has cells, in rows 0 and 1; the others start without a cell
// record, which the typing and colouring steps depend on.
QByteArray budget()
{
    return storedTable({ { 2, QStringLiteral("Cost") }, { 1, QStringLiteral("Item") }, { 1, QStringLiteral("3") } }, 40,
        { { 0, 2, QStringLiteral("keep") }, { 1, 2, QStringLiteral("keep") } });
}

TEST_F(TablesLoopbackTest, APasteOnATableOneRowShortWaitsForTheRowAndLeavesTheNextColumn)
{
    enterWith(storedTable({ { 1, QStringLiteral("A") }, { 1, QStringLiteral("B") }, { 1, QStringLiteral("C") } }, 3,
        { { 0, 0, QStringLiteral("a") }, { 0, 1, QStringLiteral("b") }, { 1, 0, QStringLiteral("c") },
            { 1, 1, QStringLiteral("d") }, { 0, 2, QStringLiteral("keep") }, { 2, 2, QStringLiteral("keep") } }));
    if (HasFatalFailure())
        return;
    select(a(), { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } });
    view(a())->onCopy();
    // Every cell is followed by a tab, the last of a row included, and a newline stands only
    // between rows. The trailing tab must not count as one more, empty column when this text is
    // pasted.
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\t\nc\td\t");

    // The copied block is two rows high and starts at row 2 of a table with rows 0 to 2, so row 3
    // is missing and exactly one row has to be requested.
    select(a(), { { 2, 0 } });
    view(a())->onPaste();
    ASSERT_TRUE(runUntil([&] {
        return text(b(), 2, 0) == "a" && text(b(), 2, 1) == "b" && text(b(), 3, 0) == "c" && text(b(), 3, 1) == "d";
    }));
    // The row was asked for first; the four cells followed its arrival.
    const auto incoming = server().trafficOf(FakeRoomServer::Channel::Tls, true);
    QList<uint16_t> order;
    for (const auto& t : incoming)
        if (t.userId == kTwoClientFirstUser && (t.opcode == OP_INSERT_TABLE_ROWS || t.opcode == OP_UPDATE_TABLE_CELL))
            order << t.opcode;
    EXPECT_EQ(order,
        (QList<uint16_t> { OP_INSERT_TABLE_ROWS, OP_UPDATE_TABLE_CELL, OP_UPDATE_TABLE_CELL, OP_UPDATE_TABLE_CELL,
            OP_UPDATE_TABLE_CELL }));
    EXPECT_EQ(server().tableRowRequests(), (QList<uint32_t> { 1 }));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_EQ(model(w)->rowCount(), 4);
        const char* who = w == a() ? "A" : "B";
        EXPECT_EQ(text(w, 2, 0), "a") << who;
        EXPECT_EQ(text(w, 2, 1), "b") << who;
        EXPECT_EQ(text(w, 3, 0), "c");
        // This cell lies right of the pasted block. It would be emptied if the trailing tab were
        // taken for a third column.
        EXPECT_EQ(text(w, 2, 2), "keep");
        EXPECT_EQ(text(w, 0, 2), "keep");
    }

    // A cut of the first two rows: one clearing per cell that has a record (five of six).
    server().clearTraffic();
    select(a(), { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 } });
    view(a())->onCut();
    // Waits for the far corner of the selection as well as the last cell with text, so that the
    // clearings, which go out one by one, have had their effect in B.
    ASSERT_TRUE(runUntil([&] { return text(b(), 1, 1).isEmpty() && text(b(), 0, 2).isEmpty(); }));
    const auto clears = sentBy(kTwoClientFirstUser, OP_CLEAR_TABLE_CELLS);
    EXPECT_EQ(clears.size(), 5);
    for (const auto& t : clears)
        EXPECT_EQ(idsOf(t.bytes).size(), 1);
    // The cell at row 1, column 2 has no record, so no clearing is sent for it, yet it still adds
    // its tab to the copied text.
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\tkeep\t\nc\td\t\t");
    EXPECT_EQ(text(a(), 2, 2), "keep");
}

// One long run on a single table in which later steps build on earlier ones: 40 rows grow to 90
// and shrink to 87, and the final reload expects the sum of all changes. Moving or removing a step
// changes the numbers after it.
TEST_F(TablesLoopbackTest, EditsColoursRowsAndClearingReachBothWindows)
{
    enterWith(budget());
    if (HasFatalFailure())
        return;
    ASSERT_EQ(model(a())->rowCount(), 40);
    ASSERT_EQ(model(b())->columnCount(), 3);
    EXPECT_EQ(text(b(), 0, 2), "keep");

    // A types into Item: the cell goes out without an id and comes back with the server's.
    type(a(), 0, 1, QStringLiteral("Pens"));
    // budget() stores nothing at this cell, so cell() is null until B has received the record that
    // the server relays.
    ASSERT_TRUE(runUntil([&] { return model(b())->cellItem(0, 1)->cell() != nullptr; }));
    const auto typed = sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL);
    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(cellOf(typed[0].bytes).m_cellId, 0);
    EXPECT_EQ(cellOf(typed[0].bytes).m_text2, "Pens");
    // A needs the answer too: its cell counts as numbered only once the id is no longer 0, the
    // value it was sent with.
    ASSERT_TRUE(runUntil([&] {
        const TableCellRecord* c = model(a())->cellItem(0, 1)->cell();
        return c && c->m_cellId != 0;
    }));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_EQ(text(w, 0, 1), "Pens");
        EXPECT_EQ(model(w)->cellItem(0, 1)->lastText(), "Pens");
        EXPECT_GE(model(w)->cellItem(0, 1)->cell()->m_cellId, 100000);
    }
    select(b(), { { 0, 1 } });
    view(b())->onLastModified();
    const QString modified = takeMessage();
    EXPECT_TRUE(modified.startsWith("This table item was last modified ")) << modified.toStdString();
    EXPECT_TRUE(modified.endsWith(" by Cara Test")) << modified.toStdString();

    // A number column refuses a word: the message, the old text, nothing sent.
    server().clearTraffic();
    type(a(), 1, 0, QStringLiteral("abc"));
    EXPECT_EQ(takeMessage(), "Sorry, this field must be a number");
    EXPECT_EQ(text(a(), 1, 0), "");
    // Waiting for everything A has sent gives the empty result below its meaning; otherwise a late
    // message could slip past the check.
    ASSERT_TRUE(serverHasAllFrom(a()));
    EXPECT_TRUE(sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL).isEmpty());

    // 1100 characters: the length message, and 1024 of them go out.
    type(a(), 2, 1, QString(1100, QLatin1Char('x')));
    EXPECT_EQ(takeMessage(), "Sorry, table entries have a maximum length of 1024");
    ASSERT_TRUE(runUntil([&] { return text(b(), 2, 1).size() == 1024; }));
    // The refused word before this sent nothing, so the shortened text is the only cell update
    // since the log was cleared.
    ASSERT_EQ(sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL).size(), 1);
    EXPECT_EQ(cellOf(sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL)[0].bytes).m_text2.size(), 1024);

    // Yellow with a red font shows in both once relayed.
    select(a(), { { 3, 1 } });
    view(a())->onYellow();
    // Colouring a cell without a record creates one. The font change has to wait for its id, so
    // that it alters this cell and does not ask for another new one.
    ASSERT_TRUE(
        runUntil([&] { return model(a())->cellItem(3, 1)->cell() && model(a())->cellItem(3, 1)->cell()->m_cellId; }));
    view(a())->onFontRed();
    ASSERT_TRUE(runUntil(
        [&] { return model(b())->index(3, 1).data(Qt::ForegroundRole).value<QColor>() == QColor(200, 0, 0); }));
    for (LoopbackRoomWindow* w : windows) {
        // The background was set by the first change and the font by the second, so both together
        // show that the later update carried the earlier colour along.
        EXPECT_EQ(model(w)->index(3, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 87));
        EXPECT_EQ(model(w)->index(3, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(200, 0, 0));
    }

    // Appending: 31258 out, 31259 back to both, 90 rows.
    server().clearTraffic();
    view(a())->onAddRows();
    ASSERT_TRUE(runUntil([&] { return model(a())->rowCount() == 90 && model(b())->rowCount() == 90; }));
    EXPECT_EQ(server().tableRowRequests().last(), 50u);
    EXPECT_EQ(server().trafficOf(FakeRoomServer::Channel::Tls, false, OP_TABLE_ROWS_INSERTED).size(), 2);

    // Three rows selected: one deletion naming them.
    server().clearTraffic();
    // The ids are noted before the deletion, as the rows behind move up afterwards. A is unsorted
    // here, so displayed rows 4 to 6 are also the stored ones.
    const QList<int32_t> doomed { model(a())->record().m_rows[4]->m_rowId, model(a())->record().m_rows[5]->m_rowId,
        model(a())->record().m_rows[6]->m_rowId };
    // Four cells in three rows: row 5 is selected twice but must be named once, in row order,
    // which leaves 90 - 3 = 87 rows.
    select(a(), { { 4, 0 }, { 5, 1 }, { 6, 0 }, { 5, 2 } });
    view(a())->onDeleteRows();
    ASSERT_TRUE(runUntil([&] { return model(a())->rowCount() == 87 && model(b())->rowCount() == 87; }));
    const auto deletions = sentBy(kTwoClientFirstUser, OP_DELETE_TABLE_ROWS);
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_EQ(idsOf(deletions[0].bytes), doomed);

    // B (a presenter) clears the table through the question.
    ASSERT_TRUE(b()->stage().tableWidget()->clearTableButton()->isVisibleTo(b()->stage().tableWidget()));
    QTest::mouseClick(b()->stage().tableWidget()->clearTableButton(), Qt::LeftButton);
    // The button only raises the question; the clearing goes out after Yes.
    ASSERT_TRUE(view(b())->clearTableQuestion());
    QTest::mouseClick(view(b())->clearTableQuestion()->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return text(a(), 0, 1).isEmpty() && text(b(), 0, 2).isEmpty(); }));
    // Clearing empties the cells but keeps the 87 rows and three columns.
    EXPECT_EQ(model(a())->rowCount(), 87);
    EXPECT_EQ(model(b())->columnCount(), 3);

    // A types again; B takes the room's table afresh, as on a new entry, and finds it as it now is.
    type(a(), 0, 1, QStringLiteral("Ink"));
    ASSERT_TRUE(runUntil([&] { return text(b(), 0, 1) == "Ink"; }));
    // A press on the open table's row in A's tree stores A's table in A's cache first.
    ContentTree* tree = a()->contentTree();
    if (!tree->isVisible())
        a()->onContentButton();
    // Lets a pane that was just opened lay itself out; the press below needs a valid rectangle for
    // the row.
    QApplication::processEvents();
    const QModelIndex row = a()->findContentItem(itemIdOf(kTable))->index();
    tree->scrollTo(row);
    const QRect rect = tree->visualRect(row);
    ASSERT_TRUE(rect.isValid() && tree->isVisible());
    // Only the press is sent at this point. The cache is read while the button is still down,
    // which ties the stored copy to the press and not to the release.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    {
        DBData* cached = a()->getData(dataIdOf(kTable), ItemTypeTable, false);
        ASSERT_TRUE(cached);
        // QByteArray copies the bytes here, so the cached data can be released before the record
        // is parsed.
        QObjMsg stored(QByteArray(reinterpret_cast<const char*>(cached->blob), cached->size));
        cached->release();
        TableRecord back;
        ASSERT_TRUE(back.read(stored));
        ASSERT_EQ(back.m_rows.size(), 87u);
        // cellForHeader() takes a column's id and not its position: Item stands at position 1 and
        // has id 2.
        ASSERT_TRUE(back.m_rows[0]->cellForHeader(2));
        EXPECT_EQ(back.m_rows[0]->cellForHeader(2)->m_text2, "Ink");
        // The stored m_value has to agree with what nextId() works out from the record just read,
        // after all the rows and cells that were added and removed.
        EXPECT_EQ(back.m_value, back.nextId());
    }
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // With its cached copy gone B cannot reopen the table from its own data, so the checks below
    // look at what the room holds.
    b()->cache()->removeData(dataIdOf(kTable));
    ASSERT_NO_FATAL_FAILURE(openIn(b()));
    EXPECT_EQ(model(b())->rowCount(), 87);
    EXPECT_EQ(text(b(), 0, 1), "Ink");
    EXPECT_EQ(text(b(), 0, 2), "");
    EXPECT_EQ(text(b(), 3, 1), "");
}

TEST_F(TablesLoopbackTest, ASortIsTheSortersOwnAndTheRowHeaderDeletesTheRowUnderThePointer)
{
    enterWith(storedTable({ { 1, QStringLiteral("Item") }, { 2, QStringLiteral("Cost") } }, 3,
        { { 0, 0, QStringLiteral("Pens") }, { 0, 1, QStringLiteral("9") }, { 1, 0, QStringLiteral("Ink") },
            { 1, 1, QStringLiteral("10") }, { 2, 0, QStringLiteral("Tape") }, { 2, 1, QStringLiteral("2.5") } }));
    if (HasFatalFailure())
        return;
    auto shown = [](LoopbackRoomWindow* w) {
        QStringList out;
        for (int r = 0; r < view(w)->model()->rowCount(); ++r)
            out << view(w)->model()->index(r, 0).data().toString();
        return out;
    };
    TableHeaderView* header = view(a())->columnHeader();
    // prepareMenu() sets the section that the following action works on, as opening the header's
    // menu there would. Here it is column 1, Cost.
    header->prepareMenu(1);
    header->onSort();
    // The Number column sorts by value: 2.5, 9, 10. Compared as text the order would be 10, 2.5,
    // 9, that is Ink, Tape, Pens.
    EXPECT_EQ(shown(a()), (QStringList { "Tape", "Pens", "Ink" }));
    // Both directions are drained, so B's unchanged order is not just a change that has yet to
    // arrive.
    ASSERT_TRUE(serverHasAllFrom(a()) && hasAllFromServer(b()));
    EXPECT_EQ(shown(b()), (QStringList { "Pens", "Ink", "Tape" }));
    // The sort is the sorter's own: no table change and no content message goes out.
    expectNoTableChangeSent();

    // The first displayed row of A is Tape, the third stored row.
    TableHeaderView* rows = view(a())->rowHeader();
    rows->prepareMenu(0);
    rows->onDelete();
    ASSERT_TRUE(runUntil([&] { return model(b())->rowCount() == 2 && model(a())->rowCount() == 2; }));
    const auto deletions = sentBy(kTwoClientFirstUser, OP_DELETE_TABLE_ROWS);
    ASSERT_EQ(deletions.size(), 1);
    // 13 is the id of Tape, the third stored row. Had the displayed position 0 been used as a
    // stored position, Pens would have been deleted.
    EXPECT_EQ(idsOf(deletions[0].bytes), (QList<int32_t> { 13 }));
    EXPECT_EQ(shown(b()), (QStringList { "Pens", "Ink" }));
    EXPECT_EQ(shown(a()), (QStringList { "Pens", "Ink" }));
}

// Nine Text columns titled 1 to 9 and the Number column Cost holding 1.5, 2.5 and an empty cell.
QByteArray tenColumns()
{
    QList<Column> columns;
    for (int i = 1; i <= 9; ++i)
        columns << Column { 1, QString::number(i) };
    columns << Column { 2, QStringLiteral("Cost") };
    return storedTable(columns, 3, { { 0, 9, QStringLiteral("1.5") }, { 1, 9, QStringLiteral("2.5") } });
}

QStringList titles(TableModel* model)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->columnTitle(c);
    return out;
}

// Keyed by column id, so two models compare equal when they hold the same columns in a different
// order. Two columns sharing an id would fall into one entry.
QMap<int32_t, QString> columnsById(TableModel* model)
{
    QMap<int32_t, QString> out;
    for (int c = 0; c < model->columnCount(); ++c)
        out.insert(model->headerIdAt(c), model->columnTitle(c));
    return out;
}

QList<int32_t> columnIds(TableModel* model)
{
    QList<int32_t> out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerIdAt(c);
    return out;
}

// Reads the fields in the order of the message: table id, then for an insertion the id of the
// column to insert before, then the header. Pass null for before only when the message has no such
// field, since the header would otherwise be read from the wrong place.
TableHeaderRecord headerOf(const QByteArray& bytes, int32_t* before)
{
    QObjMsg msg(bytes);
    msg.rewindPayload();
    Guid table;
    msg.readGuid(table);
    if (before)
        msg.readInt32(*before);
    TableHeaderRecord header;
    header.read(msg);
    return header;
}

// Opens the cell's editor as a double click would.
QWidget* openEditor(TableView* view, int row, int column)
{
    // The view creates its editor for the current index, and indexWidget() finds it there. The
    // result is null when no editor opened, which the callers catch after their cast.
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    QApplication::processEvents();
    return view->indexWidget(index);
}

// Return hands the value over on the next turn of the event loop.
void commit(QWidget* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(TablesLoopbackTest, ColumnsAppendedInsertedAndDeletedFromTheHeaderReachBothWindowsWithTheirEditors)
{
    enterWith(tenColumns());
    if (HasFatalFailure())
        return;
    TableHeaderView* header = view(a())->columnHeader();
    header->prepareMenu(0);
    header->onAppend();
    // The ten seeded columns and 25 appended ones make 35.
    ASSERT_TRUE(runUntil([&] { return model(a())->columnCount() == 35 && model(b())->columnCount() == 35; }));
    const auto appended = sentBy(kTwoClientFirstUser, OP_INSERT_TABLE_HEADER);
    ASSERT_EQ(appended.size(), 25);
    QStringList expected;
    for (int i = 1; i <= 9; ++i)
        expected << QString::number(i);
    expected << QStringLiteral("Cost");
    for (int i = 0; i < 25; ++i) {
        // Starting from -1 shows that the 0 expected below was really read from the message. An id
        // of 0 there means that no column follows, so the new one goes to the end.
        int32_t before = -1;
        const TableHeaderRecord sent = headerOf(appended[i].bytes, &before);
        EXPECT_EQ(before, 0);
        EXPECT_EQ(sent.m_text, QString::number(11 + i));
        expected << QString::number(11 + i);
    }
    EXPECT_EQ(titles(model(a())), expected);
    // The loopback server may relay a burst to the second window out of order (its send to one member can
    // run the next requests first), so B is compared by column, not by position.
    EXPECT_EQ(columnsById(model(b())), columnsById(model(a())));
    // A column goes out with id 0 until the server numbers it; none may be left that way in B.
    EXPECT_FALSE(columnIds(model(b())).contains(0));

    // A inserts a Choice column through the dialog over column 3.
    server().clearTraffic();
    // The id is kept because the position is about to change: the new column takes position 2 and
    // this one moves to 3.
    const int32_t third = model(a())->headerIdAt(2);
    header->prepareMenu(2);
    header->insertAction()->trigger();
    TableHeaderDlg* dialog = header->headerDialog();
    ASSERT_TRUE(dialog);
    dialog->titleField()->setText(QStringLiteral("Colour"));
    dialog->typeList()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the test emits it itself.
    emit dialog->typeList()->activated(2);
    // The blank and the empty field must be dropped: four fields in, but only Red and Blue reach
    // the message.
    const QStringList fields { QStringLiteral(" "), QStringLiteral("Red"), QString(), QStringLiteral("Blue") };
    for (int i = 0; i < fields.size(); ++i)
        dialog->choiceFields()[i]->setText(fields[i]);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model(b())->columnCount() == 36 && model(a())->columnCount() == 36; }));
    const auto inserted = sentBy(kTwoClientFirstUser, OP_INSERT_TABLE_HEADER);
    ASSERT_EQ(inserted.size(), 1);
    int32_t before = 0;
    const TableHeaderRecord colour = headerOf(inserted[0].bytes, &before);
    EXPECT_EQ(before, third);
    // Entry 2 of the type list, counted from 0, is column type 3, Choice.
    EXPECT_EQ(colour.m_type, 3);
    EXPECT_EQ(colour.m_choices, (QStringList { QStringLiteral("Red"), QStringLiteral("Blue") }));
    for (LoopbackRoomWindow* w : windows)
        EXPECT_EQ(model(w)->columnTitle(2), "Colour");
    EXPECT_EQ(model(b())->headerIdAt(3), third);

    // B's editor there is the list of the two choices; B's choice reaches A.
    auto* list = qobject_cast<QComboBox*>(openEditor(view(b()), 0, 2));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "Red");
    EXPECT_EQ(list->itemText(1), "Blue");
    list->setCurrentIndex(1);
    commit(list);
    ASSERT_TRUE(runUntil([&] { return text(a(), 0, 2) == "Blue"; }));

    // A deletes Colour: one deletion with its id, and both lose it.
    server().clearTraffic();
    const int32_t colourId = model(a())->headerIdAt(2);
    header->prepareMenu(2);
    header->deleteAction()->trigger();
    ASSERT_TRUE(runUntil([&] { return model(a())->columnCount() == 35 && model(b())->columnCount() == 35; }));
    const auto deleted = sentBy(kTwoClientFirstUser, OP_DELETE_TABLE_COLUMNS);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(idsOf(deleted[0].bytes), (QList<int32_t> { colourId }));
    // With Colour gone A is back to the 35 titles it had after appending, in the same order.
    EXPECT_EQ(titles(model(a())), expected);
    for (LoopbackRoomWindow* w : windows)
        EXPECT_FALSE(titles(model(w)).contains("Colour"));
}

TEST_F(TablesLoopbackTest, ARetitleKeepsTheOtherEditorOpenAndARetypeClosesItUnsent)
{
    enterWith(tenColumns());
    if (HasFatalFailure())
        return;
    // Both windows live in one program here: B's window keeps the focus while A's change goes out as A's
    // column dialog sends it.
    QApplication::setActiveWindow(b());
    auto* line = qobject_cast<QLineEdit*>(openEditor(view(b()), 2, 9));
    ASSERT_TRUE(line);
    line->setText(QStringLiteral("7"));
    // This is a copy of the record. A's own model keeps the old title until the room's answer
    // arrives, which is what the wait below observes.
    TableHeaderRecord cost = *model(a())->record().m_headers[9];
    cost.m_text = QStringLiteral("Price");
    model(a())->requestModifyHeader(cost);
    // The room answers A and relays to B, in either order.
    ASSERT_TRUE(
        runUntil([&] { return model(b())->columnTitle(9) == "Price" && model(a())->columnTitle(9) == "Price"; }));
    // The same widget is still there, so the retitle neither closed nor replaced the editor
    // holding the uncommitted 7.
    ASSERT_EQ(view(b())->indexWidget(view(b())->model()->index(2, 9)), line);
    commit(line);
    ASSERT_TRUE(runUntil([&] { return text(a(), 2, 9) == "7"; }));

    // A makes it a Date column while B types into another Cost cell: B's editor closes and sends nothing.
    server().clearTraffic();
    line = qobject_cast<QLineEdit*>(openEditor(view(b()), 1, 9));
    ASSERT_TRUE(line);
    // The editor is about to be destroyed by the view; a QPointer turns null then, where the plain
    // pointer would dangle.
    QPointer<QLineEdit> typed = line;
    line->setText(QStringLiteral("8"));
    // cost still carries the title Price, so this request changes the type to 4, Date, without
    // undoing the retitle.
    cost.m_type = 4;
    cost.m_value2 = 0;
    model(a())->requestModifyHeader(cost);
    ASSERT_TRUE(runUntil([&] { return model(b())->record().m_headers[9]->m_type == 4; }));
    // Closed editors are deleted through deleteLater(). Delivering those events by hand makes the
    // null check below independent of when the event loop would get to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(typed);
    ASSERT_TRUE(serverHasAllFrom(b()));
    EXPECT_TRUE(sentBy(kTwoClientSecondUser, OP_UPDATE_TABLE_CELL).isEmpty());
    // The typed 8 is dropped and the cell keeps its stored 2.5.
    EXPECT_EQ(text(b(), 1, 9), "2.5");
    // An editor opened afresh follows the new column type, a date field in place of the line edit.
    EXPECT_TRUE(qobject_cast<QDateEdit*>(openEditor(view(b()), 1, 9)));
}

TEST_F(TablesLoopbackTest, AColumnDeletedWhileTheOtherEditsItIsNotSentBack)
{
    enterWith(tenColumns());
    if (HasFatalFailure())
        return;
    TableHeaderView* header = view(b())->columnHeader();
    header->prepareMenu(4);
    // B's dialog is opened on the column titled 5 and stays open while A deletes that column.
    header->onEditHeader();
    TableHeaderDlg* dialog = header->headerDialog();
    ASSERT_TRUE(dialog);
    TableHeaderView* other = view(a())->columnHeader();
    other->prepareMenu(4);
    other->onDelete();
    ASSERT_TRUE(runUntil([&] { return model(b())->columnCount() == 9 && model(a())->columnCount() == 9; }));
    // After the deletion position 4 belongs to the column titled 6. Confirming must not send a
    // title for the lost column, nor pass it to its neighbour.
    dialog->titleField()->setText(QStringLiteral("Five"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(serverHasAllFrom(b()) && hasAllFromServer(a()));
    EXPECT_TRUE(sentBy(kTwoClientSecondUser, OP_MODIY_TABLE_HEADER).isEmpty());
    EXPECT_FALSE(titles(model(a())).contains("Five"));
    EXPECT_FALSE(titles(model(b())).contains("5"));
}

TEST_F(TablesLoopbackTest, TheLastColumnIsNotDeletedFromTheHeader)
{
    enterWith(storedTable({ { 1, QStringLiteral("Only") } }, 2, {}));
    if (HasFatalFailure())
        return;
    TableHeaderView* header = view(a())->columnHeader();
    header->prepareMenu(0);
    header->onDelete();
    EXPECT_EQ(takeMessage(), "Error - table must have at least one header");
    // As before a check that nothing was sent, both directions are drained, which also gives B's
    // column count its meaning.
    ASSERT_TRUE(serverHasAllFrom(a()) && hasAllFromServer(b()));
    // Other room traffic may go out meanwhile; nothing of the table does.
    expectNoTableChangeSent();
    EXPECT_EQ(model(b())->columnCount(), 1);
}

} // namespace
