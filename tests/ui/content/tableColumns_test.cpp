// The table's header menus and their commands, this user's own sorting, and the sums and averages of
// Number columns, without a room server: what each menu offers in each state, what the commands ask
// the room for, the order of the rows, and the numbers shown.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/recordingRoomApi.h"
#include "support/tableRecords.h"
#include "support/testGuid.h"
#include "ui/content/tableHeaderDlg.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/vDialog.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace tabletest;

namespace {

const Guid kItem = testsupport::guidOf(0x81);

// Replaces the whole set of permissions, so a test case that grants TableCells alone also takes
// TableShape away.
void grant(RoomApi& room, std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission p : ids) {
        const int id = int(p);
        // The highest bit of a byte stands for its lowest id: id 0 is 0x80 of byte 0, id 9 is 0x40
        // of byte 1. Sixteen bytes hold the ids 0 to 127.
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

struct Message {
    QString title;
    QString text;
};

// Reads and closes one message. An empty text means that none was open.
Message takeMessage()
{
    VDialog* d = ModalAnswerer::findTopLevel<VDialog>();
    if (!d)
        return {};
    // The title is the first label of the dialog's title bar.
    QString title;
    // The title is recognised by its ending, so a message other than a sum or an average comes
    // back with an empty title.
    for (QLabel* label : d->findChildren<QLabel*>())
        if (label->text().endsWith(QLatin1String(" Sum")) || label->text().endsWith(QLatin1String(" Average")))
            title = label->text();
    // Title and text are copied out before the dialog is closed.
    Message m { title, d->text() };
    d->close();
    QApplication::processEvents();
    return m;
}

// The titles count from "1", so the titles that appended columns get continue the numbering: ten
// columns are followed by "11".
QList<Column> columns(int count, uint8_t type = 1)
{
    QList<Column> out;
    for (int i = 0; i < count; ++i)
        out << Column { type, QString::number(i + 1) };
    return out;
}

class TableColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grant(room, { RoomPermission::TableShape, RoomPermission::TableCells });
        frame = std::make_unique<TableWidget>(&room, nullptr);
    }
    void TearDown() override
    {
        while (!takeMessage().text.isEmpty()) { }
    }
    // May be called again on the same widget, as the tests with a list of cases do. The records
    // are cleared at the end, so messages of an earlier case or of the opening are not counted.
    void load(const QByteArray& stored)
    {
        frame->openTable(kItem, testsupport::guidOf(0x82), QStringLiteral("Budget"));
        QObjMsg msg(stored);
        frame->loadTable(msg);
        room.clearRecords();
    }
    TableModel* model() const { return frame->model(); }
    TableView* view() const { return frame->view(); }
    TableHeaderView* columnsHeader() const { return view()->columnHeader(); }
    TableHeaderView* rowsHeader() const { return view()->rowHeader(); }
    // Reads through the view's model, so the rows come in displayed order, while model() keeps the
    // stored one. Rows hidden by the filter are listed too, since the loop does not ask for them.
    QStringList shownColumn(int column) const
    {
        QStringList out;
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            out << view()->model()->index(r, column).data().toString();
        return out;
    }
    // Collects the titles of the requested columns and checks on the way that each request is an
    // append: before id 0 means no column to stand before, and the new column has id 0 and type
    // Text.
    QStringList insertedTitles() const
    {
        QStringList out;
        for (const SentRoomMessage& s : room.sent) {
            if (s.opcode != OP_INSERT_TABLE_HEADER)
                continue;
            QObjMsg msg(s.bytes);
            msg.rewindPayload();
            Guid table;
            msg.readGuid(table);
            int32_t before = -1;
            msg.readInt32(before);
            TableHeaderRecord header;
            header.read(msg);
            EXPECT_EQ(before, 0);
            EXPECT_EQ(header.m_id, 0);
            EXPECT_EQ(header.m_type, 1);
            out << header.m_text;
        }
        return out;
    }

    // Declared before the widget that points to it, and therefore destroyed after it.
    RecordingRoomApi room;
    std::unique_ptr<TableWidget> frame;
};

// Holds both kinds of blank: the second row has an Item cell with empty text, the third has no
// Cost cell at all. The stored order b, blank, a differs from both sorted orders.
QByteArray costTable()
{
    return storedTable({ { 1, "Item" }, { 2, "Cost" } }, 3,
        { { 0, 0, "b" }, { 0, 1, "1.5" }, { 1, 0, "" }, { 1, 1, "2.5" }, { 2, 0, "a" } });
}

