#pragma once
// The room's people list: one row of 23 columns per participant, ordered by role and name, with the
// pictures and icons its columns show. Works on the room protocol's state (its user records, the own id,
// the session kind, the room's identity) and reports through the room model's notifications. GUI
// thread only.
#include "protocol/roomHealth.h"
#include "store/permissionIdTypes.h"
#include "ui/models/vStandardItemModel.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <cstdint>

class RoomApi;
class RoomModelNotify;
class QStandardItem;
class QStandardItemModel;
struct UserHealth;

// Data roles of a people row (Qt's user role plus n).
constexpr int kPeopleIdRole = Qt::UserRole + 1; // 257
constexpr int kPeopleEmailRole = Qt::UserRole + 7; // 263
constexpr int kPeopleLanguageRole = Qt::UserRole + 18; // 274
constexpr int kPeoplePictureRole = Qt::UserRole + 20; // 276
constexpr int kPeopleHandRole = Qt::UserRole + 36; // 292
constexpr int kPeoplePlatformRole = Qt::UserRole + 37; // 293
constexpr int kPeopleAssignedRoleRole = Qt::UserRole + 39; // 295
constexpr int kPeopleShownRoleRole = Qt::UserRole + 40; // 296
constexpr int kPeopleMicOverrideRole = Qt::UserRole + 42; // 298
constexpr int kPeopleCameraOverrideRole = Qt::UserRole + 43; // 299
constexpr int kPeopleNameRole = Qt::UserRole + 44; // 300
constexpr int kPeopleVoteRole = Qt::UserRole + 45; // 301
constexpr int kPeopleVersionRole = Qt::UserRole + 46; // 302
constexpr int kPeopleTimeZoneRole = Qt::UserRole + 47; // 303
constexpr int kPeopleAwayRole = Qt::UserRole + 48; // 304
constexpr int kPeopleCameraOnRole = Qt::UserRole + 49; // 305
constexpr int kPeopleSecondStreamRole = Qt::UserRole + 50; // 306
constexpr int kPeopleSortRole = Qt::UserRole + 51; // 307
constexpr int kPeopleBlocksChatRole = Qt::UserRole + 52; // 308
constexpr int kPeopleQualityRole = Qt::UserRole + 53; // 309
constexpr int kPeopleClientTypeRole = Qt::UserRole + 54; // 310
// Health measurements (the sample's value as a number).
constexpr int kPeopleTcpResetsRole = Qt::UserRole + 56; // 312
constexpr int kPeopleUdpResetsRole = Qt::UserRole + 57; // 313
constexpr int kPeopleAudioGapsRole = Qt::UserRole + 58; // 314
constexpr int kPeopleAudioRecvRole = Qt::UserRole + 59; // 315
constexpr int kPeopleVideoRecvRole = Qt::UserRole + 60; // 316
constexpr int kPeopleTotalRecvRole = Qt::UserRole + 61; // 317
constexpr int kPeopleProxyPingRole = Qt::UserRole + 62; // 318
constexpr int kPeopleRoomPingRole = Qt::UserRole + 63; // 319
constexpr int kPeopleMutedRole = Qt::UserRole + 64; // 320

// Columns of the people model.
enum PeopleColumn : int {
    PeopleName = 0,
    PeopleMic = 1,
    PeopleHand = 2,
    PeopleVote = 3,
    PeopleSpeaking = 4,
    PeopleVideo = 5,
    PeopleRole = 6,
    PeopleBlocksChat = 7,
    PeopleNetwork = 8,
    PeopleClient = 9,
    PeoplePlatform = 10,
    PeopleVersion = 11,
    PeopleLanguage = 12,
    PeopleTimeZone = 13,
    PeopleProxyPing = 14,
    PeopleRoomPing = 15,
    PeopleTcpResets = 16,
    PeopleUdpResets = 17,
    PeopleAudioGaps = 18,
    PeopleAudioRecv = 19,
    PeopleVideoRecv = 20,
    PeopleTotalRecv = 21,
    PeopleCodecs = 22,
};

// Columns of the hands-up queue.
enum HandsUpColumn : int {
    HandsUpName = 0,
    HandsUpMic = 1,
    HandsUpCamera = 2,
    HandsUpColumnCount = 3,
};

// A talker: the user and the time (timerNowMs) of the last voice indication.
struct TalkerEntry {
    uint64_t userId = 0;
    int64_t lastMs = 0;
};

// A talker ends when its last indication is more than this old.
constexpr int64_t kTalkerSilenceMs = 300;

// The received-rate text of a byte count over the server's 30-second reporting period.
QString formatRate(int64_t bytes);
// The text of a network quality rating ("Unknown" above 5).
QString qualityRatingText(int rating);

// The people model's column count, from its header list; the room window rebuilds the model with it.
extern int gPeopleColumnCount;

// The name of a client type as the people list shows it (not translated).
QString clientTypeName(int clientType);
// The shown name: in a private call room the first blank (unless it leads) becomes a blank and a line break.
QString peopleShownName(const QString& name, int sessionKind);

// Tests: the next codec list recognises the edition again.
void resetEditionForTest();

