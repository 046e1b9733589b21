// The room's whiteboard on the centre stage: the stage builds it once, the centre stage drives it through
// its board interface, and the board's pages turn the room's pages.
#include "ui/content/centerStage.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"
#include "ui/room/stageDrawingTools.h"
#include "ui/sharing/whiteBoard.h"

namespace {

// The stage's side of the board: its tools by name, and a pointer type change that first takes the old
// pointer away from everybody.
class RoomStageBoard : public QObject, public StageBoard {
public:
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
    void setTool(StageTool tool) override { switchDrawingTool(*m_board, tool, true); }
    void setAnnotationColor(const QColor& colour) override { m_board->setAnnotationColor(colour); }
    void setPointerType(int type) override
    {
        // The stage told everybody that the old pointer went; here it goes from this board too.
        if (m_board->pointerType() != type)
            m_board->removeUserPointer(m_room->localUserId());
        m_board->setPointerType(type);
    }
    void setFitToView(bool fit) override { m_board->setFitToView(fit); }
    void setDrawingTool(StageTool tool, bool on) override { switchDrawingTool(*m_board, tool, on); }
    void setSelectTool() override { m_board->setSelectTool(); }
    QColor annotationColor() const override { return m_board->annotationColor(); }
    void eraseAllAnnotations() override { m_board->eraseAllAnnotations(); }
    void repaintBoard() override { m_board->viewport()->update(); }
    QPixmap renderToPixmap() override { return m_board->renderToPixmap(); }
    QSize drawingAreaSize() const override { return m_board->viewport()->size(); }

private:
    WhiteBoard* m_board;
    RoomApi* m_room;
};

} // namespace

void RoomStage::buildWhiteBoard()
{
    CenterStageWidget* centre = m_window.centreStage();
    if (!centre || centre->whiteBoard())
        return;
    m_whiteBoard = new WhiteBoard(&m_room, centre);
    m_whiteBoard->hide();
    auto* board = new RoomStageBoard(m_whiteBoard, &m_room);
    centre->setWhiteBoard(m_whiteBoard, board);
    connect(m_whiteBoard, &WhiteBoard::pageLeft, this, [this] { m_window.pageLeft(); });
    connect(m_whiteBoard, &WhiteBoard::pageRight, this, [this] { m_window.pageRight(); });
    centre->layoutStage();
}

void RoomStage::onWhiteBoardTextStarted()
{
    CenterStageWidget* centre = m_window.centreStage();
    if (!centre)
        return;
    StageToolState tools = centre->tools();
    tools.selected.removeAll(StageTool::Text);
    centre->setTools(tools);
}
