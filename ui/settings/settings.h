#pragma once
// The settings window: page titles listed on the left, the chosen page on the right. It builds the pages
// of its configuration, asks before unsaved changes are left behind, turns the account page's save into
// an account update on the manager server (with a spinner and a time-out), reports every result, and
// follows its screen's scale factor. The shell keeps at most one and deletes it on done(). GUI thread only.
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QtCore/QCoreApplication>
#include <memory>

class BuddyItem;
class EditProfilePictureDialog;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class QWidget;
class SettingsHost;
class SettingsPageAudioVideo;
class SettingsPageBase;
class SettingsPageChatQuestions;
class SettingsPageGeneral;

class SettingsPageCustomization;
class SettingsPagePersonalInfo;
class VideoBuffer;
class VThreadMsg;

class VSettingsDialogForm {
    Q_DECLARE_TR_FUNCTIONS(VSettingsDialogForm)
public:
    QHBoxLayout* horizontalLayout_18 = nullptr;
    QWidget* widget_list = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_settingsDialogTitle = nullptr;
    QVBoxLayout* verticalLayout_settingsList = nullptr;
    QLabel* label_status = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QPushButton* pushButton_close = nullptr;
    QStackedWidget* stackedWidget_settingPages = nullptr;

    void setupUi(QDialog* host);
    void retranslateUi(QDialog* host);
};

