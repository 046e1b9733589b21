#pragma once
// The main window's base, where the manager session meets the widgets: one QMainWindow that is at the same
// time the manager model (MgrModel -> VClientManager -> MgrApi). Engine threads' messages reach the GUI
// thread here as QMsgEvents; the dialogs that must exist once, the help and portal links, the interface
// language, the stored update notices and the kiosk device's sign-in live here too. The main window
// derives from it and overrides what it shows itself. GUI thread only, except postMsg.
#include "app/recoverDialog.h"
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/upgradeDialogs.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/signon/signOnHost.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <cstdint>
#include <functional>

class PresenceWidget;
class VSettingsDialog;
class QApplication;
class QStackedWidget;
class QTimer;

class QClientManager : public QMainWindow, public MgrModel, public SignOnHost {
    Q_OBJECT
public:
    // Kiosk welcome window states (its setState).
    static constexpr int kKioskConnecting = 0;
    static constexpr int kKioskGettingKey = 1;
    static constexpr int kKioskShowingKey = 2;
    // The device kind a kiosk logs on with.
    static constexpr uint8_t kKioskDeviceKind = 3;

    QClientManager(QApplication* app, const QString& host, const QString& version, int port, QWidget* parent = nullptr,
        Qt::WindowFlags flags = Qt::WindowFlags());
    ~QClientManager() override;

    // ---- The bridge ----
    // Any thread: the message goes to this window's event queue and is handled on the GUI thread.
    void postMsg(VThreadMsg* msg) override;

    // ---- Sign-on host ----
    VClientManager& managerSession() override { return *this; }
    void connectToMgr() override;
    // Connects, then opens the kiosk welcome window once when this is a kiosk device.
    virtual void connectToMgr(QWidget* parent, Qt::WindowFlags* flags);
    void onLogonFailed(uint16_t code, uint16_t tag, const QString& text1, const QString& text2) override;
    void onForgotPassword(const QString& email) override;
    void onConnectionSettings() override;
    void onShowMaximized() override;
    virtual void toggleMaximized();

    // ---- Dialogs that exist once ----
    void showRequestFailed(int code, const QString& text, const QString& link);
    // Over the given window when the main window has no place for it (a key log-in hides it).
    void showEnterRoomError(const QString& text, const QString& link, QWidget* over = nullptr);
    // The parent of this window's message boxes: the window itself, so that a box opens over it, except
    // in a key log-in once the window is hidden (a parent is shown again with its box).
    QWidget* messageParent();
    VDialog* requestFailedDialog() const { return m_requestFailedDialog; }
    int requestFailedCode() const { return m_requestFailedCode; }
    VDialog* enterRoomErrorDialog() const { return m_enterRoomErrorDialog; }
    // Close and forget the dialog (the request-failed code goes back to 0).
    void dropRequestFailedDialog()
    {
        if (m_requestFailedDialog)
            m_requestFailedDialog->close();
        m_requestFailedDialog = nullptr;
        m_requestFailedCode = 0;
    }
    void dropEnterRoomErrorDialog()
    {
        if (m_enterRoomErrorDialog)
            m_enterRoomErrorDialog->close();
        m_enterRoomErrorDialog = nullptr;
    }
    // The open update dialogs, in the order they opened.
    QList<QPointer<VUpgradeAvailableDialog>>& upgradeDialogs() { return m_upgradeDialogs; }
    bool isPressSafe() const { return true; }

    // ---- Language ----
    virtual void setLang();
    void changeLanguage(const QString& code) override;
    // The folder of the translation files for an executable in exeDir.
    static QString translationsDirectoryFor(const QString& exeDir);
    // Where this process reads its translations: beside the executable, in the share folder.
    virtual QString translationsDirectory() const;
    // The language code account updates are compared with (the last one setLang applied).
    QString currentLanguageCode() const { return m_currentLanguageCode; }

