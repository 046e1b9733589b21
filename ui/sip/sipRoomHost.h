#pragma once
// What the bridge button and the bridge dialogs need of the room window they belong to. The window's
// audio bridge implements it; the dialogs never reach the window any other way. GUI thread only.
class MgrModel;
class QWidget;
class RoomApi;
class SipAudioMain1;

class SipRoomHost {
public:
    virtual ~SipRoomHost() = default;

    // The parent of the dialogs.
    virtual QWidget* sipParentWidget() = 0;
    // The room link that carries the bridge requests, and the room's permissions and meeting role.
    virtual RoomApi* sipRoomApi() = 0;
    // The manager model with the bridge configuration; may be null.
    virtual MgrModel* sipMgrModel() const = 0;
    // The window's start dialog (at most one), null when none.
    virtual SipAudioMain1* sipStartDialog() const = 0;
    virtual void setSipStartDialog(SipAudioMain1* dialog) = 0;
    // A bridge call of this room is active.
    virtual bool sipCallActive() const = 0;
    virtual void setSipCallActive(bool active) = 0;
    // The active call was placed by another member (it began while this window had no start dialog and
    // had asked for no call of its own).
    virtual bool sipCallByOther() const = 0;
    // This window asked the room for a bridge call: the call the room reports active next is its own, also
    // when its dialogs closed before that news came.
    virtual void noteSipCallPlacedHere() = 0;
    // The level bar behind the bridge button, 0 to 100.
    virtual void setSipLevel(int level) = 0;
    // Drops the bridge's received audio stream (user 0) and the mixer's pending buffers.
    virtual void dropBridgeAudioStream() = 0;
    // Brings the window's open bridge dialog forward; false when there is none to show.
    virtual bool showActiveSipDialog() = 0;
};
