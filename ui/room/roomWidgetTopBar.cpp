// The room window's top bar: the title row with the menu bar, the tool-bar row, the tool-bar holder and
// the media-buttons widget, with their actions, menus, texts, icons, sizes and connections.
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomFileTransfer.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomWidget.h"

#include "base/log.h"
#include "protocol/roomRoles.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/toast.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/roomWindowHost.h"
#include "ui/room/toolbarWidget.h"
#include "ui/sip/sipVButton.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

namespace {

// The icon and the sizes of one button at construction (scaled later, Part of the scaling code).
void setButtonLook(QAbstractButton* button, const QString& icon, QSize size, QSize iconSize)
{
    // The size is fixed, so the row layouts can neither stretch nor squeeze the button. Button and
    // icon sizes are separate: the content button, for example, is 40 by 36 with an icon of 20 by
    // 24.
    button->setIcon(crispIcon(icon));
    button->setFixedSize(size);
    button->setIconSize(iconSize);
}

} // namespace

// The window owns the action, and m_topBarActions lists it as well, so code that must reach the
// bar's actions can go through one list. An empty icon path leaves the action without an icon. An
// action built without this helper has to be appended to the list by hand, as the snap menu's
// entries are.
QAction* RoomWidget::addTopBarAction(const QString& text, const QString& icon)
{
    auto* action = new QAction(text, this);
    if (!icon.isEmpty())
        action->setIcon(QIcon(icon));
    m_topBarActions << action;
    return action;
}

// Sets neither icon, size nor connection; the caller adds these. Tool tip and accessible name are
// separate because they can differ: the people button's tip says what a press will do, "Hide
// people panel", while its accessible name stays "Show/Hide People Panel" in both states.
QPushButton* RoomWidget::makeFlatButton(QWidget* parent, const QString& toolTip, const QString& accessibleName)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(toolTip);
    button->setAccessibleName(accessibleName);
    return button;
}

