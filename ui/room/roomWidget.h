#pragma once
// The window of one open room. It is at once the room's bridge (QClientRoom), its model, its session and
// its protocol endpoint: one object per open room, made by the main window, shown by it and destroyed by
// it. Members are grouped by feature area; each area has a source file of its own (roomWidget*.cpp).
// GUI thread only, except the latest share image, which the capture side writes under its lock.
#include "engine/engineTrafficStats.h"
#include "protocol/avRemoteSettings.h"
#include "protocol/clientMetrics.h"
#include "protocol/roomRoles.h"
#include "protocol/roomTheme.h"
#include "store/chatRecords.h"
#include "store/mediaStats.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/editTextDialog.h"
#include "ui/foundation/scaledImageCache.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/videoLayouts.h"
#include "ui/foundation/voipHandshakeDialog.h"
#include "ui/room/breakoutView.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomAudioBridgeHost.h"
#include "ui/room/roomAvHooks.h"
#include "ui/room/roomCallsHost.h"
#include "ui/room/roomInvitationsHost.h"
#include "ui/room/roomKeysHost.h"
#include "ui/room/roomNetworkHealthHost.h"
#include "ui/room/roomRecordingHost.h"
#include "ui/room/roomSharingHost.h"
#include "ui/room/roomState.h"
#include "ui/room/toolbarConfig.h"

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
#include <QUrl>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

class AlertButton;
class ApplauseMeter;
class AudienceDetailDialog;
class AudioCustomPopup;
class AudioHelpCustomPopup;
class AudioLevelView;
class AvRemoteControl;
class BuddyGroupItem;
class CapturedFrame;
class CenterStageWidget;
class ChatWidget;
class ClickableLabel;
class ContentCoverFlow;
class ContentImporter;
class ContentTree;
class CustomTooltipWithArrow;
class ContentTreeHost;
class CustomizeToolbarDlg;
class CustomPopup;
class DoubleClickWidget;
class VideoMail;
class HandupQueue;
class HandupWindow;
class HoverButton;
class MediaWidget;
class ObjMsg;
class PeopleView;
class ProfileWidget;
class QAbstractButton;
class QAbstractItemModel;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QHBoxLayout;
class QJsonObject;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;
class QPaintDevice;
class QPropertyAnimation;
class QPushButton;
class QScreen;
class QShowEvent;
class QSpacerItem;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QuestionMgr;
class QVBoxLayout;
class RecDoneDialog;
class RecordToolBar;
class RecordWindow;
class RoomAudioBridge;
class RoomCalls;
class RoomConfigDialog;
class RoomContentView;
class RoomExportNotice;
class RoomInvitations;
class RoomKeys;
class RoomItem;
class RoomNetworkHealth;
class RoomPeopleWidget;
class RoomRecord;
class RoomStage;
class RoomStageHost;
class ImageRegionCopyWidget;
class RoomTab;
class SipBridgeButton;
class SoundPlayer;
class StatusWidget;
class ThemeCustomPopup;
class TimeKiller;
class ToolbarWidget;
class UserRecord;
class VBasicDialog;
class VDialog;
class VideoCustomPopup;
class VideoPanelWidget;
class VProgressBar;
class VYesNoDialog;
class YesNoBtnWidget;
class YesNoWidget;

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

