#pragma once
// A whiteboard shown at 1024 x 768 without fitting (view pixels are board pixels) over a recording room
// that is also its host, for the tests of editing items: real mouse and key events, what the board sent
// decoded, and a storage limit the test sets.
#include "base/objMsg.h"
#include "mediaTestSupport.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"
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

inline Guid filled(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

class EditRoom : public RecordingRoomApi, public WhiteBoardHost {
public:
    EditRoom()
        : RecordingRoomApi(1000)
    {
        initFoundationResources();
        setRoomIdForTest(77);
    }
    RoomApi* boardRoom() override { return this; }
    QStandardItem* boardContentRow(const Guid&) override { return nullptr; }
    QStandardItem* boardUserRow(uint64_t) override { return nullptr; }
    bool boardIsBookmarked(const Guid&) override { return false; }
    void boardUpdateItemIcon(QStandardItem*, const Guid&) override { }
    void boardSetStartPageIcon(QStandardItem*) override { }
    // Sizes asked about, and the largest that fits (negative: everything fits).
    bool boardCheckStorageLimit(int64_t bytes, QWidget*) override
    {
        storageAsked.append(bytes);
        return storageLimit < 0 || bytes <= storageLimit;
    }
    void onWhiteBoardEraseAll(WhiteBoard*) override { ++eraseRequests; }

    struct Sent {
        uint16_t code = 0;
        DBSubItem sub;
        DBData data;
        bool save = false;
    };
    // Sub-item messages of the content code (86, 92 or 96), decoded in order.
    std::vector<Sent> subItems(uint16_t code) const
    {
        std::vector<Sent> out;
        for (const SentRoomMessage& m : sent) {
            if (m.opcode != OP_CONTENT)
                continue;
            ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
            msg.rewindPayload();
            uint16_t c = 0;
            msg.readU16(c);
            if (c != code)
                continue;
            Sent s;
            s.code = c;
            s.sub.read(msg);
            if (c == kAddSubItemAndData) {
                s.data.read(msg);
            } else if (c == kModifySubItem) {
                uint8_t save = 0;
                msg.readU8(save);
                s.save = save != 0;
            }
            out.push_back(s);
        }
        return out;
    }
    std::vector<Sent> ofType(uint16_t code, uint16_t type) const
    {
        std::vector<Sent> out;
        for (const Sent& s : subItems(code))
            if (s.sub.type == type)
                out.push_back(s);
        return out;
    }
    // Content messages of a code, by the id that follows the code.
    QList<Guid> contentIds(uint16_t code) const
    {
        QList<Guid> ids;
        for (const SentRoomMessage& m : sent) {
            if (m.opcode != OP_CONTENT)
                continue;
            ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
            msg.rewindPayload();
            uint16_t c = 0;
            msg.readU16(c);
            Guid id;
            msg.readGuid(id);
            if (c == code)
                ids << id;
        }
        return ids;
    }

    Guid board = filled(0x40);
    int64_t storageLimit = -1;
    QList<int64_t> storageAsked;
    int eraseRequests = 0;
};

inline Annotation decoded(const DBSubItem& sub)
{
    Annotation a;
    RoomApi::readAnnotationBody(sub.blob, sub.size, a);
    a.id = sub.subitemID;
    a.dataId = sub.dataID;
    return a;
}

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
        a.id = filled(id);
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
        return adds.empty() ? Annotation() : decoded(adds.back().sub);
    }

    EditRoom room;
    WhiteBoard board { &room };
};

} // namespace wbtest
