#pragma once
// The bridge button of the room window's top bar: the landed bridge button that knows its room window,
// with a context menu that hangs up a bridge call another member placed. GUI thread only.
#include "ui/sip/sipBridgeButton.h"

class QContextMenuEvent;
class SipRoomHost;

class SipVButton : public SipBridgeButton {
    Q_OBJECT
public:
    SipVButton(SipRoomHost* room, QWidget* parent);
    ~SipVButton() override;

    bool isBridgeConnected() const override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SipRoomHost* m_room;
};