class RoomWidget : public QClientRoom,
                   public RoomAudioBridgeHost,
                   public RoomCallsHost,
                   public RoomSharingHost,
                   public RoomInvitationsHost,
                   public RoomKeysHost,
                   public RoomNetworkHealthHost,
                   public RoomRecordingHost {
    Q_OBJECT

    // ---- Types and test access the features share ----
public:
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

    // What a people menu acts on: the row under the pointer (or the list's current row).
    struct PeopleTarget {
        bool row = false; // a row of the people model; false for the no-row case
        bool own = false;
        uint64_t userId = 0;
        UserRecord* record = nullptr;
        QString email;
        bool blocksChat = false;
    };
    // What a people-menu entry does once chosen; entries of other features register theirs here.
    using PeopleMenuHandler = std::function<void(const PeopleTarget&)>;
    using VClientRoom::stopLocalVideo;

private:
    friend class RoomWidgetTestAccess;
    friend class RoomWidgetAvAccess;
    friend class PeopleTestAccess;
    // The entries of the two override submenus, which the people menu and the hand-up queue's menu share:
    // the permission each sets (microphone or camera) and its value (1 allow, 2 disallow, 0 default).
    struct PermissionOverride {
        QAction* action;
        RoomPermission permission;
        int value;
    };
    // How closeAtOnce stops the engine.
    enum class EngineStop { Now, AfterExit };

    friend class RoomStageHost;
    friend class RoomHealthTestAccess;
    friend class HandsTestAccess;

    // ---- Frame (roomWidget.cpp) ----
public:
    // The session kind (SessionKind) and what the room bridge takes. The
    // host and the manager model are not owned. The window is built hidden; the main window shows it.
    RoomWidget(int sessionKind, RoomWindowHost* host, MgrModel* manager, uint64_t ownUserId, const QString& userName,
        int windowNumber, int spareValue, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RoomWidget() override;

    // The name up to its first bracket (a bracket at position 0 is kept), trimmed, without a trailing
    // star, on the title label; the window title is that, " - " and the suffix.
    void setRoomTitle(const QString& name, const QString& suffix);
    // Runs the window's own resize handling, as after a resize. Called when panes are shown or hidden.
    void relayout();
    // Sizes the left splitter's sections for what is visible now.
    void layoutLeftPane();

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
    VideoLayouts currentVideoPosition() const { return VideoLayouts(m_videoPanelPosition); }
    VideoPanelLayout currentVideoLayout() const { return VideoPanelLayout(m_videoPanelLayout); }
    void setCurrentVideoLayout(VideoPanelLayout layout) { m_videoPanelLayout = layout; }
    QWidget* statusStrip() const { return m_roomStatusRow; }

public slots:
    void onMinButton();
    void onMaxButton();
    void refreshLayout();
    void onOpenPalvekEmailSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The factor of the window's screen (1.0 without a screen).
    virtual double screenFactor() const;

private:
    void buildHandUpSection();
    void buildContentPane();
    void buildBottomStrip();
    void buildPanes();
    void applyInitialGeometry();
    // The window's background as it is painted for a window of that size.
    void paintBackground(QPainter& painter, const QSize& size);
    void paintLogo(QPainter& painter);

    double m_scaleFactor = 1.0;
    bool m_darkTheme = false;
    bool m_wasMaximised = false;
    int m_videoPanelPosition = 0;
    int m_videoPanelLayout = 0;
    QString m_fontFamily;
    QFont m_listFont;
    QImage m_logoWhite;
    QImage m_logoBlack;
    // What every paint would scale again (tiles and level meters repaint the window many times a second).
    ScaledImageCache m_backgroundCache;
    ScaledImageCache m_logoCache;
    QImage m_pointerImage;
    QIcon m_windowIcon;
    QIcon m_alertIcon;
    QSpacerItem* m_statusBarSpacer = nullptr;
    // Set by the room's theme: a colour, a picture and a logo of its own (none until then).
    QColor m_roomBackgroundColour;
    QImage m_roomBackgroundImage;
    QImage m_roomLogoImage;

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
    StatusWidget* m_callStatus = nullptr;
    // Content pane and carousel section.
    QWidget* m_contentPane = nullptr;
    QWidget* m_contentHeader = nullptr;
    QLabel* m_contentHeaderLabel = nullptr;
    QPushButton* m_contentMenuButton = nullptr;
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
    QPushButton* m_maxButton = nullptr;

    // ---- Microphone, speaker and cameras (roomWidgetAv.cpp, roomWidgetCameras.cpp) ----
public:
    // The toggles every other feature calls: each flips the room's state. A button shows on only while
    // its room state is on and its device has started (the manager's report); a device that fails turns
    // the room state off again. startAudio matters only when the microphone or speaker goes on.
    void switchMic(bool startAudio);
    void switchSpeaker(bool startAudio);
    // Whether the microphone and speaker buttons show on: the room's state and a started device.
    bool micShownOn() const;
    bool speakerShownOn() const;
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
    void onAudioDeviceState(int direction, int state) override;
    using VClientRoom::updateButtonIcons;
    void updateButtonIcons(bool show) override;
    void stopLocalVideo(int camera) override;
    void onVideoOneFrame(CapturedFrame* frame) override;
    void onMeetingRoleChanged(uint64_t userId, int role) override;
    // The manager's camera reports to its rooms.
    virtual void onWebcamStartFailure(int camera);
    virtual void onNoCamera();
    virtual void onCamerasChanged();

public slots:
    // Audio bridge and calls.
    virtual void onMakeSipCall();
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
    void onVideoPause(MediaWidget* tile);
    void onVideoResume(MediaWidget* tile);
    void onSmallVidRes();
    void onMediumVidRes();
    void onLargeVidRes();

protected:
    void leaveEvent(QEvent* event) override;
    // The tool-bar configuration's second-camera flag (letter "v"); true until the configuration answers.
    virtual bool toolbarAllowsSecondCamera() const { return true; }
    // Tells the audio engine, when there is one, whether the local recorder takes speaker audio.
    virtual void recordSpeakerAudio(bool on);

private:
    bool m_showMicHelp = true;
    bool m_showThemeHelp = true;
    QPointer<SipBridgeButton> m_sipButton;
    VProgressBar* m_micLevelBar = nullptr;
    HoverButton* m_micButton = nullptr;
    VProgressBar* m_speakerLevelBar = nullptr;
    HoverButton* m_videoOneButton = nullptr;
    HoverButton* m_videoTwoButton = nullptr;
    bool m_micHelpPending = true;

    // The bar button and the mirror get the icon, the checked state and the on or off look.
    void setAvButton(HoverButton* button, int icon, bool checked, bool onLook);
    // The microphone's and the speaker's controls (bar button, level bar, pop-up title, recording mirror)
    // as the room's state and the device say.
    void showMicState();
    void showSpeakerState();
    // A device that could not start: the user who asked for it is told why (the device label's text).
    void showDeviceFailure(const QString& text);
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
    // The open task-list view and the open video-message dialog as receivers of the levels (null when
    // closed or not one).
    AudioLevelView* taskListLevels() const;
    AudioLevelView* videoMessageLevels() const;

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
    QTimer* m_micHelpTimer = nullptr;
    QTimer m_micHelpDelay;
    QTimer m_themeHelpDelay;
    QSize m_cameraOneFrameSize;
    QTimer* m_themeHelpTimer = nullptr;
    QPointer<VDialog> m_mutedDialog;
    QPointer<VDialog> m_cameraDialog;
    QPointer<VDialog> m_deviceDialog;
    // The user clicked for the microphone or speaker and its device has not answered yet.
    bool m_micAskedByUser = false;
    bool m_speakerAskedByUser = false;
    QPointer<QWidget> m_videoMessageDialog;
    RecordingAvMirror* m_recordingAvMirror = nullptr;

    // ---- Breakout panel (roomWidgetBreakouts.cpp) ----
public:
    void onBreakoutRoomListDone() override;
    void onBreakoutEnd(uint8_t kind, uint64_t breakoutId, uint64_t userId) override;
    void onBreakoutMessage(uint8_t kind, uint64_t breakoutId, uint64_t value, const QString& text) override;
    void onBreakoutAllowNav(bool allow) override;

    // The panel of an ordinary room (none in other rooms).
    BreakoutView* breakoutView() const { return m_breakoutView; }
    // The panel's tree takes the breakout model when it has another.
    void onBreakoutNotice() override;

private:
    QPointer<QWidget> m_breakoutPane;

    void buildBreakoutPane();
    // The permission handler's breakout step.
    void applyBreakoutPermissions();
    // A lost room link hides the panel and closes its dialogs.
    void breakoutPaneOnLostConnection();

    QPointer<BreakoutView> m_breakoutView;

    // ---- Two-person calls and the saved call state (roomCalls.h; the window's side in roomWidgetCalls.cpp) ----
public:
    RoomCalls& roomCalls() const { return *m_calls; }
    uint64_t lastEjectedUser() const { return m_lastEjectedUser; }
    // Invites one user into the room (the window's invitation of that user).
    void inviteUser(uint64_t userId) override;
    HoverButton* callButton() const override { return m_callButton; }

    void onUserGone(uint64_t userId) override;
    void onVoipConfRequest(uint64_t callerId) override;
    void onVoipConfCancel(uint64_t callerId) override;
    void onVoipAudioResponse(uint64_t answeringId, uint64_t callerId, bool accepted) override;
    void onVoipCallAccepted() override;

public slots:
    virtual void onVoipCall();
    virtual void onCallHover();
    virtual void onCallLeave();
    // "Leave message" and the content menu's "&Message": opens or raises the video-message dialog.
    virtual void onVideoMailButton();

protected:
    // The screens as the restore sees them: their full geometries in order.
    virtual QList<QRect> screenGeometries() const;

private:
    QWidget* callConnectedAnchor() const override;
    double callScaleFactor() const override { return m_scaleFactor; }
    bool callRoomConnected() const override { return roomConnected(); }
    bool callMicOn() const override { return localMicOn(); }
    bool callSpeakerOn() const override { return localSpeakerOn(); }
    void toggleCallMic() override { onMicButton(); }
    void toggleCallSpeaker() override { onSpeakerButton(); }
    void switchCallAudioOn(bool startAudio) override;
    int callCameraState(int camera) const override;
    void toggleCallCamera(int camera) override;
    void callCameraOff(int camera) override;
    void applyCallPermissions() override { applyPermissions(); }
    void hideCallPopups() override { hideHoverPopups(); }
    void openCallSettings() override { onConfigButton(); }
    void leaveVideoMessage() override { onVideoMailButton(); }
    bool videoMessageOpen() const override;
    void ringForCall() override;
    void bringCallWindowForward() override;
    void closeCallWindow() override { close(); }
    void stopCallAlert() override { onStopFlashing(); }
    void askCallQuestion(const QString& text, std::function<void(bool)> answered) override;
    QList<QRect> callScreens() const override { return screenGeometries(); }

    HoverButton* m_callButton = nullptr;
    uint64_t m_lastEjectedUser = 0;
    std::unique_ptr<RoomCalls> m_calls;

    // ---- Room chat (roomWidgetChat.cpp) ----
public:
    ToolbarConfig& toolbarConfig() { return m_toolbarConfig; }

    static constexpr int kChatToastMs = 3000;
    // Assistant copy kinds: 0 and 1 the text assistant (1800), 2 the image assistant (1802).
    static constexpr int kAssistantImage = 2;

    RoomTab* chatTab() const { return m_chatTab; }
    ChatWidget* chatPanel() const { return m_chatPanel; }
    QuestionMgr* questionMgr() const { return m_questionMgr; }
    QAction* chatAction() const { return m_chatAct; }
    QAction* questionsAction() const { return m_questionsAct; }
    AlertButton* chatButton() const { return m_chatButton; }
    AlertButton* questionsButton() const { return m_questionsButton; }
    // The assistant request that copies an outgoing chat line's text (kinds above; others send nothing).
    void sendAssistantCopy(int kind, const QString& text);
    // The main window passes on the manager's text translation provider of the room and its key or
    // token (0 speech server, 1 manager server, 2 Microsoft Translator, 3 Google Cloud Translation).
    // Until then the manager server translates.
    void setTextTranslationProvider(int provider, const QString& key);
    int textTranslationProvider() const { return m_translationProvider; }
    // Reads "ChatLanguageCode" (default: the interface language) into the chat panel and its button.
    virtual void updateChatLanguage();
    const QString& chatLanguageCode() const { return m_chatLanguageCode; }
    bool historyLoading() const { return m_historyLoading; }
    int unreadChats() const;
    // The room session's chat and question notices.
    void onChatBulk(const QList<ChatRecord>& records) override;
    void onChatHistoryComplete() override;
    void onChatTyping(const QString& name) override;
    // A typing notice whose typer has left the room goes.
    void clearTypingOfAbsentUser();
    void onChatLine(const ChatRecord& record) override;
    void onChatDelete() override;
    void onQuestionAdded(QStandardItem* question, QStandardItem* answer, bool notify) override;
    void onPrivateChatBlocked(uint64_t userId) override;
    // The main window has just opened a private room with a contact: the window waits, connecting.
    void closeHostedVideo() override;
    void toggleChat() { onChatButton(); }
    void toggleQuestions() { onQmgrButton(); }
    // Shows the window as it was (maximised or normal), raised and active, unless it is active.
    void bringToFront();
    // Invites the users of the invitation selection, the pair members and the initial invitee: pop-ups
    // with the wait flag, e-mails to offline contacts (pair members offline or not contacts only when
    // allowOffline). True when at least one invitation went out.
    virtual bool inviteOtherUsers(bool waitForAnswer, bool allowOffline);

public slots:
    // Chat and questions.
    virtual void onChatButton();
    virtual void onQmgrButton();

    // Everything the chat panel sends: the assistant copy first, the invitation of an empty two-person
    // room, then the room session's send.
    void sendChatMessage(ObjMsg* message, bool flag);
    void onTranslateText(QString text, QString source, QString target);
    // A translated text for the chat panel (the main window calls it).
    virtual void onTranslationResult(QString text);
    void onClearChatAlert();
    void onPageCountChanged();

protected:
    // Whether the window is the active window, and whether it is minimised (the alerts read them).
    virtual bool chatWindowActive() const;
    virtual bool chatWindowMinimized() const;

private:
    QPointer<RoomContentView> m_centerStage;
    QAction* m_chatAct = nullptr;
    QAction* m_questionsAct = nullptr;
    AlertButton* m_chatButton = nullptr;
    AlertButton* m_questionsButton = nullptr;

    ToolbarConfig m_toolbarConfig;

    void buildChatTab();
    // The permission handler's chat step: the chat tab's panes and the panel's translation.
    void applyChatPermissions();

    RoomTab* m_chatTab = nullptr;
    ChatWidget* m_chatPanel = nullptr;
    QuestionMgr* m_questionMgr = nullptr;
    int m_translationProvider = 1;
    QString m_translationKey;
    QString m_chatLanguageCode;
    bool m_historyLoading = false;

    // ---- Content tree, stage, snapshots, sharing and file transfer (roomWidgetContent.cpp) ----
public:
    // The tool-bar buttons, menu entries and choices whose feature is pending stay hidden.
    void holdPendingControls();
    void holdPendingToolbarChoices(CustomizeToolbarDlg* dialog);

    static constexpr int kTreeReloadDelayMs = 120;
    // The room's content tree (null in a reduced layout) and the carousel of the current folder.
    ContentTree* contentTree() const override;
    ContentCoverFlow* contentCoverFlow() const { return m_contentCoverFlow; }
    // The item the user chose last, the web-tour link waiting to start, and whether the next item shown
    // follows a switch the user asked for.
    const Guid& selectedItemId() const { return m_selectedItemId; }
    const Guid& webTourItemId() const { return m_webTourItemId; }
    bool switchingContent() const { return m_switchingContent; }
    void setSwitchingContent(bool on) { m_switchingContent = on; }
    bool treeReloadPending() const { return m_treeReloadPending; }
    QTimer& treeReloadTimer() { return m_treeReloadTimer; }
    TimeKiller* timeKiller() const;
    void setTimeKillerArmed(bool on) { m_timeKillerArmed = on; }
    bool timeKillerArmed() const { return m_timeKillerArmed; }
    // The centre stage's pointer type (0 without a stage) and fit-to-page flag (false without one).
    int centerStagePointerType() const;
    bool centerStageStretch() const;
    // The window takes a drag at that point of the screen only of item-model rows (contacts) that come
    // from elsewhere; files and content items over the tree or the stage are left to them.
    bool acceptsDrag(const QMimeData* mime, const QPoint& at, const QObject* source) const;

    // The room's content changed (or a question went): the tree, its items and the item on the stage follow.
    void onContentTreeChanged() override;
    void onItemRemoved(const Guid& itemId) override;
    void onItemModified(const DBItem& item, bool refresh) override;
    void reloadContentTree() override;
    Guid currentStageContentId() override;
    void onQuestionRemoved() override;
    void refreshContentTree() override;
    void onContentItemRemoved(const Guid& itemId) override;
    // Window commands of the room session: the snapshot command, the desktop share, the content panel;
    // whether the current item is the one the left-pane survey shows; the whiteboard's close.
    void snap() override;
    void unclearNotify22() override;
    void unclearNotify23() override;
    bool onCurrentItemShown(const Guid& itemId) override;
    void openWhiteBoardItem() override;
    using QClientRoom::openWhiteBoardItem;
    StageBoard* stageBoard() const override;
    void refreshContentTreeItems() override;

public slots:
    // Content stage.
    virtual void onContentButton();
    virtual void snapRegion();
    virtual void snapDesktop();
    virtual void newSnapRegion();
    virtual void onNewSnapFinish(bool done);
    virtual void onSnapButton();
    virtual void onAddWbButton();
    virtual void onDeleteAll();
    virtual void onPageLeft();
    virtual void onPageRight();
    // Content tree.
    void onContentListView();
    void onContentIconView();
    void onContentRowsView();
    void onContentCoverFlowView();
    void onContentCoverFlowViewMenu(QAction* chosen);
    void onCoverFlowMenuBtn();
    void onContentMenuBtn();
    void reloadContentTreeTimer();
    void openTimeKiller();
    void gameOver();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class RoomContentTreeHost;
    void buildContentTree();
    // The carousel shows the folder of the room's current item.
    void rerootCoverFlow();
    // Files or content items dragged to that point of the screen over the tree or the stage are theirs.
    bool dragLeftToChild(const QMimeData* mime, const QPoint& at) const;

    ContentTree* m_contentTreeView = nullptr;
    ContentTreeHost* m_contentTreeHost = nullptr;
    ContentCoverFlow* m_contentCoverFlow = nullptr;
    QAction* m_listViewAct = nullptr;
    QAction* m_rowsViewAct = nullptr;
    QAction* m_coverFlowViewAct = nullptr;
    Guid m_selectedItemId;
    Guid m_webTourItemId;
    bool m_switchingContent = false;
    bool m_treeReloadPending = false;
    QTimer m_treeReloadTimer;
    QPointer<TimeKiller> m_timeKiller;
    bool m_timeKillerArmed = false;

    // ---- Network health, room keys, events and status strip (roomWidgetEvents, Health, Keys, Status.cpp) ----
public:
    RoomNetworkHealth& networkHealth() const { return *m_networkHealth; }
    uint8_t exitReason() const { return m_exitReason; }
    void setExitReason(uint8_t reason) { m_exitReason = reason; }
    const QString& eventName() const { return m_eventName; }

    static constexpr uint8_t kExitReasonEventOver = 3;
    static constexpr uint8_t kExitReasonEjected = 4;

    void clearTalkers();
    void onRoomProxyPing(uint32_t ms) override;
    void onRoomServerPing(uint32_t ms) override;
    void onContentOnline(bool online) override;
    // What the network health asks of the window.
    void reportMediaOverUdp(bool udp) override;
    bool detailedAudioLogging() const override;
    void giveUpUdp() override;
    void metricSecondPassed() override;
    bool linkLost() const override { return m_reconnecting; }
    bool healthIconsDark() const override { return m_darkTheme; }
    double healthIconScale() const override { return m_scaleFactor; }
    QWidget* healthPopupParent() override { return this; }
    QRect healthPopupRow() const override;
    void closeOtherPopups() override { hideHoverPopups(); }

    // Room keys (roomKeys.cpp) and the Invite menu (roomWidgetInvite.cpp).
    bool updateInviteMenu();
    RoomKeys& roomKeys() const { return *m_keys; }
    RoomKeyControls keyControls() const override;

    // Scheduled events, ejection and the close preparation.
    void startEventCountdown(uint64_t eventId, const QString& name, const QString& description, int secondsToStart);
    // The event the room was opened for (0: not an event room); end notices of other events are ignored.
    void setSessionEventId(uint64_t eventId) { m_sessionEventId = eventId; }
    uint64_t sessionEventId() const { return m_sessionEventId; }
    void onEventEnd(uint64_t roomId, uint64_t eventId, uint8_t type, uint32_t seconds) override;
    void onEventDeleted(uint64_t roomId, uint64_t eventId) override;
    void onEject(uint64_t userId, uint64_t byUserId) override;
    void endEvent(uint64_t eventId);
    void prepareClose();
    bool closePrepared() const { return m_closePrepared; }
    int prepareCloseRuns() const { return m_prepareCloseRuns; }
    int secondsToStart() const { return int(m_secondsToStart); }
    int secondsToEnd() const { return int(m_secondsToEnd); }
    bool extendDeclined() const { return m_extendDeclined; }
    VYesNoDialog* extendPrompt() const { return m_extendPrompt; }
    VDialog* eventStatusDialog() const { return m_eventStatusDialog; }
    VDialog* ejectDialog() const { return m_ejectDialog; }
    QLabel* eventLabel() const { return m_statusCompanionLabel; }

    // Status strip, room message and Press mode.
    void updateStatusStrip();
    void onSetRoomStatusMsg(const QString& text) override;
    void onPressState(uint64_t userId, bool safe) override;
    const QString& roomMessage() const { return m_roomMessage; }
    QLabel* roomMessageLabel() const { return m_statusMessageLabel; }
    EditTextDialog* roomMessageEditor() const { return m_roomMessageEditor; }
    QTimer* pressTimer() const { return m_pressTimer; }
    void startPressTimer();
    // The last Press state sent.
    bool pressFlag() const { return m_pressFlag; }

public slots:
    // Room keys and invitations.
    virtual void onQuickKey();
    virtual void onPresentationKey();
    virtual void onPersistentKey();
    virtual void onEvents();
    virtual void onInviteContact();
    virtual void onInviteByEmail();
    // Status strip and room.
    virtual void onEditStatus();

    void onExtendEventYes();
    void onExtendEventNo();
    void onEventStatusClosed();
    void onEditEvent();
    void onEditStatusOk();
    void onEditStatusClosed();
    void checkPressSafe();

protected:
    // The platform's Press query: always safe here.
    bool isPressSafe() const override { return true; }

private:
    QLabel* m_statusMessageLabel = nullptr;
    QLabel* m_statusCompanionLabel = nullptr;
    QString m_eventName;
    QString m_eventDescription;
    int64_t m_secondsToStart = 0;
    int64_t m_secondsToEnd = 0;
    uint8_t m_exitReason = 0;
    void setupHealthAndStatus();
    void eventCountdownStep();
    QString eventLogTail() const;
    void openEventStatusDialog(const QString& text, QWidget* parent, bool closesWindow);
    // The people list's role column and the audience view's event column, shown while an event runs.
    void showEventColumns(bool shown);
    // A local recording takes played audio only while the talker list holds somebody.
    void feedRecorderSpeakerAudio();

    std::unique_ptr<RoomNetworkHealth> m_networkHealth;

    bool m_eventsRequested = false;
    std::unique_ptr<RoomKeys> m_keys;

    uint64_t m_sessionEventId = 0;
    uint64_t m_extendEventId = 0;
    QPointer<VYesNoDialog> m_extendPrompt;
    bool m_extendDeclined = false;
    QPointer<VDialog> m_eventStatusDialog;
    QPointer<VDialog> m_ejectDialog;
    bool m_closePrepared = false;
    int m_prepareCloseRuns = 0;

    QString m_roomMessage;
    QPointer<EditTextDialog> m_roomMessageEditor;
    QTimer* m_pressTimer = nullptr;
    bool m_pressFlag = false;
    // The user asked for the settings from this window (an ejection closes them).
    bool m_settingsRequested = false;

    // ---- Hands, applause, away and polls (roomWidgetHands.cpp, roomWidgetPolls.cpp) ----
public:
    bool handRaised() const { return m_handRaised; }
    void setHandRaised(bool up) { m_handRaised = up; }
    QTimer* applauseTimer() const { return m_applauseTimer; }

    static constexpr int kApplauseMs = 2000;
    static constexpr int kHandUpToastMs = 3000;
    void onHandDown(uint64_t userId) override;
    void onHandsUpChanged() override;
    // A repeated away state of a user changes nothing (the room relays the own state back too).
    void onUserAwayInRoom(uint64_t userId, bool away) override;
    // The hand-up queue menu for a row of the queue (an invalid index: no row).
    void handUpQueueMenu(const QModelIndex& index);
    // Fills the menu; the user of the row, 0 for none.
    uint64_t buildHandUpQueueMenu(QMenu& menu, const QModelIndex& index);
    void actOnHandUpChoice(QAction* chosen, uint64_t userId);
    HandupQueue* handUpQueue() const;
    HandupWindow* handUpWindow() const;
    QAction* handDownAct() const { return m_handDownAct; }
    QAction* allHandsDownAct() const { return m_allHandsDownAct; }
    bool away() const { return m_away; }
    bool blockingPrivateChat() const { return m_blockingPrivateChat; }

    void onYesNoShow(bool show) override;
    void onYesNoClear(ObjMsg* msg) override;
    void onPollResult(int yesCount, int noCount, int people) override;
    void onPollStateChanged(int vote) override;
    YesNoBtnWidget* pollButtons() const;
    YesNoWidget* pollResults() const;
    RoomConfigDialog* roomConfigDialog() const;
    // Writes the options (id and on) and sends them; false, writing nothing, while the room is not
    // connected, and false when the room session kept no options.
    bool handRoomOptions(const QList<QPair<RoomPermission, bool>>& options);

public slots:
    virtual void onAway();
    virtual void onBlockPrivateChatAct();
    // Hands and applause.
    virtual void onHandup();
    void onApplaud() override;
    virtual void onApplauseTimer();

    // The applaud button and "A&pplaud" (onApplaud itself is someone's applause relayed by the room).
    virtual void applaud();
    void sendAllHandsDown();
    void onYesNoClear();
    void onYesNoClose();
    void onRoomConfig();

private:
    std::unique_ptr<SoundPlayer> m_applauseSound;
    QAction* m_applaudAct = nullptr;
    QAction* m_raiseHandAct = nullptr;
    AlertButton* m_handButton = nullptr;
    ApplauseMeter* m_applauseMeter = nullptr;
    QTimer* m_applauseTimer = nullptr;
    bool m_handRaised = false;

    void buildHandUpQueue();
    void buildPollWidgets();
    void setHandDisplays(bool raised);
    // The permission run's steps for the hand-up queue (22), the raised hand (24), the poll panel's
    // manage buttons (21) and the configuration dialog (19).
    void applyHandUpPermissions();
    void refreshHandUpDisplays();
    void applyHandUpScaleFactor();
    void applyPollPermissions();
    void applyRoomConfigPermissions();
    void reloadRoomConfigDialog();
    void noPermissionNotice();

    QPointer<HandupQueue> m_handUpQueue;
    QPointer<HandupWindow> m_handUpWindow;
    QAction* m_handDownAct = nullptr;
    QAction* m_allHandsDownAct = nullptr;
    QPointer<YesNoBtnWidget> m_pollButtons;
    QPointer<YesNoWidget> m_pollResults;
    QPointer<RoomConfigDialog> m_roomConfigDialog;
    bool m_away = false;
    bool m_blockingPrivateChat = false;

    // ---- Inviting contacts into the room (roomInvitations.cpp; the window's part in roomWidgetInvite.cpp) ----
public:
    RoomInvitations& invitations() const { return *m_invitations; }
    void onContacts(const QString& json) override;
    void onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString& telephone, const QString& name,
        UserMode mode, const QList<InviteRole>& roles) override;
    AbstractDragInviteWaitDialog* showInviteWaitDialog(uint64_t inviteeId, const QString& name) override;
    void onContactPresenceChanged(BuddyItem* contact) override;
    QMenu* moveToRoomMenu() const { return m_moveToRoomMenu; }
    RoomInviteControls inviteControls() const override;

public slots:
    void getAvailableRooms();

protected:
    void dropEvent(QDropEvent* event) override;
    bool isInPeoplePane(const QObject* object) const override;

private:
    // With permission 53 an empty "Move to room" menu is filled; without it the menu is emptied.
    void updateMoveToRoomMenu();

    std::unique_ptr<RoomInvitations> m_invitations;

    // ---- Room window lifecycle (roomWidgetLifecycle.cpp) ----
public:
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
    bool lossReported() const { return m_lossReported; }
    bool firstCloseDone() const { return m_firstCloseDone; }
    bool destroyRequested() const { return m_destroyRequested; }
    // The print dialog or preview of the window, while open (closing waits for it).
    void setPrintPreview(QWidget* preview) { m_printPreview = preview; }
    QTimer* clearTalkersTimer() const { return m_clearTalkersTimer; }
    // Single-shot timers of the lifecycle: the delayed loss report, the close (or its print-preview
    // retry) and the exit after the first close.
    QTimer& lossReportTimer() { return m_lossReportTimer; }
    QTimer& closeTimer() { return m_closeTimer; }
    QTimer& exitTimer() { return m_exitTimer; }
    QTimer& toolbarCloseTimer() { return m_toolbarCloseTimer; }

public slots:
    virtual void closeRoom();

    void reportLostRoomConx();
    void onCloseRetry();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The engine's state, as the lifecycle and the permissions read it.
    virtual bool roomConnected() const { return isConnected(); }
    virtual bool localMicOn() const { return isMicOn(); }
    virtual bool localSpeakerOn() const { return isSpeakerOn(); }

private:
    QTimer m_toolbarCloseTimer;
    QPointer<QWidget> m_peoplePane;
    QPointer<QWidget> m_roomTab;

    void teardownForLostConnection();
    // Cameras that are on or starting go off, and a running share stops.
    void stopLocalCamerasAndShare();
    // Leaves at once, without the close question or the exit pass (an event's end, an ejection, a full
    // room): the window hides, audio and the meeting stop, and the engine stops now or after an exit.
    void closeAtOnce(EngineStop stop);
    // Closes for a full room: the window goes without a second exit.
    void closeForFullRoom(uint16_t extra);
    QString roomServerLogText() const;
    // Calls that later features answer; each does nothing until its feature lands.
    void prepareCloseHook();
    // Hides the views of the list that exist.
    static void hideViews(std::initializer_list<RoomContentView*> views);
    // A question that runs no loop of its own, for the window may close or go while it is open:
    // application-modal, deleted once answered, the answer (accepted or not) handed to the function. A
    // close dismisses the questions still open, unanswered.
    VBasicDialog* askQuestion(const QString& text, int buttons, std::function<void(bool)> answered);
    void dismissQuestions();
    // Before the close takes the breakout rooms along; OK closes again, agreed.
    void askCloseWithBreakouts();

    bool m_inRoom = false;
    bool m_reconnecting = false;
    bool m_reEntry = false;
    bool m_goToRoomMarked = false;
    bool m_lossReported = false;
    bool m_firstCloseDone = false;
    bool m_destroyRequested = false;
    bool m_closeRetryPending = false;
    QList<QPointer<VBasicDialog>> m_questions;
    QPointer<VBasicDialog> m_breakoutCloseQuestion;
    bool m_breakoutCloseAgreed = false;
    QPointer<QWidget> m_printPreview;
    QTimer* m_clearTalkersTimer = nullptr;
    QTimer m_lossReportTimer;
    QTimer m_closeTimer;
    QTimer m_exitTimer;
    bool m_lifecycleTimersReady = false;
    void readyLifecycleTimers();
    QString m_chatLanguage;

    // Every video tile leaves the room's list and is deleted later.
    void dropAllVideoTiles();
    // Share tiles shown as windows of their own close with the room window.
    void closeFloatingTiles();

    // ---- People menu (roomWidgetPeople.cpp) ----
public:
    void setPeoplePaneOpen(bool open) { m_peoplePaneOpen = open; }
    bool peoplePaneOpen() const { return m_peoplePaneOpen; }
    void setPeopleMenuHandler(QAction* action, PeopleMenuHandler handler);
    // Fills the menu for the index; false (the menu stays empty) for an index whose row the people model
    // does not hold.
    bool buildPeopleMenu(QMenu& menu, const QModelIndex& index, PeopleTarget& target);
    // Builds the menu, runs it at the pointer and acts on the choice.
    void peopleContextMenu(const QModelIndex& index);
    void actOnPeopleChoice(QAction* chosen, const PeopleTarget& target);
    void ejectUser(uint64_t userId);
    void emailUser(const QString& address);
    void startPrivateChat(uint64_t userId);
    // Four dot-separated numbers compared in order; false for a version that is not four numbers.
    static bool versionAtLeast(const QString& version, const QString& minimum);
    void removeUserPointers(uint64_t userId);
    QModelIndex currentPeopleIndex() const;
    QModelIndex selectedPeopleIndex() const override { return currentPeopleIndex(); }
    RoomPeopleWidget* peoplePane() const;
    PeopleView* peopleView() const;
    QMenu* breakoutMenu() const { return m_breakoutMenu; }
    ProfileWidget* profileDialog() const;
    // The for-all check boxes changed (the pane's slots call these).
    void audioForAllBoxChanged(bool checked);
    void videoForAllBoxChanged(bool checked);
    void applyPeoplePermissions();
    // The people pane follows the window's scale.
    void applyPeopleScaleFactor();
    uint64_t eventId() const { return m_eventId; }

    // Room events.
    void onUsersChanged(bool entered, const QString& name, uint64_t userId) override;
    void onUserEntered(uint64_t userId) override;
    void onRoomUserData() override;
    void onEventInfo(uint64_t eventId, uint64_t secondId, const QString& name, uint32_t secondsToStart,
        const QString& description, uint16_t eventValue) override;
    void onUserNameChanged(uint64_t userId, const QString& name) override;
    void onParticipantPermissionsChanged() override;
    void showUserProfile(uint64_t userId) override;
    // The room's answer to a profile request: an open profile of that user shows the record anew.
    void onGetUserProfileResp(UserRecord* user) override;
    void onSupportAgentRequest(uint64_t userId, const QString& text1, const QString& text2, uint16_t kind,
        const QString& text3, const QString& text4) override;
    // The local user's new name (from the main window).
    virtual void changeUserName(const QString& name);
    // A user's picture (JPEG bytes) arrived.
    virtual void onUserPicture(uint64_t userId, const QByteArray& bytes);
    // Rebuilds the "To brea&kout..." submenu from the breakout rows (role 256 text, role 258 id).
    void rebuildBreakoutMenu(const QAbstractItemModel* breakouts);
    QAction* startPollAct() const { return m_startPollAct; }
    QAction* closePollAct() const { return m_closePollAct; }
    QAction* resetPollAct() const { return m_resetPollAct; }
    QAction* configureRoomAct() const { return m_configureRoomAct; }

public slots:
    virtual void onPeopleButton();
    virtual void onShowAudienceDetail();
    virtual void onShowBreakouts();

    void onPeopleTools();
    void onAudioForAllClicked();
    void onVideoForAllClicked();
    void onViewAudioVideoControlsInPeopleHeader();
    void onViewPeopleImages();
    void onEjectAllYes();
    void onEjectParticipantsYes();
    void onProfileClosed();
    void onStopFlashing();

protected:
    // The breakout rows of the room's breakout area.
    virtual const QAbstractItemModel* breakoutRows() const { return breakoutModel(); }

private:
    std::unique_ptr<SoundPlayer> m_roomEnterSound;
    QPointer<QWidget> m_peopleView;

    void createPeopleMenuActions();
    void buildPeoplePane();
    void setForAllFromOptions();
    void sendEject(uint16_t opcode, const char* what, uint64_t userId);
    void changeRoleOf(const PeopleTarget& target, bool presenter);
    // The microphone and camera override sub-menus for a participant of an ordinary room, each checked at
    // the user's override; the people menu and the hand-up queue's menu both offer them.
    void addOverrideMenus(QMenu& menu, const UserRecord& user);
    void setOverrideMenu(
        QAction* allow, QAction* disallow, QAction* byDefault, int override, RoomPermission roomOption);
    void askBreakout(QAction* chosen, const PeopleTarget& target);
    void peopleNotice(const QString& text);

    QHash<QAction*, PeopleMenuHandler> m_peopleMenuHandlers;
    QAction* m_micForAllAct = nullptr;
    QAction* m_videoForAllAct = nullptr;
    QAction* m_showAvControlsAct = nullptr;
    QAction* m_viewPeopleImagesAct = nullptr;
    QMenu* m_breakoutMenu = nullptr;
    bool m_forAllBoxesReact = true;
    uint64_t m_eventId = 0;
    QPointer<ProfileWidget> m_profileDialog;
    QPointer<AudienceDetailDialog> m_audienceDetail;
    QPointer<QAction> m_blankIconAction;
    bool m_initialPeopleListDone = false;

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
    QVector<PermissionOverride> permissionOverrides() const;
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
    QAction* m_peopleAct = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_peopleButton = nullptr;
    bool m_peoplePaneOpen = false;

    // ---- Permissions and meeting roles (roomWidgetPermissions.cpp) ----
public:
    void setContentPaneOpen(bool open) { m_contentPaneOpen = open; }

    void applyPermissions() override;
    // Recording controls are allowed with RecordOnClient, or RecordOnServer together with ModifyContent.
    bool recordingAllowed() const;
    // Media tiles show their snapshot buttons once the room settings arrived and Snapshots is held.
    bool snapshotButtonsAllowed() const;
    // The audio bridge: not a participant, and BridgeCalls, or TelephoneBridge with an audio-bridge setting.
    bool audioBridgeAllowed() const;
    // The actions menu has an entry this member may use.
    bool actionsMenuWanted() const;
    bool firstApplication() const { return m_firstApplication; }
    bool contentPaneOpen() const { return m_contentPaneOpen; }
    int permissionRuns() const { return m_permissionRuns; }

public slots:
    void updateRoomControlPermissions();

signals:
    void mgrMsg(ObjMsg* msg);
    void settings();
    void playSound();
    void stopPlaySound();
    void playRoomEnterSound();
    void stopPlayRoomEnterSound();

private:
    HoverButton* m_speakerButton = nullptr;

    // Calls into features of other areas; each is marked where it waits for its feature.
    void permissionHooks(int step);

    bool m_firstApplication = true;
    bool m_contentPaneOpen = false;
    int m_permissionRuns = 0;
    // The question manager's rights and the questions button's count of new questions.
    void applyQuestionPermissions();

    // ---- Recording (roomWidgetRecording.cpp) ----
public:
    // The room's recording callbacks go to the recording (the bridge's).
    void onRecordingStatus(uint32_t status, uint64_t userId, const QString& name, bool onServer) override;
    void onRecordingStopped(uint64_t userId) override;
    void onRecServerStatus(uint32_t online) override;
    void onRecordingThreadFinished(VThreadMsg* msg) override;
    // What the tool bar reaches of the room.
    virtual void setAudioRecordingFlags(bool recording, bool postMicrophone);
    void setRecordSpeakerAudio(bool on) { recordSpeakerAudio(on); }
    virtual void sendRecordingKeepAlive();
    bool recordingRoomConnected() const { return roomConnected(); }
    // Switches off the room's devices whose buttons are hidden (the tool bar's mirrors go with it).
    void switchOffHiddenDevices();

    // ---- RoomRecordingHost ----
    QAction* recordingAction() const override { return m_recordingControlsAct; }
    QLabel* recordingIndicatorLabel() const override;
    RecordToolBar* createRecordToolBar() override;
    void relayoutForRecording() override { relayout(); }
    void prepareRecordingBotWindow() override;
    QList<MediaWidget*> recordingTiles() const override { return mediaTiles(); }
    QList<QWidget*> recordingContentPanes() const override;
    int recordingTopInset() const override;
    void paintRecordingBackground(QPainter& painter, const QSize& size) override { paintBackground(painter, size); }
    QImage recordingPointerImage() const override { return pointerImage(); }

public slots:
    // The top bar's recording entry and indicator.
    virtual void onShowRecordingToolbar();
    virtual void onRecordingStatusClicked();

protected:
    // Where the recording's room window grabs; tests give one of their own.
    QWidget* recordingMainArea() const override;
    // A media tile carries annotations (on the tile or on its drawing surface).
    bool tileHasAnnotations(MediaWidget* tile) const override;
    QPoint recordingCursorPos() const override;
    VMsgReceiver* makeRecorder(const QString& folder) override;
    // The room's content tree as the recording's upload reaches it (null without one).
    ContentImporter* contentImporter() const override;

private:
    QPointer<QWidget> m_contentTree;
    QAction* m_recordingControlsAct = nullptr;
    ClickableLabel* m_recordingStatusLabel = nullptr;

    // ---- Device remote control, remote clipboard and system information (roomWidgetRemote.cpp) ----
public:
    AvRemoteControl* avRemoteControl() const { return m_avRemoteControl; }
    // Another participant's remote settings of the local audio and video go to the controller.
    void onAvRemoteStarted(uint64_t senderId, bool accepted) override;
    void onAvRemoteSettings(uint64_t senderId, const AvRemoteSettings& settings) override;
    void onAvRemoteEnableMic(uint64_t senderId, bool on) override;
    void onAvRemoteEnableSpeaker(uint64_t senderId, bool on) override;
    void onAvRemoteEnableCamera(uint64_t senderId, bool on) override;
    void onAvRemoteEnableLight(uint64_t senderId, bool on) override;
    void onAvRemoteMicVolume(uint64_t senderId, uint32_t volume) override;
    void onAvRemoteSpeakerVolume(uint64_t senderId, uint32_t volume) override;
    void onAvRemoteCameraZoom(uint64_t senderId, uint32_t zoom) override;
    void onAvRemoteResolution(uint64_t senderId, uint32_t width, uint32_t height) override;
    // A participant who leaves ends a control of that participant (called when a user leaves).
    void stopAvRemoteControlOf(uint64_t userId);
    // Someone asks for this user's system information; this user's own request was declined.
    void onRequestSystemInfo(uint64_t requesterId) override;
    void onRequestSystemInfoDenied() override;
    uint64_t sysInfoRequester() const { return m_sysInfoRequester; }
    VYesNoDialog* sysInfoDialog() const { return m_sysInfoDialog; }

public slots:
    void onRequestAvRemoteControl(
        quint64 aSelectedUserId, QString aSelectedUserName, bool aControlAudio, bool aControlVideo, bool aControlLight);
    void onGetSystemInfo(quint64 targetUserId);
    void onGetSystemInfoOK();
    void onGetSystemInfoNo();
    void onGetSystemInfoClosed();

protected:
    // Whether the audio/video remote controller can take a request now (roomWidgetRemote.cpp).
    virtual bool avRemoteControlReady() const;

private:
    void setupRemoteHelp();

    AvRemoteControl* m_avRemoteControl = nullptr;
    uint64_t m_sysInfoRequester = 0;
    QPointer<VYesNoDialog> m_sysInfoDialog;

    // ---- Screen scale and overlays (roomWidgetScale.cpp) ----
public:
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
    void setAnimateOverlays(bool animate) { m_animateOverlays = animate; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeOverlays();
    void moveOverlay(QWidget* widget, const QRect& to, int durationMs);
    bool m_animateOverlays = false;
    QPointer<QWidget> m_micPopup;
    QPointer<QWidget> m_shareWindowHint;
    QHash<QWidget*, QPointer<QPropertyAnimation>> m_geometryAnimations;
    HoverButton* m_shareWindowButton = nullptr;
    // Tool-bar holder.
    ToolbarWidget* m_toolbarHolder = nullptr;

    // ---- Screen sharing from the room window: what the sharing asks of it (roomWidgetShare.cpp) ----
public:
    // Another participant paused his share (or camera): its tile says so until pictures come again.
    void onPauseVideo(uint16_t streamId, uint64_t ownerId) override;
    // The top bar's share and snapshot controls.
    HoverButton* shareWindowButton() const { return m_shareWindowButton; }
    QAction* shareScreenAction() const { return m_shareScreenAct; }
    QAction* snapScreenAction() const { return m_snapScreenAct; }
    QPushButton* shareButton() const { return m_shareButton; }
    QPushButton* snapButton() const { return m_snapButton; }
    QMenu* stopSharingMenu() const { return m_stopSharingMenu; }
    // The room window's Press hook.
    bool pressModeRunning() const override { return pressTimer() != nullptr; }

private:
    RoomShareControls shareControls() const override;
    void refuseShareOnWayland() override;
    void hideSharePopups() override;
    void rememberWindowStateForShare() override;
    void shareSessionEnded() override;
    QList<MediaWidget*> shareTiles() const override;

    // ---- The stage: its views, the current item, tools and pointers (roomWidgetStage.cpp, roomStage.h) ----
public:
    // The views of the centre and of the left pane, which of them shows the room's current item, and the
    // stage's tools; the window's content callbacks below hand their events over to it.
    RoomStage& stage() const { return *m_roomStage; }
    // The current item: its data still awaited, then its record and data at hand; a changed block.
    void onUrlItemLoading(const DBItem& item) override;
    void onVideoMessageItem(const DBItem& item, DBData* data) override;
    void onDataModified(DBData* data) override;
    // The room's bookmark and start page, marked in the tree.
    void onAddBookmarks(const QList<Guid>& itemIds) override;
    void onClearBookmarks(const QList<Guid>& itemIds) override;
    void onSetStartupContentId(const Guid& itemId) override;
    void onLaunchForAll(const Guid& itemId, const QString& text) override;
    void openUrl(const QString& text) override;
    void onOpenProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes) override;
    void onProfileItemDeleted(const Guid& itemId) override;
    void onSurveyItemDeleted(const Guid& itemId) override;
    void onTimerItemDeleted(const Guid& itemId) override;
    void onGetRecordingUrlResp(const Guid& itemId, const Guid& recordingId, const QString& language, uint8_t flag,
        uint32_t number, const QString& text, const QString& address) override;
    void showHostedVideoProperties(const Guid& itemId) override;
    void showUrlProperties(const Guid& itemId) override;
    void showSearchTags(const Guid& itemId) override;

protected:
    // The search-tags dialog of the item (with a done() signal).
    virtual QWidget* makeSearchTagsDialog(const Guid& itemId);
    // A new thumbnail reaches the carousel.
    void onThumbnailShown(const Guid& itemId, const QPixmap& picture) override;

private:
    friend class RoomWidgetStageWindow;
    // The stage and the file page, before the content tree; the stage's video-message view.
    void buildStage();
    std::unique_ptr<RoomStage> m_roomStage;

    // ---- Dark and light styling (roomWidgetStyle.cpp) ----
public:
    // One colour entry of the room's theme: kind, tone, red, green, blue. Only kind 1 counts: it sets the
    // room background and the dark flag (tone 2).
    void applyThemeColour(const QByteArray& entry);
    // Restyles the top bar, the tool bars and the panes for the dark flag.
    void applyThemeStyle();

    // The shared button styles.
    static const QString kDarkFlatButtonStyle;
    static const QString kLightFlatButtonStyle;
    static const QString kCloseButtonStyle;
    static const QString kDarkCallButtonStyle;
    static const QString kLightCallButtonStyle;
    static const QString kTransparentScrollBarStyle;

private:
    // The audio/video button styles: off and on, dark and light, with the window's corner radius.
    QString m_avOffDarkStyle;
    QString m_avOnDarkStyle;
    QString m_avOffLightStyle;
    QString m_avOnLightStyle;

    QString avButtonStyle(bool on);

    // ---- Room timers (roomStageTimers.cpp) ----
public:
    void onTimerState(const Guid& itemId, uint8_t displayArea, const QString& name, const QString& message,
        int32_t duration, int32_t value, bool countUp, bool running, bool closing) override;
    // A block the room sent also fills a properties dialog that waits for it.
    void onDataDownloaded(DBData* data) override;

private:
    // The content tree's properties dialogs close unsaved.
    void closeContentDialogs();

    // ---- Tool bar and its configuration (roomWidgetToolbar.cpp) ----
public:
    // Tool-bar state read by the overlay placement.
    bool toolbarExpanded() const { return m_toolbarExpanded; }
    void setToolbarExpanded(bool expanded) { m_toolbarExpanded = expanded; }
    // Sets the options that the option text (a JSON object) names; anything else changes nothing.
    static void parseDisplayOptions(const QString& text, DisplayOptions& options);
    // Reads the stored configuration of the session kind, the option text and the role's defaults.
    void loadToolbarConfig(const QString& optionText, int meetingRole) override;
    void showMoreButtons(bool show, bool store);
    const DisplayOptions& displayOptions() const { return m_displayOptions; }
    const QString& roomOptionText() const { return m_roomOptionText; }
    CustomizeToolbarDlg* customizeToolbarDlg() const { return m_customizeToolbarDlg; }

public slots:
    // People pane, its menu and tool-bar configuration.
    virtual void onPeopleConfigToolButton();
    virtual void onMoreButtons();
    virtual void onEnteredToolbar();
    virtual void onCustomizeToolbar();

    void onCustomizeToolbarUpdated();
    void onCustomizeToolbarDlgClosed();
    void closeToolBar();

private:
    bool m_toolbarExpanded = true;
    QPushButton* m_toolConfigButton = nullptr;

    void updateMoreButtonLook();
    DisplayOptions m_displayOptions;
    QString m_roomOptionText;
    // A child of the window, made at the first request.
    CustomizeToolbarDlg* m_customizeToolbarDlg = nullptr;

    // ---- Top bar (roomWidgetTopBar.cpp) ----
public:
    // A toast beside the window: title, text, link text, picture and lifetime in milliseconds.
    void showToast(
        const QString& title, const QString& text, const QString& linkText, const QPixmap& picture, int durationMs);
    // The snap menu's desktop entry for a desktop of that many screens.
    static QString snapDesktopText(int screenCount);
    // Every action of the top bar, in the order of creation.
    const QList<QAction*>& topBarActions() const { return m_topBarActions; }
    QLabel* quickKeyLabel() const { return m_quickKeyLabel; }

public slots:
    void onTheme();
    // Asks the main window for the settings dialog (settings()).
    void onConfigButton();

    // The slots below are the receivers of the top bar's controls. Each is specified with its own feature
    // and gets its behaviour there; they are virtual so that a feature may be answered elsewhere.

private:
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
    QAction* m_contentAct = nullptr;
    QAction* m_shareScreenAct = nullptr;
    QAction* m_stopSharingAct = nullptr;
    QAction* m_themeAct = nullptr;
    QAction* m_snapScreenAct = nullptr;
    QAction* m_snapRegionAct = nullptr;
    QAction* m_snapDesktopAct = nullptr;
    QAction* m_quickSnapAct = nullptr;
    QAction* m_fileTransferAct = nullptr;
    QAction* m_roomMessageAct = nullptr;
    QAction* m_exitRoomAct = nullptr;
    QAction* m_joinBridgeAct = nullptr;
    // Shown instead of the join action while another member's bridge call runs.
    QAction* m_hangUpBridgeAct = nullptr;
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
    QLabel* m_quickKeyLabel = nullptr;
    QPushButton* m_minButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    // Tool-bar row.
    QWidget* m_toolbarRow = nullptr;
    HoverButton* m_moreButton = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QPushButton* m_contentButton = nullptr;
    QPushButton* m_applauseButton = nullptr;
    QPushButton* m_whiteboardButton = nullptr;
    QPushButton* m_snapButton = nullptr;
    QPushButton* m_shareButton = nullptr;
    QPushButton* m_roomKeyButton = nullptr;
    QPushButton* m_recordButton = nullptr;
    VProgressBar* m_bridgeLevelBar = nullptr;
    QPushButton* m_deleteAllButton = nullptr;
    // Media-buttons widget.
    ToolbarWidget* m_mediaButtons = nullptr;
    QLabel* m_perfWarnLabel = nullptr;
    QLabel* m_pressLabel = nullptr;
    bool m_restoredMenuBarAttribute = false;

    // ---- Video panel and video tiles (roomWidgetVideo.cpp) ----
public:
    VideoPanelWidget* videoPanelWidget() const { return m_panel; }
    CenterStageWidget* centerStageWidget() const { return m_stage; }
    // The widget whose children the docked camera tiles are: the centre stage in position Center, the
    // panel otherwise.
    QWidget* tileParent() const { return m_tileParent; }
    // The room session's media tiles, in list order.
    QList<MediaWidget*> mediaTiles() const;
    int cameraTileCount() const;
    // Remembers the widget as the tile parent and moves every camera tile into it, showing each.
    void moveCameraTiles(QWidget* parent);
    void cleanLeftPane(bool resize);
    void cleanCenterStage();
    // The fit-to-page mode the next share tile takes, once (set when share tiles are taken down).
    void rememberShareFit(bool fit)
    {
        m_nextShareFit = fit;
        m_hasNextShareFit = true;
    }

    // A video stream starts or stops; the local camera; the video panel's layout.
    void onStartVideo(uint16_t streamId, uint64_t ownerId, uint8_t streamType, uint8_t codec, const QString& text,
        uint32_t width, uint32_t height) override;
    void onStopVideo(uint16_t streamId, uint64_t ownerId) override;
    bool startLocalVideo(bool on, int camera) override;
    void setVideoLayout(int position) override;
    // The display options, picture in picture and the video panel's layout apply again.
    virtual void onDisplayOptionsChanged();
    virtual void setPicInPic();
    virtual void relayoutVideoPanel();
    // The screen a share window opens on: the room window's, else the primary one.
    virtual QScreen* shareWindowScreen() const;
    // A share window of a stream of that size on an available area: its size.
    static QSize shareWindowSize(int streamWidth, int streamHeight, const QSize& available);

public slots:
    void onVideoPanelLayoutChanged(VideoPanelLayout layout);
    void onMoveVideoPosition(VideoLayouts position);
    void onPicInPicChanged(bool on);
    void onMediaWidgetDragBegin(ushort streamId, qulonglong userId, int x, int y);
    void onMediaWidgetDragMove(ushort streamId, qulonglong userId, int x, int y);
    void onMediaWidgetDragEnd(ushort streamId, qulonglong userId, int x, int y);

private:
    void buildVideoPanel();
    void dockVideoPanelLeft(QWidget* panel);
    void connectTile(MediaWidget* tile);
    void updatePeopleIndicators(uint64_t userId, bool stoppedShare);
    void setPeopleIndicator(uint64_t userId, int kind, bool on);
    // The panel's side of a local camera going off, before the camera stops: a panel window hides (it
    // shows again when the position is applied once more and other camera tiles remain) and an own tile
    // shown as a picture-in-picture inset goes back to the tile parent.
    void cameraOffPanelSteps(uint16_t streamId);
    // The session let go of the own tile of a stopped camera: it leaves the panel and is deleted later.
    void takeDownOwnTile(MediaWidget* tile);
    // The centre stage applies the panel's current position again.
    void reapplyVideoPosition();

    CenterStageWidget* m_stage = nullptr;
    VideoPanelWidget* m_panel = nullptr;
    RoomStageHost* m_stageHost = nullptr;
    QPointer<QWidget> m_tileParent;
    bool m_nextShareFit = false;
    bool m_hasNextShareFit = false;

    // ---- After the settings window closes (roomWidgetSettings.cpp) ----
public:
    // The main window calls it on every open room once its settings window is gone: the room takes the
    // saved preferences, and an invitation that waited for the e-mail choice goes on once it is made.
    virtual void onSettingsDlgClosed();

    // ---- The whiteboard on the stage (roomStageBoard.cpp) ----
public:
    WhiteBoard* whiteBoardView() const override;
    void onWhiteBoardTextStarted() override;

    // ---- Audio bridge (roomAudioBridge.h; the window's side in roomWidgetSip.cpp) ----
public:
    RoomAudioBridge& audioBridge() const { return *m_audioBridge; }
    void onSipAnswered() override;
    void onSipCallState(ObjMsg* msg) override;

private:
    RoomBridgeControls bridgeControls() const override;
    bool bridgeJoinOffered() const override;
    bool bridgeRoomConnected() const override { return roomConnected(); }
    bool bridgeDarkTheme() const override { return m_darkTheme; }
    double bridgeScaleFactor() const override { return m_scaleFactor; }
    QString bridgeLogText() const override { return roomServerLogText(); }
    void bridgeCallerChanged() override;

    // Declared late: the start dialog goes before the rest of the window, while the window can still
    // answer it.
    std::unique_ptr<RoomAudioBridge> m_audioBridge;

    // ---- Room surveys (roomStageSurveys.cpp) ----
public:
    void onSurveyData(
        const Guid& itemId, uint8_t flag, const QString& text, uint32_t length, const uint8_t* bytes) override;
    void onSurveyStart(const Guid& itemId) override;
    void onSurveyStop(const Guid& itemId, bool flag) override;
    void onSurveyShare(const Guid& itemId, bool flag) override;
    void onSurveyClear(const Guid& itemId) override;
    void onSurveyResults(
        const Guid& itemId, uint32_t participants, uint32_t voters, const QList<uint32_t>& counts) override;

    // ---- Video messages (roomWidgetVideoMail.cpp) ----
    friend class VideoMailTestAccess;

public:
    // The open video-message dialog (null when none, or when the open one is not a message dialog).
    VideoMail* videoMailDialog() const override;
    // A recording dialog on a fresh stream id, with the loopback audio and camera one for it.
    void openVideoMail(bool recordFlag, bool startCamera);
    void setVideoMailAudio(bool on);
    // A message item whose data is awaited (the transfer view) and one whose data arrived (playback);
    // both only for the item this user selected.
    void showVideoMessageLoading(const DBItem& item);
    void openReceivedVideoMessage(const DBItem& item, DBData* data);
    void onAudioMessage(ObjMsg* msg) override;
    // A lost link pauses a running recording.
    void stopVideoMessageRecording();

public slots:
    void onVideoMailCommand(int command);
    void onCloseVideoMailDlg(VideoMail* dialog);
    void onAudioFromVideoMail(ObjMsg* msg);

protected:
    void videoMessageFrame(CapturedFrame* frame, int camera) override;
    void closeSentVideoMail() override;
    void inviteAfterRecordedMessage() override;

private:
    void connectVideoMail(VideoMail* dialog);
    QString videoMailRecipient() const;
    // The item the stage shows becomes the current one again once the dialog is gone.
    void restoreStageItemAfterVideoMail();

    // ---- Content export notice (roomExportNotice.cpp) ----
public:
    RoomExportNotice& exportNotice() const { return *m_exportNotice; }

private:
    std::unique_ptr<RoomExportNotice> m_exportNotice;

    // ---- Shared notes (roomStageNotes.cpp) ----
public:
    void onTextCursorPos(const Guid& dataId, uint32_t position) override;
    void onTextNotes(const Guid& dataId, const QByteArray& payload, uint32_t position) override;
    void onTextSelected(const Guid& dataId, uint32_t start, uint32_t end) override;
    void onTakeNotesEdit(uint64_t userId, const QString& name) override;

    // ---- Centre-stage tools and pointers (roomStageTools.cpp); snapshots (roomWidgetStageTools.cpp) ----
public:
    static constexpr int kSnapDesktopDelayMs = 10;
    static constexpr int kQuickSnapDelayMs = 500;
    static constexpr int kSnapMenuOffset = 32;

    // The whiteboard's erase command goes to the stage's tool bar, which erases the board and every tile.
    void onWhiteBoardEraseAll(WhiteBoard* board) override;
    // The text tool goes off when it is on.
    void unclearNotify15() override;
    void onLaserInput(
        uint16_t streamId, uint64_t ownerId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t kind) override;
    void snapDesktopDelay();
    void shootScreen();
    void pixmapToContent(const QPixmap& picture) override;
    // On a Wayland display: the notice (once per window) and true.
    bool refuseOnWayland();
    bool waylandNoticeShown() const { return m_waylandNoticeShown; }
    VDialog* waylandNotice() const { return m_waylandNotice; }
    QMenu* snapMenu() const { return m_snapMenu; }
    ImageRegionCopyWidget* snapOverlay() const;
    bool snapWasMaximized() const { return m_snapWasMaximized; }

    bool saveBoardImage(const DBItem& item, const QString& path) override;

private:
    QPointer<ImageRegionCopyWidget> m_snapOverlay;
    QPixmap m_fullScreenGrab;
    bool m_snapWasMaximized = false;
    bool m_waylandNoticeShown = false;
    QPointer<VDialog> m_waylandNotice;

    // ---- Shared tables (roomStageTable.cpp) ----
public:
    // The table's relayed changes reach the frame's model unchanged.
    void onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header) override;
    void onModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header) override;
    void onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids) override;
    void onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids) override;
    void onModifyTableRow(const Guid& itemId, const TableRowRecord& row) override;
    void onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids) override;
    void onClearTable(const Guid& itemId) override;
    void onUpdateTableCell(const Guid& itemId, const TableCellRecord& cell) override;
    void onClearTableCells(const Guid& itemId, const QList<int32_t>& ids) override;

    // ---- Page position, carousel and hand-overs (roomWidgetHandOvers.cpp) ----
