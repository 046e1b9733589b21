// Handshake, account look-up, the log-on family, device registration, the hardware token, account
// creation and password reset, and log-on success with its follow-up requests.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/secretStore.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/clientMetrics.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"
#include "store/recordWire.h"

#include <QSysInfo>

using namespace mgrwire;

namespace {
// Stored tokens are found under this name, so changing it would hide those already saved.
const char* const kHardwareTokenKey = "hardwareToken";
const char* const kSettingsGroup = "Settings";

QString osName()
{
    return QSysInfo::prettyProductName();
}

uint8_t osCode()
{
    return uint8_t(linuxDistroCode());
}
} // namespace

// ---- Hardware token ----

// The token is a device secret of the manager server: the secret store keeps it (an older client's value
// in the settings file, enciphered or in the clear, is moved there on the first read).
SecretName MgrApi::hardwareTokenSecret() const
{
    // Tokens are filed per server, under gIMServer or, while that is empty, under m_host. Loading
    // and storing both take the name from here, so they meet at the same entry as long as the
    // server name has not changed in between.
    return { QLatin1String(kHardwareTokenKey), gIMServer.isEmpty() ? m_host : gIMServer, QString() };
}

void MgrApi::loadStoredHardwareToken()
{
    const SecretName name = hardwareTokenSecret();
    SecretStore::instance().request(name);
    const QString stored = SecretStore::instance().value(name);
    // An empty stored value leaves the token in memory alone, so one set by sendLogonByEmail is
    // not wiped out by a store that holds none.
    if (!stored.isEmpty())
        m_hardwareToken = stored;
}

void MgrApi::storeHardwareToken(const QString& token)
{
    SecretStore::instance().store(hardwareTokenSecret(), token);
}

QString MgrApi::hardwareToken()
{
    // The store is consulted only while no token is in memory. If it has none either, the next
    // call looks again.
    if (m_hardwareToken.isEmpty())
        loadStoredHardwareToken();
    return m_hardwareToken;
}

void MgrApi::noteLogonRequestTime()
{
    // A later log-on request overwrites the time, so onLoggedOn measures from the latest one. Both
    // ends read timerNowMs and must stay on the same clock.
    m_logonRequestTime = uint64_t(timerNowMs());
}

// ---- Requests ----

void MgrApi::sendHandshake()
{
    VLOG << "Socket connected To MS";
    VLOG << "Try to establish handshake protocol to MS.";
    m_connected = 1;
    m_requestTimeoutMs = kConnectedRequestTimeoutMs;
    ObjMsg* msg = newClientMsg(OP_HANDSHAKE);
    msg->writeU8(0);
    msg->writeU8(uint8_t(m_clientType));
    msg->writeU8(osCode());
    // An unset m_version goes out as kClientVersion, so the handshake does not fall back to an
    // empty version.
    msg->writeString(m_version.isEmpty() ? QString::fromLatin1(kClientVersion) : m_version);
    send(msg);
}

void MgrApi::sendGetAcctLogonInfo(const QString& email)
{
    // Called only for its effect: it loads the stored token into m_hardwareToken, while this
    // message does not carry it.
    hardwareToken();
    ObjMsg* msg = newClientMsg(OP_GET_ACCT_LOGON_INFO);
    msg->writeString(email);
    msg->writeU8(uint8_t(kDefaultClientType));
    msg->writeU8(osCode());
    msg->writeString(m_version);
    msg->writeGuid(Guid());
    msg->writeString(localHostName());
    msg->writeString(QString());
    msg->writeString(QString());
    msg->writeString(m_language);
    send(msg);
    noteLogonRequestTime();
}

void MgrApi::sendSetupPortalLogon(const QString& account)
{
    ObjMsg* msg = newClientMsg(OP_SETUP_PORTAL_LOGON);
    msg->writeString(account);
    msg->writeU8(uint8_t(kDefaultClientType));
    msg->writeU8(osCode());
    msg->writeString(m_version);
    msg->writeString(m_language);
    send(msg);
    noteLogonRequestTime();
}

void MgrApi::sendCompleteServerSideLogon(const QString& email, const QString& authKey, const Guid& session)
{
    VLOG << "Send the completed portal auth logon message.";
    ObjMsg* msg = newClientMsg(OP_COMPLETE_SERVER_SIDE_LOGON);
    msg->writeString(email);
    msg->writeString(authKey);
    msg->writeU8(uint8_t(kDefaultClientType));
    msg->writeU8(osCode());
    msg->writeString(m_version);
    msg->writeGuid(Guid());
    msg->writeString(localHostName());
    msg->writeString(QString());
    msg->writeString(QString());
    msg->writeString(m_portalLogonText);
    // The session comes from the caller here, whereas the log-ons by e-mail and by key send
    // m_sessionGuid.
    msg->writeGuid(session);
    msg->writeString(m_language);
    msg->writeString(osName());
    send(msg);
    noteLogonRequestTime();
}

