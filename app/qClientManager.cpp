/*
 * Joins the manager session to a Qt main window: messages from the session's threads are posted to
 * the window's event queue and handled on its thread. On top of that sit single-instance error
 * dialogs, help and portal links, language switching, stored update notices and the kiosk device's
 * sign-in. Handlers that extend the session model call its version first. The kiosk flow goes from
 * the welcome window to the stored device token; without a token it shows a registration key,
 * waits for the user's consent, stores the token received and signs in again.
 */
#include "app/qClientManager.h"
#include "ui/settings/settings.h"

#include "ui/signon/kioskDialogs.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/secretStore.h"
#include "base/serverTexts.h"
#include "base/sysInfo.h"
#include "base/userPrefs.h"
#include "base/vthreadMsg.h"
#include "base/vutil.h"
#include "engine/qMsgEvent.h"
#include "protocol/mgrApiTypes.h"
#include "store/cache.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/upgradeDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <sys/utsname.h>

namespace {

const char* const kDeviceTokenKey = "deviceToken";
constexpr int kVersionParts = 4;
constexpr uint16_t kPortalUrlKind = 3;
constexpr uint16_t kManageAccountUrlKind = 10;

// The machine's host name, or an empty string when the system call fails.
QString nodeName()
{
    struct utsname names { };
    if (uname(&names) != 0)
        return QString();
    return QString::fromLocal8Bit(names.nodename);
}

// The version with its build number set to 0, so that the shared comparison looks at three numbers.
QString withoutBuild(const QString& version)
{
    QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() == kVersionParts)
        parts[kVersionParts - 1] = QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

} // namespace

