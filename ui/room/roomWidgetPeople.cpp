// People pane, its people menu, arrivals, breakouts and profiles of the room window. The menu's entries
// are built in buildPeopleMenu, in the order the user sees them; what each entry does is kept in one
// table of handlers (setPeopleMenuHandler), to which the features that bring further entries add theirs.
#include "ui/room/roomCalls.h"
#include "ui/room/roomFileTransfer.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "engine/vEngine.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/chat/chatWidget.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sounds.h"
#include "ui/invite/profileWidget.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/audienceDetailDialog.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/mediaWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Users above this id have no profile (dial-in callers and the like).
constexpr uint64_t kLastProfileUserId = 8000000000ULL;

// The caller owns the returned store; the callers here wrap it in a unique_ptr. The group
// "Settings" stays open, so keys are given without that prefix. Destroying the object is what
// closes the group and writes pending changes out.
QSettings* openSettings()
{
    auto* store = new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store->beginGroup(QStringLiteral("Settings"));
    return store;
}

// Opens and destroys a store for one value, so the change is handed to the platform's settings
// when this returns instead of waiting for the window to close. The key must be Latin-1 and must
// match the name used where the value is read back, as with "avControlsShow" in
// createPeopleMenuActions.
void writeSetting(const char* key, bool value)
{
    std::unique_ptr<QSettings> store(openSettings());
    store->setValue(QString::fromLatin1(key), value);
}

const char* trueFalse(bool on)
{
    return on ? "True" : "False";
}

// The breakout rows: top-level rows with an id, or the rows with an id under a top-level row without one
// (the placeholder of an empty list has none).
QList<QModelIndex> breakoutIndexes(const QAbstractItemModel* model)
{
    QList<QModelIndex> rows;
    // No model gives an empty list, so rebuildBreakoutMenu then makes an empty menu and
    // askBreakout finds no breakout, without a check of their own.
    if (!model)
        return rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex top = model->index(r, 0);
        if (!top.isValid())
            continue;
        // A row that carries an id is a breakout itself, and the rows beneath it are its members,
        // which askBreakout reads by kPeopleIdRole. The walk must therefore stop here and not go
        // down into them.
        if (top.data(kBreakoutIdRole).isValid() || model->rowCount(top) == 0) {
            rows << top;
            continue;
        }
        for (int c = 0; c < model->rowCount(top); ++c) {
            const QModelIndex child = model->index(c, 0, top);
            if (child.isValid() && child.data(kBreakoutIdRole).isValid())
                rows << child;
        }
    }
    return rows;
}

} // namespace

