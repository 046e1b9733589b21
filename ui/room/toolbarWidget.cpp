/*
 * Emits entered() on the first mouse move over the strip; every move still reaches QWidget.
 */
#include "ui/room/toolbarWidget.h"

ToolbarWidget::ToolbarWidget(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void ToolbarWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_enteredReported) {
        m_enteredReported = true;
        emit entered();
    }
    QWidget::mouseMoveEvent(event);
}