QClientManager::QClientManager(
    QApplication* app, const QString& host, const QString& version, int port, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , MgrModel(host, version, port)
    , m_app(app)
{
    relay()->forwardTo<QClientManager>();
    // The retries after a server that was still starting up (code 1001).
    m_buddiesRetryTimer = new QTimer(this);
    // Single-shot, so one start gives one more request; a server that is still not ready needs the
    // timer started again.
    m_buddiesRetryTimer->setSingleShot(true);
    m_buddiesRetryTimer->setInterval(kRetryAfterStartupMs);
    connect(m_buddiesRetryTimer, &QTimer::timeout, this, &QClientManager::onRequestBuddies);
    m_roomsRetryTimer = new QTimer(this);
    m_roomsRetryTimer->setSingleShot(true);
    m_roomsRetryTimer->setInterval(kRetryAfterStartupMs);
    connect(m_roomsRetryTimer, &QTimer::timeout, this, &QClientManager::onRequestRooms);
}

QClientManager::~QClientManager()
{
    m_shuttingDown = true;
    // The session's threads end first, while what they post still reaches this window's queue, which Qt
    // empties when the window goes (each undelivered QMsgEvent frees its message and payload).
    stop();
    // The application keeps a pointer to an installed translator, and this one is a member that is
    // about to go.
    if (m_translatorInstalled)
        QCoreApplication::removeTranslator(&m_translator);
    // The kiosk windows are top-level windows of their own, owned by this one.
    delete m_kioskCompletion.data();
    // Deleting a null pointer does nothing, so a run that never showed the kiosk windows needs no
    // test.
    delete m_kioskWelcome.data();
}

// ---- The bridge ----

void QClientManager::postMsg(VThreadMsg* msg)
{
    // First half of the bridge between threads: the message is wrapped in an event for this
    // window, and Qt hands it to customEvent from the window's own event loop.
    postMsgEvent(this, new QMsgEvent(msg));
}

void QClientManager::customEvent(QEvent* event)
{
    deliverMsgEvent(event, this);
}

// ---- Sign-on host ----

void QClientManager::connectToMgr()
{
    connectToMgr(nullptr, nullptr);
}

// Starts the link, and on a kiosk device also creates the welcome window. An existing welcome
// window is kept, so reconnecting does not open a second one.
void QClientManager::connectToMgr(QWidget* parent, Qt::WindowFlags* flags)
{
    MgrModel::connectToMgr();
    if (!isKioskDevice() || m_kioskWelcome)
        return;
    m_kioskWelcome = createKioskWelcome(parent, flags);
    if (!m_kioskWelcome)
        return;
    setKioskState(kKioskConnecting, QString());
    // The window is held as a plain QWidget, so the signal is connected by name. A name that does
    // not match is reported at run time, not by the compiler.
    connect(m_kioskWelcome, SIGNAL(signIn()), this, SLOT(onDeviceSignIn()));
}

void QClientManager::onLogonFailed(uint16_t, uint16_t, const QString&, const QString&) { }

void QClientManager::onForgotPassword(const QString& email)
{
    VLOG << "onForgotPassword";
    if (isConnectedToMgr()) {
        sendResetPassword(email);
        return;
    }
    // Sent once the link is up (the main window's log-on set-up).
    m_passwordResetPending = true;
    connectToMgr();
}

void QClientManager::onConnectionSettings() { }

void QClientManager::onShowMaximized()
{
    toggleMaximized();
}

void QClientManager::toggleMaximized() { }

// Both flags are cleared before the link is dropped, so code that runs during the disconnect finds
// no log-on pending.
void QClientManager::onCancelLogIn()
{
    VLOG << "QClientManager::onCancelLogIn";
    m_logonPending = false;
    m_loggedOn = false;
    disconnectFromMgr();
}

void QClientManager::forwardToMgtSvr(ObjMsg* msg)
{
    send(msg);
}

// ---- Dialogs that exist once ----

void QClientManager::showRequestFailed(int code, const QString& text, const QString& link)
{
    if (m_requestFailedDialog) {
        m_requestFailedDialog->setText(text);
        return;
    }
    m_requestFailedDialog = new VDialog(this, SLOT(onRequestFailedDlg()), gProductName, text, messageParent(), true,
        false, false, nullptr, link, Qt::AlignCenter, QString());
    // onRequestFailedDlg is also passed to the dialog's constructor. It just resets two members,
    // so running it more than once changes nothing.
    connect(m_requestFailedDialog, &VDialog::vdlgClosed, this, &QClientManager::onRequestFailedDlg);
    m_requestFailedCode = code;
}

// Null while a key log-on runs with this window hidden, which makes the dialog a top-level window
// instead of the child of an unseen one.
QWidget* QClientManager::messageParent()
{
    return m_keyLogon && !isVisible() ? nullptr : this;
}

// Works like the request dialog, but when messageParent gives no parent it can sit over the window
// the caller passed, provided that one is visible.
void QClientManager::showEnterRoomError(const QString& text, const QString& link, QWidget* over)
{
    if (m_enterRoomErrorDialog) {
        m_enterRoomErrorDialog->setText(text);
        return;
    }
    QWidget* parent = messageParent();
    if (!parent && over && over->isVisible())
        parent = over;
    m_enterRoomErrorDialog = new VDialog(this, SLOT(onEnterRoomErrorDlg()), gProductName, text, parent, true, false,
        false, nullptr, link, Qt::AlignCenter, QString());
    connect(m_enterRoomErrorDialog, &VDialog::vdlgClosed, this, &QClientManager::onEnterRoomErrorDlg);
}

void QClientManager::onRequestFailedDlg()
{
    m_requestFailedDialog = nullptr;
    m_requestFailedCode = 0;
}

void QClientManager::onEnterRoomErrorDlg()
{
    m_enterRoomErrorDialog = nullptr;
}

void QClientManager::onLostServerConnectionDlgClosed()
{
    m_lostConnectionDialog = nullptr;
}

// ---- Help and portal links ----

void QClientManager::openHelpLink(const QString& link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        openMailLink(url);
        return;
    }
    openServerLink(url);
}

void QClientManager::onDocumentation()
{
    openHelpLink(clientUrl(QStringLiteral("Help")));
}

void QClientManager::onTraining()
{
    openHelpLink(clientUrl(QStringLiteral("Training")));
}

void QClientManager::onEmailSupport()
{
    openHelpLink(clientUrl(QStringLiteral("EmailSupport")));
}

void QClientManager::onEula()
{
    openHelpLink(clientUrl(QStringLiteral("Eula")));
}

