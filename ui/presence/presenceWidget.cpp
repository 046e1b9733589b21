/*
 * Builds the presence pane and moves it between its signed-on and its offline or connecting look.
 * The constructor creates the widgets, menus and timers, then loads the preferences; the session
 * itself begins with onLogonOK(). showOffline() hides the working parts and keeps the status for
 * the next log-on, while paintEvent() draws the connecting screen. onContactsTab() and
 * onRoomsTab() each set the page together with the buttons and options menu that belong to it.
 * Data comes from the model, and actions that concern the whole program go to the host.
 */
#include "ui/presence/presenceWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "ui/foundation/pendingFeature.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/sounds.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/windowStyles.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/customizeStatusDlg.h"
#include "ui/presence/myPresenceTab.h"
#include "ui/presence/presenceHost.h"
#include "ui/presence/settingsHelpDialog.h"
#include "ui/rooms/roomTreeWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <climits>

namespace {

// Unscaled pixels; sizeKeyField() multiplies them by the screen factor.
constexpr int kKeyFieldHeight = 27;
constexpr int kBottomBarMinHeight = 36;
constexpr int kSpinnerFullTurn = 360;
// Half of the 45 pixel spinner, so that it turns around its middle.
constexpr double kSpinnerHalfImage = 22.5;
// QTimer::start() takes an int of milliseconds, which is about 24.8 days.
constexpr qint64 kMaxTimerMs = INT_MAX;
const QColor kConnectingBackground(85, 85, 85);
const QSize kSpinnerSize(45, 45);
// The leading space matters, as this is appended to g_flatToolButtonStyle.
const QString kNoMenuIndicatorStyle = QStringLiteral(" QPushButton::menu-indicator { image: none; width: 0px; }");

// Ids of the theme images the pane starts with.
constexpr int kWelcomeLogoImage = 4;
constexpr int kAddContactImage = 10;
constexpr int kAddRoomImage = 11;

} // namespace

