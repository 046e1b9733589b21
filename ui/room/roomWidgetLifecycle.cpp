// How the room window follows its room link: entered, lost, re-entered, room errors, and the close in
// two passes until the main window destroys the window. Also the room message of the room window.
#include "base/globals.h"
#include "base/log.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "base/vthreadMsg.h"
#include "engine/vEngine.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentTree.h"
#include "ui/content/roomContentView.h"
#include "ui/content/taskList.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/callStatusStrip.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/sounds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/audienceDetailDialog.h"
#include "ui/room/customizeToolbarDlg.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomChatTab.h"
#include "ui/room/roomExportNotice.h"
#include "ui/room/roomFileTransfer.h"
#include "ui/room/roomInvitations.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/room/yesNoWidget.h"
#include "ui/sharing/mediaWidget.h"

#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QMenu>
#include <QSettings>

#include <QTimer>

namespace {
constexpr uint16_t kCodeRoomFull = 1016;

UserPrefs loadedPrefs()
{
    UserPrefs prefs;
    prefs.load();
    return prefs;
}
} // namespace

RoomWidget::~RoomWidget()
{
    // Nothing the engine posts reaches the window from here on, nor anything the sharing asks of it.
    detachFromEngine();
    sharing().setWindow(nullptr);
    VLOG << QStringLiteral("RoomWidget::~RoomWidget()  %1").arg(roomServerLogText());
    m_networkHealth->metricTimer().stop();
    m_toolbarCloseTimer.stop();
    onStopFlashing();
    closeOpenDialogs();
    closeContentDialogs();
    m_invitations->closeForWindowClose();
    recording().closeRecordingForWindowClose(true);
    recording().setHost(nullptr);
    delete m_customizeToolbarDlg;
    m_customizeToolbarDlg = nullptr;
    VLOG << QStringLiteral("RoomWidget::~RoomWidget()  done.  %1").arg(roomServerLogText());
    if (host())
        host()->roomWindowGone();
}

QString RoomWidget::roomServerLogText() const
{
    QString text = roomLogText();
    if (engine())
        text += QStringLiteral("  server=") + engine()->roomHost();
    return text;
}

void RoomWidget::prepareCloseHook()
{
    prepareClose();
}

VBasicDialog* RoomWidget::askQuestion(const QString& text, int buttons, std::function<void(bool)> answered)
{
    auto* ask = new VBasicDialog(this);
    ask->setTitle(gFullProductName);
    ask->setText(text);
    ask->setButtons(buttons);
    ask->setAcceptDefault(true);
    ask->setWindowModality(Qt::ApplicationModal);
    m_questions << ask;
    connect(ask, &QDialog::finished, this, [this, ask, answered](int result) {
        m_questions.removeAll(ask);
        ask->deleteLater();
        answered(result == QDialog::Accepted);
    });
    ask->show();
    return ask;
}

void RoomWidget::dismissQuestions()
{
    const QList<QPointer<VBasicDialog>> open = m_questions;
    m_questions.clear();
    for (VBasicDialog* ask : open) {
        if (!ask)
            continue;
        ask->disconnect(this);
        ask->hide();
        ask->deleteLater();
    }
}

void RoomWidget::askCloseWithBreakouts()
{
    // A close while the question is open (the close timer, the window's own button) asks nothing more.
    if (m_breakoutCloseQuestion && m_breakoutCloseQuestion->isVisible())
        return;
    m_breakoutCloseQuestion = askQuestion(
        tr("Closing this room will also close your breakout rooms."), VBasicDialog::kButtonsOkCancel, [this](bool ok) {
            if (!ok)
                return;
            m_breakoutCloseAgreed = true;
            close();
        });
}

void RoomWidget::readyLifecycleTimers()
{
    if (m_lifecycleTimersReady)
        return;
    m_lifecycleTimersReady = true;
    for (QTimer* t : { &m_lossReportTimer, &m_closeTimer, &m_exitTimer })
        t->setSingleShot(true);
    connect(&m_lossReportTimer, &QTimer::timeout, this, &RoomWidget::reportLostRoomConx);
    connect(&m_closeTimer, &QTimer::timeout, this, &RoomWidget::onCloseRetry);
    connect(&m_exitTimer, &QTimer::timeout, this, &RoomWidget::exitRoom);
}