TEST_F(TableColumnsTest, TheColumnMenuOffersWhatTheSectionTypePermissionSizeAndSortAllow)
{
    // The state before the menu is prepared, then the entries expected to be enabled. sums stands
    // for two entries, Sum and Average, which go together.
    struct Case {
        const char* name;
        int columns;
        int section;
        uint8_t type;
        bool shape;
        bool sorted;
        bool append, remove, sort, clearSort, sums;
        bool edit, insert;
    };
    // Sorting and sums need a column but no permission, as they change nothing in the room;
    // appending needs the permission but no column. Sums also need a Number column. At 5000
    // columns appending and inserting stop, while deleting and editing go on.
    const QList<Case> cases {
        { "number column", 3, 1, 2, true, false, true, true, true, false, true, true, true },
        { "text column", 3, 1, 1, true, false, true, true, true, false, false, true, true },
        { "no column under the pointer", 3, -1, 2, true, false, true, false, false, false, false, false, false },
        { "without the shape permission", 3, 1, 2, false, false, false, false, true, false, true, false, false },
        { "a sorted column", 3, 0, 1, true, true, true, true, true, true, false, true, true },
        { "4999 columns", 4999, 0, 1, true, false, true, true, true, false, false, true, true },
        { "5000 columns", 5000, 0, 1, true, false, false, true, true, false, false, true, false },
    };
    for (const Case& c : cases) {
        grant(room,
            c.shape ? std::initializer_list<RoomPermission> { RoomPermission::TableShape }
                    : std::initializer_list<RoomPermission> { RoomPermission::TableCells });
        // Permission, table and sort have to be in place before prepareMenu(), which sets the
        // entries for the state it finds.
        load(storedTable(columns(c.columns, c.type), 1, {}));
        if (c.sorted)
            view()->sortColumn(0);
        columnsHeader()->prepareMenu(c.section);
        EXPECT_EQ(columnsHeader()->appendAction()->isEnabled(), c.append) << c.name;
        EXPECT_EQ(columnsHeader()->deleteAction()->isEnabled(), c.remove) << c.name;
        EXPECT_EQ(columnsHeader()->sortAction()->isEnabled(), c.sort) << c.name;
        EXPECT_EQ(columnsHeader()->clearSortAction()->isEnabled(), c.clearSort) << c.name;
        EXPECT_EQ(columnsHeader()->sumAction()->isEnabled(), c.sums) << c.name;
        EXPECT_EQ(columnsHeader()->averageAction()->isEnabled(), c.sums) << c.name;
        EXPECT_EQ(columnsHeader()->editAction()->isEnabled(), c.edit) << c.name;
        EXPECT_EQ(columnsHeader()->insertAction()->isEnabled(), c.insert) << c.name;
        // The widget is used for all cases, so a sort must not carry over into the next one.
        if (c.sorted)
            view()->clearSort();
    }
}

TEST_F(TableColumnsTest, TheRowMenuFollowsThePermissionAndTheRowLimits)
{
    struct Case {
        const char* name;
        int rows;
        int section;
        bool shape;
        bool append, insert, remove;
    };
    // The two limits differ: appending is already off at 4990 rows, where inserting a single row
    // is still offered, and at 5000 rows inserting is off as well. Deleting stays possible at the
    // limit.
    const QList<Case> cases {
        { "a row", 3, 1, true, true, true, true },
        { "no row", 3, -1, true, true, false, false },
        { "without the permission", 3, 1, false, false, false, false },
        { "4989 rows", 4989, 0, true, true, true, true },
        { "4990 rows", 4990, 0, true, false, true, true },
        { "5000 rows", 5000, 0, true, false, false, true },
    };
    for (const Case& c : cases) {
        grant(room,
            c.shape ? std::initializer_list<RoomPermission> { RoomPermission::TableShape }
                    : std::initializer_list<RoomPermission> { RoomPermission::TableCells });
        load(storedTable(columns(1), c.rows, {}));
        rowsHeader()->prepareMenu(c.section);
        EXPECT_EQ(rowsHeader()->appendAction()->isEnabled(), c.append) << c.name;
        EXPECT_EQ(rowsHeader()->insertAction()->isEnabled(), c.insert) << c.name;
        EXPECT_EQ(rowsHeader()->deleteAction()->isEnabled(), c.remove) << c.name;
    }
}

