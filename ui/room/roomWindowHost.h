#pragma once
// What a room window asks of the main window, which lies above it. The main window implements it;
// tests use a recording host.
#include <QString>

class QWidget;

class RoomWindowHost {
public:
    virtual ~RoomWindowHost() = default;
};