    // ---- Update notices ----
    void onLogonSuccess() override;
    // Stores one offer in the user's notice folder and merges it into the session's list.
    using MgrApi::saveUpgradeNotice;
    virtual void saveUpgradeNotice(
        uint32_t id, const QString& version, const QString& description, uint64_t timestamp, bool acknowledged);
    void onUpgradeAvailable(
        int32_t id, const QString& version, const QString& description, uint64_t timestamp) override;
    int findUpgradeAvailableDlg(const QString& version);
    // The user's notice folder: the data directory, "/Upg_" and the user id.
    QString upgradeNoticeDirectory() const;
    // True when second is the same version as first or newer (the build number counts only withBuild).
    static bool isVersionAtLeast(const QString& first, const QString& second, bool withBuild);
    // True when the client version is the same as the range version or older.
    static bool isInVersionRange(const QString& range, const QString& client);

    // ---- Server-given addresses ----
    void onUrlForGuid(uint64_t a, uint16_t kind, const Guid& item, const QString& address) override;
    void onUrlForLongItem(uint64_t a, uint16_t kind, uint64_t item, const QString& address) override;

    // ---- Kiosk device ----
    void onDeviceRegKeyCreated(const QString& key, const QDateTime& time) override;
    void onDeviceRegKeyPending(const QString& first, const QString& second, const QString& token) override;
    void onDeviceAlreadyRegistered() override;
    void onLoggedOn() override;
    // Whether this client signs on as a kiosk device (the kiosk edition).
    virtual bool isKioskDevice() const;
    // The device name a kiosk sign-in filled in (empty otherwise).
    QString deviceName() const { return m_deviceName; }

    // A password reset waits for the manager link.
    bool passwordResetPending() const { return m_passwordResetPending; }
    void setPasswordResetPending(bool pending) { m_passwordResetPending = pending; }
    // ---- Manager events that reach the panes (qClientManagerEvents.cpp) ----
    // The commands whose failures show nothing.
    static bool isSilentFailure(uint16_t command);
    // The commands of a room entry (a code 100 failure waits for the entry service).
    static bool isRoomEntryCommand(uint16_t command);
    static constexpr int kRetryAfterStartupMs = 5000;
    void onRequestFailed(uint16_t command, uint16_t code, const QString& text, const QString& link) override;
    // A room entry refused while the service is still starting; the main window waits it out.
    virtual void onEnterRoomRequestFailed(int command, const QString& text, const QString& link) { }
    void onLostServerConnection() override;
    using MgrModel::onContactsChangeFailed;
    // A contact-list change the server refused, by its response code.
    virtual void onContactsChangeFailed(uint16_t code);
    void onBuddyStatus(
        uint64_t userId, uint8_t onlineState, uint8_t mode, const QString& statusText, bool live) override;
    void onPictureChanged(uint64_t userId, const QByteArray& jpg) override;
    void onBuddyListChanged() override;
    void onStatusMessagesChanged() override;
    void onPresenceSearchResult(uint64_t userId, const QString& first, const QString& last, const QString& email,
        const QString& telephone, const QString& country, uint64_t value) override;
    void onPresenceSearchDone(const QString& searched) override;
    void onUserNotify(
        uint64_t noticeId, bool acknowledge, const QString& title, const QString& text, const QString& third) override;
    void onUserNotifyStandardized(uint64_t noticeId, bool acknowledge, int32_t code, const QStringList& args) override;
    void onAppPing(uint64_t sentTime) override;
    void onMicVolume(int volume) override;
    // A new camera list keeps the selected camera while its capture runs.
    void onVideoDevices(QStringList& cameras, int preferredIndex) override;
    void onSpeakerVolume(int volume) override;
    // The camera list extended by the selected camera when a capture of it runs but the new list lacks it
    // (a camera in use does not show up in a new enumeration). running answers whether a capture of a
    // camera runs.
    static QStringList camerasKeepingSelected(
        const QStringList& cameras, const QString& selected, const std::function<bool(const QString&)>& running);
    // True when some contact group holds a contact.
    bool hasContacts() const;
    // The audio engine's per-user received streams: 0 also clears the mixer's pending buffers.
    virtual void deleteUserAudioStream(quint64 userId);
    void resetAudio();
    void setAudioStreamFlag(bool on);
    void setPicInPic(int mode);
    // "No Camera Found" over the given window (this one without); its OK reaches the main window's
    // onNoCameraOk() when it has one.
    virtual void showNoCameraDialog(QWidget* parent);
    // The connection details of the open window of a room, for a support agent; false while none is open.
    virtual bool roomConnectionSummary(uint64_t roomId, QString* summary) const { return false; }
    QTimer* buddiesRetryTimer() const { return m_buddiesRetryTimer; }
    QTimer* roomsRetryTimer() const { return m_roomsRetryTimer; }

