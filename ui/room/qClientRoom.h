#pragma once
// The Qt half of one room session: the room's widget and, through RoomModel, its model, its session
// and its protocol endpoint in one object. The room window derives from it; nothing creates a bare one.
//
// Everything the room's engine thread reports arrives through postMsg (any thread) as a QMsgEvent posted
// to this widget and is decoded on the GUI thread, in order. Two watchdogs bound connecting (90 s) and
// entering (60 s); the bridge also keeps the room's message dialogs, reports unknown opcodes once, asks
// for new participants' pictures, copies media to a running local recorder and holds breakout
// reconnects until the room can send. GUI thread only, except postMsg.
//
// The engine posts to the object through the session's relay until the relay is detached: a class
// derived from the bridge calls detachFromEngine() first thing in its own destructor, so no post runs
// into a part of the object that is already gone. The bridge's destructor does it too and then drops the
// queued messages with their payloads.
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"
#include "ui/sharing/whiteBoardHost.h"

#include <QAction>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QMutex>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

class BuddyItem;
class AbstractDragInviteWaitDialog;
class ContentImporter;
class ContentTree;
class QAbstractItemModel;
class RoomFileTransfer;
class RoomUploads;
class QStandardItem;
class StageBoard;
class DBItem;
class MgrModel;
class QDateTime;
class QDialog;
class QEvent;
class RoomWindowHost;
class VDialog;
class RoomRecording;
class RoomRemoteControl;
class RoomSharing;

class WhiteBoard;
class VideoMail;

class QClientRoom : public QWidget, public RoomModel, public WhiteBoardHost {
    Q_OBJECT
public:
    static constexpr int kConnectWatchdogMs = 90000;
    static constexpr int kEntryWatchdogMs = 60000;
    static constexpr int kContentTimerMs = 20000;
    // The bytes of one local microphone frame (20 ms) as the room passes it on.
    static constexpr int kRecorderMicFrameBytes = 640;