void QClientManager::onPrivacy()
{
    openHelpLink(clientUrl(QStringLiteral("Privacy")));
}

void QClientManager::onShowWhatsNew()
{
    openHelpLink(clientUrlArg(QStringLiteral("WhatsNew"), QString::fromLatin1(kClientVersion)));
}

// With a user id and a live link the server is asked for the address, which comes back through
// onUrlForLongItem. Otherwise the general portal page opens.
void QClientManager::onPalvekPortal()
{
    if (userId() != 0 && isConnectedToMgr()) {
        sendGetUrlForLongItem(kPortalUrlKind, 0);
        return;
    }
    openHelpLink(clientUrl(QStringLiteral("Portal")));
}

void QClientManager::onUrlForGuid(uint64_t a, uint16_t kind, const Guid& item, const QString& address)
{
    MgrModel::onUrlForGuid(a, kind, item, address);
    openServerLink(QUrl(address, QUrl::TolerantMode));
}

// The answer to sendGetUrlForLongItem; the kind tells what the address is for. An account page
// address is handed to the settings window and never opened from here, so it is dropped when that
// window has closed.
void QClientManager::onUrlForLongItem(uint64_t a, uint16_t kind, uint64_t item, const QString& address)
{
    MgrModel::onUrlForLongItem(a, kind, item, address);
    // The account page's link belongs to the settings window, which opens it only as a web address.
    if (kind == kManageAccountUrlKind) {
        if (VSettingsDialog* dialog = settingsWindow())
            dialog->setManageAccountLink(address);
        return;
    }
    openServerLink(QUrl(address, QUrl::TolerantMode));
}

// ---- Language ----

QString QClientManager::translationsDirectoryFor(const QString& exeDir)
{
    return exeDir + QStringLiteral("/../share/ostrelpalvek") + QStringLiteral("/Resources/");
}

QString QClientManager::translationsDirectory() const
{
    return translationsDirectoryFor(QCoreApplication::applicationDirPath());
}

// Loads the translation for uiLanguage(), which must therefore be set before the call. English
// needs no file, since removing the translator leaves the source texts. If the directory is
// missing, the translator stays as it was.
void QClientManager::setLang()
{
    VLOG << "entering QClientManager::setLang";
    const QString language = uiLanguage();
    m_currentLanguageCode = language;
    const QString directory = translationsDirectory();
    if (QDir(directory).exists()) {
        if (language == QLatin1String("en")) {
            const bool removed = QCoreApplication::removeTranslator(&m_translator);
            m_translatorInstalled = false;
            VLOG << "using qt english:" << QString::fromLatin1(removed ? "True" : "False");
        } else {
            // Two Chinese codes have file names of their own: zh-cn loads palvek_zh and zh-tw
            // loads palvek_zh_zho. Other codes are used as they are.
            QString mapped = language;
            if (language.compare(QLatin1String("zh-cn"), Qt::CaseInsensitive) == 0)
                mapped = QStringLiteral("zh");
            else if (language.compare(QLatin1String("zh-tw"), Qt::CaseInsensitive) == 0)
                mapped = QStringLiteral("zh_zho");
            // load discards what the translator held before, so after a failed load the texts fall
            // back to the source language.
            if (!m_translator.load(QStringLiteral("palvek_") + mapped, directory)) {
                VLOG << "ERROR - language file not found: " << directory << "palvek_" << language;
            } else {
                VLOG << "setting QT lang to " << language;
                m_translatorInstalled = QCoreApplication::installTranslator(&m_translator);
            }
        }
    }
    if (language != QLatin1String("th"))
        setFont(QFont(QStringLiteral("Verdana")));
}

// An empty code stands for English. The new language is stored before setLang runs, because
// setLang reads it from uiLanguage() and takes no argument.
void QClientManager::changeLanguage(const QString& code)
{
    if (code == uiLanguage())
        return;
    const QString language = code.isEmpty() ? QStringLiteral("en") : code;
    setUiLanguage(language);
    setLanguage(language);
    setLang();
}

// ---- Update notices ----