class RoomPeople {
public:
    RoomPeople(RoomApi& room, RoomModelNotify& notify);
    ~RoomPeople();
    RoomPeople(const RoomPeople&) = delete;
    RoomPeople& operator=(const RoomPeople&) = delete;

    VStandardItemModel* model() const { return m_model; }
    // Creates the model the first time; then only sets the headers again.
    void createAudienceModel();

    // Row operations, each after the protocol layer's own handling.
    void addUser(uint64_t userId, const QString& name, const QString& email, int platform, const QString& version,
        const QString& language, const QString& timeZone, int role, int clientType);
    void removeUser(uint64_t userId);
    void setUserClientType(uint64_t userId, int clientType);
    void onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs);
    void renameUser(uint64_t userId, const QString& name);

    QStandardItem* findUserItem(uint64_t userId) const;
    int findUserRow(uint64_t userId) const;
    QStandardItem* peopleItemAt(const QModelIndex& index) const;

    QPixmap userPicture(uint64_t userId) const;
    QPixmap userFullPicture(uint64_t userId) const;
    void setUserPicture(uint64_t userId, const QByteArray& bytes);

    bool showFaces() const { return m_showFaces; }
    void setShowFaces(bool on);
    bool eventMode() const { return m_eventMode; }
    void setEventModeFlag(bool on) { m_eventMode = on; }
    bool darkTheme() const { return m_darkTheme; }
    void updateRoomModelTheme(bool dark);
    void updateRoomModelScaling(double factor);
    // Sets or clears the muted icon of a row's microphone cell.
    void updateUserMicStatus(QStandardItem* micItem, uint64_t userId);
    // Puts a row (taken out of the model) back in its place by role and shown text.
    void insertOrdered(const QList<QStandardItem*>& row, int shownRole, const QString& shownText);

    // ---- Meeting roles and permission overrides ----
    // The protocol layer has stored the override in the user's record already.
    void onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state);
    void onMeetingRoleChanged(uint64_t userId, int role);
    // Event mode shows every participant without a role as a presenter; the role changes go through the
    // room model's notification, so the room window sees them too.
    void setEventMode(bool on);

    // ---- Live states ----
    QStandardItemModel* handsUpModel() const { return m_handsUp; }
    void onHandUp(uint64_t userId);
    void onHandDown(uint64_t userId);
    void onHandDownAll();
    void onUserAwayInRoom(uint64_t userId, bool away);
    void onBlockPrivateChat(uint64_t userId, bool blocked);
    void onMicOnOff(uint64_t userId, bool on);
    void onSpeakingStarted(uint64_t userId);
    void onSpeakingStopped(uint64_t userId);
    void onYesNo(uint64_t userId, int vote);
    // The local hand button: marks the row at once and tells the server.
    void setHandRaised(uint64_t userId, bool raised);
    void sendAllHandsDown();
    int handsUpCount() const;
    QStandardItem* findHandUpItem(uint64_t userId) const;
    QString lastHandUpName() const;
    uint64_t lastHandUpUserId() const;
    // Stream 0 the camera, 1 the second stream; any other only refreshes the cell.
    void setUserVideoState(uint64_t userId, int stream, bool on);
    // Ends (through the room model's notification) every talker silent for more than 300 ms.
    void expireTalkers();
    void countPollVotes();
    void resetPoll();
    const QList<TalkerEntry>& talkers() const { return m_talkers; }
    int yesCount() const { return m_yesCount; }
    int noCount() const { return m_noCount; }
    int awayCount() const { return m_awayCount; }

    // ---- Network health ----
    void onRoomUsersHealth(const QList<UserHealth>& health);

    // The icon set.
    struct Icons {
        QPixmap speaking, handUp, away, blocksChat, presenter, micDenied, micAllowed, cameraDenied, cameraAllowed,
            cameraOn, secondStream, yes, no, mutedDark, mutedLight;
        QIcon blank; // theme image 63 at its own size, the picture of a new row
        QIcon barsDark[6];
        QIcon barsLight[6];
    };
    const Icons& icons() const { return m_icons; }

private:
    void loadIcons(double factor);
    void setHeaderIcons();
    QPixmap storedPicture(const QStandardItem* item) const;
    void redrawRolePicture(QStandardItem* first, int role) const;
    // Column 5 from its flags: camera on, second stream, else the camera override.
    void refreshVideoCell(QStandardItem* video) const;
    void showMicOverride(QStandardItem* cell, int state) const;
    void showCameraOverride(QStandardItem* cell, int state) const;
    int findHandUpRow(uint64_t userId) const;
    // Counts the stored votes; the voter's row (when given) gets the new vote first.
    void countVotes(const uint64_t* voterId, int vote);

    RoomApi& m_room;
    RoomModelNotify& m_notify;
    VStandardItemModel* m_model = nullptr;
    Icons m_icons;
    bool m_showFaces = true;
    bool m_eventMode = false;
    bool m_darkTheme = true;
    QStandardItemModel* m_handsUp = nullptr;
    QList<TalkerEntry> m_talkers;
    int m_yesCount = 0;
    int m_noCount = 0;
    int m_awayCount = 0;
    bool m_changingEventMode = false;
};