void RoomWidget::hideViews(std::initializer_list<RoomContentView*> views)
{
    for (RoomContentView* view : views)
        if (view && !view->isHidden())
            view->hide();
}

// ---- Entered ----

void RoomWidget::dropAllVideoTiles()
{
    if (m_panel && (m_panel->pipOwnTile() || m_panel->pipHostTile()))
        m_panel->releasePicInPic(m_tileParent);
    if (m_stage)
        m_stage->setDraggedTile(nullptr);
    for (MediaWidget* tile : mediaTiles()) {
        removeMediaObject(tile);
        tile->disconnect();
        disconnect(tile, nullptr, this, nullptr);
        tile->hide();
        // Later: a tile may be in one of its own signals.
        tile->deleteLater();
    }
}

void RoomWidget::closeFloatingTiles()
{
    for (MediaWidget* tile : mediaTiles())
        if (tile->isWindow())
            tile->hide();
}

void RoomWidget::stopLocalCamerasAndShare()
{
    if (videoOneState() != 0)
        onVideoOneButton();
    if (videoTwoState() != 0)
        onVideoTwoButton();
    if (sharing().isShareSessionOpen())
        toggleShare();
}

void RoomWidget::onEnteredRoom()
{
    QClientRoom::onEnteredRoom();
    m_inRoom = true;
    const int kind = sessionKind();
    const bool privateCall = kind == SessionKindPrivateCall;
    if (m_reEntry)
        sendRequestUserRoomReconnectInfo();
    // The call status strip is hidden and reset.
    if (m_callStatus) {
        m_callStatus->hide();
        m_callStatus->showConnected();
    }
    if (!privateCall && m_stage)
        m_stage->hide();
    dropAllVideoTiles();
    stopLocalCamerasAndShare();
    if (m_reconnecting) {
        if (engine())
            m_networkHealth->showConnectedTo(proxyName().isEmpty() ? engine()->roomHost() : proxyName());
        if (kind == SessionKindOrdinary)
            sendBreakoutReconnects();
    } else {
        const bool chatShown = !(kind == SessionKindOrdinary || kind == SessionKindBreakout);
        if (m_roomTab)
            m_roomTab->setVisible(chatShown);
        if (m_chatAct)
            m_chatAct->setChecked(chatShown);
        const bool people = (kind == SessionKindOrdinary && !isParticipant()) || kind == SessionKindBreakout;
        if (m_peoplePane)
            m_peoplePane->setVisible(people);
        if (m_peopleAct)
            m_peopleAct->setChecked(people);
        // The windows of the rooms this user was moved out of close now.
        if (roomEntryInfo().kind == kRoomEntryMoved && host())
            host()->completePendingMoves(ownUserId(), roomId());
    }
    if (!m_reEntry && !m_goToRoomMarked) {
        if (loadedPrefs().expandToolbars || gIsVessra) {
            if (m_stage)
                m_stage->showMoreButtons();
            if (m_chatTab && !m_chatTab->expanded())
                m_chatTab->onExpandToolbar();
        } else {
            m_toolbarCloseTimer.disconnect(this);
            connect(&m_toolbarCloseTimer, &QTimer::timeout, this, &RoomWidget::closeToolBar);
            m_toolbarCloseTimer.setSingleShot(true);
            m_toolbarCloseTimer.start(kToolbarCollapseMs);
        }
    }
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        store.beginGroup(QStringLiteral("Settings"));
        m_chatLanguage
            = store.value(QStringLiteral("ChatLanguageCode"), store.value(QStringLiteral("lang"))).toString();
    }
    updateChatLanguage();
    if (m_questionMgr) {
        m_questionMgr->setOwnName(userName());
        m_questionMgr->setOwnUserId(ownUserId());
    }
    if (MgrModel* model = managerModel()) {
        if (RoomItem* item = model->findRoomItem(roomId()))
            setRoomName(item->name());
    }
    if (kind == SessionKindOrdinary || kind == SessionKindBreakout) {
        if (!displayName().isEmpty())
            setRoomTitle(displayName(), gFullProductName);
        if (!m_reconnecting) {
            if (m_peopleView)
                m_peopleView->hide();
            if ((hasPermission(RoomPermission::ContentPanel) || hasPermission(RoomPermission::Handouts))
                && isParticipant() && kind == SessionKindOrdinary && m_contentPane && m_contentPane->isVisible())
                onContentButton();
            const bool peopleShown = m_peoplePane && m_peoplePane->isVisible();
            if (!peopleShown && hasPermission(RoomPermission::People)
                && ((kind == SessionKindOrdinary && !isParticipant()) || kind == SessionKindBreakout))
                onPeopleButton();
        }
    }
    // Ordinary and breakout rooms too: whoever enters hears the room without a click.
    if (!m_reconnecting && !privateCall) {
        if (!localSpeakerOn() && hasPermission(RoomPermission::Speaker))
            onSpeakerButton();
    }
    if (m_roomTab && m_chatAct && m_chatAct->isChecked())
        m_roomTab->show();
    applyPermissions();
    // What the devices do now, also after a re-entry that kept the microphone or speaker on.
    showMicState();
    showSpeakerState();
    m_reEntry = false;
    m_goToRoomMarked = false;
    m_reconnecting = false;
    resizeEvent(nullptr);
    update();
    if (host())
        host()->enableEnterRoomButton();
    m_networkHealth->metricTimer().start(RoomNetworkHealth::kMetricTickMs);
    delete m_clearTalkersTimer;
    m_clearTalkersTimer = new QTimer(this);
    connect(m_clearTalkersTimer, &QTimer::timeout, this, &RoomWidget::clearTalkers);
    if (gIsVessra)
        startPressTimer();
    m_clearTalkersTimer->start(1000);
    sendAppPing(uint64_t(QDateTime::currentMSecsSinceEpoch()));
    // A private call room puts back what it had on before the loss.
    m_calls->restoreCallStateOnEntry();
}