QString QClientManager::upgradeNoticeDirectory() const
{
    return gDataDirectory + QStringLiteral("/Upg_") + QString::number(userId());
}

// Reloads the user's stored notices after log-on. The list is emptied first, even if the directory
// does not exist, so a second log-on neither doubles entries nor keeps those of another user.
void QClientManager::onLogonSuccess()
{
    MgrModel::onLogonSuccess();
    const QString directory = upgradeNoticeDirectory();
    m_upgrades.clear();
    const QDir dir(directory);
    if (!dir.exists())
        return;
    for (const QString& name : dir.entryList()) {
        if (!name.endsWith(QLatin1String(".ini")))
            continue;
        QSettings file(dir.filePath(name), QSettings::IniFormat);
        // A file that cannot be parsed or has no id is passed over, and the remaining files are
        // still read.
        if (file.status() != QSettings::NoError || !file.contains(QStringLiteral("upgradeId")))
            continue;
        auto notice = std::make_unique<UpgradeNotice>();
        // The id is stored unsigned and held signed. The cast keeps the bits, and
        // saveUpgradeNotice casts back before it compares.
        notice->id = int32_t(file.value(QStringLiteral("upgradeId")).toUInt());
        notice->first = file.value(QStringLiteral("upgradeName")).toString();
        notice->second = file.value(QStringLiteral("upgradeDesc")).toString();
        notice->version = file.value(QStringLiteral("timestamp")).toULongLong();
        notice->seen = file.value(QStringLiteral("acc")).toBool() ? 1 : 0;
        addUpgradeNotice(std::move(notice));
    }
}

// Writes one notice to its file and brings the list in memory to the same state, so the
// acknowledgement holds now and after the next log-on.
void QClientManager::saveUpgradeNotice(
    uint32_t id, const QString& version, const QString& description, uint64_t timestamp, bool acknowledged)
{
    const QString directory = upgradeNoticeDirectory();
    QDir dir(directory);
    // mkdir creates the last level only, so gDataDirectory has to exist already.
    if (!dir.exists())
        dir.mkdir(directory);
    {
        // The inner block ends the life of the QSettings object, whose destructor writes the file
        // before the list is updated.
        QSettings file(
            directory + QStringLiteral("/upg_") + QString::number(id) + QStringLiteral(".ini"), QSettings::IniFormat);
        file.setValue(QStringLiteral("upgradeId"), id);
        file.setValue(QStringLiteral("upgradeName"), version);
        file.setValue(QStringLiteral("upgradeDesc"), description);
        file.setValue(QStringLiteral("timestamp"), quint64(timestamp));
        file.setValue(QStringLiteral("acc"), acknowledged);
    }
    bool merged = false;
    for (int i = 0; i < upgradeCount(); ++i) {
        UpgradeNotice* notice = upgradeAt(i);
        // Id and time stamp must both match. A known notice just has its seen mark changed; the
        // same id with another time stamp gets an entry of its own.
        if (uint32_t(notice->id) == id && notice->version == timestamp) {
            notice->seen = acknowledged ? 1 : 0;
            merged = true;
        }
    }
    if (merged)
        return;
    auto notice = std::make_unique<UpgradeNotice>();
    notice->id = int32_t(id);
    notice->first = version;
    notice->second = description;
    notice->version = timestamp;
    notice->seen = acknowledged ? 1 : 0;
    addUpgradeNotice(std::move(notice));
}

// Returns the position of the open dialog for this version, or -1. Cleared pointers are removed
// first, so the loop can use each entry without a test.
int QClientManager::findUpgradeAvailableDlg(const QString& version)
{
    // A dialog that closed deleted itself; its entry goes too.
    m_upgradeDialogs.removeAll(QPointer<VUpgradeAvailableDialog>());
    for (int i = 0; i < m_upgradeDialogs.size(); ++i) {
        if (m_upgradeDialogs[i]->version() == version) {
            VLOG << "findUpgradeAvailableDlg: [" << version << "], idx = " << i;
            return i;
        }
    }
    VLOG << "findUpgradeAvailableDlg: [" << version << "] not found";
    return -1;
}

