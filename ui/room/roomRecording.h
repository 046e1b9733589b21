#pragma once
// Recording one room: who records, on the server or here, the local recorder thread and the media the
// room copies to it, the status the server broadcasts with the top bar's indicator, the recording tool
// bar's life, a client started as recording bot, the stop confirmation, the finished file and its upload,
// and the pictures of the room composed for the local recorder.
//
// The room bridge owns it (its media go to the recorder); the room window lends it its controls and the
// parts of its picture (RoomRecordingHost). GUI thread only.
#include "ui/room/roomRecordingHost.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class CapturedFrame;
class ObjMsg;
class QAction;
class QClientRoom;
class QImage;
class QLabel;
class QPaintDevice;
class QPixmap;
class RecDoneDialog;
class RecordToolBar;
class RecordWindow;
class VDialog;
class VMsgReceiver;
class VThreadMsg;
class VYesNoDialog;

class RoomRecording : public QObject {
    // The texts keep the room window's translations.
    Q_DECLARE_TR_FUNCTIONS(RoomWidget)

public:
    // Messages to the local recorder.
    static constexpr int32_t kRecorderMicFrame = 144;
    static constexpr int32_t kRecorderBotAudio = 142;
    static constexpr int32_t kRecorderSpeakerCopy = 1144;
    static constexpr int32_t kRecorderRemotePicture = 4444;
    static constexpr int32_t kRecorderCameraFrame = 54;
    static constexpr int32_t kRecorderComposed = 404;
    // A user left the room.
    static constexpr int32_t kRecorderUserGone = 59;
    static constexpr int kRecordingBotWidth = 1920;
    static constexpr int kRecordingBotHeight = 1200;

    explicit RoomRecording(QClientRoom& room);
    ~RoomRecording() override;

    // The room window that records; none for a bare bridge.
    void setHost(RoomRecordingHost* host) { m_host = host; }

    // ---- The local recorder ----
    // The recorder thread of a local recording (one reference held), or null.
    void setRecorder(VMsgReceiver* recorder);
    VMsgReceiver* recorder() const { return m_recorder; }
    bool isLocalRecordingRunning() const;
    // Posts to the recorder; the payload passes with the message.
    void sendToRecorder(int32_t code, void* object, int64_t value);
    // The room's media while a local recording runs: true when the medium went to the recorder (which
    // then owns it), false when the room handles it as usual.
    bool takeMicFrame(uint8_t* bytes);
    bool takeBotAudio(ObjMsg* msg);
    // Copies: the played block, a remote picture (the only stream), a camera's frame.
    void copySpeakerBlock(const char* block, uint32_t size);
    void copyRemotePicture(const QImage& picture, int option);
    void copyCameraFrame(CapturedFrame* frame, int camera);
    // The recorder's frame request: the canvas in the pointer field (the recorder's), the colour-order
    // flag in the integer field and the preview picture, owned by the request, as its argument. The
    // room's picture is composed into the canvas and the recorder told.
    void onFrameRequest(VThreadMsg* msg);

    // ---- The recording's state ----
    // A server recording: the status names whether it runs on the server.
    void startRecording(bool onServer);
    void stopRecording();
    bool recordingActive() const { return m_active; }
    bool recordingOnServer() const { return m_onServer; }
    uint64_t recordingUser() const { return m_user; }
    bool recordingTakenOver() const { return m_takenOver; }
    bool recordContent() const { return m_recordContent; }
    void setRecordContent(bool on) { m_recordContent = on; }
    // Recording controls are allowed with RecordOnClient, or RecordOnServer together with ModifyContent.
    bool recordingAllowed() const;
    RecordToolBar* recordToolBar() const;
    RecordWindow* recordWindow() const { return m_recordWindow; }
    QLabel* recordingIndicator() const;
    QAction* recordAction() const;
    bool recordingIndicatorShown() const;
    VDialog* recServerStatusNotice() const { return m_recServerStatusNotice; }
    VDialog* recordingStoppedNotice() const { return m_recordingStoppedNotice; }
    VYesNoDialog* stopRecordingConfirmation() const { return m_stopConfirmation; }
    RecDoneDialog* recDoneDialog() const;
    int frameRequests() const { return m_frameRequests; }
    // Posts the pause (true) or resume to a local recorder, when one runs.
    void postRecorderPause(bool on);

    // ---- The server's status ----
    // The room's recording: who records, its end, and whether the recording server is online.
    void onRecordingStatus(uint32_t status, uint64_t userId, const QString& name, bool onServer);
    void onRecordingStopped(uint64_t userId);
    void onRecServerStatus(uint32_t online);

    // ---- The tool bar and the stop confirmation ----
    void onShowRecordingToolbar();
    void onHideRecordingToolbar();
    // The indicator's click offers to stop a server recording.
    void onRecordingStatusClicked();
    void onConfirmStopRecording();

    // ---- The finished file ----
    void onRecordingThreadFinished(VThreadMsg* msg);
    // The recorder's end with its result (0: the file is whole), file path and file name.
    void recordingEnded(int result, const QString& filePath, const QString& fileName);
    // The local recorder ended and its file is finished (the third text is the file name).
    void recordingFinished(const QString& fileUrl, const QString& filePath, const QString& third);
    void onRecDoneDlgClosed();
    void onUploadRecording(const QString& path);

    // ---- The room's picture ----
    // The picture of the room for the local recorder; false: no frame this time.
    bool onFillRecordingImage(QPaintDevice* device, const QPixmap* preview, bool& shareFlag);

    // ---- The room's life ----
    // The link dropped; the window closes (the tool bar goes, this user's recording stops); the bot was
    // refused or the user stopped during a loss (false: there is no tool bar to stop).
    void pauseRecordingForLostConnection();
    void closeRecordingForWindowClose(bool destroying = false);
    bool stopRecordingBotForRoomError();

private:
    void showRecordingNotice(QPointer<VDialog>& slot, const QString& text, bool forgetOnClose);
    void recordingStatusGeneral(uint32_t status, uint64_t userId, const QString& name, bool onServer);
    void recordingBotStatus(uint32_t status, uint64_t userId);
    // The indicator shows who records (or paused), the start entry hidden.
    void showIndicator(const QString& text, const QString& tip, const QString& style);
    // The room and its engine learn whether a recording runs.
    void setRoomRecording(bool recording, bool onServer);
    void relayout();

    QClientRoom& m_room;
    RoomRecordingHost* m_host = nullptr;
    VMsgReceiver* m_recorder = nullptr;
    bool m_active = false;
    bool m_onServer = false;
    uint64_t m_user = 0;
    bool m_takenOver = false;
    bool m_recordContent = true;
    int m_frameRequests = 0;
    QPointer<RecordToolBar> m_recordToolBar;
    RecordWindow* m_recordWindow = nullptr;
    QPointer<RecDoneDialog> m_recDoneDialog;
    QPointer<VYesNoDialog> m_stopConfirmation;
    QPointer<VDialog> m_recServerStatusNotice;
    QPointer<VDialog> m_recordingStoppedNotice;
};