// Creates the long-lived actions and submenus once; buildPeopleMenu later only picks from them. An
// entry acts in one of two ways: through its triggered signal, connected here, or through the
// handler table, which actOnPeopleChoice consults after the menu has closed. An action given both
// would run twice for one click.
void RoomWidget::createPeopleMenuActions()
{
    // The window is the parent, not a menu: the popup in peopleContextMenu is a local object, and
    // the actions have to outlive it to be offered again and compared with the chosen one.
    auto action = [this](const QString& text) { return new QAction(text, this); };
    m_requestAvControlAct = action(tr("Re&quest mic/video remote control"));
    m_privateChatAct = action(tr("&Private chat"));
    m_ejectAct = action(tr("E&ject from room"));
    m_ejectAllAct = action(tr("Eject al&l"));
    m_ejectParticipantsAct = action(tr("Eject all participa&nts"));
    m_emailAct = action(tr("&Email"));
    m_sendFileAct = action(tr("Send &file"));
    m_viewProfileAct = action(tr("Vie&w profile"));
    m_closePeoplePanelAct = action(tr("Cl&ose people panel"));
    m_viewMyProfileAct = action(tr("Vie&w my profile"));
    m_makePresenterAct = action(tr("M&ake presenter"));
    m_makeParticipantAct = action(tr("M&ake participant"));
    m_muteUserMicAct = action(tr("M&ute user microphone"));
    m_muteUserMicAct->setCheckable(true);
    m_requestRemoteControlAct = action(tr("Re&quest remote control"));
    m_requestShareScreenAct = action(tr("Request &share screen"));
    // The permission submenus: allow, disallow or the room's default, one checked at a time.
    auto permissionMenu = [this](const QString& title, const char* allowIcon, const char* disallowIcon, QAction** allow,
                              QAction** disallow, QAction** byDefault) {
        auto* menu = new QMenu(title, this);
        *allow = menu->addAction(QIcon(QString::fromLatin1(allowIcon)), tr("&Allow"));
        *disallow = menu->addAction(QIcon(QString::fromLatin1(disallowIcon)), tr("&Disallow"));
        *byDefault = menu->addAction(tr("Default &permission"));
        // No action group keeps these three exclusive. A click toggles just the clicked entry, so
        // the marks are right only because setOverrideMenu sets all three again before the submenu
        // is offered.
        for (QAction* a : { *allow, *disallow, *byDefault })
            a->setCheckable(true);
        (*byDefault)->setChecked(true);
        return menu;
    };
    m_micPermissionMenu = permissionMenu(tr("&Use microphone"), ":sharedWidgets/micPermOn.png",
        ":sharedWidgets/micPermOff.png", &m_micAllowAct, &m_micDisallowAct, &m_micDefaultAct);
    m_videoPermissionMenu = permissionMenu(tr("Use video camera"), ":sharedWidgets/videoPermOn.png",
        ":sharedWidgets/videoPermOff.png", &m_videoAllowAct, &m_videoDisallowAct, &m_videoDefaultAct);
    m_systemInfoAct = action(tr("&Get system information"));
    m_startPollAct = action(tr("&Start Yes/No poll"));
    m_closePollAct = action(tr("Clo&se Yes/No poll"));
    m_resetPollAct = action(tr("&Reset Yes/No poll"));
    m_configureRoomAct = action(tr("&Configure room for participants"));
    // Starts empty, and buildPeopleMenu leaves it out for as long as it stays so. Each entry put
    // into it must carry the id of its room in data(), which actOnPeopleChoice reads.
    m_moveToRoomMenu = new QMenu(tr("Move &to room..."), this);
    // Makes a list taller than the screen scroll instead of spreading over several columns.
    m_moveToRoomMenu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    m_audienceDetailAct = action(tr("Show audience &details"));
    // Slots connected to triggered run during the click, before actOnPeopleChoice and its test of
    // the People permission. onShowAudienceDetail and onShowBreakouts therefore test permissions
    // themselves.
    connect(m_audienceDetailAct, &QAction::triggered, this, &RoomWidget::onShowAudienceDetail);
    m_showBreakoutsAct = action(tr("Show &breakout rooms"));
    connect(m_showBreakoutsAct, &QAction::triggered, this, &RoomWidget::onShowBreakouts);
    m_awayAct = action(tr("Awa&y"));
    m_awayAct->setCheckable(true);
    connect(m_awayAct, &QAction::triggered, this, &RoomWidget::onAway);
    m_blockPrivateChatAct = action(tr("Block private cha&t"));
    m_blockPrivateChatAct->setCheckable(true);
    connect(m_blockPrivateChatAct, &QAction::triggered, this, &RoomWidget::onBlockPrivateChatAct);

    // The room-wide switches of the people pane.
    std::unique_ptr<QSettings> store(openSettings());
    m_micForAllAct = action(tr("&Microphone for all"));
    m_micForAllAct->setCheckable(true);
    // triggered, not toggled: it fires for a user's click but not for setChecked.
    // setForAllFromOptions and the check boxes of the pane can thus set the mark without running
    // the slot and changing the room option again.
    connect(m_micForAllAct, &QAction::triggered, this, &RoomWidget::onAudioForAllClicked);
    m_videoForAllAct = action(tr("&Video for all"));
    m_videoForAllAct->setCheckable(true);
    connect(m_videoForAllAct, &QAction::triggered, this, &RoomWidget::onVideoForAllClicked);
    m_showAvControlsAct = action(tr("S&how microphone/video controls"));
    m_showAvControlsAct->setCheckable(true);
    // With no stored value the row of controls counts as shown.
    // onViewAudioVideoControlsInPeopleHeader writes this key when the user changes the choice.
    m_showAvControlsAct->setChecked(store->value(QStringLiteral("avControlsShow"), true).toBool());
    connect(m_showAvControlsAct, &QAction::triggered, this, &RoomWidget::onViewAudioVideoControlsInPeopleHeader);
    m_viewPeopleImagesAct = action(tr("Show contact p&ictures"));
    m_viewPeopleImagesAct->setCheckable(true);
    m_viewPeopleImagesAct->setChecked(showFaces());
    connect(m_viewPeopleImagesAct, &QAction::triggered, this, &RoomWidget::onViewPeopleImages);

    // What the entries do. Moderation entries do nothing for a participant of an ordinary room.
    const auto moderation = [this](QAction* a, std::function<void(const PeopleTarget&)> run) {
        // The role is tested when the entry is chosen, not when the menu is built, so a user who
        // became a participant while the menu stood open is stopped here. Participants of private
        // calls and breakouts pass this test; there the permissions decide which entries are
        // offered.
        setPeopleMenuHandler(a, [this, run](const PeopleTarget& t) {
            if (isParticipant() && sessionKind() == SessionKindOrdinary)
                return;
            run(t);
        });
    };
    // Ignores the target, because this entry is also offered when no row was clicked and the
    // target then names nobody.
    setPeopleMenuHandler(m_viewMyProfileAct, [this](const PeopleTarget&) { showUserProfile(localUserId()); });
    setPeopleMenuHandler(m_viewProfileAct, [this](const PeopleTarget& t) {
        if (hasPermission(RoomPermission::ViewProfile))
            showUserProfile(t.userId);
    });
    setPeopleMenuHandler(m_emailAct, [this](const PeopleTarget& t) { emailUser(t.email); });
    // Asks again for the permission that already decided whether the entry was shown, and also
    // refuses the local user and anyone the file transfer will not send to.
    setPeopleMenuHandler(m_sendFileAct, [this](const PeopleTarget& t) {
        if (hasPermission(RoomPermission::SendFiles) && t.userId != localUserId()
            && fileTransfer().takesFiles(t.userId))
            fileTransfer().chooseFilesToSend(t.userId);
    });
    setPeopleMenuHandler(m_privateChatAct, [this](const PeopleTarget& t) {
        if (hasPermission(RoomPermission::PrivateChat) && t.record && t.row && !t.blocksChat)
            startPrivateChat(t.userId);
    });
    moderation(m_muteUserMicAct, [this](const PeopleTarget& t) { sendMuteUserMic(t.userId); });
    moderation(m_ejectAct, [this](const PeopleTarget& t) { ejectUser(t.userId); });
    moderation(m_ejectAllAct, [this](const PeopleTarget&) {
        // Nothing is sent yet; the request goes out from onEjectAllYes if the user agrees. The
        // slot is named as text and looked up at run time, so renaming it without changing this
        // string still compiles but leaves the Yes button without effect.
        new VYesNoDialog(this, tr("Eject all confirmation"), tr("Eject all users from the room (except yourself)?"),
            SLOT(onEjectAllYes()), nullptr, dialogParent());
    });
    moderation(m_ejectParticipantsAct, [this](const PeopleTarget&) {
        new VYesNoDialog(this, tr("Eject all confirmation"), tr("Eject all participants from the room?"),
            SLOT(onEjectParticipantsYes()), nullptr, dialogParent());
    });
    moderation(m_makePresenterAct, [this](const PeopleTarget& t) { changeRoleOf(t, true); });
    moderation(m_makeParticipantAct, [this](const PeopleTarget& t) { changeRoleOf(t, false); });
    moderation(
        m_requestRemoteControlAct, [this](const PeopleTarget& t) { remoteControl().requestRemoteControlOf(t.userId); });
    moderation(
        m_requestShareScreenAct, [this](const PeopleTarget& t) { remoteControl().requestShareScreenOf(t.userId); });
    moderation(m_systemInfoAct, [this](const PeopleTarget& t) { onGetSystemInfo(t.userId); });
    for (const PermissionOverride& o : permissionOverrides()) {
        // The values are copied because the handler outlives the list returned by
        // permissionOverrides, which is gone after the loop. Choosing "Disallow" under "Use
        // microphone", for example, ends in sendOverridePermission(id, Microphone, 2).
        const RoomPermission permission = o.permission;
        const int value = o.value;
        moderation(o.action, [this, permission, value](const PeopleTarget& t) {
            sendOverridePermission(t.userId, permission, uint8_t(value));
        });
    }

    // Has to come after the actions exist, since the pane reads the mark of m_showAvControlsAct to
    // decide whether its row of controls is shown.
    buildPeoplePane();
}

// Links the six submenu entries with the permission they override and the value that is sent: 1
// allows, 2 disallows and 0 goes back to the room's default. changeRoleOf sends the same 0 to
// clear an override. The action pointers are read at the call, so the actions must have been
// created before.
QVector<RoomWidget::PermissionOverride> RoomWidget::permissionOverrides() const
{
    return {
        { m_micAllowAct, RoomPermission::Microphone, 1 },
        { m_micDisallowAct, RoomPermission::Microphone, 2 },
        { m_micDefaultAct, RoomPermission::Microphone, 0 },
        { m_videoAllowAct, RoomPermission::Camera, 1 },
        { m_videoDisallowAct, RoomPermission::Camera, 2 },
        { m_videoDefaultAct, RoomPermission::Camera, 0 },
    };
}

void RoomWidget::buildPeoplePane()
{
    auto* pane = new RoomPeopleWidget(this);
    pane->hide();
    // The row of "for all" switches never starts out in a private call. Elsewhere it follows the
    // stored choice until applyPeoplePermissions weighs it against the user's permissions.
    pane->showForAllRow(sessionKind() != SessionKindPrivateCall && m_showAvControlsAct->isChecked());
    m_peoplePane = pane;
    buildPollWidgets();
}

// Null as long as no pane has been built, which is why the callers test the result before use.
RoomPeopleWidget* RoomWidget::peoplePane() const
{
    return qobject_cast<RoomPeopleWidget*>(m_peoplePane.data());
}