// Must run before createMenus, which puts these actions into menus. The file-transfer and
// audio-bridge objects are used without a null test, so both must exist by then.
void RoomWidget::createTopBarActions()
{
    const QString key = QStringLiteral(":sharedWidgets/images/room/key_v2.png");
    auto lowPriority = [](QAction* action) {
        action->setPriority(QAction::LowPriority);
        action->setShortcutVisibleInContextMenu(true);
    };
    // The slots are connected to triggered, which setChecked does not emit. Setting the start
    // state here therefore does not run a panel's slot; only the user's choice does.
    auto checkable = [](QAction* action, bool checked) {
        action->setCheckable(true);
        action->setChecked(checked);
    };
    // The host is read once, here, and captured by the connections below. If it is null at this
    // moment, the entries that go through toHost do nothing when chosen, even if a host is set
    // afterwards.
    RoomWindowHost* owner = host();
    // Takes the host's method as a member pointer, so all host entries share one null test. The
    // window is the context object, so the connections end with it.
    auto toHost = [this, owner](QAction* action, void (RoomWindowHost::*slot)()) {
        connect(action, &QAction::triggered, this, [owner, slot] {
            if (owner)
                (owner->*slot)();
        });
    };

    m_quickKeyAct = addTopBarAction(tr("&Quick key"), key);
    connect(m_quickKeyAct, &QAction::triggered, this, &RoomWidget::onQuickKey);
    m_presentationKeysAct = addTopBarAction(tr("&Presentation keys"), key);
    connect(m_presentationKeysAct, &QAction::triggered, this, &RoomWidget::onPresentationKey);
    m_persistentKeysAct = addTopBarAction(tr("Persistent &keys"), key);
    connect(m_persistentKeysAct, &QAction::triggered, this, &RoomWidget::onPersistentKey);
    m_eventsAct = addTopBarAction(tr("E&vents"), QStringLiteral(":sharedWidgets/editEvent.png"));
    connect(m_eventsAct, &QAction::triggered, this, &RoomWidget::onEvents);
    m_inviteContactAct = addTopBarAction(tr("Invite &contact"), QStringLiteral(":sharedWidgets/addContact.png"));
    connect(m_inviteContactAct, &QAction::triggered, this, &RoomWidget::onInviteContact);
    m_inviteEmailAct = addTopBarAction(tr("Invite by &email"), QStringLiteral(":sharedWidgets/email.png"));
    connect(m_inviteEmailAct, &QAction::triggered, this, &RoomWidget::onInviteByEmail);
    m_settingsAct = addTopBarAction(tr("&Settings"), QStringLiteral(":sharedWidgets/settings_gray.png"));
    connect(m_settingsAct, &QAction::triggered, this, &RoomWidget::onConfigButton);
    m_aboutAct = addTopBarAction(tr("&About"), QStringLiteral(":sharedWidgets/online.png"));
    toHost(m_aboutAct, &RoomWindowHost::onShowAbout);
    m_documentationAct = addTopBarAction(tr("&Documentation"), QStringLiteral(":sharedWidgets/images/help_gray.png"));
    toHost(m_documentationAct, &RoomWindowHost::onDocumentation);
    m_trainingAct = addTopBarAction(tr("&Training"), QStringLiteral(":sharedWidgets/documentation.png"));
    toHost(m_trainingAct, &RoomWindowHost::onTraining);
    m_emailSupportAct = addTopBarAction(tr("&Email support"), QStringLiteral(":sharedWidgets/email.png"));
    toHost(m_emailSupportAct, &RoomWindowHost::onEmailSupport);
    m_uploadLogsAct = addTopBarAction(tr("&Upload support log files"), QStringLiteral(":sharedWidgets/uploadLogs.png"));
    toHost(m_uploadLogsAct, &RoomWindowHost::onUploadLogfiles);
    m_portalAct = addTopBarAction(tr("Ostrel &Palvek portal"), QStringLiteral(":sharedWidgets/publicWeb.png"));
    toHost(m_portalAct, &RoomWindowHost::onPalvekPortal);
    m_peopleConfigAct = addTopBarAction(tr("People"), QString());
    checkable(m_peopleConfigAct, true);
    connect(m_peopleConfigAct, &QAction::triggered, this, &RoomWidget::onPeopleConfigToolButton);
    m_peopleAct = addTopBarAction(tr("&People"), QStringLiteral(":sharedWidgets/images/room/peopleAct.png"));
    checkable(m_peopleAct, true);
    lowPriority(m_peopleAct);
    connect(m_peopleAct, &QAction::triggered, this, &RoomWidget::onPeopleButton);
    m_contentAct = addTopBarAction(tr("&Content"), QStringLiteral(":sharedWidgets/images/room/contentAct.png"));
    checkable(m_contentAct, true);
    lowPriority(m_contentAct);
    connect(m_contentAct, &QAction::triggered, this, &RoomWidget::onContentButton);
    m_chatAct = addTopBarAction(tr("Cha&t"), QStringLiteral(":sharedWidgets/images/room/chatAct.png"));
    checkable(m_chatAct, true);
    lowPriority(m_chatAct);
    connect(m_chatAct, &QAction::triggered, this, &RoomWidget::onChatButton);
    m_questionsAct = addTopBarAction(tr("&Questions"), QStringLiteral(":sharedWidgets/images/room/questionAct.png"));
    checkable(m_questionsAct, false);
    lowPriority(m_questionsAct);
    connect(m_questionsAct, &QAction::triggered, this, &RoomWidget::onQmgrButton);
    m_applaudAct = addTopBarAction(tr("A&pplaud"), themeImagePath(19));
    connect(m_applaudAct, &QAction::triggered, this, &RoomWidget::applaud);
    const QString share = QStringLiteral(":sharedWidgets/images/room/share_dark.png");
    m_shareScreenAct = addTopBarAction(tr("&Share screen"), share);
    m_shareScreenAct->setCheckable(true);
    connect(m_shareScreenAct, &QAction::triggered, this, &RoomWidget::toggleShare);
    // Runs the same toggle slot as the share action but is a separate action, because createMenus
    // places it in the stop-sharing menu, apart from the Actions menu.
    m_stopSharingAct = addTopBarAction(tr("Stop sharin&g"), share);
    connect(m_stopSharingAct, &QAction::triggered, this, &RoomWidget::toggleShare);
    m_raiseHandAct = addTopBarAction(tr("&Raise hand"), QStringLiteral(":sharedWidgets/images/room/hand_v2.png"));
    connect(m_raiseHandAct, &QAction::triggered, this, &RoomWidget::onHandup);
    m_themeAct = addTopBarAction(tr("&Theme"), QStringLiteral(":sharedWidgets/wbColor.png"));
    connect(m_themeAct, &QAction::triggered, this, &RoomWidget::onTheme);
    const QString snap = QStringLiteral(":sharedWidgets/images/room/snap_dark.png");
    // Has no slot of its own: it gets m_snapMenu as a submenu, and the three entries there do the
    // work.
    m_snapScreenAct = addTopBarAction(tr("S&nap screen"), snap);
    m_snapMenu = new QMenu(this);
    // The three snap entries belong to the snap menu rather than to the window, so they are not
    // made by addTopBarAction and each is added to m_topBarActions explicitly.
    m_snapRegionAct = new QAction(QIcon(snap), tr("Snap r&egion"), m_snapMenu);
    m_topBarActions << m_snapRegionAct;
    connect(m_snapRegionAct, &QAction::triggered, this, &RoomWidget::snapRegion);
    // The wording depends on the number of screens at construction: one screen gives "Snap entire
    // desktop", two give "Snap primary desktop". snapDesktopText makes the same choice for a given
    // count, so the two texts have to be changed together.
    const int screens = int(QGuiApplication::screens().size());
    m_snapDesktopAct
        = new QAction(QIcon(snap), screens == 1 ? tr("Snap entire &desktop") : tr("Snap primar&y desktop"), m_snapMenu);
    m_topBarActions << m_snapDesktopAct;
    connect(m_snapDesktopAct, &QAction::triggered, this, &RoomWidget::snapDesktop);
    m_quickSnapAct = new QAction(QIcon(snap), tr("&Quick snap region"), m_snapMenu);
    m_topBarActions << m_quickSnapAct;
    connect(m_quickSnapAct, &QAction::triggered, this, &RoomWidget::newSnapRegion);
    m_snapMenu->addAction(m_snapRegionAct);
    m_snapMenu->addAction(m_snapDesktopAct);
    m_snapMenu->addAction(m_quickSnapAct);
    m_snapScreenAct->setMenu(m_snapMenu);
    m_fileTransferAct = addTopBarAction(tr("Transfer &file"), themeImagePath(37));
    m_fileTransferAct->setCheckable(true);
    // The transfer object receives the action itself, not a button, so the action has to be
    // created first. The window remains its owner.
    fileTransfer().setButton(m_fileTransferAct);
    lowPriority(m_fileTransferAct);
    connect(m_fileTransferAct, &QAction::triggered, this, &RoomWidget::onFileTransferButton);
    m_roomMessageAct = addTopBarAction(tr("&Room message"), QStringLiteral(":sharedWidgets/config.png"));
    connect(m_roomMessageAct, &QAction::triggered, this, &RoomWidget::onEditStatus);
    m_exitRoomAct = addTopBarAction(tr(" E&xit room"), QStringLiteral(":sharedWidgets/images/close_gray.png"));
    connect(m_exitRoomAct, &QAction::triggered, this, &RoomWidget::closeRoom);
    m_recordingControlsAct
        = addTopBarAction(tr("Recording &controls"), QStringLiteral(":sharedWidgets/images/room/record_v2.png"));
    connect(m_recordingControlsAct, &QAction::triggered, this, &RoomWidget::onShowRecordingToolbar);
    m_joinBridgeAct
        = addTopBarAction(tr("&Join audio bridge"), QStringLiteral(":sharedWidgets/images/room/call_v2.png"));
    connect(m_joinBridgeAct, &QAction::triggered, this, &RoomWidget::onMakeSipCall);
    m_hangUpBridgeAct
        = addTopBarAction(tr("&Hang up active call"), QStringLiteral(":sharedWidgets/images/room/makecallON.png"));
    // The receiver is the audio bridge, not the window, so hanging up from the menu does not pass
    // through a RoomWidget slot.
    connect(m_hangUpBridgeAct, &QAction::triggered, m_audioBridge.get(), &RoomAudioBridge::onHangUpOthersCall);
}

