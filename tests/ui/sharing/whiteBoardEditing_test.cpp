// The whiteboard's commands: its context menu and what it offers in each state, the permission checks,
// colour, scale and rotation, the stacking order, the board's own copy and paste, the system clipboard,
// image files imported and dropped.
#include "store/cache.h"
#include "store/permissionIds.h"
#include "support/fuzzSeeds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/runUntil.h"
#include "ui/foundation/vDialog.h"
#include "whiteBoardEditSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QUrl>

using namespace wbtest;
using testsupport::runUntil;

namespace {

// Drives a board with mouse, key, drop and context menu events, or calls its commands directly,
// and checks the messages recorded by the room together with the state of the items. Points are
// mostly written in thousandths of the 1024 x 768 board, so comparisons with stored positions
// allow for rounding. Menus block inside the event that opens them, so their answerer is armed
// first; a message box is answered after the command has returned. Records pile up in the room
// until clearRecords, which is why some checks count earlier messages too.
const QString kNoPermission = QStringLiteral("Sorry, you do not have permission to do this right now.");

QMenu* visibleMenu()
{
    return ModalAnswerer::findTopLevel<QMenu>(false);
}

// A right click at the view point and the menu it opens, handed to the action.
bool runMenu(EditBoard& f, QPoint at, const std::function<void(QMenu*)>& action)
{
    // Armed before any event goes out, since the menu's loop runs inside the sendEvent below and
    // nothing after that line runs until the menu closes.
    ModalAnswerer answer(visibleMenu, [&](QWidget* w) {
        auto* menu = static_cast<QMenu*>(w);
        action(menu);
        // Choosing an entry closes the menu by itself; an action that only looks at it leaves it
        // open, and then it must be closed here to end its loop.
        if (menu->isVisible())
            menu->close();
    });
    f.press(at, Qt::NoModifier, Qt::RightButton);
    f.release(at, Qt::NoModifier, Qt::RightButton);
    // The simulated button events go straight to the viewport and bring no context menu event with
    // them, so that one is sent by hand.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.vp()->mapToGlobal(at));
    QApplication::sendEvent(f.vp(), &event);
    return answer.answered();
}

// Chooses the entry as a user does with the keys; a disabled entry cannot be chosen.
void choose(QMenu* menu, QAction* action)
{
    // A failed ASSERT leaves only this helper, not the test; runMenu then still closes the menu.
    ASSERT_NE(action, nullptr);
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
}

// PNG keeps pixels without loss, so tests can compare exact colours after the bytes have been
// through the board.
QByteArray pngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG file padded to exactly the size (a reader stops at the image's end).
QString pngFile(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    QByteArray bytes = pngBytes(QSize(60, 40), QColor(10, 150, 10));
    // A size below the picture's own length, such as 0, leaves the file unpadded. A size of 3000
    // appends zero bytes until the file is exactly 3000 long.
    if (size > bytes.size())
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is flushed and closed when it goes out of scope here, so the caller's board reads
    // it complete.
    return file.fileName();
}

// Writes the bytes as they are; an empty array gives a file that exists with length zero.
QString fileWith(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// A drop of the files at the view point; whether the board took it.
bool dropFiles(EditBoard& f, const QStringList& paths, QPoint at)
{
    // The events only point at this data and do not own it, so it has to outlive both of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.vp(), &enter);
    // As in a real drag, a refused enter means that no drop follows; a false result can therefore
    // come from either step.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.vp(), &drop);
    return drop.isAccepted();
}

// Answers a message box that a command left behind. It is called after the command has returned,
// so it suits only boxes that do not block their caller. The text is read before onOK closes the
// box, and it stays empty, with a failed expectation, if no box appears in time.
QString answerDialog()
{
    QString text;
    ModalAnswerer answer([] { return ModalAnswerer::findTopLevel<VDialog>(false); },
        [&](QWidget* w) {
            text = static_cast<VDialog*>(w)->text();
            static_cast<VDialog*>(w)->onOK();
        });
    EXPECT_TRUE(runUntil([&] { return answer.answered(); }));
    return text;
}

// Reads the stacking order out of a stored board record, lowest item first: after item 1 is
// brought in front of item 2 the list is 2, 1.
QList<Guid> orderOf(const DBSubItem& record)
{
    QList<Guid> ids;
    EXPECT_TRUE(RoomApi::readBoardRecord(record.blob, record.size, ids));
    return ids;
}

} // namespace

// ---- The context menu ----

TEST(WhiteBoardMenu, EntriesFollowTheCurrentItemAndTheBoard)
{
    using A = WhiteBoard::MenuAction;
    // An entry in neither list is expected to be visible but disabled. Paste is such an entry in
    // all five cases, because the board fixture clears the clipboard.
    struct Case {
        const char* name;
        int state; // 0 nothing current, 1 a shape, 2 an image, 3 the original image, 4 a background shown
        QList<A> enabled;
        QList<A> hidden;
    };
    // These two do not depend on a current item, so each case adds its own entries to them.
    const QList<A> always { WhiteBoard::MenuImport, WhiteBoard::MenuEraseAll };
    const Case cases[] = {
        { "no current item", 0, always,
            { WhiteBoard::MenuAttachBackground, WhiteBoard::MenuDetachBackground, WhiteBoard::MenuLarger,
                WhiteBoard::MenuSmaller } },
        { "a rotated, scaled shape", 1,
            always
                + QList<A> { WhiteBoard::MenuBringToFront, WhiteBoard::MenuSendToBack, WhiteBoard::MenuCut,
                    WhiteBoard::MenuCopy, WhiteBoard::MenuRemoveScale, WhiteBoard::MenuRemoveRotation,
                    WhiteBoard::MenuColor, WhiteBoard::MenuDelete, WhiteBoard::MenuLarger, WhiteBoard::MenuSmaller },
            { WhiteBoard::MenuAttachBackground, WhiteBoard::MenuDetachBackground } },
        { "an image", 2,
            always
                + QList<A> { WhiteBoard::MenuBringToFront, WhiteBoard::MenuSendToBack, WhiteBoard::MenuCut,
                    WhiteBoard::MenuCopy, WhiteBoard::MenuRestoreSize, WhiteBoard::MenuDelete, WhiteBoard::MenuLarger,
                    WhiteBoard::MenuSmaller },
            { WhiteBoard::MenuAttachBackground, WhiteBoard::MenuDetachBackground } },
        { "the original image", 3,
            always
                + QList<A> { WhiteBoard::MenuBringToFront, WhiteBoard::MenuSendToBack, WhiteBoard::MenuCut,
                    WhiteBoard::MenuCopy, WhiteBoard::MenuRestoreSize, WhiteBoard::MenuDelete,
                    WhiteBoard::MenuAttachBackground, WhiteBoard::MenuLarger, WhiteBoard::MenuSmaller },
            { WhiteBoard::MenuDetachBackground } },
        { "a background shown", 4, always + QList<A> { WhiteBoard::MenuDetachBackground },
            { WhiteBoard::MenuAttachBackground, WhiteBoard::MenuLarger, WhiteBoard::MenuSmaller } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBoard f;
        // A content item whose data id is also carried by an image is what makes that image the
        // original one; state 3 gives the image the same id.
        DBItem content(f.room.board, 77, Guid(), filledGuid(0x66), 0, QStringLiteral("Picture"), 4, 10, 0);
        f.room.cache()->putItem(&content, false);
        WhiteBoardItem* shape = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) });
        // Rotation and scale differ from their neutral values so that both remove entries are
        // enabled; the image has neither, and there they stay disabled.
        shape->annotation().rotation = 30;
        shape->annotation().scale = 1.5;
        shape->refresh();
        WhiteBoardItem* image = f.place(2, Annotation::KindImage, { QPoint(500, 500), QPoint(700, 700) });
        if (c.state == 3)
            image->annotation().dataId = filledGuid(0x66);
        if (c.state == 4) {
            QPixmap background(400, 300);
            background.fill(Qt::yellow);
            f.board.setBackgroundPixmap(background, false);
        }
        // Both items are on the board in every case, and only the clicked point differs. This
        // point, about (922, 77) on the board, lies on neither of them and serves states 0 and 4.
        QPoint at = f.atPerMille(QPoint(900, 100));
        if (c.state == 1)
            at = f.onItem(shape, QPointF(40, 40));
        else if (c.state == 2 || c.state == 3)
            at = f.onItem(image, QPointF(40, 40));
        QList<A> enabled;
        QList<A> hidden;
        // The states are read while the menu is open, since they are those that hold for the item
        // just clicked.
        ASSERT_TRUE(runMenu(f, at, [&](QMenu*) {
            for (int i = 0; i < WhiteBoard::MenuActionCount; ++i) {
                QAction* action = f.board.menuAction(A(i));
                if (!action->isVisible())
                    hidden << A(i);
                else if (action->isEnabled())
                    enabled << A(i);
            }
        }));
        // Both sides are sorted by enumerator, so the order in which the table lists its entries
        // does not matter.
        std::sort(enabled.begin(), enabled.end());
        std::sort(hidden.begin(), hidden.end());
        QList<A> wantEnabled = c.enabled;
        QList<A> wantHidden = c.hidden;
        std::sort(wantEnabled.begin(), wantEnabled.end());
        std::sort(wantHidden.begin(), wantHidden.end());
        EXPECT_EQ(enabled, wantEnabled);
        EXPECT_EQ(hidden, wantHidden);
    }
}

