/*
 * Arranges the room's camera tiles and keeps the panel's window, pin, speaker and
 * picture-in-picture state. Tiles are read afresh from the room for each layout pass, and relayout
 * picks the grid, the floating tiles or picture-in-picture from the position, the white board and
 * the stored option. Tool bar choices go to the room first, while changes of speaker, pin or
 * layout update the fields here and then lay out again. Tile fields are guarded pointers, yet they
 * are still checked against the current list, because a living tile can leave the panel for its
 * own window.
 */
#include "ui/room/videoPanelWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "ui/foundation/videoConfigToolBar.h"
#include "ui/room/roomWidget.h"
#include "ui/room/videoPanelLayout.h"
#include "ui/sharing/mediaWidget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cmath>

namespace {

// Reads the store on each call, so a changed option counts from the next layout or move on; a
// missing key reads as false.
bool settingsFlag(const char* key)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    return store.value(QLatin1String(key), false).toBool();
}

} // namespace

VideoPanelWidget::VideoPanelWidget(RoomWidget* room, QWidget* parent)
    : QWidget(parent)
    , m_position(room->currentVideoPosition())
    , m_room(room)
    , m_layout(room->currentVideoLayout())
{
    setObjectName(QStringLiteral("videoPanel"));
    // The bar is a child of the tile parent, not of this panel, so hiding or deleting the panel
    // does not do the same to the bar.
    m_toolbar = new VideoConfigToolbar(m_position, m_layout, room->tileParent());
    m_toolbar->hide();
    connect(
        m_toolbar, &VideoConfigToolbar::videoPositionChanged, this, &VideoPanelWidget::onToolbarVideoPositionChanged);
    connect(m_toolbar, &VideoConfigToolbar::videoLayoutChanged, this, &VideoPanelWidget::onToolbarVideoLayoutChanged);
    move(100, 100);
    resize(640, 480);
    setStyleSheet(QStringLiteral("color:black; background-color: none;"));
}

VideoPanelWidget::~VideoPanelWidget()
{
    // The tool bar lives with the tile parent, which may outlive the panel.
    delete m_toolbar.data();
}

// These getters are defined here because converting a QPointer needs the complete class, which the
// header only forward-declares.
VideoConfigToolbar* VideoPanelWidget::toolbar() const
{
    return m_toolbar;
}
MediaWidget* VideoPanelWidget::currentSpeaker() const
{
    return m_currentSpeaker;
}
MediaWidget* VideoPanelWidget::pinnedStream() const
{
    return m_pinnedStream;
}
MediaWidget* VideoPanelWidget::pipOwnTile() const
{
    return m_pipOwnTile;
}
MediaWidget* VideoPanelWidget::pipHostTile() const
{
    return m_pipHostTile;
}

bool VideoPanelWidget::picInPicOption()
{
    return settingsFlag("videoPicInPic");
}
bool VideoPanelWidget::secondDisplayOption()
{
    return settingsFlag("videoSecondDisplay");
}

QList<MediaWidget*> VideoPanelWidget::streams() const
{
    QList<MediaWidget*> out;
    for (MediaWidget* tile : m_room->mediaTiles())
        if (!tile->ownWindow())
            out.append(tile);
    return out;
}

bool VideoPanelWidget::isStream(const MediaWidget* tile) const
{
    // Compares addresses only and never reads through the tile; the cast is there because the list
    // holds non-const pointers.
    return tile && streams().contains(const_cast<MediaWidget*>(tile));
}

void VideoPanelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipping(true);
    painter.fillRect(rect(), QColor(0, 0, 0, 190));
}

void VideoPanelWidget::saveWindowGeometry()
{
    // The first save wins until the geometry is restored or reset, so hiding an already saved
    // window does not overwrite it. The window state is reset only after the bytes are taken, so
    // they still record a maximized window.
    if (m_savedGeometry.isEmpty()) {
        m_savedGeometry = saveGeometry();
        setWindowState(Qt::WindowNoState);
    }
}

void VideoPanelWidget::hideWindow(const MediaWidget* leaving)
{
    if (m_position != VideoLayoutPopout || !isVisible())
        return;
    // A window that would still show other tiles stays.
    for (MediaWidget* tile : streams())
        if (tile != leaving)
            return;
    saveWindowGeometry();
    hide();
}

void VideoPanelWidget::closeEvent(QCloseEvent* event)
{
    if (m_position != VideoLayoutPopout)
        return;
    // Closing the separate window means moving the video back to the centre. The event is ignored
    // so that Qt does not carry out the close itself, and the geometry is saved before the room
    // changes the layout.
    saveWindowGeometry();
    event->ignore();
    hide();
    m_room->setVideoLayout(VideoLayoutCenter);
}

void VideoPanelWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void VideoPanelWidget::relayout()
{
    int top = 0;
    // While the panel is hidden the tiles start lower, by 30 pixels at 96 dpi or 45 at 144 dpi.
    if (!isVisible()) {
        const QScreen* own = screen() ? screen() : QGuiApplication::primaryScreen();
        const double s = own ? own->logicalDotsPerInch() / 96.0 : 1.0;
        top = int(std::lround(30 * s));
    }
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    const bool pip = picInPicOption();
    CenterStageWidget* stage = m_room->centerStageWidget();
    const bool whiteBoard = stage && stage->whiteBoardVisible();
    bool overStage = false;
    // The left pane uses the grid whatever the options say. The white board matters only in the
    // centre, where the tiles float over it; a separate window goes on to picture-in-picture or
    // the grid.
    if (m_position == VideoLayoutLeft)
        layoutStreams(0, top, w, h);
    else if (m_position == VideoLayoutCenter && whiteBoard) {
        overStageLayout(0, top, w, h);
        overStage = true;
    } else if (pip)
        picInPicLayout(0, top, w, h);
    else
        layoutStreams(0, top, w, h);
    if (!m_toolbar)
        return;
    if (streams().isEmpty())
        m_toolbar->hide();
    else if (!overStage)
        placeToolbar(QPoint(2, top + 2));
}

void VideoPanelWidget::layoutStreams(int x, int y, int width, int height)
{
    const QList<MediaWidget*> tiles = streams();
    const int n = tiles.size();
    if (n == 0)
        return;
    MediaWidget* large = nullptr;
    // A single tile is shown large in every layout, and in the Pin layout it also becomes the
    // pinned one.
    if (n == 1) {
        large = tiles.first();
        if (m_layout == VideoPanelPinned && m_pinnedStream != large) {
            m_pinnedStream = large;
            large->setPinned(true);
        }
    } else if (m_layout == VideoPanelSpeaker) {
        // A speaker that is gone or has moved to its own window is replaced by the first tile, so
        // the Speaker layout has a large tile whenever there are streams.
        if (!isStream(m_currentSpeaker)) {
            VLOG << "VideoPanelWidget::layoutStreams() - currentSpeaker is NULL or no longer exists. assign new "
                    "speaker";
            m_currentSpeaker = tiles.first();
        }
        large = m_currentSpeaker;
    } else if (m_layout == VideoPanelPinned) {
        if (!isStream(m_pinnedStream)) {
            VLOG << "VideoPanelWidget::layoutStreams() - pinnedStream is NULL or no longer exists. assign new pinned";
            m_pinnedStream = tiles.first();
            m_pinnedStream->setPinned(true);
        }
        large = m_pinnedStream;
    }
    // In Gallery with several tiles large is still null, so indexOf gives -1 and the grid has no
    // large tile.
    const QVector<QRect> places = videolayout::gridLayout(x, y, width, height, n, tiles.indexOf(large));
    for (int i = 0; i < n; ++i)
        if (!places[i].isNull())
            tiles[i]->setGeometry(places[i]);
}

void VideoPanelWidget::overStageLayout(int x, int y, int width, int height)
{
    const QList<MediaWidget*> tiles = streams();
    if (tiles.isEmpty())
        return;
    const QVector<QRect> places = videolayout::overStageLayout(x, y, width, height, tiles.size());
    for (int i = tiles.size() - 1; i >= 0; --i)
        tiles[i]->setGeometry(places[i]);
    // Tiles are placed from the last to the first, so the first one ends up leftmost when they
    // share a band, and the bar goes to its corner.
    placeToolbar(places.first().topLeft());
}

bool VideoPanelWidget::picInPicLayout(int x, int y, int width, int height)
{
    MediaWidget* local = nullptr;
    // The tile is filled in by the call and is read only when the call succeeds, so the order of
    // the two tests matters.
    if (!m_room->canShowPicInPic(local, false) || !local->isPicInPic()) {
        layoutStreams(x, y, width, height);
        return false;
    }
    MediaWidget* own = nullptr;
    MediaWidget* remote = nullptr;
    // With several remote tiles the last in the list becomes the host. Without any, nothing is
    // moved and the result is still true.
    for (MediaWidget* tile : streams()) {
        if (tile->m_userId == m_room->ownUserId())
            own = tile;
        else
            remote = tile;
    }
    if (!remote)
        return true;
    remote->setGeometry(videolayout::picInPicHostRect(x, y, width, height));
    remote->setPinned(false);
    if (own) {
        m_pipOwnTile = own;
        m_pipHostTile = remote;
        remote->showPicInPic(own);
        own->setPinned(false);
        // Once the inset is shown there is no pin and the layout is Gallery; the room is told, so
        // that its stored layout agrees.
        m_pinnedStream = nullptr;
        m_layout = VideoPanelGallery;
        m_room->setCurrentVideoLayout(VideoPanelGallery);
    }
    return true;
}