// The order of the steps matters. The host must already be able to give its model, the shared
// actions must exist before the menus that hold them, and the buttons before the rows that lay
// them out. Widgets and actions have the pane as parent or end up in its layouts, so Qt deletes
// them with it.
PresenceWidget::PresenceWidget(PresenceHost& host)
    : QWidget(nullptr)
    , m_host(host)
    , m_idleSource(&userIdleMilliseconds)
{
    // State.
    m_savedText = tr("Available");
    m_fontFamily = defaultFontFamily();
    // Single shot, because armKeyTimer() works out each wait anew.
    m_keyTimer.setSingleShot(true);
    connect(&m_keyTimer, &QTimer::timeout, this, &PresenceWidget::onKeyTimer);

    // The system's mail handler is logged for support; this client opens none itself.
    logMailHandler();

    // Header.
    m_header = new MyPresenceTab(this);

    // Own-status menu and the shared actions.
    m_statusMenu = new QMenu(tr("Change status"), this);
    m_statusMenu->setAccessibleName(tr("Change status menu"));
    m_statusMenu->setIcon(model().userModeIcon(0));
    m_statusMenu->setFocusPolicy(Qt::StrongFocus);
    // Exit exists twice: this one, with Ctrl+Q, goes into the status menus, and the plain m_exit
    // into the options menus.
    m_exitWithShortcut = new QAction(tr("E&xit"), this);
    m_exitWithShortcut->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q));
    m_exitWithShortcut->setShortcutVisibleInContextMenu(true);
    m_exit = new QAction(tr("E&xit"), this);
    // The host's receiver is known here as a plain QObject, so its slots are bound by name at run
    // time. Renaming a slot there compiles without an error and breaks the connection.
    connect(m_exitWithShortcut, SIGNAL(triggered()), m_host.object(), SLOT(trayExit()));
    connect(m_exit, SIGNAL(triggered()), m_host.object(), SLOT(trayExit()));
    m_logOut = new QAction(QIcon(QStringLiteral(":sharedWidgets/blank.png")), tr("&Log out"), this);
    connect(m_logOut, SIGNAL(triggered()), m_host.object(), SLOT(traySignOut()));
    m_changePicture = new QAction(tr("&Change profile picture"), this);
    m_viewMyProfile = new QAction(tr("&View my profile"), this);
    // m_statusMenu must be assigned before this call, because buildStatusMenu() compares against
    // it to decide whether to add the picture and profile actions.
    buildStatusMenu(m_statusMenu);
    connect(m_statusMenu, &QMenu::triggered, this, &PresenceWidget::handleStatusAction);
    // The check marks are worked out each time the menu opens, so status changes need not touch
    // them.
    connect(m_statusMenu, &QMenu::aboutToShow, this, &PresenceWidget::updateStatusMenu);

    createContactActions();

    // Add contact.
    m_addContact = makeToolButton(tr("Add contact"), tr("Add contact"), QSize(28, 28), QSize(24, 24));
    connect(m_addContact, &QPushButton::clicked, this, &PresenceWidget::onAddContact);

    // Settings.
    m_settings = makeToolButton(tr("Settings"), tr("Palvek Settings"), QSize(30, 30), QSize(26, 26));
    connect(m_settings, SIGNAL(clicked()), m_host.object(), SLOT(onSettings()));

    // Help and its menu.
    m_help = makeToolButton(tr("Help"), tr("Help"), QSize(30, 30), QSize(26, 26));
    m_help->setIcon(crispIcon(QStringLiteral(":sharedWidgets/images/help_gray.png")));
    connect(m_help, &QPushButton::clicked, this, &PresenceWidget::onHelpMenu);
    m_helpMenu = new QMenu(this);
    // onHelpMenu() shows or hides this entry each time the menu opens.
    m_upgrade = m_helpMenu->addAction(tr("Upgrade Palvek"), this, &PresenceWidget::onUpgrade);
    struct HelpEntry {
        const char* icon;
        QString text;
        const char* slot;
    };
    const HelpEntry helpEntries[] = {
        { ":sharedWidgets/images/help_gray.png", tr("&Documentation"), SLOT(onDocumentation()) },
        { ":sharedWidgets/documentation.png", tr("&Training"), SLOT(onTraining()) },
        { ":sharedWidgets/email.png", tr("&Email support"), SLOT(onEmailSupport()) },
        { ":sharedWidgets/uploadLogs.png", tr("&Upload support log files"), SLOT(onUploadLogfiles()) },
        { ":sharedWidgets/publicWeb.png", tr("Ostrel &Palvek portal"), SLOT(onPalvekPortal()) },
        { ":sharedWidgets/online.png", tr("&About"), SLOT(onShowAbout()) },
    };
    for (const HelpEntry& entry : helpEntries) {
        QAction* action = m_helpMenu->addAction(crispIcon(QString::fromLatin1(entry.icon)), entry.text);
        connect(action, SIGNAL(triggered()), m_host.object(), entry.slot);
    }

    // Tab buttons, with the single-key shortcuts in English.
    m_contactsTab = new QPushButton(tr("&Contacts"), this);
    m_contactsTab->setToolTip(tr("Show contacts"));
    m_contactsTab->setAccessibleDescription(tr("Show contacts"));
    m_contactsTab->setFlat(true);
    m_roomsTab = new QPushButton(tr("&Rooms"), this);
    m_roomsTab->setToolTip(tr("Show rooms"));
    m_roomsTab->setAccessibleDescription(tr("Show rooms"));
    m_roomsTab->setFlat(true);
    // C and R are the underlined letters of the English labels; a translated label may have
    // another one. The shortcuts click the buttons, so they take the same path as the mouse.
    if (model().language().compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) {
        auto* contactsKey = new QShortcut(QKeySequence(Qt::Key_C), this);
        connect(contactsKey, &QShortcut::activated, m_contactsTab, &QPushButton::click);
        auto* roomsKey = new QShortcut(QKeySequence(Qt::Key_R), this);
        connect(roomsKey, &QShortcut::activated, m_roomsTab, &QPushButton::click);
        m_tabShortcuts = { contactsKey, roomsKey };
    }
    connect(m_contactsTab, &QPushButton::clicked, this, &PresenceWidget::onContactsTab);
    connect(m_roomsTab, &QPushButton::clicked, this, &PresenceWidget::onRoomsTab);

    // Options menus and button.
    m_contactsOptionsMenu = new QMenu(this);
    m_showOffline = m_contactsOptionsMenu->addAction(tr("&Show offline contacts"));
    m_showOffline->setCheckable(true);
    // Bound to triggered, which setChecked() does not emit. The constructor and onOptionsChanged()
    // can therefore set the check marks without running the handlers.
    connect(m_showOffline, &QAction::triggered, this, &PresenceWidget::onShowOnlineOnlyBtn);
    m_showPictures = m_contactsOptionsMenu->addAction(tr("Show contact p&ictures"));
    m_showPictures->setCheckable(true);
    connect(m_showPictures, &QAction::triggered, this, &PresenceWidget::onViewPeopleImagesBtn);
    m_contactsOptionsMenu->addSeparator();
    m_contactsOptionsMenu->addAction(m_logOut);
    m_contactsOptionsMenu->addAction(m_exit);
    m_roomsOptionsMenu = new QMenu(this);
    m_favoritesOnly = m_roomsOptionsMenu->addAction(tr("&Only show favorite rooms"));
    m_favoritesOnly->setCheckable(true);
    m_favoritesOnly->setShortcutVisibleInContextMenu(true);
    connect(m_favoritesOnly, &QAction::triggered, this, &PresenceWidget::onShowOnlyRoomFavoritesBtn);
    m_roomsOptionsMenu->addSeparator();
    m_roomsOptionsMenu->addAction(m_logOut);
    m_roomsOptionsMenu->addAction(m_exit);
    m_options = makeToolButton(tr("Options"), tr("Options"), QSize(28, 28), QSize(24, 24));
    m_options->setIcon(crispIcon(QStringLiteral(":/sharedWidgets/images/more_gray.png")));
    // Contacts is the first page, so its menu comes first; the tab handlers swap the menu along
    // with the page.
    m_options->setMenu(m_contactsOptionsMenu);
    // The dots are the menu's sign; Qt's own arrow would sit on top of them.
    m_options->setStyleSheet(g_flatToolButtonStyle + kNoMenuIndicatorStyle);

    // Create room (needed by the tab row).
    m_createRoom = makeToolButton(tr("Creat new room"), tr("Create new room"), QSize(28, 28), QSize(24, 24));
    m_createRoom->hide();

    // Tab row.
    m_tabRowWidget = new QWidget(this);
    auto* tabRow = new QHBoxLayout(m_tabRowWidget);
    tabRow->setContentsMargins(0, 4, 5, 0);
    tabRow->setSpacing(5);
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(5, 0, 0, 0);
    tabs->setSpacing(5);
    tabs->addWidget(m_contactsTab);
    tabs->addWidget(m_roomsTab);
    tabRow->addLayout(tabs);
    tabRow->addStretch();
    tabRow->addWidget(m_createRoom);
    tabRow->addWidget(m_addContact);
    tabRow->addWidget(m_options);
    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(m_contactsTab, m_roomsTab);
    setTabOrder(m_roomsTab, m_createRoom);
    setTabOrder(m_createRoom, m_addContact);
    setTabOrder(m_addContact, m_options);

    // Contacts page; the contacts view comes with the contacts list.
    m_contactsPage = new QWidget(this);
    auto* contactsLayout = new QVBoxLayout(m_contactsPage);
    contactsLayout->setContentsMargins(5, 15, 0, 0);
    // Has to run before the next line, which puts m_contactsView into the layout.
    createContactsView();
    contactsLayout->addWidget(m_contactsView);

    // Welcome link.
    m_welcome = new VImageLink(this, Qt::AlignRight);
    m_welcome->setAccessibleName(tr("Welcome to %1").arg(gFullProductName));
    m_welcome->setContent(themeImagePath(kWelcomeLogoImage), QString(), tr("Welcome to"), gFullProductName, QString());
    connect(m_welcome, &VImageLink::clicked, this, &PresenceWidget::onClickedAdd);

    // Timers.
    connect(&m_afkTimer, &QTimer::timeout, this, &PresenceWidget::onAfkTimer);
    connect(&m_spinnerTimer, &QTimer::timeout, this, &PresenceWidget::onConnectTimer);

    // Rooms page.
    m_roomsPage = new QWidget(this);
    m_roomTree = new RoomTreeWidget(model(), this, m_roomsPage);
    m_roomTree->treeView()->setAlternatingRowColors(false);
    m_roomTree->setStyleSheet(QStringLiteral("QWidget { background-color:transparent; }"));
    m_roomTree->treeView()->setStyleSheet(presenceInitialTreeStyle());
    auto* roomsLayout = new QVBoxLayout(m_roomsPage);
    roomsLayout->setContentsMargins(5, 15, 0, 0);
    roomsLayout->addWidget(m_roomTree);
    connect(m_createRoom, &QPushButton::clicked, m_roomTree, &RoomTreeWidget::onCreateRoom);

    // Events button.
    m_events = makeToolButton(tr("Events for selected room"),
        tr("Schedule or view upcoming events for the selected room"), QSize(27, 27), QSize(24, 24));
    m_events->setIcon(crispIcon(QStringLiteral(":sharedWidgets/editEvent.png")));
    m_events->setAccessibleDescription(tr("Schedule or view upcoming events for the selected room"));
    // The hidden button keeps its place, so the key field does not change its width when the tabs
    // switch.
    QSizePolicy keepSpace = m_events->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    m_events->setSizePolicy(keepSpace);
    connect(m_events, &QPushButton::clicked, m_roomTree, &RoomTreeWidget::onEventsButton);
    m_events->hide();

    // Key field and its buttons.
    m_keyField = new QLineEdit(this);
    m_keyField->setPlaceholderText(tr("Room key"));
    m_keyField->setAccessibleName(tr("Room key"));
    m_keyField->setFont(sharedFont11pt());
    m_keyField->setMaxLength(kMaxKeyLength);
    // m_bottomBar does not exist yet, so this call sets just the field's height; the bar's limit
    // is set where the bar is built.
    sizeKeyField(1.0);
    connect(m_keyField, &QLineEdit::returnPressed, this, &PresenceWidget::onEnterByKey);
    m_createKey = makeToolButton(tr("Create key"), tr("Create key"), QSize(27, 27), QSize(24, 24));
    m_createKey->setIcon(crispIcon(QStringLiteral(":sharedWidgets/key_gray.png")));
    connect(m_createKey, &QPushButton::clicked, this, &PresenceWidget::onCreateKey);
    m_enterRoom = makeToolButton(tr("Enter room"), tr("Enter room"), QSize(27, 27), QSize(24, 24));
    m_enterRoom->setIcon(crispIcon(QStringLiteral(":sharedWidgets/send_gray.png")));
    connect(m_enterRoom, &QPushButton::clicked, this, &PresenceWidget::onEnterByKey);

    // Bottom bar.
    m_keyRow = new QWidget(this);
    auto* keyRow = new QHBoxLayout(m_keyRow);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(5);
    keyRow->addWidget(m_createKey);
    keyRow->addWidget(m_keyField, 2);
    keyRow->addWidget(m_enterRoom);
    keyRow->addWidget(m_events);
    m_bottomBar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(5, 0, 5, 5);
    bar->addWidget(m_keyRow, 2);
    bar->addWidget(m_settings);
    bar->addWidget(m_help);
    m_bottomBar->setMaximumHeight(std::max(m_keyField->height() + 5, kBottomBarMinHeight));

    // Pages.
    m_pages = new QStackedWidget(this);
    // Contacts has to be page 0, as switchTab() tells the pages apart by the index.
    m_pages->addWidget(m_contactsPage);
    m_pages->addWidget(m_roomsPage);
    m_pages->setStyleSheet(QStringLiteral("QStackedWidget { background-color:transparent; }"));

    // First looks.
    initTabButtons();

    // Main layout.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(5, 0, 5, 0);
    main->setSpacing(0);
    auto* headerBox = new QHBoxLayout;
    headerBox->setContentsMargins(0, 0, 0, 0);
    headerBox->addWidget(m_header, 1);
    main->addLayout(headerBox);
    main->addWidget(m_tabRowWidget);
    main->addWidget(m_pages, 1);
    main->addWidget(m_welcome);
    main->addWidget(m_bottomBar);
    setTabOrder(m_header, m_contactsTab);
    setTabOrder(m_options, m_pages);
    setTabOrder(m_pages, m_createKey);
    setMinimumSize(380, 290);

    // Preferences.
    m_prefs = std::make_unique<UserPrefs>();
    m_prefs->load();
    // The model keeps the formats last applied. onOptionsChanged() compares against them to find
    // out whether the tree has to be told.
    model().m_times24HrSeen = m_prefs->times24HrFormat ? 1 : 0;
    model().m_dateDmySeen = m_prefs->dateDMYformat ? 1 : 0;

    // Settings store.
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    m_firstLogin = settings.value(QStringLiteral("firstLogin"), true).toBool();
    setFacesOn(settings.value(QStringLiteral("facesOn"), true).toBool());
    // A comma-separated list of group ids. Parts that are empty or not a number are dropped: "12,
    // 40,x" gives 12 and 40, and an empty value, which splits into one empty part, gives none.
    const QStringList collapsed
        = settings.value(QStringLiteral("collapsedGroups"), QString()).toString().split(QLatin1Char(','));
    for (const QString& part : collapsed) {
        bool ok = false;
        const uint64_t id = part.trimmed().toULongLong(&ok);
        if (!part.isEmpty() && ok)
            m_collapsedGroups.append(id);
    }
    settings.endGroup();

    // Options checks.
    m_showOffline->setChecked(!m_prefs->showOnlineOnly);
    m_showPictures->setChecked(g_facesOn);
    m_favoritesOnly->setChecked(m_prefs->showOnlyRoomFavorites);

    // The sound of a contact coming online.
    m_onlineSound = std::make_unique<SoundPlayer>(QCoreApplication::applicationDirPath()
        + QStringLiteral("/../share/ostrelpalvek") + QStringLiteral("/Resources/online.wav"));

    // The room tile view: hidden, outside every layout.
    buildRoomKeyParts();
}

