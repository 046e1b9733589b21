#pragma once
// What the microphone, speaker and camera controls of the room window reach outside the window: the
// mirror buttons of the recording tool bar while it is open, and the main window's camera and breakout
// answers. The recording tool bar and the main window implement them; tests record the calls.
#include <QString>
#include <cstdint>

class QWidget;

class RecordingAvMirror {
public:
    virtual ~RecordingAvMirror() = default;
    // Each takes the icon's theme image path and the checked state.
    virtual void mirrorMicButton(const QString& icon, bool checked) = 0;
    virtual void mirrorSpeakerButton(const QString& icon, bool checked) = 0;
    // An empty icon leaves the icon as it is.
    virtual void mirrorCameraButton(const QString& icon, bool checked) = 0;
    virtual void setMicLevel(int level) = 0;
    virtual void setSpeakerLevel(int level) = 0;
};

// The main window's side; the room window finds it on its host.
class RoomAvHost {
public:
    virtual ~RoomAvHost() = default;
    // The main window's "No Camera Found" message, on the parent.
    virtual void showNoCameraDialog(QWidget* parent) = 0;
    // Moves the local user into the breakout room.
    virtual void moveToBreakout(uint64_t roomId, uint64_t breakoutId, const QString& name) = 0;
};
