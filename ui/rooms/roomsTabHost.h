#pragma once
// What the rooms tab asks of the pane that holds it: the favourite-rooms option, the room key field and
// the key creation. The presence pane implements it. GUI thread only.
#include <QString>

class RoomsTabHost {
public:
    virtual ~RoomsTabHost() = default;

    // Applies the "only show favorite rooms" option to the rooms tab.
    virtual void applyFavoriteRoomsOption() = 0;
    // Asks the server for a key of the selected room.
    virtual void onCreateKey() = 0;
    virtual QString keyText() const = 0;
    virtual void setKeyText(const QString& text) = 0;
    // The enter-room button follows whether a room is selected.
    virtual void setEnterRoomEnabled(bool enabled) = 0;
};
