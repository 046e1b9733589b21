// The table frame at both scales, saved as PNG files to look at: a coloured, filtered table, its cell
// menu and the clear-table question, each with its texts shown whole.
#include "base/globals.h"
#include "base/objMsg.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "support/tableRecords.h"
#include "support/testGuid.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tabletest;

namespace {

TEST(TableLook, ColouredFilteredTableItsMenuAndTheClearQuestion)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        gProductName = QStringLiteral("Palvek");
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        RecordingRoomApi room;
        QByteArray bytes(16, '\0');
        for (RoomPermission p : { RoomPermission::TableShape, RoomPermission::TableCells, RoomPermission::Print,
                 RoomPermission::Export, RoomPermission::NavigateContent }) {
            const int id = int(p);
            bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
        }
        room.setOwnPermissionBytes(16, reinterpret_cast<const uint8_t*>(bytes.constData()));
        room.setMeetingRole(MeetingRolePresenter);
        TableWidget frame(&room, nullptr);
        frame.applyScaleFactor(s);
        const Guid item = testsupport::guidOf(0x71);
        frame.openTable(item, testsupport::guidOf(0x72), QStringLiteral("Office supplies"));
        frame.setPageNumbers(2, 5);
        QObjMsg msg(storedTable({ { 1, "Item" }, { 2, "Cost" }, { 1, "City" } }, 6,
            { { 0, 0, "Pens" }, { 0, 1, "3.5" }, { 0, 2, "Paris" }, { 1, 0, "Paper <A4>" }, { 1, 1, "12" },
                { 1, 2, "Rome" }, { 2, 0, "Ink" }, { 2, 1, "40" }, { 2, 2, "Paris" } }));
        frame.loadTable(msg);
        TableCellRecord yellow(QString(), QStringLiteral("Pens"), 1001, 1, 11);
        const uint8_t style[6] = { 255, 255, 87, 200, 0, 0 };
        std::copy(style, style + 6, yellow.m_style);
        frame.model()->onCellUpdated(item, yellow);
        TableView* view = frame.view();
        view->selectionModel()->select(view->model()->index(0, 2), QItemSelectionModel::ClearAndSelect);
        frame.onFilter();
        frame.resize(int(760 * s), int(360 * s));
        frame.show();
        QApplication::processEvents();
        const QImage shot = testsupport::savedPicture(&frame, QStringLiteral("table.filtered"));
        ASSERT_FALSE(shot.isNull());
        testsupport::expectTextsShown(&frame, shot);
        EXPECT_TRUE(view->isRowHidden(1));

        view->cellMenu()->popup(frame.mapToGlobal(QPoint(40, 60)));
        QApplication::processEvents();
        const QImage menu = testsupport::savedPicture(view->cellMenu(), QStringLiteral("table.cellMenu"));
        ASSERT_FALSE(menu.isNull());
        // A menu has no text widgets to check: its picture is looked at.
        EXPECT_GT(menu.height(), int(200 * s));
        view->cellMenu()->close();

        // The header menus over Cost (a Number column) and over the first row.
        view->columnHeader()->prepareMenu(1);
        view->columnHeader()->menu()->popup(frame.mapToGlobal(QPoint(120, 40)));
        QApplication::processEvents();
        const QImage columns
            = testsupport::savedPicture(view->columnHeader()->menu(), QStringLiteral("table.columnMenu"));
        ASSERT_FALSE(columns.isNull());
        EXPECT_TRUE(view->columnHeader()->sumAction()->isEnabled());
        view->columnHeader()->menu()->close();
        view->rowHeader()->prepareMenu(0);
        view->rowHeader()->menu()->popup(frame.mapToGlobal(QPoint(10, 60)));
        QApplication::processEvents();
        const QImage rows = testsupport::savedPicture(view->rowHeader()->menu(), QStringLiteral("table.rowMenu"));
        ASSERT_FALSE(rows.isNull());
        view->rowHeader()->menu()->close();

        view->onClearTable();
        ASSERT_TRUE(view->clearTableQuestion());
        QApplication::processEvents();
        const QImage question
            = testsupport::savedPicture(view->clearTableQuestion(), QStringLiteral("table.clearQuestion"));
        ASSERT_FALSE(question.isNull());
        testsupport::expectTextsShown(view->clearTableQuestion(), question);
        view->closeEditors();
        EXPECT_FALSE(view->clearTableQuestion());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