TEST(WhiteBoardMenu, TextsAndShortcutsAsShown)
{
    EditBoard f;
    const QStringList texts { QStringLiteral("&Import image"), QStringLiteral("&Bring to front"),
        QStringLiteral("&Send to back"), QString(), QStringLiteral("C&ut"), QStringLiteral("Cop&y"),
        QStringLiteral("&Paste"), QString(), QStringLiteral("&Restore original size"), QStringLiteral("Re&move scale"),
        QStringLiteral("Remo&ve rotation"), QStringLiteral("&Color"), QStringLiteral("&Delete"),
        QStringLiteral("&Erase all annotations"), QStringLiteral("Attac&h background"),
        QStringLiteral("Detach back&ground"), QStringLiteral("Make larger\tCtrl+"),
        QStringLiteral("Make smaller\tCtrl-") };
    QStringList shown;
    // Separators are turned into empty strings, so the comparison fixes their places as well as
    // the order of the entries.
    for (QAction* a : f.board.contextMenu()->actions())
        shown << (a->isSeparator() ? QString() : a->text());
    EXPECT_EQ(shown, texts);
    EXPECT_EQ(f.board.menuAction(WhiteBoard::MenuCopy)->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_TRUE(f.board.menuAction(WhiteBoard::MenuPaste)->isShortcutVisibleInContextMenu());
}

TEST(WhiteBoardMenu, PermissionLostWhileOpenRunsNothing)
{
    EditBoard f;
    WhiteBoardItem* shape = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) });
    f.place(2, Annotation::KindRectangle, { QPoint(400, 400), QPoint(600, 600) });
    // The entry was enabled when the menu opened, and the grant inside the action then leaves only
    // the erase permission. This shows that the command checks again when it runs and does not
    // rely on the menu's state.
    ASSERT_TRUE(runMenu(f, f.onItem(shape, QPointF(30, 30)), [&](QMenu* menu) {
        mediatest::grant(f.room, { RoomPermission::EraseAnnotations });
        choose(menu, f.board.menuAction(WhiteBoard::MenuBringToFront));
    }));
    // The box is still waiting once the menu has closed, so it is answered here and not inside the
    // menu's action.
    EXPECT_EQ(answerDialog(), kNoPermission);
    // Nothing was stored (the menu may have asked the room about the item).
    for (uint16_t code : { kAddSubItem, kModifySubItem, kAddSubItemAndData, kDelSubItem })
        EXPECT_TRUE(f.room.subItems(code).empty()) << code;

    // Without the drawing permission the menu does not open at all.
    bool opened = true;
    {
        ModalAnswerer answer(visibleMenu, [](QWidget* w) { static_cast<QMenu*>(w)->close(); });
        // The drawing permission is still missing from the step above, so this event must pass
        // without a menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), f.vp()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(f.vp(), &event);
        // An opened menu would have run its own loop, and been answered, before the event returned.
        opened = answer.answered();
    }
    EXPECT_FALSE(opened);
}

