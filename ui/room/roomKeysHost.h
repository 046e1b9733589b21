#pragma once
// What the room's keys ask of the room window: the quick-key label of its title row and the key
// entries of its Invite menu. The room window implements it.

class QAction;
class QLabel;

// The window's key controls; any may be null.
struct RoomKeyControls {
    QLabel* quickKeyLabel = nullptr;
    QAction* quickKeyAction = nullptr;
    QAction* presentationKeysAction = nullptr;
    QAction* persistentKeysAction = nullptr;
};

class RoomKeysHost {
public:
    virtual RoomKeyControls keyControls() const = 0;

protected:
    ~RoomKeysHost() = default;
};
