// Two room windows over the loopback room server with one whiteboard open on both: a picture file that
// one imports shows on the other board once its block is fetched, a stretch by a handle and a removed
// rotation reach the other board with nothing more done, and a pasted copy of a text shows there too.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "roomChatSupport.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMouseEvent>
#include <QTemporaryDir>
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

// Mouse input on a board at view points of an item.
struct Hand {
    WhiteBoard* board;
    QWidget* vp() const { return board->viewport(); }
    QPoint on(WhiteBoardItem* item, QPointF local) const { return board->mapFromScene(item->mapToScene(local)); }
    void move(QPoint v, Qt::MouseButtons buttons) const
    {
        QMouseEvent e(QEvent::MouseMove, v, vp()->mapToGlobal(v), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp(), &e);
    }
    void drag(QPoint from, QPoint to) const
    {
        move(from, Qt::NoButton);
        QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, from);
        move((from + to) / 2, Qt::LeftButton);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, to);
    }
    void click(QPoint at) const { QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, at); }
};

QString plainOf(const Annotation& a)
{
    return QTextDocumentFragment::fromHtml(a.text).toPlainText();
}

class WhiteBoardEditingLoopbackTest : public TwoContentWindowsTest<BoardWindow> {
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
    void openFromA()
    {
        ASSERT_TRUE(runUntil([&] { return !a()->isBusy(); }));
        a()->contentTree()->expandAll();
        const QModelIndex row = a()->findContentItem(itemIdOf(kBoard))->index();
        a()->contentTree()->scrollTo(row);
        QTest::mouseClick(a()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
            a()->contentTree()->visualRect(row).center());
        ASSERT_TRUE(runUntil([&] {
            for (BoardWindow* x : windows)
                if (!x->whiteBoardView() || x->whiteBoardView()->itemId() != itemIdOf(kBoard)
                    || !x->whiteBoardView()->isVisible())
                    return false;
            return true;
        }));
    }
    WhiteBoard* boardA() const { return a()->whiteBoardView(); }
    WhiteBoard* boardB() const { return b()->whiteBoardView(); }
    WhiteBoardItem* onB(const Guid& id) const { return boardB()->findItem(id); }
};

TEST_F(WhiteBoardEditingLoopbackTest, PictureStretchRotationAndPastedTextReachTheOtherBoard)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    openFromA();
    if (HasFatalFailure())
        return;
    QApplication::clipboard()->clear();

    // A imports a 200 x 120 picture.
    QTemporaryDir dir;
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 40));
    const QString path = dir.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    boardA()->setPastePosition(boardA()->toBoardPoint(QPoint(200, 200)));
    boardA()->onImportFilesSelected({ path });
    ASSERT_EQ(boardA()->annotationItems().size(), 1);
    WhiteBoardItem* imageA = boardA()->annotationItems().first();
    const Guid imageId = imageA->annotation().id;
    ASSERT_EQ(imageA->annotation().kind, Annotation::KindImage);
    const Guid block = imageA->annotation().dataId;
    ASSERT_TRUE(block.isNotNull());
    // B's board has the annotation and fetches its block from the room, then shows the picture.
    ASSERT_TRUE(runUntil([&] { return onB(imageId) && !onB(imageId)->picture().isNull(); }));
    EXPECT_EQ(onB(imageId)->picture().size(), QSize(200, 120));
    EXPECT_EQ(onB(imageId)->annotation().dataId, block);
    EXPECT_TRUE(
        server().contentOf(kTwoClientRoom).data.contains(QByteArray(reinterpret_cast<const char*>(block.bytes), 16)));

    // A's board may have loaded the item again meanwhile (the room's answer to its opening): the picture is
    // looked up by its id, never kept from before a wait.
    const auto onA = [&] { return boardA()->findItem(imageId); };
    ASSERT_TRUE(onA());
    imageA = onA();

    // A stretches it by its right handle: B has the new size after the release.
    const Hand handA { boardA() };
    const QVector<QPoint> before = imageA->annotation().points;
    const QRectF r = imageA->itemRect();
    const QPoint from = handA.on(imageA, QPointF(r.width() + 4, r.height() / 2));
    handA.drag(from, from + QPoint(40, 0));
    ASSERT_TRUE(onA());
    const QVector<QPoint> stretched = onA()->annotation().points;
    ASSERT_GT(stretched.at(1).x() - stretched.at(0).x(), before.at(1).x() - before.at(0).x());
    ASSERT_TRUE(runUntil([&] { return onB(imageId)->annotation().points == stretched; }));

    // A turns it with a pinch and then removes the rotation: B sees it upright with nothing more done.
    ASSERT_TRUE(onA());
    onA()->pinch(true, 25, 0, false, 1, true);
    ASSERT_TRUE(runUntil([&] { return onB(imageId)->annotation().rotation == 25.0; }));
    ASSERT_TRUE(onA());
    boardA()->setCurrentItem(onA(), true);
    boardA()->removeRotation();
    ASSERT_TRUE(runUntil([&] { return onB(imageId)->annotation().rotation == 0.0; }));
    EXPECT_EQ(onB(imageId)->rotation(), 0.0);

    // A writes a text, copies it and pastes the copy: B shows both.
    boardA()->setTextTool(true);
    const QPoint spot = boardA()->mapFromScene(boardA()->toBoardPoint(QPoint(600, 600)));
    handA.click(spot);
    WhiteBoardItem* text = boardA()->currentItem();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isEditing());
    QTest::keyClicks(boardA()->viewport(), QStringLiteral("Plan"));
    ASSERT_TRUE(text->textTimer().isActive());
    text->textTimer().stop();
    text->onUpdateTextTimer();
    // Clicking beside it ends the editing; clicking it selects it.
    handA.click(boardA()->mapFromScene(boardA()->toBoardPoint(QPoint(950, 950))));
    handA.click(handA.on(text, QPointF(4, 4)));
    ASSERT_EQ(boardA()->currentItem(), text);
    ASSERT_FALSE(text->isEditing());
    QTest::keyClick(boardA()->viewport(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(boardA()->viewport(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(boardA()->annotationItems().size(), 3);
    Guid copyId;
    for (WhiteBoardItem* item : boardA()->annotationItems())
        if (item != text && item->annotation().kind == Annotation::KindText)
            copyId = item->annotation().id;
    ASSERT_TRUE(copyId.isNotNull());
    ASSERT_TRUE(runUntil([&] { return onB(copyId) != nullptr; }));
    EXPECT_EQ(plainOf(onB(copyId)->annotation()), QStringLiteral("Plan"));
    EXPECT_EQ(onB(copyId)->toPlainText(), QStringLiteral("Plan"));
    EXPECT_EQ(onB(copyId)->annotation().points.at(1) - onB(copyId)->annotation().points.at(0),
        text->annotation().points.at(1) - text->annotation().points.at(0));
}

} // namespace
