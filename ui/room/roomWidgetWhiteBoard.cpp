// The room's whiteboard on the centre stage: the window builds it once, the stage drives it through its
// board interface, and the board's pages turn the room's pages.
#include "ui/content/centerStage.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/whiteBoard.h"

namespace {

// The stage's side of the board: its tools by name, and a pointer type change that first takes the old
// pointer away from everybody.
class RoomStageBoard : public QObject, public StageBoard {
public:
    // The board is the QObject parent, so this adapter is deleted along with it and needs no
    // delete of its own. Neither pointer is owned here.
    RoomStageBoard(WhiteBoard* board, RoomApi* room)
        : QObject(board)
        , m_board(board)
        , m_room(room)
    {
    }
    void reset() override { m_board->reset(); }
    void setBackgroundPixmap(const QPixmap& picture, bool resize) override
    {
        m_board->setBackgroundPixmap(picture, resize);
    }
    void setItemId(const Guid& itemId) override { m_board->setItemId(itemId); }
    Guid itemId() const override { return m_board->itemId(); }
    void setImageBased(bool on) override { m_board->setImageBased(on); }
    // Switches the tool on without switching another one off here; setDrawingTool is the call that
    // can do both. A value outside the switch leaves the board unchanged.
    void setTool(StageTool tool) override
    {
        switch (tool) {
        case StageTool::Text:
            m_board->setTextTool(true);
            break;
        case StageTool::Pencil:
            m_board->setPencilTool(true);
            break;
        case StageTool::Calligraphy:
            m_board->setCalligraphyTool(true);
            break;
        case StageTool::HiLiter:
            m_board->setHighlighterTool(true);
            break;
        case StageTool::Oval:
            m_board->setOvalTool(true);
            break;
        case StageTool::FilledOval:
            m_board->setFilledOvalTool(true);
            break;
        case StageTool::Square:
            m_board->setSquareTool(true);
            break;
        case StageTool::FilledSquare:
            m_board->setFilledSquareTool(true);
            break;
        case StageTool::Line:
            m_board->setLineTool(true);
            break;
        }
    }
    void setAnnotationColor(const QColor& colour) override { m_board->setAnnotationColor(colour); }
    void setPointerType(int type) override
    {
        // The stage told everybody that the old pointer went; here it goes from this board too.
        if (m_board->pointerType() != type)
            m_board->removeUserPointer(m_room->localUserId());
        m_board->setPointerType(type);
    }
    void setFitToView(bool fit) override { m_board->setFitToView(fit); }
    // Passes the flag on, so the stage can switch off one tool and leave the others alone. A new
    // StageTool value needs a case both here and in setTool.
    void setDrawingTool(StageTool tool, bool on) override
    {
        switch (tool) {
        case StageTool::Text:
            m_board->setTextTool(on);
            break;
        case StageTool::Pencil:
            m_board->setPencilTool(on);
            break;
        case StageTool::Calligraphy:
            m_board->setCalligraphyTool(on);
            break;
        case StageTool::HiLiter:
            m_board->setHighlighterTool(on);
            break;
        case StageTool::Oval:
            m_board->setOvalTool(on);
            break;
        case StageTool::FilledOval:
            m_board->setFilledOvalTool(on);
            break;
        case StageTool::Square:
            m_board->setSquareTool(on);
            break;
        case StageTool::FilledSquare:
            m_board->setFilledSquareTool(on);
            break;
        case StageTool::Line:
            m_board->setLineTool(on);
            break;
        }
    }
    void setSelectTool() override { m_board->setSelectTool(); }
    QColor annotationColor() const override { return m_board->annotationColor(); }
    void eraseAllAnnotations() override { m_board->eraseAllAnnotations(); }
    // The board's contents are painted on its viewport, so the update goes there. It schedules a
    // repaint and does not draw before returning.
    void repaintBoard() override { m_board->viewport()->update(); }
    QPixmap renderToPixmap() override { return m_board->renderToPixmap(); }
    // The viewport's size leaves out the frame and scroll bars, so it is the area visible for
    // drawing, not the widget's outer size.
    QSize drawingAreaSize() const override { return m_board->viewport()->size(); }

private:
    WhiteBoard* m_board;
    RoomApi* m_room;
};

} // namespace

// Does nothing without a stage or when the stage already has a board, so repeated calls neither
// build a second board nor connect the page signals twice.
void RoomWidget::buildWhiteBoard()
{
    if (!m_stage || m_stage->whiteBoard())
        return;
    m_whiteBoardView = new WhiteBoard(this, m_stage);
    // Hidden from the start, so that building the board does not put it on show; the layout below
    // runs with it hidden.
    m_whiteBoardView->hide();
    auto* board = new RoomStageBoard(m_whiteBoardView, this);
    // The stage gets the widget and the adapter together: the first to place and show, the second
    // to drive through the StageBoard interface.
    m_stage->setWhiteBoard(m_whiteBoardView, board);
    connect(m_whiteBoardView, &WhiteBoard::pageLeft, this, &RoomWidget::onPageLeft);
    connect(m_whiteBoardView, &WhiteBoard::pageRight, this, &RoomWidget::onPageRight);
    m_stage->layoutStage();
}

// Takes the text tool out of the stage's selected tools once text has been started. The state is a
// local copy, so the change has no effect until setTools hands it back; the other selected tools
// stay as they were.
void RoomWidget::onWhiteBoardTextStarted()
{
    if (!m_stage)
        return;
    StageToolState tools = m_stage->tools();
    tools.selected.removeAll(StageTool::Text);
    m_stage->setTools(tools);
}
