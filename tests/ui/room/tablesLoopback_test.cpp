// Two room windows over the loopback room server, which numbers new rows, columns and cells and relays
// every table change to both: typed cells, refusals, colours, appended and deleted rows, clearing, a
// paste that waits for its rows, and the table the server stores afterwards.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "store/cache.h"
#include "support/modalAnswerer.h"
#include "support/tableRecords.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/contentTree.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;
using namespace tabletest;

namespace {

constexpr int kTable = 40;

class TablesLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    void enterWith(const QByteArray& table)
    {
        const QByteArray bytes = permissionBytes({ RoomPermission::ModifyContent, RoomPermission::ContentPanel,
            RoomPermission::NavigateContent, RoomPermission::EditTables, RoomPermission::TableShape,
            RoomPermission::TableCells, RoomPermission::Print, RoomPermission::Export });
        ASSERT_NO_FATAL_FAILURE(enterSeeded(
            { { contentItem(kTable, kContentTypeTable, 0, 0, QStringLiteral("Budget")), table } }, bytes, bytes));
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::TableCells, kTable));
        for (LoopbackRoomWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        // A makes the table current; the room tells both windows, which open it and load the room's copy.
        const int rows = [&] {
            QObjMsg msg(table);
            TableRecord record;
            record.read(msg);
            return int(record.m_rows.size());
        }();
        a()->setCurrentContent(itemIdOf(kTable), 0, true);
        ASSERT_TRUE(runUntil([&] {
            for (LoopbackRoomWindow* w : windows)
                if (!w->tableWidget()->isVisible() || model(w)->rowCount() != rows)
                    return false;
            return true;
        }));
        server().clearTraffic();
    }
    void openIn(LoopbackRoomWindow* w)
    {
        DBItem item;
        item.itemID = itemIdOf(kTable);
        ASSERT_TRUE(runUntil([&] { return w->getItem(item); }));
        w->onUrlItemLoading(item);
        DBData* data = nullptr;
        ASSERT_TRUE(
            runUntil([&] { return (data = w->getData(dataIdOf(kTable), kContentTypeTable, true)) != nullptr; }));
        w->onVideoMessageItem(item, data);
        data->release();
        ASSERT_TRUE(w->tableWidget()->isVisible());
    }
    static TableModel* model(LoopbackRoomWindow* w) { return w->tableWidget()->model(); }
    static TableView* view(LoopbackRoomWindow* w) { return w->tableWidget()->view(); }
    static QString text(LoopbackRoomWindow* w, int row, int column)
    {
        return model(w)->index(row, column).data().toString();
    }
    // What the user's editor hands the view on Return.
    static void type(LoopbackRoomWindow* w, int row, int column, const QString& value)
    {
        TableView* v = view(w);
        v->model()->setData(v->model()->index(row, column), value);
    }
    static void select(LoopbackRoomWindow* w, const QList<QPair<int, int>>& cells)
    {
        TableView* v = view(w);
        v->selectionModel()->clearSelection();
        for (const auto& cell : cells)
            v->selectionModel()->select(v->model()->index(cell.first, cell.second), QItemSelectionModel::Select);
    }
    QList<FakeRoomServer::Traffic> sentBy(uint64_t user, uint16_t opcode)
    {
        QList<FakeRoomServer::Traffic> out;
        for (const auto& t : server().trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
            if (t.userId == user)
                out << t;
        return out;
    }
    static VDialog* openMessage() { return ModalAnswerer::findTopLevel<VDialog>(); }
    static QString takeMessage()
    {
        VDialog* d = openMessage();
        if (!d)
            return QString();
        const QString shown = d->text();
        d->close();
        QApplication::processEvents();
        return shown;
    }
};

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
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\t\nc\td\t");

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
        EXPECT_EQ(text(w, 2, 2), "keep");
        EXPECT_EQ(text(w, 0, 2), "keep");
    }

    // A cut of the first two rows: one clearing per cell that has a record (five of six).
    server().clearTraffic();
    select(a(), { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 } });
    view(a())->onCut();
    ASSERT_TRUE(runUntil([&] { return text(b(), 1, 1).isEmpty() && text(b(), 0, 2).isEmpty(); }));
    const auto clears = sentBy(kTwoClientFirstUser, OP_CLEAR_TABLE_CELLS);
    EXPECT_EQ(clears.size(), 5);
    for (const auto& t : clears)
        EXPECT_EQ(idsOf(t.bytes).size(), 1);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\tb\tkeep\t\nc\td\t\t");
    EXPECT_EQ(text(a(), 2, 2), "keep");
}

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
    ASSERT_TRUE(runUntil([&] { return model(b())->cellItem(0, 1)->cell() != nullptr; }));
    const auto typed = sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL);
    ASSERT_EQ(typed.size(), 1);
    EXPECT_EQ(cellOf(typed[0].bytes).m_cellId, 0);
    EXPECT_EQ(cellOf(typed[0].bytes).m_text2, "Pens");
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
    QTest::qWait(100);
    EXPECT_TRUE(sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL).isEmpty());

    // 1100 characters: the length message, and 1024 of them go out.
    type(a(), 2, 1, QString(1100, QLatin1Char('x')));
    EXPECT_EQ(takeMessage(), "Sorry, table entries have a maximum length of 1024");
    ASSERT_TRUE(runUntil([&] { return text(b(), 2, 1).size() == 1024; }));
    ASSERT_EQ(sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL).size(), 1);
    EXPECT_EQ(cellOf(sentBy(kTwoClientFirstUser, OP_UPDATE_TABLE_CELL)[0].bytes).m_text2.size(), 1024);

    // Yellow with a red font shows in both once relayed.
    select(a(), { { 3, 1 } });
    view(a())->onYellow();
    ASSERT_TRUE(
        runUntil([&] { return model(a())->cellItem(3, 1)->cell() && model(a())->cellItem(3, 1)->cell()->m_cellId; }));
    view(a())->onFontRed();
    ASSERT_TRUE(runUntil(
        [&] { return model(b())->index(3, 1).data(Qt::ForegroundRole).value<QColor>() == QColor(200, 0, 0); }));
    for (LoopbackRoomWindow* w : windows) {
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
    const QList<int32_t> doomed { model(a())->record().m_rows[4]->m_rowId, model(a())->record().m_rows[5]->m_rowId,
        model(a())->record().m_rows[6]->m_rowId };
    select(a(), { { 4, 0 }, { 5, 1 }, { 6, 0 }, { 5, 2 } });
    view(a())->onDeleteRows();
    ASSERT_TRUE(runUntil([&] { return model(a())->rowCount() == 87 && model(b())->rowCount() == 87; }));
    const auto deletions = sentBy(kTwoClientFirstUser, OP_DELETE_TABLE_ROWS);
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_EQ(idsOf(deletions[0].bytes), doomed);

    // B (a presenter) clears the table through the question.
    ASSERT_TRUE(b()->tableWidget()->clearTableButton()->isVisibleTo(b()->tableWidget()));
    QTest::mouseClick(b()->tableWidget()->clearTableButton(), Qt::LeftButton);
    ASSERT_TRUE(view(b())->clearTableQuestion());
    QTest::mouseClick(view(b())->clearTableQuestion()->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return text(a(), 0, 1).isEmpty() && text(b(), 0, 2).isEmpty(); }));
    EXPECT_EQ(model(a())->rowCount(), 87);
    EXPECT_EQ(model(b())->columnCount(), 3);

    // A types again; B takes the room's table afresh, as on a new entry, and finds it as it now is.
    type(a(), 0, 1, QStringLiteral("Ink"));
    ASSERT_TRUE(runUntil([&] { return text(b(), 0, 1) == "Ink"; }));
    // A press on the open table's row in A's tree stores A's table in A's cache first.
    ContentTree* tree = a()->contentTree();
    if (!tree->isVisible())
        a()->onContentButton();
    QApplication::processEvents();
    const QModelIndex row = a()->findContentItem(itemIdOf(kTable))->index();
    tree->scrollTo(row);
    const QRect rect = tree->visualRect(row);
    ASSERT_TRUE(rect.isValid() && tree->isVisible());
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    {
        DBData* cached = a()->getData(dataIdOf(kTable), kContentTypeTable, false);
        ASSERT_TRUE(cached);
        QObjMsg stored(QByteArray(reinterpret_cast<const char*>(cached->blob), cached->size));
        cached->release();
        TableRecord back;
        ASSERT_TRUE(back.read(stored));
        ASSERT_EQ(back.m_rows.size(), 87u);
        ASSERT_TRUE(back.m_rows[0]->cellForHeader(2));
        EXPECT_EQ(back.m_rows[0]->cellForHeader(2)->m_text2, "Ink");
        EXPECT_EQ(back.m_value, back.nextId());
    }
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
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
    header->prepareMenu(1);
    header->onSort();
    EXPECT_EQ(shown(a()), (QStringList { "Tape", "Pens", "Ink" }));
    QTest::qWait(100);
    EXPECT_EQ(shown(b()), (QStringList { "Pens", "Ink", "Tape" }));
    EXPECT_TRUE(server().trafficOf(FakeRoomServer::Channel::Tls, true).isEmpty());

    // The first displayed row of A is Tape, the third stored row.
    TableHeaderView* rows = view(a())->rowHeader();
    rows->prepareMenu(0);
    rows->onDelete();
    ASSERT_TRUE(runUntil([&] { return model(b())->rowCount() == 2; }));
    const auto deletions = sentBy(kTwoClientFirstUser, OP_DELETE_TABLE_ROWS);
    ASSERT_EQ(deletions.size(), 1);
    EXPECT_EQ(idsOf(deletions[0].bytes), (QList<int32_t> { 13 }));
    EXPECT_EQ(shown(b()), (QStringList { "Pens", "Ink" }));
    EXPECT_EQ(shown(a()), (QStringList { "Pens", "Ink" }));
}

} // namespace