TEST(WhiteBoardMenu, DeleteAndEraseAllNeedTheErasePermission)
{
    // Each entry gets a fresh board, because the grant made while the menu is open would otherwise
    // carry over to the next round.
    for (WhiteBoard::MenuAction entry : { WhiteBoard::MenuDelete, WhiteBoard::MenuEraseAll }) {
        SCOPED_TRACE(int(entry));
        EditBoard f;
        WhiteBoardItem* shape = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) });
        ASSERT_TRUE(runMenu(f, f.onItem(shape, QPointF(30, 30)), [&](QMenu* menu) {
            // Drawing is still allowed, so what stops the command can only be the missing erase
            // permission.
            mediatest::grant(f.room, { RoomPermission::DrawingTools });
            choose(menu, f.board.menuAction(entry));
        }));
        // Work the command may have queued gets its chance to run before the checks that nothing
        // happened.
        QApplication::processEvents();
        // The same pointer must come back: the item was neither deleted nor replaced.
        EXPECT_EQ(f.board.findItem(filledGuid(1)), shape);
        EXPECT_TRUE(f.room.contentIds(kDelSubItem).isEmpty());
        EXPECT_EQ(f.room.eraseRequests, 0);
    }
    // With it, Erase all asks the room.
    EditBoard f;
    WhiteBoardItem* shape = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) });
    ASSERT_TRUE(runMenu(f, f.onItem(shape, QPointF(30, 30)),
        [&](QMenu* menu) { choose(menu, f.board.menuAction(WhiteBoard::MenuEraseAll)); }));
    // The board only passes the request to the room, which counts it; the erasing itself is not
    // part of this check.
    EXPECT_EQ(f.room.eraseRequests, 1);
}

// ---- Colour, scale, rotation and order ----

TEST(WhiteBoardCommands, ChosenColourRecoloursTheSelectionAndStoresEach)
{
    EditBoard f;
    WhiteBoardItem* a = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(200, 200) });
    WhiteBoardItem* b = f.place(2, Annotation::KindOval, { QPoint(300, 100), QPoint(400, 200) });
    // Placed without text, so it shows its hint; it tests that a new colour is stored for the item
    // but not painted on the hint.
    WhiteBoardItem* hint = f.place(3, Annotation::KindText, { QPoint(500, 100), QPoint(600, 200) });
    ASSERT_TRUE(hint->hintShown());
    // The plain click starts the selection with the first item, and the two clicks with Control
    // add to it.
    f.click(f.onItem(a, QPointF(20, 20)));
    f.click(f.onItem(b, QPointF(40, 40)), Qt::ControlModifier);
    f.click(f.onItem(hint, QPointF(3, 3)), Qt::ControlModifier);
    ASSERT_EQ(f.board.selectionList().size(), 3);
    // Drops whatever the clicks may have sent, so the three messages counted below come from the
    // colour change alone.
    f.room.clearRecords();
    QColor offered;
    // Armed before the menu, so it answers whether the colour dialog opens inside the menu's event
    // or only afterwards.
    ModalAnswerer colour([] { return ModalAnswerer::findTopLevel<QColorDialog>(); },
        [&](QWidget* w) {
            auto* dialog = static_cast<QColorDialog*>(w);
            // Read before the new colour is set, otherwise it would show the choice and not what
            // the dialog started with.
            offered = dialog->currentColor();
            dialog->setCurrentColor(Qt::red);
            dialog->accept();
        });
    // The right click falls on an item that is already selected and must leave the selection as it
    // is, or fewer than three items would be recoloured.
    ASSERT_TRUE(runMenu(f, f.onItem(b, QPointF(40, 40)),
        [&](QMenu* menu) { choose(menu, f.board.menuAction(WhiteBoard::MenuColor)); }));
    ASSERT_TRUE(runUntil([&] { return colour.answered(); }));
    EXPECT_EQ(offered, QColor(Qt::blue)) << "the dialog starts on the current item's colour";
    const auto saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    ASSERT_EQ(saved.size(), 3u);
    QList<Guid> ids;
    for (const auto& s : saved) {
        EXPECT_TRUE(s.save);
        const Annotation got = decodedAnnotation(s.sub);
        // Alpha is compared too, so a colour stored without full opacity fails here.
        EXPECT_EQ(QColor(got.red, got.green, got.blue, got.alpha), QColor(Qt::red));
        ids << s.sub.subitemID;
    }
    // Only membership is tested; the order in which the items are saved is left open.
    EXPECT_TRUE(ids.contains(filledGuid(1)) && ids.contains(filledGuid(2)) && ids.contains(filledGuid(3)));
    EXPECT_EQ(a->displayColour(), QColor(Qt::red));
    EXPECT_TRUE(hint->hintShown());
    EXPECT_EQ(hint->defaultTextColor(), QColor(140, 140, 140)) << "the hint stays gray";
    // The choice also becomes the board's own annotation colour, not just that of the selected
    // items.
    EXPECT_EQ(f.board.annotationColor(), QColor(Qt::red));
}

TEST(WhiteBoardCommands, RemovingRotationOrScaleIsStoredAtOnce)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) });
    // The values go straight into the annotation, and refresh carries them over to the item;
    // nothing is sent by this.
    box->annotation().rotation = 30;
    box->annotation().scale = 2;
    box->annotation().zoom = 1.5;
    box->refresh();
    f.click(f.onItem(box, QPointF(30, 30)));
    f.room.clearRecords();
    // The message is looked for right after the call, with no event processing between, so a save
    // put off to a timer would fail.
    f.board.removeRotation();
    auto saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.at(0).save);
    EXPECT_EQ(decodedAnnotation(saved.at(0).sub).rotation, 0.0);
    EXPECT_EQ(box->rotation(), 0.0);
    f.board.removeScale();
    // The records were not cleared, so the message about rotation is still first and the one about
    // scale is at index 1.
    saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_TRUE(saved.at(1).save);
    EXPECT_EQ(decodedAnnotation(saved.at(1).sub).scale, 1.0);
    // Scale and zoom are separate stored values, here 2 and 1.5, and the one command has to bring
    // both back to 1.
    EXPECT_EQ(decodedAnnotation(saved.at(1).sub).zoom, 1.0);
    EXPECT_EQ(box->scale(), 1.0);
    EXPECT_TRUE(f.board.thumbnailTimer().isActive());

    // Without a current item only the view goes back to its own scale; nothing is stored.
    f.click(f.atPerMille(QPoint(900, 900)));
    // The click on an empty place must have cleared the current item, or removeScale would act on
    // the box again.
    ASSERT_EQ(f.board.currentItem(), nullptr);
    // This scales the view's transform and touches no annotation, so m11 goes from 2 back to 1
    // below.
    f.board.scale(2, 2);
    f.room.clearRecords();
    f.board.removeScale();
    EXPECT_EQ(f.board.transform().m11(), 1.0);
    EXPECT_TRUE(f.room.sent.empty());
}

