#pragma once
// The centre stage of a room window: its tool bar at the top, the whiteboard below it and, while the
// video panel sits over the stage, the panel's tiles floating on it. What it needs of the video panel
// and of the room window it reaches through the two small interfaces below. GUI thread only.
#include "ui/content/roomContentView.h"
#include "ui/foundation/videoLayouts.h"

#include <QPointer>

// The room's video panel as the stage moves it between its three places.
class StageVideoPanel {
public:
    virtual QWidget* panelWidget() = 0;
    virtual void setPosition(VideoLayouts position) = 0;
    virtual void relayout() = 0;
    // Makes the panel a top-level window; one about to show takes back the window geometry it saved, if
    // any, and a hidden one keeps it for when it shows.
    virtual void becomeWindow(bool showing) = 0;

protected:
    ~StageVideoPanel() = default;
};

// The room window as the stage moves the panel.
class StageHost {
public:
    // Remembers the widget as the tile parent and moves every camera tile into it, showing each.
    virtual void moveCameraTiles(QWidget* parent) = 0;
    virtual int cameraTileCount() const = 0;
    // Puts the panel into the left pane, as its first widget, and re-lays out the pane.
    virtual void dockVideoPanelLeft(QWidget* panel) = 0;
    virtual void cleanLeftPane(bool resize) = 0;
    virtual void cleanCenterStage() = 0;

protected:
    ~StageHost() = default;
};

class CenterStageWidget : public RoomContentView {
    Q_OBJECT
public:
    CenterStageWidget(StageHost* host, QWidget* parent);
    ~CenterStageWidget() override;

    void setVideoPanel(StageVideoPanel* panel) { m_panel = panel; }
    // The room's whiteboard (not owned), set once by the room window.
    void setWhiteBoard(QWidget* whiteBoard) { m_whiteBoard = whiteBoard; }
    QWidget* whiteBoard() const { return m_whiteBoard; }
    bool whiteBoardVisible() const { return m_whiteBoard && m_whiteBoard->isVisible(); }
    QWidget* toolBar() const { return m_toolBar; }
    // round(30 x s).
    int toolBarHeight() const;
    VideoLayouts videoPosition() const { return m_videoPosition; }
    // Moves the video panel and the camera tiles to the position.
    void setVideoPosition(VideoLayouts position);
    // Tool bar at the top, whiteboard below it, and the panel's area in position Center.
    void layoutStage();
    // Fit to page (default on) and the pointer type (0 none) that new tiles take.
    bool stretch() const { return m_stretch; }
    int pointerType() const { return m_pointerType; }
    // The tile being dragged, null when none.
    void setDraggedTile(QWidget* tile) { m_draggedTile = tile; }
    QWidget* draggedTile() const { return m_draggedTile; }

    Guid itemId() const override { return Guid(); }
    void applyPermissions() override { }
    void applyScaleFactor(double factor) override;
    double scaleFactor() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StageHost* m_host;
    StageVideoPanel* m_panel = nullptr;
    QPointer<QWidget> m_whiteBoard;
    QPointer<QWidget> m_draggedTile;
    QWidget* m_toolBar = nullptr;
    VideoLayouts m_videoPosition = VideoLayoutCenter;
    bool m_stretch = true;
    int m_pointerType = 0;
    double m_scale = 1.0;
};