void MgrApi::sendLogonByEmail(const QString& email, const QString& password, uint8_t clientType,
    const QString& hostName, const QString& hardwareToken)
{
    // Remembered for onLoggedOn, which asks for account, presence and rooms only after an e-mail
    // log-on.
    m_logonKind = kLogonKindEmail;
    // The parameter hides the method of the same name. An empty token is taken over too, and the
    // next hardwareToken() call then goes back to the secret store.
    m_hardwareToken = hardwareToken;
    VLOG << "sendLogonByEmail";
    ObjMsg* msg = newClientMsg(OP_LOGON_EMAIL_V2);
    msg->writeString(email);
    msg->writeString(password);
    msg->writeU8(clientType);
    msg->writeU8(osCode());
    msg->writeString(m_version);
    msg->writeString(hostName);
    msg->writeString(hardwareToken);
    // rcv_OP_LOGON_SUCCESS fills this guid, so a repeated log-on on the same object sends the one
    // received earlier.
    msg->writeGuid(m_sessionGuid);
    msg->writeString(m_language);
    msg->writeString(osName());
    send(msg);
    noteLogonRequestTime();
}

void MgrApi::sendLogonBykey(
    const QString& userName, const QString& key, const QString& uiLanguage, uint8_t clientType, const QString& hostName)
{
    m_logonKind = kLogonKindKey;
    VLOG << "sendLogonBykey";
    ObjMsg* msg = newClientMsg(OP_LOGON_KEY);
    msg->writeString(userName);
    msg->writeString(key);
    msg->writeString(uiLanguage);
    msg->writeU8(clientType);
    msg->writeU8(osCode());
    msg->writeString(m_version);
    msg->writeString(hostName);
    msg->writeGuid(m_sessionGuid);
    msg->writeString(osName());
    send(msg);
    noteLogonRequestTime();
}

void MgrApi::sendDeviceLogon(const QString& version, uint8_t clientType, uint8_t osCodeValue, uint8_t kind,
    const QString& a, const QString& d1, const QString& d2, const QString& d3, const QString& d4, const QString& d5,
    const Guid& g)
{
    VLOG << "sendDeviceLogon";
    ObjMsg* msg = newClientMsg(OP_DEVICE_LOGON);
    // Version and os code are the caller's values here, not m_version and osCode() as in the other
    // log-ons.
    msg->writeString(version);
    msg->writeU8(clientType);
    msg->writeU8(osCodeValue);
    msg->writeU8(kind);
    msg->writeString(a);
    // The list holds pointers to spare copies of the strings, and its order is the field order on
    // the wire.
    for (const QString* d : { &d1, &d2, &d3, &d4, &d5 })
        msg->writeString(*d);
    msg->writeGuid(g);
    msg->writeString(osName());
    send(msg);
    noteLogonRequestTime();
}

void MgrApi::sendRequestForDeviceKey(
    uint16_t clientType, const QString& i1, const QString& i2, const QString& i3, const QString& i4)
{
    VLOG << "sendRequestForDeviceKey";
    ObjMsg* msg = newClientMsg(OP_DEVICE_REGKEY_REQUEST);
    msg->writeU16(clientType);
    for (const QString* i : { &i1, &i2, &i3, &i4 })
        msg->writeString(*i);
    send(msg);
    noteLogonRequestTime();
}

void MgrApi::sendAcceptDeviceRegistration(
    const QString& a, const QString& b, const QString& c, const QString& d, bool accept)
{
    VLOG << "sendAcceptDeviceRegistration";
    ObjMsg* msg = newClientMsg(OP_DEVICE_COMPLETE_REG);
    for (const QString* t : { &a, &b, &c, &d })
        msg->writeString(*t);
    msg->writeU8(accept ? 1 : 0);
    send(msg);
}

