#pragma once
// What inviting people asks of the room window it invites into: its Invite controls and whether a
// drag comes from its people pane. The room window implements it.

class QAction;
class QMenu;
class QObject;

// The window's Invite controls; any may be null.
struct RoomInviteControls {
    QMenu* inviteMenu = nullptr;
    QAction* inviteContactAction = nullptr;
    QAction* inviteEmailAction = nullptr;
};

class RoomInvitationsHost {
public:
    virtual RoomInviteControls inviteControls() const = 0;
    // Whether the object is the window's people pane or inside it (a drag from there invites nobody).
    virtual bool isInPeoplePane(const QObject* object) const = 0;

protected:
    ~RoomInvitationsHost() = default;
};
