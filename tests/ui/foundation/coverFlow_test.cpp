/*
 * Tests the cover flow widget by sending events straight to its viewport and reading back item
 * positions, slider value and signals. The Carousel fixture holds a fake clock, a recording room,
 * the source rows and the flow, and stores what the flow's signals deliver. Reloading is held back
 * for a guard time after construction and after each load, so tests advance the clock before they
 * set another source. Moves are animated, so positions are read after settle has run the
 * animations to their end. Expected coordinates rest on the 800 by 400 size and the 120 by 80
 * pictures the fixture sets.
 */
#include "ui/foundation/coverFlow.h"

#include "roomPermissions.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "support/testGuid.h"
#include "support/testReceiver.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using testsupport::guidOf;

// googletest finds these printers by argument-dependent lookup, so they sit in the global
// namespace beside the Qt types; inside the unnamed namespace below they would not be found and
// failures would show raw bytes.
inline void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSizeF& s, std::ostream* os)
{
    *os << s.width() << " x " << s.height();
}
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

namespace {

constexpr int kFileItemType = 6;

// Each picture carries its number, i + 1, so a saved image shows which item is where. The six
// colours repeat from the seventh item on.
QPixmap pictureOf(int i)
{
    static const QColor colours[] = { QColor(220, 80, 60), QColor(60, 140, 220), QColor(90, 180, 90),
        QColor(230, 180, 40), QColor(150, 90, 200), QColor(40, 170, 170) };
    QPixmap pixmap(160, 120);
    pixmap.fill(colours[i % 6]);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::white, 3));
    p.drawRect(6, 6, 147, 107);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(i + 1));
    return pixmap;
}

// Builds a source row that the caller must hand to a parent or a model, which then owns it. The id
// is seeded with 16 * (i + 1), so row 0 has 16 and row 4 has 80; the seed is one byte, so ids stay
// distinct and non-zero up to i = 14.
QStandardItem* rowOf(int i, int type = kFileItemType)
{
    auto* row = new QStandardItem(QIcon(pictureOf(i)), QStringLiteral("Item %1").arg(i + 1));
    row->setData(type, kCoverFlowTypeRole);
    row->setData(guidOf(uint8_t(16 * (i + 1))).toQString(), kCoverFlowIdRole);
    return row;
}

// A carousel as the room's content view has it: pictures on the background image.
class PicturedCoverFlow : public CoverFlow {
public:
    using CoverFlow::CoverFlow;
    // Passes the same 120 and 80 as the plain flow in Carousel, so the two kinds differ in the
    // background alone.
    PicturedCoverFlow(RoomApi* owner, QWidget* parent)
        : CoverFlow(owner, 120, 80, parent)
    {
        setBackgroundImage(true);
    }
};

// Members are destroyed in reverse order, so declaring flow after clock, room and root means it
// goes while those three still exist. The signal lambdas capture this, so a Carousel has to stay
// where it was built.
struct Carousel {
    FakeTimerClock clock;
    RecordingRoomApi room;
    QStandardItem root;
    std::unique_ptr<CoverFlow> flow;
    QList<Guid> selected;
    QList<QPair<QStringList, quint16>> drops;

