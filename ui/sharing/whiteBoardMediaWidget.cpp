#include "ui/sharing/whiteBoardMediaWidget.h"

#include "protocol/roomApi.h"
#include "store/mediaStats.h"
#include "store/permissionIds.h"
#include "ui/sharing/balloonTip.h"
#include "ui/sharing/myAnnotation.h"

#include <QMouseEvent>

WhiteBoardMediaWidget::WhiteBoardMediaWidget(RoomApi* room, int cameraIndex, QWidget* parent, Qt::WindowFlags flags)
    : MediaWidget(room, parent, flags)
{
    setAnnotating(true);
    setCameraIndex(cameraIndex);
}

void WhiteBoardMediaWidget::annotationCreated(MyAnnotation* annotation, bool)
{
    // The order first, so the others stack the new annotation where it stands here.
    saveAnnotationOrder();
    if (room() && annotation) {
        room()->sendVideoAnnotation(*annotation, m_userId, m_streamId);
        // The room window ends the stage's text tool: a drawn stroke never passed through addAnnotation.
        room()->unclearNotify15();
    }
}

void WhiteBoardMediaWidget::annotationChanged(MyAnnotation* annotation, bool)
{
    if (room() && annotation)
        room()->sendVideoAnnotation(*annotation, m_userId, m_streamId);
}

void WhiteBoardMediaWidget::deleteAnnotation(const Guid& id)
{
    if (room()) {
        if (!room()->hasPermission(RoomPermission::EraseAnnotations))
            return;
        room()->sendVideoAnnotationDel(m_userId, m_streamId, id);
    }
    removeAnnotation(id);
}

void WhiteBoardMediaWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!remoteControlActive() && streamType() == StreamCamera && m_stats && (event->modifiers() & Qt::ShiftModifier)) {
        // The newest bubble is the one kept; an older one fades out by itself.
        if (m_statsPopup)
            disconnect(m_statsPopup, &BalloonTip::done, this, &WhiteBoardMediaWidget::onVideoStatsPopupDone);
        auto* tip = new BalloonTip(m_stats->describe(), this);
        connect(tip, &BalloonTip::done, tip, &QObject::deleteLater);
        connect(tip, &BalloonTip::done, this, &WhiteBoardMediaWidget::onVideoStatsPopupDone);
        m_statsPopup = tip;
        const QPoint at = event->pos();
        tip->setGeometry(qMax(0, at.x() - kStatsPopupLeftOfClick), at.y(), kStatsPopupWidth, kStatsPopupHeight);
        tip->show();
        tip->raise();
    }
    MediaWidget::mouseReleaseEvent(event);
}

void WhiteBoardMediaWidget::onVideoStatsPopupDone()
{
    if (m_statsPopup)
        m_statsPopup->deleteLater();
    m_statsPopup = nullptr;
}