    // The host and the manager model are not owned. The room model keeps content in memory: the room
    // number goes first.
    QClientRoom(RoomWindowHost* host, MgrModel* manager, uint64_t ownUserId, const QString& userName, int roomNumber,
        int spareValue, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QClientRoom() override;

    RoomWindowHost* host() const { return m_host; }
    // The manager session seen as the main window's model (the same object as managerSession()).
    MgrModel* managerModel() const;
    const QString& userName() const { return m_userName; }
    // The own user was renamed (the account's name changed while the room is open).
    void setUserName(const QString& name) { m_userName = name; }
    RoomModel* roomModel() { return this; }
    // When the room object was made (seconds since 1970).
    int32_t joinTime() const { return m_joinTime; }
    // The session identity copied from the manager at construction.
    const QString& managerUserName() const { return m_managerUserName; }
    const QString& ownAccountText() const { return m_ownAccountText; }
    const Guid& clientGuid() const { return m_clientGuid; }
    const QString& clientVersion() const { return m_clientVersion; }
    const QString& timeZoneText() const { return m_timeZone; }
    // The room's temporary folder (removed with the room).
    QString tempDirectory() const;

    // ---- Event bridge ----
    // Any thread: the message travels to the GUI thread as a QMsgEvent, which owns it.
    void postMsg(VThreadMsg* msg) override;
    void onThreadMsg(VThreadMsg* msg) override;

    // ---- Connecting and entering ----
    void connectToES(const QList<RoomConnectionInfo>& servers, uint8_t strategy, uint16_t delay) override;
    void onConnectedToRoomHost() override;
    void onEnteredRoom() override;
    void onLostRoomConnection() override;
    void onConnectionFailed() override;
    bool isConnectWatchdogRunning() const { return m_connectTimer.isActive(); }
    bool isEntryWatchdogRunning() const { return m_entryTimer.isActive(); }
    int64_t firstConnectAttemptMs() const { return m_firstConnectAttemptMs; }
    // Tests shorten the watchdogs (0 restores the constants).
    static void setWatchdogIntervalsForTest(int connectMs, int entryMs);

    // ---- Dialogs ----
    // A message dialog for the room; the same text already on screen opens nothing.
    virtual void showMessageDialog(const QString& text);
    const QList<VDialog*>& openDialogs() const { return m_openDialogs; }
    // Closes every open message dialog, the last first.
    void closeOpenDialogs();
    // Where room dialogs are parented: the share-region widget, else the main window's open settings
    // dialog, else the room.
    QWidget* dialogParent() const;

    // ---- Server reports ----
    void onUnhandledMessage(uint16_t opcode) override;
    const QList<uint16_t>& reportedOpcodes() const { return m_reportedOpcodes; }
    void onEsRoomAddUser(const QList<QPair<uint64_t, uint64_t>>& users, int value) override;

    // ---- Recording (qClientRoomRecorder.cpp) ----
    RoomRecording& recording() const { return *m_recording; }
    // The media a running local recording takes go to its recorder.
    void onLocalAudioFrame(uint8_t* bytes) override;
    void onBotAudio(ObjMsg* msg) override;
    void onManagerBlock(const char* block, uint32_t size) override;
    void onVideoFrame(uint64_t userId, uint16_t streamId, const QImage& picture, bool keyFrame, int codecType,
        int option, const FrameRectList* rectangles) override;
    void onVideoOneFrame(CapturedFrame* frame) override;
    void onVideoTwoFrame(CapturedFrame* frame) override;
    void postToRecorder(VThreadMsg* msg) override;

    // ---- Invitation wait, breakout reconnects ----
    virtual AbstractDragInviteWaitDialog* showInviteWaitDialog(uint64_t inviteeId, const QString& name);
    void requestBreakoutReconnect(uint64_t roomId);
    void sendBreakoutReconnects();
    const QList<uint64_t>& pendingBreakoutReconnects() const { return m_pendingBreakoutReconnects; }
    // The room's open-settings event (the room window opens the main window's settings on the page).
    virtual void onOpenSettings(int page) { }

    // ---- Hooks the shell and the room window call ----
    virtual void onContactPresenceChanged(BuddyItem* contact) { }

    // ---- Own virtual operations (the room window overrides them; bodies come with their features) ----
    virtual QModelIndex selectedPeopleIndex() const { return QModelIndex(); }
    virtual void noShareMenuChosen() { }
    // A thumbnail arrived for an item: the room window's carousel shows it.
    virtual void setCoverFlowImage(const QPixmap& picture, const Guid& itemId) { }
    // ---- calls and the saved call state (roomWidgetCalls.cpp) ----
    // Invites one user into the room (the room window runs its invitation of that user).
    virtual void inviteUser(uint64_t userId) { }
    // Shares that screen again (a saved share is restored).
    virtual void restartDesktopShare(int screenNumber);
    // Opens a share session of the whole desktop or of a region, or one that only takes snapshots.
    virtual void openShareRegion(bool wholeDesktop, bool snapshotOnly);
    // The open share session's frame; null without one.
    virtual QWidget* shareFrame() const;
    // ---- end of calls and the saved call state ----

    // ---- Screen sharing and remote control of the shared desktop (qClientRoomShare.cpp) ----
    RoomSharing& sharing() const { return *m_sharing; }
    RoomRemoteControl& remoteControl() const { return *m_remoteControl; }
    // The share commands of the window and of other features; the sharing does the work.
    virtual void shareApplicationWindow(unsigned long windowId);
    // The room's asks, offers and ends of control, and the partners' clipboard, go to the remote control.
    void onGiveControl(uint64_t giverId) override;
    void onGiveControlCancelled(uint64_t giverId) override;
    void onTakeControl(uint64_t takerId, bool accepted) override;
    void onReleaseControl(uint64_t userId, bool fromNetwork) override;
    void onRequestRemoteControl(uint64_t requesterId) override;
    void onRequestShareScreen(uint64_t requesterId) override;
    void onRequestRemoteControlResp(uint64_t answeringId, bool answer) override;
    void onRequestShareScreenDeclined(uint64_t declinerId, bool value) override;
    void getRemoteClipboard(uint64_t userId) override;
    void replyWithLocalClipboard(uint64_t requesterId) override;
    void onGetRemoteClipboard(uint64_t requesterId) override;
    void onRemoteClipboard(uint64_t senderId, uint64_t requesterId, const QString& text) override;
    // The platform's Press query and whether the room window runs its Press-mode timer.
    virtual bool isPressSafe() const { return true; }
    virtual bool pressModeRunning() const { return false; }
    // "Room(id=… , name=…)" for log lines.
    QString roomLogText() const;
    // ---- end of screen sharing and remote control ----
    // ---- file sending (qClientRoomFileTransfer.cpp) ----
    RoomFileTransfer& fileTransfer() const { return *m_fileTransfer; }
    // Offers the files to the receiver through the room's file transfer.
    virtual void startSendingFiles(uint64_t receiverId, const QStringList& files, bool checkPermission);
    // ---- end of file sending ----

public slots:
    void delaySetItem();
    void connectToRoomTimedOut();
    void enterRoomTimedOut();
    // Sends the open message dialog's next bulk, and once none is left the done message.
    void onSendVideoMail();
    void onContentTimer();
    // The share button and menu entries, the share frame's stop and other features end a share or
    // offer the share menu.
    virtual void toggleShare();
    void onVDialogClosed(VDialog* dialog);
    void onOpenGeneralSettings();

protected:
    void customEvent(QEvent* event) override;
    // The window's Escape shortcut; the room window also closes what floats over it with it.
    QAction* escapeAction() const { return m_escapeAction; }
    // A snapshot file written for the room; removed from disk when the room goes.
    void rememberSnapshotFile(const QString& path) { m_snapshotFiles.append(path); }
    const QStringList& snapshotFiles() const { return m_snapshotFiles; }

private:
    void stopWatchdogs();

    RoomWindowHost* m_host = nullptr;
    QString m_userName;
    QString m_managerUserName;
    QString m_ownAccountText;
    Guid m_clientGuid;
    QString m_clientVersion;
    QString m_timeZone;
    int32_t m_joinTime = 0;
    QTimer m_connectTimer;
    QTimer m_entryTimer;
    QTimer* m_contentTimer = nullptr;
    int64_t m_firstConnectAttemptMs = 0; // timerNowMs of the first connectToES; 0 none
    QAction* m_escapeAction = nullptr;
    QStringList m_snapshotFiles;
    QList<VDialog*> m_openDialogs;
    QList<uint16_t> m_reportedOpcodes;
    QList<uint64_t> m_pendingBreakoutReconnects;
    std::unique_ptr<RoomRecording> m_recording;
    bool m_tearingDown = false;
    // ---- screen sharing and remote control ----
    std::unique_ptr<RoomRemoteControl> m_remoteControl;
    std::unique_ptr<RoomSharing> m_sharing;
    // ---- end of screen sharing and remote control ----
    // ---- content events of the room (qClientRoomContent.cpp) ----
public:
    static constexpr int kDelaySetItemMs = 500;
    // The room window's content tree; none here.
    virtual ContentTree* contentTree() const { return nullptr; }
    bool isBookmarked(const Guid& itemId) const;
    // Whether the item's cached data block (not asked for) has data type 2.
    bool hasDataType2(const DBItem& item);
    // The tree's marks drawn again over a new icon of the row; nothing without a tree.
    void updateItemIcon(QStandardItem* row, const Guid& itemId);
    void setStartPageIcon(QStandardItem* row);
    // The audio engine's switch of voice detection on received audio (the main window keeps it).
    void setVoiceDetection(bool on);
    // The room window's whiteboard; none here.
    virtual StageBoard* stageBoard() const { return nullptr; }
    // The whiteboard starts afresh on the item: empty background, the item's id, and whether its data is
    // a picture. The null id empties the board.
    using RoomApi::openWhiteBoardItem;
    void openWhiteBoardItem(const Guid& itemId);
    // A delayed choice: the item becomes the room's current item 500 ms later.
    void delaySetItem(const Guid& itemId) override;
    const Guid& delayedItemId() const { return m_delayedItemId; }
    QTimer& delaySetItemTimer() { return m_delaySetItemTimer; }
    QTimer* contentTimer() const { return m_contentTimer; }

private:
    Guid m_delayedItemId;
    QTimer m_delaySetItemTimer;
    // ---- end of content events of the room ----
    // ---- annotations others draw on video tiles (qClientRoomAnnotations.cpp) ----
public:
    // The tile of that owner's stream takes the received change; a stream without a tile changes nothing.
    // A received annotation replaces the one of its id in its place, keeping the local text size.
    void onVideoAnnotation(Annotation* annotation, uint64_t videoOwner, uint16_t streamId) override;
    void onVideoAnnotationDel(const Guid& annotationId, uint64_t videoOwner, uint16_t streamId) override;
    void onVideoAnnotationDelAll(uint64_t videoOwner, uint16_t streamId) override;
    void onVideoZorder(uint64_t videoOwner, uint16_t streamId, const DBSubItem& subItem) override;
    // The analysis boxes of a stream replace those its tile showed; an empty list clears them.
    void onVideoAnalysisData(uint64_t userId, uint16_t streamId, const QList<Annotation*>& boxes) override;
    // ---- end of annotations others draw on video tiles ----

    // ---- The whiteboard's room (qClientRoomWhiteBoard.cpp) ----
public:
    // The room window's whiteboard; none here.
    virtual WhiteBoard* whiteBoardView() const { return nullptr; }
    RoomApi* boardRoom() override { return this; }
    QStandardItem* boardContentRow(const Guid& itemId) override { return findContentItem(itemId); }
    QStandardItem* boardUserRow(uint64_t userId) override { return findUserItem(userId); }
    bool boardIsBookmarked(const Guid& itemId) override { return isBookmarked(itemId); }
    void boardUpdateItemIcon(QStandardItem* row, const Guid& itemId) override { updateItemIcon(row, itemId); }
    void boardSetStartPageIcon(QStandardItem* row) override { setStartPageIcon(row); }
    // Sub-items, data blocks and pointers of the item the board shows go to the board; changed and ready
    // thumbnails go to their rows.
    void onSubItemAdded(const DBSubItem& subItem) override;
    void onSubItemModified(const DBSubItem& subItem) override;
    void onSubItemRemoved(const Guid& subItemId) override;
    void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems) override;
    void onDataDownloaded(DBData* data) override;
    void onLaserInput(
        uint16_t streamId, uint64_t targetUserId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t state) override;
    // ---- end of the whiteboard's room ----