// ---- Lost ----

void RoomWidget::onLostRoomConnection()
{
    QClientRoom::onLostRoomConnection();
    // An upload or a transfer cannot go on over another link: the server drops what it had of them.
    if (m_contentTreeView)
        m_contentTreeView->cancelUpload();
    fileTransfer().cancelAll();
    teardownForLostConnection();
}

void RoomWidget::onConnectionFailed()
{
    QClientRoom::onConnectionFailed();
    QString line
        = QStringLiteral("Room(id%1, name=%2) failed to connect to Room Server.").arg(roomId()).arg(roomName());
    if (engine())
        line += QStringLiteral("  server=") + engine()->roomHost();
    VLOG << line;
    teardownForLostConnection();
}

void RoomWidget::teardownForLostConnection()
{
    // What a private call room had on is saved before it is switched off below.
    m_calls->saveCallStateOnLoss();
    if (m_inRoom) {
        m_networkHealth->countLostConnection();
        m_reconnecting = true;
        VLOG << QStringLiteral("Lost Room(id=%1, name=%2").arg(roomId()).arg(roomName())
                + (engine() ? QStringLiteral(" )  server=") + engine()->roomHost() : QStringLiteral(" )"));
    }
    onStopFlashing();
    if (m_pressTimer)
        m_pressTimer->stop();
    if (m_pressLabel)
        m_pressLabel->hide();
    if (m_perfWarnLabel)
        m_perfWarnLabel->hide();
    turnOffP2Pmode();
    dropAllVideoTiles();
    sharing().updateShareWindowMenu(false);
    // The task list and the notes editor go (each resets itself when shown again).
    if (TaskList* list = m_roomStage->taskList())
        list->reset();
    hideViews({ m_roomStage->view(StageView::TaskList), m_roomStage->view(StageView::Notes) });
    stopLocalCamerasAndShare();
    m_calls->hangUpCallOnLoss();
    m_audioBridge->endSipCallForLostLink();
    // The for-all switches start unchecked again; the header counts who is still listed.
    for (QAction* a : { m_micForAllAct, m_videoForAllAct })
        if (a)
            a->setChecked(false);
    createAudienceModel();
    if (RoomPeopleWidget* pane = peoplePane())
        pane->updateCount();
    // The breakout pane's dialogs.
    breakoutPaneOnLostConnection();
    stopVideoMessageRecording();
    if (sessionKind() == SessionKindPrivateCall) {
        if (localMicOn())
            onMicButton();
        if (localSpeakerOn())
            onSpeakerButton();
        applyPermissions();
    }
    // The room's dialogs close; the timer, survey, business-card, hosted-video, table and link views go.
    closeOpenDialogs();
    m_roomStage->resetTimerViews();
    hideViews({ m_roomStage->view(StageView::CentreSurvey), m_roomStage->view(StageView::LeftSurvey),
        m_roomStage->view(StageView::BusinessCard), m_roomStage->view(StageView::HostedVideo),
        m_roomStage->view(StageView::Table), m_roomStage->view(StageView::WebLink) });
    cleanCenterStage();
    if (m_audienceDetail)
        m_audienceDetail->hide();
    // The poll's buttons lose their votes with the link; a poll still running shows them again.
    if (m_pollButtons) {
        m_pollButtons->reset(false);
        m_pollButtons->hide();
    }
    m_networkHealth->showLinkLost();
    recording().pauseRecordingForLostConnection();
    if (!m_lossReported) {
        m_lossReported = true;
        readyLifecycleTimers();
        m_lossReportTimer.start(kLossReportMs);
    }
}

