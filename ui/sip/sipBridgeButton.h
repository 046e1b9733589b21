#pragma once
// What the room window needs of the audio-bridge button of its tool bar: a push button that knows the
// room window it belongs to and whether its bridge call is connected. The window's audio bridge places
// it in the window's level bar and connects clicked() to its own onMakeSipCall(). GUI thread only.
#include <QPushButton>

class SipBridgeButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    ~SipBridgeButton() override;

    // True while the bridge call is connected; the room window then feeds the remote level of user 0 to
    // the button's level bar.
    virtual bool isBridgeConnected() const = 0;
};