// Defined here because deleting through the unique_ptr members needs the complete UserPrefs and
// SoundPlayer types.
PresenceWidget::~PresenceWidget() = default;

// Asks the host on each call, so the pane holds no pointer of its own to the model.
MgrModel& PresenceWidget::model() const
{
    return m_host.model();
}

void PresenceWidget::logMailHandler()
{
    // Reads only: QSettings never writes a file unless a value is set or synced after a change.
    const QSettings handler(QStringLiteral("HKEY_CLASSES_ROOT\\mailto\\shell\\open\\command"), QSettings::NativeFormat);
    // On Windows, QSettings reads a registry key's unnamed value under the name "Default". On
    // other systems the path is taken as a file name, so normally no value is found.
    const QVariant command = handler.value(QStringLiteral("Default"));
    if (command.isValid())
        VLOG << "email mailto command: " << command.toString();
    else
        VLOG << "email mailto command is not configured on this system";
}

// The fixed size keeps the layouts from stretching the button. It comes without an icon; the
// callers, initTabButtons() or refreshUI() set one.
QPushButton* PresenceWidget::makeToolButton(
    const QString& accessibleName, const QString& toolTip, QSize buttonSize, QSize iconSize)
{
    auto* button = new QPushButton(this);
    button->setAccessibleName(accessibleName);
    button->setToolTip(toolTip);
    button->setFlat(true);
    button->setIconSize(iconSize);
    button->setFixedSize(buttonSize);
    button->setStyleSheet(g_flatToolButtonStyle);
    return button;
}

