// The room's recording: its state, the local recorder and the media copied to it, the status the server
// broadcasts with the top bar's indicator, the tool bar's life, the recording bot, the stop confirmation,
// the finished file and its upload, and the pictures composed for the local recorder.
#include "ui/room/roomRecording.h"
#include "store/permissionIds.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "engine/vEngine.h"
#include "media/codecThreads.h"
#include "media/recordingThread.h"
#include "store/cache.h"
#include "ui/content/contentImport.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/recordToolBar.h"
#include "ui/room/recordWindow.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/mediaWidget.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QRegion>
#include <QUrl>
#include <cstring>

namespace {

// These values come in with a status and drive both recordingBotStatus() and the switch in
// recordingStatusGeneral(), where any other number falls to the default case and leaves the
// recording state as it was.
constexpr uint32_t kStatusStopped = 0;
constexpr uint32_t kStatusRecording = 1;
constexpr uint32_t kStatusPaused = 2;
// The stream type a tile must have, besides being its own window, for onFillRecordingImage() to
// record that window instead of the main area.
constexpr int kStreamShare = 1;

const QString kRecordingStyle = QStringLiteral("QLabel { color: white; background-color: rgb(200, 30, 30); "
                                               "border-radius: 4px; padding: 2px 6px; }");
const QString kPausedStyle = QStringLiteral("QLabel { color: black; background-color: rgb(240, 190, 40); "
                                            "border-radius: 4px; padding: 2px 6px; }");

} // namespace

RoomRecording::RoomRecording(QClientRoom& room)
    : m_room(room)
{
}

// Only the reference is dropped here. Stopping the thread and waiting for it is the work of
// closeRecordingForWindowClose(true).
RoomRecording::~RoomRecording()
{
    setRecorder(nullptr);
}

// ---- The local recorder ----

void RoomRecording::setRecorder(VMsgReceiver* recorder)
{
    // The object keeps a reference of its own, so a caller that holds one still has to release it.
    // Setting the same recorder again must leave the count alone, hence the early return.
    if (recorder == m_recorder)
        return;
    if (recorder)
        recorder->addRef();
    if (m_recorder)
        m_recorder->release();
    m_recorder = recorder;
}

// Every media path asks this before sendToRecorder(). After stopRecording() the recorder is still
// held until its finish message comes, so the pointer alone does not mean that media are wanted.
bool RoomRecording::isLocalRecordingRunning() const
{
    return m_recorder && m_room.isRecordingMeeting();
}

// Needs a recorder, as m_recorder is used unchecked. The object travels as a bare pointer, so each
// caller first makes sure that it outlives the call: by a copy, an added reference, or a buffer
// handed over.
void RoomRecording::sendToRecorder(int32_t code, void* object, int64_t value)
{
    VThreadMsg* msg = m_recorder->newMsg(code, nullptr);
    msg->setObject(object);
    msg->setValue1(value);
    m_recorder->postMsg(msg);
}

bool RoomRecording::takeMicFrame(uint8_t* bytes)
{
    // True means that the pointer itself was posted, without a copy, so the caller must not reuse
    // the buffer. On false nothing was sent and the frame stays with the caller. The length sent
    // is fixed, so the buffer must hold at least kRecorderMicFrameBytes.
    if (!bytes || !isLocalRecordingRunning() || !m_room.isMicOn())
        return false;
    sendToRecorder(kRecorderMicFrame, bytes, QClientRoom::kRecorderMicFrameBytes);
    return true;
}

// As with takeMicFrame(), true means that the message object itself went to the recorder and false
// leaves it with the caller.
bool RoomRecording::takeBotAudio(ObjMsg* msg)
{
    if (!msg || !isLocalRecordingRunning())
        return false;
    sendToRecorder(kRecorderBotAudio, msg, 0);
    return true;
}

void RoomRecording::copySpeakerBlock(const char* block, uint32_t size)
{
    if (!block || size == 0 || !isLocalRecordingRunning() || !m_room.isSpeakerOn())
        return;
    // The block still belongs to the caller after the return, while the recorder handles the
    // message later, so it gets its own array with the size as the message value.
    auto* copy = new char[size];
    std::memcpy(copy, block, size);
    sendToRecorder(kRecorderSpeakerCopy, copy, int64_t(size));
}

