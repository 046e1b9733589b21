// The room's recording: its state (who records, on the server or here), the local recorder, the status
// the server broadcasts with the top bar's indicator, the recording tool bar's life, a client started as
// recording bot, the stop confirmation, the finished file and its upload, and the pictures handed to the
// local recorder.
#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "engine/receiverRelay.h"
#include "engine/vClientManager.h"
#include "engine/vEngine.h"
#include "media/recordingThread.h"
#include "media/telvarAudio.h"
#include "store/cache.h"
#include "store/permissionIds.h"
#include "ui/chat/chatWidget.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentImport.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/room/questionMgr.h"
#include "ui/room/recordToolBar.h"
#include "ui/room/recordWindow.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QRadioButton>
#include <QRegion>
#include <QSettings>
#include <QSplitter>
#include <QUrl>

namespace {

constexpr uint32_t kStatusStopped = 0;
constexpr uint32_t kStatusRecording = 1;
constexpr uint32_t kStatusPaused = 2;
constexpr int kStreamShare = 1;
constexpr int kNotesTopOffset = 65;

const QString kRecordingStyle = QStringLiteral("QLabel { color: white; background-color: rgb(200, 30, 30); "
                                               "border-radius: 4px; padding: 2px 6px; }");
const QString kPausedStyle = QStringLiteral("QLabel { color: black; background-color: rgb(240, 190, 40); "
                                            "border-radius: 4px; padding: 2px 6px; }");

} // namespace

// ---- State ----

RecordToolBar* RoomWidget::recordToolBar() const
{
    return m_recordToolBar;
}

RecDoneDialog* RoomWidget::recDoneDialog() const
{
    return m_recDoneDialog;
}

QLabel* RoomWidget::recordingIndicator() const
{
    return m_recordingStatusLabel;
}

bool RoomWidget::recordingIndicatorShown() const
{
    return m_recordingStatusLabel && !m_recordingStatusLabel->isHidden();
}

void RoomWidget::startRecording(bool onServer)
{
    if (m_recordingActive)
        return;
    VLOG << "Recording START, on server = " << onServer;
    m_recordingActive = true;
    m_recordingOnServer = onServer;
    setRecording(true, onServer);
    if (engine())
        engine()->setRecording(true);
    if (onServer || recorder())
        return;
    // The recorder falls back to the documents folder (and stores it) when this one cannot be used.
    UserPrefs prefs;
    prefs.load();
    if (VMsgReceiver* made = makeRecorder(prefs.recordingLocation)) {
        setRecorder(made);
        made->release();
    }
}

VMsgReceiver* RoomWidget::makeRecorder(const QString& folder)
{
    auto* thread = new RecordingThread(static_cast<VMsgReceiver*>(roomRelay()), folder);
    thread->start();
    return thread;
}

void RoomWidget::stopRecording()
{
    if (!m_recordingActive)
        return;
    VLOG << "Recording STOPPED";
    // A local recording's end is told to the room too, or the others would go on seeing it run.
    sendStopRecording(userName(), QString(), m_recordingOnServer);
    m_recordingActive = false;
    m_recordingOnServer = false;
    setRecording(false, false);
    if (engine())
        engine()->setRecording(false);
    VMsgReceiver* target = recorder();
    if (!target)
        return;
    auto* thread = dynamic_cast<VThread*>(target);
    if (thread && thread->state() != VThread::StateRunning) {
        VLOG << "Recording thread not running";
        return;
    }
    target->postMsg(target->newMsg(RecordingThread::kMsgStop, nullptr));
}

void RoomWidget::postRecorderPause(bool on)
{
    if (VMsgReceiver* target = recorder()) {
        VThreadMsg* msg = target->newMsg(RecordingThread::kMsgPause, nullptr);
        msg->append(VVariant(on ? 1 : 0));
        target->postMsg(msg);
    }
}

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

// ---- Tool bar ----

void RoomWidget::onShowRecordingToolbar()
{
    if (!m_recordToolBar)
        m_recordToolBar = new RecordToolBar(this);
    else
        m_recordToolBar->applyRecordPermissions();
    // Neither permission: the tool bar hid itself.
    if (!hasPermission(RoomPermission::RecordOnClient) && !hasPermission(RoomPermission::RecordOnServer))
        return;
    m_recordToolBar->show();
    m_recordToolBar->raise();
}

void RoomWidget::onHideRecordingToolbar()
{
    delete m_recordToolBar.data();
    m_recordToolBar = nullptr;
    relayout();
}