PeopleView* RoomWidget::peopleView() const
{
    return qobject_cast<PeopleView*>(m_peopleView.data());
}

// The action pointer is the key, so the handler must be registered for the very object that is put
// into the menu. An action without a handler can be offered but does nothing in actOnPeopleChoice.
void RoomWidget::setPeopleMenuHandler(QAction* action, PeopleMenuHandler handler)
{
    m_peopleMenuHandlers.insert(action, std::move(handler));
}

// ---------------------------------------------------------------- the people menu

bool RoomWidget::buildPeopleMenu(QMenu& menu, const QModelIndex& index, PeopleTarget& target)
{
    // Fills the menu in one of three layouts: for the user's own row, for another person's row, or
    // for no row at all. The target is filled alongside, so that the handlers know whom the choice
    // concerns. False comes back only when the index is valid but has no item behind it, and then
    // no menu may be shown.
    const bool participant = isParticipant();
    const int kind = sessionKind();
    const auto has = [this](RoomPermission id) { return hasPermission(id); };
    target = PeopleTarget();

    // 1-3. Room-wide switches, audience details and the yes/no poll.
    if (!participant && kind == SessionKindOrdinary) {
        if (has(RoomPermission::Microphone))
            menu.addAction(m_micForAllAct);
        if (has(RoomPermission::Camera))
            menu.addAction(m_videoForAllAct);
        if (has(RoomPermission::OverrideMicAndCamera))
            menu.addAction(m_showAvControlsAct);
        if (has(RoomPermission::RoomConfiguration))
            menu.addAction(m_configureRoomAct);
        // The groups add separators without checking whether anything stands before or after them.
        // QMenu by default collapses neighbouring separators and hides those at either end, so an
        // empty group leaves no stray line.
        menu.addSeparator();
    }
    if (has(RoomPermission::AudienceDetails)) {
        menu.addAction(m_audienceDetailAct);
        menu.addSeparator();
    }
    if (has(RoomPermission::YesNoPolls)) {
        RoomPeopleWidget* pane = peoplePane();
        // isHidden tells whether the poll itself was hidden, not whether it can be seen at the
        // moment. A poll that is open inside a closed pane still counts as shown, and the menu
        // rightly offers to close it.
        const bool pollShown = pane && pane->yesNoWidget() && !pane->yesNoWidget()->isHidden();
        menu.addAction(pollShown ? m_closePollAct : m_startPollAct);
        menu.addAction(m_resetPollAct);
        menu.addSeparator();
    }

    const bool rowCase = index.isValid() && index.model();
    const int breakoutCount = m_breakoutMenu ? m_breakoutMenu->actions().size() : 0;
    // Must run after the target is filled, as it reads target.record. With ownVariant the local
    // user's own right to join breakouts is tested, otherwise that of the person in the row.
    const auto breakoutGroup = [&](bool ownVariant) {
        if (!m_breakoutPane)
            return;
        // Somebody who manages breakouts is offered the pane even when there are none yet, so that
        // they can get to it; others who may see breakouts get the entry once at least one exists.
        if (m_breakoutPane->isHidden() && has(RoomPermission::SeeBreakouts)
            && (has(RoomPermission::ManageBreakouts) || breakoutCount > 0)) {
            menu.addSeparator();
            menu.addAction(m_showBreakoutsAct);
        }
        // Sending somebody to a breakout needs a row to say whom. In the layout without a row this
        // returns, so "Show breakout rooms" is all that the group can add there.
        if (!rowCase || breakoutCount == 0 || !has(RoomPermission::ManageBreakouts) || !m_breakoutMenu)
            return;
        if (ownVariant ? has(RoomPermission::JoinsBreakouts)
                       : (target.record && target.record->hasPermission(RoomPermission::JoinsBreakouts)))
            menu.addMenu(m_breakoutMenu);
    };
    const auto ownEjectAll = [&] {
        // The local user is in the count and is spared by this entry, so with a count of 1 there
        // would be nobody to eject.
        if (has(RoomPermission::Eject) && userCount() > 1) {
            menu.addSeparator();
            menu.addAction(m_ejectAllAct);
        }
    };
    const auto ownAndNoRowStart = [&] {
        // While the user's hand is raised, the away entry is left out.
        if (!m_handRaised)
            menu.addAction(m_awayAct);
        if (has(RoomPermission::BlockPrivateChat))
            menu.addAction(m_blockPrivateChatAct);
        menu.addAction(m_viewPeopleImagesAct);
        if (has(RoomPermission::ViewProfile) && !(host() && host()->signedInWithKey()))
            menu.addAction(m_viewMyProfileAct);
    };

    if (rowCase) {
        const QStandardItem* item = peopleItemAt(index);
        if (!item)
            return false;
        // The values are read from the item now and carried in the target, as the handlers run
        // after the menu has closed and get no index. The record can be null for a row whose user
        // is not found, so each use of it below is guarded.
        target.row = true;
        target.userId = itemUserId(item);
        target.record = findUser(target.userId);
        target.email = itemEmail(item);
        target.blocksChat = item->data(kPeopleBlocksChatRole).toBool();
        target.own = target.userId == localUserId();
    }
    UserRecord* u = target.record;

    if (rowCase && target.own) {
        ownAndNoRowStart();
        if (u && has(RoomPermission::ChangeRole) && kind != SessionKindBreakout) {
            // One entry stands for both directions: a participant is offered the presenter role,
            // anybody else the participant role. Inside breakouts the role cannot be changed from
            // here.
            menu.addAction(u->m_meetingRole == MeetingRoleParticipant ? m_makePresenterAct : m_makeParticipantAct);
            menu.addSeparator();
        }
        breakoutGroup(true);
        ownEjectAll();
    } else if (rowCase) {
        menu.addAction(m_viewPeopleImagesAct);
        menu.addSeparator();
        // A private chat takes the consent of both sides: the local user's permission, and a
        // record that accepts chats and has not blocked them.
        if (has(RoomPermission::PrivateChat) && !target.blocksChat && u
            && u->hasPermission(RoomPermission::AcceptsPrivateChat))
            menu.addAction(m_privateChatAct);
        if (has(RoomPermission::MailParticipant) && !target.email.isEmpty() && host()
            && host()->emailCommandConfigured())
            menu.addAction(m_emailAct);
        if (has(RoomPermission::SendFiles) && u && u->hasPermission(RoomPermission::ReceiveFiles))
            menu.addAction(m_sendFileAct);
        if (u) {
            const int role = u->m_meetingRole;
            // Smaller role numbers stand above the participant, so muting in this way is offered
            // for people with a higher role. Participants are handled through the override
            // submenus instead.
            if (!participant && role < MeetingRoleParticipant) {
                // The action is checkable and one object serves all rows, so a click leaves it
                // checked. It is a command rather than a state, and the mark of the last use must
                // not show up for the next person.
                m_muteUserMicAct->setChecked(false);
                menu.addAction(m_muteUserMicAct);
            }
            addOverrideMenus(menu, *u);
            // Any one of the three remote abilities on the other side is enough, be it sound,
            // video or light, as long as the local user is no participant and the remote control
            // is ready.
            if (has(RoomPermission::AvRemoteControl) && !participant
                && (u->hasPermission(RoomPermission::RemoteAudio) || u->hasPermission(RoomPermission::RemoteVideo)
                    || u->hasPermission(RoomPermission::RemoteLight))
                && avRemoteControlReady()) {
                menu.addSeparator();
                menu.addAction(m_requestAvControlAct);
            }
            // Remembers whether the remote control group was begun, so that "Request share screen"
            // joins it under the same separator, and starts a group of its own otherwise.
            bool remoteControl = false;
            if (u->hasPermission(RoomPermission::AcceptsRemoteControl) && has(RoomPermission::RemoteDesktop)
                && !participant) {
                menu.addSeparator();
                menu.addAction(m_requestRemoteControlAct);
                remoteControl = true;
            }
            if (u->hasPermission(RoomPermission::AsksToShare) && has(RoomPermission::AskToShare) && !participant) {
                if (!remoteControl)
                    menu.addSeparator();
                menu.addAction(m_requestShareScreenAct);
            }
            if (u->hasPermission(RoomPermission::ReportsSystemInfo) && has(RoomPermission::SystemInfo)
                && !participant) {
                menu.addSeparator();
                menu.addAction(m_systemInfoAct);
            }
            if (has(RoomPermission::ChangeRole) && kind != SessionKindBreakout)
                menu.addAction(role == MeetingRoleParticipant ? m_makePresenterAct : m_makeParticipantAct);
            if (has(RoomPermission::ViewProfile))
                menu.addAction(m_viewProfileAct);
            if (has(RoomPermission::MoveUsers) && !m_moveToRoomMenu->actions().isEmpty()) {
                menu.addSeparator();
                menu.addMenu(m_moveToRoomMenu);
            }
            breakoutGroup(false);
        }
        // Stands outside the test for a record on purpose of the id: ejecting needs only
        // target.userId, so a row without a user record can still be ejected.
        if (has(RoomPermission::Eject)) {
            menu.addSeparator();
            menu.addAction(m_ejectAct);
            menu.addAction(m_ejectAllAct);
            // Ejecting the participants makes sense only if there is one, so the roles of
            // everybody in the room are scanned. With two presenters and no participant the entry
            // is left out.
            bool anyParticipant = false;
            for (int i = 0; i < userCount(); ++i)
                if (const UserRecord* r = userAt(i))
                    anyParticipant = anyParticipant || r->m_meetingRole == MeetingRoleParticipant;
            if (kind != SessionKindPrivateCall && anyParticipant)
                menu.addAction(m_ejectParticipantsAct);
        }
    } else {
        ownAndNoRowStart();
        breakoutGroup(true);
        ownEjectAll();
    }

    // onPeopleButton toggles the pane, so the entry that closes it is offered only while it is
    // open.
    if (m_peoplePaneOpen) {
        menu.addSeparator();
        menu.addAction(m_closePeoplePanelAct);
    }

    // A blank icon on the first plain entry makes the menu keep its icon column when only checkable
    // entries would have one.
    if (m_blankIconAction) {
        // The actions outlive the menu, so the blank icon set for the last menu is still on its
        // action. Left there, it would count as a real icon in the scan below, and the action
        // would keep it in menus that do not need it.
        m_blankIconAction->setIcon(QIcon());
        m_blankIconAction = nullptr;
    }
    bool checkable = false;
    bool plainIcon = false;
    QAction* firstPlain = nullptr;
    // Say the menu holds "Away" and "Show contact pictures", both checkable, and then "View my
    // profile". checkable becomes true, no plain entry has an icon, and firstPlain is the profile
    // entry, which gets the blank picture. If any plain entry already has an icon, nothing is
    // added.
    for (QAction* a : menu.actions()) {
        if (a->isSeparator())
            continue;
        if (a->isCheckable()) {
            checkable = true;
            continue;
        }
        if (!firstPlain)
            firstPlain = a;
        plainIcon = plainIcon || !a->icon().isNull();
    }
    if (checkable && !plainIcon && firstPlain) {
        firstPlain->setIcon(QIcon(QStringLiteral(":sharedWidgets/blank.png")));
        m_blankIconAction = firstPlain;
    }
    return true;
}