void RoomRecording::copyRemotePicture(const QImage& picture, int option)
{
    // Sent only while the room has exactly one media object. With several, the recorder's picture
    // has to be composed in onFillRecordingImage().
    if (isLocalRecordingRunning() && m_room.mediaObjects().count() == 1)
        sendToRecorder(kRecorderRemotePicture, new QImage(picture), option);
}

void RoomRecording::copyCameraFrame(CapturedFrame* frame, int camera)
{
    // The first camera only while it is on.
    if (!frame || !isLocalRecordingRunning() || (camera == 1 && m_room.videoOneState() != 1))
        return;
    // This reference belongs to the posted message and keeps the frame alive after the caller
    // drops its own. The cast fixes which base the void pointer stands for, so the receiver must
    // read it back as a RefCounter.
    frame->addRef();
    sendToRecorder(kRecorderCameraFrame, static_cast<RefCounter*>(frame), 0);
}

void RoomRecording::onFrameRequest(VThreadMsg* msg)
{
    // The request carries the image to paint into as its object and, optionally, a heap-allocated
    // preview that this method must delete.
    QPixmap* preview = msg->count() > 0 ? static_cast<QPixmap*>(msg->at(0).toPointer()) : nullptr;
    // The flag goes both ways: it enters as the request's value, onFillRecordingImage() may
    // overwrite it with its share flag, and the result is sent back in the answer. When that call
    // returns false the requested value is echoed.
    bool bgr = msg->value1() == 1;
    // A bare bridge has no picture to give.
    const int restart = m_host && onFillRecordingImage(static_cast<QImage*>(msg->object()), preview, bgr) ? 1 : 0;
    // Deleted before the recorder is checked, so the preview is freed even when the recorder has
    // gone and no answer is posted.
    delete preview;
    if (!m_recorder)
        return;
    VThreadMsg* answer = m_recorder->newMsg(kRecorderComposed, nullptr);
    answer->append(VVariant(bgr ? 1 : 0));
    answer->append(VVariant(restart));
    m_recorder->postMsg(answer);
}

// ---- State ----

bool RoomRecording::recordingAllowed() const
{
    // Recording on the client needs one permission, recording on the server needs two. A user with
    // RecordOnServer but not ModifyContent is refused unless RecordOnClient is there as well.
    return m_room.hasPermission(RoomPermission::RecordOnClient)
        || (m_room.hasPermission(RoomPermission::RecordOnServer)
            && m_room.hasPermission(RoomPermission::ModifyContent));
}

RecordToolBar* RoomRecording::recordToolBar() const
{
    return m_recordToolBar;
}

RecDoneDialog* RoomRecording::recDoneDialog() const
{
    return m_recDoneDialog;
}

QLabel* RoomRecording::recordingIndicator() const
{
    return m_host ? m_host->recordingIndicatorLabel() : nullptr;
}

QAction* RoomRecording::recordAction() const
{
    return m_host ? m_host->recordingAction() : nullptr;
}

bool RoomRecording::recordingIndicatorShown() const
{
    // isHidden() looks at the label's own state, so the indicator still counts as shown while the
    // window around it is not on the screen.
    QLabel* indicator = recordingIndicator();
    return indicator && !indicator->isHidden();
}

void RoomRecording::setRoomRecording(bool recording, bool onServer)
{
    m_room.setRecording(recording, onServer);
    if (m_room.engine())
        m_room.engine()->setRecording(recording);
}

void RoomRecording::relayout()
{
    if (m_host)
        m_host->relayoutForRecording();
}

void RoomRecording::startRecording(bool onServer)
{
    if (m_active)
        return;
    VLOG << "Recording START, on server = " << onServer;
    m_active = true;
    m_onServer = onServer;
    setRoomRecording(true, onServer);
    // Only a local recording needs a recorder here, and one that is still held is not replaced.
    if (onServer || m_recorder || !m_host)
        return;
    // The recorder falls back to the documents folder (and stores it) when this one cannot be used.
    UserPrefs prefs;
    prefs.load();
    if (VMsgReceiver* made = m_host->makeRecorder(prefs.recordingLocation)) {
        setRecorder(made);
        // setRecorder() has taken its own reference, so the one received from makeRecorder() is
        // given back.
        made->release();
    }
}

