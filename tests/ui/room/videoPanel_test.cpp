// The room window's video panel and tiles: starts and stops of streams, the local camera, share windows,
// speaker and pin, picture-in-picture and the moves between the panel's three places.
#include "roomWidgetFixture.h"

#include "support/logCapture.h"
#include "ui/content/centerStage.h"
#include "ui/foundation/videoConfigToolBar.h"
#include "ui/models/roomPeople.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>

namespace {

// Compared with the local tile's m_userId, so it has to be the id of the user the fixture's room
// is made for.
constexpr uint64_t kOwnId = 7;

// Writes under the "Settings" group of the user's own settings store, which outlives the test and
// the process. A value left on would therefore reach later tests, which is why SetUp and TearDown
// put the options back. The QSettings object is local, so its destructor writes the change out on
// return.
void setOption(const char* key, bool on)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    store.setValue(QLatin1String(key), on);
}

class VideoPanelTest : public RoomWidgetTest {
protected:
    void SetUp() override
    {
        RoomWidgetTest::SetUp();
        // Both options are cleared before make(), so the room starts without picture-in-picture or
        // a second display, whatever an earlier run left in the store.
        setOption("videoPicInPic", false);
        setOption("videoSecondDisplay", false);
        w = make();
        w->resize(1200, 800);
        // A position chosen by an earlier test of this process is kept in the settings.
        w->setVideoLayout(VideoLayoutCenter);
    }
    void TearDown() override
    {
        setOption("videoPicInPic", false);
        RoomWidgetTest::TearDown();
    }

    // Plays the message of a remote stream starting and returns the tile it led to, or null when
    // the room has none. Kind 0 is a camera and kind 1 a desktop share. Mind the argument order:
    // onStartVideo takes the stream before the user, findStream the user before the stream.
    MediaWidget* startRemote(uint16_t stream, uint64_t user, int kind = 0, const QString& name = QStringLiteral("Bob"))
    {
        w->onStartVideo(stream, user, uint8_t(kind), 0, name, 640, 480);
        return dynamic_cast<MediaWidget*>(w->findStream(user, stream, kind));
    }
    MediaWidget* startLocal()
    {
        // The request has to come first: without it startLocalVideo returns false and makes no
        // tile.
        w->setCameraOneRequest(1);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot stand in a function that returns a pointer.
        EXPECT_TRUE(w->startLocalVideo(true, 1));
        for (MediaWidget* t : w->mediaTiles())
            if (t->isLocalPreview())
                return t;
        return nullptr;
    }
    void addPerson(uint64_t id, const QString& name)
    {
        w->addUser(id, name, name + QStringLiteral("@palvek.test"), 11, QStringLiteral("12"), QStringLiteral("en"),
            QStringLiteral("UTC"), 3, 0, nullptr, 9);
    }
    // Reads the camera mark from the user's row in the people list. The row is used unchecked, so
    // addPerson must have been called for this id before.
    bool cameraIndicator(uint64_t id) const
    {
        return w->peopleModel()->item(w->findUserRow(id), PeopleVideo)->data(kPeopleCameraOnRole).toBool();
    }
    // Runs pending deleteLater() calls now. The tests run no event loop of their own, and
    // processEvents() alone would not carry these deletions out, so a test that wants a tile
    // really gone has to call this.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ProbeRoom* w = nullptr;
};