TEST(WhiteBoardCommands, RestoredImageTakesItsPictureSize)
{
    EditBoard f;
    // The box is about 410 by 384 board units while the picture set below is 200 by 100, so both
    // sides have to change.
    WhiteBoardItem* image = f.place(1, Annotation::KindImage, { QPoint(300, 300), QPoint(700, 800) });
    QPixmap picture(200, 100);
    picture.fill(Qt::cyan);
    image->setPicture(picture);
    image->annotation().scale = 1.7;
    image->refresh();
    f.click(f.onItem(image, QPointF(20, 20)));
    f.room.clearRecords();
    f.board.restoreOriginalSize();
    // Taken before the stored message is looked at, so that the item's own points and those sent
    // can be compared exactly.
    const QVector<QPoint> p = image->annotation().points;
    const QPointF span = f.board.toBoardPoint(p.at(1)) - f.board.toBoardPoint(p.at(0));
    // Per-mille keep whole thousandths: within a board unit.
    EXPECT_NEAR(span.x(), 200, 1.1);
    // One thousandth is 1.024 units across and 0.768 down. A width of 200 is 195.3 thousandths;
    // kept as 195 it reads back as 199.7.
    EXPECT_NEAR(span.y(), 100, 1.1);
    EXPECT_EQ(image->annotation().scale, 1.0);
    EXPECT_EQ(image->scale(), 1.0);
    const auto saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(decodedAnnotation(saved.at(0).sub).points, p);
}

TEST(WhiteBoardCommands, FrontAndBackStoreTheBoardRecord)
{
    EditBoard f;
    WhiteBoardItem* low = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) });
    WhiteBoardItem* high = f.place(2, Annotation::KindRectangle, { QPoint(200, 200), QPoint(400, 400) });
    f.board.onReloadZorder();
    // Ten units into the lower box is clear of the upper one, which begins about 102 units further
    // right, so the click reaches the lower box.
    ASSERT_TRUE(runMenu(f, f.onItem(low, QPointF(10, 10)),
        [&](QMenu* menu) { choose(menu, f.board.menuAction(WhiteBoard::MenuBringToFront)); }));
    EXPECT_GT(low->zValue(), high->zValue());
    const auto first = f.room.ofType(kAddSubItem, kTypeBoardRecord);
    // No board record was stored before, so the first change of order adds one.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(orderOf(first.at(0).sub), (QList<Guid> { filledGuid(2), filledGuid(1) }));
    ASSERT_TRUE(runMenu(f, f.onItem(low, QPointF(10, 10)),
        [&](QMenu* menu) { choose(menu, f.board.menuAction(WhiteBoard::MenuSendToBack)); }));
    const auto later = f.room.ofType(kModifySubItem, kTypeBoardRecord);
    // The second change modifies that same record under its own id. A second add would leave the
    // room with two orders for one board.
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(later.at(0).save);
    EXPECT_EQ(later.at(0).sub.subitemID, first.at(0).sub.subitemID);
    EXPECT_EQ(orderOf(later.at(0).sub), (QList<Guid> { filledGuid(1), filledGuid(2) }));
}

// ---- Copy and paste ----

TEST(WhiteBoardClipboard, CopiesOfAnItemLandFifteenApart)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(200, 200) }, Qt::red);
    // The click makes the box current and also marks the place where the first copy is expected,
    // 20 units into the box.
    f.click(f.onItem(box, QPointF(20, 20)));
    f.room.clearRecords();
    f.key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(f.board.hasCopiedAnnotation());
    for (int i = 0; i < 3; ++i)
        f.key(Qt::Key_V, Qt::ControlModifier);
    const auto adds = f.room.ofType(kAddSubItem, kTypeAnnotation);
    ASSERT_EQ(adds.size(), 3u);
    // Starts with the id of the source, so a copy that reuses it fails just like two copies
    // sharing one.
    QList<Guid> ids { box->annotation().id };
    for (int i = 0; i < 3; ++i) {
        const Annotation copy = decodedAnnotation(adds.at(i).sub);
        EXPECT_FALSE(ids.contains(copy.id)) << "a new id each";
        ids << copy.id;
        EXPECT_EQ(copy.kind, Annotation::KindRectangle);
        EXPECT_EQ(QColor(copy.red, copy.green, copy.blue), QColor(Qt::red));
        const QPointF at = f.board.toBoardPoint(copy.points.at(0));
        // The first copy lies 20 units from the box's corner, and each further one 15 more, so the
        // three are at 20, 35 and 50.
        const QPointF want = box->pos() + QPointF(20 + 15 * i, 20 + 15 * i);
        EXPECT_NEAR(at.x(), want.x(), 1.1) << i;
        EXPECT_NEAR(at.y(), want.y(), 1.1) << i;
        // The size is exact although the position is not: only the corner is rounded, and the span
        // of 100 thousandths is carried over.
        EXPECT_EQ(copy.points.at(1) - copy.points.at(0), QPoint(100, 100));
        ASSERT_NE(f.board.findItem(copy.id), nullptr);
    }
}

