#pragma once
// The overlay tool bar in a corner of the video panel: a toggle that unfolds two groups of icon buttons,
// the video position and the video layout. GUI thread only.
#include "ui/foundation/videoLayouts.h"

#include <QWidget>

class HoverButton;
class QFrame;
class QPushButton;

class VideoConfigToolbar : public QWidget {
    Q_OBJECT
public:
    VideoConfigToolbar(int position, int layout, QWidget* parent);

    QPushButton* m_centerButton = nullptr;
    QPushButton* m_leftButton = nullptr;
    QPushButton* m_popupButton = nullptr;
    QPushButton* m_galleryButton = nullptr;
    QPushButton* m_speakerButton = nullptr;
    QPushButton* m_pinnedButton = nullptr;
    QFrame* m_optionsFrame = nullptr;
    HoverButton* m_openCloseButton = nullptr;
    double m_scaleFactor = 1.0;

signals:
    void videoPositionChanged(VideoLayouts position);
    void videoLayoutChanged(VideoPanelLayout layout);

public slots:
    void onVideoPositionOptionClicked();
    void onVideoLayoutOptionClicked();
    void onOpenCloseClicked();
    void applyScaleFactor();

private:
    void scaleOptionButtons();
};