TEST_F(VideoPanelTest, AStartLogsAndMakesATileOnTheStage)
{
    testsupport::LogCapture log;
    MediaWidget* tile = startRemote(5, 42, 0, QStringLiteral("Bob Smith"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(log.count(QStringLiteral("START stream 5 42")), 1);
    EXPECT_EQ(tile->parentWidget(), w->centerStageWidget());
    EXPECT_EQ(tile->statusText(), QStringLiteral("Bob Smith"));
    EXPECT_FALSE(tile->isPaused());
    EXPECT_EQ(w->videoPanelWidget()->streams(), QList<MediaWidget*>({ tile }));
}

// The same user, stream and kind name the same tile, so a second start only refreshes it: the list
// keeps its one entry and the name changes. A share started by the same user is a separate tile,
// in a window of its own.
TEST_F(VideoPanelTest, ARestartedStreamReusesItsTileAndAShareComesToTheFront)
{
    MediaWidget* camera = startRemote(5, 42);
    startRemote(5, 42, 0, QStringLiteral("Bob again"));
    EXPECT_EQ(w->mediaTiles(), QList<MediaWidget*>({ camera }));
    EXPECT_EQ(camera->statusText(), QStringLiteral("Bob again"));

    MediaWidget* share = startRemote(9, 42, 1, QStringLiteral("Bob Smith"));
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->isWindow());
    EXPECT_TRUE(share->ownWindow());
    // Hidden and paused on purpose, so that the second start has something to undo; otherwise the
    // visible and running checks below would hold even if it did nothing.
    share->hide();
    share->setPaused(true);
    EXPECT_EQ(startRemote(9, 42, 1, QStringLiteral("Bob Smith")), share);
    EXPECT_EQ(w->mediaTiles().size(), 2);
    EXPECT_TRUE(share->isVisible());
    EXPECT_FALSE(share->isPaused());
    // The share's title shows just "Bob" for "Bob Smith", while a camera tile's status text keeps
    // the whole name.
    EXPECT_EQ(share->titleText(), QStringLiteral("Bob"));
    // The share window is not one of the panel's tiles.
    EXPECT_EQ(w->videoPanelWidget()->streams(), QList<MediaWidget*>({ camera }));
}

TEST_F(VideoPanelTest, ShareWindowSizes)
{
    // The three results agree with this sum: add 180 to both sides, keep each between 40% and 80%
    // of the screen's, then add 26 to the height. 640x480 gives 820x660, then 686. 100x100 gives
    // 280x280, raised to 768x432, then 458. 1920x1080 gives 2100x1260, cut to 1536x864, then 890.
    EXPECT_EQ(RoomWidget::shareWindowSize(640, 480, QSize(1920, 1080)), QSize(820, 686));
    EXPECT_EQ(RoomWidget::shareWindowSize(100, 100, QSize(1920, 1080)), QSize(768, 458));
    EXPECT_EQ(RoomWidget::shareWindowSize(1920, 1080, QSize(1920, 1080)), QSize(1536, 890));

    MediaWidget* share = startRemote(9, 42, 1, QStringLiteral("Bob"));
    const QRect area = w->shareWindowScreen()->availableGeometry();
    const QSize size = RoomWidget::shareWindowSize(640, 480, area.size());
    EXPECT_EQ(share->size(), size);
    EXPECT_EQ(share->geometry().center(), area.center());
    EXPECT_EQ(share->windowTitle(), w->roomName() + QStringLiteral(" - Desktop sharing by Bob"));
    EXPECT_FALSE(share->windowFlags() & Qt::WindowCloseButtonHint);
}

// Stands in for a machine without a usable screen by overriding the lookup, so the test does not
// depend on the displays really present.
class NoScreenRoom : public ProbeRoom {
public:
    using ProbeRoom::ProbeRoom;
    QScreen* shareWindowScreen() const override { return nullptr; }
};

TEST_F(VideoPanelTest, WithoutAScreenTheShareStaysHiddenAndIsLogged)
{
    NoScreenRoom room(2, &host, &model);
    testsupport::LogCapture log;
    // Routes Qt's messages through the program's own handler, so that a warning from the start can
    // reach the log being captured. The earlier handler is put back right after the call, before
    // any check can leave the test.
    QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
    room.onStartVideo(9, 42, 1, 0, QStringLiteral("Bob"), 640, 480);
    qInstallMessageHandler(previous);
    EXPECT_EQ(log.count(QStringLiteral("No screen found to display share window")), 1);
    auto* share = dynamic_cast<MediaWidget*>(room.findStream(42, 9, 1));
    ASSERT_NE(share, nullptr);
    EXPECT_FALSE(share->isVisible());
}

// The mark in the people list belongs to the user, not to one stream. Bob has cameras 5 and 6:
// stopping 5 leaves it on, and it goes off when 6 stops as well.
TEST_F(VideoPanelTest, StopTakesTheTileDownLaterAndKeepsTheOtherCameraIndicator)
{
    addPerson(42, QStringLiteral("Bob"));
    MediaWidget* first = startRemote(5, 42);
    startRemote(6, 42);
    EXPECT_TRUE(cameraIndicator(42));
    // A QPointer turns null when its object is destroyed, which lets the test tell a tile that has
    // merely left the list from one that is deleted.
    QPointer<MediaWidget> gone = first;
    testsupport::LogCapture log;
    w->onStopVideo(5, 42);
    EXPECT_EQ(log.count(QStringLiteral("STOP stream 5 42.   room(id=")), 1);
    // Deleted later, never at once.
    EXPECT_FALSE(gone.isNull());
    EXPECT_EQ(w->mediaTiles().size(), 1);
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(cameraIndicator(42));
    w->onStopVideo(6, 42);
    EXPECT_FALSE(cameraIndicator(42));
    // A stop of a stream that is not there still follows the tiles.
    w->onStopVideo(77, 42);
    EXPECT_FALSE(cameraIndicator(42));
}

TEST_F(VideoPanelTest, AStopInsideOneOfTheTilesOwnSignalsIsSafe)
{
    MediaWidget* tile = startRemote(5, 42);
    // The slot runs directly inside the emit, so the stop happens while the tile's own signal is
    // still on the call stack. Deleting the tile at once would return into a destroyed object;
    // deletion has to wait for flushDeletes().
    QObject::connect(tile, &MediaWidget::isSpeaking, w, [this](MediaWidget*) { w->onStopVideo(5, 42); });
    emit tile->isSpeaking(tile);
    flushDeletes();
    EXPECT_TRUE(w->mediaTiles().isEmpty());
}

TEST_F(VideoPanelTest, ALocalStartRefusedByTheSessionChangesNothing)
{
    // No camera request: the session refuses.
    EXPECT_FALSE(w->startLocalVideo(true, 1));
    EXPECT_TRUE(w->mediaTiles().isEmpty());
    MediaWidget* local = startLocal();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->m_userId, kOwnId);
    EXPECT_EQ(local->m_streamId, w->cameraOneStreamId());
    EXPECT_EQ(local->cameraIndex(), 1);
    EXPECT_EQ(local->parentWidget(), w->tileParent());
    // Asked again for a camera that already streams: refused, still one tile.
    EXPECT_FALSE(w->startLocalVideo(true, 1));
    EXPECT_EQ(w->mediaTiles().size(), 1);
}