// Its done() signal closes the dialog and hides QDialog::done(int) on purpose: clang's warning for that is
// turned off for the class (inside the class body the pragmas confuse the formatter).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
class VSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Busy indicator: a tick every 60 ms turns the spinner by 15 degrees; an account update unanswered
    // after 20 s is reported as timed out.
    static constexpr int kBusyTickMs = 60;
    static constexpr int kSpinnerStepDegrees = 15;
    static constexpr int kFullTurnDegrees = 360;
    static constexpr int kBusyTimeoutMs = 20000;
    // Floating messages: up to 49 characters stay 3 s, longer ones 8 s.
    static constexpr int kShortMessageLength = 49;
    static constexpr int kShortMessageMs = 3000;
    static constexpr int kLongMessageMs = 8000;
    static constexpr int kMessageWidth = 300;
    static constexpr int kMessageHeight = 100;
    static constexpr int kMessagePadding = 10;
    // Portal pages asked for with the own account as item 0.
    static constexpr uint16_t kPortalEmailKind = 8;
    static constexpr uint16_t kPortalPasswordKind = 9;
    static constexpr uint16_t kPortalManageAccountKind = 10;

    // connectionOnly and audioVideoOnly pick the configuration; neither is the full window.
    VSettingsDialog(QWidget* parent, SettingsHost* host, bool connectionOnly, bool audioVideoOnly);
    ~VSettingsDialog() override;

    QSize sizeHint() const override;

    // ---- What the shell calls on the open window ----
    void showAudioVideoPage();
    void selectGeneralPage();
    void showTranslationPage();
    void showCustomizationPage();
    void showGeneralPage(bool highlight);
    void showProfilePictureEditor();
    void updateAccountPages();
    // A failed or timed-out request (code 0: the time-out).
    void showRequestResult(int code, const QString& text, const QString& detail);
    void onAccountUpdateResult();
    void setEmailAddress(const QString& name, const QString& address);
    QString emailAddress() const { return m_emailAddress; }
    // The server refused the awaited account update: what the page saved is put back, then reported.
    void onAccountUpdateRefused(int code, const QString& text, const QString& detail);
    // The server accepted the awaited account update (after its time-out, too): the account holds what
    // the page sent, then the success is reported.
    void onAccountUpdateAccepted();
    // The names typed on the personal information page (trimmed; empty without the page).
    QString firstName() const;
    QString lastName() const;
    QString displayName() const;
    void setManageAccountLink(const QString& address);
    SettingsPagePersonalInfo* personalInfoPage() const { return m_personalInfo; }
    void onClientExtensions();
    // The audio and video page, null until it is built.
    SettingsPageBase* audioVideoPage() const { return m_audioVideoPage; }
    // Account updates sent and not answered yet; the shell passes an account update answer on only while
    // one is awaited (another request's answer must not end the wait or rename the user).
    int pendingAccountUpdates() const { return m_pendingAccountUpdates; }
    // Counts one answer off; false when none was awaited.
    bool takeAccountUpdateAnswer();

    void showFloatingMessage(const QString& text);

    // ---- For tests and the shell's look ----
    VSettingsDialogForm& form() { return *m_form; }
    QListWidget* settingsList() const { return m_settingsList; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QTimer* messageTimer() const { return m_messageTimer; }
    QTimer* busyTimer() const { return m_busyTimer; }
    bool isBusy() const { return m_busy; }
    int spinnerAngle() const { return m_spinnerAngle; }
    bool closeAfterSave() const { return m_closeAfterSave; }
    int currentPageIndex() const { return m_currentPageIndex; }
    int chatQuestionsPageIndex() const { return m_chatQuestionsIndex; }
    int generalPageIndex() const { return m_generalIndex; }
    int notificationsPageIndex() const { return m_notificationsIndex; }
    int fileHandlingPageIndex() const { return m_fileHandlingIndex; }
    // The General page, null when not built.
    SettingsPageGeneral* generalPage() const;
    double currentScreenScaleFactor() const { return m_currentScreenScaleFactor; }
    // The file whose first line tells an old distribution that needs the window manager's frame
    // ("/etc/redhat-release" unless a test points elsewhere; empty restores it).
    static void setReleaseFileForTest(const QString& path);
    // Appends a page the way the constructor does (tests add a scripted page).
    int addPage(SettingsPageBase* page);

signals:
    void done();
    void optionsChanged();
    void videoOnSecondDisplayChanged();
    void clearCache();
    void showKey(bool show);
    void themeSettingsChanged(int index, bool applyToRoomsOnly);

public slots:
    void onTimer();
    void onSettingListSelectionChanged();
    void onSettingPagesCurrentChanged(int index);
    void onClearCache();
    void onChangesSaved();
    void onOptionsSaved();
    void onVideoOnSecondDisplayChanged();
    void onShowKeyChanged(bool show);
    void onPersonalInformationChanged(bool languageChanged);
    void onChangeEmailAddress();
    void onChangePassword();
    void onChangeProfilePicture();
    void onProfilePictureChanged(const QPixmap* large, const QPixmap* small);
    void onProfilePictureCleared();
    void onStartWebCam();
    void onStopWebCam();
    void onP2pUdpSettingChanged();
    void onThemeChanged(int index, bool applyToRoomsOnly);
    void onUpdateGeometry();
    void applyScreenScaling();

protected:
    // The scale factor of the window's screen (its logical DPI over 96).
    virtual double screenScaleFactor() const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFullPages();
    void addConnectionPage();
    void selectPage(int index);
    SettingsPageBase* pageAt(int index) const;
    // The question before unsaved changes are left: true for Yes.
    bool askToSaveChanges();
    void startBusy();
    void sizeSettingsList();
    QString applicationTitle() const;

    std::unique_ptr<VSettingsDialogForm> m_form;
    QListWidget* m_settingsList = nullptr;
    SettingsHost* m_host = nullptr;
    // Pages the window talks to directly (null while not built); the others are reached through the stack.
    SettingsPageBase* m_personalInfoPage = nullptr;
    SettingsPageBase* m_translationPage = nullptr;
    SettingsPageBase* m_audioVideoPage = nullptr;
    SettingsPagePersonalInfo* m_personalInfo = nullptr;
    // Stack indexes (-1: the page is not built).
    int m_audioVideoIndex = -1;
    int m_personalInfoIndex = -1;
    int m_translationIndex = -1;
    int m_generalIndex = -1;
    int m_customizationIndex = -1;
    int m_chatQuestionsIndex = -1;
    int m_notificationsIndex = -1;
    int m_fileHandlingIndex = -1;
    int m_currentPageIndex = -1;
    bool m_connectionOnly = false;
    bool m_audioVideoOnly = false;
    bool m_busy = false;
    bool m_closeAfterSave = false;
    bool m_languageChanged = false;
    bool m_restartNeeded = false;
    int m_pendingAccountUpdates = 0;
    QTimer* m_busyTimer = nullptr;
    int m_busyTime = 0;
    int m_spinnerAngle = 0;
    QLabel* m_messageLabel = nullptr;
    QTimer* m_messageTimer = nullptr;
    QPointer<QDialog> m_profilePictureDialog;
    QString m_emailAddress;
    QString m_longestTitle;
    QString m_baseStyleSheet;
    QPoint m_dragPosition;
    double m_currentScreenScaleFactor = 1.0;

    // ---- Audio/Video and Customization pages (settingsDialogDevices.cpp) ----
public:
    // The shell's device lists, forwarded to the Audio/Video page.
    void onAudioDevices();
    void onVideoDevices();
    // The server's recommended audio library changed: the page marks it again.
    void updateAudioLibraries();
    // A page of this window shows the camera: its frames come here, not to the rooms.
    bool isCameraPreviewActive() const;
    // A camera frame (camera 1 or 2; null clears the picture) for the page that shows the camera.
    void deliverVideoSample(VideoBuffer* frame, int camera);
    SettingsPageAudioVideo* audioVideoSettingsPage() const { return m_avPage; }
    SettingsPageCustomization* customizationPage() const { return m_customizationPage; }
    int audioVideoPageIndex() const { return m_audioVideoIndex; }
    int customizationPageIndex() const { return m_customizationIndex; }

private:
    void addAudioVideoPage();
    void addCustomizationPage();
    SettingsPageAudioVideo* m_avPage = nullptr;
    SettingsPageCustomization* m_customizationPage = nullptr;

    // ---- Profile picture (settingsDialogProfilePicture.cpp) ----
public:
    // The open picture dialog, null when none runs.
    EditProfilePictureDialog* profilePictureDialog() const;
    // The camera failed to start while no room window is open.
    void showWebcamStartFailure();

private:
    bool profilePictureDialogTakesPhoto() const;
};
#pragma GCC diagnostic pop
