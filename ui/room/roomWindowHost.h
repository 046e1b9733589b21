#pragma once
// What a room window asks of the main window, which lies above it. The main window implements it;
// tests use a recording host.
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>

class AbstractDragInviteWaitDialog;
class QClientRoom;
class QObject;
class RoomKeyDialogs;
class QWidget;
class VThreadMsg;

class RoomWindowHost {
public:
    virtual ~RoomWindowHost() = default;

    // ---- room bridge ----
    // Shows (or updates) the main window's enter-room error for the room; the link may be empty.
    virtual void showEnterRoomError(QClientRoom* room, const QString& text, const QString& link) = 0;
    // The main window's settings dialog while it is open, else null.
    virtual QWidget* openSettingsDialog() const = 0;
    // Selects and reloads the General page of the open settings dialog (nothing while it is closed).
    virtual void showGeneralSettingsPage(bool highlight) = 0;
    // Minimises the main window (a desktop share starting from a room).
    virtual void minimizeMainWindow() = 0;
    // ---- room window ----
    // The main window's frame geometry; a new room window opens beside it.
    virtual QRect mainWindowGeometry() const = 0;
    // The Help menu's entries that the main window answers.
    virtual void onShowAbout() = 0;
    virtual void onDocumentation() = 0;
    virtual void onTraining() = 0;
    virtual void onEmailSupport() = 0;
    virtual void onUploadLogfiles() = 0;
    virtual void onPalvekPortal() = 0;
    // The settings dialog opened on its customization (theme) page, or on its General page.
    virtual void onShowCustomizationSettings() = 0;
    virtual void onShowGeneralSettings() = 0;
    // ---- room window lifecycle ----
    // The room's link stayed lost (reported 5000 ms after a loss, 20000 ms after a re-entry request).
    virtual void reportLostRoomConnection(QClientRoom* room) = 0;
    // Open breakout rooms of a main room, and closing them.
    virtual int countBreakoutRooms(QClientRoom* mainRoom) const = 0;
    virtual void closeBreakoutRooms(QClientRoom* mainRoom) = 0;
    // The main window is quitting (a main room then closes without asking).
    virtual bool isQuitting() const = 0;
    // The room window closes while in the room (for a breakout room, the main room is sent the
    // breakout-closed notice).
    virtual void roomWindowClosing(QClientRoom* room) = 0;
    // A main room closed while not connected: its pending breakout entry is forgotten.
    virtual void forgetPendingBreakoutEntry(QClientRoom* mainRoom) = 0;
    // The "Enter room" button of the main window may be used again.
    virtual void enableEnterRoomButton() = 0;
    // The main window's current session key, taken into a room that asks for its entry again.
    virtual QString currentSessionKey() const = 0;
    // Thread messages for the main window's queue (kMsgDestroyRoomWindow: destroy the room window in object).
    virtual void postToMainWindow(VThreadMsg* msg) = 0;
    // A room window is gone (the main window tells its audio thread, kAudioMsgDeleteUserStream).
    virtual void roomWindowGone() = 0;
    // ---- people pane and actions (roomWidgetPeople.cpp) ----
    // Each has a neutral default; the main window answers them.
    // A user entered the room (the main window's rooms and their audio streams follow).
    virtual void userEnteredRoom(QClientRoom* room, uint64_t userId) { }
    virtual void resetUserAudio(QClientRoom* room, uint64_t userId) { }
    // Raises the two-person room window that already talks with the user, or opens one for a private
    // chat from this room.
    virtual void startPrivateChat(QClientRoom* room, uint64_t userId, const QString& name) { }
    // The main window goes to the room itself (after a move of a user there).
    virtual void goToRoom(QClientRoom* room, uint64_t roomId, const QString& name) { }
    virtual bool emailCommandConfigured() const { return false; }
    virtual bool signedInWithKey() const { return false; }
    virtual void onBreakoutEnded(int kind, uint64_t roomId, uint64_t breakoutId, uint64_t userId) { }
    virtual void showBreakoutMessage(
        int kind, uint64_t roomId, uint64_t breakoutId, uint64_t value, const QString& text)
    {
    }
    virtual void onSupportAgentRequest(uint64_t userId, const QString& text1, const QString& text2, uint16_t kind,
        const QString& text3, const QString& text4)
    {
    }
    // ---- end of people pane and actions ----
    // ---- room chat (roomWidgetChat.cpp) ----
    // A speech-thread request (SpeechThread::kMsgRequest): operation, text, source and target languages, audio bytes,
    // the room id as tag, the provider's key and the provider. Dropped while no speech thread runs.
    virtual void requestSpeechTranslation(const QString& text, const QString& from, const QString& to,
        const QByteArray& bytes, uint64_t roomId, int operation, const QString& key, int provider)
    {
    }
    // The open private-room windows with the user, the room of that id left out.
    virtual QList<QClientRoom*> privateRoomWindowsWithUser(uint64_t userId, uint64_t exceptRoomId) const { return {}; }
    // Shows, raises and activates one of the main window's windows.
    virtual void raiseWindow(QWidget* window) { }
    // How the main window entered the room (0: a private room it opened with a contact); -1 unknown.
    virtual int entryKindOf(const QClientRoom* room) const { return -1; }
    // ---- end of room chat ----
    // ---- network health, room keys, events and status strip (roomWidgetHealth.cpp) ----
    // Whether the room's media runs over UDP now (the main window tells its audio thread).
    virtual void setMediaOverUdp(QClientRoom* room, bool udp) { }
    // The detailed audio logging that a support agent switched on.
    virtual bool detailedAudioLogging() const { return false; }
    // A quick key is no longer valid: the presence pane forgets it when it shows that key.
    virtual void onKeyRevoked(const QString& key) { }
    // The key dialogs of the rooms tab; null without a rooms tab.
    virtual RoomKeyDialogs* roomKeyDialogs() { return nullptr; }
    // Shows the room's meeting events in the rooms tab (nothing without one).
    virtual void showMeetingEvents(uint64_t roomId) { }
    // Whether the signed-on user has contacts.
    virtual bool hasContacts() const { return false; }
    // The settings dialog on its General page with the e-mail choice highlighted, for the asker.
    virtual void openEmailSettings(QWidget* asker) { }
    // Asks for the room's invitation information; the main window continues the invitation.
    virtual void requestRoomInviteInfo(uint64_t roomId, const QString& first, const QString& second, QWidget* asker) { }
    // Closes the main window's settings dialog.
    virtual void closeSettings() { }
    // The object whose notifySignOut() signal closes the room's notices (null: none).
    virtual QObject* signOutSource() const { return nullptr; }
    // ---- end of network health, room keys, events and status strip ----
    // ---- lifecycle and permissions, more (roomWidgetLifecycle.cpp, roomWidgetPermissions.cpp) ----
    // The room grants chat translation: the main window starts its speech translation for it.
    virtual void startSpeechTranslation(uint64_t roomId) { }
    // The tray shows its alert icon or its normal one.
    virtual void changeTrayIcon(bool alert) { }
    // The user entered the target room of a move: the windows of the rooms it was moved from close.
    virtual void completePendingMoves(uint64_t userId, uint64_t roomId) { }
    // ---- end of lifecycle and permissions, more ----
    // ---- invitations (palvekInvites.cpp) ----
    // The main window's open wait dialog of an invitation of the user into the room, else null.
    virtual AbstractDragInviteWaitDialog* findDragInviteWaitDialog(uint64_t roomId, uint64_t userId) const
    {
        return nullptr;
    }
    // A user entered the room (a wait dialog for that user closes).
    virtual void onRoomUsersChanged(uint64_t roomId, uint64_t userId) { }
    // ---- end of invitations ----
    // ---- room content (qClientRoomContent.cpp) ----
    // Voice detection on received audio, switched off while a task step records the user's voice.
    virtual void setVoiceDetection(bool on) { }
    // ---- end of room content ----
    // ---- audio bridge (roomWidgetSip.cpp) ----
    // Drops the bridge's received audio stream (user 0 of the audio thread) and the mixer's pending buffers.
    virtual void dropBridgeAudio() { }
    // ---- end of audio bridge ----
};