TEST_F(VideoPanelTest, SpeakerToPinPinsTheCurrentSpeaker)
{
    MediaWidget* a = startRemote(5, 42);
    MediaWidget* b = startRemote(6, 43);
    w->onVideoPanelLayoutChanged(VideoPanelSpeaker);
    // The second tile is made the speaker, because pinning the first would look the same as the
    // fallback that pins the first stream when there is no speaker.
    emit b->isSpeaking(b);
    VideoPanelWidget* panel = w->videoPanelWidget();
    EXPECT_EQ(panel->currentSpeaker(), b);
    w->onVideoPanelLayoutChanged(VideoPanelPinned);
    EXPECT_EQ(panel->pinnedStream(), b);
    EXPECT_TRUE(b->isPinned());
    EXPECT_FALSE(a->isPinned());
    EXPECT_EQ(w->currentVideoLayout(), VideoPanelPinned);
}

// Nobody has spoken, so switching to Pin has no tile to carry over. The pin stays empty until the
// layout runs, which then takes the first stream and logs that once.
TEST_F(VideoPanelTest, GalleryToPinPinsTheFirstStreamAtTheNextLayout)
{
    MediaWidget* a = startRemote(5, 42);
    startRemote(6, 43);
    VideoPanelWidget* panel = w->videoPanelWidget();
    testsupport::LogCapture log;
    // The panel is hidden over the stage: the layout runs directly.
    w->onVideoPanelLayoutChanged(VideoPanelPinned);
    EXPECT_EQ(panel->pinnedStream(), a);
    EXPECT_EQ(log.count(QStringLiteral("pinnedStream is NULL or no longer exists. assign new pinned")), 1);
    EXPECT_TRUE(a->isPinned());
}