// Scales the field but keeps room for its text. At a factor of 1.5 the height is 40 and the bar's
// limit 45; a font 44 pixels high would raise the field to 48. At 1.0 the field's 27 + 5 is below
// the bar's minimum, so 36 applies.
void PresenceWidget::sizeKeyField(double factor)
{
    int height = int(kKeyFieldHeight * factor);
    const int lineHeight = QFontMetrics(m_keyField->font()).height();
    if (lineHeight > height)
        height = lineHeight + 4;
    m_keyField->setFixedHeight(height);
    if (m_bottomBar)
        m_bottomBar->setMaximumHeight(std::max(height + 5, kBottomBarMinHeight));
}

// Measures with the button's present font, so it has to run again after a font change. The extra
// 10 pixels leave a margin around the text.
void PresenceWidget::sizeTabButton(QPushButton* button)
{
    const QRect bounds = QFontMetrics(button->font()).boundingRect(button->text());
    button->setMinimumWidth(bounds.width() + 10);
    button->setMinimumHeight(bounds.height());
}

// Gives the buttons unscaled first looks, with Contacts as the selected tab. refreshUI() and
// updateTheme() replace them once the scale and the theme are applied.
void PresenceWidget::initTabButtons()
{
    setScaledButtonIcon(m_addContact, themeImagePath(kAddContactImage), 1.0);
    setScaledButtonIcon(m_createRoom, themeImagePath(kAddRoomImage), 1.0);
    setScaledButtonIcon(m_settings, QStringLiteral(":sharedWidgets/settings_gray.png"), 1.0);
    m_contactsTab->setFont(sharedFont11pt());
    m_roomsTab->setFont(sharedFont11pt());
    m_contactsTab->setStyleSheet(g_tabSelectedStyle);
    m_roomsTab->setStyleSheet(g_tabUnselectedStyle);
    sizeTabButton(m_contactsTab);
    sizeTabButton(m_roomsTab);
}

