// The table frame at both scales, saved as PNG files to look at: a coloured, filtered table, its cell
// menu and the clear-table question, each with its texts shown whole.
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/modalAnswerer.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "support/tableRecords.h"
#include "support/testGuid.h"
#include "ui/content/tableHeaderDlg.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabletest;

namespace {

// One frame goes through all the steps in turn, and each menu or dialog is closed before the next
// opens, so a picture or a search for a top-level dialog meets only its own. A failed ASSERT
// leaves just the lambda, which ends that run.
TEST(TableLook, ColouredFilteredTableItsMenuAndTheClearQuestion)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        gProductName = QStringLiteral("Palvek");
        // Sizes below are given for a factor of 1 and multiplied by this one: at 2, the frame of
        // 760 by 360 becomes 1520 by 720.
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        RecordingRoomApi room;
        QByteArray bytes(16, '\0');
        for (RoomPermission p : { RoomPermission::TableShape, RoomPermission::TableCells, RoomPermission::Print,
                 RoomPermission::Export, RoomPermission::NavigateContent }) {
            const int id = int(p);
            // The highest bit of a byte stands for its lowest id: id 9 sets 0x40 in byte 1.
            bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
        }
        room.setOwnPermissionBytes(16, reinterpret_cast<const uint8_t*>(bytes.constData()));
        room.setMeetingRole(MeetingRolePresenter);
        TableWidget frame(&room, nullptr);
        frame.applyScaleFactor(s);
        const Guid item = testsupport::guidOf(0x71);
        frame.openTable(item, testsupport::guidOf(0x72), QStringLiteral("Office supplies"));
        frame.setPageNumbers(2, 5);
        // Three of the six rows have cells. The three empty ones are there for the filter to hide
        // along with the row of another city.
        QObjMsg msg(storedTable({ { 1, "Item" }, { 2, "Cost" }, { 1, "City" } }, 6,
            { { 0, 0, "Pens" }, { 0, 1, "3.5" }, { 0, 2, "Paris" }, { 1, 0, "Paper <A4>" }, { 1, 1, "12" },
                { 1, 2, "Rome" }, { 2, 0, "Ink" }, { 2, 1, "40" }, { 2, 2, "Paris" } }));
        frame.loadTable(msg);
        // Cell 1001 in column 1 and row 11 is the "Pens" cell of the first row. That row holds
        // Paris, so its colour is still in view once the filter is on.
        TableCellRecord yellow(QString(), QStringLiteral("Pens"), 1001, 1, 11);
        const uint8_t style[6] = { 255, 255, 87, 200, 0, 0 };
        std::copy(style, style + 6, yellow.m_style);
        frame.model()->onCellUpdated(item, yellow);
        TableView* view = frame.view();
        // ClearAndSelect leaves Paris as the one selected cell and so as the one condition. The
        // first and third rows hold it; the second, with Rome, has to go.
        view->selectionModel()->select(view->model()->index(0, 2), QItemSelectionModel::ClearAndSelect);
        frame.onFilter();
        frame.resize(int(760 * s), int(360 * s));
        frame.show();
        // Layout and painting wait in the event queue, so they are run before the picture is
        // taken.
        QApplication::processEvents();
        const QImage shot = testsupport::savedPicture(&frame, QStringLiteral("table.filtered"));
        // The text check needs a picture to look at, so an empty one ends the run here.
        ASSERT_FALSE(shot.isNull());
        testsupport::expectTextsShown(&frame, shot);
        EXPECT_TRUE(view->isRowHidden(1));

        // popup returns at once, where exec would wait for the user and hold up the test.
        view->cellMenu()->popup(frame.mapToGlobal(QPoint(40, 60)));
        QApplication::processEvents();
        const QImage menu = testsupport::savedPicture(view->cellMenu(), QStringLiteral("table.cellMenu"));
        ASSERT_FALSE(menu.isNull());
        // A menu has no text widgets to check: its picture is looked at.
        EXPECT_GT(menu.height(), int(200 * s));
        view->cellMenu()->close();

        // The header menus over Cost (a Number column) and over the first row.
        view->columnHeader()->prepareMenu(1);
        // prepareMenu has to come before the menu opens: it tells the header which column the menu
        // is for, and the entries are set to suit it.
        view->columnHeader()->menu()->popup(frame.mapToGlobal(QPoint(120, 40)));
        QApplication::processEvents();
        const QImage columns
            = testsupport::savedPicture(view->columnHeader()->menu(), QStringLiteral("table.columnMenu"));
        ASSERT_FALSE(columns.isNull());
        // Cost has type 2, the number column, so a sum can be asked for.
        EXPECT_TRUE(view->columnHeader()->sumAction()->isEnabled());
        view->columnHeader()->menu()->close();
        view->rowHeader()->prepareMenu(0);
        view->rowHeader()->menu()->popup(frame.mapToGlobal(QPoint(10, 60)));
        QApplication::processEvents();
        const QImage rows = testsupport::savedPicture(view->rowHeader()->menu(), QStringLiteral("table.rowMenu"));
        ASSERT_FALSE(rows.isNull());
        view->rowHeader()->menu()->close();

