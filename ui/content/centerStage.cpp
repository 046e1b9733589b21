#include "ui/content/centerStage.h"

#include <QResizeEvent>
#include <cmath>

CenterStageWidget::CenterStageWidget(StageHost* host, QWidget* parent)
    : RoomContentView(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("centerStage"));
    m_toolBar = new QWidget(this);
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
    m_scale = factor > 0 ? factor : 1.0;
    layoutStage();
}

void CenterStageWidget::setVideoPosition(VideoLayouts position)
{
    const bool cleanLeft
        = position != m_videoPosition && (position == VideoLayoutLeft || m_videoPosition == VideoLayoutLeft);
    m_videoPosition = position;
    if (!m_panel)
        return;
    QWidget* panel = m_panel->panelWidget();
    m_panel->setPosition(position);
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
        const bool shown = m_host->cameraTileCount() > 0;
        m_panel->becomeWindow(shown);
        panel->setVisible(shown);
        m_host->cleanCenterStage();
    }
    if (cleanLeft)
        m_host->cleanLeftPane(false);
    layoutStage();
    m_panel->relayout();
}

void CenterStageWidget::layoutStage()
{
    const int t = toolBarHeight();
    int w = width();
    int h = height();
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