// ---- Tabs ----

void PresenceWidget::applyTabStyles(bool roomsShown)
{
    m_contactsTab->setStyleSheet(presenceTabStyle(!roomsShown));
    m_roomsTab->setStyleSheet(presenceTabStyle(roomsShown));
}

// Has no early return when the page is already shown: onLogonOK() and refreshAfterAccountChange()
// call it to put the buttons right on a page that may already be current.
void PresenceWidget::onContactsTab()
{
    if (!m_pages)
        return;
    m_pages->setCurrentWidget(m_contactsPage);
    applyTabStyles(false);
    m_addContact->show();
    m_createRoom->hide();
    // The welcome link is for users without a single contact.
    m_welcome->setVisible(model().buddyCount() == 0);
    // Keys are made for the room selected in the tree, which this page does not show.
    m_createKey->setEnabled(false);
    m_events->hide();
    m_options->setMenu(m_contactsOptionsMenu);
    // The tree is hidden although its page is already out of sight, because updateTheme() asks
    // isHidden() which tab to mark.
    m_roomTree->hide();
}

void PresenceWidget::onRoomsTab()
{
    if (!m_pages || m_pages->currentWidget() == m_roomsPage)
        return;
    m_pages->setCurrentWidget(m_roomsPage);
    applyTabStyles(true);
    m_roomTree->show();
    m_roomTree->refresh();
    m_createRoom->show();
    m_createKey->setEnabled(true);
    m_events->show();
    m_addContact->hide();
    m_welcome->hide();
    m_options->setMenu(m_roomsOptionsMenu);
    // Announces the selected room again as the last step, so that whatever the tree then sets on
    // the pane's room buttons is not overwritten by the general enabling above.
    const QModelIndex current = m_roomTree->treeView()->currentIndex();
    if (current.isValid() && m_roomTree->currentRoom() != 0)
        m_roomTree->onSelectedRoom(current);
}