void RoomRecording::stopRecording()
{
    if (!m_active)
        return;
    // The room is told before the fields are reset because the message carries m_onServer, which
    // would read false afterwards.
    VLOG << "Recording STOPPED";
    // A local recording's end is told to the room too, or the others would go on seeing it run.
    m_room.sendStopRecording(m_room.userName(), QString(), m_onServer);
    m_active = false;
    m_onServer = false;
    setRoomRecording(false, false);
    // The recorder is asked to stop but stays referenced. onRecordingThreadFinished() compares the
    // finish message with it, reads the file's path and name from it, and only then lets it go.
    VMsgReceiver* target = m_recorder;
    if (!target)
        return;
    // Only a receiver that is a thread can be found not running. Any other receiver is sent the
    // stop message without that test.
    auto* thread = dynamic_cast<VThread*>(target);
    if (thread && thread->state() != VThread::StateRunning) {
        VLOG << "Recording thread not running";
        return;
    }
    target->postMsg(target->newMsg(RecordingThread::kMsgStop, nullptr));
}

void RoomRecording::postRecorderPause(bool on)
{
    if (VMsgReceiver* target = m_recorder) {
        VThreadMsg* msg = target->newMsg(RecordingThread::kMsgPause, nullptr);
        msg->append(VVariant(on ? 1 : 0));
        target->postMsg(msg);
    }
}

// ---- Tool bar ----

void RoomRecording::onShowRecordingToolbar()
{
    if (!m_host)
        return;
    // An existing bar is reused, and since permissions may have changed since it was made, they
    // are applied again.
    if (!m_recordToolBar)
        m_recordToolBar = m_host->createRecordToolBar();
    else
        m_recordToolBar->applyRecordPermissions();
    if (!m_recordToolBar)
        return;
    // Neither permission: the tool bar hid itself.
    if (!m_room.hasPermission(RoomPermission::RecordOnClient) && !m_room.hasPermission(RoomPermission::RecordOnServer))
        return;
    m_recordToolBar->show();
    m_recordToolBar->raise();
}

void RoomRecording::onHideRecordingToolbar()
{
    delete m_recordToolBar.data();
    m_recordToolBar = nullptr;
    relayout();
}

void RoomRecording::pauseRecordingForLostConnection()
{
    // The bar keeps the recording's state over the gap. The next status reaches
    // onRecordingStatus(), which asks the bar whether it was lost while running or paused and
    // resumes or ends the recording accordingly.
    if (m_active && m_recordToolBar) {
        VLOG << "Lost connection while recording";
        m_recordToolBar->pauseForLostConnection();
    }
    if (QLabel* indicator = recordingIndicator())
        indicator->hide();
}

void RoomRecording::closeRecordingForWindowClose(bool destroying)
{
    // On a plain close the bar is closed but kept. When the room is being destroyed the bar is
    // detached from it first and deleted further down.
    if (m_recordToolBar) {
        if (destroying)
            m_recordToolBar->detachRoom();
        m_recordToolBar->close();
    }
    // The first test covers a recording that the server reported as this user's, the second a
    // local one whose user is not this one, for example m_user still 0 because no status has come
    // yet. stopRecording() clears m_active, so the second test cannot stop it twice.
    if (m_active && m_user == m_room.ownUserId())
        stopRecording();
    // A local recorder that still runs is told to finish its file.
    if (m_recorder && m_active && !m_onServer)
        stopRecording();
    if (m_recordWindow)
        m_recordWindow->hide();
    if (!destroying)
        return;
    delete m_recordToolBar.data();
    // The recorder posts to the room's relay until it ends: it ends first.
    if (auto* thread = dynamic_cast<VThread*>(m_recorder)) {
        // A recorder that was told to stop earlier may still be running and is told again. The
        // wait has a time limit, and the reference is dropped only after it.
        if (thread->state() == VThread::StateRunning)
            thread->postMsg(thread->newMsg(RecordingThread::kMsgStop, nullptr));
        thread->waitForEnd(kRoomEngineShutdownWaitMs);
    }
    setRecorder(nullptr);
}

// The result tells the caller whether there was a tool bar whose recording could be stopped.
bool RoomRecording::stopRecordingBotForRoomError()
{
    if (!m_recordToolBar)
        return false;
    m_recordToolBar->onStop();
    return true;
}

