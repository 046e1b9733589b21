// Two room windows over the loopback room server with one whiteboard open on both: what one draws the
// other sees with the same ids and points, moves travel back, a board opened again shows what was
// saved, pointers show on the other board and erasing empties both but keeps the thumbnail.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "roomChatSupport.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/centerStage.h"
#include "ui/room/roomStage.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

constexpr int kBoard = 2;

class BoardWindow : public LoopbackRoomWindow {
public:
    using LoopbackRoomWindow::LoopbackRoomWindow;
};

void fire(QTimer& timer)
{
    ASSERT_TRUE(timer.isActive());
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

// Mouse input on a board at per-mille points.
struct Hand {
    WhiteBoard* board;
    QPoint at(QPoint perMille) const { return board->mapFromScene(board->toBoardPoint(perMille)); }
    void press(QPoint p) const { QTest::mousePress(board->viewport(), Qt::LeftButton, Qt::NoModifier, at(p)); }
    void move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton) const
    {
        const QPoint v = at(p);
        QMouseEvent e(QEvent::MouseMove, v, board->viewport()->mapToGlobal(v), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(board->viewport(), &e);
    }
    void release(QPoint p) const { QTest::mouseRelease(board->viewport(), Qt::LeftButton, Qt::NoModifier, at(p)); }
};

// What a board holds, by annotation id: kind and points, and the plain text of texts.
QMap<QByteArray, QString> contentsOf(WhiteBoard* board)
{
    QMap<QByteArray, QString> out;
    for (WhiteBoardItem* item : board->annotationItems()) {
        const Annotation& a = item->annotation();
        QString line = QString::number(a.kind);
        for (const QPoint& p : a.points)
            line += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        if (a.kind == Annotation::KindText)
            line += QLatin1Char(' ') + QTextDocumentFragment::fromHtml(a.text).toPlainText();
        out.insert(QByteArray(reinterpret_cast<const char*>(a.id.bytes), 16), line);
    }
    return out;
}

class WhiteBoardLoopbackTest : public TwoContentWindowsTest<BoardWindow> {
protected:
    void enterBoth()
    {
        DBItem board = contentItem(kBoard, ItemTypeWhiteboard, 0, 0, QStringLiteral("Board"));
        board.dataID = Guid();
        board.dataSize = 0;
        const QByteArray bytes = permissionBytes({ RoomPermission::ContentPanel, RoomPermission::NavigateContent,
            RoomPermission::ModifyContent, RoomPermission::DrawingTools, RoomPermission::EraseAnnotations });
        ASSERT_NO_FATAL_FAILURE(enterSeeded({ { board, QByteArray() } }, bytes, bytes));
        ASSERT_NO_FATAL_FAILURE(waitForPermissions(RoomPermission::DrawingTools, RoomPermission::DrawingTools));
        for (BoardWindow* w : windows) {
            reloadTreeWithout(w, kBoard);
            w->resize(1000, 760);
            w->show();
            if (!w->contentPaneOpen())
                w->onContentButton();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        ASSERT_NO_FATAL_FAILURE(waitForItemInBoth(kBoard));
    }
    // The user clicks the board's row in the window's tree; both windows show the board.
    void openFrom(BoardWindow* w)
    {
        ASSERT_TRUE(runUntil([&] { return !w->isBusy(); }));
        w->contentTree()->expandAll();
        const QModelIndex row = w->findContentItem(itemIdOf(kBoard))->index();
        w->contentTree()->scrollTo(row);
        QTest::mouseClick(
            w->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, w->contentTree()->visualRect(row).center());
        ASSERT_TRUE(runUntil([&] {
            for (BoardWindow* x : windows)
                if (!x->whiteBoardView() || x->whiteBoardView()->itemId() != itemIdOf(kBoard)
                    || !x->whiteBoardView()->isVisible())
                    return false;
            return true;
        })) <<
            [&] {
                std::string s;
                for (BoardWindow* x : windows)
                    s += QStringLiteral("[%1 %2 %3 stage %4] ")
                             .arg(x->whiteBoardView() != nullptr)
                             .arg(x->whiteBoardView() && x->whiteBoardView()->itemId() == itemIdOf(kBoard))
                             .arg(x->whiteBoardView() && x->whiteBoardView()->isVisible())
                             .arg(x->centerStageWidget() && x->centerStageWidget()->isVisible())
                             .toStdString();
                return s;
            }();
    }
    WhiteBoard* boardA() const { return a()->whiteBoardView(); }
    WhiteBoard* boardB() const { return b()->whiteBoardView(); }
    QList<DBSubItem> stored() const
    {
        QList<DBSubItem> out;
        for (const DBSubItem& sub : fixture->roomServer().contentOf(kTwoClientRoom).subItems)
            if (sub.itemID == itemIdOf(kBoard))
                out << sub;
        return out;
    }
};

TEST_F(WhiteBoardLoopbackTest, BothBoardsShowTheSameDrawing)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    openFrom(a());
    if (HasFatalFailure())
        return;
    const Hand handA { boardA() };

    // A draws a stroke, a rectangle and a text.
    boardA()->setPencilTool(true);
    handA.press(QPoint(100, 100));
    for (int i = 1; i <= 8; ++i)
        handA.move(QPoint(100 + 20 * i, 100 + 10 * i));
    handA.release(QPoint(260, 180));
    boardA()->setSquareTool(true);
    handA.press(QPoint(400, 400));
    handA.move(QPoint(420, 420));
    handA.move(QPoint(500, 480));
    handA.move(QPoint(600, 550));
    handA.release(QPoint(600, 550));
    boardA()->setTextTool(true);
    handA.press(QPoint(700, 150));
    handA.release(QPoint(700, 150));
    WhiteBoardItem* text = boardA()->currentItem();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isEditing());
    QTest::keyClicks(boardA()->viewport(), QStringLiteral("Hi"));
    const Guid textId = text->annotation().id;
    QString textLine = QStringLiteral("6");
    for (const QPoint& p : text->annotation().points)
        textLine += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
    fire(text->textTimer());
    fire(boardA()->thumbnailTimer());

    const QMap<QByteArray, QString> drawn = contentsOf(boardA());
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(
        drawn.value(QByteArray(reinterpret_cast<const char*>(textId.bytes), 16)), textLine + QStringLiteral(" Hi"));
    ASSERT_TRUE(runUntil([&] { return contentsOf(boardB()) == drawn; })) << "B shows what A drew";
    // A's thumbnail, due a second after the last change, is in the room.
    ASSERT_TRUE(runUntil([&] {
        for (const DBSubItem& sub : stored())
            if (sub.type == 2)
                return true;
        return false;
    }));

    // B moves the rectangle; A sees it moved. (A board may be shown afresh while the room settles: items
    // are found again by id.)
    Guid rectId;
    for (WhiteBoardItem* item : boardA()->annotationItems())
        if (item->annotation().kind == Annotation::KindRectangle)
            rectId = item->annotation().id;
    ASSERT_NE(boardB()->findItem(rectId), nullptr);
    const QVector<QPoint> before = boardB()->findItem(rectId)->annotation().points;
    const Hand handB { boardB() };
    handB.press(QPoint(500, 470));
    handB.move(QPoint(520, 480));
    handB.move(QPoint(560, 520));
    handB.move(QPoint(600, 570));
    handB.release(QPoint(600, 570));
    const QVector<QPoint> after = boardB()->findItem(rectId)->annotation().points;
    ASSERT_NE(after, before);
    EXPECT_EQ(after.at(1) - after.at(0), before.at(1) - before.at(0)) << "moved, not resized";
    ASSERT_TRUE(runUntil([&] {
        WhiteBoardItem* rectA = boardA()->findItem(rectId);
        return rectA && rectA->annotation().points == after;
    }));

    // B closes the board and opens it again: what was saved is there again.
    const QMap<QByteArray, QString> saved = contentsOf(boardB());
    b()->stage().closeWhiteBoard();
    EXPECT_TRUE(boardB()->annotationItems().isEmpty());
    // The stage empties for A too; only then is A's board showing the item again a sign of B's opening.
    ASSERT_TRUE(runUntil([&] { return !boardA()->isVisible(); }));
    openFrom(b());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(runUntil([&] { return contentsOf(boardB()) == saved && contentsOf(boardA()) == saved; }));

    // A picks the arrow pointer on the stage; it shows on B's board.
    StageToolState tools = a()->centerStageWidget()->tools();
    tools.pointerType = 2;
    a()->centerStageWidget()->setTools(tools);
    a()->centerStageWidget()->applyToolSettings();
    ASSERT_EQ(boardA()->pointerType(), 2);
    for (int i = 0; i < 6; ++i)
        handA.move(QPoint(300 + 10 * i, 300), Qt::NoButton);
    ASSERT_TRUE(runUntil([&] { return boardB()->hasUserPointer(kTwoClientFirstUser); }));
    EXPECT_EQ(boardB()->userPointer(kTwoClientFirstUser)->pointerStyle(), 2);

    // A erases all: both boards empty, the thumbnail stays in the room.
    boardA()->eraseAllAnnotations();
    ASSERT_TRUE(runUntil([&] {
        return boardA()->annotationItems().isEmpty() && boardB()->annotationItems().isEmpty();
    })) << boardA()->annotationItems().size()
        << " " << boardB()->annotationItems().size() << " " << stored().size();
    ASSERT_TRUE(runUntil([&] {
        for (const DBSubItem& sub : stored())
            if (sub.type != 2)
                return false;
        return true;
    }));
    EXPECT_FALSE(stored().isEmpty()) << "the thumbnail stays";
}

} // namespace