TEST_F(VideoPanelTest, UnpinningReturnsToGalleryAndPinningAnotherUnpinsTheOld)
{
    MediaWidget* a = startRemote(5, 42);
    MediaWidget* b = startRemote(6, 43);
    VideoPanelWidget* panel = w->videoPanelWidget();
    // Clicking the button goes the whole way from tile to room to panel: the first pin also
    // switches the room from Gallery to Pin, without a layout change being asked for.
    a->pinButton()->click();
    EXPECT_EQ(panel->pinnedStream(), a);
    EXPECT_EQ(w->currentVideoLayout(), VideoPanelPinned);
    b->pinButton()->click();
    EXPECT_EQ(panel->pinnedStream(), b);
    EXPECT_FALSE(a->isPinned());
    b->pinButton()->click();
    EXPECT_EQ(panel->pinnedStream(), nullptr);
    EXPECT_EQ(w->currentVideoLayout(), VideoPanelGallery);
    EXPECT_EQ(panel->layout(), VideoPanelGallery);
}

TEST_F(VideoPanelTest, ADeletedSpeakerReadsNullAndANewTileIsNotTakenForIt)
{
    MediaWidget* a = startRemote(5, 42);
    startRemote(6, 43);
    emit a->isSpeaking(a);
    EXPECT_EQ(w->videoPanelWidget()->currentSpeaker(), a);
    w->onStopVideo(5, 42);
    flushDeletes();
    EXPECT_EQ(w->videoPanelWidget()->currentSpeaker(), nullptr);
    // A new tile may be given the memory of the deleted one. If the panel kept a bare address, it
    // could take this tile for the old speaker.
    startRemote(8, 44);
    EXPECT_EQ(w->videoPanelWidget()->currentSpeaker(), nullptr);
}

TEST_F(VideoPanelTest, PictureInPictureInsetsTheLocalTileAndStoppingTheHostPutsItBack)
{
    setOption("videoPicInPic", true);
    w->setVideoLayout(VideoLayoutPopout);
    VideoPanelWidget* panel = w->videoPanelWidget();
    w->onVideoPanelLayoutChanged(VideoPanelSpeaker);
    MediaWidget* local = startLocal();
    MediaWidget* remote = startRemote(5, 42);
    ASSERT_TRUE(local->isPicInPic());
    panel->resize(640, 480);
    panel->relayout();
    // The largest 4:3 tile for this panel: 477 high gives 477 * 4 / 3 = 636 wide.
    EXPECT_EQ(remote->geometry(), QRect(2, 1, 636, 477));
    EXPECT_EQ(local->parentWidget(), remote);
    // Relative to the host tile, which is now the parent: the 160x120 inset starts at 476,357 and
    // ends in the host's bottom right corner.
    EXPECT_EQ(local->geometry(), QRect(636 - 160, 477 - 120, 160, 120));
    EXPECT_EQ(panel->pipOwnTile(), local);
    EXPECT_EQ(panel->pipHostTile(), remote);
    // Speaker was chosen above, yet the room reports Gallery once picture-in-picture is in use.
    EXPECT_EQ(w->currentVideoLayout(), VideoPanelGallery);
    // The local tile is a child of the host here, and Qt destroys children with their parent. It
    // must therefore be moved out before the host's delayed deletion runs.
    w->onStopVideo(5, 42);
    EXPECT_EQ(local->parentWidget(), w->tileParent());
    EXPECT_EQ(panel->pipOwnTile(), nullptr);
    EXPECT_EQ(panel->pipHostTile(), nullptr);
}

TEST_F(VideoPanelTest, OverTheStageTheTilesFillTheBottomBandFromTheRight)
{
    auto* board = new QWidget(w->centerStageWidget());
    w->centerStageWidget()->setWhiteBoard(board);
    w->show();
    board->show();
    w->centerStageWidget()->show();
    MediaWidget* a = startRemote(5, 42);
    MediaWidget* b = startRemote(6, 43);
    MediaWidget* c = startRemote(7, 44);
    VideoPanelWidget* panel = w->videoPanelWidget();
    panel->relayout();
    EXPECT_EQ(a->size(), b->size());
    EXPECT_EQ(a->y(), c->y());
    // QRect::right() is x + width - 1, so right() + 1 would touch the next tile and + 2 leaves one
    // pixel between them: a tile at 100 that is 50 wide has right() 149, and its neighbour starts
    // at 151.
    EXPECT_EQ(b->geometry().right() + 2, c->x());
    EXPECT_EQ(a->geometry().right() + 2, b->x());
    EXPECT_GT(c->x(), a->x());
    // The tool bar sits on the first tile.
    EXPECT_EQ(panel->toolbar()->pos(), a->pos());
}