// ---- Server status ----

void RoomRecording::onRecordingStatus(uint32_t status, uint64_t userId, const QString& name, bool onServer)
{
    VLOG << QStringLiteral("RoomRecording::onRecordingStatus(): status = %1; id = %2; name = %3; roomId = %4")
                .arg(status)
                .arg(userId)
                .arg(name)
                .arg(m_room.roomId());
    // A bot acts on the status by its own rules and never reaches the general handling, so it gets
    // no record window and no indicator change from here.
    if (gRecordingBot) {
        recordingBotStatus(status, userId);
        relayout();
        return;
    }
    RecordToolBar* bar = m_recordToolBar;
    const uint64_t own = m_room.ownUserId();
    // This user was recording when the link was lost, so this first status after the return
    // decides what becomes of that recording.
    if (m_user == own && bar && (bar->lostWhileRunning() || bar->lostWhilePaused())) {
        // A server recording needs no restart from here. If it ended meanwhile,
        // onRecordingStopped(0) finds no user and shows the notice that the server stopped it. The
        // general handling then still runs with the status.
        if (bar && m_onServer) {
            if (status == kStatusStopped)
                onRecordingStopped(0);
            else if (userId == own && m_active) {
                bar->show();
                bar->raise();
            }
            bar->clearLostWhileRunning();
            bar->clearLostWhilePaused();
        } else if (status != kStatusStopped && userId != own) {
            // Another user took the recording over during the gap, so the own one is ended before
            // the general handling shows the new one.
            VLOG << "Recording = re-entered room, but someone else is recording";
            bar->onStop();
        } else if (bar->lostWhilePaused()) {
            VLOG << "Recording - re-entered room, sending recording paused";
            m_room.sendPauseRecording(m_room.userName(), bar->recordingName(), m_onServer);
            bar->clearLostWhilePaused();
            bar->show();
            relayout();
            // Returning here matters: the room may have answered with status 0, and
            // recordingStatusGeneral() would then clear the state and stop the bar that has just
            // been resumed. The branch below returns for the same reason.
            return;
        } else {
            VLOG << "Recording - re-entered room, sending recording started";
            bar->onRecord();
            bar->clearLostWhileRunning();
            bar->show();
            bar->raise();
            relayout();
            return;
        }
    }
    recordingStatusGeneral(status, userId, name, onServer);
    relayout();
}

void RoomRecording::recordingBotStatus(uint32_t status, uint64_t userId)
{
    RecordToolBar* bar = m_recordToolBar;
    const uint64_t own = m_room.ownUserId();
    // Status 0 with user 0 is a room in which nobody records. Status 0 with a user id is a stop
    // made by that user.
    const bool idleRoom = status == kStatusStopped && userId == 0;
    // The two return cases must come before the stop case below. An idle room with m_active still
    // set would match that one too, and since user 0 is not the own id the bot would stop instead
    // of resuming.
    if (bar && idleRoom && bar->lostWhilePaused()) {
        VLOG << "Bot Recording - re-entered room while paused, sending recording paused";
        m_room.sendPauseRecording(m_room.userName(), bar->recordingName(), m_onServer);
        bar->clearLostWhilePaused();
        return;
    }
    if (bar && idleRoom && bar->lostWhileRunning()) {
        VLOG << "Bot Recording - re-entered room, sending recording started";
        bar->onRecord();
        bar->clearLostWhileRunning();
        return;
    }
    const bool otherUser = userId != 0 && userId != own;
    // A stop that carries the bot's own id needs no further action. One from anybody else, user 0
    // included, ends the bot's recording through the bar.
    if (status == kStatusStopped && m_active) {
        if (bar && userId != own) {
            VLOG << "stop recording bot";
            bar->onStop();
        }
        return;
    }
    // An idle room is the bot's signal to start. If no bar can be made, m_active stays false and
    // the next idle status tries again.
    if (idleRoom && !m_active) {
        if (m_host)
            m_host->prepareRecordingBotWindow();
        VLOG << "start recording bot";
        onShowRecordingToolbar();
        bar = m_recordToolBar;
        if (!bar)
            return;
        bar->clientRadio()->setChecked(true);
        bar->serverRadio()->setChecked(false);
        bar->onRecord();
        // Set only after onRecord(), because startRecording() returns at once when m_active is
        // already true. From here on a further idle status no longer starts a second recording.
        m_active = true;
        m_onServer = false;
        setRoomRecording(true, false);
        return;
    }
    // The bot follows another user's pause and, below, the resumption. Without a tool bar it has
    // nothing to control and leaves the room.
    if (status == kStatusPaused && m_active && otherUser) {
        if (!bar) {
            VLOG << "recording bot exiting since someone else is recording";
            m_room.exitRoom();
        } else if (!bar->paused()) {
            VLOG << "pause recording bot";
            bar->onPause();
        }
        return;
    }
    if (status == kStatusRecording && otherUser) {
        if (!bar) {
            VLOG << "recording bot exiting since someone else is recording";
            m_room.exitRoom();
        } else if (bar->paused()) {
            VLOG << "unpause recording bot";
            bar->onRecord();
        }
    }
}