void VideoPanelWidget::releasePicInPic(QWidget* tileParent)
{
    if (m_pipOwnTile) {
        // QWidget::setParent hides the widget, hence the explicit show.
        m_pipOwnTile->setParent(tileParent);
        m_pipOwnTile->show();
    }
    m_pipOwnTile = nullptr;
    m_pipHostTile = nullptr;
}

void VideoPanelWidget::placeToolbar(QPoint at)
{
    if (!m_toolbar)
        return;
    // A change of parent hides the bar, so it is shown again by the timer below.
    m_toolbar->setParent(m_room->tileParent());
    m_toolbar->move(at);
    m_toolbar->raise();
    if (!m_toolbar)
        return;
    // The bar is the timers' context object, so they do not fire once it is deleted. The scale
    // factor is applied 25 ms after the show.
    QPointer<VideoConfigToolbar> bar = m_toolbar;
    QTimer::singleShot(100, m_toolbar, [bar] {
        if (bar)
            bar->show();
    });
    QTimer::singleShot(125, m_toolbar, [bar] {
        if (bar)
            QMetaObject::invokeMethod(bar, "applyScaleFactor");
    });
}

MediaWidget* VideoPanelWidget::localPicInPicTile() const
{
    if (!picInPicOption())
        return nullptr;
    for (MediaWidget* tile : streams())
        if (tile->isLocalPreview() && tile->isPicInPic())
            return tile;
    return nullptr;
}

void VideoPanelWidget::turnOffPicInPic(MediaWidget* tile)
{
    // The box is unchecked first, so the button handler already finds the new state. The callers
    // do not call relayout themselves on this path.
    tile->setPicInPicChecked(false);
    tile->onPicInPicButton();
}

void VideoPanelWidget::onIsSpeaking(MediaWidget* tile)
{
    if (tile == m_currentSpeaker)
        return;
    // The speaker is remembered in every layout, so a later switch to Speaker starts with the
    // latest one; only that layout needs new places at once.
    m_currentSpeaker = tile;
    if (m_layout == VideoPanelSpeaker)
        relayout();
}

void VideoPanelWidget::onVideoLayoutChanged(VideoPanelLayout layout)
{
    VLOG << "VideoPanelWidget::onVideoLayoutChanged: current = " << int(m_layout) << "; new = " << int(layout);
    if (layout == m_layout)
        return;
    // Leaving the Pin layout drops the pin, and the tile's own mark is cleared only if it is still
    // in the panel.
    if (m_layout == VideoPanelPinned) {
        if (isStream(m_pinnedStream))
            m_pinnedStream->setPinned(false);
        m_pinnedStream = nullptr;
    }
    // Going from Speaker to Pin keeps the same tile large. If the speaker is gone, the pin stays
    // null and layoutStreams picks the first tile.
    if (m_layout == VideoPanelSpeaker && layout == VideoPanelPinned) {
        if (isStream(m_currentSpeaker)) {
            m_pinnedStream = m_currentSpeaker;
            m_pinnedStream->setPinned(true);
        } else {
            m_pinnedStream = nullptr;
        }
    }
    m_layout = layout;
    if (MediaWidget* pip = localPicInPicTile()) {
        VLOG << "VideoPanelWidget::onVideoLayoutChanged: turn off PiP";
        turnOffPicInPic(pip);
    } else {
        relayout();
    }
}

void VideoPanelWidget::onIsPinnedChanged(MediaWidget* tile, bool pinned)
{
    if (!isStream(tile)) {
        VLOG << "VideoPanelWidget::onIsPinnedChanged: the new pinned stream does not exist";
        return;
    }
    // A deleted tile already reads null here; this check catches one that still exists but has
    // left the panel.
    if (m_pinnedStream && !isStream(m_pinnedStream)) {
        VLOG << "VideoPanelWidget::onIsPinnedChanged: current pinned stream no longer exists. clear it.";
        m_pinnedStream = nullptr;
    }
    VideoPanelLayout next = m_layout;
    bool newPin = false;
    // With A pinned, pinning B unpins A and keeps the Pin layout; unpinning B then gives Gallery,
    // whichever layout came before the pin. Unpinning a tile that is not the pinned one changes
    // neither pin nor layout.
    if (!m_pinnedStream) {
        if (pinned) {
            m_pinnedStream = tile;
            next = VideoPanelPinned;
            newPin = true;
        }
    } else if (m_pinnedStream == tile) {
        if (!pinned) {
            VLOG << "VideoPanelWidget::onIsPinnedChanged: current pinned stream is no longer pinned. clear it.";
            m_pinnedStream = nullptr;
            next = VideoPanelGallery;
        }
    } else if (pinned) {
        VLOG << "VideoPanelWidget::onIsPinnedChanged: clear the current pinned stream before updating the new pinned "
                "stream";
        m_pinnedStream->setPinned(false);
        m_pinnedStream = tile;
        next = VideoPanelPinned;
        newPin = true;
    }
    VLOG << "VideoPanelWidget::onIsPinnedChanged: current layout = " << int(m_layout) << ", new layout = " << int(next);
    if (next != m_layout) {
        m_layout = next;
        m_room->setCurrentVideoLayout(next);
    }
    // Only a new pin ends picture-in-picture; an unpin just lays out again.
    MediaWidget* pip = newPin ? localPicInPicTile() : nullptr;
    if (pip) {
        VLOG << "VideoPanelWidget::onIsPinnedChanged: turn off PiP";
        turnOffPicInPic(pip);
    } else {
        relayout();
    }
}

