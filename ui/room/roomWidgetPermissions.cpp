// Applying room permissions and meeting roles: every control that a permission guards is recomputed
// here in one run. A control the user may not use is hidden, never disabled, and whatever runs under a
// withdrawn permission is undone.
#include "base/log.h"
#include "base/userPrefs.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/content/contentTree.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/audienceDetailDialog.h"
#include "ui/room/customizeToolbarDlg.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomChatTab.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/mediaWidget.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {
void showAction(QAction* action, bool on)
{
    if (action)
        action->setVisible(on);
}
void showWidget(QWidget* widget, bool on)
{
    if (widget)
        widget->setVisible(on);
}
void showMenu(QMenu* menu, bool on)
{
    if (menu)
        menu->menuAction()->setVisible(on);
}
} // namespace

bool RoomWidget::recordingAllowed() const
{
    return recording().recordingAllowed();
}

bool RoomWidget::snapshotButtonsAllowed() const
{
    // A content limit of 0 or less (the room's "no limit", -1 before any settings) limits nothing; the
    // settings must have arrived.
    return settingsReceived() && hasPermission(RoomPermission::Snapshots);
}

bool RoomWidget::audioBridgeAllowed() const
{
    if (isParticipant())
        return false;
    // A bridge needs a gateway to call through; a direct call needs none.
    const MgrModel* model = managerModel();
    const bool gateway = model && !model->sipConfigs().empty();
    return (hasPermission(RoomPermission::TelephoneBridge) && gateway) || hasPermission(RoomPermission::BridgeCalls);
}

bool RoomWidget::actionsMenuWanted() const
{
    bool actions = false;
    for (RoomPermission id : { RoomPermission::RaiseHand, RoomPermission::Applaud, RoomPermission::SendFiles,
             RoomPermission::Share, RoomPermission::Snapshots, RoomPermission::RecordOnClient,
             RoomPermission::RecordOnServer, RoomPermission::BridgeCalls })
        actions = actions || hasPermission(id);
    // Another member's bridge call is offered there for hanging up.
    return actions || audioBridgeAllowed() || (m_audioBridge->sipCallByOther() && !isParticipant());
}

void RoomWidget::permissionHooks(int step)
{
    // Each case is a call into a feature that lands with its own area; until then it does nothing.
    switch (step) {
    case 19: // the room configuration dialog (RoomConfiguration)
        applyRoomConfigPermissions();
        break;
    case 22: // the hand-up queue (HandUpQueue)
        applyHandUpPermissions();
        break;
    case 15: // the chat pane's translation control and the chat/questions tab
        applyChatPermissions();
        break;
    case 21: // the people header's tools button and the audio/video-for-all row (OverrideMicAndCamera and
             // "MicCameraForAllVisible"); the yes/no panel's manage buttons (YesNoPolls)
        applyPeoplePermissions();
        applyPollPermissions();
        break;
    case 12: // cancelling a running content export (export withdrawn)
        if (m_contentTreeView && m_contentTreeView->pendingExportId().isNotNull())
            m_contentTreeView->onCancelExport();
        break;
    case 11: // closing the send-file and transfer dialogs (SendFiles withdrawn)
    case 18: // search tags, the file viewer, the notes' give-up-editing check of a participant, the
             // centre stage's tools and the media tiles' text annotations
        m_roomStage->applyStagePermissions();
        break;
    case 27: // the audio-bridge dialogs
        m_audioBridge->closeSipDialogs();
        break;
    case 28: // the recording tool bar
    case 29: // the list of other rooms (MoveUsers)
    default:
        break;
    }
}

