#pragma once
// What the network health of a room asks of the room window it shows in. The room window implements it.
class QRect;
class QWidget;

class RoomNetworkHealthHost {
public:
    // The window's host learns whether the media go over UDP (each tick).
    virtual void reportMediaOverUdp(bool udp) = 0;
    virtual bool detailedAudioLogging() const = 0;
    // UDP is given up: the engine falls back to TCP and the peer mode goes off.
    virtual void giveUpUdp() = 0;
    // The window's other once-a-second duties, after the figures of the tick.
    virtual void metricSecondPassed() = 0;
    // The room link is lost and not yet back.
    virtual bool linkLost() const = 0;
    virtual bool healthIconsDark() const = 0;
    virtual double healthIconScale() const = 0;
    // The pop-up's parent and the top-bar row it hangs under; the other hover pop-ups close for it.
    virtual QWidget* healthPopupParent() = 0;
    virtual QRect healthPopupRow() const = 0;
    virtual void closeOtherPopups() = 0;

protected:
    ~RoomNetworkHealthHost() = default;
};
