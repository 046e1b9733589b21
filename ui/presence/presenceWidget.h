#pragma once
// The signed-on page of the main window: the header with the own identity and presence, the contacts and
// rooms tabs with their tool row, the welcome link, the room key row with the settings and help buttons,
// the own-status menu (also filling the tray's) with the away timer, and a spinning connecting screen
// while the manager link is down. Driven by the main window through PresenceHost. GUI thread only.
#include "base/userPrefs.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/addBuddyWidget.h"
#include "ui/invite/profileWidget.h"
#include "ui/presence/confirmAddBuddyDlg.h"
#include "ui/presence/idleTime.h"
#include "ui/rooms/roomsTabHost.h"

#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <memory>

class BuddyGroupItem;
class BuddyItem;
class ContactsToolPane;
class ContactsView;
class MgrModel;
class MyPresenceTab;
class ProfileWidget;
class VQuestionDlg;
class PresenceHost;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class RoomTreeWidget;
class SoundPlayer;
class VImageLink;
class AddBuddyWidget;
class ConfirmAddBuddyDlg;
class CustomizeStatusDlg;
class RoomListView;

// A context menu of the contacts list, built apart from running it. The row's ids are kept, never its
// item: a contact list arriving while the menu runs frees the rows.
struct ContactMenu {
    std::unique_ptr<QMenu> menu;
    bool onContact = false;
    bool onGroup = false;
    uint64_t userId = 0;
    uint64_t groupId = 0;
    QMenu* moveMenu = nullptr;
};

// One custom status message as the status menus list it.
struct StatusMessageEntry {
    int mode = 0;
    uint64_t id = 0;
    QString text;
};

class PresenceWidget : public QWidget, public RoomsTabHost {
    Q_OBJECT

    // ---- Pane, pages and what the main window calls (presenceWidget.cpp) ----
public:
    static constexpr int kOfflineMode = 3;
    static constexpr int kAfkIntervalMs = 1000;
    static constexpr int kSpinnerIntervalMs = 60;
    static constexpr int kSpinnerStep = 15;
    static constexpr int kKeyExpiryMarginSeconds = 300;

    explicit PresenceWidget(PresenceHost& host);
    ~PresenceWidget() override;

    PresenceHost& host() const { return m_host; }
    MgrModel& model() const;

    void onLogonOK();
    void updateMyPresenceTab(const QString& name);
    void showOffline(bool connecting);
    void onSignOut();
    void onOptionsChanged();
    void refreshAfterAccountChange();
    void onRoomListChanged();
    void showRoomsTab();
    // expiry: 100-nanosecond units since 1601.
    void showCreatedKey(uint64_t roomId, const QString& key, int kind, uint64_t expiry);
    void onKeyRevoked(const QString& key);
    void initTabButtons();
    int savedMode() const { return m_savedMode; }
    QString savedText() const { return m_savedText; }
    // The edition's online tray image (Alpha wins when the name holds both).
    static QString onlineImagePath();
    static QString trayImageForMode(int mode);

    void applyFavoriteRoomsOption() override;
    void setEnterRoomEnabled(bool enabled) override;

