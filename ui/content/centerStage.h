#pragma once
// The centre stage of a room window: its tool bar at the top, the whiteboard below it and, while the
// video panel sits over the stage, the panel's tiles floating on it. What it needs of the video panel
// and of the room window it reaches through the two small interfaces below. GUI thread only.
#include "store/permissionIdTypes.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/videoLayouts.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>

// The drawing tools of the stage, in the order a clean-up switches them on again.
enum class StageTool { Text, Pencil, Calligraphy, HiLiter, Oval, FilledOval, Square, FilledSquare, Line };

// What the tool bar chose, shared by the whiteboard and the media tiles. The text tool and the
// highlighter have colours of their own; the other tools share the pen colour.
struct StageToolState {
    QList<StageTool> selected;
    QColor penColour { Qt::red };
    QColor textColour { Qt::black };
    QColor hiLiterColour { Qt::yellow };
    int pointerType = 0;
    bool stretch = true;

    QColor colourOf(StageTool tool) const;
};

// The board that draws on the stage (the room's whiteboard), as the stage and the room set it up.
class StageBoard {
public:
    virtual void reset() = 0;
    // A null picture empties the background; resize lets the board size its scene again.
    virtual void setBackgroundPixmap(const QPixmap& picture, bool resize) = 0;
    virtual void setItemId(const Guid& itemId) = 0;
    virtual Guid itemId() const = 0;
    // The item's data is a picture (data type 2): the board enlarges its scene for large images.
    virtual void setImageBased(bool on) = 0;
    virtual void setTool(StageTool tool) = 0;
    virtual void setAnnotationColor(const QColor& colour) = 0;
    virtual void setPointerType(int type) = 0;
    virtual void setFitToView(bool fit) = 0;

    // ---- The tool bar's choices ----
    // One drawing tool on, or off back to selection.
    virtual void setDrawingTool(StageTool tool, bool on)
    {
        if (on)
            setTool(tool);
    }
    virtual void setSelectTool() { }
    // The colour the board draws with; invalid when it keeps none.
    virtual QColor annotationColor() const { return QColor(); }
    virtual void eraseAllAnnotations() { }
    virtual void repaintBoard() { }
    // The whole board as one picture, and the size of its drawing area, for printing.
    virtual QPixmap renderToPixmap() { return QPixmap(); }
    virtual QSize drawingAreaSize() const { return QSize(); }

protected:
    ~StageBoard() = default;
};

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
    // The content type of the item on the stage as the cache knows it; -1 without one.
    virtual int stageItemType() = 0;
    virtual bool stagePermission(RoomPermission permission) const = 0;
    // The room's media tiles: how many there are, the tools and pointer applied to each, and the fit mode
    // of every tile but the shared screens.
    virtual int mediaTileCount() const = 0;
    virtual void applyTileTools(const StageToolState& tools) = 0;
    virtual void setTileStretch(bool fit) = 0;

    // ---- The tool bar's needs ----
    // Every media tile, in the order of the room's media list: a drawing tool on or off, Select, the
    // colour, erasing its annotations (for everybody).
    virtual void setTileTool(StageTool tool, bool on) = 0;
    virtual void setTileSelectTool() = 0;
    virtual void setTileAnnotationColor(const QColor& colour) = 0;
    virtual void eraseTileAnnotations() = 0;
    // Every tile takes the pointer kind; with hideOwn the local user's pointer also leaves each tile, here
    // and for everybody.
    virtual void setTilePointerType(int kind, bool hideOwn) = 0;
    // A pointer message of the local user on the whiteboard's stream, sent and applied here too.
    virtual void sendBoardPointer(int x, int y, int kind) = 0;
    virtual int videoStreamCount() const = 0;
    virtual bool centerStageInUse() const = 0;
    // The task-list, notes and table views are all hidden.
    virtual bool centralViewsHidden() const = 0;
    // The room window's reduced layout, which shows no paging.
    virtual bool reducedLayout() const = 0;
    // The window the stage's dialogs belong to.
    virtual QWidget* dialogParent() = 0;
    // The room session is open: it was not left, ejected or closed.
    virtual bool roomOpen() const = 0;
    virtual void closeRoom() = 0;
    // The open print dialog or preview, which a closing room waits for; null once it is gone.
    virtual void setPrintDialog(QWidget* dialog) = 0;
    virtual void pageLeft() = 0;
    virtual void pageRight() = 0;
    // Closes what the stage shows (the whiteboard and its item).
    virtual void closeStageContent() = 0;
    // Arms the room window's hidden game and opens it.
    virtual void openTimeKiller() = 0;
    // The name of the whiteboard's content item, empty when the item is not found.
    virtual QString boardItemName() = 0;
    // Renders the whiteboard's item off screen into the file; false when nothing was written.
    virtual bool exportBoardImage(const QString& path) = 0;