TEST(WhiteBoardClipboard, TextCopiedElsewhereIsPastedAsTextAtTheMouse)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(200, 200) });
    f.click(f.onItem(box, QPointF(20, 20)));
    f.key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(f.board.hasCopiedAnnotation());
    // The text looks like markup on purpose: it has to arrive letter for letter and not as an
    // italic c.
    QApplication::clipboard()->setText(QStringLiteral("a < b <i>c</i>"));
    // The clipboard's notice of a change may come later through the event loop, so the board's own
    // copy is waited out and not tested at once.
    ASSERT_TRUE(runUntil([&] { return !f.board.hasCopiedAnnotation(); })) << "the system's copy replaces the board's";
    const QPoint mouse = f.atPerMille(QPoint(300, 250));
    QCursor::setPos(f.vp()->mapToGlobal(mouse));
    // Moving the real pointer can take the window system a moment, and a paste before it arrives
    // would land at the old place.
    ASSERT_TRUE(runUntil([&] { return f.vp()->mapFromGlobal(QCursor::pos()) == mouse; }));
    f.room.clearRecords();
    f.key(Qt::Key_V, Qt::ControlModifier);
    const auto adds = f.room.ofType(kAddSubItem, kTypeAnnotation);
    ASSERT_EQ(adds.size(), 1u);
    const Annotation text = decodedAnnotation(adds.at(0).sub);
    EXPECT_EQ(text.kind, Annotation::KindText);
    // View points are whole pixels: 300 thousandths are 307.2 units, and pixel 307 reads back as
    // 299.8.
    EXPECT_LE(std::abs(text.points.at(0).x() - 300), 1);
    EXPECT_LE(std::abs(text.points.at(0).y() - 250), 1);
    EXPECT_EQ(text.points.at(1) - text.points.at(0), QPoint(400, 400));
    // The stored text is HTML, so turning it back to plain text shows that the angle brackets were
    // escaped.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(text.text).toPlainText(), QStringLiteral("a < b <i>c</i>"));
    WhiteBoardItem* item = f.board.findItem(text.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->toPlainText(), QStringLiteral("a < b <i>c</i>"));
    EXPECT_EQ(f.board.currentItem(), item);
    // Pasted text is left open for typing, as the current item.
    EXPECT_TRUE(item->isEditing());
}

TEST(WhiteBoardClipboard, LongTextIsWrappedToTheBoxWidth)
{
    EditBoard f;
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("word%1").arg(i);
    // Sixty short words with single spaces and no line break of their own, so that every break
    // found later was put in by the board.
    QApplication::clipboard()->setText(words.join(QLatin1Char(' ')));
    QCursor::setPos(f.vp()->mapToGlobal(f.atPerMille(QPoint(100, 100))));
    QApplication::processEvents();
    f.board.paste();
    // lastAdded returns a default annotation when nothing was sent, and the check of its kind then
    // has to catch that.
    const Annotation text = f.lastAdded();
    ASSERT_EQ(text.kind, Annotation::KindText);
    WhiteBoardItem* item = f.board.findItem(text.id);
    ASSERT_NE(item, nullptr);
    const QStringList lines = item->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 2);
    const QFontMetricsF metrics(item->font());
    // Three wide letters of slack allow for a wrap that measures a little differently from this
    // font metric.
    const double width = item->itemRect().width() + metrics.horizontalAdvance(QStringLiteral("WWW"));
    for (const QString& line : lines)
        EXPECT_LT(metrics.horizontalAdvance(line), width) << line.toStdString();
    // Each break took the place of one space, so joining the lines with spaces must give the
    // original text again.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), words.join(QLatin1Char(' '))) << "no word lost";
    // One paragraph tag for each line: the breaks are in the stored markup too, not only in the
    // item's layout.
    EXPECT_EQ(text.text.count(QStringLiteral("<p style = ")), lines.size());
}

TEST(WhiteBoardClipboard, PixmapBecomesAnImageWithAPngBlock)
{
    EditBoard f;
    QPixmap picture(120, 80);
    picture.fill(QColor(200, 30, 30));
    QApplication::clipboard()->setPixmap(picture);
    QApplication::processEvents();
    f.room.clearRecords();
    f.board.paste();
    // The annotation and its data block travel in one message, so neither can be recorded without
    // the other.
    const auto adds = f.room.subItems(kAddSubItemAndData);
    ASSERT_EQ(adds.size(), 1u);
    const Annotation image = decodedAnnotation(adds.at(0).sub);
    EXPECT_EQ(image.kind, Annotation::KindImage);
    // The annotation finds its picture by this id and size, so both have to agree with the block
    // sent along.
    EXPECT_EQ(adds.at(0).sub.dataID, adds.at(0).data.dataID);
    EXPECT_EQ(adds.at(0).sub.dataSize, adds.at(0).data.size);
    QImage back;
    ASSERT_TRUE(back.loadFromData(adds.at(0).data.blob, uint(adds.at(0).data.size), "PNG"));
    EXPECT_EQ(back.size(), QSize(120, 80));
    // An exact match is fair because PNG loses nothing between the clipboard and the block.
    EXPECT_EQ(back.pixelColor(60, 40), QColor(200, 30, 30));
}

TEST(WhiteBoardClipboard, CopiedImageGetsANewBlockWithTheSameBytes)
{
    EditBoard f;
    const QByteArray png = pngBytes(QSize(50, 30), Qt::blue);
    DBData block(filledGuid(0x77), 2, png.constData(), png.size());
    // The block goes into the cache before the item is loaded, so that loading can find the
    // picture by the id the item names.
    f.room.cache()->addData(&block, true);
    Annotation a;
    a.id = filledGuid(1);
    a.kind = Annotation::KindImage;
    a.points = { QPoint(100, 100), QPoint(200, 200) };
    const QByteArray body = RoomApi::annotationBlob(a);
    // Loaded by hand because the fixture's place names no data block, and the copy has to start
    // from an image that has one.
    f.board.loadSubItem(
        DBSubItem(a.id, f.room.board, 77, 7, body.constData(), body.size(), filledGuid(0x77), png.size()), true);
    WhiteBoardItem* image = f.board.findItem(filledGuid(1));
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(image->picture().isNull());
    f.click(f.onItem(image, QPointF(20, 20)));
    f.key(Qt::Key_C, Qt::ControlModifier);
    f.room.clearRecords();
    f.key(Qt::Key_V, Qt::ControlModifier);
    const auto adds = f.room.subItems(kAddSubItemAndData);
    ASSERT_EQ(adds.size(), 1u);
    // The copy must not share the block of its source, although the bytes are the same.
    EXPECT_NE(adds.at(0).data.dataID, filledGuid(0x77));
    EXPECT_EQ(adds.at(0).sub.dataID, adds.at(0).data.dataID);
    // Equal byte for byte: the block is copied as stored, not decoded and encoded again.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(adds.at(0).data.blob), adds.at(0).data.size), png);
    // The room is asked once, with the full size of the new block, even though the same bytes are
    // already stored under another id.
    EXPECT_EQ(f.room.storageAsked, (QList<int64_t> { png.size() }));

    // Refused by the storage limit, nothing is pasted.
    f.room.clearRecords();
    // Ten bytes are fewer than any PNG takes, so the next paste is refused whatever the picture.
    f.room.storageLimit = 10;
    f.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(f.room.sent.empty());
}

