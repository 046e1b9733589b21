// Video messages in the room window: "Leave message" and the content menu open the recording dialog with
// the microphone looped back into it and camera one started for it; a received message item opens the
// viewing dialog; the room's audio and camera frames reach the dialog while it is open; closing it undoes
// the capture and puts the stage's item back as the current one.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vthreadMsg.h"
#include "engine/vClientManager.h"
#include "media/telvarAudio.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "protocol/videoMessageParts.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/content/centerStage.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/models/roomContent.h"
#include "ui/models/storageLimit.h"
#include "ui/room/roomAvHooks.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/videoMail.h"
#include "ui/sharing/whiteBoard.h"

namespace {

// Start and stop calls both use this number, so the camera that openVideoMail starts is the one
// that CaptureDone and the close stop.
constexpr int kVideoMessageCamera = 1;
// The audio engine's stream that pending received audio is dropped from.
constexpr uint64_t kClearedAudioUser = 0;

// Null counts as not shown. isHidden() is asked instead of isVisible(), so a view still counts as
// shown while a parent above it is hidden or the window is minimised.
bool shown(const QWidget* w)
{
    return w && !w->isHidden();
}

} // namespace

// The member can hold another kind of widget, so the cast gives null both for no dialog and for
// one that is not a VideoMail. Callers that must tell the two apart test m_videoMessageDialog as
// well.
VideoMail* RoomWidget::videoMailDialog() const
{
    return qobject_cast<VideoMail*>(m_videoMessageDialog.data());
}