void MgrApi::sendCreateAccount(const QString& email, const QString& password, const QString& firstName,
    const QString& lastName, const QString& c, bool optIn, const QString& language)
{
    ObjMsg* msg = newClientMsg(OP_CREATE_ACCOUNT_NAME_PWD, OP_CREATE_ACCOUNT_NAME_PWD);
    msg->writeString(email);
    msg->writeString(password);
    msg->writeString(firstName);
    msg->writeString(lastName);
    // The full name is no parameter but is joined from the two before it, so "A" and "B" are
    // followed by "A B".
    msg->writeString(firstName + QLatin1Char(' ') + lastName);
    msg->writeString(c);
    msg->writeU8(optIn ? 1 : 0);
    // These two fields have no parameter and go out with the same fixed texts for every account.
    msg->writeWString(L"000-0000");
    msg->writeWString(L"company");
    msg->writeString(language);
    send(msg);
}

void MgrApi::sendResetPassword(const QString& email)
{
    ObjMsg* msg = newClientMsg(OP_RESET_PWD_V2);
    msg->writeString(email);
    send(msg);
}

// ---- Received ----

void MgrApi::rcv_OP_HANDSHAKE_RESP(ObjMsg& msg)
{
    guid(msg);
    const uint16_t serverVersion = u16(msg);
    const uint16_t result = u16(msg);
    m_baseUrl = text(msg);
    VLOG << "received DBG_NEW base url:" << m_baseUrl;
    // The base URL and the client URLs are set before the result is tested, so a refused handshake
    // updates them as well.
    onBaseUrl();
    initDefaultClientUrls(int(m_clientType));
    if (result != 0) {
        VLOG << "Handshake failed. Bad Version:" << int32_t(serverVersion);
        VLOG << "Client Version is " << kClientVersion;
        // Shutdown is set before the callback runs, and the return keeps onManagerConnected for a
        // result of 0.
        setShutdown();
        onHandshakeFailed();
        return;
    }
    VLOG << "MS Handshake Success";
    onManagerConnected();
}

void MgrApi::rcv_OP_GET_ACCT_LOGON_INFO_RESP(ObjMsg& msg)
{
    // The leading guid is kept in m_clientGuid, as in the portal, authorization and log-on success
    // answers, whereas the handshake answer reads past its own.
    msg.readGuid(m_clientGuid);
    u16(msg);
    const QString account = text(msg);
    const uint8_t kind = u8(msg);
    const QString info = text(msg);
    onAcctLogonInfo(account, kind, info);
}

void MgrApi::rcv_OP_SETUP_PORTAL_LOGON_RESP(ObjMsg& msg)
{
    msg.readGuid(m_clientGuid);
    u16(msg);
    const QString a = text(msg);
    const QString b = text(msg);
    const QString c = text(msg);
    onSetupPortalLogon(a, b, c);
}

void MgrApi::rcv_OP_AUTHORIZATION_RESP(ObjMsg& msg)
{
    msg.readGuid(m_clientGuid);
    u16(msg);
    const QString a = text(msg);
    const uint16_t result = u16(msg);
    // The last text is read only for result 0; with another result the callback gets an empty one.
    const QString b = result == 0 ? text(msg) : QString();
    onAuthorization(a, result, b);
}

void MgrApi::rcv_OP_LOGON_SUCCESS(ObjMsg& msg)
{
    msg.readGuid(m_clientGuid);
    u16(msg);
    msg.readGuid(m_sessionGuid);
    m_sessionGuidText = m_sessionGuid.toQString();
    m_userId = u64(msg);
    m_userName = text(msg);
    text(msg);
    m_ownImageTime = u64(msg);
    VLOG << "User [" << m_userName << "] id [" << m_userId << "] has successfully logged in.";
    // The fields above must be in place before these two calls. onLoggedOn builds its image
    // request from m_userId and m_ownImageTime, and the drag-into-room answers are matched against
    // m_userId. The callback runs before the follow-up requests are sent.
    onLogonSuccess();
    onLoggedOn();
}

void MgrApi::rcv_OP_LOGON_ELSEWHERE(ObjMsg&)
{
    // Disconnecting and stopping the threads come before the callback, so its handler must not
    // count on a live session.
    disconnectFromMgr();
    stopThreads(false);
    VLOG << "Logged on ElseWhere. Shutting down the connection.";
    onLogonElsewhere();
}

void MgrApi::rcv_OP_GET_USER_INFO_RESP(ObjMsg& msg)
{
    VLOG << "rcv_OP_GET_USER_INFO_RESP";
    u64(msg);
    u16(msg);
    // The record is read straight into m_ownAccount, and onUserInfo is raised only if it was read
    // whole.
    if (RecordWire::whole(m_ownAccount.readUserInfo(msg), msg, "account record"))
        onUserInfo();
}