void RoomRecording::recordingStatusGeneral(uint32_t status, uint64_t userId, const QString& name, bool onServer)
{
    // Made hidden on the first status, as a window of its own.
    if (!m_recordWindow)
        m_recordWindow = new RecordWindow(&m_room);
    const uint64_t own = m_room.ownUserId();
    QLabel* indicator = recordingIndicator();
    QAction* action = recordAction();
    switch (status) {
    case kStatusStopped:
        m_user = 0;
        if (indicator)
            indicator->hide();
        m_active = false;
        m_onServer = false;
        setRoomRecording(false, false);
        // showIndicator() hid this entry when the recording began. It comes back only for users
        // who may record.
        if (action)
            action->setVisible(recordingAllowed());
        if (m_recordWindow)
            m_recordWindow->hide();
        if (m_recordToolBar)
            m_recordToolBar->onStop();
        break;
    case kStatusRecording:
        m_user = userId;
        m_active = true;
        m_onServer = onServer;
        setRoomRecording(true, onServer);
        // Read before onStop(): a started clock or time already counted means that this client had
        // recorded something when the other user took over. recordingFinished() uses m_takenOver
        // to decide whether a bot leaves the room.
        if (userId != own && m_recordToolBar) {
            if (m_recordToolBar->recordingClockStarted() || m_recordToolBar->accumulatedMs() > 0)
                m_takenOver = true;
            m_recordToolBar->onStop();
        }
        // The bar follows whoever is recording, so its clock starts and its stop button works for
        // another user's recording too.
        if (m_recordToolBar) {
            m_recordToolBar->startRecordingClock();
            m_recordToolBar->enableStop();
        }
        showIndicator(tr("Recording"), name + tr(" is recording"), kRecordingStyle);
        // The separate window names the other user while a share session is open. The own
        // recording never shows it.
        if (userId != own && m_room.sharing().isShareSessionOpen() && m_recordWindow) {
            m_recordWindow->setWindowTitle(tr("Recording"));
            m_recordWindow->setText(name);
            m_recordWindow->show();
        }
        break;
    case kStatusPaused:
        // Only the user and the display change. m_active and m_onServer keep their values, so a
        // paused recording still counts as running or not as it did before.
        m_user = userId;
        showIndicator(tr("Paused"), name + tr(" paused recording"), kPausedStyle);
        if (m_recordWindow)
            m_recordWindow->setWindowTitle(tr("Recording paused"));
        break;
    default:
        break;
    }
}

void RoomRecording::showIndicator(const QString& text, const QString& tip, const QString& style)
{
    // While someone records, the entry to start a recording is hidden.
    if (QAction* action = recordAction())
        action->setVisible(false);
    if (QLabel* indicator = recordingIndicator()) {
        indicator->setText(text);
        indicator->setToolTip(toolTipText(tip));
        indicator->setStyleSheet(style);
        indicator->show();
    }
}

void RoomRecording::onRecordingStopped(uint64_t userId)
{
    QString text;
    // User 0 and an id that is no longer found both lead to the text that blames the server.
    if (UserRecord* user = userId ? m_room.findUser(userId) : nullptr) {
        VLOG << "Recording was stopped by " << user->m_displayName;
        text = tr("Recording was stopped by %1").arg(user->m_displayName);
    } else {
        VLOG << "Recording was stopped by server";
        text = tr("Recording stopped by server due to error or timeout.  Please restart your recording.");
    }
    showRecordingNotice(m_recordingStoppedNotice, text, false);
}