TEST_F(TableColumnsTest, AppendingColumnsAsksForTwentyFiveUpToTheLimit)
{
    load(storedTable(columns(10), 1, {}));
    columnsHeader()->onAppend();
    QStringList expected;
    // From 11 to 35 is twenty-five new columns after the ten loaded.
    for (int n = 11; n <= 35; ++n)
        expected << QString::number(n);
    EXPECT_EQ(insertedTitles(), expected);

    load(storedTable(columns(4990), 1, {}));
    columnsHeader()->onAppend();
    expected.clear();
    // Starting from 4990, nine columns are asked for instead of twenty-five, and the last is 4999,
    // one below the count at which the menu stops offering the command.
    for (int n = 4991; n <= 4999; ++n)
        expected << QString::number(n);
    EXPECT_EQ(insertedTitles(), expected);

    // Without the shape permission nothing goes out.
    load(storedTable(columns(10), 2, {}));
    // Withdrawn after loading, and the commands are then called directly, so their own check is
    // tested and not the disabled menu. With ten columns and two rows, the rule about the last
    // column or row cannot be why nothing is sent.
    grant(room, { RoomPermission::TableCells });
    columnsHeader()->prepareMenu(0);
    columnsHeader()->onAppend();
    columnsHeader()->onInsert();
    columnsHeader()->onDelete();
    EXPECT_FALSE(columnsHeader()->headerDialog());
    rowsHeader()->prepareMenu(0);
    rowsHeader()->onAppend();
    rowsHeader()->onInsert();
    rowsHeader()->onDelete();
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableColumnsTest, DeletingTheLastColumnOrRowFromTheHeaderIsRefused)
{
    load(storedTable(columns(1), 1, {}));
    columnsHeader()->prepareMenu(0);
    columnsHeader()->onDelete();
    // The message is taken before the row command runs, so that the two refusals cannot be mixed
    // up.
    EXPECT_EQ(takeMessage().text, "Error - table must have at least one header");
    rowsHeader()->prepareMenu(0);
    rowsHeader()->onDelete();
    EXPECT_EQ(takeMessage().text, "Error - table must have at least one row");
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableColumnsTest, SortingIsAscendingThenDescendingWithBlanksLast)
{
    load(costTable());
    view()->sortColumn(0);
    EXPECT_EQ(shownColumn(0), (QStringList { "a", "b", "" }));
    EXPECT_EQ(view()->proxy()->lastOrder(), Qt::AscendingOrder);
    view()->sortColumn(0);
    // Not the mere reverse of the ascending order, which would start with the blank: the blank row
    // is kept last in both directions.
    EXPECT_EQ(shownColumn(0), (QStringList { "b", "a", "" }));
    EXPECT_TRUE(view()->sortedDescending());
    view()->sortColumn(1);
    // Another column starts ascending again; the direction of the previous one is not carried
    // over.
    EXPECT_FALSE(view()->sortedDescending());
    // The third row has no Cost cell, and a missing cell sorts like an empty one.
    EXPECT_EQ(shownColumn(1), (QStringList { "1.5", "2.5", "" }));
    // Nothing of a sort goes to the room.
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableColumnsTest, NumbersAndDatesSortByValue)
{
    // As text, "10" would come before "9", and "1/5/2024" before "12/1/2023". Both columns
    // therefore tell a sort by value from a sort by characters.
    load(storedTable({ { 2, "Cost" }, { 4, "Due" } }, 3,
        { { 0, 0, "10" }, { 1, 0, "9" }, { 2, 0, "-1" }, { 0, 1, "1/5/2024" }, { 1, 1, "12/1/2023" },
            { 2, 1, "6/30/2024" } }));
    view()->sortColumn(0);
    EXPECT_EQ(shownColumn(0), (QStringList { "-1", "9", "10" }));
    view()->sortColumn(1);
    EXPECT_EQ(shownColumn(1), (QStringList { "12/1/2023", "1/5/2024", "6/30/2024" }));
}

