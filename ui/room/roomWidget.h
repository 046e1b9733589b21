#pragma once
// The window of one open room. It is at once the room's bridge (QClientRoom), its model, its session and
// its protocol endpoint: one object per open room, made by the main window, shown by it and destroyed by
// it. Members are grouped by feature area; each area has a source file of its own (roomWidget*.cpp).
// GUI thread only, except the latest share image, which the capture side writes under its lock.
#include "ui/foundation/customPopup.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/toolbarConfig.h"
#include "ui/room/roomAvHooks.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVector>
#include <cstdint>
#include <memory>

class AlertButton;
class CapturedFrame;
class AudioCustomPopup;
class AudioHelpCustomPopup;
class CustomPopup;
class MediaWidget;
class ThemeCustomPopup;
class VDialog;
class VideoCustomPopup;
class ApplauseMeter;
class ClickableLabel;
class CustomizeToolbarDlg;
class QCloseEvent;
class DoubleClickWidget;
class FileContentWidget;
class HoverButton;
class ObjMsg;
class QAbstractButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QPaintDevice;
class QPropertyAnimation;
class QPushButton;
class QSpacerItem;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class RoomContentView;
class SipBridgeButton;
class SoundPlayer;
class StatusWidget;
class ToolbarWidget;
class VProgressBar;

// Where a room window opens: its rectangle and its minimum size.
struct RoomWindowPlacement {
    QRect rect;
    QSize minimumSize;
};

// What the left splitter holds, in its child order, for RoomWidget::leftPaneSizes.
struct LeftPaneState {
    int windowHeight = 0;
    double scale = 1.0;
    // The video panel is the splitter's first child; one entry per tile it shows, true for a tile shown
    // in a window of its own.
    bool videoInLeftPane = false;
    QVector<bool> videoTilesInOwnWindow;
    bool handUp = false;
    bool timer = false;
    bool survey = false;
    bool card = false;
    bool people = false;
    // The breakout pane exists in ordinary rooms only.
    bool hasBreakoutPane = false;
    bool breakout = false;
    bool content = false;
};