TEST(WhiteBoardClipboard, CopiedSelectionIsPastedWhole)
{
    EditBoard f;
    WhiteBoardItem* a = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(200, 200) });
    WhiteBoardItem* b = f.place(2, Annotation::KindOval, { QPoint(300, 150), QPoint(400, 250) });
    f.click(f.onItem(a, QPointF(20, 20)));
    // Control keeps the first item selected; with a plain click only the oval would be copied.
    f.click(f.onItem(b, QPointF(20, 20)), Qt::ControlModifier);
    f.board.copy();
    ASSERT_EQ(f.board.copiedSelectionSize(), 2);
    // Sets the place directly, so the result does not depend on the last click or on the real
    // pointer.
    f.board.setPastePosition(f.board.toBoardPoint(QPoint(500, 500)));
    f.room.clearRecords();
    f.board.paste();
    const auto adds = f.room.ofType(kAddSubItem, kTypeAnnotation);
    ASSERT_EQ(adds.size(), 2u);
    // One move for all, taken from the first copy: the pair keeps its shape.
    EXPECT_EQ(decodedAnnotation(adds.at(0).sub).points.at(0), QPoint(500, 500));
    // The first item moves from (100, 100) to (500, 500), which is 400 both ways; the oval at
    // (300, 150) gets the same and ends at (700, 550).
    EXPECT_EQ(decodedAnnotation(adds.at(1).sub).points.at(0), QPoint(700, 550));
}

// ---- Image files ----

TEST(WhiteBoardFiles, ImportedFilesLandAtOnePoint)
{
    EditBoard f;
    QTemporaryDir dir;
    // Size 0 leaves all three unpadded, so they hold the same bytes and the length of the first
    // serves for each of them below.
    const QStringList files { pngFile(dir, QStringLiteral("a.png"), 0), pngFile(dir, QStringLiteral("b.png"), 0),
        pngFile(dir, QStringLiteral("c.png"), 0) };
    f.board.setPastePosition(f.board.toBoardPoint(QPoint(300, 200)));
    // Armed before the menu because the file chooser may already open while the menu's event is
    // still being handled.
    ModalAnswerer chooser([] { return ModalAnswerer::findTopLevel<QFileDialog>(); },
        [&](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import image"));
            EXPECT_EQ(dialog->selectedNameFilter(),
                QStringLiteral("All Image files (*.bmp *.dib *.gif *.jpg *.jpeg *.jpe *.jif *.jfif *.jfi *.png *.tiff "
                               "*.tif)"));
            // The directory is set before the names, which are given without a path and are looked
            // up in it.
            dialog->setDirectory(dir.path());
            // Several files are given to the chooser as one string of quoted names, the form its
            // name field uses.
            dialog->selectFile(QStringLiteral("\"a.png\" \"b.png\" \"c.png\""));
            static_cast<QDialog*>(dialog)->accept(); // the chooser's own accept, reached as a QDialog
        });
    ASSERT_TRUE(runMenu(f, f.atPerMille(QPoint(300, 200)),
        [&](QMenu* menu) { choose(menu, f.board.menuAction(WhiteBoard::MenuImport)); }));
    ASSERT_TRUE(runUntil([&] { return chooser.answered(); }));
    // Waits for the third file and does not stop at the first, as the images may come in after the
    // chooser has closed.
    ASSERT_TRUE(runUntil([&] { return f.room.subItems(kAddSubItemAndData).size() == 3; }));
    for (const auto& add : f.room.subItems(kAddSubItemAndData)) {
        const Annotation a = decodedAnnotation(add.sub);
        EXPECT_EQ(a.kind, Annotation::KindImage);
        // All files are compared with the same point; unlike repeated pastes, they are not set
        // apart from each other.
        EXPECT_LE((a.points.at(0) - QPoint(300, 200)).manhattanLength(), 2);
        EXPECT_EQ(add.data.size, QFile(files.first()).size());
    }
}

TEST(WhiteBoardFiles, AnImportedPictureLiesInsideThePage)
{
    // The placed rectangle is built from two corner points, so topLeft and bottomRight give back
    // exactly the numbers written in the table.
    struct Case {
        const char* what;
        QSize picture;
        QPoint at; // per-mille
        QRect placed; // per-mille corners
    };
    // Near the edge, a width of 400 has to start at 624 of 1024, or 609 thousandths. The picture
    // 2048 by 400 is halved to 1024 by 200 and starts at 568 of 768, or 739.
    const Case cases[] = {
        { "near the right edge", QSize(400, 300), QPoint(950, 900), QRect(QPoint(609, 609), QPoint(1000, 1000)) },
        { "where it fits", QSize(60, 40), QPoint(300, 200), QRect(QPoint(300, 200), QPoint(358, 252)) },
        { "larger than the page", QSize(2048, 1536), QPoint(500, 500), QRect(QPoint(0, 0), QPoint(1000, 1000)) },
        { "wider than the page", QSize(2048, 400), QPoint(100, 900), QRect(QPoint(0, 739), QPoint(1000, 1000)) },
    };
    const QColor green(10, 150, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditBoard f;
        QTemporaryDir dir;
        const QString file = fileWith(dir, QStringLiteral("p.png"), pngBytes(c.picture, green));
        // A second annotation: a board of one picture alone prints as that picture.
        f.place(1, Annotation::KindRectangle, { QPoint(10, 10), QPoint(20, 20) });
        f.board.setPastePosition(f.board.toBoardPoint(c.at));
        // Called directly with the path, so neither menu nor chooser takes part and the message
        // can be read straight away.
        f.board.onImportFilesSelected({ file });
        const auto adds = f.room.subItems(kAddSubItemAndData);
        ASSERT_EQ(adds.size(), 1u);
        const Annotation a = decodedAnnotation(adds.at(0).sub);
        ASSERT_EQ(a.points.size(), 2);
        // The two differences are added together, so one thousandth of rounding on each axis still
        // passes.
        EXPECT_LE((a.points.at(0) - c.placed.topLeft()).manhattanLength(), 2)
            << a.points.at(0).x() << "," << a.points.at(0).y();
        EXPECT_LE((a.points.at(1) - c.placed.bottomRight()).manhattanLength(), 2)
            << a.points.at(1).x() << "," << a.points.at(1).y();
        // What is printed shows the picture where the annotation places it, inside the page.
        const QImage page = f.board.renderToPixmap().toImage();
        ASSERT_EQ(page.size(), QSize(1024, 768));
        page.save(testsupport::artifactDir() + QStringLiteral("/whiteboard.imported.") + QString::fromLatin1(c.what)
            + QStringLiteral(".png"));
        // Thousandths are turned back into board units, which are also pixels of the page because
        // it is 1024 by 768.
        const QRectF inBoard(f.board.toBoardPoint(a.points.at(0)), f.board.toBoardPoint(a.points.at(1)));
        const QPoint inside = inBoard.center().toPoint();
        // Only the green channel is compared, with 20 of slack for scaling and smoothing.
        EXPECT_LE(qAbs(QColor(page.pixel(inside)).green() - green.green()), 20) << inside.x() << "," << inside.y();
        // Three units in, the point is on the picture but still short of the small rectangle,
        // which begins near (10, 8) and could cover it when the picture fills the page.
        const QPoint nearCorner = (inBoard.topLeft() + QPointF(3, 3)).toPoint();
        EXPECT_LE(qAbs(QColor(page.pixel(nearCorner)).green() - green.green()), 20);
    }
}

