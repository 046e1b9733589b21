#pragma once
// The media tile that the room window uses for participants' cameras and the local preview: annotating
// is on, and every annotation the local user creates, changes or deletes goes to the room. A Shift-click
// on a camera tile shows the stream's statistics in a bubble.
#include "ui/sharing/balloonTip.h"
#include "ui/sharing/mediaWidget.h"

#include <QPointer>

class WhiteBoardMediaWidget : public MediaWidget {
    Q_OBJECT
public:
    // cameraIndex: -1 for another participant's stream, the camera's number for the local preview.
    WhiteBoardMediaWidget(
        RoomApi* room, int cameraIndex, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void annotationCreated(MyAnnotation* annotation, bool flag) override;
    void annotationChanged(MyAnnotation* annotation, bool final) override;
    void deleteAnnotation(const Guid& id) override;

    static constexpr int kStatsPopupWidth = 250;
    static constexpr int kStatsPopupHeight = 130;
    static constexpr int kStatsPopupLeftOfClick = 245;
    BalloonTip* statsPopup() const { return m_statsPopup; }

public slots:
    void onVideoStatsPopupDone();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<BalloonTip> m_statsPopup;
};