void RoomRecording::onRecServerStatus(uint32_t online)
{
    // An older notice is closed first, so "offline" does not stay on the screen beside "back
    // online".
    if (m_recServerStatusNotice)
        m_recServerStatusNotice->close();
    m_recServerStatusNotice = nullptr;
    showRecordingNotice(m_recServerStatusNotice,
        online ? tr("Recording Server is back online.") : tr("Recording Server is offline.  Please try again."), true);
}

void RoomRecording::showRecordingNotice(QPointer<VDialog>& slot, const QString& text, bool forgetOnClose)
{
    auto* dialog = new VDialog(nullptr, nullptr, gFullProductName, text, m_room.dialogParent());
    slot = dialog;
    // The slot is captured by reference and used when the dialog closes, so it must be a member of
    // this object. With this object as the connection's context, the handler is gone once the
    // object is.
    if (forgetOnClose)
        connect(dialog, &VDialog::vdlgClosed, this, [&slot] { slot = nullptr; });
}

// ---- Stop confirmation ----

void RoomRecording::onRecordingStatusClicked()
{
    // Only a server recording can be stopped from the indicator; a click during a local one does
    // nothing.
    if (!m_active || !m_onServer)
        return;
    if (!m_room.hasPermission(RoomPermission::RecordOnClient) && !m_room.hasPermission(RoomPermission::RecordOnServer))
        return;
    // One question at a time: accepting and rejecting both clear the pointer, which lets the next
    // click ask again.
    if (m_stopConfirmation)
        return;
    m_stopConfirmation = new VYesNoDialog(
        &m_room, gFullProductName, tr("Stop Recording?"), nullptr, nullptr, m_room.dialogParent(), true);
    connect(m_stopConfirmation, &QDialog::accepted, this, &RoomRecording::onConfirmStopRecording);
    connect(m_stopConfirmation, &QDialog::rejected, this, [this] { m_stopConfirmation = nullptr; });
}

void RoomRecording::onConfirmStopRecording()
{
    // Cleared before the checks so that each early return leaves the next click working. The state
    // and the permissions are tested again because either may have changed while the question was
    // open.
    m_stopConfirmation = nullptr;
    if (!m_active || !m_onServer)
        return;
    if (!m_room.hasPermission(RoomPermission::RecordOnClient) && !m_room.hasPermission(RoomPermission::RecordOnServer))
        return;
    if (m_recordToolBar)
        m_recordToolBar->onStop();
    else
        m_room.sendRecordingStopped();
}

// ---- Finished file ----

void RoomRecording::onRecordingThreadFinished(VThreadMsg* msg)
{
    // A finish message from a recorder that is no longer the current one is ignored, so it can
    // neither release the new recorder nor offer a file in its place.
    auto* thread = static_cast<RecordingThread*>(msg->object());
    if (!thread || thread != dynamic_cast<RecordingThread*>(m_recorder))
        return;
    // A message without a result counts as having no file, which recordingEnded() treats as a
    // failure.
    const int result = msg->count() > 0 ? int(msg->at(0).toInt64()) : RecordingThread::kResultNoFile;
    thread->waitForEnd(kRoomEngineStopWaitMs);
    // Path and name are copied after the wait and before setRecorder(nullptr), which may drop the
    // last reference to the thread.
    const QString path = thread->filePath();
    const QString name = thread->fileName();
    setRecorder(nullptr);
    recordingEnded(result, path, name);
}

void RoomRecording::recordingEnded(int result, const QString& filePath, const QString& fileName)
{
    if (result != RecordingThread::kResultOk || filePath.isEmpty()) {
        // An incomplete file is never offered as a recording.
        VLOG << "The local recording failed (" << result << "): " << filePath;
        // A bot leaves even when its recording failed, as there is no dialog to wait for.
        if (gRecordingBot)
            m_room.exitRoom();
        return;
    }
    recordingFinished(QUrl::fromLocalFile(filePath).toString(), filePath, fileName);
}

