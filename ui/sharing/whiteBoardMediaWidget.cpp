#include "ui/sharing/whiteBoardMediaWidget.h"

#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/sharing/myAnnotation.h"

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
    if (room() && annotation)
        room()->sendVideoAnnotation(*annotation, m_userId, m_streamId);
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
