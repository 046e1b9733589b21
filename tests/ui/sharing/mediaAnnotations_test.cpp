// The annotations of a media tile: the list and its selection, the tools, the stacking order and what
// it sends, the tile's clipboard, and the erase rights.
#include "base/objMsg.h"
#include "mediaTestSupport.h"
#include "protocol/opcodes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <initializer_list>

using namespace mediatest;

namespace mediatest {

// Fills the whole id with one byte value, so guidOf(9) can be told by its first byte alone. idsOf
// relies on that to turn ids back into small numbers.
inline Guid guidOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

// The caller owns the returned record until addAnnotation accepts it; after a refusal the caller
// still has it. The two points are in per mille of the picture, not in pixels.
inline MyAnnotation* shape(
    uint8_t id, int kind = Annotation::KindRectangle, QPoint p0 = QPoint(100, 100), QPoint p1 = QPoint(300, 300))
{
    auto* a = new MyAnnotation();
    a->id = guidOf(id);
    a->kind = kind;
    a->red = 200;
    a->points = { p0, p1 };
    return a;
}

// A tile that keeps what its edit hooks are told.
class HookTile : public MediaWidget {
public:
    using MediaWidget::MediaWidget;
    // The overrides only record and do not call the base class, so whatever the base hooks do is
    // left out in these tests. The lists hold plain pointers that the tile's records must outlive.
    void annotationCreated(MyAnnotation* a, bool flag) override { created << a; }
    void annotationChanged(MyAnnotation* a, bool final) override
    {
        // The pointer shows later edits of the record too, so the text is copied separately to
        // keep what it was at the moment of the call.
        changed << qMakePair(a, final);
        changedTexts << a->text;
    }
    void deleteAnnotation(const Guid& id) override { deleted << id; }
    QList<MyAnnotation*> created;
    QList<QPair<MyAnnotation*, bool>> changed;
    QStringList changedTexts;
    QList<Guid> deleted;
};

// The room is declared before the tile because members are built in this order and destroyed in
// reverse: the tile is handed the room's pointer and must be gone before the room is.
struct HookedTile {
    // The comma expression makes initFoundationResources() run before the room and the tile are
    // built.
    explicit HookedTile(int type = StreamCamera, QSize size = QSize(640, 360))
        : room((initFoundationResources(), std::make_unique<TileRoom>()))
        , tile(std::make_unique<HookTile>(room.get()))
    {
        tile->setStreamType(type);
        tile->setOwner(4242, 3);
        tile->resize(size);
        // The displayed size is set by hand, so positions can be mapped with no picture shown.
        // With the default size, x = 320 of 640 is 500 per mille.
        tile->surface()->setDisplayedGeometry(size.width(), size.height(), 1.0f, 1.0f);
    }
    MediaSurface* surface() const { return tile->surface(); }
    std::unique_ptr<TileRoom> room;
    std::unique_ptr<HookTile> tile;
};

// Keeps the order of the tile's list, from the lowest record to the topmost, so a test can compare
// stacking as plain numbers.
inline QList<uint8_t> idsOf(const MediaWidget& tile)
{
    QList<uint8_t> ids;
    for (const MyAnnotation* a : tile.annotations())
        ids << a->id.bytes[0];
    return ids;
}

// Counts over everything recorded since the last clearRecords(), adding 1 for each message whose
// opcode matches.
inline int countSent(const RecordingRoomApi& room, uint16_t opcode)
{
    int n = 0;
    for (const SentRoomMessage& m : room.sent)
        n += m.opcode == opcode;
    return n;
}

} // namespace mediatest

