// The room tool bar's expand/collapse toggle, its automatic collapse and its configuration: the record
// loaded at room entry, the "Add or remove buttons" dialog and the buttons that follow both.
#include "base/globals.h"
#include "base/log.h"
#include "protocol/roomRoles.h"
#include "store/jsonText.h"
#include "store/permissionIds.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/customizeToolbarDlg.h"
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomWidget.h"
#include "ui/room/toolbarWidget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

// Works out which tool bar buttons are visible, from a button record, the room's option text and
// the user's permissions. loadToolbarConfig fills m_toolbarConfig, the customize dialog is given a
// pointer to it, and showMoreButtons combines its flags with the permissions. The toggle and the
// automatic collapse both run through onMoreButtons, which flips m_toolbarExpanded and then
// updates the buttons, the toggle's look and the layout.
void RoomWidget::onPeopleConfigToolButton()
{
    if (m_peopleButton)
        m_peopleButton->hide();
}

// An option whose key is absent keeps the value the caller passed in. Text that is empty or does
// not parse to a JSON object changes nothing at all.
void RoomWidget::parseDisplayOptions(const QString& text, DisplayOptions& options)
{
    if (text.isEmpty())
        return;
    const QJsonDocument doc = parsedJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    // Each row ties a key to the address of its member, so a new option needs just one more row.
    // The pointers lead into the caller's options and are used only during this call.
    const std::pair<const char*, bool*> keys[] = {
        { "ChatOpen", &options.chatOpen },
        { "MicCameraForAllVisible", &options.micCameraForAllVisible },
        { "AddWhiteBoardQuickButtonVisible", &options.addWhiteBoardQuickButtonVisible },
        { "FileTransferQuickButtonVisible", &options.fileTransferQuickButtonVisible },
        { "RecordQuickButtonVisible", &options.recordQuickButtonVisible },
        { "ContentQuickButtonVisible", &options.contentQuickButtonVisible },
        { "DeleteAllContentQuickButtonVisible", &options.deleteAllContentQuickButtonVisible },
        { "ContentPanelOpen", &options.contentPanelOpen },
        { "PeoplePanelOpen", &options.peoplePanelOpen },
    };
    for (const auto& key : keys) {
        const QString name = QString::fromLatin1(key.first);
        if (!object.contains(name))
            continue;
        // A key that is present always overwrites its option. A JSON true or false is taken as it
        // is; otherwise only the string "true" counts, in any case. So "True" gives true, while
        // "1", the number 1 and null all give false.
        const QJsonValue value = object.value(name);
        if (value.isBool())
            *key.second = value.toBool();
        else
            *key.second = value.isString() && value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
}

// The first source that is not empty chooses the buttons: the stored record, then the room's
// option text, then the participant defaults. With neither text and another role, m_toolbarConfig
// stays as it was.
void RoomWidget::loadToolbarConfig(const QString& optionText, int meetingRole)
{
    RoomApi::loadToolbarConfig(optionText, meetingRole);
    const QString stored = ToolbarConfigStore::load(sessionKind());
    m_roomOptionText = optionText;
    parseDisplayOptions(optionText, m_displayOptions);
    // The option text has already been parsed into m_displayOptions, so its other settings apply
    // even when a stored record wins. The branch below tests only that the text is not empty; if
    // it held no JSON object, the flags take the values m_displayOptions had before.
    if (!stored.isEmpty()) {
        m_toolbarConfig.fromString(stored);
    } else if (!optionText.isEmpty()) {
        // Flag 17 stays as it is: the delete-all option is read but does not choose the button.
        m_toolbarConfig.setFlag(ToolbarConfig::Whiteboard, m_displayOptions.addWhiteBoardQuickButtonVisible);
        m_toolbarConfig.setFlag(ToolbarConfig::Content, m_displayOptions.contentQuickButtonVisible);
        m_toolbarConfig.setFlag(ToolbarConfig::FileTransfer, m_displayOptions.fileTransferQuickButtonVisible);
        m_toolbarConfig.setFlag(ToolbarConfig::Record, m_displayOptions.recordQuickButtonVisible);
    } else if (meetingRole == MeetingRoleParticipant) {
        m_toolbarConfig.setParticipantDefaults();
    }
}

// The dialog is made on the first press and kept. Pressing again while it is visible hides it and
// returns; otherwise the same dialog is moved, shown and raised again.
void RoomWidget::onCustomizeToolbar()
{
    VLOG << "onCustomizeToolbar";
    if (!m_customizeToolbarDlg) {
        m_customizeToolbarDlg = new CustomizeToolbarDlg(&m_toolbarConfig, this);
        holdPendingToolbarChoices(m_customizeToolbarDlg);
        connect(m_customizeToolbarDlg, &CustomizeToolbarDlg::dlgClosed, this, &RoomWidget::onCustomizeToolbarDlgClosed);
        connect(m_customizeToolbarDlg, &CustomizeToolbarDlg::madeChange, this, &RoomWidget::onCustomizeToolbarUpdated);
    } else if (m_customizeToolbarDlg->isVisible()) {
        m_customizeToolbarDlg->hide();
        return;
    }
    const QPoint local(m_toolbarRow->x() + m_toolConfigButton->x(),
        m_toolbarRow->y() + m_toolConfigButton->y() + m_toolConfigButton->height());
    m_customizeToolbarDlg->move(mapToGlobal(local));
    m_customizeToolbarDlg->show();
    m_customizeToolbarDlg->raise();
    // The dialog outlives its closing, so the current configuration and permissions are handed to
    // it on every opening.
    m_customizeToolbarDlg->showConfig(m_toolbarConfig);
    m_customizeToolbarDlg->applyPermissions();
}

// Connected to the dialog's madeChange, so a choice takes effect while the dialog is still open.
void RoomWidget::onCustomizeToolbarUpdated()
{
    applyPermissions();
    relayout();
}

void RoomWidget::onCustomizeToolbarDlgClosed()
{
    applyPermissions();
}

// A button is visible only if show is true, its flag is set and the permission test passes. With
// show false all the buttons handled here are hidden, the configuration button included.
void RoomWidget::showMoreButtons(bool show, bool store)
{
    const bool privateCall = sessionKind() == SessionKindPrivateCall;
    const ToolbarConfig& c = m_toolbarConfig;
    auto follow = [show](QWidget* w, bool on) {
        if (w)
            w->setVisible(show && on);
    };
    follow(m_toolConfigButton, true);
    follow(m_peopleButton, c.flag(ToolbarConfig::People) && hasPermission(RoomPermission::People));
    follow(m_contentButton,
        c.flag(ToolbarConfig::Content)
            && (hasPermission(RoomPermission::ContentPanel) || hasPermission(RoomPermission::Handouts)));
    follow(m_chatButton, c.flag(ToolbarConfig::Chat) && hasPermission(RoomPermission::RoomChat));
    follow(m_whiteboardButton, c.flag(ToolbarConfig::Whiteboard) && hasPermission(RoomPermission::ModifyContent));
    follow(m_snapButton, c.flag(ToolbarConfig::Snap) && hasPermission(RoomPermission::Snapshots));
    follow(m_shareButton, c.flag(ToolbarConfig::Share) && hasPermission(RoomPermission::Share));
    follow(m_deleteAllButton, c.flag(ToolbarConfig::DeleteAll) && hasPermission(RoomPermission::DeleteContent));
    // A private call ends here: the buttons below keep the visibility they had, and the expanded
    // state is not saved even if store is true.
    if (privateCall) {
        if (show)
            relayout();
        return;
    }
    follow(m_handButton, c.flag(ToolbarConfig::RaiseHand) && hasPermission(RoomPermission::RaiseHand));
    follow(m_applauseButton, c.flag(ToolbarConfig::Applaud) && hasPermission(RoomPermission::Applaud));
    follow(m_questionsButton,
        c.flag(ToolbarConfig::Questions)
            && (hasPermission(RoomPermission::ViewAllQuestions) || hasPermission(RoomPermission::AddQuestions)));
    follow(m_roomKeyButton, c.flag(ToolbarConfig::Keys) && hasPermission(RoomPermission::CreateKeys));
    follow(m_recordButton, c.flag(ToolbarConfig::Record) && recordingAllowed());
    // Another member's bridge call shows the button to every member who may hang it up.
    const bool bridge = c.flag(ToolbarConfig::PhoneBridge)
        && (audioBridgeAllowed() || (m_audioBridge->sipCallByOther() && !isParticipant()));
    follow(m_bridgeLevelBar, bridge);
    // The audio-bridge button sits in its level bar and follows it.
    if (store)
        ToolbarConfigStore::saveShowMoreButtons(show);
    if (show)
        relayout();
}

void RoomWidget::updateMoreButtonLook()
{
    m_moreButton->setToolTip(m_toolbarExpanded ? tr("See less") : tr("See more"));
    m_moreButton->setAccessibleName(m_toolbarExpanded ? tr("Show less tools") : tr("Show more tools"));
    QString icon;
    if (m_toolbarExpanded)
        icon = m_darkTheme ? QStringLiteral(":sharedWidgets/close_toolbar_white.png")
                           : QStringLiteral(":sharedWidgets/close_toolbar.png");
    else
        icon = m_darkTheme ? QStringLiteral(":sharedWidgets/open_toolbar_white.png")
                           : QStringLiteral(":sharedWidgets/open_toolbar.png");
    setScaledButtonIcon(m_moreButton, icon, m_scaleFactor);
}

// The flag is flipped first, because updateMoreButtonLook reads it and showMoreButtons receives
// its new value.
void RoomWidget::onMoreButtons()
{
    m_toolbarExpanded = !m_toolbarExpanded;
    showMoreButtons(m_toolbarExpanded, true);
    updateMoreButtonLook();
    // The animation flag is up only during this one direct call, so ordinary resizes do not
    // animate. The event passed is null, so resizeEvent must not depend on it.
    m_animateOverlays = true;
    resizeEvent(nullptr);
    m_animateOverlays = false;
}

void RoomWidget::onEnteredToolbar()
{
    m_toolbarCloseTimer.stop();
}

// onMoreButtons toggles, so without the test a collapsed bar would open here. An automatic
// collapse takes the same path as a press and, outside a private call, is saved like one.
void RoomWidget::closeToolBar()
{
    m_toolbarCloseTimer.stop();
    if (m_toolbarExpanded)
        onMoreButtons();
}
