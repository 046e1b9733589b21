#pragma once
// The bridge button of the room window's top bar: the landed bridge button that knows its room window,
// with a menu that manages the bridge entries and hangs up a bridge call another member placed. GUI
// thread only.
#include "ui/sip/sipBridgeButton.h"

class QContextMenuEvent;
class QPoint;
class SipRoomHost;

class SipVButton : public SipBridgeButton {
    Q_OBJECT
public:
    SipVButton(SipRoomHost* room, QWidget* parent);
    ~SipVButton() override;

    bool isBridgeConnected() const override;
    // The button's menu at a point of the screen, run modally: "&Add/edit bridge entries" for a member
    // with a bridge permission, "&Hang up active call" while another member's call runs. Nothing for a
    // Participant, when an open bridge dialog comes forward instead, or when neither entry applies.
    void openMenu(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SipRoomHost* m_room;
};