void MgrApi::rcv_OP_GET_HW_INFO(ObjMsg&)
{
    QString family = QStringLiteral("SystemFamily");
    QString baseBoard = QStringLiteral("BaseBoardProduct");
    QString biosVendor = QStringLiteral("BIOSVendor");
    QString manufacturer = QStringLiteral("SystemManufacturer");
    QString productName = QStringLiteral("SystemProductName");
    QString sku = QStringLiteral("SystemSKU");
    QString serial = QStringLiteral("SerialNumber");
    // The argument order here differs from the wire order of the reply: family is first here but
    // third there, and serial comes last here but before productName there. Changing either list
    // alone would mix up the fields.
    onHwInfoRequest(family, baseBoard, biosVendor, manufacturer, productName, sku, serial);

    // The store is read even when a token is in memory, so a stored one wins. With none stored,
    // the token in memory is sent.
    loadStoredHardwareToken();
    QString lang;
    {
        PVQSettings settings;
        settings.beginGroup(QLatin1String(kSettingsGroup));
        lang = settings.value(QStringLiteral("lang"), QStringLiteral("en")).toString();
        settings.endGroup();
    }

    ObjMsg* reply = newSessionMsg(OP_GET_HW_INFO_RESP);
    reply->writeString(m_hardwareToken);
    reply->writeString(lang);
    for (const QString* t : { &baseBoard, &biosVendor, &family, &manufacturer, &serial, &productName, &sku })
        reply->writeString(*t);
    send(reply);
}

void MgrApi::rcv_OP_SET_HW_INFO_TOKEN(ObjMsg& msg)
{
    u64(msg);
    m_hardwareToken = text(msg);
    VLOG << "Hardware token received: " << presence(m_hardwareToken);
    // Memory and store are updated together, so a later loadStoredHardwareToken for the same
    // server brings back this token and not an older one.
    storeHardwareToken(m_hardwareToken);
}

void MgrApi::rcv_OP_DEVICE_REGKEY_CREATED(ObjMsg& msg)
{
    VLOG << "rcv_OP_DEVICE_REGKEY_CREATED";
    guid(msg);
    u16(msg);
    const QString key = text(msg);
    const uint64_t time = u64(msg);
    onDeviceRegKeyCreated(key, fileTimeToDateTime(int64_t(time)));
}

void MgrApi::rcv_OP_DEVICE_REGKEY_PENDING(ObjMsg& msg)
{
    VLOG << "rcv_OP_DEVICE_REGKEY_PENDING";
    guid(msg);
    // The texts follow the guid directly; this message has no 16-bit field between them as
    // OP_DEVICE_REGKEY_CREATED has.
    const QString a = text(msg);
    const QString b = text(msg);
    const QString c = text(msg);
    onDeviceRegKeyPending(a, b, c);
}

void MgrApi::onLoggedOn()
{
    // sendLogonByEmail and sendLogonBykey set the kind before they send. After a log-on by key
    // these four requests are skipped, while the image request and the reports below still go out.
    if (m_logonKind == kLogonKindEmail) {
        sendGetUserInfo(0);
        sendGetPresenceInfo(1);
        refreshRoomList(0);
        sendUserNotifyRequest();
    }

    QList<ImageRequest> own;
    own.append(qMakePair(m_userId, m_ownImageTime));
    requestProfileImages(own, 0);

    const int64_t now = timerNowMs();
    // A time of 0 means that no request is waiting to be measured. A request noted at 5000 and
    // answered at 5420 gives t = 420. The time is then reset, so a further success without a new
    // request is not measured again.
    if (m_logonRequestTime != 0 && int64_t(m_logonRequestTime) < now) {
        const int32_t t = int32_t(now - int64_t(m_logonRequestTime));
        m_logonRequestTime = 0;
        if (metricInRange(kMetricLogonResponseTime, t)) {
            auto* metric = new ObjMsg(OP_CLIENT_METRICS);
            metric->writeU16(1);
            metric->writeU16(kMetricLogonResponseTime);
            metric->writeU32(uint32_t(t));
            metric->writeU16(0);
            send(metric);
        } else {
            // A value out of range is only logged and not sent. The metric must have a definition,
            // because the pointer found is dereferenced for the text.
            VLOG << responseTimeOutOfRangeText(
                QStringLiteral("Logon response time"), t, *findMetricDefinition(kMetricLogonResponseTime));
        }
    }

    // The flag lives as long as this object, so a second log-on through it does not send the
    // setting again.
    if (m_usingQtAudio && !m_qtAudioReported) {
        m_qtAudioReported = 1;
        sendClientSetting(QStringLiteral("USING_QT_AUDIO"), QStringLiteral("1"));
    }
}