// Overrides are offered just for participants of an ordinary room. The two submenus are shared by
// all rows, so their marks are set for this user before the submenu is added. A user without a
// camera gets the microphone submenu alone.
void RoomWidget::addOverrideMenus(QMenu& menu, const UserRecord& user)
{
    if (!hasPermission(RoomPermission::OverrideMicAndCamera) || sessionKind() != SessionKindOrdinary
        || user.m_meetingRole != MeetingRoleParticipant)
        return;
    setOverrideMenu(m_micAllowAct, m_micDisallowAct, m_micDefaultAct, user.m_micOverride, RoomPermission::Microphone);
    menu.addMenu(m_micPermissionMenu);
    if (!user.hasPermission(RoomPermission::HasCamera))
        return;
    setOverrideMenu(
        m_videoAllowAct, m_videoDisallowAct, m_videoDefaultAct, user.m_cameraOverride, RoomPermission::Camera);
    menu.addMenu(m_videoPermissionMenu);
}

// Checks the entry for the present state and hides the one that would change nothing. The marks
// and the visibility are left over from the last user shown, so both are reset first.
void RoomWidget::setOverrideMenu(
    QAction* allow, QAction* disallow, QAction* byDefault, int override, RoomPermission roomOption)
{
    for (QAction* a : { allow, disallow, byDefault }) {
        a->setChecked(false);
        a->setVisible(true);
    }
    if (override == UserRecord::kOverrideNone) {
        byDefault->setChecked(true);
        // Without an override the room option decides what the user may do. If the microphone is
        // on for all, "Allow" is hidden, and "Disallow" and the checked default remain. Room
        // options that have not been set up yet count as off, which hides "Disallow" instead.
        const bool defaultAllows = roomOptionCount() > 0 && isRoomOptionSet(roomOption);
        (defaultAllows ? allow : disallow)->setVisible(false);
    } else if (override == UserRecord::kOverrideAllowed) {
        allow->setChecked(true);
        // The checked entry is itself hidden here, so a user with an allowed override sees
        // "Disallow" and "Default permission", the two choices that change something.
        allow->setVisible(false);
    } else {
        disallow->setChecked(true);
        disallow->setVisible(false);
    }
}

void RoomWidget::peopleContextMenu(const QModelIndex& index)
{
    QMenu menu;
    PeopleTarget target;
    if (!buildPeopleMenu(menu, index, target))
        return;
    // Blocks in an event loop of its own until the menu closes, and gives null when it is
    // dismissed. Messages are still handled meanwhile, so roles and permissions can differ from
    // those the menu was built with; several handlers test them again for that reason.
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen)
        actOnPeopleChoice(chosen, target);
}

// Opens the same menu for the current row of the pane instead of the row under the mouse. With no
// current row the index is invalid, which leads to the layout without a person.
void RoomWidget::onPeopleTools()
{
    peopleContextMenu(currentPeopleIndex());
}