TEST(WhiteBoardFiles, DroppedFilesBySizeAndContent)
{
    // Besides the two marks explained below, -3 stands for a file that exists but is empty.
    struct Case {
        const char* name;
        qint64 size; // -1: a file that is not there; -2: bytes that are no image
        bool made;
    };
    // The first two cases lie on either side of the limit: 4999999 bytes are still taken, 5000000
    // are not.
    const Case cases[] = {
        { "PNG of 4999999 bytes", 4999999, true },
        { "PNG of 5000000 bytes", 5000000, false },
        { "empty file", -3, false },
        { "missing file", -1, false },
        { "not an image", -2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBoard f;
        QTemporaryDir dir;
        QString path;
        if (c.size == -1)
            path = dir.filePath(QStringLiteral("gone.png"));
        else if (c.size == -2)
            path = fileWith(dir, QStringLiteral("text.png"), QByteArray("this is plain text, no picture"));
        else if (c.size == -3)
            path = fileWith(dir, QStringLiteral("empty.png"), QByteArray());
        else
            path = pngFile(dir, QStringLiteral("big.png"), c.size);
        // Starts after the file has been written, so only messages from the drop itself are
        // counted.
        testsupport::LogCapture log;
        const QPoint at = f.atPerMille(QPoint(400, 400));
        // The drop is accepted in every case, even when no image comes of it; the outcome shows
        // only in what was sent.
        EXPECT_TRUE(dropFiles(f, { path }, at));
        const auto adds = f.room.subItems(kAddSubItemAndData);
        ASSERT_EQ(adds.size(), c.made ? 1u : 0u);
        // Only bytes that cannot be read as a picture are reported in this way; the file over the
        // limit, the empty one and the missing one are not.
        EXPECT_EQ(log.count(QStringLiteral("Not a valid image")), c.size == -2 ? 1 : 0);
        if (c.made) {
            // The padding is stored too: the block is the file as it is, not a picture encoded
            // anew.
            EXPECT_EQ(adds.at(0).data.size, c.size);
            const Annotation a = decodedAnnotation(adds.at(0).sub);
            EXPECT_LE((a.points.at(0) - QPoint(400, 400)).manhattanLength(), 2);
            ASSERT_NE(f.board.findItem(a.id), nullptr);
            // The zeros after the end of the PNG do not stop it from being read at its own size.
            EXPECT_EQ(f.board.findItem(a.id)->picture().size(), QSize(60, 40));
        }
    }
}

TEST(WhiteBoardFiles, DropsThatAreRefused)
{
    EditBoard f;
    QTemporaryDir dir;
    const QString one = pngFile(dir, QStringLiteral("one.png"), 0);
    const QString two = pngFile(dir, QStringLiteral("two.png"), 3000);
    const QString three = pngFile(dir, QStringLiteral("three.png"), 0);
    const QPoint at = f.atPerMille(QPoint(400, 400));

    // Rows of the content tree are not taken.
    QMimeData rows;
    rows.setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), QByteArray("row"));
    // A good image file is offered along with the rows, so the refusal must come from the row
    // format and not from a lack of files.
    rows.setUrls({ QUrl::fromLocalFile(one) });
    QDragEnterEvent enter(at, Qt::CopyAction, &rows, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.vp(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Sent although the enter was refused, because the drop handler has to turn the rows down by
    // itself too.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &rows, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.vp(), &drop);
    EXPECT_TRUE(f.room.sent.empty());

    // The storage limit stops the drop at the file that does not fit.
    f.room.storageLimit = 2000;
    // The first file fits into 2000 bytes, the second has 3000 and is refused, and the third is
    // not tried: one image sent, two sizes asked about, and the drop as a whole not accepted.
    EXPECT_FALSE(dropFiles(f, { one, two, three }, at));
    EXPECT_EQ(f.room.subItems(kAddSubItemAndData).size(), 1u);
    EXPECT_EQ(f.room.storageAsked.size(), 2);

    // Without the content permission nothing is taken, and the user is told.
    f.room.storageLimit = -1;
    // Clears the image sent in the step before, so the empty record at the end speaks for the last
    // drop only.
    f.room.clearRecords();
    // Drawing alone is not enough here: a dropped file becomes stored content, which has a
    // permission and a message of its own.
    mediatest::grant(f.room, { RoomPermission::DrawingTools });
    EXPECT_FALSE(dropFiles(f, { one }, at));
    EXPECT_EQ(answerDialog(), QStringLiteral("Sorry, you do not have permission to save content in this room."));
    EXPECT_TRUE(f.room.sent.empty());
}

// ---- Seeds of the pictures and stored items fuzz target ----

TEST(WhiteBoardFiles, FuzzSeedsOfPicturesAndStoredImages)
{
    // A tiny picture keeps the seeds short while still being a complete PNG.
    const QByteArray png = pngBytes(QSize(12, 8), QColor(200, 40, 40));
    Annotation a;
    a.id = filledGuid(1);
    a.kind = Annotation::KindImage;
    a.points = { QPoint(100, 100), QPoint(300, 260) };
    // In the stored seeds this body comes first, then a marker, then the block. The bad one keeps
    // only 20 bytes of the PNG, which ends inside its header.
    const QByteArray body = RoomApi::annotationBlob(a);
    // The first byte picks the road: 0 pasted bytes, 1 a dropped file, 2 a stored body and its block.
    const FuzzSeedList seeds {
        { QStringLiteral("pasted-png"), QByteArray(1, '\0') + png },
        { QStringLiteral("dropped-png"), QByteArray(1, '\1') + png },
        { QStringLiteral("dropped-text"), QByteArray(1, '\1') + QByteArray("no picture here") },
        { QStringLiteral("stored-image"), QByteArray(1, '\2') + body + QByteArray("|data|") + png },
        { QStringLiteral("stored-image-bad-block"), QByteArray(1, '\2') + body + QByteArray("|data|") + png.left(20) },
    };
    checkFuzzSeeds(QStringLiteral("whiteBoardImages"), seeds);
    // What the seeds carry really is what the board takes.
    EditBoard f;
    // If the board stopped reading this PNG, the seeds would only reach the failing paths, and
    // this line would tell.
    EXPECT_NE(f.board.createImageItem(png, png.size(), QPoint(5, 5)), nullptr);
}

TEST(WhiteBoardFiles, ImportStopsAtTheStorageLimitAndNeedsTheDrawingPermission)
{
    EditBoard f;
    QTemporaryDir dir;
    const QStringList files { pngFile(dir, QStringLiteral("a.png"), 0), pngFile(dir, QStringLiteral("big.png"), 4000),
        pngFile(dir, QStringLiteral("c.png"), 0) };
    // Lies between the small first file and the second one of 4000 bytes, so the import has to
    // stop in the middle of the list.
    f.room.storageLimit = 3000;
    f.board.onImportFilesSelected(files);
    EXPECT_EQ(f.room.subItems(kAddSubItemAndData).size(), 1u);
    // Two questions for three files: one for the file that fitted and one for the file that did
    // not.
    EXPECT_EQ(f.room.storageAsked.size(), 2) << "the file after the refused one is not tried";

    f.room.storageLimit = -1;
    f.room.clearRecords();
    // The other way round from the drop test: content may be stored but drawing is not allowed,
    // and the import must refuse before sending anything.
    mediatest::grant(f.room, { RoomPermission::ModifyContent });
    f.board.onImportFilesSelected(files);
    EXPECT_EQ(answerDialog(), kNoPermission);
    EXPECT_TRUE(f.room.sent.empty());
}

TEST(WhiteBoardClipboard, CopiedFilesArePastedAsTheirImages)
{
    EditBoard f;
    QTemporaryDir dir;
    const QString picture = pngFile(dir, QStringLiteral("p.png"), 0);
    const QString text = fileWith(dir, QStringLiteral("notes.txt"), QByteArray("words"));
    // Allocated on the heap because the clipboard takes ownership and deletes it later.
    auto* data = new QMimeData;
    // The text file comes first, so skipping it must not end the loop before the picture is
    // reached.
    data->setUrls({ QUrl::fromLocalFile(text), QUrl::fromLocalFile(picture) });
    QApplication::clipboard()->setMimeData(data);
    // Lets the board hear of the new clipboard content before it is asked to paste.
    QApplication::processEvents();
    f.room.clearRecords();
    f.board.paste();
    const auto adds = f.room.subItems(kAddSubItemAndData);
    ASSERT_EQ(adds.size(), 1u) << "the text file is no image; nothing else is pasted";
    EXPECT_EQ(adds.at(0).data.size, QFile(picture).size());
    // File lists can also be offered as text, so this makes sure that the paste did not fall
    // through to the text branch.
    EXPECT_TRUE(f.room.ofType(kAddSubItem, kTypeAnnotation).empty()) << "no text annotation of the file names";
}

TEST(WhiteBoardMenu, BackgroundIsDetachedAndAttachedAgain)
{
    EditBoard f;
    // Its data id matches the one given to the image below, which is what makes the menu offer the
    // attach entry later on.
    DBItem content(f.room.board, 77, Guid(), filledGuid(0x66), 0, QStringLiteral("Picture"), 4, 10, 0);
    f.room.cache()->putItem(&content, false);
    WhiteBoardItem* original = f.place(5, Annotation::KindImage, { QPoint(200, 200), QPoint(600, 600) });
    original->annotation().dataId = filledGuid(0x66);
    // The flag, the hidden item and the board's pixmap together make up the state of an attached
    // background; all three are set by hand here and have to change together in the steps below.
    original->annotation().background = 1;
    QPixmap picture(300, 200);
    picture.fill(QColor(250, 120, 0));
    original->setPicture(picture);
    original->hide();
    f.board.setBackgroundPixmap(picture, false);

    // The click falls on an empty place, as the hidden image cannot be hit and the detach entry
    // belongs to the board, not to an item.
    ASSERT_TRUE(runMenu(f, f.atPerMille(QPoint(900, 900)),
        [&](QMenu* menu) { choose(menu, f.board.menuAction(WhiteBoard::MenuDetachBackground)); }));
    EXPECT_TRUE(f.board.backgroundPixmap().isNull());
    EXPECT_TRUE(original->isVisible());
    auto saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    ASSERT_EQ(saved.size(), 1u);
    // The cleared flag has to be stored, or the image would come back as background when the board
    // is loaded again.
    EXPECT_EQ(decodedAnnotation(saved.at(0).sub).background, 0);

    // Possible only because detaching has made the image visible again, so that the click can
    // reach it.
    ASSERT_TRUE(runMenu(f, f.onItem(original, QPointF(30, 30)),
        [&](QMenu* menu) { choose(menu, f.board.menuAction(WhiteBoard::MenuAttachBackground)); }));
    EXPECT_FALSE(f.board.backgroundPixmap().isNull());
    EXPECT_FALSE(original->isVisible());
    // The image has just been hidden, so it must not stay current, or later commands would act on
    // something the user cannot see.
    EXPECT_EQ(f.board.currentItem(), nullptr);
    saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    // Counts the detach message as well, since the records were not cleared; the attach message is
    // at index 1.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_NE(decodedAnnotation(saved.at(1).sub).background, 0);
}