    // ---- Support requests and log upload (qClientManagerSupport.cpp) ----
    void onSupportAgentRequest(uint64_t roomId, const QString& reference, const QString& agentName, uint16_t type,
        const QString& title, const QString& question) override;
    void onUploadCab(ObjMsg* msg) override;
    RecoverDialog* recoverDialog() const { return m_recoverDialog; }
    VYesNoDialog* supportRequestDialog() const { return m_supportRequestDialog; }
    VQuestionDialog* supportQuestionDialog() const { return m_supportQuestionDialog; }
    int supportRequestType() const { return m_supportRequestType; }
    // Set while a support agent asked for detailed audio information; the room windows read it.
    bool detailedAudioLogging() const { return m_detailedAudioLogging; }

    bool m_keyLogon = false;
    bool m_logonPending = false;
    bool m_loggedOn = false;
    QStackedWidget* m_stack = nullptr;

public slots:
    void onShowAbout() override { }
    virtual void onSettings() { }
    virtual void onAVSettings() { }
    virtual void onUploadLogfiles();
    // Arms the upload dialog with the account's details and the message; a message sends at once, hidden.
    void onUploadLogfiles(const QString& message);
    void onSupportAgentRequestYes();
    void onSupportAgentRequestNo();
    void onSupportAgentDlgClosed();
    void onSupportAgentQuestionResponse(const QString& text, bool ok);
    virtual void onRequestBuddies();
    virtual void onRequestRooms();
    virtual void onShowUpgrades() { }
    void onDocumentation() override;
    virtual void onTraining();
    virtual void onEmailSupport();
    virtual void onPalvekPortal();
    void onEula() override;
    void onPrivacy() override;
    virtual void onShowWhatsNew();
    virtual void showCreateAccountScreen() { }
    // The main window shows the sign-on page again.
    void onCreateAcctBackBtn() override { }
    QString userInterfaceLanguage() const override { return m_currentLanguageCode; }
    // The account page's choice takes effect at the next start (the page says so).
    void setUserInterfaceLanguage(const QString& code) override { m_currentLanguageCode = code; }
    void onCancelLogIn() override;
    virtual void trayExit() { }
    virtual void traySignOut() { }
    virtual void forwardToMgtSvr(ObjMsg* msg);
    void onDeviceSignIn();
    void acceptRegistration();
    void declineRegistration();
    void onRequestFailedDlg();
    void onEnterRoomErrorDlg();
    void onLostServerConnectionDlgClosed();

protected:
    void customEvent(QEvent* event) override;
    // The kiosk's device token in the secret store.
    SecretName deviceTokenSecret() const;
    void signInWithDeviceToken();
    // The kiosk windows of the sign-on screens: the welcome window takes setState(int, QString) and
    // setText(QString) and signals signIn(); the completion dialog signals agreed() and disagreed(). Tests
    // put stand-ins in their place.
    virtual QWidget* createKioskWelcome(QWidget* parent, Qt::WindowFlags* flags);
    virtual QWidget* createKioskCompleteRegistration(const QString& device, const QString& organisation);
    // Opens a help or portal link: web addresses through the server-link opener, mailto with the desktop's
    // mail program.
    static void openHelpLink(const QString& link);
    // The presence pane, once the main window built it; null before.
    virtual PresenceWidget* presencePane() const { return nullptr; }