// Creates the dialog for an offer unless one for the same version is already listed. A key log-on
// gets no offers.
void QClientManager::onUpgradeAvailable(
    int32_t id, const QString& version, const QString& description, uint64_t timestamp)
{
    if (m_keyLogon)
        return;
    const int index = findUpgradeAvailableDlg(version);
    VLOG << "onUpgradeAvailable: version[" << version << "], idx of existing upgrade dlg = " << index;
    if (index != -1)
        return;
    // The notice keeps the offer's time stamp; the dialog's fourth value is its kind (an offer).
    auto* dialog = new VUpgradeAvailableDialog(this, quint32(id), version, description, 0, false);
    // The answer goes to the main window's onUpgradeAck, which this base does not declare.
    if (metaObject()->indexOfSlot("onUpgradeAck(quint32,int)") >= 0)
        connect(dialog, SIGNAL(upgradeAck(quint32, int)), this, SLOT(onUpgradeAck(quint32, int)));
    m_upgradeDialogs.append(dialog);
}

bool QClientManager::isVersionAtLeast(const QString& first, const QString& second, bool withBuild)
{
    if (withBuild)
        return versionAtLeast(second, first);
    return versionAtLeast(withoutBuild(second), withoutBuild(first));
}

// The range is a single version, not a pair of limits; the answer is one comparison of it with the
// client's version.
bool QClientManager::isInVersionRange(const QString& range, const QString& client)
{
    VLOG << "checking previous version update range for popup or about, range version:" << range
         << "  clientVersion:" << client;
    return versionAtLeast(range, client);
}

// ---- Kiosk device ----

bool QClientManager::isKioskDevice() const
{
    return gIsVessra;
}

QWidget* QClientManager::createKioskWelcome(QWidget*, Qt::WindowFlags*)
{
    return new KioskWelcome(this);
}

// The window's constructor takes the organisation before the device, the reverse of this method's
// order; both are strings, so the compiler would not notice a swap.
QWidget* QClientManager::createKioskCompleteRegistration(const QString& device, const QString& organisation)
{
    return new KioskCompleteRegistration(this, organisation, device);
}

// The state is set through a call by name, because the welcome window is known here only as a
// QWidget. The method name and argument types must match those it declares, or the call fails at
// run time.
void QClientManager::setKioskState(int state, const QString& text)
{
    if (m_kioskWelcome)
        QMetaObject::invokeMethod(m_kioskWelcome, "setState", Q_ARG(int, state), Q_ARG(QString, text));
}

void QClientManager::setKioskText(const QString& text)
{
    if (m_kioskWelcome)
        QMetaObject::invokeMethod(m_kioskWelcome, "setText", Q_ARG(QString, text));
}

// Runs from declineRegistration, which the window's own disagreed signal triggers, so the window
// is deleted later and not while it is still emitting. The pointer is cleared at once to make room
// for a new window.
void QClientManager::dropKioskCompletion()
{
    if (!m_kioskCompletion)
        return;
    m_kioskCompletion->hide();
    m_kioskCompletion->deleteLater();
    m_kioskCompletion = nullptr;
}

// The server is part of the secret's name, so a token stored for one server is not found for
// another.
SecretName QClientManager::deviceTokenSecret() const
{
    return { QLatin1String(kDeviceTokenKey), gIMServer, QString() };
}

// Entry to the kiosk sign-in, from the welcome window's signal and again after the user accepts or
// declines a registration. Without the link it starts connecting and returns.
void QClientManager::onDeviceSignIn()
{
    if (!isConnectedToMgr()) {
        VLOG << "can't log in until MS connection is made.";
        connectToMgr();
        return;
    }
    // The wait flag keeps a second press from starting another read while the secret store has yet
    // to answer.
    if (!m_kioskWelcome || m_deviceTokenWait)
        return;
    // The token comes from the secret store; the sign-in goes on when it has answered.
    m_deviceTokenWait = true;
    SecretStore::instance().whenLoaded({ deviceTokenSecret() }, this, [this] {
        m_deviceTokenWait = false;
        signInWithDeviceToken();
    });
}