void RoomWidget::actOnPeopleChoice(QAction* chosen, const PeopleTarget& target)
{
    // Comes before the permission test so that a user who has just lost the People permission can
    // still close the pane. The open flag is tested again because onPeopleButton toggles, and
    // would open a pane that was closed in the meantime.
    if (chosen == m_closePeoplePanelAct) {
        if (m_peoplePaneOpen)
            onPeopleButton();
        return;
    }
    if (!hasPermission(RoomPermission::People))
        return;
    // The entries of the two submenus come and go with the rooms and breakouts, so they are
    // recognised by the menu that holds them rather than through the handler table. They do not
    // pass the moderation wrapper, hence the same test of the role in both branches.
    if (m_moveToRoomMenu->actions().contains(chosen)) {
        if (isParticipant() && sessionKind() == SessionKindOrdinary)
            return;
        const uint64_t toRoom = chosen->data().toULongLong();
        // The other person is moved first, and then the local user's own window is sent to the
        // same room.
        sendMoveUserToRoom(target.userId, toRoom, chosen->text(), 3);
        if (host())
            host()->goToRoom(this, toRoom, chosen->text());
        return;
    }
    if (m_breakoutMenu && m_breakoutMenu->actions().contains(chosen)) {
        if (isParticipant() && sessionKind() == SessionKindOrdinary)
            return;
        askBreakout(chosen, target);
        return;
    }
    // Entries connected to triggered have already run by now and have no handler here, so finding
    // none is normal.
    const auto handler = m_peopleMenuHandlers.constFind(chosen);
    if (handler != m_peopleMenuHandlers.constEnd() && handler.value())
        handler.value()(target);
}

void RoomWidget::changeRoleOf(const PeopleTarget& target, bool presenter)
{
    const UserRecord* u = target.record ? target.record : findUser(target.userId);
    if (!presenter) {
        // Somebody else who becomes a participant loses the pointers they have on the media tiles;
        // this is done at once, before the request goes out.
        if (!target.own)
            removeUserPointers(target.userId);
        sendChangeMeetingRole(target.userId, MeetingRoleParticipant);
        return;
    }
    // Whoever entered as a presenter and was made a participant gets the full presenter role back.
    // Anybody else, such as a person who entered as a participant, becomes MeetingRolePromoted,
    // which keeps the two kinds apart.
    const int savedRole = u ? u->m_entryRole : 0;
    sendChangeMeetingRole(
        target.userId, uint8_t(savedRole == MeetingRolePresenter ? MeetingRolePresenter : MeetingRolePromoted));
    if (target.own || !u)
        return;
    // Overrides belong to participants, and addOverrideMenus offers them for no other role. One
    // left in place would stay in force for the new presenter with no entry in this menu to undo
    // it, so each is set back to the default, 0.
    if (u->m_micOverride != UserRecord::kOverrideNone)
        sendOverridePermission(target.userId, RoomPermission::Microphone, 0);
    if (u->m_cameraOverride != UserRecord::kOverrideNone)
        sendOverridePermission(target.userId, RoomPermission::Camera, 0);
}

void RoomWidget::askBreakout(QAction* chosen, const PeopleTarget& target)
{
    // The entry carries just the id, and the breakout is looked up afresh because the list may
    // have changed while the menu was open. If it is gone, nothing is sent and no notice appears.
    const uint64_t breakoutId = chosen->data().toULongLong();
    const QAbstractItemModel* breakouts = breakoutRows();
    QModelIndex breakout;
    for (const QModelIndex& row : breakoutIndexes(breakouts))
        if (row.data(kBreakoutIdRole).toULongLong() == breakoutId)
            breakout = row;
    if (breakout.isValid()) {
        // The child rows of a breakout are its members. Finding the user among them ends the
        // request with a notice, worded for the user or for somebody else.
        for (int r = 0; r < breakouts->rowCount(breakout); ++r) {
            if (breakouts->index(r, 0, breakout).data(kPeopleIdRole).toULongLong() == target.userId) {
                peopleNotice(target.own ? tr("You are already in that breakout")
                                        : tr("The selected user is already in that breakout"));
                return;
            }
        }
    }
    if (!breakout.isValid())
        return;
    if (!target.own && !target.record)
        return;
    if (!target.own && target.record->m_version.startsWith(QLatin1String("10.0."))) {
        peopleNotice(tr("The selected user has an old version of Palvek and cannot use breakouts"));
        return;
    }
    // The local user's role comes from the room, since target.record may be null for the own row;
    // for others the record was checked above. The request then carries 3 for a participant and 1
    // for anybody else.
    const bool participant = target.own ? isParticipant() : target.record->m_meetingRole == MeetingRoleParticipant;
    sendBreakoutSend(target.userId, breakoutId, chosen->text(), participant ? 3 : 1);
}

void RoomWidget::peopleNotice(const QString& text)
{
    new VDialog(nullptr, nullptr, gFullProductName, text, dialogParent());
}

// ---------------------------------------------------------------- ejecting, mail and private chat

void RoomWidget::sendEject(uint16_t opcode, const char* what, uint64_t userId)
{
    // The common end of the three ways to eject. The permission is asked for again because a
    // confirmation dialog may have stood open for a while, and here the user is told when it is
    // missing.
    if (!hasPermission(RoomPermission::Eject)) {
        peopleNotice(tr("Sorry, you do not have permission to do this right now."));
        return;
    }
    // Begins with the bracket that closes "Room(id=" in the log line below, so it is needed even
    // without an engine, when there is no server to name.
    const QString server = engine() ? QStringLiteral(")  server=") + engine()->roomHost() : QStringLiteral(")");
    VLOG << QString::fromLatin1(what) << "  Room(id=" << roomId() << ", name=" << roomName() << server;
    // The order of the writes is the layout of the message. OP_EJECT carries the person to eject
    // and then the sender; the two requests for several people carry the sender alone, and the 0
    // their callers pass as userId is never written.
    auto* msg = new ObjMsg(opcode);
    if (opcode == OP_EJECT)
        msg->writeU64(userId);
    msg->writeU64(localUserId());
    sendRequest(msg);
}

void RoomWidget::ejectUser(uint64_t userId)
{
    // The converted text is a temporary that lives until the end of this call. sendEject may read
    // the pointer while it runs but must not keep it.
    sendEject(OP_EJECT, QStringLiteral("Ejecting user(id=%1). ").arg(userId).toLatin1().constData(), userId);
}

void RoomWidget::onEjectAllYes()
{
    sendEject(OP_EJECT_ALL, "Ejecting all users.", 0);
}

void RoomWidget::onEjectParticipantsYes()
{
    sendEject(OP_EJECT_PARTICIPANTS, "Ejecting all participants.", 0);
}

void RoomWidget::emailUser(const QString& address)
{
    if (!hasPermission(RoomPermission::People) || address.isEmpty())
        return;
    // Without the manager's model or an own account item the subject is still built, with nothing
    // between the brackets where the address would stand.
    const BuddyItem* own = managerModel() ? managerModel()->ownAccountItem() : nullptr;
    const QString subject
        = tr("%1 (%2) sent you a message from Palvek").arg(displayName(), own ? own->email() : QString());
    openMailLink(mailLink({ address }, subject));
}

