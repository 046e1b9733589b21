// The content stage, snapshots, sharing and file transfer of the room window.
// The top bar connects its controls here; each slot gets its behaviour with its feature. Until then its
// controls are held hidden (holdPendingControls), so that none of them can be pressed.
#include "ui/room/roomWidget.h"

#include "ui/foundation/customButtons.h"
#include "ui/foundation/pendingFeature.h"
#include "ui/room/customizeToolbarDlg.h"
#include "ui/sip/sipBridgeButton.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

void RoomWidget::holdPendingControls()
{
    const struct {
        QPushButton* button;
        int toolbarButton;
    } buttons[] = {
        { m_contentButton, ToolbarConfig::Content },
        { m_shareButton, ToolbarConfig::Share },
        { m_snapButton, ToolbarConfig::Snap },
        { m_whiteboardButton, ToolbarConfig::Whiteboard },
        { m_deleteAllButton, ToolbarConfig::DeleteAll },
    };
    for (const auto& b : buttons) {
        PendingFeature feature {};
        if (ToolbarConfig::pendingFeatureOf(b.toolbarButton, feature))
            holdUntilBuilt(b.button, feature);
    }
    holdUntilBuilt(m_shareWindowButton, PendingFeature::ScreenSharing);
    holdUntilBuilt(m_sipButton, PendingFeature::PhoneBridge);
    holdUntilBuilt(m_settingsButton, PendingFeature::Settings);

    const struct {
        QAction* action;
        PendingFeature feature;
    } actions[] = {
        { m_contentAct, PendingFeature::Content },
        { m_shareScreenAct, PendingFeature::ScreenSharing },
        { m_stopSharingAct, PendingFeature::ScreenSharing },
        { m_snapScreenAct, PendingFeature::Snapshots },
        { m_snapRegionAct, PendingFeature::Snapshots },
        { m_snapDesktopAct, PendingFeature::Snapshots },
        { m_quickSnapAct, PendingFeature::Snapshots },
        { m_fileTransferAct, PendingFeature::FileTransfer },
        { m_inviteContactAct, PendingFeature::ContactInvitation },
        { m_inviteEmailAct, PendingFeature::MailInvitation },
        { m_joinBridgeAct, PendingFeature::PhoneBridge },
        { m_settingsAct, PendingFeature::Settings },
        { m_themeAct, PendingFeature::Settings },
    };
    for (const auto& a : actions)
        holdUntilBuilt(a.action, a.feature);
}

void RoomWidget::holdPendingToolbarChoices(CustomizeToolbarDlg* dialog)
{
    for (int button = 0; button < ToolbarConfig::kButtonCount; ++button) {
        PendingFeature feature {};
        if (ToolbarConfig::pendingFeatureOf(button, feature))
            holdUntilBuilt(dialog->box(button), feature);
    }
}

void RoomWidget::onContentButton() { }
void RoomWidget::toggleShare() { }
void RoomWidget::snapRegion() { }
void RoomWidget::snapDesktop() { }
void RoomWidget::newSnapRegion() { }
void RoomWidget::onNewSnapFinish(bool) { }
void RoomWidget::onSnapButton() { }
void RoomWidget::onAddWbButton() { }
void RoomWidget::aboutToShowActionsMenu() { }
void RoomWidget::onShareWindowButtonClicked() { }
void RoomWidget::onDeleteAll() { }
void RoomWidget::onPageLeft() { }
void RoomWidget::onPageRight() { }
void RoomWidget::onFileTransferButton() { }