// Goes on once the secret store has answered. The welcome window is tested again because it may
// have gone during the wait. An empty token means the device is not registered, so a registration
// key is requested; otherwise the token logs the device on.
void QClientManager::signInWithDeviceToken()
{
    if (!m_kioskWelcome)
        return;
    m_deviceToken = SecretStore::instance().value(deviceTokenSecret());
    if (m_deviceToken.isEmpty()) {
        setKioskState(kKioskGettingKey, QString());
        // The product, system version and name stay in members, because the later accept or
        // decline message sends them again.
        deviceIdentityForSignIn(false, m_deviceProduct, m_deviceOsVersion, m_deviceName);
        sendRequestForDeviceKey(uint16_t(clientType()), m_deviceProduct, m_deviceOsVersion, m_deviceName, QString());
        return;
    }
    deviceIdentityForSignIn(true, m_deviceProduct, m_deviceOsVersion, m_deviceName);
    setKioskText(tr("Logging on"));
    sendDeviceLogon(clientVersionText(), uint8_t(clientType()), uint8_t(linuxDistroCode()), kKioskDeviceKind,
        nodeName(), m_deviceToken, QString::number(clientType()), m_deviceProduct, m_deviceOsVersion, m_deviceName,
        Guid());
}

void QClientManager::onDeviceRegKeyCreated(const QString& key, const QDateTime& time)
{
    MgrModel::onDeviceRegKeyCreated(key, time);
    m_registrationKey = key;
    VLOG << "on device reg key created:";
    setKioskState(kKioskShowingKey, key);
}

// The registration now waits for consent on this device. The token is held in memory only until
// acceptRegistration stores it. An earlier consent window is dropped first, so a repeated message
// leaves one.
void QClientManager::onDeviceRegKeyPending(const QString& first, const QString& second, const QString& token)
{
    MgrModel::onDeviceRegKeyPending(first, second, token);
    m_registrationDevice = first;
    m_registrationOrganisation = second;
    VLOG << "on device registration pending";
    m_deviceToken = token;
    if (m_kioskWelcome)
        m_kioskWelcome->hide();
    dropKioskCompletion();
    m_kioskCompletion = createKioskCompleteRegistration(first, second);
    if (!m_kioskCompletion)
        return;
    connect(m_kioskCompletion, SIGNAL(agreed()), this, SLOT(acceptRegistration()));
    connect(m_kioskCompletion, SIGNAL(disagreed()), this, SLOT(declineRegistration()));
}

// The token is stored before onDeviceSignIn runs, because the sign-in reads it back from the
// secret store and not from the member. The consent window is just hidden here; the next pending
// registration or the destructor removes it.
void QClientManager::acceptRegistration()
{
    VLOG << "accepting key";
    SecretStore::instance().store(deviceTokenSecret(), m_deviceToken);
    if (m_kioskCompletion)
        m_kioskCompletion->hide();
    sendAcceptDeviceRegistration(m_deviceProduct, m_deviceOsVersion, m_deviceName, m_deviceToken, true);
    onDeviceSignIn();
}

// The token is refused and not stored, so with none in the store the new sign-in asks for another
// registration key.
void QClientManager::declineRegistration()
{
    dropKioskCompletion();
    sendAcceptDeviceRegistration(m_deviceProduct, m_deviceOsVersion, m_deviceName, m_deviceToken, false);
    onDeviceSignIn();
}

// Ends the kiosk flow: the dialog is given exitApp as its slot. It has no parent, so it does not
// depend on the welcome window that was just hidden.
void QClientManager::onDeviceAlreadyRegistered()
{
    MgrModel::onDeviceAlreadyRegistered();
    if (m_kioskWelcome)
        m_kioskWelcome->hide();
    new VDialog(this, SLOT(exitApp()), gProductName,
        tr("This device:") + m_deviceName + tr(" has already been registered.  Contact your administrator to remove."),
        nullptr, true);
}

void QClientManager::onLoggedOn()
{
    MgrModel::onLoggedOn();
    // On a kiosk device the main window appears before the welcome window is hidden, so the screen
    // is not left without either.
    if (m_kioskWelcome) {
        show();
        m_kioskWelcome->hide();
    }
}