void RoomRecording::recordingFinished(const QString& fileUrl, const QString& filePath, const QString& third)
{
    // Only this client's own recorder ends here: its file is always offered. A bot whose recording
    // another user took over just leaves.
    if (gRecordingBot && m_user != 0 && m_user != m_room.ownUserId()) {
        if (m_takenOver)
            m_room.exitRoom();
        return;
    }
    if (m_recDoneDialog)
        m_recDoneDialog->close();
    m_takenOver = false;
    auto* dialog = new RecDoneDialog(
        m_room.dialogParent(), third, filePath, fileUrl, m_room.hasPermission(RoomPermission::ModifyContent));
    m_recDoneDialog = dialog;
    connect(dialog, &RecDoneDialog::uploadFile, this, &RoomRecording::onUploadRecording);
    connect(dialog, &RecDoneDialog::done, this, &RoomRecording::onRecDoneDlgClosed);
    dialog->show();
    if (gRecordingBot)
        m_room.exitRoom();
}

void RoomRecording::onRecDoneDlgClosed()
{
    // This runs from the dialog's own done signal, so the dialog must not be deleted until control
    // is back in the event loop.
    if (m_recDoneDialog)
        m_recDoneDialog->deleteLater();
    m_recDoneDialog = nullptr;
}

void RoomRecording::onUploadRecording(const QString& path)
{
    // Asked again at the moment of the upload, since the permission given to the dialog when it
    // opened may have been withdrawn.
    if (!m_room.hasPermission(RoomPermission::ModifyContent)) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."),
            m_room.dialogParent());
        return;
    }
    ContentImporter* importer = m_room.contentImporter();
    if (!importer) {
        VLOG << "No content tree to take the recording " << path;
        return;
    }
    // The index is asked for the same Guid that importFiles() gets as its target. Without a cache
    // the file is imported with index 0.
    const int sortIndex = m_room.cache() ? m_room.cache()->nextSortIndex(Guid()) : 0;
    importer->importFiles(QStringList { path }, Guid(), sortIndex);
}

// ---- Pictures for the local recorder ----