void RoomWidget::pauseRecordingForLostConnection()
{
    if (m_recordingActive && m_recordToolBar) {
        VLOG << "Lost connection while recording";
        m_recordToolBar->pauseForLostConnection();
    }
    if (m_recordingStatusLabel)
        m_recordingStatusLabel->hide();
}

void RoomWidget::closeRecordingForWindowClose(bool destroying)
{
    if (m_recordToolBar) {
        if (destroying)
            m_recordToolBar->detachRoom();
        m_recordToolBar->close();
    }
    if (m_recordingActive && m_recordingUser == ownUserId())
        stopRecording();
    // A local recorder that still runs is told to finish its file.
    if (recorder() && m_recordingActive && !m_recordingOnServer)
        stopRecording();
    if (m_recordWindow)
        m_recordWindow->hide();
    if (!destroying)
        return;
    delete m_recordToolBar.data();
    // The recorder posts to the room's relay until it ends: it ends first.
    if (auto* thread = dynamic_cast<VThread*>(recorder())) {
        if (thread->state() == VThread::StateRunning)
            thread->postMsg(thread->newMsg(RecordingThread::kMsgStop, nullptr));
        thread->waitForEnd(kRoomEngineShutdownWaitMs);
    }
    setRecorder(nullptr);
}

bool RoomWidget::stopRecordingBotForRoomError()
{
    if (!m_recordToolBar)
        return false;
    m_recordToolBar->onStop();
    return true;
}

// ---- Server status ----