    // The rows are appended before load, so the flow is filled when the constructor ends. Without
    // an owner the flow gets a null RoomApi, which is the case that refuses drops; pictured picks
    // the variant with the background image.
    explicit Carousel(int items = 5, bool withOwner = true, bool pictured = false)
    {
        RoomApi* owner = withOwner ? &room : nullptr;
        flow.reset(pictured ? new PicturedCoverFlow(owner, nullptr) : new CoverFlow(owner, 120, 80, nullptr));
        flow->resize(800, 400);
        QObject::connect(flow.get(), &CoverFlow::selectedItem, [this](Guid id) { selected << id; });
        QObject::connect(flow.get(), &CoverFlow::coverFlowFileDrop,
            [this](QStringList files, quint16 index) { drops << qMakePair(files, index); });
        for (int i = 0; i < items; ++i)
            root.appendRow(rowOf(i));
        load();
    }
    // A reload once the guard has passed, animated to its end.
    void load()
    {
        // Without this step the flow, just built or just loaded, would hold the request back and
        // only arm its retry timer, leaving the items as they were.
        clock.advance(kCoverFlowReloadGuardMs);
        flow->setRootItem(&root, kCoverFlowContentSource);
        settle();
    }
    void settle() { flow->finishAnimationsForTest(); }
    // The index is not checked here, so a test should assert the number of items first.
    CoverFlowItem* item(int i) const { return flow->items().at(i); }
    Guid idOf(int i) const { return guidOf(uint8_t(16 * (i + 1))); }
    QWidget* viewport() const { return flow->view()->viewport(); }
    int value() const { return flow->slider()->value(); }
    // Sends a move with the left button held down, at a fixed height of 200, so only the
    // horizontal distance matters. The viewport handles it before this returns.
    void moveTo(int x)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 200), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }
    // Puts the turn in the vertical angle delta and leaves the pixel delta empty, as a plain mouse
    // wheel does.
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(400, 200), QPointF(400, 200), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    }
};

// Makes the payload of a drag from the content tree by writing a real DBItem into a message, so
// the test follows the record format by itself. The bytes are copied into the QByteArray because
// the message ends with this function.
QByteArray contentDragBytes(uint16_t type)
{
    DBItem item(guidOf(1), 77, guidOf(2), guidOf(3), 0, QStringLiteral("dragged"), type, 10, 0);
    ObjMsg msg(OP_CONTENT);
    item.write(msg);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

bool dragEnterAccepted(Carousel& c, QMimeData& mime)
{
    QDragEnterEvent event(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.viewport(), &event);
    return event.isAccepted();
}

// A drop as the toolkit delivers it: only to the widget that took the drag's entry.
bool drop(Carousel& c, QMimeData& mime)
{
    // False can mean a refused entry or a refused drop, so a test that needs to tell them apart
    // calls dragEnterAccepted first.
    if (!dragEnterAccepted(c, mime))
        return false;
    QDropEvent event(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.viewport(), &event);
    return event.isAccepted();
}

// The caller owns the result; the tests hold it in a unique_ptr.
QMimeData* urlMime(const QList<QUrl>& urls)
{
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

// Counts the visible dialogs with exactly this text and closes each through its OK button. Dialogs
// with other texts stay open and are not counted.
int takeMessages(const QString& text)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<VDialog*>(w);
        if (d && d->isVisible() && d->text() == text) {
            ++n;
            d->okButton()->click();
        }
    }
    // No event loop runs here, so pending deleteLater calls are carried out by hand before the
    // next look at the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return n;
}

} // namespace

TEST(CoverFlow, FiveItemsOfTheWorkedExampleEndWhereTheCarouselPlacesThem)
{
    Carousel c;
    ASSERT_EQ(c.flow->items().size(), 5);
    EXPECT_EQ(c.flow->itemHeight(), 180);
    EXPECT_EQ(c.item(0)->pos(), QPointF(326, 15));
    EXPECT_DOUBLE_EQ(c.item(0)->scale(), 1.5);
    EXPECT_DOUBLE_EQ(c.item(0)->opacity(), 1.0);
    EXPECT_EQ(c.item(0)->m_side, CoverFlowItem::Centre);
    // The items crowd together towards the edge: the gaps are 96, 80 and 68 pixels. Opacity drops
    // by 0.2 for each step away from the current item, and being worked out in float it is
    // compared with a tolerance.
    const int xs[] = { 497, 593, 673, 741 };
    const float opacities[] = { 0.8f, 0.6f, 0.4f, 0.2f };
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(c.item(i)->pos(), QPointF(xs[i - 1], 132)) << i;
        EXPECT_DOUBLE_EQ(c.item(i)->scale(), 1.0) << i;
        EXPECT_NEAR(c.item(i)->opacity(), opacities[i - 1], 1e-6) << i;
        EXPECT_EQ(c.item(i)->m_side, CoverFlowItem::RightSide) << i;
        // The current item is on top, the right-hand items overlap towards it.
        EXPECT_GT(c.item(i - 1)->zValue(), c.item(i)->zValue()) << i;
    }
    EXPECT_EQ(c.item(0)->m_title, QStringLiteral("Item 1"));
    EXPECT_EQ(c.item(3)->m_guid, c.idOf(3));
    EXPECT_FALSE(c.flow->animationsRunning());
}