void PresenceWidget::switchTab()
{
    if (m_pages && m_pages->currentIndex() != 0)
        onContactsTab();
    else
        onRoomsTab();
}

void PresenceWidget::showRoomsTab()
{
    onRoomsTab();
}

// ---- Sign-on, link loss, sign-out ----

QString PresenceWidget::onlineImagePath()
{
    // Alpha is tested first, so a product name that holds both words gets the Alpha picture.
    if (gFullProductName.contains(QLatin1String("Palvek Alpha")))
        return QStringLiteral(":sharedWidgets/onlineAlpha.png");
    if (gFullProductName.contains(QLatin1String("Palvek Beta")))
        return QStringLiteral(":sharedWidgets/onlineBeta.png");
    return QStringLiteral(":sharedWidgets/online.png");
}

QString PresenceWidget::trayImageForMode(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral(":sharedWidgets/afk.png");
    case 2:
        return QStringLiteral(":sharedWidgets/doNotDisturb.png");
    case kOfflineMode:
        return QStringLiteral(":sharedWidgets/offline.png");
    // Mode 0 and unknown modes get the online picture.
    default:
        return onlineImagePath();
    }
}

// Brings back what showOffline() hid. A repeated log-on restores the saved status and the page
// that was open; a first one just opens the contacts page.
void PresenceWidget::onLogonOK()
{
    m_loggedOn = true;
    m_afkTimer.stop();
    m_spinnerTimer.stop();
    m_afkTimer.start(kAfkIntervalMs);

    m_tabRowWidget->show();
    m_pages->show();
    m_bottomBar->show();
    m_help->show();
    m_settings->show();

    // The rooms tab is offered to users who may own rooms and to those who are already in the list
    // of some room.
    const bool rooms = model().maxOwnRooms() != 0 || model().roomCount() != 0;
    m_roomsTab->setVisible(rooms);
    m_createRoom->setVisible(rooms);
    if (rooms)
        m_roomTree->refresh();

    m_keyRow->show();
    setConnecting(false);

    if (m_wasLoggedOn) {
        m_header->setStatus(m_savedMode, m_savedText);
        // The status is sent again as well as shown, so that the new session and the pane agree.
        setMyStatus(m_savedMode, m_savedText);
        m_statusMenu->setIcon(model().userModeIcon(m_savedMode));
        m_host.onOwnStatusChanged(trayImageForMode(m_savedMode), m_savedText, m_savedMode);
        if (m_pages->currentWidget() == m_roomsPage) {
            // The rooms page is already shown: give it its looks again.
            m_pages->setCurrentWidget(m_contactsPage);
            // onRoomsTab() returns at once while its page is current, which is why the page was
            // switched away first.
            onRoomsTab();
        } else {
            onContactsTab();
        }
    } else {
        onContactsTab();
    }
    update();
}

// Handles both a lost link and a log-on still in progress; the flag chooses between the connecting
// screen and the plain pane.
void PresenceWidget::showOffline(bool connecting)
{
    emit notifyLostMgr();
    // Tested before m_loggedOn is cleared. If the very first attempt fails, m_wasLoggedOn stays
    // false, and the next success still counts as a first log-on.
    if (m_loggedOn)
        m_wasLoggedOn = true;
    m_loggedOn = false;

    m_afkTimer.stop();
    hideContactsToolPane();
    m_addContact->hide();
    m_keyRow->hide();
    m_tabRowWidget->hide();
    m_bottomBar->hide();
    m_help->hide();
    m_settings->hide();
    m_pages->hide();
    m_createRoom->hide();
    m_welcome->hide();
    m_roomTree->closeDialogs();

    if (!m_autoAway) {
        m_savedMode = m_header->mode();
        m_savedText = m_header->statusText();
    }
    // Offline is reported to the host alone. The header keeps the user's own mode and text.
    m_host.onOwnStatusChanged(trayImageForMode(kOfflineMode), tr("Offline"), kOfflineMode);
    m_spinnerTimer.stop();
    setConnecting(connecting);
}

// The header is hidden while connecting because paintEvent() then fills the whole pane. Passing
// false does not stop the spinner timer; onLogonOK() and showOffline() do that before they call
// this.
void PresenceWidget::setConnecting(bool connecting)
{
    m_connecting = connecting;
    m_header->setVisible(!connecting);
    if (connecting)
        runSpinnerWhileShown();
    else
        update();
}

// Called on each change of the connecting state to true and from event() on show and hide, so the
// timer starts again when a connecting pane reappears.
void PresenceWidget::runSpinnerWhileShown()
{
    // A hidden pane (the sign-on page is up) draws nothing: its spinner would only wake the process.
    if (m_connecting && isVisible())
        m_spinnerTimer.start(kSpinnerIntervalMs);
    else
        m_spinnerTimer.stop();
}

