#pragma once
// What a share frame needs of the room it shares into: the grab of the area it marks, a snapshot of the
// next picture, computer audio and keep-screen-on, the room engine for the share geometry, and who
// controls this desktop. The room bridge implements it.
#include <cstdint>

class VClientRoom;

class ShareHost {
public:
    virtual ~ShareHost() = default;
    // Global desktop coordinates; the bridge grabs only when no earlier picture is still on its way.
    virtual void requestRegionCapture(int x, int y, int width, int height) = 0;
    // The next captured picture becomes a snapshot.
    virtual void snapNextFrame() = 0;
    virtual void setShareComputerAudio(bool on) = 0;
    virtual void setShareKeepScreenOn(bool on) = 0;
    // Null when the room has no engine session.
    virtual VClientRoom* shareEngineRoom() = 0;
    // The open session only takes snapshots.
    virtual bool isSnapshotSession() const = 0;
    // Brings the room window back over a desktop snapshot.
    virtual void raiseRoomWindow() = 0;
    // The participant who controls this desktop (0: nobody), and taking control back from him.
    virtual uint64_t userInControl() const = 0;
    virtual void endRemoteControl() = 0;
};