// A carousel is made in every room window: its states go into their machine once, without Qt's warning
// of a state added twice.
TEST(CoverFlow, IsBuiltWithoutAStateMachineWarning)
{
    // A message handler is a plain function pointer, so its lambda cannot capture; a static list
    // can be used without that. It outlives the test, hence the clear before a repeated run.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    {
        // The block ends the carousel's life while the handler is still installed, so messages
        // from its destruction are collected too.
        Carousel c(1);
        ASSERT_EQ(c.flow->items().size(), 1);
    }
    qInstallMessageHandler(previous);
    for (const QString& m : qAsConst(messages))
        EXPECT_FALSE(m.contains(QLatin1String("QStateMachine"))) << m.toStdString();
}

TEST(CoverFlow, LeftItemsAndTheMiddleOfTheCarousel)
{
    Carousel c;
    c.flow->setCurrentItem(c.idOf(2));
    c.settle();
    EXPECT_EQ(c.flow->currentIndex(), 2);
    EXPECT_TRUE(c.item(2)->isHighlighted());
    EXPECT_EQ(c.item(2)->pos(), QPointF(326, 15));
    // Left side from x = 376 - 70: widths 96, 76.
    EXPECT_EQ(c.item(1)->pos(), QPointF(306 - 116, 132));
    // That is 190 for item 1 and 94 for item 0.
    EXPECT_EQ(c.item(0)->pos(), QPointF(306 - 116 - 96, 132));
    EXPECT_NEAR(c.item(1)->opacity(), 0.8, 1e-6);
    EXPECT_NEAR(c.item(0)->opacity(), 0.6, 1e-6);
    EXPECT_EQ(c.item(0)->m_side, CoverFlowItem::LeftSide);
    EXPECT_EQ(c.item(3)->pos(), QPointF(497, 132));
    EXPECT_GT(c.item(2)->zValue(), c.item(3)->zValue());
    // The left-hand items share z value 0, unlike the right-hand ones, whose values fall with the
    // distance from the centre.
    EXPECT_EQ(c.item(0)->zValue(), 0);
    EXPECT_EQ(c.item(1)->zValue(), 0);
}

TEST(CoverFlow, OneItemAlone)
{
    Carousel c(1);
    ASSERT_EQ(c.flow->items().size(), 1);
    EXPECT_EQ(c.item(0)->pos(), QPointF(326, 15));
    EXPECT_DOUBLE_EQ(c.item(0)->scale(), 1.5);
    // The slider runs from 0 to the last index, so a single item leaves it no room to move.
    EXPECT_EQ(c.flow->slider()->maximum(), 0);
}