void VideoPanelWidget::onToolbarVideoPositionChanged(VideoLayouts position)
{
    m_room->onMoveVideoPosition(position);
}

void VideoPanelWidget::onToolbarVideoLayoutChanged(VideoPanelLayout layout)
{
    // The panel changes nothing itself here: the request goes to the room, and m_layout changes in
    // onVideoLayoutChanged.
    m_room->onVideoPanelLayoutChanged(layout);
}

void VideoPanelWidget::setPosition(VideoLayouts position)
{
    const int camera = m_room->cameraTileCount();
    CenterStageWidget* stage = m_room->centerStageWidget();
    const bool whiteBoard = stage && stage->whiteBoardVisible();
    // This compares with the old position, so it must run before m_position is assigned.
    bool show = camera > 0 && position != m_position;
    // With the second-display option on, the window's place comes from the screen, so leaving the
    // window does not save it.
    if (m_position == VideoLayoutPopout && position != VideoLayoutPopout && show && !secondDisplayOption())
        saveWindowGeometry();
    // A hidden panel asked to pop out is shown even if the position is unchanged; showAsWindow
    // still keeps it hidden when it has no streams.
    if (position == VideoLayoutPopout && isHidden())
        show = true;
    m_position = position;
    MediaWidget* local = nullptr;
    // The result and the tile are tested separately below: the left pane needs only the tile to
    // hide its button state, while the other positions also need the call to succeed.
    const bool passed = m_room->canShowPicInPic(local, true);
    if (position == VideoLayoutPopout) {
        setWindowTitle(m_room->windowTitle() + QStringLiteral(" - ") + RoomWidget::tr("Video"));
        if (local && passed)
            local->setPicInPicVisible(true);
        if (show)
            showAsWindow();
    } else if (position == VideoLayoutLeft) {
        if (local)
            local->setPicInPicVisible(false);
    } else if (local && passed && !whiteBoard) {
        local->setPicInPicVisible(true);
    }
}

void VideoPanelWidget::becomeTopLevel()
{
    // A window of its own that is still the room's child, so that it goes with the room window.
    if (!isWindow())
        setParent(m_room, Qt::Window);
}

void VideoPanelWidget::becomeWindow(bool showing)
{
    becomeTopLevel();
    // Without showing, the saved geometry is kept for later. Once restored it is cleared, so that
    // the next save records the window's new place.
    if (showing && !m_savedGeometry.isEmpty()) {
        restoreGeometry(m_savedGeometry);
        m_savedGeometry.clear();
    }
}

void VideoPanelWidget::showAsWindow()
{
    if (streams().isEmpty()) {
        // Nothing to show: a window that stays hidden keeps its saved geometry for when it shows.
        becomeTopLevel();
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    bool placed = false;
    if (secondDisplayOption() && screens.size() > 1) {
        // The second screen is used unless it sits at the origin, in which case a third one is
        // tried. A 1920 x 1080 screen at (1920, 0) gives a window of 1905 x 1040 there, and the
        // saved geometry stays untouched.
        QRect area = screens.at(1)->geometry();
        if (area.topLeft() == QPoint(0, 0) && screens.size() > 2)
            area = screens.at(2)->geometry();
        // A chosen screen that does not exist (or the origin again) gives the normal placement.
        if (area.topLeft() != QPoint(0, 0) && area.width() > 15 && area.height() > 40) {
            becomeTopLevel();
            resize(area.width() - 15, area.height() - 40);
            move(area.topLeft());
            placed = true;
        }
    }
    if (!placed) {
        becomeTopLevel();
        if (!m_savedGeometry.isEmpty()) {
            restoreGeometry(m_savedGeometry);
            m_savedGeometry.clear();
        } else {
            move(100, 100);
            resize(640, 480);
        }
    }
    show();
}

void VideoPanelWidget::resetWindowGeometry()
{
    m_savedGeometry.clear();
    move(100, 100);
    resize(640, 480);
    // For a visible separate window this applies the placement again, which may be the second
    // display instead of the default.
    if (m_position == VideoLayoutPopout && isVisible())
        showAsWindow();
}