// Any count other than 1 gives the text for the primary desktop, 0 included. The shortcut letter
// differs between the two texts: d for the entire desktop, y for the primary one.
QString RoomWidget::snapDesktopText(int screenCount)
{
    return screenCount == 1 ? tr("Snap entire &desktop") : tr("Snap primar&y desktop");
}

// Needs the actions from createTopBarActions. Adding an action to a menu does not transfer
// ownership, so the actions stay with their parents and one action could be placed in several
// menus. The order in each list is the order on screen.
void RoomWidget::createMenus()
{
    auto menu = [this](const QString& title, const QString& accessibleName) {
        auto* m = new QMenu(title, this);
        if (!accessibleName.isEmpty())
            m->setAccessibleName(accessibleName);
        return m;
    };
    m_palvekMenu = menu(tr("&Palvek"), tr("Palvek menu"));
    m_palvekMenu->addActions({ m_roomMessageAct, m_themeAct, m_exitRoomAct });
    m_viewMenu = menu(tr("&View"), tr("View menu"));
    m_viewMenu->addActions({ m_peopleAct, m_contentAct, m_chatAct, m_questionsAct });
    m_inviteMenu = menu(tr("&Invite"), tr("Invite menu"));
    m_inviteMenu->addActions({ m_inviteContactAct, m_inviteEmailAct });
    m_inviteMenu->addSeparator();
    m_inviteMenu->addActions({ m_quickKeyAct, m_presentationKeysAct, m_persistentKeysAct });
    m_inviteMenu->addSeparator();
    m_inviteMenu->addAction(m_eventsAct);
    m_actionsMenu = menu(tr("A&ctions"), tr("Actions menu"));
    m_actionsMenu->addActions({ m_raiseHandAct, m_applaudAct, m_shareScreenAct, m_snapScreenAct, m_recordingControlsAct,
        m_joinBridgeAct, m_hangUpBridgeAct, m_fileTransferAct });
    // aboutToShow comes just before the menu opens, the last moment at which its entries can be
    // brought up to date before the user sees them.
    connect(m_actionsMenu, &QMenu::aboutToShow, &sharing(), &RoomSharing::aboutToShowActionsMenu);
    // This menu is built here but not added to the menu bar: buildTopBar's list names the other
    // five. It has no accessible name, so the helper skips that step.
    m_stopSharingMenu = menu(tr("Stop Sharing"), QString());
    m_stopSharingMenu->addAction(m_stopSharingAct);
    m_helpMenu = menu(tr("&Help"), tr("Help"));
    m_helpMenu->addActions({ m_settingsAct, m_documentationAct, m_trainingAct, m_emailSupportAct, m_uploadLogsAct,
        m_portalAct, m_aboutAct });
}