TEST_F(TableColumnsTest, ClearingTheSortShowsEveryRowInStoredOrderAndHidesTheFilter)
{
    load(costTable());
    view()->sortColumn(0);
    // While sorted, the first displayed row is "a", so the filter made from this selection hides
    // "b" at position 1.
    view()->selectionModel()->select(view()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    frame->onFilter();
    ASSERT_TRUE(frame->filterBox()->isVisibleTo(frame.get()));
    EXPECT_TRUE(view()->isRowHidden(1));
    columnsHeader()->prepareMenu(0);
    columnsHeader()->onClearSort();
    EXPECT_EQ(view()->sortedColumn(), -1);
    EXPECT_EQ(shownColumn(0), (QStringList { "b", "", "a" }));
    // Position 1 belonged to "b" and is now the blank row's, so a hidden mark left behind would
    // hide a different row.
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(view()->isRowHidden(r));
    EXPECT_FALSE(frame->filterBox()->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->filterText()->text().isEmpty());
    // The view still filters on the new proxy.
    view()->selectionModel()->select(view()->model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view()->applyFilter(), "Item = a");
}

TEST_F(TableColumnsTest, SumsAndAveragesCountTheNumbersTheUserSees)
{
    struct Case {
        const char* name;
        QList<Cell> cells;
        float sum;
        float average;
    };
    // The blank is left out of the divisor: 4.0 over two numbers is 2.0, not 4.0 over three rows.
    // A column without numbers gives 0 for both and must not divide by zero. The values are exact
    // in a float, so they can be compared with EXPECT_EQ.
    const QList<Case> cases {
        { "numbers and a blank", { { 0, 1, "1.5" }, { 1, 1, "2.5" }, { 2, 1, "" } }, 4.0f, 2.0f },
        { "no numbers", { { 0, 1, "none" } }, 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        load(storedTable({ { 1, "Item" }, { 2, "Cost" } }, 3, c.cells));
        EXPECT_EQ(model()->columnSum(1), c.sum) << c.name;
        EXPECT_EQ(model()->columnAverage(1), c.average) << c.name;
    }
    // Seven digits, one more than the six significant digits shown: 1234567 appears as
    // 1.23457e+06.
    load(storedTable({ { 1, "Item" }, { 2, "Cost" } }, 1, { { 0, 1, "1234567" } }));
    columnsHeader()->prepareMenu(1);
    columnsHeader()->onSum();
    // Taken before the average is asked for, so that one message is open at a time.
    const Message sum = takeMessage();
    EXPECT_EQ(sum.title, "Cost Sum");
    EXPECT_EQ(sum.text, "The sum is 1.23457e+06");
    columnsHeader()->onAvg();
    const Message average = takeMessage();
    EXPECT_EQ(average.title, "Cost Average");
    EXPECT_EQ(average.text, "The average is 1.23457e+06");

    // Sorted, and filtered so that 2.5 is hidden: the sum is what shows.
    load(storedTable({ { 1, "Item" }, { 2, "Cost" } }, 3,
        { { 0, 0, "x" }, { 0, 1, "1.5" }, { 1, 0, "y" }, { 1, 1, "2.5" }, { 2, 0, "x" } }));
    view()->sortColumn(1);
    ASSERT_EQ(shownColumn(1), (QStringList { "1.5", "2.5", "" }));
    view()->selectionModel()->select(view()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view()->applyFilter(), "Item = x");
    // The filter "Item = x" hides the row with 2.5, and the other x row has no number, which
    // leaves 1.5. The sum is asked of the model with the stored rows, yet it follows what the view
    // hides.
    EXPECT_EQ(model()->columnSum(1), 1.5f);
}

TEST_F(TableColumnsTest, TheRowHeaderActsOnTheRowUnderThePointerWhileSorted)
{
    load(costTable());
    view()->sortColumn(0);
    // Displayed first: "a", the third stored row (id 13).
    rowsHeader()->prepareMenu(0);
    rowsHeader()->onDelete();
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].opcode, OP_DELETE_TABLE_ROWS);
    EXPECT_EQ(idsOf(room.sent[0].bytes), (QList<int32_t> { 13 }));
    room.clearRecords();
    // The pointer's section is still 0, and the deletion asked for above has not been relayed, so
    // "a" is still there to insert before.
    rowsHeader()->onInsert();
    ASSERT_EQ(room.sent.size(), 1u);
    QObjMsg insert(room.sent[0].bytes);
    insert.rewindPayload();
    Guid table;
    insert.readGuid(table);
    int32_t before = 0;
    insert.readInt32(before);
    uint32_t count = 0;
    insert.readU32(count);
    // The request names the row by its id, 13, and not by the displayed position 0, so the
    // sender's own sorting does not matter to the room.
    EXPECT_EQ(before, 13);
    EXPECT_EQ(count, 1u);
}

} // namespace
