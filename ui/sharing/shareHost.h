#pragma once
// What a share frame needs of the room it shares into: the grab of the area it marks, a snapshot of the
// next picture, computer audio and keep-screen-on, the room engine for the share geometry, and who
// controls this desktop. The room bridge implements it.
#include <QString>
#include <cstdint>

class QAbstractItemModel;
class UserRecord;
class VClientRoom;

// The Windows logon a remote-control session that continues after a restart would use, as the give-control
// dialog takes it; the password is kept in memory only.
struct RemoteLogon {
    bool continueAfterRestart = false;
    QString name;
    QString password;
    QString domain;
};

class ShareHost {
public:
    virtual ~ShareHost() = default;
    // Global desktop coordinates; the bridge grabs only when no earlier picture is still on its way.
    virtual void requestRegionCapture(int x, int y, int width, int height) = 0;
    // The next captured picture becomes a snapshot.
    virtual void snapNextFrame() = 0;
    virtual void setShareComputerAudio(bool on) = 0;
    virtual void setShareKeepScreenOn(bool on) = 0;
    // Null when the room has no engine session.
    virtual VClientRoom* shareEngineRoom() = 0;
    // The open session only takes snapshots.
    virtual bool isSnapshotSession() const = 0;
    // Brings the room window back over a desktop snapshot.
    virtual void raiseRoomWindow() = 0;
    // The participant who controls this desktop (0: nobody), and taking control back from him.
    virtual uint64_t userInControl() const = 0;
    virtual void endRemoteControl() = 0;
    // ---- handing control over (the give-control dialog and the frame's Transfer control) ----
    // The room's people (column 0 of each row: the user id in role 257) and their records.
    virtual const QAbstractItemModel* sharePeopleModel() const = 0;
    virtual UserRecord* findUser(uint64_t userId) const = 0;
    virtual uint64_t shareOwnUserId() const = 0;
    // Offers control to the user; withdraws the open offer; takes control back from the user holding it.
    virtual void giveControl(uint64_t userId) = 0;
    virtual void cancelGiveControl() = 0;
    virtual void takeBackControl() = 0;
    // The user offered control and not yet answered or withdrawn (0: none).
    virtual uint64_t controlOfferedTo() const = 0;
    virtual RemoteLogon& remoteLogon() = 0;
};
