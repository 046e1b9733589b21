/*
 * Calls the setter that matches a StageTool and passes the flag on. As a template it needs no
 * common base class, but the drawing type must offer all nine setters under these names. Other
 * tools are not switched off, and an unlisted value does nothing.
 */
#pragma once
// The whiteboard and the media tiles name their drawing tools alike: one switch serves both.
#include "ui/content/centerStage.h"

template<class Drawing> void switchDrawingTool(Drawing& drawing, StageTool tool, bool on)
{
    switch (tool) {
    case StageTool::Text:
        drawing.setTextTool(on);
        break;
    case StageTool::Pencil:
        drawing.setPencilTool(on);
        break;
    case StageTool::Calligraphy:
        drawing.setCalligraphyTool(on);
        break;
    case StageTool::HiLiter:
        drawing.setHighlighterTool(on);
        break;
    case StageTool::Oval:
        drawing.setOvalTool(on);
        break;
    case StageTool::FilledOval:
        drawing.setFilledOvalTool(on);
        break;
    case StageTool::Square:
        drawing.setSquareTool(on);
        break;
    case StageTool::FilledSquare:
        drawing.setFilledSquareTool(on);
        break;
    case StageTool::Line:
        drawing.setLineTool(on);
        break;
    }
}