bool RoomWidget::versionAtLeast(const QString& version, const QString& minimum)
{
    const auto parts = [](const QString& text, QList<uint>& out) {
        const QStringList fields = text.split(QLatin1Char('.'));
        if (fields.size() != 4)
            return false;
        for (const QString& f : fields) {
            bool ok = false;
            const uint n = f.toUInt(&ok);
            // toUInt alone would take a leading sign, as in "+4"; asking for a digit in front
            // keeps to plain version numbers. The test for an empty field has to stand before
            // at(0).
            if (!ok || f.isEmpty() || !f.at(0).isDigit())
                return false;
            out << n;
        }
        return true;
    };
    QList<uint> have;
    QList<uint> need;
    if (!parts(version, have) || !parts(minimum, need))
        return false;
    return !std::lexicographical_compare(have.begin(), have.end(), need.begin(), need.end());
}

void RoomWidget::startPrivateChat(uint64_t userId)
{
    // Looks the user up again by id rather than relying on the menu's target. If the person has
    // left in the meantime, nothing happens.
    const UserRecord* u = findUser(userId);
    if (!hasPermission(RoomPermission::People) || !u)
        return;
    if (!versionAtLeast(u->m_version, QStringLiteral("10.4.0.0"))) {
        peopleNotice(tr("The user you selected has an older version which does not support this feature."));
        return;
    }
    if (!u->hasPermission(RoomPermission::AcceptsPrivateChat)) {
        peopleNotice(tr("The user you selected is not able to private chat."));
        return;
    }
    if (host())
        host()->startPrivateChat(this, userId, u->m_displayName);
}

void RoomWidget::removeUserPointers(uint64_t userId)
{
    // The list also holds objects that are no MediaWidget; the cast skips those.
    for (int i = 0; i < mediaObjects().count(); ++i)
        if (auto* tile = dynamic_cast<MediaWidget*>(mediaObjects().at(i)))
            tile->removeUserPointer(userId);
}

QModelIndex RoomWidget::currentPeopleIndex() const
{
    RoomPeopleWidget* pane = peoplePane();
    return pane ? pane->currentIndex() : QModelIndex();
}

// ---------------------------------------------------------------- the pane and its switches

void RoomWidget::onPeopleButton()
{
    RoomPeopleWidget* pane = peoplePane();
    // The flag, not the visibility of the pane, says which way the button goes, so it must change
    // together with the pane. Closing is possible at any time, while opening needs a connected
    // room.
    if (m_peoplePaneOpen) {
        if (pane)
            pane->hide();
        m_peoplePaneOpen = false;
        if (m_peopleAct)
            m_peopleAct->setChecked(false);
        if (m_peopleButton)
            m_peopleButton->setToolTip(tr("Show people panel"));
        // In a private call of at most two people the view of the people returns when the pane
        // closes; the other branch hides it, so the two are not shown together.
        if (sessionKind() == SessionKindPrivateCall && peopleModel() && peopleModel()->rowCount() <= 2 && m_peopleView)
            m_peopleView->show();
    } else {
        if (!roomConnected())
            return;
        if (pane)
            pane->show();
        m_peoplePaneOpen = true;
        if (m_peopleAct)
            m_peopleAct->setChecked(true);
        if (m_peopleButton)
            m_peopleButton->setToolTip(tr("Hide people panel"));
        if (m_peopleView)
            m_peopleView->hide();
    }
    // The pane can also be closed from the menu or opened by onUsersChanged, without a click on
    // the button, so its mark is set from the flag here.
    if (m_peopleButton && m_peopleButton->isCheckable())
        m_peopleButton->setChecked(m_peoplePaneOpen);
    layoutLeftPane();
    relayout();
}

void RoomWidget::applyPeoplePermissions()
{
    RoomPeopleWidget* pane = peoplePane();
    if (!pane)
        return;
    const bool ordinary = sessionKind() == SessionKindOrdinary;
    pane->toolsButton()->setVisible(!(isParticipant() && ordinary));
    // If one of these conditions fails, the row is hidden but the mark of m_showAvControlsAct is
    // left alone. The user's own choice thus comes back as soon as the row is permitted again.
    const bool forAllMayStay
        = hasPermission(RoomPermission::OverrideMicAndCamera) && ordinary && m_displayOptions.micCameraForAllVisible;
    if (!forAllMayStay)
        pane->showForAllRow(false);
    else if (m_showAvControlsAct)
        pane->showForAllRow(m_showAvControlsAct->isChecked());
}

void RoomWidget::applyPeopleScaleFactor()
{
    if (RoomPeopleWidget* pane = peoplePane())
        pane->applyScaleFactor();
    applyHandUpScaleFactor();
}

// Reached from the pane's check box. The flag is false while code sets the box, as in
// onAudioForAllClicked, and the change is then ignored; otherwise each update of the box would
// change the room option once more.
void RoomWidget::audioForAllBoxChanged(bool checked)
{
    if (!m_forAllBoxesReact)
        return;
    VLOG << "onAudioForAllCheckBox " << trueFalse(checked);
    m_micForAllAct->setChecked(checked);
    // setChecked does not emit triggered, so the slot has to be called by hand.
    onAudioForAllClicked();
}

void RoomWidget::videoForAllBoxChanged(bool checked)
{
    if (!m_forAllBoxesReact)
        return;
    m_videoForAllAct->setChecked(checked);
    onVideoForAllClicked();
}

void RoomWidget::onAudioForAllClicked()
{
    const bool on = m_micForAllAct->isChecked();
    if (RoomPeopleWidget* pane = peoplePane()) {
        // Brings the box in line when the change came from the menu. The flag must be lowered
        // before and raised after, or the box would call back into this method.
        m_forAllBoxesReact = false;
        pane->micForAllBox()->setChecked(on);
        m_forAllBoxesReact = true;
    }
    // The options may not have been set up yet, and have to exist before one of them is changed.
    // For users without an override this option is the default that setOverrideMenu goes by.
    if (roomOptionCount() == 0)
        initRoomOptions();
    VLOG << "Changing use microphone " << trueFalse(on);
    setRoomOption(RoomPermission::Microphone, on);
    updateRoomControlPermissions();
}

void RoomWidget::onVideoForAllClicked()
{
    const bool on = m_videoForAllAct->isChecked();
    if (RoomPeopleWidget* pane = peoplePane()) {
        m_forAllBoxesReact = false;
        pane->videoForAllBox()->setChecked(on);
        m_forAllBoxesReact = true;
    }
    if (roomOptionCount() == 0)
        initRoomOptions();
    setRoomOption(RoomPermission::Camera, on);
    updateRoomControlPermissions();
}

// The way back: options that changed elsewhere are shown in the menu and the pane without being
// set again. Actions are quiet because setChecked does not emit triggered, boxes because the flag
// is down. Without options both show as off.
void RoomWidget::setForAllFromOptions()
{
    const bool options = roomOptionCount() > 0;
    const bool mic = options && isRoomOptionSet(RoomPermission::Microphone);
    const bool video = options && isRoomOptionSet(RoomPermission::Camera);
    m_forAllBoxesReact = false;
    m_micForAllAct->setChecked(mic);
    m_videoForAllAct->setChecked(video);
    if (RoomPeopleWidget* pane = peoplePane()) {
        pane->micForAllBox()->setChecked(mic);
        pane->videoForAllBox()->setChecked(video);
    }
    m_forAllBoxesReact = true;
}

