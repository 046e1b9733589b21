#pragma once
// The main window as the room sees it, for tests: every call is recorded, and the open settings
// dialog is whatever the test puts there.
#include "base/vthreadMsg.h"
#include "ui/room/roomWindowHost.h"

#include <QByteArray>
#include <QPair>

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class RecordingRoomHost : public RoomWindowHost {
public:
    // ---- room bridge ----
    struct EnterRoomError {
        QClientRoom* room = nullptr;
        QString text;
        QString link;
    };
    void showEnterRoomError(QClientRoom* room, const QString& text, const QString& link) override
    {
        enterRoomErrors.append({ room, text, link });
    }
    QWidget* openSettingsDialog() const override { return settingsDialog; }
    void showGeneralSettingsPage(bool highlight) override { generalPages.append(highlight); }
    void minimizeMainWindow() override { ++minimized; }

    QList<EnterRoomError> enterRoomErrors;
    QWidget* settingsDialog = nullptr;
    QList<bool> generalPages;
    int minimized = 0;

    // ---- room window ----
    QRect mainGeometry = QRect(10, 20, 300, 600);
    QStringList windowCalls;
    QRect mainWindowGeometry() const override { return mainGeometry; }
    void onShowAbout() override { windowCalls << QStringLiteral("onShowAbout"); }
    void onDocumentation() override { windowCalls << QStringLiteral("onDocumentation"); }
    void onTraining() override { windowCalls << QStringLiteral("onTraining"); }
    void onEmailSupport() override { windowCalls << QStringLiteral("onEmailSupport"); }
    void onUploadLogfiles() override { windowCalls << QStringLiteral("onUploadLogfiles"); }
    void onPalvekPortal() override { windowCalls << QStringLiteral("onPalvekPortal"); }
    void onShowCustomizationSettings() override { windowCalls << QStringLiteral("onShowCustomizationSettings"); }
    void onShowGeneralSettings() override { windowCalls << QStringLiteral("onShowGeneralSettings"); }
    // ---- room window lifecycle ----
    QList<QClientRoom*> lostReports;
    int breakoutRooms = 0;
    int closedBreakouts = 0;
    bool quitting = false;
    QList<QClientRoom*> closingRooms;
    int forgottenBreakoutEntries = 0;
    int enterRoomEnabled = 0;
    QString sessionKey = QStringLiteral("session-key");
    QList<QPair<int, void*>> mainWindowMsgs;
    int windowsGone = 0;
    void reportLostRoomConnection(QClientRoom* room) override { lostReports.append(room); }
    int countBreakoutRooms(QClientRoom*) const override { return breakoutRooms; }
    void closeBreakoutRooms(QClientRoom*) override { ++closedBreakouts; }
    bool isQuitting() const override { return quitting; }
    void roomWindowClosing(QClientRoom* room) override { closingRooms.append(room); }
    void forgetPendingBreakoutEntry(QClientRoom*) override { ++forgottenBreakoutEntries; }
    void enableEnterRoomButton() override { ++enterRoomEnabled; }
    QString currentSessionKey() const override { return sessionKey; }
    void postToMainWindow(VThreadMsg* msg) override
    {
        mainWindowMsgs.append({ msg->code(), msg->object() });
        delete msg;
    }
    void roomWindowGone() override { ++windowsGone; }
    // ---- people pane and actions ----
    struct BreakoutEnd {
        int kind;
        uint64_t roomId;
        uint64_t breakoutId;
        uint64_t userId;
    };
    QList<uint64_t> enteredUsers;
    QList<uint64_t> audioResets;
    QList<uint64_t> privateChats;
    QList<uint64_t> roomsGoneTo;
    QList<BreakoutEnd> breakoutEnds;
    QStringList breakoutMessages;
    QList<uint64_t> supportRequests;
    bool emailCommand = true;
    bool keySignOn = false;
    void userEnteredRoom(QClientRoom*, uint64_t userId) override { enteredUsers << userId; }
    void resetUserAudio(QClientRoom*, uint64_t userId) override { audioResets << userId; }
    void startPrivateChat(QClientRoom*, uint64_t userId, const QString&) override { privateChats << userId; }
    void goToRoom(QClientRoom*, uint64_t roomId, const QString&) override { roomsGoneTo << roomId; }
    bool emailCommandConfigured() const override { return emailCommand; }
    bool signedInWithKey() const override { return keySignOn; }
    void onBreakoutEnded(int kind, uint64_t roomId, uint64_t breakoutId, uint64_t userId) override
    {
        breakoutEnds.append({ kind, roomId, breakoutId, userId });
    }
    void showBreakoutMessage(int kind, uint64_t, uint64_t breakoutId, uint64_t, const QString& text) override
    {
        breakoutMessages << QStringLiteral("%1 %2 %3").arg(kind).arg(breakoutId).arg(text);
    }
    void onSupportAgentRequest(
        uint64_t userId, const QString&, const QString&, uint16_t, const QString&, const QString&) override
    {
        supportRequests << userId;
    }
    // ---- end of people pane and actions ----
    // ---- room chat (roomWidgetChat.cpp) ----
    struct SpeechRequest {
        QString text;
        QString from;
        QString to;
        QByteArray bytes;
        uint64_t roomId = 0;
        int operation = -1;
        QString key;
        int provider = -1;
    };
    QList<SpeechRequest> speechRequests;
    QList<QClientRoom*> privateWindows;
    QList<QPair<uint64_t, uint64_t>> privateWindowQueries;
    QList<QWidget*> raisedWindows;
    int entryKind = -1;
    void requestSpeechTranslation(const QString& text, const QString& from, const QString& to, const QByteArray& bytes,
        uint64_t roomId, int operation, const QString& key, int provider) override
    {
        speechRequests.append({ text, from, to, bytes, roomId, operation, key, provider });
    }
    QList<QClientRoom*> privateRoomWindowsWithUser(uint64_t userId, uint64_t exceptRoomId) const override
    {
        const_cast<RecordingRoomHost*>(this)->privateWindowQueries.append({ userId, exceptRoomId });
        return privateWindows;
    }
    void raiseWindow(QWidget* window) override { raisedWindows.append(window); }
    int entryKindOf(const QClientRoom*) const override { return entryKind; }
    // ---- end of room chat ----
    // ---- network health, room keys, events and status strip ----
    QList<bool> udpFlags;
    bool detailedAudio = false;
    QStringList revokedKeys;
    RoomKeyDialogs* keyDialogs = nullptr;
    QList<uint64_t> meetingEventRooms;
    bool contacts = false;
    QList<QWidget*> emailSettingsAskers;
    QList<uint64_t> inviteInfoRooms;
    void setMediaOverUdp(QClientRoom*, bool udp) override { udpFlags.append(udp); }
    bool detailedAudioLogging() const override { return detailedAudio; }
    void onKeyRevoked(const QString& key) override { revokedKeys.append(key); }
    RoomKeyDialogs* roomKeyDialogs() override { return keyDialogs; }
    void showMeetingEvents(uint64_t roomId) override { meetingEventRooms.append(roomId); }
    bool hasContacts() const override { return contacts; }
    void openEmailSettings(QWidget* asker) override { emailSettingsAskers.append(asker); }
    void requestRoomInviteInfo(uint64_t roomId, const QString&, const QString&, QWidget*) override
    {
        inviteInfoRooms.append(roomId);
    }
    int settingsClosed = 0;
    void closeSettings() override { ++settingsClosed; }
    // ---- end of network health, room keys, events and status strip ----
    // ---- lifecycle and permissions, more ----
    QList<uint64_t> speechStarts;
    QList<QPair<uint64_t, uint64_t>> completedMoves;
    void startSpeechTranslation(uint64_t roomId) override { speechStarts.append(roomId); }
    void completePendingMoves(uint64_t userId, uint64_t roomId) override { completedMoves.append({ userId, roomId }); }
    // ---- end of lifecycle and permissions, more ----
    // ---- room content ----
    QList<bool> voiceDetection;
    void setVoiceDetection(bool on) override { voiceDetection.append(on); }
    // ---- end of room content ----
    // ---- audio bridge ----
    int bridgeAudioDrops = 0;
    void dropBridgeAudio() override { ++bridgeAudioDrops; }
    // ---- end of audio bridge ----
};