    QString m_displayName;
    QPointer<VDialog> m_lostConnectionDialog;

private:
    void setKioskState(int state, const QString& text);
    void setKioskText(const QString& text);
    void dropKioskCompletion();

    QApplication* m_app;
    QList<QPointer<VUpgradeAvailableDialog>> m_upgradeDialogs;
    QTranslator m_translator;
    bool m_translatorInstalled = false;
    QString m_currentLanguageCode;
    QPointer<VDialog> m_requestFailedDialog;
    int m_requestFailedCode = 0;
    QPointer<VDialog> m_enterRoomErrorDialog;
    QString m_deviceProduct;
    QString m_deviceOsVersion;
    QString m_deviceName;
    QString m_registrationKey;
    QString m_registrationDevice;
    QString m_registrationOrganisation;
    QString m_deviceToken;
    bool m_deviceTokenWait = false;
    QPointer<QWidget> m_kioskWelcome;
    QPointer<QWidget> m_kioskCompletion;
    bool m_shuttingDown = false;
    bool m_passwordResetPending = false;
    QTimer* m_buddiesRetryTimer = nullptr;
    QTimer* m_roomsRetryTimer = nullptr;
    // Support requests.
    void answerSupportRequest(uint8_t answer, const QStringList& keys, const QStringList& values);
    RecoverDialog* ensureRecoverDialog();
    QPointer<RecoverDialog> m_recoverDialog;
    uint64_t m_supportRoomId = 0;
    QString m_supportRequestRef;
    QString m_supportAgentName;
    int m_supportRequestType = 0;
    QPointer<VYesNoDialog> m_supportRequestDialog;
    QPointer<VQuestionDialog> m_supportQuestionDialog;
    bool m_detailedAudioLogging = false;
    // ---- settings window (qClientManagerSettings.cpp) ----
public:
    // The open settings window, null while none is open.
    VSettingsDialog* settingsWindow() const;
    // Set once the window is being destroyed; what the settings window does then leaves the devices alone.
    bool isShuttingDown() const { return m_shuttingDown; }
    // The main window opens the settings window; here it only says it was asked.
    virtual void showSettingsDlg(bool audioVideoPage);
    // An account update's answer, reported to the settings window only while it awaits one.
    void onResponse22006(uint16_t code, const QString& text, const QString& link) override;
    // The e-mail change, password change and picture answers: reported to the open window.
    void onResponse22007(uint16_t code, const QString& text, const QString& link) override;
    void onResponse31008(uint16_t code, const QString& text, const QString& link) override;
    void onProfileImageResponse(uint16_t code, const QString& text, const QString& link) override;
    void onAccountName(const QString& a, const QString& accountName) override;
    void onClientExtensions(const QList<ClientExtension>& extensions) override;

public slots:
    // The settings window closed: it goes, and is forgotten.
    void onCloseSettings();

protected:
    void markShuttingDown() { m_shuttingDown = true; }
    QPointer<VSettingsDialog> m_settingsDialog;
    // ---- end of settings window ----

    // ---- Audio/Video settings page (qClientManagerAvSettings.cpp) ----
public:
    // True while the settings window shows the camera: audio and video run for it, and its frames stay
    // out of the rooms.
    bool isAVSettingsTestActive() override;
    // The session's check, then the page's camera pictures are cleared.
    void checkAVrunState() override;
    void onAudioDevices(
        const QStringList& microphones, const QStringList& speakers, int microphoneIndex, int speakerIndex) override;
    void onMicAudioLevel(int level, int maximum, int position, int levelIndex) override;
    void onSpeakerAudioLevel(int position, int levelIndex) override;
    // The settings window takes the frame (false) while it shows the camera.
    bool onVideoSample(VideoBuffer* frame, int cameraId) override;
    // ---- end of audio/video settings page ----

    // ---- Own name and picture (qClientManagerSettings.cpp) ----
protected:
    // An account update renamed the own user: the open rooms follow (the main window keeps them).
    virtual void renameOwnUserInRooms(const QString& name) { }
    // ---- end of own name and picture ----
};