void RoomWidget::onParticipantPermissionsChanged()
{
    setForAllFromOptions();
    reloadRoomConfigDialog();
}

void RoomWidget::onViewAudioVideoControlsInPeopleHeader()
{
    // The click has already toggled the action, so its mark is the new state.
    const bool show = m_showAvControlsAct->isChecked();
    if (RoomPeopleWidget* pane = peoplePane())
        pane->showForAllRow(show);
    writeSetting("avControlsShow", show);
}

void RoomWidget::onViewPeopleImages()
{
    // The setting itself is flipped and the mark then taken from it, so the two agree afterwards
    // whatever the mark was before.
    setShowFaces(!showFaces());
    m_viewPeopleImagesAct->setChecked(showFaces());
    if (RoomPeopleWidget* pane = peoplePane()) {
        pane->updateIconSize();
        pane->list()->setRoleColumnShown(!m_eventName.isEmpty());
        pane->resizePeople();
    }
    relayout();
    writeSetting("roomfacesOn", showFaces());
}

void RoomWidget::onShowAudienceDetail()
{
    if (!hasPermission(RoomPermission::People))
        return;
    // Made on first use and kept. Permissions can have changed since it was last open, so they are
    // applied again on each later call.
    if (!m_audienceDetail)
        m_audienceDetail = new AudienceDetailDialog(this, m_titleLabel ? m_titleLabel->text() : roomName(), this);
    else
        m_audienceDetail->applyPermissions();
    m_audienceDetail->show();
    m_audienceDetail->raise();
    m_audienceDetail->setEventColumnVisible(!m_eventName.isEmpty());
}

void RoomWidget::onShowBreakouts()
{
    if (!m_breakoutPane || !hasPermission(RoomPermission::SeeBreakouts))
        return;
    m_breakoutPane->show();
    setBreakoutViewOpen(true);
    layoutLeftPane();
}

// ---------------------------------------------------------------- people events

void RoomWidget::onUsersChanged(bool entered, const QString& name, uint64_t userId)
{
    // A transfer with someone who left ends, and so does the notice of their typing.
    fileTransfer().cancelTransfersOfAbsentUsers();
    clearTypingOfAbsentUser();
    const int n = userCount();
    if (sessionKind() == SessionKindPrivateCall && n > 0) {
        const uint64_t caller = callUserId(0);
        const uint64_t callee = callUserId(1);
        // The other end of the call. With caller 7 and callee 9, user 7 gets 9 and user 9 gets 7;
        // a caller of 0 is unknown and the callee is taken. The title then comes from the
        // contact's name, the user record, the room name or the name passed in, whichever is found
        // first, and stays as it is if all are empty.
        const uint64_t peer = (caller == localUserId() || caller == 0) ? callee : caller;
        QString title;
        if (peer != 0 && peer != localUserId()) {
            if (const BuddyItem* contact = managerModel() ? managerModel()->findBuddyItem(peer) : nullptr)
                title = contact->displayName();
            else if (const UserRecord* r = findUser(peer))
                title = r->m_displayName;
        }
        if (title.isEmpty()) {
            if (!roomName().isEmpty())
                title = roomName();
            else if (!name.isEmpty() && name != displayName())
                title = name;
        }
        if (!title.isEmpty())
            setRoomTitle(title, gFullProductName);
        // A third person turns the call into a group: the view for two gives way to the people
        // pane. onPeopleButton is called only while the pane is closed, since it would close an
        // open one.
        if (n > 2) {
            if (m_peopleView)
                m_peopleView->hide();
            if (!m_peoplePaneOpen)
                onPeopleButton();
        }
    }

    // The people count.
    if (m_peopleAct && !m_peopleAct->isEnabled() && n > 0)
        enableAvControls(true);
    if (RoomPeopleWidget* pane = peoplePane())
        pane->updateCount();
    if (n > 2 && m_callButton && !m_callButton->isHidden() && sessionKind() == SessionKindPrivateCall)
        applyPermissions();
    // From here on, onUserEntered treats a person as a new arrival and not as part of the first
    // list, and clears sound and video left under that id.
    m_initialPeopleListDone = true;
    remoteControl().resumeRemoteControl();

    // Arrivals are announced once the settings are there, since the user's preferences for sound
    // and popup decide what happens. Departures and private calls make no sound and no popup.
    if (settingsReceived() && entered) {
        if (host())
            host()->userEnteredRoom(this, userId);
        if (sessionKind() == SessionKindOrdinary) {
            const UserPrefs& prefs = userPrefs();
            if (prefs.playSoundOnRoomEnter) {
                if (m_roomEnterSound && m_roomEnterSound->isAvailable())
                    m_roomEnterSound->play();
                else
                    QApplication::beep();
            }
            if (prefs.showPopupOnRoomEnter) {
                if (isMinimized())
                    showNormal();
                raise();
                activateWindow();
                new VDialog(this, SLOT(onStopFlashing()), gFullProductName, tr("%1 has entered the room").arg(name),
                    dialogParent(), prefs.playSoundOnRoomEnter);
            }
        }
    }
}

void RoomWidget::onUserEntered(uint64_t userId)
{
    if (m_initialPeopleListDone) {
        if (host())
            host()->resetUserAudio(this, userId);
        stopUserVideo(userId);
    }
    m_calls->onUserEntered(userId);
    const QStandardItem* row = findUserItem(userId);
    if (userId != localUserId() && row) {
        VLOG << QStringLiteral("___uEvent12   ___ Remote user(id=%1, name=%2) entered room(id=%3, name=%4)")
                    .arg(userId)
                    .arg(itemText(row))
                    .arg(roomId())
                    .arg(roomName());
    }
    RoomPeopleWidget* pane = peoplePane();
    // The votes are counted again only while the vote column is shown.
    if (pane && pane->list()->voteColumnShown())
        countPollVotes();
    if (host())
        host()->onRoomUsersChanged(roomId(), userId);
}

void RoomWidget::onRoomUserData()
{
    if (RoomPeopleWidget* pane = peoplePane())
        pane->list()->resizeRowsToContents();
}

void RoomWidget::onEventInfo(uint64_t eventId, uint64_t secondId, const QString& name, uint32_t secondsToStart,
    const QString& description, uint16_t eventValue)
{
    Q_UNUSED(secondId);
    Q_UNUSED(eventValue);
    // The first event to arrive claims the room: later information on the same id updates it, that
    // for another id is dropped.
    if (m_eventId != 0 && m_eventId != eventId)
        return;
    m_eventId = eventId;
    m_eventName = name;
    m_eventDescription = description;
    // Read as signed, so that an event already under way gives a negative number: 4294967236
    // becomes -60, a start one minute ago. Anything below 1 counts as started, and only then does
    // the room take the event's name as its title.
    m_secondsToStart = int32_t(secondsToStart);
    m_secondsToEnd = 0;
    if (m_secondsToStart < 1)
        setRoomTitle(name, gFullProductName);
    setEventMode(true);
    showEventColumns(true);
}