    // ---- thumbnails, snapshots and camera stills (qClientRoomSnapshots.cpp) ----
public:
    static constexpr int kThumbnailPassDelayMs = 10;
    // The next thumbnail pass runs 10 ms later.
    void requestThumbnails() override;
    // With Snapshots (9): the picture is saved as a PNG in the data directory under a name of its own and
    // goes into the room's content, at the top level or in today's folder, after the last item there.
    virtual void pixmapToContent(const QPixmap& pixmap);
    // The room's content tree as an upload reaches it (null without one).
    virtual ContentImporter* contentImporter() const { return nullptr; }
    // The camera's next frame becomes a snapshot (0 the first camera, 1 the second).
    void requestCameraStill(int camera);
    bool cameraStillRequested(int camera) const { return m_cameraStillRequests[camera == 0 ? 0 : 1]; }
    QTimer& thumbnailTimer() { return m_thumbnailTimer; }

public slots:
    // One queued thumbnail request is worked off and the next pass scheduled, until none is left.
    void loadThumbnails();

protected:
    // A new thumbnail on a row without the bookmark: the carousel shows it (the room window's).
    virtual void onThumbnailShown(const Guid& itemId, const QPixmap& picture) { }
    // The camera frame, when a snapshot of that camera was asked for, goes to pixmapToContent.
    void takeCameraStill(int camera, CapturedFrame* frame);

private:
    // A thumbnail sub-item that changed (84) or that the room sent when asked (113, reported as ready)
    // becomes its row's icon, under the row's marks; the overrides of the whiteboard's block call these.
    void markChangedThumbnail(const DBSubItem& subItem);
    bool rowHasThumbnail(const Guid& itemId) const;
    void markReadyThumbnail(const Guid& itemId, bool hadThumbnail);
    // The row's new thumbnail keeps the bookmark and start-page marks.
    void markThumbnail(QStandardItem* row, const Guid& itemId);
    QTimer m_thumbnailTimer;
    bool m_cameraStillRequests[2] = { false, false };
    // ---- end of thumbnails, snapshots and camera stills ----

