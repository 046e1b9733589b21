#pragma once
// What the window utilities need of the frame laid around a shared window: the frame is built with the
// share tool bar and implements this; tests give a stand-in.
class QWidget;

class ShareFrame {
public:
    virtual ~ShareFrame() = default;
    virtual QWidget* frameWidget() = 0;
    // Re-cuts the frame's ring after its size changed.
    virtual void updateFrameMask() = 0;
    // True while the room is taking pictures through the frame.
    virtual bool isSharing() const = 0;
};