void RoomWidget::onUserNameChanged(uint64_t userId, const QString& name)
{
    renameUser(userId, name);
    renameBreakoutMember(userId, name);
    if (RoomPeopleWidget* pane = peoplePane())
        pane->resizePeople();
    if (QStandardItem* hand = findHandUpItem(userId))
        hand->setText(name);
    for (int i = 0; i < mediaObjects().count(); ++i) {
        auto* tile = dynamic_cast<MediaWidget*>(mediaObjects().at(i));
        if (!tile || tile->m_userId != userId)
            continue;
        // Tiles of stream type 0 carry the user's name as their title; the others show it in the
        // status text and keep the title they have.
        if (tile->streamType() == 0)
            tile->setTitleText(name, true, true);
        else
            tile->setStatusText(name);
    }
    if (sessionKind() == SessionKindPrivateCall && m_audienceDetail && m_titleLabel)
        m_audienceDetail->setRoomName(m_titleLabel->text());
    m_roomStage->renameNotesOwner(userId, name);
}

// The local user's own change. The name is kept in several places, in the record, the room, the
// chat panel, the questions, the lists and the notes, and each must be set or the old name lives
// on there. Unlike onUserNameChanged it also sends the name out, without waiting for an answer
// before showing it.
void RoomWidget::changeUserName(const QString& name)
{
    if (UserRecord* own = findUser(localUserId()))
        own->m_displayName = name;
    // The room's own name: what later chat lines, questions and requests carry.
    setUserName(name);
    if (m_chatPanel)
        m_chatPanel->ownName = name;
    if (m_questionMgr)
        m_questionMgr->setOwnName(name);
    renameUser(localUserId(), name);
    renameBreakoutMember(localUserId(), name);
    if (RoomPeopleWidget* pane = peoplePane())
        pane->resizePeople();
    if (QStandardItem* hand = findHandUpItem(localUserId()))
        hand->setText(name);
    sendUserNameChanged(name);
    m_roomStage->renameNotesOwner(localUserId(), name);
}

// ---------------------------------------------------------------- profiles and pictures

void RoomWidget::showUserProfile(uint64_t userId)
{
    // The limit itself still passes: 8000000000 is looked up, 8000000001 gets the notice.
    if (userId > kLastProfileUserId) {
        new VDialog(nullptr, nullptr, gProductName, tr("Sorry, profile information is not available for this person"),
            this, false);
        return;
    }
    MgrModel* mgr = managerModel();
    BuddyItem* entry = nullptr;
    if (mgr)
        entry = userId == localUserId() ? mgr->ownAccountItem() : mgr->findBuddyItem(userId);
    // A person known to the manager is shown from that entry. For others the room's record is
    // shown at once and the full profile requested; onGetUserProfileResp fills it in later.
    if (entry) {
        delete m_profileDialog;
        m_profileDialog = new ProfileWidget(this, userId, entry->fullName());
        connect(m_profileDialog, &QDialog::accepted, this, &RoomWidget::onProfileClosed);
        m_profileDialog->showBuddy(entry);
        if (!entry->hasPicture(0))
            mgr->requestProfileImages({ qMakePair(userId, entry->pictureStamp()) }, 0);
    } else {
        const UserRecord* record = findUser(userId);
        if (!record)
            return;
        // The open profile is deleted only after a record was found, so asking for an unknown user
        // leaves it as it is.
        delete m_profileDialog;
        m_profileDialog = new ProfileWidget(this, userId, record->m_displayName);
        connect(m_profileDialog, &QDialog::accepted, this, &RoomWidget::onProfileClosed);
        sendGetUserProfile(userId);
        m_profileDialog->showUserRecord(*record);
        m_profileDialog->setPicture(userFullPicture(userId));
    }
    m_profileDialog->show();
}

void RoomWidget::onGetUserProfileResp(UserRecord* user)
{
    // An answer can come late. It is dropped if the profile was closed or now shows somebody else.
    if (!user || !m_profileDialog || m_profileDialog->m_userId != user->m_userId)
        return;
    m_profileDialog->showUserRecord(*user);
    m_profileDialog->show();
}

ProfileWidget* RoomWidget::profileDialog() const
{
    return m_profileDialog;
}

void RoomWidget::onProfileClosed()
{
    m_profileDialog = nullptr;
}

void RoomWidget::onUserPicture(uint64_t userId, const QByteArray& bytes)
{
    // Must come first: the profile and the row below both read the picture back from where this
    // stores it.
    setUserPicture(userId, bytes);
    if (m_profileDialog && m_profileDialog->m_userId == userId) {
        MgrModel* mgr = managerModel();
        BuddyItem* entry = nullptr;
        if (mgr)
            entry = userId == localUserId() ? mgr->ownAccountItem() : mgr->findBuddyItem(userId);
        if (entry)
            m_profileDialog->showBuddy(entry);
        else
            m_profileDialog->setPicture(userFullPicture(userId));
    }
    QStandardItem* row = findUserItem(userId);
    // Participants' rows get no picture. The row's shown role is tested, not the role in the user
    // record.
    if (showFaces() && row && row->data(kPeopleShownRoleRole).toInt() != MeetingRoleParticipant) {
        const QByteArray stored = row->data(kPeoplePictureRole).toByteArray();
        QPixmap picture = decodedPicture(stored);
        if (!picture.isNull())
            picture = picture.scaled(50, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else
            picture = QPixmap(QStringLiteral(":sharedWidgets/blank50x16.png"))
                          .scaled(50, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        row->setIcon(QIcon(picture));
        if (RoomPeopleWidget* pane = peoplePane()) {
            pane->list()->setIconSize(QSize(50, 50));
            pane->list()->resizeRowsToContents();
        }
    }
    removeUserPointers(userId);
}

void RoomWidget::onSupportAgentRequest(uint64_t userId, const QString& text1, const QString& text2, uint16_t kind,
    const QString& text3, const QString& text4)
{
    if (host())
        host()->onSupportAgentRequest(userId, text1, text2, kind, text3, text4);
}

// ---------------------------------------------------------------- breakouts

void RoomWidget::rebuildBreakoutMenu(const QAbstractItemModel* breakouts)
{
    // Replaced as a whole, so entries for breakouts that are gone disappear with their actions. An
    // empty list leaves an empty menu, which buildPeopleMenu counts as no breakouts and does not
    // offer.
    delete m_breakoutMenu;
    m_breakoutMenu = new QMenu(tr("To brea&kout..."), this);
    for (const QModelIndex& row : breakoutIndexes(breakouts)) {
        QAction* a = m_breakoutMenu->addAction(row.data(kBreakoutNameRole).toString());
        // The id that askBreakout reads to find the breakout again. The text alone would not do,
        // as two breakouts may bear the same name.
        a->setData(QVariant::fromValue<qulonglong>(row.data(kBreakoutIdRole).toULongLong()));
    }
}