bool RoomRecording::onFillRecordingImage(QPaintDevice* device, const QPixmap* preview, bool& shareFlag)
{
    // Counts requests since the last composed picture. The first one that needs the main area
    // returns false at count 1, the second reaches 2, composes and sets the count back to 0. Share
    // windows skip that wait.
    ++m_frameRequests;
    if (m_recordToolBar && preview)
        m_recordToolBar->setPreview(*preview);
    if (!m_active) {
        VLOG << "Error onFillRecordingImage called while recording if OFF.";
        shareFlag = false;
        return true;
    }
    if (!m_onServer && !m_recorder)
        return false;
    if (!device || !m_host)
        return false;
    // A share picture wins over everything else. It is painted straight onto the device, and this
    // is the only path that sets shareFlag to true.
    if (m_room.sharing().paintSharePicture(device)) {
        shareFlag = true;
        return true;
    }
    const QList<MediaWidget*> tiles = m_host->recordingTiles();
    QWidget* target = nullptr;
    bool shareWindow = false;
    // Searched from the end, so of two share windows the later tile is recorded.
    for (int i = tiles.size() - 1; i >= 0; --i) {
        if (tiles[i] && tiles[i]->ownWindow() && tiles[i]->streamType() == kStreamShare) {
            target = tiles[i];
            shareWindow = true;
            break;
        }
    }
    if (!target) {
        // The main area is composed at every second request only.
        if (m_frameRequests < 2)
            return false;
        target = m_host->recordingMainArea();
    }
    // The target is laid out at the recording size only when nobody would be disturbed in the
    // usual case: a share window for a bot, the main area when there are no tiles. Otherwise the
    // picture is scaled afterwards.
    const bool resizeMode = shareWindow ? gRecordingBot : tiles.isEmpty();
    m_frameRequests = 0;
    if (!target)
        return false;
    // There is nothing to grab from a hidden target, so the device stays unpainted although the
    // result is true.
    if (target->isHidden()) {
        shareFlag = false;
        return true;
    }
    const QList<QWidget*> panes = m_host->recordingContentPanes();
    bool paneShown = false;
    for (QWidget* pane : panes)
        paneShown = paneShown || pane->isVisible();
    const bool lastAnnotated = !tiles.isEmpty() && m_host->tileHasAnnotations(tiles.last());
    // One plain tile with no content pane and no annotations needs no composing;
    // copyRemotePicture() sends the picture directly when there is a single media object.
    if (!m_recordContent || (tiles.size() == 1 && !paneShown && !lastAnnotated))
        return false;
    const int top = shareWindow ? 0 : m_host->recordingTopInset();
    const int w = device->width();
    const int h = device->height();
    // Mapped before the resize and then scaled with it: at 960 x 540 going to 1920 x 1080, a
    // cursor at (480, 270) moves to (960, 540). The lower bound of 1 keeps the division valid for
    // an empty widget.
    QPoint cursor = target->mapFromGlobal(m_host->recordingCursorPos());
    QSize savedSize;
    if (resizeMode) {
        savedSize = target->size();
        const int tw = qMax(1, target->width());
        const int th = qMax(1, target->height());
        target->resize(w, h);
        cursor = QPoint(cursor.x() * w / tw, cursor.y() * h / th);
    }
    // Holds just the panes hidden here, so that a pane the user had hidden is not shown
    // afterwards.
    QList<QWidget*> hiddenForGrab;
    if (!shareWindow && gRecordingBot
        && gRecordingBotLayout.contains(QLatin1String("AudioVideoOnly"), Qt::CaseInsensitive)) {
        for (QWidget* pane : panes) {
            if (pane->isVisible()) {
                pane->hide();
                hiddenForGrab << pane;
            }
        }
    }
    // If no direct child of the main area is visible, no grab is made and the frame comes out
    // black.
    bool childShown = shareWindow;
    if (!shareWindow) {
        for (QWidget* child : target->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            childShown = childShown || child->isVisible();
    }
    QPixmap grab;
    if (childShown && shareWindow) {
        // QRect takes the last pixel inside as its second corner, so a width of 1280 ends at 1279.
        grab = target->grab(QRect(QPoint(0, top), QPoint(target->width() - 1, target->height() - 1)));
    } else if (childShown) {
        // The panes are see-through: the frame shows them over the room's background, as the window does
        // (over a background painted at the recording size while the main area takes that size).
        const QRect area(0, top, target->width(), qMax(0, target->height() - top));
        grab = QPixmap(area.size());
        grab.fill(Qt::black);
        {
            // This painter has its own block because it must end before render() paints on the
            // same pixmap.
            QPainter background(&grab);
            if (resizeMode) {
                background.translate(0, -top);
                m_host->paintRecordingBackground(background, target->size());
            } else {
                // Moves the room's background so that the part behind the recorded area lands at
                // the grab's origin. If that area starts at (0, 100) in the room, the shift is (0,
                // -100).
                background.translate(
                    -(m_room.isAncestorOf(target) ? target->mapTo(&m_room, area.topLeft()) : area.topLeft()));
                m_host->paintRecordingBackground(background, m_room.size());
            }
        }
        target->render(&grab, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    for (QWidget* pane : hiddenForGrab)
        pane->show();
    // No return lies between the resize and this line, so the window always gets its size and
    // panes back.
    if (resizeMode)
        target->resize(savedSize);
    QPainter painter(device);
    const QRect all(0, 0, w, h);
    if (grab.isNull()) {
        painter.fillRect(all, Qt::black);
    } else {
        {
            QPainter onGrab(&grab);
            // The grab begins below the top inset, so the pointer moves up by it: with an inset of
            // 40, a cursor at y 200 is drawn at 160.
            onGrab.drawImage(QPoint(cursor.x(), cursor.y() - top), m_host->recordingPointerImage());
        }
        // The proportions are kept and the rest is black: a 1280 x 960 grab on a 1920 x 1080 frame
        // becomes 1440 x 1080 and is placed at x = 240, y = 0.
        const QPixmap scaledGrab = grab.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QRect placed(QPoint((w - scaledGrab.width()) / 2, (h - scaledGrab.height()) / 2), scaledGrab.size());
        // The clip leaves out the picture's rectangle, so only the bars around it are filled.
        painter.setClipRegion(QRegion(all).subtracted(QRegion(placed)));
        painter.fillRect(all, Qt::black);
        painter.setClipping(false);
        painter.drawPixmap(placed.topLeft(), scaledGrab);
    }
    shareFlag = false;
    return true;
}