// Builds the buttons as children of the holder, but also some labels and the applause meter, which
// belong elsewhere. createMediaButtons moves the recording status, the "Press" and
// performance-warning labels and the meter into its own row, and buildTopBar puts the quick-key
// label in the title row. This method must therefore run before both steps. The audio bridge must
// exist too.
void RoomWidget::createToolbarHolder()
{
    // The session kind sets the starting state of the panels' buttons. A private call starts with
    // people unchecked and chat checked; a room starts the other way round. The people button's
    // tool tip follows suit, offering "Show" in the first case and "Hide" in the second.
    const bool privateCall = sessionKind() == SessionKindPrivateCall;
    m_toolbarHolder = new ToolbarWidget(this);

    m_peopleButton = makeFlatButton(
        m_toolbarHolder, privateCall ? tr("Show people panel") : tr("Hide people panel"), tr("Show/Hide People Panel"));
    setButtonLook(
        m_peopleButton, QStringLiteral(":sharedWidgets/images/room/people_v2.png"), QSize(40, 36), QSize(26, 26));
    m_peopleButton->setCheckable(true);
    // The slot hangs on clicked, which setChecked does not emit, so the start state can be set
    // without running onPeopleButton.
    m_peopleButton->setChecked(!privateCall);
    connect(m_peopleButton, &QPushButton::clicked, this, &RoomWidget::onPeopleButton);

    m_contentButton = makeFlatButton(m_toolbarHolder, tr("Show content panel"), tr("Show/Hide Content Panel"));
    setButtonLook(m_contentButton, themeImagePath(40), QSize(40, 36), QSize(20, 24));
    m_contentButton->setCheckable(true);
    connect(m_contentButton, &QPushButton::clicked, this, &RoomWidget::onContentButton);

    // makeFlatButton creates a plain QPushButton, so the shared settings are repeated here for an
    // AlertButton. Unlike the plain helper below, this one also makes the button checkable, which
    // applies to chat, questions and raise hand.
    auto alertButton = [this](const QString& text, const QString& icon, QSize size, QSize iconSize) {
        auto* button = new AlertButton(m_toolbarHolder);
        button->setFlat(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolTip(text);
        button->setAccessibleName(text);
        setButtonLook(button, icon, size, iconSize);
        button->setCheckable(true);
        return button;
    };
    m_chatButton = alertButton(tr("Show chat"), themeImagePath(34), QSize(40, 36), QSize(26, 26));
    m_chatButton->setChecked(privateCall);
    connect(m_chatButton, &QPushButton::clicked, this, &RoomWidget::onChatButton);
    m_questionsButton = alertButton(tr("Show question manager"), themeImagePath(36), QSize(40, 36), QSize(26, 26));
    m_questionsButton->setChecked(false);
    connect(m_questionsButton, &QPushButton::clicked, this, &RoomWidget::onQmgrButton);
    m_handButton = alertButton(
        tr("Raise hand"), QStringLiteral(":sharedWidgets/images/room/hand_v2.png"), QSize(36, 36), QSize(20, 20));
    connect(m_handButton, &QPushButton::clicked, this, &RoomWidget::onHandup);

    auto button = [this](const QString& text, const QString& icon, QSize size, QSize iconSize) {
        QPushButton* b = makeFlatButton(m_toolbarHolder, text, text);
        setButtonLook(b, icon, size, iconSize);
        return b;
    };
    m_applauseButton = button(tr("Applaud"), themeImagePath(19), QSize(36, 36), QSize(24, 24));
    connect(m_applauseButton, &QPushButton::clicked, this, &RoomWidget::applaud);
    // Created without a parent, so no widget owns the meter until createMediaButtons adopts it.
    // The timer next to it is only created and connected here, not started.
    m_applauseMeter = new ApplauseMeter();
    m_applauseTimer = new QTimer(this);
    connect(m_applauseTimer, &QTimer::timeout, this, &RoomWidget::onApplauseTimer);
    m_whiteboardButton = button(tr("Add a whiteboard"), QStringLiteral(":sharedWidgets/images/room/whiteboard_v2.png"),
        QSize(36, 36), QSize(24, 24));
    connect(m_whiteboardButton, &QPushButton::clicked, this, &RoomWidget::onAddWbButton);
    m_snapButton = button(tr("Snap a region of your screen"),
        QStringLiteral(":sharedWidgets/images/room/snap_dark.png"), QSize(40, 40), QSize(24, 24));
    connect(m_snapButton, &QPushButton::clicked, this, &RoomWidget::onSnapButton);
    m_shareButton = button(tr("Share desktop, application or region"),
        QStringLiteral(":sharedWidgets/images/room/share_dark.png"), QSize(40, 40), QSize(24, 24));
    connect(m_shareButton, &QPushButton::clicked, this, &RoomWidget::toggleShare);
    m_roomKeyButton = button(
        tr("Quick key"), QStringLiteral(":sharedWidgets/images/room/key_white.png"), QSize(36, 36), QSize(20, 20));
    connect(m_roomKeyButton, &QPushButton::clicked, this, &RoomWidget::onQuickKey);

    // Quick-key, "Press" and performance-warning labels.
    // The key and the room's name come from the server.
    m_quickKeyLabel = plainLabel(QString(), this);
    // The label is empty at first; the minimum width keeps 50 pixels for it in the title row.
    m_quickKeyLabel->setMinimumWidth(50);
    QFont demiBold11(m_fontFamily, 11);
    demiBold11.setWeight(QFont::DemiBold);
    m_quickKeyLabel->setFont(demiBold11);
    m_quickKeyLabel->setStyleSheet(QStringLiteral("color:white;"));
    m_pressLabel = new QLabel(tr("Press"), this);
    m_pressLabel->setMinimumWidth(180);
    m_pressLabel->setFont(demiBold11);
    m_pressLabel->setStyleSheet(themeStyleSheet(1));
    m_perfWarnLabel = new QLabel(this);
    m_perfWarnLabel->setPixmap(QPixmap(QStringLiteral(":sharedWidgets/perfWarn.png")));

    m_recordButton = button(tr("Show recording toolbar"), QStringLiteral(":sharedWidgets/images/room/record_v2.png"),
        QSize(36, 36), QSize(24, 24));
    connect(m_recordButton, &QPushButton::clicked, this, &RoomWidget::onShowRecordingToolbar);
    m_recordingStatusLabel = new ClickableLabel(this);
    m_recordingStatusLabel->setAccessibleName(tr("Recording status"));
    m_recordingStatusLabel->setMinimumWidth(70);
    m_recordingStatusLabel->setAlignment(Qt::AlignCenter);
    QFont demiBold8(m_fontFamily, 8);
    demiBold8.setWeight(QFont::DemiBold);
    m_recordingStatusLabel->setFont(demiBold8);
    connect(m_recordingStatusLabel, &ClickableLabel::clicked, this, &RoomWidget::onRecordingStatusClicked);

    // The third level bar holds the audio-bridge button.
    m_bridgeLevelBar = new VProgressBar(m_toolbarHolder);
    m_bridgeLevelBar->setOrientation(Qt::Vertical);
    m_bridgeLevelBar->setRange(0, 100);
    m_bridgeLevelBar->setValue(0);
    m_bridgeLevelBar->setFixedSize(40, 36);
    // The bar is passed as the place for the button, so it has to be built first. Only the bar is
    // added to the row below; the button comes along inside it.
    m_sipButton = m_audioBridge->buildButton(m_bridgeLevelBar);

    m_deleteAllButton = button(
        tr("Delete all content"), QStringLiteral(":sharedWidgets/deleteAllwhite.png"), QSize(36, 36), QSize(24, 24));
    connect(m_deleteAllButton, &QPushButton::clicked, this, &RoomWidget::onDeleteAll);
    m_toolConfigButton = button(tr("Add or remove buttons in toolbar"),
        QStringLiteral(":sharedWidgets/images/room/toolconfig_white.png"), QSize(16, 36), QSize(12, 32));
    connect(m_toolConfigButton, &QPushButton::clicked, this, &RoomWidget::onCustomizeToolbar);

    auto* row = new QHBoxLayout(m_toolbarHolder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The order in this list is the order from left to right. The list type is written out because
    // the pointers are of different classes, and a bare braced list would give the loop no common
    // type.
    for (QWidget* w : std::initializer_list<QWidget*> { m_peopleButton, m_contentButton, m_chatButton,
             m_questionsButton, m_handButton, m_applauseButton, m_whiteboardButton, m_snapButton, m_shareButton,
             m_roomKeyButton, m_recordButton, m_bridgeLevelBar, m_deleteAllButton, m_toolConfigButton })
        row->addWidget(w);
    // Takes up the spare width at the end, so the visible buttons gather on the left. Hidden ones
    // take no space in the layout, so the row closes up when a button goes.
    row->addStretch(10);
    m_toolbarHolder->resize(500, 36);
    m_toolbarHolder->show();
    // Only direct children are visited, on purpose. The audio-bridge button sits inside its level
    // bar; hidden by name here, it would stay hidden when showMoreButtons shows the bar. Hidden
    // only through its parent, it reappears with it.
    for (QWidget* w : m_toolbarHolder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != m_deleteAllButton)
            w->hide();
    }
    // This label is a child of the window, not of the holder, so the loop above does not reach it.
    m_recordingStatusLabel->hide();
    connect(m_toolbarHolder, &ToolbarWidget::entered, this, &RoomWidget::onEnteredToolbar);
}

// Runs after createToolbarHolder, whose labels and applause meter are moved into this row.
// Entering this widget stops the collapse timer just as entering the holder does, so the bar does
// not close while the pointer moves on to the media buttons.
void RoomWidget::createMediaButtons()
{
    m_mediaButtons = new ToolbarWidget(this);
    m_mediaButtons->setObjectName(QStringLiteral("mediaBtnWidget"));
    connect(m_mediaButtons, &ToolbarWidget::entered, this, &RoomWidget::onEnteredToolbar);

    // The bar is 40 by 40, the same size as the buttons avButton makes, so a button placed at 0, 0
    // inside it lies exactly over the bar.
    auto levelBar = [this] {
        auto* bar = new VProgressBar(m_mediaButtons);
        bar->setOrientation(Qt::Vertical);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setFixedSize(40, 40);
        return bar;
    };
    // The parent is a parameter because the places differ: microphone and speaker buttons go
    // inside their level bars, the two camera buttons directly on the media widget. HoverButton
    // supplies the entered and leave signals that the hover slots are connected to.
    auto avButton = [](QWidget* parent, const QString& name, const QString& icon, const QString& style) {
        auto* button = new HoverButton(parent);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(name);
        button->setStyleSheet(style);
        setButtonLook(button, icon, QSize(40, 40), QSize(28, 28));
        return button;
    };
    // The bar is the microphone button's parent and is what the row receives, so moving or hiding
    // the bar takes the button with it. The speaker pair below is built the same way.
    m_micLevelBar = levelBar();
    m_micButton = avButton(m_micLevelBar, tr("Microphone"), themeImagePath(23), avButtonStyle(false));
    m_micButton->setObjectName(QStringLiteral("micBtn"));
    m_micButton->move(0, 0);
    connect(m_micButton, &QPushButton::clicked, this, &RoomWidget::onMicButton);
    connect(m_micButton, &HoverButton::entered, this, &RoomWidget::onMicHover);
    connect(m_micButton, &HoverButton::leave, this, &RoomWidget::onMicLeave);
    // This action has no text and is in no menu; it exists only to carry Ctrl+F4.
    m_micShortcutAct = addTopBarAction(QString(), QString());
    m_micShortcutAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    // A shortcut works only if its action is attached to a widget. Without this line Ctrl+F4 would
    // do nothing, as no menu holds the action. It leads to the same slot as a click on the button.
    addAction(m_micShortcutAct);
    connect(m_micShortcutAct, &QAction::triggered, this, &RoomWidget::onMicButton);

    m_speakerLevelBar = levelBar();
    // Both buttons start with the look of a device that is off: they follow the room and the device.
    m_speakerButton = avButton(m_speakerLevelBar, tr("Speakers"), themeImagePath(25), avButtonStyle(false));
    m_speakerButton->move(0, 0);
    connect(m_speakerButton, &QPushButton::clicked, this, &RoomWidget::onSpeakerButton);
    connect(m_speakerButton, &HoverButton::entered, this, &RoomWidget::onSpeakerHover);
    connect(m_speakerButton, &HoverButton::leave, this, &RoomWidget::onSpeakerLeave);

    m_videoOneButton = avButton(m_mediaButtons, tr("Webcam"), themeImagePath(27), avButtonStyle(false));
    connect(m_videoOneButton, &QPushButton::clicked, this, &RoomWidget::onVideoOneButton);
    connect(m_videoOneButton, &HoverButton::entered, this, &RoomWidget::onVideoOneHover);
    connect(m_videoOneButton, &HoverButton::leave, this, &RoomWidget::onVideoOneLeave);
    m_videoTwoButton = avButton(m_mediaButtons, tr("Down facing camera"), themeImagePath(27), avButtonStyle(false));
    connect(m_videoTwoButton, &QPushButton::clicked, this, &RoomWidget::onVideoTwoButton);
    connect(m_videoTwoButton, &HoverButton::entered, this, &RoomWidget::onVideoTwoHover);
    connect(m_videoTwoButton, &HoverButton::leave, this, &RoomWidget::onVideoTwoLeave);
    // Shown by the camera controls when the second-camera setting is on and two cameras exist.
    m_videoTwoButton->hide();

    // This button shows text beside its icon, so it is 80 pixels wide and is built directly rather
    // than by avButton, which makes square icon buttons.
    m_callButton = new HoverButton(
        crispIcon(QStringLiteral(":sharedWidgets/images/room/call_v2.png")), tr("Call"), m_mediaButtons);
    m_callButton->setAccessibleName(tr("Call"));
    m_callButton->setFont(QFont(defaultFontFamily(), 12));
    m_callButton->setFixedSize(80, 36);
    m_callButton->setIconSize(QSize(24, 24));
    connect(m_callButton, &QPushButton::clicked, this, &RoomWidget::onVoipCall);
    connect(m_callButton, &HoverButton::entered, this, &RoomWidget::onCallHover);
    connect(m_callButton, &HoverButton::leave, this, &RoomWidget::onCallLeave);

    auto* row = new QHBoxLayout(m_mediaButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The stretches share out the spare width: 2 here, 100 in the middle, then 1 and 1 further
    // right, 104 in all. With no people view and 1040 spare pixels, about 20 go to the left edge
    // and 1000 to the middle, which pushes the device buttons to the right. The people view has
    // the same factor as the empty stretch it replaces. The choice is made once, so a view created
    // after this call is not placed by it.
    row->addStretch(2);
    // The people view of the room takes stretch 100 here once the people pane provides it.
    if (m_peopleView)
        row->addWidget(m_peopleView, 100);
    else
        row->addStretch(100);
    row->addWidget(m_micLevelBar);
    row->addWidget(m_speakerLevelBar);
    row->addWidget(m_videoOneButton);
    row->addWidget(m_videoTwoButton);
    // Built earlier as a child of the window, the label now moves to the widget whose row holds
    // it. The applause meter and the two other labels follow in the same way.
    m_recordingStatusLabel->setParent(m_mediaButtons);
    row->addWidget(m_recordingStatusLabel);
    row->addWidget(m_callButton);
    m_applauseMeter->setParent(m_mediaButtons);
    row->addWidget(m_applauseMeter);
    row->addStretch(1);
    m_perfWarnLabel->setParent(m_mediaButtons);
    row->addWidget(m_perfWarnLabel);
    m_pressLabel->setParent(m_mediaButtons);
    row->addWidget(m_pressLabel);
    row->addStretch(1);
    // Hidden explicitly, these five stay hidden when the media widget is shown below; a child that
    // is not hidden by name would appear with its parent.
    m_recordingStatusLabel->hide();
    m_callButton->hide();
    m_applauseMeter->hide();
    m_perfWarnLabel->hide();
    m_pressLabel->hide();
    // Comes after the hiding, because hidden widgets do not count in the layout's size hint. Taken
    // earlier, the hint would include the "Press" label alone with its minimum of 180 pixels.
    m_mediaButtons->resize(m_mediaButtons->sizeHint());
    m_mediaButtons->show();
}

// The order of the steps matters: the menus need the actions, the menu bar needs the menus, the
// media buttons need labels made with the tool-bar holder, and the title row needs the quick-key
// label from there. The network-health and audio-bridge objects are used without a null test, so
// they must exist before the call.
void RoomWidget::buildTopBar()
{
    // Title.
    m_titleFont = QFont(defaultFontFamily(), 11);
    m_titleFont.setBold(true);
    m_titleLabel = plainLabel(tr("Palvek"), this);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel { color:white; background-color:transparent; }"));
    m_titleLabel->setFont(m_titleFont);
    // Made without a parent; titleRow adopts this layout further down, and the label then moves to
    // the title row's widget.
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setAlignment(Qt::AlignTop);
    titleLayout->addWidget(m_titleLabel);

    // Actions and menus.
    createTopBarActions();
    createMenus();

    // Tool-bar toggle and the fixed buttons of the tool-bar row.
    m_toolbarRow = new QWidget(this);
    m_moreButton = new HoverButton(m_toolbarRow);
    m_moreButton->setFlat(true);
    // m_toolbarExpanded must hold its starting value by now, since tip, name and icon are chosen
    // from it. Afterwards updateMoreButtonLook changes the three together on each toggle.
    m_moreButton->setToolTip(m_toolbarExpanded ? tr("See less") : tr("See more"));
    m_moreButton->setAccessibleName(m_toolbarExpanded ? tr("Show less tools") : tr("Show more tools"));
    setButtonLook(m_moreButton,
        m_toolbarExpanded ? QStringLiteral(":sharedWidgets/close_toolbar_white.png")
                          : QStringLiteral(":sharedWidgets/open_toolbar_white.png"),
        QSize(18, 36), QSize(12, 18));
    connect(m_moreButton, &QPushButton::clicked, this, &RoomWidget::onMoreButtons);
    // The toggle lies outside the holder and the media widget, so it needs its own connection to
    // stop the collapse timer when the pointer reaches it.
    connect(m_moreButton, &HoverButton::entered, this, &RoomWidget::onEnteredToolbar);

    // Tool-bar holder and media buttons.
    createToolbarHolder();
    createMediaButtons();
    m_shareWindowButton = new HoverButton(m_toolbarRow);
    m_shareWindowButton->setFlat(true);
    m_shareWindowButton->setAccessibleName(tr("Share window"));
    setButtonLook(
        m_shareWindowButton, QStringLiteral(":sharedWidgets/images/room/shareOn.png"), QSize(40, 40), QSize(24, 24));
    connect(m_shareWindowButton, &QPushButton::clicked, &sharing(), &RoomSharing::onShareWindowButtonClicked);
    m_shareWindowButton->hide();
    m_settingsButton = makeFlatButton(m_toolbarRow, tr("Palvek Settings"), tr("Settings"));
    setButtonLook(m_settingsButton, QStringLiteral(":sharedWidgets/settings_gray.png"), QSize(40, 40), QSize(24, 24));
    connect(m_settingsButton, &QPushButton::clicked, this, &RoomWidget::onConfigButton);
    // Kept only in a local variable: the tool-bar row owns the button, and the network-health
    // object receives it through setButton once it has its first look.
    auto* healthButton = new HoverButton(m_toolbarRow);
    healthButton->setFlat(true);
    healthButton->setAccessibleName(tr("Network health"));
    // The tool tip names the room's server once the room is connected (network health).
    healthButton->setToolTip(QString());
    setButtonLook(healthButton, QStringLiteral(":sharedWidgets/bars5.png"), QSize(40, 40), QSize(24, 24));
    // The two sheets are joined into one, because a second setStyleSheet call would replace the
    // first. Where rules of equal weight clash, those of the later sheet win.
    healthButton->setStyleSheet(themeStyleSheet(25) + themeStyleSheet(39));
    m_networkHealth->setButton(healthButton);

    // Window buttons.
    auto windowButton = [this](const QString& name, const QString& icon, const QString& style) {
        QPushButton* b = makeFlatButton(this, QString(), name);
        b->setIcon(crispIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setMinimumSize(36, 22);
        b->setStyleSheet(style);
        return b;
    };
    m_minButton = windowButton(tr("Minimize"), QStringLiteral(":/sharedWidgets/minbtnlite.png"), kLightFlatButtonStyle);
    m_maxButton = windowButton(tr("Maximize"), QStringLiteral(":/sharedWidgets/maxbtnlite.png"), kLightFlatButtonStyle);
    m_closeButton = windowButton(tr("Close"), QStringLiteral(":/sharedWidgets/closebtnlite.png"), kCloseButtonStyle);
    connect(m_minButton, &QPushButton::clicked, this, &RoomWidget::onMinButton);
    connect(m_maxButton, &QPushButton::clicked, this, &RoomWidget::onMaxButton);
    // Goes through the widget's ordinary close and so through its close event, while the menu's
    // exit action calls closeRoom directly.
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    // Menu bar; on Unity desktops it must be a widget of the window, not the global menu.
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower();
    m_restoredMenuBarAttribute = false;
    // The attribute applies to the whole application. It is changed only if it was not already
    // set, and the member records the change, so the restoring step below undoes just what was
    // done here.
    if (desktop.contains(QLatin1String("unity")) && !QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar)) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, true);
        m_restoredMenuBarAttribute = true;
    }
    VLOG << "RoomWidget::buildTopBar() - Linux windowMgr = " << desktop << "; restoreAttribute? "
         << (m_restoredMenuBarAttribute ? "True" : "False");
    // A menu bar decides at construction whether to be native, so the attribute has to be set
    // before this line. The bar has no parent yet; the title row's layout gives it one.
    m_menuBar = new QMenuBar(nullptr);
    m_menuBar->setObjectName(QStringLiteral("roomMenuBar"));
    m_menuBar->setStyleSheet(QStringLiteral("QMenuBar {color:white; background-color:transparent;}"));
    for (QMenu* m : { m_palvekMenu, m_viewMenu, m_inviteMenu, m_actionsMenu, m_helpMenu })
        m_menuBar->addMenu(m);

    // Title row.
    m_topBar = new DoubleClickWidget(this);
    m_topBar->setStyleSheet(QStringLiteral(" QWidget {color: white; background-color:transparent;} "));
    // A double click on the title row does the same as the maximize button, and it works while
    // that button is hidden.
    connect(m_topBar, &DoubleClickWidget::doubleClicked, this, &RoomWidget::onMaxButton);
    // Adding a widget to this layout makes m_topBar its parent, though the widgets were created
    // under the window or, like the menu bar, under nothing. They then also come under m_topBar's
    // style sheet, where their own does not override it.
    auto* titleRow = new QHBoxLayout(m_topBar);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(4);
    titleRow->addWidget(m_menuBar);
    // The three stretches of 1 share the spare width equally: 300 spare pixels leave 100 before
    // the title, 100 after it and 100 after the quick-key label.
    titleRow->addStretch(1);
    titleRow->addLayout(titleLayout);
    titleRow->addStretch(1);
    titleRow->addWidget(m_quickKeyLabel);
    titleRow->addStretch(1);
    titleRow->addWidget(m_minButton);
    titleRow->addWidget(m_maxButton);
    titleRow->addWidget(m_closeButton);
    // Other menu bars created later can be native again. If the attribute was already set before
    // this method ran, it stays set.
    if (m_restoredMenuBarAttribute)
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, false);

    // Tool-bar row.
    m_toolbarRow->setMaximumHeight(69);
    // The row of a private call is kept between 65 and 69 pixels high; in a room only the upper
    // limit holds. At the sizes given here the content alone needs 46: buttons of 40 plus margins
    // of 2 and 4.
    if (sessionKind() == SessionKindPrivateCall)
        m_toolbarRow->setMinimumHeight(65);
    m_toolbarRow->setStyleSheet(QStringLiteral(" QWidget {color: white; background-color:transparent;} "));
    auto* toolRow = new QHBoxLayout(m_toolbarRow);
    toolRow->setContentsMargins(0, 2, 0, 4);
    toolRow->setSpacing(1);
    toolRow->addWidget(m_moreButton);
    // Keeps the toggle at the left and the other buttons at the right. The holder and the media
    // buttons are not items of this layout, so they get no position from it.
    toolRow->addStretch(2);
    toolRow->addWidget(m_shareWindowButton);
    toolRow->addWidget(m_settingsButton);
    toolRow->addWidget(healthButton);

    // The tool-bar holder and the media buttons float over the tool-bar row.
    m_toolbarHolder->raise();
    m_mediaButtons->raise();

    m_minButton->hide();
    m_maxButton->hide();
    m_closeButton->hide();
    // Comes last, when the buttons and menus of the bar all exist.
    holdPendingControls();
}

// Returns at once; the toast receives its duration in milliseconds. Each call makes a new toast as
// a child of the window and keeps no pointer to it, so an earlier one is not replaced here.
void RoomWidget::showToast(
    const QString& title, const QString& text, const QString& linkText, const QPixmap& picture, int durationMs)
{
    auto* toast = new Toast(title, text, linkText, picture, durationMs, this);
    toast->show();
}

void RoomWidget::onTheme()
{
    // The host is asked for at the moment of the press, unlike for the help entries, which use the
    // one captured when the actions were made.
    if (host())
        host()->onShowCustomizationSettings();
}

// Serves both the settings button and the menu's settings action. The flag is set before the
// signal because directly connected slots run inside the emit and would otherwise still see the
// old value.
void RoomWidget::onConfigButton()
{
    m_settingsRequested = true;
    emit settings();
}