    bool isLoggedOn() const { return m_loggedOn; }
    bool wasLoggedOn() const { return m_wasLoggedOn; }
    bool isConnecting() const { return m_connecting; }
    int spinnerAngle() const { return m_spinnerAngle; }
    bool firstLogin() const { return m_firstLogin; }
    double scaleFactor() const { return m_scale; }
    QString shownKey() const { return m_shownKey; }
    // Milliseconds of the key's wait still to run after the current arming.
    qint64 keyWaitLeftMs() const { return m_keyWaitLeftMs; }
    QMenu* statusMenu() const { return m_statusMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QMenu* contactsOptionsMenu() const { return m_contactsOptionsMenu; }
    QMenu* roomsOptionsMenu() const { return m_roomsOptionsMenu; }
    QAction* logOutAction() const { return m_logOut; }
    QAction* upgradeAction() const { return m_upgrade; }
    QPushButton* contactsTabButton() const { return m_contactsTab; }
    QPushButton* roomsTabButton() const { return m_roomsTab; }
    QPushButton* addContactButton() const { return m_addContact; }
    QPushButton* createRoomButton() const { return m_createRoom; }
    QPushButton* optionsButton() const { return m_options; }
    QPushButton* settingsButton() const { return m_settings; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* createKeyButton() const { return m_createKey; }
    QPushButton* enterRoomButton() const { return m_enterRoom; }
    QPushButton* eventsButton() const { return m_events; }
    QLineEdit* keyField() const { return m_keyField; }
    QWidget* tabRow() const { return m_tabRowWidget; }
    QWidget* bottomBar() const { return m_bottomBar; }
    QWidget* keyRow() const { return m_keyRow; }
    QStackedWidget* pages() const { return m_pages; }
    QWidget* contactsPage() const { return m_contactsPage; }
    QWidget* roomsPage() const { return m_roomsPage; }
    RoomTreeWidget* roomsTab() const { return m_roomTree; }
    VImageLink* welcomeLink() const { return m_welcome; }
    QTimer& afkTimer() { return m_afkTimer; }
    QTimer& spinnerTimer() { return m_spinnerTimer; }
    QTimer& keyTimer() { return m_keyTimer; }
    QList<QShortcut*> tabShortcuts() const { return m_tabShortcuts; }
    QAction* favoritesOnlyAction() const { return m_favoritesOnly; }

public slots:
    void onConnectTimer();
    void onHelpMenu();
    void onUpgrade();
    void onContactsTab();
    void onRoomsTab();
    void switchTab();
    void onShowSettingsHelp();
    void onShowSettings();
    // One step of the key's wait: re-arms for what is left, or lets the key expire.
    void onKeyTimer();

signals:
    void invite();
    void notifySignOut();
    void notifyLostMgr();
    void showUpgrades();
    void changeProfilePicture();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeToolButton(
        const QString& accessibleName, const QString& toolTip, QSize buttonSize, QSize iconSize);
    void setConnecting(bool connecting);
    void runSpinnerWhileShown();
    void applyTabStyles(bool roomsShown);
    void sizeTabButton(QPushButton* button);
    void sizeKeyField(double factor);
    void armKeyTimer();
    void logMailHandler();

    PresenceHost& m_host;
    std::unique_ptr<UserPrefs> m_prefs;
    QMenu* m_statusMenu = nullptr;
    QMenu* m_contactsOptionsMenu = nullptr;
    QMenu* m_roomsOptionsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_exitWithShortcut = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_logOut = nullptr;
    QAction* m_showOffline = nullptr;
    QAction* m_showPictures = nullptr;
    QAction* m_favoritesOnly = nullptr;
    QAction* m_upgrade = nullptr;

    QPushButton* m_contactsTab = nullptr;
    QPushButton* m_roomsTab = nullptr;
    QPushButton* m_createRoom = nullptr;
    QPushButton* m_addContact = nullptr;
    QPushButton* m_options = nullptr;
    QPushButton* m_settings = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_createKey = nullptr;
    QPushButton* m_enterRoom = nullptr;
    QPushButton* m_events = nullptr;
    QLineEdit* m_keyField = nullptr;
    QWidget* m_tabRowWidget = nullptr;
    QWidget* m_keyRow = nullptr;
    QWidget* m_bottomBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_contactsPage = nullptr;
    QWidget* m_roomsPage = nullptr;
    RoomTreeWidget* m_roomTree = nullptr;
    VImageLink* m_welcome = nullptr;
    QList<QShortcut*> m_tabShortcuts;

    QTimer m_afkTimer;
    QTimer m_spinnerTimer;
    QTimer m_keyTimer;
    qint64 m_keyWaitLeftMs = 0;

    bool m_loggedOn = false;
    bool m_wasLoggedOn = false;
    bool m_connecting = false;
    bool m_firstRoomListHandled = false;
    bool m_firstLogin = true;
    int m_spinnerAngle = 0;
    int m_savedMode = 0;
    QString m_savedText;
    QString m_shownKey;
    QString m_fontFamily;
    double m_scale = 1.0;
    std::unique_ptr<SoundPlayer> m_onlineSound;

    // ---- Contact groups and contact commands (contactCommands.cpp) ----
public:
    // The context menu for a proxy index of the contacts view; no menu for a row without an item.
    ContactMenu buildContactMenu(const QModelIndex& proxyIndex);
    // Runs what the chosen action of a menu stands for.
    void runContactMenuAction(const ContactMenu& menu, QAction* chosen);
    void confirmDeleteGroup(BuddyGroupItem* group);
    void confirmDeleteContact(BuddyItem* contact);
    // The OK of one delete confirmation: the contact is looked up again by its id.
    void deleteConfirmedContact(uint64_t userId);
    // The mail address of onEmailButton for the selected contacts.
    QUrl contactsMailUrl() const;
    QAction* viewProfileAction() const { return m_viewProfileAction; }
    QAction* chatAction() const { return m_chatAction; }
    VQuestionDlg* addGroupDialog() const { return m_addGroupDlg; }
    VQuestionDlg* renameGroupDialog() const { return m_renameGroupDlg; }
    ProfileWidget* profileDialog() const { return m_profileDlg; }
    int lastSentMode() const { return m_lastSentMode; }
    QString lastSentText() const { return m_lastSentText; }

public slots:
    void onViewProfile(BuddyItem* item = nullptr);
    void onProfileClosed();
    void onRightClickUser(const QModelIndex& index);
    void onAddBuddyGroup();
    void onNewBuddyGroupString(const QString& name);
    void addBuddyGroupDlgClosed();
    void onRenameGroup(BuddyGroupItem* group);
    void onRenameBuddyGroupString(const QString& name);
    void renameBuddyGroupDlgClosed();
    void onDeleteGroup();
    void onDeleteButton();
    void onInviteButton();
    void onEmailButton();

private:
    void createContactActions();
    int m_lastSentMode = 0;
    QString m_lastSentText;
    QAction* m_addContactAction = nullptr;
    QAction* m_addGroupAction = nullptr;
    QAction* m_deleteGroupAction = nullptr;
    QAction* m_renameGroupAction = nullptr;
    QAction* m_viewProfileAction = nullptr;
    QAction* m_deleteContactAction = nullptr;
    QAction* m_chatAction = nullptr;
    QAction* m_emailAction = nullptr;
    QPointer<VQuestionDlg> m_addGroupDlg;
    QPointer<VQuestionDlg> m_renameGroupDlg;
    uint64_t m_renameGroupId = 0;
    uint64_t m_deleteGroupId = 0;
    QPointer<ProfileWidget> m_profileDlg;

    // ---- Adding contacts and contact requests (contactRequests.cpp) ----
public:
    void handlePendingRequests();
    void acceptContactRequest(uint64_t requesterId);
    void declineContactRequest(uint64_t requesterId);
    void onRequestDialogClosed(ConfirmAddBuddyDlg* dialog);
    // Whether the user's last answer to a contact request was an acceptance.
    bool lastContactAnswerAccepted() const { return m_lastContactAnswerAccepted; }
    AddBuddyWidget* addContactWindow() const { return m_addBuddy; }
    ConfirmAddBuddyDlg* requestDialog() const { return m_requestDlg; }
    QLineEdit* addByEmailField() const { return m_emailField; }
    void onSearchForBuddyResult(uint64_t userId, const QString& first, const QString& last, const QString& email,
        const QString& telephone, const QString& country, bool flag);
    void onSearchForBuddyFailed(const QString& text);

public slots:
    void onClickedAdd();
    void onAddContact();
    void onCloseAddContact();
    void sendSearchForBuddy(const QString& address);
    void sendAddBuddy(quint64 groupId, quint64 userId);
    void sendInviteBuddy(const QString& address);
    void onAddContactByEmail();
    void onSendEmailAccountInvite();

private:
    void createAddByEmailField();
    void closeContactDialogs();
    // The account's contact limit is reached or not known yet: says so and answers true.
    bool refuseByContactLimit();
    QPointer<AddBuddyWidget> m_addBuddy;
    QPointer<ConfirmAddBuddyDlg> m_requestDlg;
    QList<QPointer<ConfirmAddBuddyDlg>> m_requestDialogs;
    QLineEdit* m_emailField = nullptr;
    QWidget* m_emailAddBox = nullptr;
    bool m_lastContactAnswerAccepted = false;

    // ---- Contacts list (contactsList.cpp) ----
public:
    void onBuddyListChanged();
    BuddyItem* onBuddyPresenceChanged(
        uint64_t userId, int onlineState, int presenceMode, const QString& statusText, bool notify);
    void onPictureChanged(uint64_t userId);
    QList<BuddyItem*> selectedContacts() const;
    ContactsView* contactsView() const { return m_contactsView; }
    void hideContactsToolPane();
    QList<uint64_t> collapsedGroups() const { return m_collapsedGroups; }

public slots:
    void saveCollapsedGroups(const QModelIndex& index = QModelIndex());
    void onClickedUser(const QModelIndex& index);
    void onDoubleClickedUser(const QModelIndex& index);
    void doShowOnlineOnly();
    void onShowOnlineOnlyBtn();
    void onViewPeopleImagesBtn();

private:
    void createContactsView();
    QList<uint64_t> m_collapsedGroups;

    ContactsView* m_contactsView = nullptr;
    ContactsToolPane* m_toolPane = nullptr;
    bool m_rebuilding = false;

    // ---- Own status (ownStatus.cpp) ----
public:
    // Status entry markers in the actions' data.
    static constexpr int kAvailableEntry = -1;
    static constexpr int kAwayEntry = -2;
    static constexpr int kDoNotDisturbEntry = -3;
    static constexpr int kUnavailableEntry = -4;
    static constexpr int kCustomEntry = -5;
    void onStatusMessages();
    void buildStatusMenu(QMenu* menu);
    void checkCurrentStatusAction(QMenu* menu, bool hideLogOut);
    void rebuildTrayStatusMenu();
    // The tray icon's menu; none without a tray icon.
    void setTrayMenu(QMenu* menu) { m_trayMenu = menu; }

    void setMyStatus(int mode, const QString& text);
    void applyIdleState(bool idle);
    bool autoAwayArmed() const { return m_autoAway; }
    // Replaces the X idle query (tests).
    void setIdleSource(IdleSource source) { m_idleSource = std::move(source); }
    int statusMessageCount() const { return m_statusEntries.size(); }
    QString statusMessageText(int index) const;
    int statusMessageMode(int index) const;
    uint64_t statusMessageId(int index) const;
    // The next entry of the mode at or after start; -1 when none.
    int nextStatusMessage(int mode, int start) const;

public slots:
    void onAfkTimer();
    void handleStatusAction(QAction* action);
    void updateStatusMenu();

private:
    void showOwnStatus(int mode, const QString& shownText);
    QPointer<QMenu> m_trayMenu;
    IdleSource m_idleSource;
    QAction* m_changePicture = nullptr;
    QAction* m_viewMyProfile = nullptr;
    bool m_autoAway = true;
    QList<StatusMessageEntry> m_statusEntries;

    // ---- Room key row, favourite rooms and custom status messages (presenceRoomKeys.cpp) ----
public:
    QString keyText() const override;
    void setKeyText(const QString& text) override;

    static constexpr int kMaxKeyLength = 20;
    // The main window passes on the manager's answer to a capacity request.
    void onRoomCapacity(uint64_t roomId, uint32_t capacity);
    // What the custom status-message dialog sends on OK; the manager answers with the new list.
    void addStatusMessage(int mode, const QString& text);
    void modifyStatusMessage(uint64_t messageId, int mode, const QString& text);
    void deleteStatusMessage(uint64_t messageId);
    // The dialog closed: it is released once control returns to the event loop.
    void onStatusDialogClosed();
    // "Create custo&m...": the custom status-message dialog, modal to the application.
    void openCustomizeStatusDialog();
    CustomizeStatusDlg* statusDialog() const;
    RoomListView* roomListView() const { return m_roomListView; }

public slots:
    void onCreateKey() override;
    void onEnterByKey();
    void keyExpired();
    void onShowOnlyRoomFavoritesBtn();

private:
    // The hidden room tile view and the key field's length limit.
    void buildRoomKeyParts();
    void showRoomKeyMessage(const QString& text, Qt::Alignment alignment = Qt::AlignCenter);
    void onKeyFieldTextChanged(const QString& text);
    QPointer<CustomizeStatusDlg> m_statusDlg;
    RoomListView* m_roomListView = nullptr;

    // ---- Rooms tab host (presenceRoomsTab.cpp) ----
public:
    void setCreateKeyEnabled(bool enabled) override;
    void setEventsButtonShown(bool shown) override;
    void setEventsButtonEnabled(bool enabled) override;
    bool roomsPageShown() const override;
    int paneWidth() const override;
    QString portalLanguage() const override;
    void signOut() override;
    void exitApplication() override;
    QWidget* paneWidget() override { return this; }
    QAbstractItemView* contactsItemView() const override;
    QPoint paneTopLeft() const override;
    QObject* signOutSource() override { return this; }

    // ---- Light and dark looks and scaling (presenceTheme.cpp) ----
public:
    void updateTheme();

    MyPresenceTab* header() const { return m_header; }

public slots:
    void refreshUI();

private:
    MyPresenceTab* m_header = nullptr;
};