        // The column dialog on a new column as Text, then as Choice with two choices.
        view->columnHeader()->prepareMenu(1);
        // The insert works from the column given to prepareMenu. It leaves its dialog open and
        // returns, so the dialog can be fetched and filled in.
        view->columnHeader()->onInsert();
        TableHeaderDlg* dialog = view->columnHeader()->headerDialog();
        ASSERT_TRUE(dialog);
        dialog->titleField()->setText(QStringLiteral("Colour"));
        QApplication::processEvents();
        const QImage text = testsupport::savedPicture(dialog, QStringLiteral("table.columnDialogText"));
        ASSERT_FALSE(text.isNull());
        testsupport::expectTextsShown(dialog, text);
        dialog->typeList()->setCurrentIndex(2);
        // QComboBox sends its activated signal for a user's choice alone, not for setCurrentIndex.
        // Calling setType as well makes the switch to Choice certain whichever signal the dialog
        // listens to.
        dialog->setType(2);
        dialog->choiceFields()[0]->setText(QStringLiteral("Red"));
        dialog->choiceFields()[1]->setText(QStringLiteral("Blue"));
        // The dialog has to grow to its choice fields before the picture; the comparison of
        // heights below depends on it.
        dialog->adjustSize();
        QApplication::processEvents();
        const QImage choice = testsupport::savedPicture(dialog, QStringLiteral("table.columnDialogChoice"));
        ASSERT_FALSE(choice.isNull());
        testsupport::expectTextsShown(dialog, choice);
        EXPECT_GT(choice.height(), text.height());
        // Closes the dialog without confirming it, so no column goes in and Cost is still at
        // position 1 for the sum.
        view->columnHeader()->closeHeaderDialog();

        // The sum of Cost.
        view->columnHeader()->prepareMenu(1);
        view->columnHeader()->onSum();
        // The sum is shown in a message and found as the open VDialog. The figure is not compared;
        // what is checked is that its text is shown whole.
        VDialog* sum = ModalAnswerer::findTopLevel<VDialog>();
        ASSERT_TRUE(sum);
        QApplication::processEvents();
        const QImage sumShot = testsupport::savedPicture(sum, QStringLiteral("table.sumMessage"));
        ASSERT_FALSE(sumShot.isNull());
        testsupport::expectTextsShown(sum, sumShot);
        sum->close();
        QApplication::processEvents();

        view->onClearTable();
        ASSERT_TRUE(view->clearTableQuestion());
        QApplication::processEvents();
        const QImage question
            = testsupport::savedPicture(view->clearTableQuestion(), QStringLiteral("table.clearQuestion"));
        ASSERT_FALSE(question.isNull());
        testsupport::expectTextsShown(view->clearTableQuestion(), question);
        // closeEditors also takes down an open clear-table question, without the question being
        // answered.
        view->closeEditors();
        EXPECT_FALSE(view->clearTableQuestion());
        // processEvents may leave objects given to deleteLater waiting. They are deleted here,
        // while the frame and the room of this run still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// Opens the editor of a date cell and then its calendar, each through the widget a user would
// meet. The order matters: the window is exposed before the edit starts, and the calendar is
// closed before the editor it belongs to.
TEST(TableLook, TheDateEditorWithItsCalendar)
{
    testsupport::runAtBothScales([] {
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        RecordingRoomApi room;
        QByteArray bytes(16, '\0');
        for (RoomPermission p : { RoomPermission::TableShape, RoomPermission::TableCells }) {
            const int id = int(p);
            bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
        }
        room.setOwnPermissionBytes(16, reinterpret_cast<const uint8_t*>(bytes.constData()));
        TableWidget frame(&room, nullptr);
        frame.applyScaleFactor(s);
        frame.openTable(testsupport::guidOf(0x73), testsupport::guidOf(0x74), QStringLiteral("Dates"));
        // Column type 4 holds dates, stored as text with the month first.
        QObjMsg msg(storedTable({ { 1, "Task" }, { 4, "Due" } }, 3, { { 0, 0, "Order" }, { 0, 1, "3/7/2024" } }));
        frame.loadTable(msg);
        frame.resize(int(560 * s), int(420 * s));
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        TableView* view = frame.view();
        // The index comes from the view's own model, which is a sorted proxy; an index of the
        // table model behind it would not be valid for the view.
        const QModelIndex due = view->model()->index(0, 1);
        view->setCurrentIndex(due);
        view->edit(due);
        QApplication::processEvents();
        // indexWidget gives the open editor of that cell. It is null if the edit did not start,
        // and the cast is null if the editor is of another class.
        auto* date = qobject_cast<QDateEdit*>(view->indexWidget(due));
        ASSERT_TRUE(date);
        QCalendarWidget* calendar = date->calendarWidget();
        ASSERT_TRUE(calendar);
        // The pop-up opens as a click on the field's arrow opens it.
        QStyleOptionSpinBox option;
        option.initFrom(date);
        option.subControls = QStyle::SC_SpinBoxDown;
        const QRect arrow = date->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, date);
        // If the style gives no place for the arrow, the click goes 5 pixels in from the right
        // edge at half height: a field of 120 by 24 is clicked at 115, 12.
        QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier,
            arrow.isValid() ? arrow.center() : QPoint(date->width() - 5, date->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(calendar->isVisible());
        // "3/7/2024" is the 7th of March, not the 3rd of July.
        EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 7));
        const QImage field = testsupport::savedPicture(&frame, QStringLiteral("table.dateEditor"));
        ASSERT_FALSE(field.isNull());
        // The calendar sits inside a pop-up window of its own, so the picture is taken of that
        // window and not of the frame.
        const QImage popup = testsupport::savedPicture(calendar->window(), QStringLiteral("table.dateCalendar"));
        ASSERT_FALSE(popup.isNull());
        calendar->window()->close();
        view->closeEditors();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