void RoomWidget::onRecordingStatus(uint32_t status, uint64_t userId, const QString& name, bool onServer)
{
    VLOG << QStringLiteral("RoomWidget::onRecordingStatus(): status = %1; id = %2; name = %3; roomId = %4")
                .arg(status)
                .arg(userId)
                .arg(name)
                .arg(roomId());
    if (gRecordingBot) {
        recordingBotStatus(status, userId, onServer);
        relayout();
        return;
    }
    RecordToolBar* bar = m_recordToolBar;
    if (m_recordingUser == ownUserId() && bar && (bar->lostWhileRunning() || bar->lostWhilePaused())) {
        if (bar && m_recordingOnServer) {
            if (status == kStatusStopped)
                onRecordingStopped(0);
            else if (userId == ownUserId() && m_recordingActive) {
                bar->show();
                bar->raise();
            }
            bar->clearLostWhileRunning();
            bar->clearLostWhilePaused();
        } else if (status != kStatusStopped && userId != ownUserId()) {
            VLOG << "Recording = re-entered room, but someone else is recording";
            bar->onStop();
        } else if (bar->lostWhilePaused()) {
            VLOG << "Recording - re-entered room, sending recording paused";
            sendPauseRecording(userName(), bar->recordingName(), m_recordingOnServer);
            bar->clearLostWhilePaused();
            bar->show();
            relayout();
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

bool RoomWidget::recordingBotStatus(uint32_t status, uint64_t userId, bool onServer)
{
    Q_UNUSED(onServer)
    RecordToolBar* bar = m_recordToolBar;
    const bool idleRoom = status == kStatusStopped && userId == 0;
    if (bar && idleRoom && bar->lostWhilePaused()) {
        VLOG << "Bot Recording - re-entered room while paused, sending recording paused";
        sendPauseRecording(userName(), bar->recordingName(), m_recordingOnServer);
        bar->clearLostWhilePaused();
        return true;
    }
    if (bar && idleRoom && bar->lostWhileRunning()) {
        VLOG << "Bot Recording - re-entered room, sending recording started";
        bar->onRecord();
        bar->clearLostWhileRunning();
        return true;
    }
    const bool otherUser = userId != 0 && userId != ownUserId();
    if (status == kStatusStopped && m_recordingActive) {
        if (bar && userId != ownUserId()) {
            VLOG << "stop recording bot";
            bar->onStop();
        }
        return true;
    }
    if (idleRoom && !m_recordingActive) {
        if (m_peoplePaneOpen)
            onPeopleButton();
        resize(kRecordingBotWidth, kRecordingBotHeight);
        VLOG << "start recording bot";
        onShowRecordingToolbar();
        bar = m_recordToolBar;
        if (!bar)
            return true;
        bar->clientRadio()->setChecked(true);
        bar->serverRadio()->setChecked(false);
        bar->onRecord();
        m_recordingActive = true;
        m_recordingOnServer = false;
        setRecording(true, false);
        if (engine())
            engine()->setRecording(true);
        return true;
    }
    if (status == kStatusPaused && m_recordingActive && otherUser) {
        if (!bar) {
            VLOG << "recording bot exiting since someone else is recording";
            exitRoom();
        } else if (!bar->paused()) {
            VLOG << "pause recording bot";
            bar->onPause();
        }
        return true;
    }
    if (status == kStatusRecording && otherUser) {
        if (!bar) {
            VLOG << "recording bot exiting since someone else is recording";
            exitRoom();
        } else if (bar->paused()) {
            VLOG << "unpause recording bot";
            bar->onRecord();
        }
    }
    return true;
}

void RoomWidget::recordingStatusGeneral(uint32_t status, uint64_t userId, const QString& name, bool onServer)
{
    // Made hidden on the first status, as a window of its own.
    if (!m_recordWindow)
        m_recordWindow = new RecordWindow(this);
    switch (status) {
    case kStatusStopped:
        m_recordingUser = 0;
        if (m_recordingStatusLabel)
            m_recordingStatusLabel->hide();
        m_recordingActive = false;
        m_recordingOnServer = false;
        setRecording(false, false);
        if (engine())
            engine()->setRecording(false);
        if (m_recordingControlsAct)
            m_recordingControlsAct->setVisible(recordingAllowed());
        if (m_recordWindow)
            m_recordWindow->hide();
        if (m_recordToolBar)
            m_recordToolBar->onStop();
        break;
    case kStatusRecording:
        m_recordingUser = userId;
        m_recordingActive = true;
        m_recordingOnServer = onServer;
        setRecording(true, onServer);
        if (engine())
            engine()->setRecording(true);
        if (userId != ownUserId() && m_recordToolBar) {
            if (m_recordToolBar->recordingClockStarted() || m_recordToolBar->accumulatedMs() > 0)
                m_recordingTakenOver = true;
            m_recordToolBar->onStop();
        }
        if (m_recordToolBar) {
            m_recordToolBar->startRecordingClock();
            m_recordToolBar->enableStop();
        }
        if (m_recordingControlsAct)
            m_recordingControlsAct->setVisible(false);
        if (m_recordingStatusLabel) {
            m_recordingStatusLabel->setText(tr("Recording"));
            m_recordingStatusLabel->setToolTip(toolTipText(name + tr(" is recording")));
            m_recordingStatusLabel->setStyleSheet(kRecordingStyle);
            m_recordingStatusLabel->show();
        }
        if (userId != ownUserId() && sharing().isShareSessionOpen() && m_recordWindow) {
            m_recordWindow->setWindowTitle(tr("Recording"));
            m_recordWindow->setText(name);
            m_recordWindow->show();
        }
        break;
    case kStatusPaused:
        m_recordingUser = userId;
        if (m_recordingControlsAct)
            m_recordingControlsAct->setVisible(false);
        if (m_recordingStatusLabel) {
            m_recordingStatusLabel->setText(tr("Paused"));
            m_recordingStatusLabel->setToolTip(toolTipText(name + tr(" paused recording")));
            m_recordingStatusLabel->setStyleSheet(kPausedStyle);
            m_recordingStatusLabel->show();
        }
        if (m_recordWindow)
            m_recordWindow->setWindowTitle(tr("Recording paused"));
        break;
    default:
        break;
    }
}

void RoomWidget::onRecordingStopped(uint64_t userId)
{
    QString text;
    if (UserRecord* user = userId ? findUser(userId) : nullptr) {
        VLOG << "Recording was stopped by " << user->m_displayName;
        text = tr("Recording was stopped by %1").arg(user->m_displayName);
    } else {
        VLOG << "Recording was stopped by server";
        text = tr("Recording stopped by server due to error or timeout.  Please restart your recording.");
    }
    showRecordingNotice(m_recordingStoppedNotice, text, nullptr);
}

void RoomWidget::onRecServerStatus(uint32_t online)
{
    if (m_recServerStatusNotice)
        m_recServerStatusNotice->close();
    m_recServerStatusNotice = nullptr;
    showRecordingNotice(m_recServerStatusNotice,
        online ? tr("Recording Server is back online.") : tr("Recording Server is offline.  Please try again."),
        SLOT(onRecServerStatusClosed()));
}

void RoomWidget::showRecordingNotice(QPointer<VDialog>& slot, const QString& text, const char* closedSlot)
{
    auto* dialog = new VDialog(nullptr, nullptr, gFullProductName, text, dialogParent());
    slot = dialog;
    if (closedSlot)
        connect(dialog, SIGNAL(vdlgClosed()), this, closedSlot);
}

void RoomWidget::onRecServerStatusClosed()
{
    m_recServerStatusNotice = nullptr;
}

void RoomWidget::onConfirmRecordWarningClosed()
{
    m_recordWarning = nullptr;
}

// ---- Stop confirmation ----

void RoomWidget::onRecordingStatusClicked()
{
    if (!m_recordingActive || !m_recordingOnServer)
        return;
    if (!hasPermission(RoomPermission::RecordOnClient) && !hasPermission(RoomPermission::RecordOnServer))
        return;
    if (m_stopRecordingConfirmation)
        return;
    m_stopRecordingConfirmation = new VYesNoDialog(this, gFullProductName, tr("Stop Recording?"),
        SLOT(onConfirmStopRecording()), SLOT(onConfirmStopRecordingClosed()), dialogParent(), true);
}

void RoomWidget::onConfirmStopRecording()
{
    m_stopRecordingConfirmation = nullptr;
    if (!m_recordingActive || !m_recordingOnServer)
        return;
    if (!hasPermission(RoomPermission::RecordOnClient) && !hasPermission(RoomPermission::RecordOnServer))
        return;
    if (m_recordToolBar)
        m_recordToolBar->onStop();
    else
        sendRecordingStopped();
}

void RoomWidget::onConfirmStopRecordingClosed()
{
    m_stopRecordingConfirmation = nullptr;
}

// ---- Finished file ----

void RoomWidget::onRecordingThreadFinished(VThreadMsg* msg)
{
    auto* thread = static_cast<RecordingThread*>(msg->object());
    if (!thread || thread != dynamic_cast<RecordingThread*>(recorder()))
        return;
    const int result = msg->count() > 0 ? int(msg->at(0).toInt64()) : RecordingThread::kResultNoFile;
    thread->waitForEnd(kRoomEngineStopWaitMs);
    const QString path = thread->filePath();
    const QString name = thread->fileName();
    setRecorder(nullptr);
    recordingEnded(result, path, name);
}

void RoomWidget::recordingEnded(int result, const QString& filePath, const QString& fileName)
{
    if (result != RecordingThread::kResultOk || filePath.isEmpty()) {
        // An incomplete file is never offered as a recording.
        VLOG << "The local recording failed (" << result << "): " << filePath;
        if (gRecordingBot)
            exitRoom();
        return;
    }
    recordingFinished(QUrl::fromLocalFile(filePath).toString(), filePath, fileName);
}

void RoomWidget::recordingFinished(const QString& fileUrl, const QString& filePath, const QString& third)
{
    // Only this client's own recorder ends here: its file is always offered. A bot whose recording
    // another user took over just leaves.
    if (gRecordingBot && m_recordingUser != 0 && m_recordingUser != ownUserId()) {
        if (m_recordingTakenOver)
            exitRoom();
        return;
    }
    if (m_recDoneDialog)
        m_recDoneDialog->close();
    m_recordingTakenOver = false;
    auto* dialog
        = new RecDoneDialog(dialogParent(), third, filePath, fileUrl, hasPermission(RoomPermission::ModifyContent));
    m_recDoneDialog = dialog;
    connect(dialog, &RecDoneDialog::uploadFile, this, &RoomWidget::onUploadRecording);
    connect(dialog, &RecDoneDialog::done, this, &RoomWidget::onRecDoneDlgClosed);
    dialog->show();
    if (gRecordingBot)
        exitRoom();
}

void RoomWidget::onRecDoneDlgClosed()
{
    if (m_recDoneDialog)
        m_recDoneDialog->deleteLater();
    m_recDoneDialog = nullptr;
}

ContentImporter* RoomWidget::contentImporter() const
{
    return dynamic_cast<ContentImporter*>(m_contentTree.data());
}

void RoomWidget::onUploadRecording(const QString& path)
{
    if (!hasPermission(RoomPermission::ModifyContent)) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."),
            dialogParent());
        return;
    }
    ContentImporter* importer = contentImporter();
    if (!importer) {
        VLOG << "No content tree to take the recording " << path;
        return;
    }
    const int sortIndex = cache() ? cache()->nextSortIndex(Guid()) : 0;
    importer->importFiles(QStringList { path }, Guid(), sortIndex);
}

// ---- Pictures for the local recorder ----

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

int RoomWidget::composeRecordingFrame(void* canvas, const QPixmap* preview, bool& bgr)
{
    return onFillRecordingImage(static_cast<QImage*>(canvas), preview, bgr) ? 1 : 0;
}

bool RoomWidget::onFillRecordingImage(QPaintDevice* device, const QPixmap* preview, bool& shareFlag)
{
    ++m_frameRequests;
    if (m_recordToolBar && preview)
        m_recordToolBar->setPreview(*preview);
    if (!m_recordingActive) {
        VLOG << "Error onFillRecordingImage called while recording if OFF.";
        shareFlag = false;
        return true;
    }
    if (!m_recordingOnServer && !recorder())
        return false;
    if (!device)
        return false;
    if (sharing().paintSharePicture(device)) {
        shareFlag = true;
        return true;
    }
    const QList<MediaWidget*> tiles = mediaTiles();
    QWidget* target = nullptr;
    bool shareWindow = false;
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
        target = recordingMainArea();
    }
    const bool resizeMode = shareWindow ? gRecordingBot : tiles.isEmpty();
    m_frameRequests = 0;
    if (!target)
        return false;
    if (target->isHidden()) {
        shareFlag = false;
        return true;
    }
    bool paneShown = false;
    for (QWidget* pane : recordingContentPanes())
        paneShown = paneShown || pane->isVisible();
    const bool lastAnnotated = !tiles.isEmpty() && tileHasAnnotations(tiles.last());
    if (!m_recordContent || (tiles.size() == 1 && !paneShown && !lastAnnotated))
        return false;
    int top = 0;
    if (!shareWindow) {
        if (m_stage && m_stage->isVisible())
            top = m_stage->toolBarHeight();
        else if (RoomContentView* notes = m_roomStage->view(StageView::Notes); notes && notes->isVisible())
            top = kNotesTopOffset;
    }
    const int w = device->width();
    const int h = device->height();
    QPoint cursor = target->mapFromGlobal(recordingCursorPos());
    QSize savedSize;
    if (resizeMode) {
        savedSize = target->size();
        const int tw = qMax(1, target->width());
        const int th = qMax(1, target->height());
        target->resize(w, h);
        cursor = QPoint(cursor.x() * w / tw, cursor.y() * h / th);
    }
    QList<QWidget*> hiddenForGrab;
    if (!shareWindow && gRecordingBot
        && gRecordingBotLayout.contains(QLatin1String("AudioVideoOnly"), Qt::CaseInsensitive)) {
        for (QWidget* pane : recordingContentPanes()) {
            if (pane->isVisible()) {
                pane->hide();
                hiddenForGrab << pane;
            }
        }
    }
    bool childShown = shareWindow;
    if (!shareWindow) {
        for (QWidget* child : target->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            childShown = childShown || child->isVisible();
    }
    QPixmap grab;
    if (childShown && shareWindow) {
        grab = target->grab(QRect(QPoint(0, top), QPoint(target->width() - 1, target->height() - 1)));
    } else if (childShown) {
        // The panes are see-through: the frame shows them over the room's background, as the window does
        // (over a background painted at the recording size while the main area takes that size).
        const QRect area(0, top, target->width(), qMax(0, target->height() - top));
        grab = QPixmap(area.size());
        grab.fill(Qt::black);
        {
            QPainter background(&grab);
            if (resizeMode) {
                background.translate(0, -top);
                paintBackground(background, target->size());
            } else {
                background.translate(-(isAncestorOf(target) ? target->mapTo(this, area.topLeft()) : area.topLeft()));
                paintBackground(background, size());
            }
        }
        target->render(&grab, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    for (QWidget* pane : hiddenForGrab)
        pane->show();
    if (resizeMode)
        target->resize(savedSize);
    QPainter painter(device);
    const QRect all(0, 0, w, h);
    if (grab.isNull()) {
        painter.fillRect(all, Qt::black);
    } else {
        {
            QPainter onGrab(&grab);
            onGrab.drawImage(QPoint(cursor.x(), cursor.y() - top), pointerImage());
        }
        const QPixmap scaledGrab = grab.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QRect placed(QPoint((w - scaledGrab.width()) / 2, (h - scaledGrab.height()) / 2), scaledGrab.size());
        painter.setClipRegion(QRegion(all).subtracted(QRegion(placed)));
        painter.fillRect(all, Qt::black);
        painter.setClipping(false);
        painter.drawPixmap(placed.topLeft(), scaledGrab);
    }
    shareFlag = false;
    return true;
}