void RoomWidget::reportLostRoomConx()
{
    m_lossReported = false;
    if (host())
        host()->reportLostRoomConnection(this);
}

// ---- Reconnect ----

void RoomWidget::onGoToRoom()
{
    if (m_lossReported || !m_inRoom || roomConnected())
        return;
    if (m_reconnecting)
        m_reEntry = true;
    m_goToRoomMarked = true;
    if (host()) {
        RoomEntryInfo entry = roomEntryInfo();
        entry.key = host()->currentSessionKey();
        entry.reenter = m_reEntry;
        setRoomEntryInfo(entry);
    }
    VLOG << QStringLiteral("Go to Room(id=%1, name=%2).").arg(roomId()).arg(roomName());
    if (managerSession())
        managerSession()->hadValidRoomEntry(this);
    m_lossReported = true;
    readyLifecycleTimers();
    m_lossReportTimer.start(kReentryLossReportMs);
}

// ---- Room errors ----

void RoomWidget::onServerResponse(uint16_t command, uint16_t code, uint16_t extra)
{
    VLOG << QStringLiteral("Room error - cmd code[%1], response code[%2], extra[%3]").arg(command).arg(code).arg(extra);
    if (gRecordingBot) {
        VLOG << "User stopped recording while we were disconnected or we are a rogue Recording Bot denied room "
                "entry, exiting now";
        if (!recording().stopRecordingBotForRoomError())
            exitRoom();
        return;
    }
    if ((command == OP_ENTER_BY_QUICK_KEY || command == OP_PULLED_INTO_ROOM_ENTER || command == OP_ENTER_ROOM_V2)
        && code == kCodeRoomFull) {
        closeForFullRoom(extra);
        return;
    }
    QString message;
    if (command == OP_EXTEND_EVENT) {
        message = tr("Sorry, the event could not be extended.");
    } else if (command == OP_DELETE_BREAKOUT_ROOM && breakoutDeletionRequested()) {
        VLOG << "Room error - I requested the breakout room deletion. Show me the error dialog. ";
        message = errorText(code);
        setBreakoutDeletionRequested(false);
    }
    if (message.isEmpty())
        return;
    VLOG << QStringLiteral("Room error - message[%1]").arg(message);
    new VDialog(nullptr, nullptr, gFullProductName, message, this);
}

void RoomWidget::closeAtOnce(EngineStop stop)
{
    prepareCloseHook();
    m_inRoom = false;
    hide();
    m_firstCloseDone = true;
    if (managerSession())
        managerSession()->stopTelvarAudio(this);
    endMeeting();
    // After an exit the engine waits the end-of-meeting delay (stopping it at once could drop the exit
    // unsent).
    if (stop == EngineStop::AfterExit)
        QTimer::singleShot(kExitDelayMs, this, [this] { shutdownEngine(); });
    else
        shutdownEngine();
}

