#pragma once
// The media tile that the room window uses for participants' cameras and the local preview: annotating
// is on, and every annotation the local user creates, changes or deletes goes to the room.
#include "ui/sharing/mediaWidget.h"

class WhiteBoardMediaWidget : public MediaWidget {
    Q_OBJECT
public:
    // cameraIndex: -1 for another participant's stream, the camera's number for the local preview.
    WhiteBoardMediaWidget(
        RoomApi* room, int cameraIndex, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void annotationCreated(MyAnnotation* annotation, bool flag) override;
    void annotationChanged(MyAnnotation* annotation, bool final) override;
    void deleteAnnotation(const Guid& id) override;
};
