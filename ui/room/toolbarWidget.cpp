#include "ui/room/toolbarWidget.h"

void ToolbarWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    emit entered();
}