TEST(CoverFlow, DragsOfMoreThanTwentyPixelsStepByOne)
{
    Carousel c;
    c.flow->setCurrentItem(c.idOf(2));
    c.settle();
    QTest::mousePress(c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    // 400 to 420 is exactly 20 pixels and does not step yet; 421 makes it 21.
    c.moveTo(420);
    EXPECT_EQ(c.value(), 2);
    // Dragging to the right goes to the previous item.
    c.moveTo(421);
    EXPECT_EQ(c.value(), 1);
    c.settle();
    EXPECT_EQ(c.item(1)->pos(), QPointF(326, 15));
    // The step counts from the last move.
    c.moveTo(401);
    EXPECT_EQ(c.value(), 1);
    // The distance is taken from 421, where the last step happened, and not from the last event:
    // 401 is 20 away and does nothing, 400 is 21 away and steps forward.
    c.moveTo(400);
    EXPECT_EQ(c.value(), 2);
    // A release after a drag selects nothing.
    QTest::mouseRelease(c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    EXPECT_TRUE(c.selected.isEmpty());
}

TEST(CoverFlow, ClicksSelectTheItemUnderThePointer)
{
    Carousel c;
    // Item 4 starts at x = 741 and is 120 wide, so it reaches to 861, while item 3 ends at 793;
    // 820 can therefore hit item 4 alone.
    QTest::mouseClick(c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(820, 200));
    ASSERT_EQ(c.selected.size(), 1);
    EXPECT_EQ(c.selected[0], c.idOf(4));
    EXPECT_EQ(c.value(), 4);
    EXPECT_EQ(c.flow->currentIndex(), 4);
    EXPECT_TRUE(c.item(4)->isHighlighted());
    // The items must have arrived before the double click below, which aims at the middle and
    // expects item 4 there.
    c.settle();
    EXPECT_EQ(c.item(4)->pos(), QPointF(326, 15));
    // Empty space selects nothing; a double click selects too.
    QTest::mouseClick(c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 380));
    EXPECT_EQ(c.selected.size(), 1);
    // Sent as a single event because QTest::mouseDClick adds presses and releases, which could
    // select on their own and spoil the count of 2.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(400, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.viewport(), &dbl);
    ASSERT_EQ(c.selected.size(), 2);
    EXPECT_EQ(c.selected[1], c.idOf(4));
    EXPECT_FALSE(c.item(0)->isHighlighted());
}

TEST(CoverFlow, WheelAndArrowKeysStep)
{
    Carousel c;
    c.wheel(120);
    EXPECT_EQ(c.value(), 1);
    c.wheel(120);
    EXPECT_EQ(c.value(), 2);
    c.wheel(-120);
    EXPECT_EQ(c.value(), 1);
    // Any turn below 2 goes back.
    c.wheel(1);
    EXPECT_EQ(c.value(), 0);
    // The wheel moves the slider without emitting selectedItem; the arrow keys below do both.
    EXPECT_TRUE(c.selected.isEmpty());

    QTest::keyClick(c.flow->view(), Qt::Key_Right);
    EXPECT_EQ(c.value(), 1);
    ASSERT_EQ(c.selected.size(), 1);
    EXPECT_EQ(c.selected[0], c.idOf(1));
    QTest::keyClick(c.flow->view(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(c.flow->view(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(c.value(), 1);
    // A step right and a step left would cancel out in the slider value, so it is the unchanged
    // count that proves both Alt combinations were ignored.
    EXPECT_EQ(c.selected.size(), 1);
    QTest::keyClick(c.flow->view(), Qt::Key_Left);
    EXPECT_EQ(c.value(), 0);
    EXPECT_EQ(c.selected.size(), 2);
}

TEST(CoverFlow, NextAndPreviousWrapAndSelect)
{
    Carousel c;
    // From index 0 the step back wraps to the last item, 4, and showNext then wraps from 4 to 0.
    c.flow->showPrevious();
    EXPECT_EQ(c.value(), 4);
    EXPECT_EQ(c.flow->currentIndex(), 4);
    ASSERT_EQ(c.selected.size(), 1);
    EXPECT_EQ(c.selected[0], c.idOf(4));
    c.flow->showNext();
    EXPECT_EQ(c.value(), 0);
    ASSERT_EQ(c.selected.size(), 2);
    EXPECT_EQ(c.selected[1], c.idOf(0));
    EXPECT_TRUE(c.item(0)->isHighlighted());
    EXPECT_FALSE(c.item(4)->isHighlighted());

    // With no items there is no index to wrap to, and neither call may emit a selection.
    Carousel empty(0);
    empty.flow->showNext();
    empty.flow->showPrevious();
    EXPECT_TRUE(empty.selected.isEmpty());
}

TEST(CoverFlow, GridIgnoresDragsAndTheWheelAndGoesBackToTheCarousel)
{
    Carousel c(5, false);
    EXPECT_FALSE(c.flow->layoutButton()->isHidden());
    EXPECT_EQ(c.flow->layoutButton()->text(), QStringLiteral("Change layout"));
    c.flow->layoutButton()->click();
    EXPECT_FALSE(c.flow->isCarouselMode());
    EXPECT_EQ(c.flow->view()->gridMode(), 1);
    c.settle();
    // Cells of 100 x 75 at the screen's scale, 5 pixels apart.
    const double s = uiScaleFactor(c.flow->screen());
    const int cw = qRound(100 * s);
    const int ch = qRound(75 * s);
    for (int i = 0; i < 5; ++i) {
        // At scale 1 the cells are 100 wide, so the items start at x = 0, 105, 210, 315 and 420.
        EXPECT_EQ(c.item(i)->pos(), QPointF((cw + 5) * i, 2)) << i;
        EXPECT_EQ(c.item(i)->size(), QSizeF(cw, ch)) << i;
        EXPECT_DOUBLE_EQ(c.item(i)->scale(), 1.0) << i;
        EXPECT_DOUBLE_EQ(c.item(i)->opacity(), 1.0) << i;
        EXPECT_FALSE(c.item(i)->m_reflection) << i;
    }
    QTest::mousePress(c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    c.moveTo(600);
    c.wheel(120);
    EXPECT_EQ(c.value(), 0);
    // The slider still holds the position but the grid does not move.
    c.flow->slider()->setValue(3);
    c.settle();
    EXPECT_EQ(c.item(3)->pos(), QPointF(3 * (cw + 5), 2));
    // A click in the grid selects.
    QTest::mouseRelease(c.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2 * (cw + 5) + cw / 2, 40));
    ASSERT_EQ(c.selected.size(), 1);
    EXPECT_EQ(c.selected[0], c.idOf(2));

    c.flow->layoutButton()->click();
    c.settle();
    EXPECT_TRUE(c.flow->isCarouselMode());
    EXPECT_EQ(c.flow->view()->gridMode(), 0);
    // The click made item 2 current, so it takes the centre, not item 3, which the slider had been
    // set to before.
    EXPECT_EQ(c.item(2)->pos(), QPointF(326, 15));
    EXPECT_EQ(c.item(0)->size(), QSizeF(120, 180));
}

TEST(CoverFlow, GridRowsWrapAtTheRightEdge)
{
    // At scale 1 a row holds seven cells, so nine items are the fewest for which item(perRow + 1)
    // exists.
    Carousel c(9, false);
    c.flow->onViewButton();
    c.settle();
    const double s = uiScaleFactor(c.flow->screen());
    const int cw = qRound(100 * s);
    const int ch = qRound(75 * s);
    // As many cells as fit in 800 pixels, then the next row.
    const int perRow = (800 + 5) / (cw + 5);
    EXPECT_EQ(c.item(perRow - 1)->pos(), QPointF((perRow - 1) * (cw + 5), 2));
    EXPECT_EQ(c.item(perRow)->pos(), QPointF(0, 2 + ch + 5));
    EXPECT_EQ(c.item(perRow + 1)->pos(), QPointF(cw + 5, 2 + ch + 5));
    // The scene grows to the last row, 25 pixels narrower than the carousel.
    EXPECT_EQ(c.flow->view()->sceneRect(), QRectF(0, 0, 775, 400));
}

TEST(CoverFlow, FoldersAndOtherSourcesShowNothing)
{
    Carousel c(0);
    c.root.appendRow(rowOf(0, 5));
    c.root.appendRow(rowOf(1));
    c.root.appendRow(rowOf(2, 10));
    c.root.appendRow(rowOf(3));
    c.load();
    // Rows of type 5 and 10 are skipped without leaving a gap, so item 0 comes from row 1 and item
    // 1 from row 3.
    ASSERT_EQ(c.flow->items().size(), 2);
    EXPECT_EQ(c.item(0)->m_guid, c.idOf(1));
    EXPECT_EQ(c.item(1)->m_guid, c.idOf(3));

    // Setting another source is a reload as well, so each change of source in this test waits out
    // the guard first.
    c.clock.advance(kCoverFlowReloadGuardMs);
    c.flow->setRootItem(&c.root, 2);
    EXPECT_TRUE(c.flow->items().isEmpty());

    // The top-level rows of a model follow the same rules.
    QStandardItemModel model;
    model.appendRow(rowOf(0));
    model.appendRow(rowOf(1, 5));
    model.appendRow(rowOf(2));
    c.clock.advance(kCoverFlowReloadGuardMs);
    c.flow->setModel(&model, kCoverFlowContentSource);
    ASSERT_EQ(c.flow->items().size(), 2);
    EXPECT_EQ(c.item(1)->m_title, QStringLiteral("Item 3"));
    c.clock.advance(kCoverFlowReloadGuardMs);
    c.flow->setModel(&model, 7);
    EXPECT_TRUE(c.flow->items().isEmpty());
}

TEST(CoverFlow, AReloadWithinTheGuardIsRetriedEvery600Ms)
{
    FakeTimerClock clock;
    QStandardItem root;
    root.appendRow(rowOf(0));
    CoverFlow flow(nullptr, 120, 80, nullptr);
    flow.resize(800, 400);
    QTimer* retry = flow.reloadRetryTimer();
    // Right after construction: held back.
    flow.setRootItem(&root, kCoverFlowContentSource);
    EXPECT_TRUE(flow.items().isEmpty());
    ASSERT_TRUE(retry->isActive());
    EXPECT_EQ(retry->interval(), 600); // milliseconds
    EXPECT_TRUE(retry->isSingleShot());
    // Requests meanwhile add nothing: the retry stays the one already armed.
    clock.advance(100);
    // A timer armed anew would start over at its full interval, so the remaining time may stay or
    // shrink but not grow.
    const int left = retry->remainingTime();
    flow.loadItems();
    flow.loadItems();
    EXPECT_LE(retry->remainingTime(), left);
    // The retry reads the model as it is then.
    root.appendRow(rowOf(1));
    int fired = 0;
    // The timeouts are fired by hand while the fake clock moves on, and the bound of 10 ends the
    // loop if the items never appear.
    while (flow.items().isEmpty() && fired < 10) {
        clock.advance(kCoverFlowReloadRetryMs);
        ASSERT_TRUE(retry->isActive()) << fired;
        // timeout is a private signal of QTimer and cannot be emitted from here, but the
        // meta-object system can call it by name.
        QMetaObject::invokeMethod(retry, "timeout");
        ++fired;
    }
    // 100 + 600 * 3 = 1900 is still held back; 2500 loads.
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(flow.items().size(), 2);
    EXPECT_FALSE(retry->isActive());

    // clearItems within the guard of that arrangement refuses and leaves everything.
    clock.advance(1999);
    EXPECT_FALSE(flow.clearItems());
    EXPECT_EQ(flow.items().size(), 2);
    clock.advance(1);
    EXPECT_TRUE(flow.clearItems());
    EXPECT_TRUE(flow.items().isEmpty());
    EXPECT_EQ(flow.slider()->value(), 0);
    EXPECT_TRUE(flow.layoutButton()->isHidden());
}

TEST(CoverFlow, AfterAReloadTheCurrentItemIsHighlightedAgain)
{
    Carousel c;
    c.flow->setCurrentItem(c.idOf(3));
    // The reload reads all rows anew, and the current item has to come through it in the index,
    // the slider and the highlight alike.
    c.load();
    EXPECT_EQ(c.flow->currentIndex(), 3);
    EXPECT_EQ(c.value(), 3);
    EXPECT_TRUE(c.item(3)->isHighlighted());
    c.settle();
    EXPECT_EQ(c.item(3)->pos(), QPointF(326, 15));

    // Index 0: the first item is current without a highlight.
    c.flow->setCurrentItem(c.idOf(0));
    c.load();
    EXPECT_EQ(c.flow->currentIndex(), 0);
    for (CoverFlowItem* item : c.flow->items())
        EXPECT_FALSE(item->isHighlighted());

    // Pictures arrive later by id; unknown ids change nothing.
    const QPixmap thumb = pictureOf(5);
    c.flow->setItemImage(c.idOf(2), thumb);
    // Row ids are seeded with multiples of 16, which 200 is not, so no item has this id.
    c.flow->setItemImage(guidOf(200), thumb);
    EXPECT_EQ(c.flow->itemById(c.idOf(2)), c.item(2));
    EXPECT_EQ(c.flow->itemById(guidOf(200)), nullptr);
    c.flow->setCurrentItem(guidOf(200));
    EXPECT_EQ(c.flow->currentIndex(), 0);
}

TEST(CoverFlow, TheDestructorClearsTheItemsWhileTheyStillAnimate)
{
    // A QPointer turns null when its object is deleted. The list is declared outside the block so
    // it can be read after the carousel is gone.
    QList<QPointer<CoverFlowItem>> items;
    {
        Carousel c;
        c.flow->showNext();
        // With false the animations are left unfinished, which the next line confirms; settle
        // would have ended them.
        c.flow->finishAnimationsForTest(false);
        EXPECT_TRUE(c.flow->animationsRunning());
        for (CoverFlowItem* item : c.flow->items())
            items << item;
        // Within the guard: clearItems refuses, the destructor does not.
        EXPECT_FALSE(c.flow->clearItems());
    }
    for (const QPointer<CoverFlowItem>& item : items)
        EXPECT_TRUE(item.isNull());
}

TEST(CoverFlow, ADropWithoutPermissionIsRefusedAndTold)
{
    Carousel c;
    // ModifyContent is the permission left out. The drag may still enter, because this permission
    // is checked at the drop, and exactly one message shows that the two entries raised none.
    grantRoomPermissions(c.room, { RoomPermission::ContentPanel, RoomPermission::Export });
    std::unique_ptr<QMimeData> mime(urlMime({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) }));
    EXPECT_TRUE(dragEnterAccepted(c, *mime));
    EXPECT_FALSE(drop(c, *mime));
    EXPECT_EQ(takeMessages(QStringLiteral("Sorry, you do not have permission to save content in this room.")), 1);
    EXPECT_TRUE(c.drops.isEmpty());
}

TEST(CoverFlow, LocalFilesAreHandedOnInUrlOrder)
{
    Carousel c;
    grantRoomPermissions(c.room, { RoomPermission::ModifyContent });
    // The web address in the middle has no local path and is dropped from the list, while the two
    // local paths keep their order.
    std::unique_ptr<QMimeData> mime(urlMime({ QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf")),
        QUrl(QStringLiteral("https://example.com/x.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/a folder")) }));
    EXPECT_TRUE(dragEnterAccepted(c, *mime));
    EXPECT_TRUE(drop(c, *mime));
    ASSERT_EQ(c.drops.size(), 1);
    EXPECT_EQ(c.drops[0].first, QStringList({ "/tmp/b.pdf", "/tmp/a folder" }));
    EXPECT_EQ(c.drops[0].second, 0);
    // The index is the current item's from 1 up.
    c.flow->setCurrentItem(c.idOf(3));
    EXPECT_TRUE(drop(c, *mime));
    ASSERT_EQ(c.drops.size(), 2);
    EXPECT_EQ(c.drops[1].second, 3);

    // URLs without a local file: not taken, nothing follows.
    std::unique_ptr<QMimeData> web(urlMime({ QUrl(QStringLiteral("https://example.com/x.pdf")) }));
    EXPECT_FALSE(drop(c, *web));
    EXPECT_EQ(c.drops.size(), 2);
    // Nor from a source other than the content tree.
    c.clock.advance(kCoverFlowReloadGuardMs);
    c.flow->setRootItem(&c.root, 2);
    // The drop is still accepted here, but coverFlowFileDrop is not emitted, so the number of
    // drops tells the difference.
    EXPECT_TRUE(drop(c, *mime));
    EXPECT_EQ(c.drops.size(), 2);
}

TEST(CoverFlow, DragEnterNeedsAnOwnerAndUrlsAndRefusesContentFolders)
{
    Carousel c;
    grantRoomPermissions(c.room, { RoomPermission::ModifyContent });
    const QList<QUrl> urls { QUrl::fromLocalFile(QStringLiteral("/tmp/item")) };
    struct Case {
        const char* what;
        bool withUrls;
        int contentType; // -1: no content-tree format; -2: bytes that do not read
        bool accepted;
    };
    const Case cases[] = {
        { "files", true, -1, true },
        { "no urls", false, -1, false },
        { "a file item of the tree", true, kFileItemType, true },
        { "a folder of the tree", true, 5, false },
        { "a handouts folder of the tree", true, 10, false },
        { "a folder record without urls", false, 5, false },
        { "an unreadable record", true, -2, false },
    };
    for (const Case& k : cases) {
        // A fresh object for each case, so no format or URL is carried over from the one before.
        QMimeData mime;
        if (k.withUrls)
            mime.setUrls(urls);
        // Types from 0 up get a complete record. The value -2 gets the first 20 bytes of one, so
        // reading it fails and the drag is refused although it has URLs.
        if (k.contentType >= 0)
            mime.setData(QString::fromLatin1(kContentDragFormat), contentDragBytes(uint16_t(k.contentType)));
        else if (k.contentType == -2)
            mime.setData(QString::fromLatin1(kContentDragFormat), contentDragBytes(6).left(20));
        EXPECT_EQ(dragEnterAccepted(c, mime), k.accepted) << k.what;
    }
    QMimeData mime;
    mime.setUrls(urls);
    Carousel ownerless(5, false);
    EXPECT_FALSE(dragEnterAccepted(ownerless, mime));
    EXPECT_FALSE(drop(ownerless, mime));
    // Files reach the room only through an owner, and an empty list is no drop.
    ownerless.flow->handleFileDrop({ QStringLiteral("/tmp/item") });
    EXPECT_TRUE(ownerless.drops.isEmpty());
    c.flow->handleFileDrop({});
    EXPECT_TRUE(c.drops.isEmpty());
    c.flow->handleFileDrop({ QStringLiteral("/tmp/item") });
    EXPECT_EQ(c.drops.size(), 1);
}

// Draws both layouts with the pictured variant; saveGrab returns an empty result when no image was
// saved.
TEST(CoverFlow, RendersTheCarouselAndTheGridAtBothScales)
{
    testsupport::runAtBothScales([] {
        Carousel c(5, false, true);
        c.flow->setWindowTitle(QStringLiteral("Cover flow"));
        c.flow->show();
        // The middle item is made current so that the carousel image shows items on both sides.
        c.flow->setCurrentItem(c.idOf(2));
        c.settle();
        EXPECT_FALSE(testsupport::saveGrab(c.flow.get(), QStringLiteral("CoverFlow.carousel")).isEmpty());
        c.flow->onViewButton();
        c.settle();
        EXPECT_FALSE(testsupport::saveGrab(c.flow.get(), QStringLiteral("CoverFlow.grid")).isEmpty());
    });
}