    // ---- Sending a video message (qClientRoomVideoMail.cpp) ----
public:
    // The room window's open message dialog; none here.
    virtual VideoMail* videoMailDialog() const { return nullptr; }
    // The chat line's time text of a recorded message.
    static QString recordedMessageTime(const QDateTime& when);

protected:
    // Camera frames for an open message dialog (camera 1 or 2).
    virtual void videoMessageFrame(CapturedFrame* frame, int camera) { }
    // The sent dialog closes and is forgotten.
    virtual void closeSentVideoMail() { }
    // A private room with nobody else: the others are invited to hear the message.
    virtual void inviteAfterRecordedMessage() { }

    // ---- uploads paced by the room link (qClientRoomUpload.cpp) ----
public:
    RoomUploads& uploads() const { return *m_uploads; }
    // The room link drained a queue: the uploads move on what it paces.
    void onFileTransferChunkAck(uint16_t streamId) override;

private:
    std::unique_ptr<RoomUploads> m_uploads;
    // ---- end of uploads paced by the room link ----
    // ---- file transfers between participants (qClientRoomFileTransfer.cpp) ----
public:
    // The room's transfer messages go to the file transfer.
    void onFileTransferOffer(uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize,
        const QStringList& names) override;
    void onFileTransferAccept(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) override;
    void onFileTransferReject(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) override;
    void onFileTransferCancel(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) override;
    void onFileTransferBegin(uint64_t senderId, uint64_t addresseeId, uint16_t streamId, const UntrustedText& fileName,
        int64_t size) override;
    void onFileTransferData(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, uint16_t length, uint8_t* bytes) override;

private:
    std::unique_ptr<RoomFileTransfer> m_fileTransfer;
    // ---- end of file transfers between participants ----
};
