/*
 * Lays out the stage, moves the video panel between its places and hands the chosen tools to the
 * whiteboard and the media tiles. Geometry goes through layoutStage(), which runs after a resize,
 * a scale change or a move of the panel. The tool choices are kept in m_tools and sent out again
 * by applyToolSettings(), so they outlast a change of the item on the stage. The panel and the
 * whiteboard may both be absent, and each step checks for them.
 */
#include "ui/content/centerStage.h"

#include "ui/content/centerStageToolBar.h"

#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/models/roomContent.h"

#include <QResizeEvent>
#include <cmath>

QColor StageToolState::colourOf(StageTool tool) const
{
    if (tool == StageTool::Text)
        return textColour;
    if (tool == StageTool::HiLiter)
        return hiLiterColour;
    return penColour;
}

CenterStageWidget::CenterStageWidget(StageHost* host, QWidget* parent)
    : RoomContentView(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("centerStage"));
    setMinimumWidth(200);
    // Clicking the stage gives it the focus, so the tool bar's shortcuts work without the notes' taking them.
    setFocusPolicy(Qt::ClickFocus);
    m_stageToolBar = new CenterStageToolBar(this, host);
    m_toolBar = m_stageToolBar;
    m_toolBar->setObjectName(QStringLiteral("centerStageToolBar"));
    m_toolBar->hide();
}

CenterStageWidget::~CenterStageWidget() = default;

int CenterStageWidget::toolBarHeight() const
{
    return int(std::lround(30 * m_scale));
}

void CenterStageWidget::applyScaleFactor(double factor)
{
    // Zero, a negative factor or NaN falls back to 1.0. The scale is stored first because
    // layoutStage() reads it through toolBarHeight().
    m_scale = factor > 0 ? factor : 1.0;
    m_stageToolBar->applyScaleFactor();
    layoutStage();
}

void CenterStageWidget::setVideoPosition(VideoLayouts position)
{
    // True only when the panel enters or leaves the left pane; worked out before m_videoPosition
    // is overwritten, as it needs the old place.
    const bool cleanLeft
        = position != m_videoPosition && (position == VideoLayoutLeft || m_videoPosition == VideoLayoutLeft);
    m_videoPosition = position;
    // The position is kept even without a panel, but a panel set later isn't moved until the next
    // call.
    if (!m_panel)
        return;
    QWidget* panel = m_panel->panelWidget();
    m_panel->setPosition(position);
    // In the centre the stage itself becomes the parent of the tiles, and the panel turns into a
    // hidden child whose geometry layoutStage() still keeps up to date.
    if (position == VideoLayoutCenter) {
        m_host->moveCameraTiles(this);
        panel->hide();
        panel->setParent(this, Qt::Widget);
        m_host->cleanCenterStage();
    } else if (position == VideoLayoutLeft) {
        m_host->moveCameraTiles(panel);
        m_host->dockVideoPanelLeft(panel);
        m_host->cleanLeftPane(true);
        m_host->cleanCenterStage();
        panel->setVisible(m_host->cameraTileCount() > 0);
    } else {
        m_host->moveCameraTiles(panel);
        // Without camera tiles the panel still becomes a window, but a hidden one.
        const bool shown = m_host->cameraTileCount() > 0;
        m_panel->becomeWindow(shown);
        panel->setVisible(shown);
        m_host->cleanCenterStage();
    }
    if (cleanLeft)
        m_host->cleanLeftPane(false);
    layoutStage();
    // layoutStage() re-lays the panel only in the centre, so the other positions depend on this
    // call.
    m_panel->relayout();
}

void CenterStageWidget::layoutStage()
{
    const int t = toolBarHeight();
    int w = width();
    int h = height();
    // A stage not yet shown may have no useful size, so a scaled default stands in: at scale 1.25
    // that is 800 x 600, with a tool bar of 38 and 562 left for the whiteboard.
    if (!isVisible() && h < 200) {
        w = int(640 * m_scale);
        h = int(480 * m_scale);
    }
    m_toolBar->setGeometry(0, 0, w, t);
    if (m_whiteBoard)
        m_whiteBoard->setGeometry(0, t, w, h - t);
    if (m_videoPosition == VideoLayoutCenter && m_panel) {
        QWidget* panel = m_panel->panelWidget();
        panel->move(0, t);
        panel->resize(w, h - t);
        m_panel->relayout();
        panel->raise();
    }
}

void CenterStageWidget::resizeEvent(QResizeEvent* event)
{
    RoomContentView::resizeEvent(event);
    layoutStage();
}

// ---- Tool state ----

bool CenterStageWidget::fitsToView(int contentType)
{
    // A type not listed here, a newly added one included, counts as fitted.
    switch (contentType) {
    case ItemTypeUploadedFile:
    case ItemTypeFolder:
    case ItemTypeHandoutsFolder:
    case ItemTypeLeftTimer:
    case ItemTypeLeftSurvey:
    case ItemTypeBusinessCard:
    case ItemTypeImportedBusinessCard:
        return false;
    default:
        return true;
    }
}

void CenterStageWidget::applyToolSettings()
{
    const int type = m_host->stageItemType();
    const bool drawable = type == ItemTypeImage || type == ItemTypeWhiteboard;
    bool print = false;
    bool exportShown = false;
    bool paging = false;
    if (StageBoard* board = this->board()) {
        // Tools are applied in this order, not in the order of m_tools.selected: with Line and
        // Text selected, Text and its colour go first, and Line with the pen colour comes last.
        static constexpr StageTool kOrder[]
            = { StageTool::Text, StageTool::Pencil, StageTool::Calligraphy, StageTool::HiLiter, StageTool::Oval,
                  StageTool::FilledOval, StageTool::Square, StageTool::FilledSquare, StageTool::Line };
        for (StageTool tool : kOrder) {
            if (!m_tools.selected.contains(tool))
                continue;
            board->setTool(tool);
            board->setAnnotationColor(m_tools.colourOf(tool));
        }
        board->setPointerType(m_tools.pointerType);
        // The item's type limits only what the board gets; m_tools.stretch stays as chosen, so an
        // image that follows a folder is fitted again.
        board->setFitToView(m_tools.stretch && fitsToView(type));
        if (drawable) {
            print = m_host->stagePermission(RoomPermission::Print);
            exportShown = m_host->stagePermission(RoomPermission::Export);
            paging = m_host->stagePermission(RoomPermission::NavigateContent);
        }
    }
    m_host->applyTileTools(m_tools);
    if (m_host->mediaTileCount() > 0 && !drawable)
        print = exportShown = paging = false;
    m_stageToolBar->setPrintVisible(print);
    m_stageToolBar->setExportVisible(exportShown);
    m_stageToolBar->setPagingVisible(paging);
    // The new values are stored before the signal, so a slot that reads printShown() gets the
    // current state; nothing is emitted when all three are unchanged.
    if (print != m_printShown || exportShown != m_exportShown || paging != m_pagingShown) {
        m_printShown = print;
        m_exportShown = exportShown;
        m_pagingShown = paging;
        emit toolVisibilityChanged();
    }
}

void CenterStageWidget::setStretch(bool fit)
{
    m_tools.stretch = fit;
    m_host->setTileStretch(fit);
    if (StageBoard* board = this->board())
        board->setFitToView(fit && fitsToView(m_host->stageItemType()));
}