void RoomWidget::onVideoMailButton()
{
    // Either permission is enough; the refusal appears when both are absent.
    if (!hasPermission(RoomPermission::AudioCalls) && !hasPermission(RoomPermission::AudioCallsAndVideoMail)) {
        new VDialog(
            nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to add content"), dialogParent());
        return;
    }
    // One message dialog exists at a time. An open one is brought to the front as it is, so a
    // second press starts no second capture.
    if (m_videoMessageDialog) {
        m_videoMessageDialog->show();
        m_videoMessageDialog->raise();
        m_videoMessageDialog->activateWindow();
        return;
    }
    openVideoMail(true, true);
}

void RoomWidget::connectVideoMail(VideoMail* dialog)
{
    connect(dialog, &VideoMail::vidcommand, this, &RoomWidget::onVideoMailCommand);
    connect(dialog, &VideoMail::shutdown, this, &RoomWidget::onCloseVideoMailDlg);
    connect(dialog, &VideoMail::audioFromVideoMail, this, &RoomWidget::onAudioFromVideoMail);
}

// Gives an empty name outside a private call. There the call partner comes first, if set, not
// oneself and found among the users; otherwise it is the first listed user who is not oneself.
// With own id 7, no partner and the list 7, 12, the loop skips 7 and returns the name of 12.
QString RoomWidget::videoMailRecipient() const
{
    // In a private room the other participant is the one the message is for.
    if (sessionKind() != SessionKindPrivateCall)
        return QString();
    if (m_calls->callPartner() && m_calls->callPartner() != ownUserId())
        if (const UserRecord* user = findUser(m_calls->callPartner()))
            return user->m_displayName;
    for (int i = 0; i < userCount(); ++i) {
        const UserRecord* user = userAt(i);
        if (user && user->m_userId != ownUserId())
            return user->m_displayName;
    }
    return QString();
}

void RoomWidget::openVideoMail(bool recordFlag, bool startCamera)
{
    // Checked before anything changes, so a refusal leaves the call button, the capture and the
    // dialog member as they were.
    if (!checkStorageLimit(*this, dialogParent(), 0))
        return;
    if (m_callButton)
        m_callButton->setEnabled(false);
    auto* dialog = new VideoMail(this, nextStreamId(), recordFlag);
    // Set before the camera and microphone start, because videoMessageFrame and onAudioMessage
    // find the dialog through this member and would drop the first frames otherwise.
    m_videoMessageDialog = dialog;
    connectVideoMail(dialog);
    // Connected for new messages alone; dialogs that open a received item get just the connections
    // of connectVideoMail.
    connect(dialog, &VideoMail::sendVideoMail, this, &QClientRoom::onSendVideoMail);
    dialog->setNameText(videoMailRecipient());
    dialog->setWindowTitle(gFullProductName + QStringLiteral(" - ") + tr("Create new message"));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    VClientManager* m = managerModel();
    // The camera is tried when asked for and a manager exists. A failed start does not end the
    // recording: the dialog stays open and the audio steps below still run.
    if (startCamera && m
        && !m->startRoomVideo(this, kVideoMessageCamera, m->captureWidth(), m->captureHeight(), true)) {
        // Audio only: the video choice stays off.
        dialog->setVideoAvailable(false);
        noCameraMessage();
    }
    setAudioLoopback(true);
    if (m_micButton)
        m_micButton->setEnabled(false);
    if (!isMicOn() && m)
        m->roomMicOn(this, true);
    if (!isSpeakerOn())
        switchSpeaker(true);
}

// Switches the dialog's audio without touching the camera or the microphone button. Switching off
// stops the microphone without asking isMicOn(), unlike CaptureDone, and leaves the speaker on.
void RoomWidget::setVideoMailAudio(bool on)
{
    VClientManager* m = managerModel();
    if (on) {
        setAudioLoopback(true);
        if (!isMicOn() && m)
            m->roomMicOn(this, true);
        if (!isSpeakerOn())
            switchSpeaker(true);
        return;
    }
    setAudioLoopback(false);
    if (m)
        m->roomMicOff(this, true);
}

void RoomWidget::onVideoMailCommand(int command)
{
    VClientManager* m = managerModel();
    switch (command) {
    case VideoMail::CaptureDone:
        if (m)
            m->stopRoomVideo(this, kVideoMessageCamera, true);
        setAudioLoopback(false);
        // The microphone is stopped here when the room counts it as off; one that the room has on
        // keeps running after the recording ends.
        if (!isMicOn() && m)
            m->roomMicOff(this, true);
        break;
    case VideoMail::DeleteMessage:
        if (VideoMail* dialog = videoMailDialog())
            deleteItem(dialog->item().itemID, false);
        break;
    case VideoMail::ClearReceivedAudio:
        if (TelvarAudio* audio = m ? m->audioThread() : nullptr) {
            auto* drop = new VThreadMsg(kAudioMsgDeleteUserStream, nullptr);
            drop->setValue1(int64_t(kClearedAudioUser));
            audio->postMsg(drop);
        }
        break;
    default:
        break;
    }
}

// Ends both recording and viewing dialogs. The dialog passed in may differ from the one in the
// member, as after closeSentVideoMail; it is then deleted without restoring the stage's item.
void RoomWidget::onCloseVideoMailDlg(VideoMail* dialog)
{
    if (m_callButton)
        m_callButton->setEnabled(true);
    // A dialog opened for a received message plays it, also while its data is still on the way: its
    // close neither drops a recording nor touches the microphone or the current item.
    if (dialog && !dialog->isViewing())
        clearCurrentItemIds(dialog->item().itemID);
    VideoMail* open = videoMailDialog();
    // Read now because the member is cleared below, while the early return further down still
    // needs to know the mode.
    const bool playback = open && open->isViewing();
    if (open && !playback)
        send(VideoMessageParts::droppedMessage(open->streamId()), SendFlag::Transient, SendStream::None);
    if (dialog && dialog == open) {
        // Disconnecting first keeps signals sent before the deletion from running this slot again.
        // The deletion is deferred because the slot may be running inside a signal of this same
        // dialog.
        disconnect(dialog, nullptr, this, nullptr);
        dialog->deleteLater();
        m_videoMessageDialog = nullptr;
        restoreStageItemAfterVideoMail();
    } else if (dialog) {
        dialog->deleteLater();
    }
    VClientManager* m = managerModel();
    if (m)
        m->stopRoomVideo(this, kVideoMessageCamera, true);
    setAudioLoopback(false);
    // Camera and loopback are stopped for both modes; what follows is for recordings. After those
    // the room's microphone ends off, even if it was on before the dialog opened.
    if (playback)
        return;
    if (m)
        m->roomMicOff(this, true);
    setMicOn(false);
    if (m_micButton)
        m_micButton->setEnabled(true);
    // The button, its level bar and the recording tool bar's mirror show the microphone off.
    showMicState();
}

// Takes the item of the first view found shown, so the order of the tests decides: with notes and
// a file page both shown, the notes win. A shown web link or table returns early and leaves the
// current content alone. With no view shown, a default Guid is passed on.
void RoomWidget::restoreStageItemAfterVideoMail()
{
    const RoomStage& stage = *m_roomStage;
    QWidget* board = m_stage ? m_stage->whiteBoard() : nullptr;
    Guid item;
    if (shown(board) && stage.whiteBoard())
        item = stage.whiteBoard()->itemId();
    else if (shown(stage.view(StageView::Notes)))
        item = stage.view(StageView::Notes)->itemId();
    else if (shown(stage.view(StageView::TaskList)))
        item = stage.view(StageView::TaskList)->itemId();
    else if (shown(stage.filePage()))
        item = stage.filePage()->itemId();
    else if (shown(stage.view(StageView::WebLink)))
        return;
    else if (shown(stage.view(StageView::HostedVideo)))
        item = stage.view(StageView::HostedVideo)->itemId();
    else if (shown(stage.view(StageView::Table)))
        return;
    setCurrentContent(item, 0, true);
}

void RoomWidget::showVideoMessageLoading(const DBItem& item)
{
    // The user may have picked another item while this one was loading; the dialog appears just
    // for the item still selected.
    if (item.itemID != m_selectedItemId || !item.itemID.isNotNull())
        return;
    VideoMail* dialog = videoMailDialog();
    // A dialog that is sending is never turned over to another message; it is just brought to the
    // front.
    if (dialog && dialog->isSending()) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    // Later calls for the same download reuse the dialog and refresh its progress. The copy is
    // needed because the constructor takes a non-const pointer.
    if (!dialog) {
        DBItem copy = item;
        dialog = new VideoMail(this, &copy);
        m_videoMessageDialog = dialog;
        connectVideoMail(dialog);
    }
    dialog->setCanDelete(hasPermission(RoomPermission::DeleteContent));
    dialog->setMessageInfo(item);
    dialog->showTransferProgress();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void RoomWidget::openReceivedVideoMessage(const DBItem& item, DBData* data)
{
    if (!item.itemID.isNotNull() || item.itemID != m_selectedItemId)
        return;
    if (VideoMail* open = videoMailDialog()) {
        if (open->isSending()) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
        // The dialog that showed the loading progress is closed through the usual slot, which
        // disconnects it and clears the member before the new dialog takes its place.
        onCloseVideoMailDlg(open);
    } else if (m_videoMessageDialog) {
        m_videoMessageDialog->close();
        m_videoMessageDialog = nullptr;
    }
    DBItem copy = item;
    auto* dialog = new VideoMail(this, &copy);
    m_videoMessageDialog = dialog;
    connectVideoMail(dialog);
    dialog->setCanDelete(hasPermission(RoomPermission::DeleteContent));
    dialog->loadMessage(item, data);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // With the selection cleared, a repeated delivery or a late progress call for this item fails
    // the check at the top and cannot open the dialog again.
    m_selectedItemId = Guid();
    if (!isSpeakerOn())
        switchSpeaker(true);
}

// The same msg goes on to the dialog and the stage after the base class has handled it, so the
// earlier steps must not use it up.
void RoomWidget::onAudioMessage(ObjMsg* msg)
{
    QClientRoom::onAudioMessage(msg);
    if (VideoMail* dialog = videoMailDialog())
        dialog->onAudioData(msg);
    m_roomStage->forwardAudioMessage(msg);
}

// Takes over the caller's hold on msg: it is released here when there is no audio thread, and
// otherwise travels inside the posted message. The sender is admitted before the audio is posted,
// so that the thread knows it when the data arrives.
void RoomWidget::onAudioFromVideoMail(ObjMsg* msg)
{
    if (!msg)
        return;
    TelvarAudio* audio = managerModel() ? managerModel()->audioThread() : nullptr;
    if (!audio) {
        msg->release();
        return;
    }
    // Played as received audio of this room, from the playback's own sender: the audio thread turns away
    // senders it was not told of, and the people list never holds that one.
    audio->reqAdmitSenders(uint64_t(roomId()), { VideoMessageParts::kPlaybackUserId });
    auto* post = new VThreadMsg(kAudioMsgReceived, nullptr);
    post->setObject(msg);
    post->append(VVariant(qint64(roomId())));
    audio->postMsg(post);
}

void RoomWidget::videoMessageFrame(CapturedFrame* frame, int camera)
{
    if (VideoMail* dialog = videoMailDialog())
        dialog->onVideoFrame(frame, camera, false);
}

// Goes through the dialog's own record button handler, and just while a recording runs, so a
// viewing or idle dialog is not affected.
void RoomWidget::stopVideoMessageRecording()
{
    VideoMail* dialog = videoMailDialog();
    if (dialog && dialog->isRecordingMode() && dialog->isRecording())
        dialog->onRecordButton();
}

void RoomWidget::closeSentVideoMail()
{
    VideoMail* dialog = videoMailDialog();
    // Cleared before close(), so that onCloseVideoMailDlg finds no open dialog and does not
    // announce the sent message as dropped.
    m_videoMessageDialog = nullptr;
    if (dialog)
        dialog->close();
}

void RoomWidget::inviteAfterRecordedMessage()
{
    inviteOtherUsers(true, false);
}