void PresenceWidget::onConnectTimer()
{
    // The angle runs from one step up to 360 and then starts at one step again, since 360 and 0
    // look the same. With a step of 30, 360 is still drawn and 390 becomes 30.
    m_spinnerAngle += kSpinnerStep;
    if (m_spinnerAngle > kSpinnerFullTurn)
        m_spinnerAngle = kSpinnerStep;
    update();
}

// Dialogs are told to close before the signal goes out, while the session they belong to is still
// there.
void PresenceWidget::onSignOut()
{
    m_roomTree->closeDialogs();
    closeContactDialogs();
    if (m_statusDlg)
        m_statusDlg->close();
    emit notifySignOut();
}

// Needs the own account in the model, as its picture is read without a null check.
void PresenceWidget::updateMyPresenceTab(const QString& name)
{
    m_header->setName(name);
    m_header->setPicture(model().ownAccountItem()->smallProfilePicture());
}

void PresenceWidget::refreshAfterAccountChange()
{
    if (model().maxOwnRooms() != 0) {
        m_roomsTab->show();
        m_roomTree->refresh();
    } else {
        m_roomsTab->hide();
        m_createRoom->hide();
        // The rooms page must not stay open once its tab is gone.
        onContactsTab();
    }
    m_header->setName(model().ownAccountItem()->displayName());
}

// The first list after the start may choose the page and ask about the audio; later lists leave
// the open page alone and just refresh the tree.
void PresenceWidget::onRoomListChanged()
{
    if (!m_firstRoomListHandled) {
        // A user with rooms but no contacts would otherwise start on an empty page.
        if (model().roomCount() != 0 && model().buddyCount() == 0)
            showRoomsTab();
        if (m_firstLogin) {
            if (!gIsVessra)
                new VYesNoDialog(this, gFullProductName, tr("Take a moment to make sure your audio is ready to use?"),
                    SLOT(onShowSettings()), SLOT(onShowSettingsHelp()), this);
            // Cleared in the store as soon as the question is put, not when it is answered, and
            // also when gIsVessra leaves the question out. It is therefore not asked at the next
            // start.
            m_firstLogin = false;
            PVQSettings settings;
            settings.beginGroup(QStringLiteral("Settings"));
            settings.setValue(QStringLiteral("firstLogin"), false);
            settings.endGroup();
        }
        m_firstRoomListHandled = true;
    }
    if (model().maxOwnRooms() > 0 || model().roomCount() != 0)
        m_roomsTab->show();
    m_roomTree->refresh();
}

void PresenceWidget::onShowSettings()
{
    // Within the GUI thread this call runs directly, so the dialog can be asked for on the next
    // line. Queuing it would find no dialog and lose the help that follows its closing.
    QMetaObject::invokeMethod(m_host.object(), "onAVSettings");
    if (QDialog* dialog = m_host.settingsDialog())
        connect(dialog, SIGNAL(done()), this, SLOT(onShowSettingsHelp()));
}

void PresenceWidget::onShowSettingsHelp()
{
    new SettingsHelpDialog(this, gFullProductName);
}

void PresenceWidget::onOptionsChanged()
{
    m_prefs->load();
    const uint8_t times24 = m_prefs->times24HrFormat ? 1 : 0;
    const uint8_t dmy = m_prefs->dateDMYformat ? 1 : 0;
    // The tree is told just when a time or date format really changed; saving other options leaves
    // it alone.
    if (times24 != model().m_times24HrSeen || dmy != model().m_dateDmySeen) {
        model().m_times24HrSeen = times24;
        model().m_dateDmySeen = dmy;
        m_roomTree->onOptionsChanged();
    }
    m_showOffline->setChecked(!m_prefs->showOnlineOnly);
    applyFavoriteRoomsOption();
    m_afkTimer.start(kAfkIntervalMs);
}

void PresenceWidget::applyFavoriteRoomsOption()
{
    m_roomTree->showFavoritesOnly(m_prefs->showOnlyRoomFavorites);
    m_favoritesOnly->setChecked(m_prefs->showOnlyRoomFavorites);
}

// ---- Room key field ----

void PresenceWidget::setEnterRoomEnabled(bool enabled)
{
    if (m_enterRoom)
        m_enterRoom->setEnabled(enabled);
}