namespace {

TEST(TileAnnotations, AddPlacesByIndexAndRefusesAKnownId)
{
    struct Case {
        int index;
        QList<uint8_t> expected;
    };
    // The list is 1, 2 before the insertion. Index 0 goes in front and 1 goes between; 2 equals
    // the list's size and lands at the end, as -1 does.
    const Case cases[] = { { 0, { 9, 1, 2 } }, { 2, { 1, 2, 9 } }, { -1, { 1, 2, 9 } }, { 1, { 1, 9, 2 } } };
    for (const Case& c : cases) {
        Tile t;
        ASSERT_TRUE(t.tile->addAnnotation(shape(1), -1));
        ASSERT_TRUE(t.tile->addAnnotation(shape(2), -1));
        // Drops what the first two additions recorded, so the notification found below must come
        // from the third.
        t.room->clearRecords();
        EXPECT_TRUE(t.tile->addAnnotation(shape(9), c.index));
        EXPECT_EQ(idsOf(*t.tile), c.expected) << c.index;
        EXPECT_TRUE(t.room->called(QStringLiteral("unclearNotify15")));

        // The same id again: refused, the caller keeps the record, the list stays.
        std::unique_ptr<MyAnnotation> twin(shape(9));
        // Passing get() leaves ownership with the unique_ptr. If the tile accepted the record, it
        // would have two owners.
        EXPECT_FALSE(t.tile->addAnnotation(twin.get(), 0));
        EXPECT_EQ(idsOf(*t.tile), c.expected);
        EXPECT_FALSE(t.tile->addAnnotation(nullptr, 0));
    }
}

// The tool bar belongs to the selected text, so removing that record has to take the selection and
// the bar with it, or the tile would go on pointing to a record it no longer lists.
TEST(TileAnnotations, RemovingTheSelectedOneClearsTheSelectionAndTheToolBar)
{
    HookedTile t;
    grant(*t.room, { RoomPermission::DrawingTools });
    t.tile->addAnnotation(shape(1), -1);
    auto* text = shape(2, Annotation::KindText);
    t.tile->addAnnotation(text, -1);
    t.tile->selectAnnotation(text);
    ASSERT_TRUE(t.tile->hasSelection());
    ASSERT_FALSE(t.surface()->textToolBar()->isHidden());

    EXPECT_EQ(t.tile->removeAnnotation(guidOf(2)), 1);
    EXPECT_FALSE(t.tile->hasSelection());
    EXPECT_EQ(t.tile->selectedAnnotation(), nullptr);
    EXPECT_TRUE(t.surface()->textToolBar()->isHidden());
    EXPECT_EQ(idsOf(*t.tile), QList<uint8_t>({ 1 }));

    // Settles first, so that the repaint checked below is the one needUpdate() asks for. A removal
    // that finds no record returns -1 and must leave that pending repaint in place.
    settle();
    t.tile->needUpdate();
    EXPECT_EQ(t.tile->removeAnnotation(guidOf(77)), -1);
    EXPECT_TRUE(t.tile->repaintScheduled());
    EXPECT_EQ(t.tile->findAnnotation(guidOf(1)), t.tile->annotations().first());
    EXPECT_EQ(t.tile->findAnnotation(guidOf(77)), nullptr);
}

TEST(TileAnnotations, ToolsEndTheSelectionExceptTextOff)
{
    struct Case {
        const char* name;
        std::function<void(MediaWidget&)> call;
        int tool;
        bool keepsSelection;
    };
    // Every case starts from the pencil, tool 1, so a result of 0 shows that the call switched it
    // off. For "pencil" the number stays 1 and only the lost selection shows an effect. Switching
    // the pencil off ends the selection as well; switching text off does not.
    const Case cases[] = {
        { "text off", [](MediaWidget& w) { w.setTextTool(false); }, 0, true },
        { "text on", [](MediaWidget& w) { w.setTextTool(true); }, 6, false },
        { "pencil", [](MediaWidget& w) { w.setPencilTool(true); }, 1, false },
        { "pencil off", [](MediaWidget& w) { w.setPencilTool(false); }, 0, false },
        { "calligraphy", [](MediaWidget& w) { w.setCalligraphyTool(true); }, 10, false },
        { "highlighter", [](MediaWidget& w) { w.setHighlighterTool(true); }, 2, false },
        { "oval", [](MediaWidget& w) { w.setOvalTool(true); }, 4, false },
        { "filled oval", [](MediaWidget& w) { w.setFilledOvalTool(true); }, 7, false },
        { "square", [](MediaWidget& w) { w.setSquareTool(true); }, 5, false },
        { "filled square", [](MediaWidget& w) { w.setFilledSquareTool(true); }, 8, false },
        { "line", [](MediaWidget& w) { w.setLineTool(true); }, 3, false },
    };
    for (const Case& c : cases) {
        Tile t;
        auto* a = shape(1);
        t.tile->addAnnotation(a, -1);
        // The tool is chosen before the selection is made, because choosing it afterwards would
        // already end the selection.
        t.tile->setPencilTool(true);
        t.tile->selectAnnotation(a);
        c.call(*t.tile);
        EXPECT_EQ(t.tile->drawingTool(), c.tool) << c.name;
        EXPECT_EQ(t.tile->hasSelection(), c.keepsSelection) << c.name;
    }
}

TEST(TileAnnotations, SelectingNeedsTheDrawingPermission)
{
    Tile t;
    // Another right is granted on purpose: holding the erase right must not be enough to select.
    grant(*t.room, { RoomPermission::EraseAnnotations });
    auto* a = shape(1);
    t.tile->addAnnotation(a, -1);
    t.tile->updateTextPermission();
    EXPECT_FALSE(t.tile->textPermission());
    t.tile->selectAnnotation(a);
    EXPECT_FALSE(t.tile->hasSelection());

    grant(*t.room, { RoomPermission::DrawingTools });
    // The tile is told to look at the rights again after each change, before the next selection is
    // tried.
    t.tile->updateTextPermission();
    t.tile->selectAnnotation(a);
    EXPECT_TRUE(t.tile->hasSelection());
}

// The editor exists as soon as a text record is added, though hidden. Its read-only state has to
// follow the permission in both directions, for records that are already in the list.
TEST(TileAnnotations, TextEditorsAreReadOnlyWithoutTheDrawingPermission)
{
    Tile t;
    auto* text = shape(1, Annotation::KindText);
    t.tile->addAnnotation(text, -1);
    ASSERT_NE(text->editor(), nullptr);
    EXPECT_TRUE(text->editor()->isHidden());
    EXPECT_TRUE(text->editor()->isReadOnly());
    grant(*t.room, { RoomPermission::DrawingTools });
    t.tile->updateTextPermission();
    EXPECT_FALSE(text->editor()->isReadOnly());
    // An empty list takes the drawing right away again, so grant() replaces the rights held before
    // and does not add to them.
    grant(*t.room, {});
    t.tile->updateTextPermission();
    EXPECT_TRUE(text->editor()->isReadOnly());
}

// A refusal must leave both sides alone: the list keeps its two records and no message goes out.
// Clearing only one side would make this tile differ from those of the other participants.
TEST(TileAnnotations, EraseAllNeedsTheErasePermission)
{
    Tile t;
    t.tile->addAnnotation(shape(1), -1);
    t.tile->addAnnotation(shape(2), -1);
    grant(*t.room, { RoomPermission::DrawingTools });
    EXPECT_FALSE(t.tile->eraseAllAnnotations());
    EXPECT_EQ(t.tile->annotations().size(), 2);
    EXPECT_EQ(countSent(*t.room, OP_VIDEO_ANNOTATION_DEL_ALL), 0);

    grant(*t.room, { RoomPermission::EraseAnnotations });
    EXPECT_TRUE(t.tile->eraseAllAnnotations());
    EXPECT_TRUE(t.tile->annotations().isEmpty());
    ASSERT_EQ(countSent(*t.room, OP_VIDEO_ANNOTATION_DEL_ALL), 1);
    ObjMsg sent(reinterpret_cast<const uint8_t*>(t.room->sent.back().bytes.constData()),
        int32_t(t.room->sent.back().bytes.size()));
    uint64_t owner = 0;
    uint16_t stream = 0;
    // The reads must run in the order the fields were written, owner before stream, and &&
    // guarantees that order. The second read is skipped if the first fails.
    ASSERT_TRUE(sent.readU64(owner) && sent.readU16(stream));
    EXPECT_EQ(owner, 4242u);
    EXPECT_EQ(stream, 3);
}

// The analysis boxes stand on both sides of the drawing, so the first and the last entry both have
// to go while the one between them stays: 1, 2, 3 becomes 2.
TEST(TileAnnotations, ClearingVideoAnalysisKeepsTheDrawings)
{
    Tile t;
    t.tile->addAnnotation(shape(1, Annotation::KindAnalysisBox), -1);
    t.tile->addAnnotation(shape(2), -1);
    t.tile->addAnnotation(shape(3, Annotation::KindAnalysisBox), -1);
    t.tile->clearVideoAnalysisAnnotations();
    EXPECT_EQ(idsOf(*t.tile), QList<uint8_t>({ 2 }));
}

// ---- Stacking order ----

QList<Guid> orderSent(const SentRoomMessage& m)
{
    // owner, stream, then the sub-item whose data is the order message.
    ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
    // These two fields are not checked here. They are read to bring the message to the sub-item
    // that follows them.
    uint64_t owner = 0;
    uint16_t stream = 0;
    msg.readU64(owner);
    msg.readU16(stream);
    DBSubItem sub;
    EXPECT_TRUE(sub.read(msg));
    EXPECT_EQ(sub.type, 16);
    ObjMsg order(sub.blob, sub.size);
    // The order is a 32-bit count followed by that many ids, lowest record first, the same layout
    // that orderBlob writes.
    uint32_t n = 0;
    EXPECT_TRUE(order.readU32(n));
    QList<Guid> ids;
    for (uint32_t i = 0; i < n; ++i) {
        Guid g;
        EXPECT_TRUE(order.readGuid(g));
        ids << g;
    }
    return ids;
}

TEST(TileAnnotationOrder, BringToFrontOnTheLastStillSendsTheOrder)
{
    Tile t;
    t.tile->addAnnotation(shape(1), -1);
    t.tile->addAnnotation(shape(2), -1);
    t.room->clearRecords();
    // Record 2 is on top already, so the list does not change, yet exactly one order message is
    // expected.
    t.tile->raiseAnnotation(t.tile->annotations().last());
    EXPECT_EQ(idsOf(*t.tile), QList<uint8_t>({ 1, 2 }));
    ASSERT_EQ(countSent(*t.room, OP_VIDEO_ZORDER), 1);
    EXPECT_EQ(orderSent(t.room->sent.back()), QList<Guid>({ guidOf(1), guidOf(2) }));
    const Guid first = t.tile->orderSubItemId();
    EXPECT_TRUE(first.isNotNull());

    // Lowering the last of 1, 2 gives 2, 1. With two records, one step down and the very bottom
    // are the same place.
    t.tile->lowerAnnotation(t.tile->annotations().last());
    EXPECT_EQ(idsOf(*t.tile), QList<uint8_t>({ 2, 1 }));
    EXPECT_EQ(orderSent(t.room->sent.back()), QList<Guid>({ guidOf(2), guidOf(1) }));
    // One order sub-item per tile.
    EXPECT_TRUE(t.tile->orderSubItemId() == first);
}

// The list is reordered as on any tile, but for this stream type no message at all may follow.
TEST(TileAnnotationOrder, ADesktopTileKeepsItsOrderToItself)
{
    Tile t(StreamOther);
    t.tile->addAnnotation(shape(1), -1);
    t.tile->addAnnotation(shape(2), -1);
    t.room->clearRecords();
    t.tile->lowerAnnotation(t.tile->annotations().last());
    EXPECT_EQ(idsOf(*t.tile), QList<uint8_t>({ 2, 1 }));
    EXPECT_TRUE(t.room->sent.empty());
}

// The count is passed apart from the ids, so a blob can claim more ids than it holds. The returned
// array has its own copy of the bytes and outlives the message.
QByteArray orderBlob(uint32_t count, const QList<uint8_t>& ids)
{
    ObjMsg msg(0);
    msg.writeU32(count);
    for (uint8_t id : ids)
        msg.writeGuid(guidOf(id));
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

TEST(TileAnnotationOrder, ReceivedOrdersPutTheListedOnTop)
{
    struct Case {
        const char* name;
        QByteArray blob;
        QList<uint8_t> expected;
    };
    // Each case starts from 1, 2, 3, 4. Records not listed keep their order at the bottom and the
    // listed ones follow in the order given: for 3, 1 the rest is 2, 4, so the result is 2, 4, 3,
    // 1.
    const Case cases[] = {
        { "two of four", orderBlob(2, { 3, 1 }), { 2, 4, 3, 1 } },
        { "unknown ids are passed over", orderBlob(2, { 9, 2 }), { 1, 3, 4, 2 } },
        { "not a message", QByteArray("\x01\x02\x03", 3), { 1, 2, 3, 4 } },
        // A forged count over 48 bytes of ids: only the three present count.
        { "forged count", orderBlob(4000000000u, { 4, 3, 2 }), { 1, 4, 3, 2 } },
    };
    for (const Case& c : cases) {
        Tile t;
        for (uint8_t id : { 1, 2, 3, 4 })
            t.tile->addAnnotation(shape(id), -1);
        t.room->clearRecords();
        // Type 16 is the one orderSent expects in outgoing orders as well.
        const DBSubItem sub(guidOf(0x55), Guid(), 1, 16, c.blob.constData(), int32_t(c.blob.size()));
        t.tile->setAnnotationOrder(sub);
        EXPECT_EQ(idsOf(*t.tile), c.expected) << c.name;
        // The tile takes over the id of the received sub-item even when its data cannot be read.
        EXPECT_TRUE(t.tile->orderSubItemId() == guidOf(0x55)) << c.name;
        // Applying a received order must not send one in return, or tiles would keep answering
        // each other.
        EXPECT_TRUE(t.room->sent.empty()) << c.name;
        // The longest list any case really carries is three ids, so a larger size would mean that
        // the count was believed.
        EXPECT_LE(t.tile->annotationOrder().size(), 3) << c.name;
    }
}

// ---- Clipboard ----

TEST(TileAnnotationClipboard, PastesGetNewIdsAndLandOnThePastePosition)
{
    HookedTile t;
    auto* picture = shape(1, Annotation::KindImage, QPoint(100, 100), QPoint(200, 300));
    picture->picture = QPixmap(20, 10);
    picture->picture.fill(Qt::green);
    t.tile->addAnnotation(picture, -1);
    t.tile->selectAnnotation(picture);
    t.tile->copyAnnotation();
    ASSERT_NE(t.tile->clipboardAnnotation(), nullptr);
    // The copy is detached from the original.
    picture->points[0] = QPoint(0, 0);

    t.tile->setPastePosition(QPoint(320, 180)); // the middle of the picture: 500, 500 per mille
    t.tile->pasteAnnotation();
    // 64 of 640 and 36 of 360 are both 100 per mille, which is where the second paste has to
    // start.
    t.tile->setPastePosition(QPoint(64, 36));
    t.tile->pasteAnnotation();
    ASSERT_EQ(t.tile->annotations().size(), 3);
    const MyAnnotation* first = t.tile->annotations().at(1);
    const MyAnnotation* second = t.tile->annotations().at(2);
    EXPECT_FALSE(first->id == guidOf(1));
    // Each paste needs an id of its own, because addAnnotation refuses one that the tile already
    // holds.
    EXPECT_FALSE(second->id == first->id);
    // The copied points are 100, 100 and 200, 300. Moving the first to 500, 500 shifts both by
    // 400, giving 600, 700. Had the copy followed the change of the original to 0, 0, the second
    // would be 700, 800.
    EXPECT_EQ(first->points, QVector<QPoint>({ QPoint(500, 500), QPoint(600, 700) }));
    EXPECT_EQ(second->points.first(), QPoint(100, 100));
    EXPECT_EQ(first->picture.size(), QSize(20, 10));
    // The hook is called once for each paste, in paste order, and not for the copying.
    EXPECT_EQ(t.tile->created, QList<MyAnnotation*>({ t.tile->annotations().at(1), t.tile->annotations().at(2) }));
}

TEST(TileAnnotationClipboard, NothingToPasteBeforeACopy)
{
    HookedTile t;
    t.tile->copyAnnotation(); // no selection
    t.tile->pasteAnnotation();
    EXPECT_TRUE(t.tile->annotations().isEmpty());
    EXPECT_TRUE(t.tile->created.isEmpty());
}

TEST(TileAnnotationColour, RecoloursTheSelectionAndReportsIt)
{
    HookedTile t;
    auto* a = shape(1);
    t.tile->addAnnotation(a, -1);
    // Without a selection only the colour for new drawings changes, and no record is reported.
    t.tile->setAnnotationColor(QColor(1, 2, 3, 40));
    EXPECT_EQ(t.tile->drawingColour(), QColor(1, 2, 3, 40));
    EXPECT_TRUE(t.tile->changed.isEmpty());
    t.tile->selectAnnotation(a);
    t.tile->setAnnotationColor(QColor(10, 20, 30, 250));
    EXPECT_EQ(a->red, 10);
    EXPECT_EQ(a->green, 20);
    EXPECT_EQ(a->blue, 30);
    EXPECT_EQ(a->alpha, 250);
    // Four channels change, but the hook is called once, with the final flag set.
    ASSERT_EQ(t.tile->changed.size(), 1);
    EXPECT_EQ(t.tile->changed.first(), qMakePair(a, true));
}

} // namespace