void RoomWidget::closeForFullRoom(uint16_t extra)
{
    closeAtOnce(EngineStop::Now);
    if (host())
        host()->enableEnterRoomButton();
    // Not parented on the window, which is hidden now and would be shown again with it.
    auto* dialog = new VDialog(nullptr, nullptr, gFullProductName,
        tr("Sorry, the maximum number of users for this room [%1], has been reached.").arg(extra));
    connect(dialog, &VDialog::vdlgClosed, this, &RoomWidget::closeRoom);
}

// ---- Leaving ----

void RoomWidget::onRoomClosedByServer()
{
    m_exitReason = kExitReasonServerClosed;
    closeRoom();
}

void RoomWidget::closeRoom()
{
    readyLifecycleTimers();
    // While a print dialog or preview is open the close waits for it, in steps, without limit.
    m_closeRetryPending = m_printPreview && m_printPreview->isVisible();
    m_closeTimer.start(m_closeRetryPending ? kPrintPreviewRetryMs : kCloseAfterPreviewMs);
}

void RoomWidget::onCloseRetry()
{
    if (m_closeRetryPending)
        closeRoom();
    else
        close();
}

void RoomWidget::exitRoom()
{
    VLOG << "___uEvent14   ___ I exited the room";
    close();
}

void RoomWidget::closeEvent(QCloseEvent* event)
{
    VLOG << QStringLiteral("RoomWidget::closeEvent: room[%1] save currentVideoPosition = %2, currentVideoLayout = %3")
                .arg(roomId())
                .arg(m_videoPanelPosition)
                .arg(m_videoPanelLayout);
    setVideoLayout(m_videoPanelPosition);
    setVideoPanelLayout(m_videoPanelLayout);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(w))
            menu->close();
    }
    const int kind = sessionKind();
    if (kind == SessionKindOrdinary && m_inRoom && host() && !host()->isQuitting()
        && host()->countBreakoutRooms(this) > 0) {
        if (roomConnected() && !m_breakoutCloseAgreed) {
            askCloseWithBreakouts();
            event->ignore();
            return;
        }
        host()->closeBreakoutRooms(this);
    }
    m_breakoutCloseAgreed = false;
    dismissQuestions();
    if (managerSession())
        managerSession()->stopTelvarAudio(this);
    if (m_inRoom) {
        // The main window also sends a breakout room's closed notice to its main room.
        if (host())
            host()->roomWindowClosing(this);
    }
    // The task list and the hosted-video view go; a recording that this user runs stops with an
    // empty notice.
    if (TaskList* list = m_roomStage->taskList())
        list->reset();
    hideViews({ m_roomStage->view(StageView::TaskList), m_roomStage->view(StageView::HostedVideo) });
    recording().closeRecordingForWindowClose();
    // A bridge call ends with the window.
    m_audioBridge->closeSipDialogs();
    closeOpenDialogs();
    if (m_customizeToolbarDlg)
        m_customizeToolbarDlg->hide();
    closeFloatingTiles();
    VLOG << QStringLiteral("RoomWidget::closeEvent.  Event(id=0)  %1").arg(roomServerLogText());
    if (m_audienceDetail)
        m_audienceDetail->close();
    if (roomConnected())
        sendRoomExit(m_exitReason);
    else if (kind == SessionKindOrdinary && host())
        host()->forgetPendingBreakoutEntry(this);
    m_inRoom = false;
    hide();
    prepareCloseHook();
    m_toolbarCloseTimer.stop();
    m_networkHealth->metricTimer().stop();
    if (!m_firstCloseDone) {
        m_firstCloseDone = true;
        event->accept();
        // The meeting ends now; the engine thread stops in the second pass, once the exit above has had
        // the end-of-meeting delay to leave (stopping it at once could drop the exit unsent).
        endMeeting();
        // The recording tool bar (once it exists) needs longer to stop.
        readyLifecycleTimers();
        m_exitTimer.start(recording().recordToolBar() ? kExitDelayRecordingMs : kExitDelayMs);
    } else if (!m_destroyRequested) {
        m_destroyRequested = true;
        VLOG << QStringLiteral("%1 closing.").arg(roomServerLogText());
        shutdownEngine();
        event->ignore();
        if (host()) {
            auto* msg = new VThreadMsg(kMsgDestroyRoomWindow, nullptr);
            msg->setObject(static_cast<QClientRoom*>(this));
            host()->postToMainWindow(msg);
        }
    } else {
        event->ignore();
    }
}
