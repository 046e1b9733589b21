#pragma once
// The room window's video panel: it arranges the room's camera tiles in one of three layouts (Gallery,
// Speaker, Pin) and sits over the centre stage, in the left pane or in a window of its own (a top-level
// window that is still the room window's child, so that it goes with the room). The tiles
// belong to the room session's media list; the panel only places them. GUI thread only.
#include "ui/content/centerStage.h"
#include "ui/foundation/videoLayouts.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

class MediaWidget;
class RoomWidget;
class VideoConfigToolbar;

class VideoPanelWidget : public QWidget, public StageVideoPanel {
    Q_OBJECT
public:
    VideoPanelWidget(RoomWidget* room, QWidget* parent);
    ~VideoPanelWidget() override;

    // The room's tiles the panel arranges, in list order, without those in a window of their own.
    QList<MediaWidget*> streams() const;

    // ---- StageVideoPanel ----
    QWidget* panelWidget() override { return this; }
    void setPosition(VideoLayouts position) override;
    void relayout() override;
    void becomeWindow(bool showing) override;

    void layoutStreams(int x, int y, int width, int height);
    // Without streams the panel only becomes a window, keeping its saved geometry.
    void showAsWindow();
    void resetWindowGeometry();

    VideoLayouts position() const { return m_position; }
    VideoPanelLayout layout() const { return m_layout; }
    MediaWidget* currentSpeaker() const;
    MediaWidget* pinnedStream() const;
    MediaWidget* pipOwnTile() const;
    MediaWidget* pipHostTile() const;
    // The host tile's stream stopped: the inset goes back to the tile parent.
    void releasePicInPic(QWidget* tileParent);
    // In a window of its own that shows no tile but the one leaving: the window geometry is kept (when
    // none is kept yet) and the window hides, until a tile shows in it again.
    void hideWindow(const MediaWidget* leaving);
    const QByteArray& savedGeometry() const { return m_savedGeometry; }
    VideoConfigToolbar* toolbar() const;

    // The two client options of the main window, group "Settings".
    static bool picInPicOption();
    static bool secondDisplayOption();

public slots:
    void onIsSpeaking(MediaWidget* tile);
    void onVideoLayoutChanged(VideoPanelLayout layout);
    void onIsPinnedChanged(MediaWidget* tile, bool pinned);
    void onToolbarVideoPositionChanged(VideoLayouts position);
    void onToolbarVideoLayoutChanged(VideoPanelLayout layout);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isStream(const MediaWidget* tile) const;
    void overStageLayout(int x, int y, int width, int height);
    // False when the grid ran instead.
    bool picInPicLayout(int x, int y, int width, int height);
    void placeToolbar(QPoint at);
    // The first local camera tile in picture-in-picture, null when none.
    MediaWidget* localPicInPicTile() const;
    void turnOffPicInPic(MediaWidget* tile);
    void saveWindowGeometry();
    // Turns the panel into a top-level window (still the room window's child) when it is not one.
    void becomeTopLevel();

    VideoLayouts m_position;
    RoomWidget* m_room;
    // Tiles may be deleted while a field names them; guarded pointers then read null, so a new tile at
    // a freed address is never taken for the old one.
    QPointer<MediaWidget> m_pipOwnTile;
    QPointer<MediaWidget> m_pipHostTile;
    QByteArray m_savedGeometry;
    VideoPanelLayout m_layout;
    QPointer<MediaWidget> m_currentSpeaker;
    QPointer<MediaWidget> m_pinnedStream;
    // Lives with the tile parent, which may go first.
    QPointer<VideoConfigToolbar> m_toolbar;
};