public:
    // About 5 minutes of 20 ms microphone frames.
    static constexpr int kMaxCollectedMicBytes = kRecorderMicFrameBytes * 50 * 300;
    // The current item's place among its siblings and their number; 0 of 0 for an item not at hand.
    void pagePosition(int& position, int& count);
    // Every content view that pages shows the current item's position.
    void updatePageNumbers();
    void onContentReceived() override;
    void setCoverFlowImage(const QPixmap& picture, const Guid& itemId) override;
    // The microphone audio kept while a video message is being made; taking it empties the store.
    const QByteArray& collectedMicAudio() const { return m_collectedMicAudio; }
    QByteArray takeCollectedMicAudio();
    void onLocalAudioFrame(uint8_t* bytes) override;
    void onQuestionDelAll() override;
    // The docked tiles (not those in windows of their own) move to the parent and show.
    void reparentVideoTiles(QWidget* parent);

public slots:
    // The carousel's choice is made current for the whole room.
    void onselectedContentItem(Guid id);
    void playChatToSpeech(QByteArray audio);
    void getNewText2TextToken();

private:
    QByteArray m_collectedMicAudio;
    // ---- Room theme, web tour and small handlers (roomWidgetTheme.cpp) ----
public:
    static constexpr int kWebTourLookMs = 1000;
    static constexpr int kWebTourLooks = 5;
    static constexpr uint16_t kServerUnavailableCode = 200;
    // Theme image kinds and the dark tone of an entry.
    static constexpr uint8_t kThemeImageLogo = 2;
    static constexpr uint8_t kThemeImageBackground = 3;
    static constexpr uint8_t kThemeToneDark = 2;
    // The room's colours, background and logo apply again (none: the application's look).
    void onRoomSettingsChanged() override;
    // One image entry: a logo or a background (whose tone sets the dark flag).
    void updateThemeImage(const ImageInfo& image);
    // The people label names the room's capacity.
    void onRoomSettings() override;
    // A web-tour item's data holds its address first.
    void openWebTourItem(const DBItem& item, const QByteArray& data);
    // A private call room closes an incoming call, or hangs up the call dialog when alone;
    // otherwise the room is left.
    void hangUpCall() override;
    // A content operation's answer: an error is shown and a running export is cancelled.
    void onContentOperationResponse(
        uint16_t operation, uint16_t result, const Guid& itemId, const QString& text1, const QString& text2) override;
    // The pointer picture with its top-left corner at (x, y).
    void drawPointerImage(QPainter* painter, int x, int y);
    bool isCenterStageInUse() const;
    bool leftPaneHasContent() const;
    const QImage& roomLogoImage() const { return m_roomLogoImage; }
    const QImage& roomBackgroundImage() const { return m_roomBackgroundImage; }
    QAction* themeAction() const { return m_themeAct; }
    QTimer* webTourTimer() const { return m_webTourTimer; }
    int webTourLooks() const { return m_webTourLooks; }