void RoomWidget::applyPermissions()
{
    ++m_permissionRuns;
    const bool participant = isParticipant();
    const int kind = sessionKind();
    const bool privateCall = kind == SessionKindPrivateCall;

    // 1-3. Room message, the Invite entries and the menus.
    showAction(m_roomMessageAct, hasPermission(RoomPermission::RoomMessage));
    const bool inviteEntries = updateInviteMenu();
    showMenu(m_palvekMenu, true);
    showMenu(m_helpMenu, true);
    const bool view = hasPermission(RoomPermission::ViewAllQuestions) || hasPermission(RoomPermission::AddQuestions)
        || hasPermission(RoomPermission::RoomChat) || hasPermission(RoomPermission::People)
        || hasPermission(RoomPermission::ContentPanel) || hasPermission(RoomPermission::Handouts);
    showMenu(m_viewMenu, view);
    showMenu(m_inviteMenu, inviteEntries);
    const bool actions = actionsMenuWanted();
    showMenu(m_actionsMenu, actions);
    showWidget(m_moreButton, actions || view);

    if (!roomConnected())
        return;

    if (hasPermission(RoomPermission::ChatTranslation) && host())
        host()->startSpeechTranslation(roomId());
    if (m_customizeToolbarDlg)
        m_customizeToolbarDlg->applyPermissions();

    // Microphone, speaker, cameras and the call button.
    const bool mic = hasPermission(RoomPermission::Microphone);
    const bool camera = hasPermission(RoomPermission::Camera);
    const bool twoCameras = managerModel() && managerModel()->twoVideos() && managerModel()->cameraList().size() > 1;
    if (localMicOn() && !mic)
        onMicButton();
    if (m_micShortcutAct)
        m_micShortcutAct->setEnabled(mic);
    if (privateCall && !m_calls->callEstablished()) {
        if (userCount() > 2) {
            m_calls->setCallEstablished(true);
            QTimer::singleShot(0, this, [this] { applyPermissions(); });
            return;
        }
        showWidget(m_callButton, mic);
        for (QWidget* w :
            std::initializer_list<QWidget*> { m_micButton, m_micLevelBar, m_speakerButton, m_speakerLevelBar })
            showWidget(w, false);
        UserPrefs prefs;
        prefs.load();
        const bool videoButtons = prefs.showVideoButton;
        showWidget(m_videoOneButton, videoButtons && camera);
        showWidget(m_videoTwoButton, videoButtons && camera && twoCameras);
    } else {
        showWidget(m_callButton, false);
        showWidget(m_micButton, mic);
        showWidget(m_micLevelBar, mic);
        showWidget(m_videoOneButton, camera);
        showWidget(m_videoTwoButton, camera && twoCameras);
        const bool speaker = hasPermission(RoomPermission::Speaker);
        const bool speakerOn = localSpeakerOn();
        if (m_speakerButton && m_speakerButton->isVisible() && !speakerOn) {
            showWidget(m_speakerButton, speaker);
            showWidget(m_speakerLevelBar, speaker);
        } else if (speakerOn && !speaker) {
            onSpeakerButton();
            showWidget(m_speakerButton, false);
            showWidget(m_speakerLevelBar, false);
        } else {
            showWidget(m_speakerButton, speaker);
            showWidget(m_speakerLevelBar, speaker);
            if (speaker && !speakerOn && (userCount() > 2 || !privateCall))
                onSpeakerButton();
        }
    }

    // The recording tool-bar button.
    showWidget(m_recordButton, m_toolbarExpanded && recordingAllowed());

    // Cameras.
    if (!camera) {
        if (videoOneState() == 1)
            onVideoOneButton();
        if (videoTwoState() == 1)
            onVideoTwoButton();
    }

    // Sharing and snapshots.
    const bool share = hasPermission(RoomPermission::Share);
    showWidget(m_shareButton, share);
    if (sharing().isShareSessionOpen() && !share)
        toggleShare();
    // An open share frame offers Snap only while a snapshot may add content.
    sharing().updateShareSnapAllowed();
    showAction(m_snapScreenAct, hasPermission(RoomPermission::Snapshots));

    // File transfer.
    if (!hasPermission(RoomPermission::SendFiles))
        permissionHooks(11);
    showAction(m_fileTransferAct, hasPermission(RoomPermission::SendFiles));

    // Content. A running content export is cancelled only when Export is withdrawn, so that
    // arrivals and departures leave the user's export running.
    showWidget(m_whiteboardButton, hasPermission(RoomPermission::ModifyContent) && m_toolbarExpanded);
    showWidget(m_snapButton,
        hasPermission(RoomPermission::Snapshots) && m_toolbarConfig.flag(ToolbarConfig::Snap) && m_toolbarExpanded);
    if (!hasPermission(RoomPermission::Export))
        permissionHooks(12);

    // Room chat.
    const bool chat = hasPermission(RoomPermission::RoomChat);
    if (chat) {
        showAction(m_chatAct, true);
        if (m_firstApplication && m_displayOptions.chatOpen && !(m_roomTab && m_roomTab->isVisible()))
            onChatButton();
    } else {
        if (m_chatAct && m_chatAct->isChecked())
            onChatButton();
        showAction(m_chatAct, false);
    }

    // Questions and translation.
    const bool questions
        = hasPermission(RoomPermission::ViewAllQuestions) || hasPermission(RoomPermission::AddQuestions);
    if (!questions && m_questionsAct && m_questionsAct->isChecked())
        onQmgrButton();
    showAction(m_questionsAct, questions);
    applyQuestionPermissions();
    permissionHooks(15);

    // Content pane title, access and tool tips.
    const bool content = hasPermission(RoomPermission::ContentPanel);
    const bool handouts = hasPermission(RoomPermission::Handouts);
    if (m_contentHeaderLabel)
        m_contentHeaderLabel->setText(content ? tr("Content") : tr("Handouts"));
    showWidget(m_contentMenuButton, content);
    showAction(m_contentAct, content || handouts);
    if (!content && !handouts && m_contentPaneOpen) {
        m_contentPaneOpen = false;
        onContentButton();
    }
    const bool handoutsWording = participant && kind == SessionKindOrdinary;
    if (handoutsWording && handouts && m_contentAct && m_contentAct->isChecked()) {
        showWidget(m_contentPane, true);
        m_contentPaneOpen = true;
    }
    if (m_contentButton) {
        if (m_contentPaneOpen)
            m_contentButton->setToolTip(handoutsWording ? tr("Hide handouts panel") : tr("Hide content panel"));
        else
            m_contentButton->setToolTip(handoutsWording ? tr("Show handouts panel") : tr("Show content panel"));
    }
    if (content && m_firstApplication && m_displayOptions.contentPanelOpen) {
        showWidget(m_contentPane, false);
        m_contentPaneOpen = false;
        onContentButton();
    }

    // The content viewers that exist re-read their permissions. A participant's shared notes in an
    // ordinary room only check whether they must give up editing, which the notes decide themselves.
    permissionHooks(18);
    const RoomStage& stage = *m_roomStage;
    if (RoomContentView* notes = stage.view(StageView::Notes))
        notes->applyPermissions();
    for (RoomContentView* view : { stage.view(StageView::TaskList), stage.view(StageView::CentreTimer),
             stage.view(StageView::LeftTimer), stage.view(StageView::CentreSurvey), stage.view(StageView::LeftSurvey),
             stage.view(StageView::BusinessCard), stage.view(StageView::HostedVideo), stage.view(StageView::WebLink) })
        if (view)
            view->applyPermissions();
    // Edits that could no longer be saved are dropped.
    if (!hasPermission(RoomPermission::ModifyContent))
        closeContentDialogs();

    permissionHooks(19);
    showWidget(m_quickKeyLabel, inviteEntries);
    if (inviteEntries && managerModel()) {
        if (RoomItem* item = managerModel()->findRoomItem(roomId()))
            m_keys->showRoomKey(item);
    }

    // People.
    if (!hasPermission(RoomPermission::People)) {
        showWidget(m_peoplePane, false);
        m_peoplePaneOpen = false;
        if (m_peopleAct)
            m_peopleAct->setChecked(false);
        if (m_peopleButton)
            m_peopleButton->setToolTip(tr("Show people panel"));
        layoutLeftPane();
    } else {
        permissionHooks(21);
        if (m_firstApplication && !privateCall) {
            // Set to the opposite, then toggled: the pane ends open exactly when the option asks for it.
            m_peoplePaneOpen = !m_displayOptions.peoplePanelOpen;
            showWidget(m_peoplePane, m_peoplePaneOpen);
            onPeopleButton();
        }
    }
    if (kind == SessionKindOrdinary)
        applyBreakoutPermissions();
    showAction(m_peopleAct, hasPermission(RoomPermission::People));

    permissionHooks(22);
    // Every media tile carries a snapshot button.
    const bool snapshots = snapshotButtonsAllowed();
    const VList<VideoPlayerInterface*>& tiles = mediaObjects();
    for (int32_t i = 0; i < tiles.count(); ++i)
        if (auto* tile = dynamic_cast<MediaWidget*>(tiles.at(i)))
            tile->setSnapAllowed(snapshots);

    // Raised hand.
    if (!privateCall) {
        const bool hand = hasPermission(RoomPermission::RaiseHand);
        showAction(m_raiseHandAct, hand);
        if (!hand && m_handRaised)
            onHandup();
        refreshHandUpDisplays();
    }

    // Applause.
    const bool applaud = hasPermission(RoomPermission::Applaud);
    showAction(m_applaudAct, applaud);
    showWidget(m_applauseMeter, applaud && m_applauseMeter && m_applauseMeter->parentWidget());
    if (!applaud && m_applauseTimer)
        m_applauseTimer->stop();

    if (m_shareScreenAct) {
        m_shareScreenAct->setVisible(share);
        m_shareScreenAct->setEnabled(share);
    }

    // Audio bridge.
    const bool bridge = audioBridgeAllowed();
    if (!bridge)
        permissionHooks(27);
    // During another member's call the menu offers its hang-up instead.
    showAction(m_joinBridgeAct, bridge);
    m_audioBridge->showOtherMembersCall();

    // Recording.
    showAction(m_recordingControlsAct, recordingAllowed());
    permissionHooks(28);

    permissionHooks(29);

    // The shared table: without EditTables a visible table is hidden (its editors close with it).
    if (RoomContentView* table = m_roomStage->view(StageView::Table)) {
        table->applyPermissions();
        if (!hasPermission(RoomPermission::EditTables) && !table->isHidden())
            table->hide();
    }

    // Help pop-ups (not in private call rooms).
    scheduleAvHelp(mic);

    // An open audience-details dialog of this room.
    for (AudienceDetailDialog* dialog : findChildren<AudienceDetailDialog*>())
        dialog->applyPermissions();

    m_firstApplication = false;
    showMoreButtons(m_toolbarExpanded, false);
    relayout();
}

void RoomWidget::applyQuestionPermissions()
{
    if (!m_questionMgr)
        return;
    const bool viewAll = hasPermission(RoomPermission::ViewAllQuestions);
    m_questionMgr->setCanAddQuestions(hasPermission(RoomPermission::AddQuestions));
    m_questionMgr->setCanAnswer(hasPermission(RoomPermission::AddAnswers));
    m_questionMgr->setViewAllQuestions(viewAll);
    m_questionMgr->setCanDeleteQuestions(hasPermission(RoomPermission::DeleteQuestions));
    if (!m_questionsButton)
        return;
    const bool open = m_chatTab && m_chatTab->isVisibleTo(this) && m_questionMgr->isVisibleTo(this);
    if (open && viewAll)
        m_questionMgr->setUnreadCount(0);
    // Only someone who sees every question is told how many are new.
    m_questionsButton->setCornerCount(!open && viewAll ? m_questionMgr->unreadCount() : 0);
}

void RoomWidget::updateRoomControlPermissions()
{
    // The room options as they stand: the byte count, then the mask, then the values (none while the
    // room has no options).
    sendChangeParticipantPermissions(roomOptionCount(), roomOptionMask(), roomOptionValues());
}