protected:
    ~StageHost() = default;
};

class CenterStageToolBar;

class CenterStageWidget : public RoomContentView {
    Q_OBJECT
public:
    CenterStageWidget(StageHost* host, QWidget* parent);
    ~CenterStageWidget() override;

    void setVideoPanel(StageVideoPanel* panel) { m_panel = panel; }
    // The room's whiteboard (not owned), set once by the room window.
    void setWhiteBoard(QWidget* whiteBoard, StageBoard* board = nullptr)
    {
        m_whiteBoard = whiteBoard;
        m_board = board;
    }
    QWidget* whiteBoard() const { return m_whiteBoard; }
    // The whiteboard's drawing side; null while there is none.
    StageBoard* board() const { return m_whiteBoard ? m_board : nullptr; }
    // Shown on the stage, also while the stage itself is hidden (the stage shows because of it).
    bool whiteBoardVisible() const { return m_whiteBoard && !m_whiteBoard->isHidden(); }
    QWidget* toolBar() const { return m_toolBar; }
signals:
    // Print, export and paging were shown or hidden.
    void toolVisibilityChanged();

public:
    // round(30 x s).
    int toolBarHeight() const;
    // Moves the video panel and the camera tiles to the position.
    void setVideoPosition(VideoLayouts position);
    // Tool bar at the top, whiteboard below it, and the panel's area in position Center.
    void layoutStage();
    // Fit to page (default on) and the pointer type (0 none) that new tiles take.
    bool stretch() const { return m_tools.stretch; }
    int pointerType() const { return m_tools.pointerType; }
    const StageToolState& tools() const { return m_tools; }
    // The tool bar's choices; applyToolSettings carries them out.
    void setTools(const StageToolState& tools) { m_tools = tools; }
    // The end of every clean-up of the stage: the chosen tools, colours, pointer and fit mode go to the
    // whiteboard and to every tile again, and print, export and paging show only for pictures and
    // whiteboards, as the permissions allow.
    void applyToolSettings();
    // The fit mode for every tile but shared screens, and for the whiteboard where its item is fitted.
    void setStretch(bool fit);
    // Whether items of the content type are fitted to the view (documents, folders and the like never are).
    static bool fitsToView(int contentType);
    bool printShown() const { return m_printShown; }
    bool exportShown() const { return m_exportShown; }
    bool pagingShown() const { return m_pagingShown; }
    // The tile being dragged, null when none.
    void setDraggedTile(QWidget* tile) { m_draggedTile = tile; }
    QWidget* draggedTile() const { return m_draggedTile; }

    Guid itemId() const override { return Guid(); }
    void applyPermissions() override { }
    void applyScaleFactor(double factor) override;
    double scaleFactor() const { return m_scale; }

    // ---- The tool bar (centerStageToolBar.cpp) ----
    CenterStageToolBar* stageToolBar() const { return m_stageToolBar; }
    StageHost* host() const { return m_host; }
    // The pointer kind for the tiles and the whiteboard; a change tells everybody the old pointer went.
    void setPointerType(int kind);
    void setSelectTool();
    void setTextTool(bool on);
    void setPencilTool(bool on);
    void setCalligraphyTool(bool on);
    void setHighlighterTool(bool on);
    void setOvalTool(bool on);
    void setFilledOvalTool(bool on);
    void setSquareTool(bool on);
    void setFilledSquareTool(bool on);
    void setLineTool(bool on);
    void setDrawingTool(StageTool tool, bool on);
    void setAnnotationColor(const QColor& colour);
    void eraseAllAnnotations();
    void setPageNumbers(int current, int count);
    void setPrintVisible(bool visible);
    void setExportVisible(bool visible);
    void setPagingVisible(bool visible);
    // Hiding pointers also selects no pointer; hiding tools also selects no tool.
    void setPointersVisible(bool visible);
    void setToolsVisible(bool visible);
    void showMoreButtons();
    // Paging by permission 39 while the whiteboard shows; the tool bar while there is a video stream or
    // a shown whiteboard.
    void updateToolsVisibility();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CenterStageToolBar* m_stageToolBar = nullptr;
    StageHost* m_host;
    StageVideoPanel* m_panel = nullptr;
    QPointer<QWidget> m_whiteBoard;
    StageBoard* m_board = nullptr;
    QPointer<QWidget> m_draggedTile;
    QWidget* m_toolBar = nullptr;
    VideoLayouts m_videoPosition = VideoLayoutCenter;
    StageToolState m_tools;
    bool m_printShown = false;
    bool m_exportShown = false;
    bool m_pagingShown = false;
    double m_scale = 1.0;
};