TEST_F(VideoPanelTest, ClosingThePopOutWindowMovesTheTilesOverTheStageAndKeepsItsGeometry)
{
    MediaWidget* tile = startRemote(5, 42);
    w->setVideoLayout(VideoLayoutPopout);
    VideoPanelWidget* panel = w->videoPanelWidget();
    EXPECT_TRUE(panel->isWindow());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(tile->parentWidget(), panel);
    panel->setGeometry(150, 160, 700, 500);
    // Closing by hand counts as choosing the stage: the room's position changes and the tiles get
    // the stage as parent. The window's geometry is kept until the next pop-out, which uses it
    // once and clears it.
    panel->close();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(w->currentVideoPosition(), VideoLayoutCenter);
    EXPECT_EQ(tile->parentWidget(), w->centerStageWidget());
    EXPECT_FALSE(panel->savedGeometry().isEmpty());
    w->setVideoLayout(VideoLayoutPopout);
    EXPECT_EQ(panel->size(), QSize(700, 500));
    EXPECT_TRUE(panel->savedGeometry().isEmpty());
}

TEST_F(VideoPanelTest, ResetWindowGeometryMovesThePanelTo100And100At640By480)
{
    startRemote(5, 42);
    w->setVideoLayout(VideoLayoutPopout);
    VideoPanelWidget* panel = w->videoPanelWidget();
    panel->setGeometry(300, 200, 900, 700);
    w->relayoutVideoPanel();
    EXPECT_EQ(panel->size(), QSize(640, 480));
    EXPECT_EQ(panel->pos(), QPoint(100, 100));
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(VideoPanelTest, ASecondDisplayThatDoesNotExistGivesTheNormalPlacement)
{
    // The case only means something with a single display. Checked before the option is switched
    // on, so that stopping here leaves nothing to undo.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    setOption("videoSecondDisplay", true);
    startRemote(5, 42);
    w->setVideoLayout(VideoLayoutPopout);
    VideoPanelWidget* panel = w->videoPanelWidget();
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->pos(), QPoint(100, 100));
    EXPECT_EQ(panel->size(), QSize(640, 480));
    EXPECT_TRUE(panel->isVisible());
    setOption("videoSecondDisplay", false);
}

TEST_F(VideoPanelTest, TheLeftPaneHoldsThePanelFirst)
{
    MediaWidget* tile = startRemote(5, 42);
    w->setVideoLayout(VideoLayoutLeft);
    VideoPanelWidget* panel = w->videoPanelWidget();
    EXPECT_EQ(RoomWidgetTestAccess(w).leftSplitter()->widget(0), panel);
    EXPECT_EQ(tile->parentWidget(), panel);
    EXPECT_EQ(w->tileParent(), panel);
    w->onStopVideo(5, 42);
    // The room window is not shown in this test, so isVisible() would be false in any case.
    // isVisibleTo(w) asks whether the panel would show if the room did, and so proves that losing
    // the last stream hid it.
    EXPECT_FALSE(panel->isVisibleTo(w));
}

TEST_F(VideoPanelTest, WithNoStreamsTheToolBarIsHidden)
{
    w->setVideoLayout(VideoLayoutPopout);
    VideoPanelWidget* panel = w->videoPanelWidget();
    startRemote(5, 42);
    panel->relayout();
    EXPECT_EQ(panel->toolbar()->parentWidget(), panel);
    EXPECT_EQ(panel->toolbar()->pos(), QPoint(2, 2));
    // Shown explicitly first, so that the final check proves the layout without streams hides it,
    // and not that it was hidden all along.
    panel->toolbar()->show();
    w->onStopVideo(5, 42);
    panel->relayout();
    EXPECT_FALSE(panel->toolbar()->isVisible());
}

} // namespace
