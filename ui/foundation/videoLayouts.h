#pragma once
// Where the room's video panel sits and how it lays out its tiles; passed in the signals of the video
// pop-up, the video tool bar and the video panel.
#include <QMetaType>

enum VideoLayouts { VideoLayoutCenter = 0, VideoLayoutLeft = 1, VideoLayoutPopout = 2 };
enum VideoPanelLayout { VideoPanelGallery = 0, VideoPanelSpeaker = 1, VideoPanelPinned = 2 };

Q_DECLARE_METATYPE(VideoLayouts)
Q_DECLARE_METATYPE(VideoPanelLayout)
