#pragma once
// A whiteboard shown at 1024 x 768 without fitting (view pixels are board pixels) over a recording room
// that is also its host, for the tests of editing items: real mouse and key events, what the board sent
// decoded, and a storage limit the test sets.
#include "base/objMsg.h"
#include "mediaTestSupport.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"
#include "support/whiteBoardRoom.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <vector>

namespace wbtest {

constexpr uint16_t kAddSubItem = 86;
constexpr uint16_t kModifySubItem = 92;
constexpr uint16_t kAddSubItemAndData = 96;
constexpr uint16_t kDelSubItem = 59;
constexpr uint16_t kDelItemSubItems = 60;
constexpr uint16_t kTypeAnnotation = 7;
constexpr uint16_t kTypeBoardRecord = 16;

using testsupport::decodedAnnotation;
using testsupport::filledGuid;

// The board's room, answering the storage check from a limit the test sets and counting erase-all asks.
class EditRoom : public testsupport::WhiteBoardRoom {
public:
    // Sizes asked about, and the largest that fits (negative: everything fits).
    bool boardCheckStorageLimit(int64_t bytes, QWidget*) override
    {
        storageAsked.append(bytes);
        return storageLimit < 0 || bytes <= storageLimit;
    }
    void onWhiteBoardEraseAll(WhiteBoard*) override { ++eraseRequests; }

    int64_t storageLimit = -1;
    QList<int64_t> storageAsked;
    int eraseRequests = 0;
};

inline void fire(QTimer& timer)
{
    ASSERT_TRUE(timer.isActive());
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

struct EditBoard {
    EditBoard()
    {
        mediatest::grant(
            room, { RoomPermission::ModifyContent, RoomPermission::DrawingTools, RoomPermission::EraseAnnotations });
        board.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        board.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        board.resize(1024, 768);
        board.setItemId(room.board);
        board.setFitToView(false);
        board.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&board));
        QApplication::setActiveWindow(&board);
        // Under the scaled runs' Xvfb no window manager activates windows; events go to the view directly.
        if (!testsupport::inScaledChild()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&board));
        }
        QApplication::clipboard()->clear();
        QApplication::processEvents();
        room.clearRecords();
    }
    QWidget* vp() { return board.viewport(); }
    // The view point of a point in the item's own coordinates.
    QPoint onItem(WhiteBoardItem* item, QPointF local) { return board.mapFromScene(item->mapToScene(local)); }
    QPoint atPerMille(QPoint p) { return board.mapFromScene(board.toBoardPoint(p)); }
    void hover(QPoint p) { move(p, Qt::NoButton); }
    void press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(vp(), button, mods, p);
    }
    void move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseMove, p, vp()->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp(), &e);
    }
    void release(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(vp(), button, mods, p);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(p, mods);
        release(p, mods);
    }
    void wheel(QPoint p, int delta)
    {
        QWheelEvent e(QPointF(p), QPointF(vp()->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp(), &e);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(vp(), k, mods); }
    // An annotation as the room would send it.
    WhiteBoardItem* place(
        uint8_t id, int kind, QVector<QPoint> points, QColor colour = Qt::blue, const QString& text = QString())
    {
        Annotation a;
        a.id = filledGuid(id);
        a.kind = kind;
        a.red = uint8_t(colour.red());
        a.green = uint8_t(colour.green());
        a.blue = uint8_t(colour.blue());
        a.points = points;
        a.text = text;
        const QByteArray body = RoomApi::annotationBlob(a);
        DBSubItem sub(a.id, room.board, 77, 7, body.constData(), body.size());
        board.loadSubItem(sub, true);
        return board.findItem(a.id);
    }
    // The annotation of an item made by the board, by its first sent add.
    Annotation lastAdded(uint16_t code = kAddSubItem) const
    {
        const auto adds = room.ofType(code, kTypeAnnotation);
        return adds.empty() ? Annotation() : decodedAnnotation(adds.back().sub);
    }

    EditRoom room;
    WhiteBoard board { &room };
};

} // namespace wbtest