// Shows a new key, copies it to the clipboard and arranges for its removal. The old text goes in
// any case, so a key too close to its expiry leaves the field empty and the clipboard untouched.
void PresenceWidget::showCreatedKey(uint64_t, const QString& key, int, uint64_t expiry)
{
    m_keyField->clear();
    // Seconds from now until 300 seconds before the expiry, in 64 bits: a key may run for months.
    const int64_t leftUnits = int64_t(expiry) - fileTimeNow();
    // There are 10,000,000 units to a second. An expiry one hour ahead is 36,000,000,000 units, so
    // 3600 seconds, less the margin of 300: the key stays for 3300 seconds.
    const int64_t waitSeconds = leftUnits / 10000000 - kKeyExpiryMarginSeconds;
    if (waitSeconds <= 0)
        return;
    m_keyField->setText(key);
    m_enterRoom->setEnabled(true);
    QApplication::clipboard()->setText(key);
    // Marks the text as put there by the pane. keyExpired() clears the field just while it still
    // holds this text, so a key the user typed in the meantime stays.
    m_shownKey = key;
    m_keyWaitLeftMs = waitSeconds * 1000;
    armKeyTimer();
}

void PresenceWidget::armKeyTimer()
{
    // Qt timers take at most 2^31 - 1 ms: wait in steps and re-arm for the rest.
    const qint64 step = std::min(m_keyWaitLeftMs, kMaxTimerMs);
    // Sixty days are 5,184,000,000 ms, which gives two full steps of 2,147,483,647 and a last one
    // of 889,032,706. Subtracting before the start leaves 0 during the last step, which is how
    // onKeyTimer() knows the wait is over. Starting again also replaces the wait of an earlier
    // key.
    m_keyWaitLeftMs -= step;
    m_keyTimer.start(int(step));
}

void PresenceWidget::onKeyTimer()
{
    if (m_keyWaitLeftMs > 0) {
        armKeyTimer();
        return;
    }
    m_keyTimer.stop();
    keyExpired();
}

// Clears the field just when it still shows the revoked key; other text stays.
void PresenceWidget::onKeyRevoked(const QString& key)
{
    if (m_keyField->text().isEmpty() || m_keyField->text() != key)
        return;
    // Compared before the field is cleared, as afterwards its text would be empty.
    if (m_shownKey == m_keyField->text())
        m_shownKey.clear();
    m_keyField->clear();
}

// ---- Help ----

void PresenceWidget::onHelpMenu()
{
    m_upgrade->setVisible(model().hasNewUpgrade());
    m_helpMenu->popup(QCursor::pos());
}

void PresenceWidget::onUpgrade()
{
    emit showUpgrades();
}

// ---- Input and painting ----

bool PresenceWidget::event(QEvent* event)
{
    // Tab toggles the tabs instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event() would move the focus on Tab before keyPressEvent() saw the key. With a
        // modifier, as in Shift+Tab, the key takes Qt's normal way.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        runSpinnerWhileShown();
    return handled;
}

void PresenceWidget::mousePressEvent(QMouseEvent* event)
{
    // A click beside the list drops its selection.
    if (m_contactsView)
        m_contactsView->clearSelection();
    QWidget::mousePressEvent(event);
}

void PresenceWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab)
        switchTab();
    // Every key that arrives here is accepted, so none goes on to the parent widget.
    event->accept();
}

void PresenceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_connecting) {
        const int w = width() / 2;
        const int h = height() / 2;
        painter.fillRect(rect(), kConnectingBackground);
        painter.setPen(Qt::white);
        painter.setFont(QFont(m_fontFamily, 18));
        painter.drawText(QRect(0, 10, width(), 30), Qt::AlignCenter, QStringLiteral("Palvek"));
        painter.setFont(QFont(QStringLiteral("Arial"), 12));
        painter.drawText(QRect(0, h + 32, width(), h - 32), Qt::AlignCenter, tr("Connecting...."));
        // Moves the origin to the spinner's centre, 10 pixels below the middle, so that the
        // rotation turns it in place. At a scale of 1 it reaches 22.5 pixels further down, to
        // about where the area of the text below begins at 32. The texts are drawn before this, or
        // they would turn too.
        painter.translate(w, h + 10);
        painter.rotate(m_spinnerAngle);
        // The spinner grows with the screen's scale, around the same centre.
        const double half = kSpinnerHalfImage * m_scale;
        painter.drawPixmap(QPointF(-half, -half),
            scaledPicture(QStringLiteral(":sharedWidgets/running.png"), kSpinnerSize * m_scale, 1.5 * m_scale));
        return;
    }
    const QRect viewport = painter.viewport();
    // With the theme limited to the rooms the pane stays white.
    painter.fillRect(viewport, g_applyThemeToRoomsOnly ? QColor(Qt::white) : m_host.themeColor());
    painter.setPen(QPen(Qt::black, 1));
    // A one pixel outline covers one pixel more than the rectangle's size to the right and below.
    // Without the adjustment those two edges would fall outside the pane.
    painter.drawRect(viewport.adjusted(0, 0, -1, -1));
}