public slots:
    // Opens the address in the browser and looks for the browser's active window to share it.
    void startWebTour(const Guid& itemId, const QString& text);
    void requestDelayedKeyFrame();
    // One look for the browser window, once a second, at most five times.
    void lookForWebTourWindow();

private:
    QTimer* m_webTourTimer = nullptr;
    int m_webTourLooks = 0;

    // ---- Sending files to a participant (roomWidgetFileTransfer.cpp) ----
public slots:
    // The file-transfer button sends files to the person the room's file transfer chooses.
    virtual void onFileTransferButton();
    // ---- end of sending files to a participant ----

    // ---- Task lists (roomStageTaskList.cpp) ----
public:
    void onSubItemAdded(const DBSubItem& subItem) override;
    void onSubItemModified(const DBSubItem& subItem) override;
    void onSubItemRemoved(const Guid& subItemId) override;
    void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems) override;
    void onTaskListSync(const Guid& stepId) override;
    // ---- end of task lists ----

    // ---- Hosted recordings and search tags (roomStageHostedVideo.cpp) ----
public:
    void onSearchTags(
        const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags) override;
    // ---- end of hosted recordings and search tags ----

    // ---- Web links and business cards (roomStageLinks.cpp) ----
public:
    // Another participant edited or closed the card on show.
    void onModifyProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes) override;
    void onCloseProfileItem(const Guid& itemId) override;
    // ---- end of web links and business cards ----

    // ---- The user's theme (roomWidgetUserTheme.cpp) ----
public slots:
    // The main window picked another theme: the window reads the theme state again (a theme of the room
    // itself still wins) and repaints.
    virtual void applyTheme();
    // ---- end of the user's theme ----

    // ---- Views of items the room deleted (roomWidgetDeletions.cpp) ----
private:
    // The item and, while its row is still in the tree, everything below it.
    QList<Guid> itemAndDescendantIds(const Guid& itemId);

protected:
    void onContentTreeReset(bool treeFollows) override;
    // ---- end of views of items the room deleted ----
};
