#pragma once
// What the two-person calls ask of the room window they run in: its call button, the microphone, speaker
// and cameras, its pop-ups, questions and window, the video-message dialog, and the screens a saved share
// returns to. The room window implements it.
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

class HoverButton;
class QWidget;

class RoomCallsHost {
public:
    // The top bar's call button, and the microphone button the "Call connected" bubble points at; either
    // may be null.
    virtual HoverButton* callButton() const = 0;
    virtual QWidget* callConnectedAnchor() const = 0;
    virtual double callScaleFactor() const = 0;
    virtual bool callRoomConnected() const = 0;

    // The microphone and speaker: whether on, and their toggles.
    virtual bool callMicOn() const = 0;
    virtual bool callSpeakerOn() const = 0;
    virtual void toggleCallMic() = 0;
    virtual void toggleCallSpeaker() = 0;
    // Turns both on: through the toggles, or only the room's state, the audio attached after.
    virtual void switchCallAudioOn(bool startAudio) = 0;
    // Camera one or two: 1 while sending; its toggle; its plain off.
    virtual int callCameraState(int camera) const = 0;
    virtual void toggleCallCamera(int camera) = 0;
    virtual void callCameraOff(int camera) = 0;

    // The window's permissions applied again (the call controls follow the call).
    virtual void applyCallPermissions() = 0;
    virtual void hideCallPopups() = 0;
    virtual void openCallSettings() = 0;
    // Opens or raises the video-message dialog; whether it is open.
    virtual void leaveVideoMessage() = 0;
    virtual bool videoMessageOpen() const = 0;
    // The incoming call's sound, the window brought forward, closed, or its alert stopped.
    virtual void ringForCall() = 0;
    virtual void bringCallWindowForward() = 0;
    virtual void closeCallWindow() = 0;
    virtual void stopCallAlert() = 0;
    // A yes/no question over the window; answered with yes or no.
    virtual void askCallQuestion(const QString& text, std::function<void(bool)> answered) = 0;
    // The screens as the restore sees them: their full geometries in order.
    virtual QList<QRect> callScreens() const = 0;

protected:
    ~RoomCallsHost() = default;
};
