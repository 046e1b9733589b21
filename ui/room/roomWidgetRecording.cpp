// The room window's side of the recording: its callbacks go to the recording, the tool bar's reach into
// the room, and the window's controls and picture that the recording asks for.
#include "base/globals.h"
#include "engine/receiverRelay.h"
#include "media/recordingThread.h"
#include "media/telvarAudio.h"
#include "store/cache.h"
#include "store/permissionIds.h"
#include "ui/chat/chatWidget.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentImport.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/models/mgrModel.h"
#include "ui/room/questionMgr.h"
#include "ui/room/recordToolBar.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QCursor>
#include <QSplitter>

namespace {

// The notes' own tool rows are left out of the picture.
constexpr int kNotesTopOffset = 65;

} // namespace

// ---- Callbacks ----

void RoomWidget::onRecordingStatus(uint32_t status, uint64_t userId, const QString& name, bool onServer)
{
    recording().onRecordingStatus(status, userId, name, onServer);
}

void RoomWidget::onRecordingStopped(uint64_t userId)
{
    recording().onRecordingStopped(userId);
}

void RoomWidget::onRecServerStatus(uint32_t online)
{
    recording().onRecServerStatus(online);
}

void RoomWidget::onRecordingThreadFinished(VThreadMsg* msg)
{
    recording().onRecordingThreadFinished(msg);
}

void RoomWidget::onShowRecordingToolbar()
{
    recording().onShowRecordingToolbar();
}

void RoomWidget::onRecordingStatusClicked()
{
    recording().onRecordingStatusClicked();
}

// ---- What the tool bar reaches of the room ----

void RoomWidget::setAudioRecordingFlags(bool recording, bool postMicrophone)
{
    if (TelvarAudio* audio = managerModel() ? managerModel()->audioThread() : nullptr)
        audio->setRecordingFlags(recording, postMicrophone);
}

void RoomWidget::sendRecordingKeepAlive()
{
    sendRecKeepAlive(0);
}

void RoomWidget::switchOffHiddenDevices()
{
    if (m_micButton && m_micButton->isHidden() && isMicOn())
        onMicButton();
    if (m_speakerButton && m_speakerButton->isHidden() && isSpeakerOn())
        onSpeakerButton();
    if (m_videoOneButton && m_videoOneButton->isHidden() && videoOneState() != 0)
        onVideoOneButton();
    if (m_videoTwoButton && m_videoTwoButton->isHidden() && videoTwoState() != 0)
        onVideoTwoButton();
}

// ---- The window for the recording ----

QLabel* RoomWidget::recordingIndicatorLabel() const
{
    return m_recordingStatusLabel;
}

RecordToolBar* RoomWidget::createRecordToolBar()
{
    return new RecordToolBar(this);
}

void RoomWidget::prepareRecordingBotWindow()
{
    if (m_peoplePaneOpen)
        onPeopleButton();
    resize(RoomRecording::kRecordingBotWidth, RoomRecording::kRecordingBotHeight);
}

VMsgReceiver* RoomWidget::makeRecorder(const QString& folder)
{
    auto* thread = new RecordingThread(static_cast<VMsgReceiver*>(roomRelay()), folder);
    thread->start();
    return thread;
}

ContentImporter* RoomWidget::contentImporter() const
{
    return dynamic_cast<ContentImporter*>(m_contentTree.data());
}

QWidget* RoomWidget::recordingMainArea() const
{
    return m_mainSplitter;
}

bool RoomWidget::tileHasAnnotations(MediaWidget* tile) const
{
    return tile && !tile->annotations().isEmpty();
}

QPoint RoomWidget::recordingCursorPos() const
{
    return QCursor::pos();
}

QList<QWidget*> RoomWidget::recordingContentPanes() const
{
    QList<QWidget*> panes;
    const RoomStage& stage = *m_roomStage;
    for (QWidget* w : std::initializer_list<QWidget*> { m_chatPanel, m_questionMgr, stage.view(StageView::CentreSurvey),
             stage.view(StageView::CentreTimer), stage.view(StageView::Notes), stage.view(StageView::TaskList),
             stage.view(StageView::Table), stage.filePage() })
        if (w)
            panes << w;
    return panes;
}

int RoomWidget::recordingTopInset() const
{
    if (m_stage && m_stage->isVisible())
        return m_stage->toolBarHeight();
    if (RoomContentView* notes = m_roomStage->view(StageView::Notes); notes && notes->isVisible())
        return kNotesTopOffset;
    return 0;
}