class RoomWidget : public QClientRoom {
    Q_OBJECT
public:
    // The session kind (2 ordinary, 3 breakout, 77 private call) and what the room bridge takes. The
    // host and the manager model are not owned. The window is built hidden; the main window shows it.
    RoomWidget(int sessionKind, RoomWindowHost* host, MgrModel* manager, uint64_t ownUserId, const QString& userName,
        int windowNumber, int value, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RoomWidget() override;

    // ---- Frame (roomWidget.cpp) ----
    // The name up to its first bracket (a bracket at position 0 is kept), trimmed, without a trailing
    // star, on the title label; the window title is that, " - " and the suffix.
    void setRoomTitle(const QString& name, const QString& suffix);
    // Runs the window's own resize handling, as after a resize. Called when panes are shown or hidden.
    void relayout();
    // Sizes the left splitter's sections for what is visible now.
    void layoutLeftPane();
    // Paints the latest captured share image centred into a recording frame, black around it; false,
    // leaving the device untouched, without a share region, while sharing is off or paused, or before
    // a picture was captured.
    bool paintShareImage(QPaintDevice* device);
    // The capture side hands over each captured share picture (any thread).
    void setLatestShareImage(const QImage& image);
    // The sharing side tells the window its share region and whether sharing runs and is paused.
    void setShareState(QWidget* shareRegion, bool active, bool paused);

    // Window placement before any scaling, for a primary screen's available area and the main window.
    static RoomWindowPlacement initialPlacement(
        int sessionKind, bool vessra, const QRect& available, const QRect& mainWindow);
    // The window's rectangle on a screen of factor s above 1, from its present top-left corner.
    static QRect scaledPlacement(double s, const QRect& available, const QPoint& topLeft);
    // The left splitter's sizes, in child order.
    static QList<int> leftPaneSizes(const LeftPaneState& state);

    bool darkTheme() const { return m_darkTheme; }
    double scaleFactor() const { return m_scaleFactor; }
    bool wasMaximised() const { return m_wasMaximised; }
    QColor roomBackgroundColour() const { return m_roomBackgroundColour; }
    const QIcon& alertIcon() const { return m_alertIcon; }
    const QImage& pointerImage() const { return m_pointerImage; }

    // ---- Screen scale and overlays (roomWidgetScale.cpp) ----
    // Reads the screen's factor and re-applies every fixed size for it.
    void applyScreenScaleFactor();
    // A geometry animation of the widget from where it is to the rectangle.
    void animateGeometry(QWidget* widget, const QRect& to, int durationMs);
    // The running or last geometry animation of the widget, null when none was made.
    QPropertyAnimation* geometryAnimation(QWidget* widget) const;
    // The microphone pop-up and the share-window hint float over the tool-bar row; the areas that open
    // them hand them over here (null when closed).
    void setMicPopup(QWidget* popup) { m_micPopup = popup; }
    void setShareWindowHint(QWidget* hint) { m_shareWindowHint = hint; }
    // Tool-bar state read by the overlay placement.
    bool toolbarExpanded() const { return m_toolbarExpanded; }
    void setToolbarExpanded(bool expanded) { m_toolbarExpanded = expanded; }
    void setAnimateOverlays(bool animate) { m_animateOverlays = animate; }

    // ---- Top bar (roomWidgetTopBar.cpp) ----
    // A toast beside the window: title, text, link text, picture and lifetime in milliseconds.
    void showToast(
        const QString& title, const QString& text, const QString& linkText, const QPixmap& picture, int durationMs);
    // The snap menu's desktop entry for a desktop of that many screens.
    static QString snapDesktopText(int screenCount);
    // Every action of the top bar, in the order of creation.
    const QList<QAction*>& topBarActions() const { return m_topBarActions; }

    // ---- Dark and light styling (roomWidgetStyle.cpp) ----
    // One colour entry of the room's theme: kind, tone, red, green, blue. Only kind 1 counts: it sets the
    // room background and the dark flag (tone 2).
    void applyThemeColour(const QByteArray& entry);
    // Restyles the top bar, the tool bars and the panes for the dark flag.
    void applyThemeStyle();

    // ---- Room window lifecycle (roomWidgetLifecycle.cpp) ----
    static constexpr int kLossReportMs = 5000;
    static constexpr int kReentryLossReportMs = 20000;
    static constexpr int kPrintPreviewRetryMs = 1000;
    static constexpr int kCloseAfterPreviewMs = 500;
    static constexpr int kExitDelayMs = 50;
    static constexpr int kExitDelayRecordingMs = 1000;
    static constexpr int kToolbarCollapseMs = 2000;
    // The thread message that asks the main window to destroy the window (object: the window).
    static constexpr int32_t kMsgDestroyRoomWindow = 55;
    // The room's exit reasons sent with the room exit.
    static constexpr uint8_t kExitReasonServerClosed = 6;

    void onEnteredRoom() override;
    void onLostRoomConnection() override;
    void onConnectionFailed() override;
    void onServerResponse(uint16_t command, uint16_t code, uint16_t extra) override;
    void onGoToRoom() override;
    void exitRoom() override;
    // The server closed the room: the exit reason becomes 6, then the window closes.
    void onRoomClosedByServer() override;
    bool inRoom() const { return m_inRoom; }
    bool reconnecting() const { return m_reconnecting; }
    bool reEntry() const { return m_reEntry; }
    int lostConnections() const { return m_lostConnections; }
    bool lossReported() const { return m_lossReported; }
    bool firstCloseDone() const { return m_firstCloseDone; }
    bool destroyRequested() const { return m_destroyRequested; }
    uint8_t exitReason() const { return m_exitReason; }
    void setExitReason(uint8_t reason) { m_exitReason = reason; }
    // The user asked for a breakout room's deletion (a 31192 error is then shown).
    void setBreakoutDeletionRequested(bool on) { m_breakoutDeletionRequested = on; }
    // The print dialog or preview of the window, while open (closing waits for it).
    void setPrintPreview(QWidget* preview) { m_printPreview = preview; }
    QTimer* clearTalkersTimer() const { return m_clearTalkersTimer; }
    // Single-shot timers of the lifecycle: the delayed loss report, the close (or its print-preview
    // retry) and the exit after the first close.
    QTimer& lossReportTimer() { return m_lossReportTimer; }
    QTimer& closeTimer() { return m_closeTimer; }
    QTimer& exitTimer() { return m_exitTimer; }
    QTimer& metricTimer() { return m_metricTimer; }
    void setPeoplePaneOpen(bool open) { m_peoplePaneOpen = open; }
    void setContentPaneOpen(bool open) { m_contentPaneOpen = open; }

    // ---- Tool bar and its configuration (roomWidgetToolbar.cpp) ----
    // The room's display options from its option text (start values as for a room without options).
    struct DisplayOptions {
        bool chatOpen = false;
        bool micCameraForAllVisible = true;
        bool addWhiteBoardQuickButtonVisible = true;
        bool fileTransferQuickButtonVisible = true;
        bool recordQuickButtonVisible = true;
        bool contentQuickButtonVisible = true;
        bool deleteAllContentQuickButtonVisible = false;
        bool contentPanelOpen = false;
        bool peoplePanelOpen = true;
    };
    // Sets the options that the option text (a JSON object) names; anything else changes nothing.
    static void parseDisplayOptions(const QString& text, DisplayOptions& options);
    // Reads the stored configuration of the session kind, the option text and the role's defaults.
    void loadToolbarConfig(const QString& optionText, int meetingRole) override;
    void showMoreButtons(bool show, bool store);
    ToolbarConfig& toolbarConfig() { return m_toolbarConfig; }
    const DisplayOptions& displayOptions() const { return m_displayOptions; }
    const QString& roomOptionText() const { return m_roomOptionText; }
    CustomizeToolbarDlg* customizeToolbarDlg() const { return m_customizeToolbarDlg; }
    QTimer& toolbarCloseTimer() { return m_toolbarCloseTimer; }

    // ---- Permissions and meeting roles (roomWidgetPermissions.cpp) ----
    void applyPermissions() override;
    // Recording controls are allowed with permission 49, or 100 together with 0.
    bool recordingAllowed() const;
    // Media tiles show their snapshot buttons once the room settings arrived and permission 9 is held.
    bool snapshotButtonsAllowed() const;
    // The audio bridge: not a participant, and 105, or 21 with an audio-bridge setting.
    bool audioBridgeAllowed() const;
    bool firstApplication() const { return m_firstApplication; }
    bool callEstablished() const { return m_callEstablished; }
    bool handRaised() const { return m_handRaised; }
    void setHandRaised(bool up) { m_handRaised = up; }
    bool peoplePaneOpen() const { return m_peoplePaneOpen; }
    bool contentPaneOpen() const { return m_contentPaneOpen; }
    int permissionRuns() const { return m_permissionRuns; }
    QTimer* applauseTimer() const { return m_applauseTimer; }

    // The shared button styles.
    static const QString kDarkFlatButtonStyle;
    static const QString kLightFlatButtonStyle;
    static const QString kCloseButtonStyle;
    static const QString kDarkCallButtonStyle;
    static const QString kLightCallButtonStyle;
    static const QString kTransparentScrollBarStyle;

signals:
    void mgrMsg(ObjMsg* msg);
    void settings();
    void playSound();
    void stopPlaySound();
    void playRoomEnterSound();
    void stopPlayRoomEnterSound();

public slots:
    // ---- Frame ----
    void onMinButton();
    void onMaxButton();
    void refreshLayout();
    void onOpenPalvekEmailSettings();

    // ---- Top bar ----
    void onTheme();
    // Asks the main window for the settings dialog (settings()).
    void onConfigButton();

    // The slots below are the receivers of the top bar's controls. Each is specified with its own feature
    // and gets its behaviour there; they are virtual so that a feature may be answered elsewhere.

    // Room keys and invitations.
    virtual void onQuickKey();
    virtual void onPresentationKey();
    virtual void onPersistentKey();
    virtual void onEvents();
    virtual void onInviteContact();
    virtual void onInviteByEmail();
    // People pane, its menu and tool-bar configuration.
    virtual void onPeopleConfigToolButton();
    virtual void onPeopleButton();
    virtual void onShowAudienceDetail();
    virtual void onShowBreakouts();
    virtual void onAway();
    virtual void onBlockPrivateChatAct();
    virtual void onMoreButtons();
    virtual void onEnteredToolbar();
    virtual void onCustomizeToolbar();
    // Content stage.
    virtual void onContentButton();
    virtual void toggleShare();
    virtual void snapRegion();
    virtual void snapDesktop();
    virtual void newSnapRegion();
    virtual void onNewSnapFinish(bool done);
    virtual void onSnapButton();
    virtual void onAddWbButton();
    virtual void aboutToShowActionsMenu();
    virtual void onShareWindowButtonClicked();
    virtual void onDeleteAll();
    virtual void onPageLeft();
    virtual void onPageRight();
    virtual void onFileTransferButton();
    // Chat and questions.
    virtual void onChatButton();
    virtual void onQmgrButton();
    // Hands and applause.
    virtual void onHandup();
    virtual void onApplaud();
    virtual void onApplauseTimer();
    // Status strip and room.
    virtual void onEditStatus();
    virtual void closeRoom();
    // Recording.
    virtual void onShowRecordingToolbar();
    virtual void onRecordingStatusClicked();
    // Audio bridge and calls.
    virtual void onMakeSipCall();
    virtual void onVoipCall();
    virtual void onCallHover();
    virtual void onCallLeave();
    // Network health.
    virtual void onHealthBtnHover();
    virtual void onHealthBtnLeave();
    // Microphone, speaker and cameras.
    virtual void onMicButton();
    virtual void onMicHover();
    virtual void onMicLeave();
    virtual void onSpeakerButton();
    virtual void onSpeakerHover();
    virtual void onSpeakerLeave();
    virtual void onVideoOneButton();
    virtual void onVideoOneHover();
    virtual void onVideoOneLeave();
    virtual void onVideoTwoButton();
    virtual void onVideoTwoHover();
    virtual void onVideoTwoLeave();

    // ---- Room window lifecycle ----
    void reportLostRoomConx();
    void onCloseRetry();
    // ---- Tool bar and its configuration ----
    void onCustomizeToolbarUpdated();
    void onCustomizeToolbarDlgClosed();
    void closeToolBar();
    // ---- Permissions ----
    void updateRoomControlPermissions();

protected:
    // ---- Room window lifecycle ----
    void closeEvent(QCloseEvent* event) override;
    // The engine's state, as the lifecycle and the permissions read it.
    virtual bool roomConnected() const { return isConnected(); }
    virtual bool localMicOn() const { return isMicOn(); }
    virtual bool localSpeakerOn() const { return isSpeakerOn(); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The factor of the window's screen (1.0 without a screen).
    virtual double screenFactor() const;

private:
    friend class RoomWidgetTestAccess;
    friend class RoomWidgetAvAccess;

    // ---- Frame ----
    void buildHandUpSection();
    void buildContentPane();
    void buildBottomStrip();
    void buildPanes();
    void applyInitialGeometry();
    void paintBackground(QPainter& painter);
    void paintLogo(QPainter& painter);

    double m_scaleFactor = 1.0;
    bool m_darkTheme = false;
    bool m_wasMaximised = false;
    int m_videoPanelPosition = 0;
    int m_videoPanelLayout = 0;
    bool m_showMicHelp = true;
    bool m_showThemeHelp = true;
    QString m_fontFamily;
    QFont m_listFont;
    QImage m_logoWhite;
    QImage m_logoBlack;
    QImage m_pointerImage;
    QIcon m_windowIcon;
    QIcon m_alertIcon;
    std::unique_ptr<SoundPlayer> m_applauseSound;
    std::unique_ptr<SoundPlayer> m_roomEnterSound;
    QTimer m_metricTimer;
    QTimer m_toolbarCloseTimer;
    QTimer m_exportStatusTimer;
    QLabel* m_exportStatusLabel = nullptr;
    QSpacerItem* m_statusBarSpacer = nullptr;
    // Set by the room's theme: a colour, a picture and a logo of its own (none until then).
    QColor m_roomBackgroundColour;
    QImage m_roomBackgroundImage;
    QImage m_roomLogoImage;

    // The latest captured share picture, written by the capture side.
    mutable QMutex m_shareImageMutex;
    QImage m_shareImage;
    bool m_sharingActive = false;
    bool m_sharingPaused = false;
    QPointer<QWidget> m_shareRegion;

    // Pane tree.
    QVBoxLayout* m_windowLayout = nullptr;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_leftSplitter = nullptr;
    QWidget* m_centreContainer = nullptr;
    QSplitter* m_centreSplitter = nullptr;
    QWidget* m_handUpSection = nullptr;
    QLabel* m_handUpIconLabel = nullptr;
    QLabel* m_handUpTitleLabel = nullptr;
    // Companion panes that their own features build; null until they exist.
    QPointer<QWidget> m_videoPanel;
    QVector<bool> m_videoTilesInOwnWindow;
    QPointer<RoomContentView> m_leftTimerView;
    QPointer<RoomContentView> m_leftSurveyView;
    QPointer<RoomContentView> m_profileView;
    QPointer<QWidget> m_peoplePane;
    QPointer<QWidget> m_breakoutPane;
    QPointer<RoomContentView> m_centerStage;
    QPointer<RoomContentView> m_notesWidget;
    QPointer<RoomContentView> m_taskList;
    QPointer<RoomContentView> m_tableWidget;
    QPointer<RoomContentView> m_centerTimerView;
    QPointer<RoomContentView> m_centerSurveyView;
    QPointer<RoomContentView> m_hostedVideoView;
    QPointer<RoomContentView> m_urlView;
    QPointer<QWidget> m_roomTab;
    QPointer<QWidget> m_contentTree;
    QPointer<QWidget> m_peopleView;
    StatusWidget* m_callStatus = nullptr;
    FileContentWidget* m_fileContentWidget = nullptr;
    // Content pane and carousel section.
    QWidget* m_contentPane = nullptr;
    QWidget* m_contentHeader = nullptr;
    QLabel* m_contentHeaderLabel = nullptr;
    QPushButton* m_contentMenuButton = nullptr;
    QWidget* m_exportStatusStrip = nullptr;
    QWidget* m_exportProgressRow = nullptr;
    VProgressBar* m_exportProgressBar = nullptr;
    QLabel* m_exportProgressLabel = nullptr;
    QWidget* m_carouselSection = nullptr;
    QPushButton* m_coverFlowMenuButton = nullptr;
    QMenu* m_coverFlowMenu = nullptr;
    QToolButton* m_carouselCloseButton = nullptr;
    // Bottom strip.
    QWidget* m_bottomStrip = nullptr;
    QWidget* m_roomStatusRow = nullptr;
    QLabel* m_statusMessageLabel = nullptr;
    QLabel* m_statusCompanionLabel = nullptr;

    // ---- People menu (roomWidgetPeople.cpp) ----
    void createPeopleMenuActions();

    QAction* m_requestAvControlAct = nullptr;
    QAction* m_privateChatAct = nullptr;
    QAction* m_ejectAct = nullptr;
    QAction* m_ejectAllAct = nullptr;
    QAction* m_ejectParticipantsAct = nullptr;
    QAction* m_emailAct = nullptr;
    QAction* m_sendFileAct = nullptr;
    QAction* m_viewProfileAct = nullptr;
    QAction* m_closePeoplePanelAct = nullptr;
    QAction* m_viewMyProfileAct = nullptr;
    QAction* m_makePresenterAct = nullptr;
    QAction* m_makeParticipantAct = nullptr;
    QAction* m_muteUserMicAct = nullptr;
    QAction* m_requestRemoteControlAct = nullptr;
    QAction* m_requestShareScreenAct = nullptr;
    QMenu* m_micPermissionMenu = nullptr;
    QAction* m_micAllowAct = nullptr;
    QAction* m_micDisallowAct = nullptr;
    QAction* m_micDefaultAct = nullptr;
    QMenu* m_videoPermissionMenu = nullptr;
    QAction* m_videoAllowAct = nullptr;
    QAction* m_videoDisallowAct = nullptr;
    QAction* m_videoDefaultAct = nullptr;
    QAction* m_systemInfoAct = nullptr;
    QAction* m_startPollAct = nullptr;
    QAction* m_closePollAct = nullptr;
    QAction* m_resetPollAct = nullptr;
    QAction* m_configureRoomAct = nullptr;
    QMenu* m_moveToRoomMenu = nullptr;
    QAction* m_audienceDetailAct = nullptr;
    QAction* m_showBreakoutsAct = nullptr;
    QAction* m_awayAct = nullptr;
    QAction* m_blockPrivateChatAct = nullptr;

    // ---- Screen scale and overlays ----
    void placeOverlays();
    void moveOverlay(QWidget* widget, const QRect& to, int durationMs);

    bool m_toolbarExpanded = true;
    bool m_animateOverlays = false;
    QPointer<QWidget> m_micPopup;
    QPointer<QWidget> m_shareWindowHint;
    QHash<QWidget*, QPointer<QPropertyAnimation>> m_geometryAnimations;
    // The audio/video button styles: off and on, dark and light, with the window's corner radius.
    QString m_avOffDarkStyle;
    QString m_avOnDarkStyle;
    QString m_avOffLightStyle;
    QString m_avOnLightStyle;

    // ---- Top bar ----
    void buildTopBar();
    void createTopBarActions();
    void createMenus();
    void createToolbarHolder();
    void createMediaButtons();
    QAction* addTopBarAction(const QString& text, const QString& icon);
    QPushButton* makeFlatButton(QWidget* parent, const QString& toolTip, const QString& accessibleName);

    QFont m_titleFont;
    QList<QAction*> m_topBarActions;
    QAction* m_quickKeyAct = nullptr;
    QAction* m_presentationKeysAct = nullptr;
    QAction* m_persistentKeysAct = nullptr;
    QAction* m_eventsAct = nullptr;
    QAction* m_inviteContactAct = nullptr;
    QAction* m_inviteEmailAct = nullptr;
    QAction* m_settingsAct = nullptr;
    QAction* m_aboutAct = nullptr;
    QAction* m_documentationAct = nullptr;
    QAction* m_trainingAct = nullptr;
    QAction* m_emailSupportAct = nullptr;
    QAction* m_uploadLogsAct = nullptr;
    QAction* m_portalAct = nullptr;
    QAction* m_peopleConfigAct = nullptr;
    QAction* m_peopleAct = nullptr;
    QAction* m_contentAct = nullptr;
    QAction* m_chatAct = nullptr;
    QAction* m_questionsAct = nullptr;
    QAction* m_applaudAct = nullptr;
    QAction* m_shareScreenAct = nullptr;
    QAction* m_stopSharingAct = nullptr;
    QAction* m_raiseHandAct = nullptr;
    QAction* m_themeAct = nullptr;
    QAction* m_snapScreenAct = nullptr;
    QAction* m_snapRegionAct = nullptr;
    QAction* m_snapDesktopAct = nullptr;
    QAction* m_quickSnapAct = nullptr;
    QAction* m_fileTransferAct = nullptr;
    QAction* m_roomMessageAct = nullptr;
    QAction* m_exitRoomAct = nullptr;
    QAction* m_recordingControlsAct = nullptr;
    QAction* m_joinBridgeAct = nullptr;
    QAction* m_micShortcutAct = nullptr;
    QMenu* m_snapMenu = nullptr;
    QMenu* m_palvekMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_inviteMenu = nullptr;
    QMenu* m_actionsMenu = nullptr;
    QMenu* m_stopSharingMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenuBar* m_menuBar = nullptr;
    // Title row.
    DoubleClickWidget* m_topBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_quickKeyLabel = nullptr;
    QPushButton* m_minButton = nullptr;
    QPushButton* m_maxButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    // Tool-bar row.
    QWidget* m_toolbarRow = nullptr;
    HoverButton* m_moreButton = nullptr;
    HoverButton* m_shareWindowButton = nullptr;
    QPushButton* m_settingsButton = nullptr;
    HoverButton* m_healthButton = nullptr;
    // Tool-bar holder.
    ToolbarWidget* m_toolbarHolder = nullptr;
    QPushButton* m_peopleButton = nullptr;
    QPushButton* m_contentButton = nullptr;
    AlertButton* m_chatButton = nullptr;
    AlertButton* m_questionsButton = nullptr;
    AlertButton* m_handButton = nullptr;
    QPushButton* m_applauseButton = nullptr;
    QPushButton* m_whiteboardButton = nullptr;
    QPushButton* m_snapButton = nullptr;
    QPushButton* m_shareButton = nullptr;
    QPushButton* m_roomKeyButton = nullptr;
    QPushButton* m_recordButton = nullptr;
    VProgressBar* m_bridgeLevelBar = nullptr;
    QPointer<SipBridgeButton> m_sipButton;
    QPushButton* m_deleteAllButton = nullptr;
    QPushButton* m_toolConfigButton = nullptr;
    // Media-buttons widget.
    ToolbarWidget* m_mediaButtons = nullptr;
    VProgressBar* m_micLevelBar = nullptr;
    HoverButton* m_micButton = nullptr;
    VProgressBar* m_speakerLevelBar = nullptr;
    HoverButton* m_speakerButton = nullptr;
    HoverButton* m_videoOneButton = nullptr;
    HoverButton* m_videoTwoButton = nullptr;
    ClickableLabel* m_recordingStatusLabel = nullptr;
    HoverButton* m_callButton = nullptr;
    ApplauseMeter* m_applauseMeter = nullptr;
    QTimer* m_applauseTimer = nullptr;
    QLabel* m_perfWarnLabel = nullptr;
    QLabel* m_pressLabel = nullptr;
    bool m_restoredMenuBarAttribute = false;

    // ---- Room window lifecycle ----
    void teardownForLostConnection();
    // Cameras that are on or starting go off, and a running share stops.
    void stopLocalCamerasAndShare();
    // Closes for a full room: the window goes without a second exit.
    void closeForFullRoom(uint16_t extra);
    QString roomServerLogText() const;
    // Calls that later features answer; each does nothing until its feature lands.
    void prepareCloseHook();
    // Hides the views of the list that exist.
    static void hideViews(std::initializer_list<RoomContentView*> views);

    bool m_inRoom = false;
    bool m_reconnecting = false;
    bool m_reEntry = false;
    bool m_goToRoomMarked = false;
    int m_lostConnections = 0;
    bool m_lossReported = false;
    bool m_firstCloseDone = false;
    bool m_destroyRequested = false;
    uint8_t m_exitReason = 0;
    bool m_breakoutDeletionRequested = false;
    bool m_closeRetryPending = false;
    QPointer<QWidget> m_printPreview;
    QTimer* m_clearTalkersTimer = nullptr;
    QTimer m_lossReportTimer;
    QTimer m_closeTimer;
    QTimer m_exitTimer;
    bool m_lifecycleTimersReady = false;
    void readyLifecycleTimers();
    QString m_chatLanguage;

    // ---- Tool bar and its configuration ----
    void updateMoreButtonLook();

    ToolbarConfig m_toolbarConfig;
    DisplayOptions m_displayOptions;
    QString m_roomOptionText;
    // A child of the window, made at the first request.
    CustomizeToolbarDlg* m_customizeToolbarDlg = nullptr;

    // ---- Permissions ----
    // Calls into features of other areas; each is marked where it waits for its feature.
    void permissionHooks(int step);

    bool m_firstApplication = true;
    bool m_callEstablished = false;
    bool m_handRaised = false;
    bool m_peoplePaneOpen = false;
    bool m_contentPaneOpen = false;
    int m_permissionRuns = 0;
    bool m_micHelpPending = true;

    // ---- Dark and light styling ----
    QString avButtonStyle(bool on);
    // ---- Microphone, speaker and cameras (roomWidgetAv.cpp, roomWidgetCameras.cpp) ----
public:
    // The toggles every other feature calls: each flips the room's state and the buttons follow it.
    // startAudio matters only when the microphone or speaker goes on.
    void switchMic(bool startAudio);
    void switchSpeaker(bool startAudio);
    // Camera two on when off; off (a paused camera stops too) when sending or paused.
    void videoTwoButtonOn();
    void videoTwoButtonOff();
    // The permission handler schedules the help pop-ups (not in private call rooms): the microphone help
    // once per window when it may be shown, the permission is granted and the button is visible; the
    // theme help once per window.
    static constexpr int kMicHelpDelayMs = 500;
    static constexpr int kThemeHelpDelayMs = 3500;
    void scheduleAvHelp(bool micPermitted);
    // Closes every hover and help pop-up that is open.
    void hideHoverPopups();
    // Disabling first switches the cameras, sharing, the microphone and the speaker off.
    void enableAvControls(bool enable);
    // Hands out the local preview tile (the last one wins); true with exactly two tiles not of kind 1 and
    // exactly one local preview.
    bool canShowPicInPic(MediaWidget*& localTile, bool hidePicInPicButtons);
    // The recording tool bar hands over its mirror while it is open (null when it closes).
    void setRecordingAvMirror(RecordingAvMirror* mirror) { m_recordingAvMirror = mirror; }
    // The open video-message dialog of this room (null when none): while it is open the microphone's
    // toggles send nothing to the room.
    void setVideoMessageDialog(QWidget* dialog) { m_videoMessageDialog = dialog; }
    // The other hover pop-ups of the bar (call, network health), closed together with these.
    void setCallPopup(CustomPopup* popup) { m_callPopup = popup; }
    void setHealthPopup(CustomPopup* popup) { m_healthPopup = popup; }
    const QString& micLabel() const { return m_micLabel; }
    const QString& speakerLabel() const { return m_speakerLabel; }
    const QString& cameraOneLabel() const { return m_cameraOneLabel; }
    const QString& cameraTwoLabel() const { return m_cameraTwoLabel; }
    bool speakerOnFlag() const { return m_speakerOn; }
    int captureWidth() const { return m_captureWidth; }
    int captureHeight() const { return m_captureHeight; }
    // The capture size the centre stage chooses for that many video tiles.
    static QSize captureSizeForTiles(int videoTiles);

    // Room events.
    void micButtonOn() override;
    void micButtonOff() override;
    void speakerButtonOn() override;
    void speakerButtonOff() override;
    void restoreSpeaker() override;
    void videoOneButtonOn() override;
    void videoOneButtonOff() override;
    void videoTwoButton() override;
    void onMicMutedByOther(uint64_t localUserId, uint64_t mutingUserId) override;
    void onSpeakerLevel(int level, uint64_t userId) override;
    void onMicLevel(int level, int offset, int graphA, int graphB) override;
    void onAudioLevel(int a, int b) override;
    void setMicVolumeUi(int volume) override;
    void setSpeakerVolumeUi(int volume) override;
    void onBreakoutSend(uint64_t senderId, uint64_t userId, uint64_t roomId, uint64_t breakoutId, const QString& name,
        uint8_t flag) override;
    void onDeviceNotFound() override;
    void updateButtonIcons(bool show) override;
    using VClientRoom::stopLocalVideo;
    void stopLocalVideo(int camera) override;
    void onVideoOneFrame(CapturedFrame* frame) override;
    // The manager's camera reports to its rooms.
    virtual void onWebcamStartFailure(int camera);
    virtual void onNoCamera();
    virtual void onCamerasChanged();

public slots:
    void onMicPopupDone();
    void onSpeakerPopupDone();
    void onMicVolumeSlider(int value);
    void onSpkrVolumeSlider(int value);
    void onMicHelp();
    void onMicHelpTimer();
    void onMicHelpPopupDone();
    void onShowMicHelpChanged(bool show);
    void onShowThemeHelpPopup();
    void onThemeHelpTimer();
    void onThemeHelpPopupDone();
    void onShowThemeHelpChanged(bool show);
    void onSpeechTransButton() { }
    void onVideoOnePopupDone();
    void onVideoTwoPopupDone();
    void onMoveVideoPosition(VideoLayouts position);
    void onVideoPause(MediaWidget* tile);
    void onVideoResume(MediaWidget* tile);
    void onSmallVidRes();
    void onMediumVidRes();
    void onLargeVidRes();

protected:
    void leaveEvent(QEvent* event) override;
    // The tool-bar configuration's second-camera flag (letter "v"); true until the configuration answers.
    virtual bool toolbarAllowsSecondCamera() const { return true; }

private:
    // The bar button and the mirror get the icon, the checked state and the on or off look.
    void setAvButton(HoverButton* button, int icon, bool checked, bool onLook);
    void mirrorCamera(int icon, bool checked);
    void rescaleAvIcons();
    // The own tile of a local camera stream, null when none.
    MediaWidget* ownCameraTile(uint16_t streamId) const;
    // 1 or 2 for a local tile of camera one or two, else 0.
    int tileCamera(const MediaWidget* tile) const;
    void cameraClick(int camera);
    void cameraOn(int camera);
    void cameraOff(int camera);
    void showCameraPopup(int camera);
    void setCaptureSize(int width, int height);
    void setOwnVideoState(bool on);
    void showAvMessage(const QString& text);
    void noCameraMessage();
    void placeAudioPopup(QWidget* popup, QWidget* bar);
    void startHelpDelay(QTimer& timer, int ms, void (RoomWidget::*slot)());

    bool m_speakerOn = false;
    int m_captureWidth = 640;
    int m_captureHeight = 480;
    QString m_micLabel;
    QString m_speakerLabel;
    QString m_cameraOneLabel;
    QString m_cameraTwoLabel;
    QPointer<AudioCustomPopup> m_micHoverPopup;
    QPointer<AudioCustomPopup> m_speakerPopup;
    QPointer<AudioHelpCustomPopup> m_micHelpPopup;
    QPointer<ThemeCustomPopup> m_themeHelpPopup;
    QPointer<VideoCustomPopup> m_cameraOnePopup;
    QPointer<VideoCustomPopup> m_cameraTwoPopup;
    QPointer<CustomPopup> m_callPopup;
    QPointer<CustomPopup> m_healthPopup;
    QTimer* m_micHelpTimer = nullptr;
    QTimer m_micHelpDelay;
    QTimer m_themeHelpDelay;
    QSize m_cameraOneFrameSize;
    QTimer* m_themeHelpTimer = nullptr;
    QPointer<VDialog> m_mutedDialog;
    QPointer<VDialog> m_cameraDialog;
    QPointer<QWidget> m_videoMessageDialog;
    RecordingAvMirror* m_recordingAvMirror = nullptr;
    // ---- end of microphone, speaker and cameras ----
};
