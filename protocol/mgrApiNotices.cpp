// Client URLs, client settings, translation, feature details, support-agent requests, upgrade and update
// notices, SIP bridge answers and the client-extension list.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"

using namespace mgrwire;

namespace {
constexpr int kMinPairBytes = 4 + 4;
constexpr int kMinLanguageBytes = 3 * 4;
constexpr int kMinUpgradeBytes = 4 + 4 + 4 + 8;
constexpr int kMinExtensionBytes = 5 + 9 * 4;
constexpr uint16_t kSupportKindWithDetails = 6;
constexpr int kUpdateLaterShortDays = 10;
constexpr int kUpdateLaterLongDays = 30;
constexpr int kDefaultUpdateLater = 1;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

QMap<QString, QString> readPairs(ObjMsg& msg, uint32_t count, const char* what)
{
    QMap<QString, QString> pairs;
    const int n = boundedCount(msg, count, kMinPairBytes, what);
    for (int i = 0; i < n; ++i) {
        const QString key = text(msg);
        const QString value = text(msg);
        pairs.insert(key, value);
    }
    return pairs;
}
} // namespace

void MgrApi::rcv_OP_GET_CLIENT_URLS_RESPONSE(ObjMsg& msg)
{
    guid(msg);
    u16(msg);
    const uint16_t n = u16(msg);
    VLOG << "got client urls " << int32_t(n);
    g_serverClientUrls = readPairs(msg, n, "OP_GET_CLIENT_URLS_RESPONSE");
    onClientUrls();
}

void MgrApi::rcv_OP_CLIENT_CONFIG_SETTINGS(ObjMsg& msg)
{
    u64(msg);
    const QMap<QString, QString> settings = readPairs(msg, u16(msg), "OP_CLIENT_CONFIG_SETTINGS");
    onClientConfigSettings(settings);
}

void MgrApi::rcv_OP_GET_TEXT_TRANS_LANGS_RESP(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    m_textTransLanguages.clear();
    const int n = boundedCount(msg, u16(msg), kMinLanguageBytes, "OP_GET_TEXT_TRANS_LANGS_RESP");
    for (int i = 0; i < n; ++i) {
        const QString code = text(msg);
        const QString name = text(msg);
        const QString variant = text(msg);
        m_textTransLanguages.insert(code, variant.isEmpty() ? name : name + QStringLiteral(" (") + variant + ')');
    }
}

void MgrApi::rcv_TextTranslationProvider(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t a = u64(msg);
    const uint8_t b = u8(msg);
    const QString provider = text(msg);
    const uint64_t time = u64(msg);
    const uint8_t c = u8(msg);
    onTextTranslationProvider(provider, a, fileTimeToDateTime(int64_t(time)), c, b);
}

void MgrApi::rcv_TranslationError(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t a = u64(msg);
    text(msg);
    text(msg);
    text(msg);
    const uint16_t code = u16(msg);
    const QString errorMessage = text(msg);
    onTranslationError(a, code, errorMessage);
}

void MgrApi::rcv_OP_URL_FOR_GUID_ITEM(ObjMsg& msg)
{
    const uint64_t a = u64(msg);
    u16(msg);
    const uint16_t kind = u16(msg);
    const Guid item = guid(msg);
    const QString address = text(msg);
    onUrlForGuid(a, kind, item, address);
}

void MgrApi::rcv_OP_URL_FOR_LONG_ITEM(ObjMsg& msg)
{
    const uint64_t a = u64(msg);
    u16(msg);
    const uint16_t kind = u16(msg);
    const uint64_t item = u64(msg);
    const QString address = text(msg);
    onUrlForLongItem(a, kind, item, address);
}

void MgrApi::rcv_OP_FEATURE_DETAILS(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint16_t x = u16(msg);
    const uint64_t feature = u64(msg);
    const uint16_t opcode = u16(msg);
    const QString s1 = text(msg);
    const QString s2 = text(msg);
    const uint8_t flag = u8(msg);
    if (flag != 0)
        onFeatureDetails(x, feature, opcode, s1, s2, flag);
}

void MgrApi::rcv_SupportAgentRequest(ObjMsg& msg)
{
    text(msg);
    u64(msg);
    const uint64_t agent = u64(msg);
    const QString s1 = text(msg);
    const QString s2 = text(msg);
    const uint16_t kind = u16(msg);
    QString s3;
    QString s4;
    if (kind == kSupportKindWithDetails) {
        s3 = text(msg);
        s4 = text(msg);
    }
    onSupportAgentRequest(agent, s1, s2, kind, s3, s4);
}

void MgrApi::rcv_OP_UPGRADE_AVAILABLE(ObjMsg& msg)
{
    u64(msg);
    const int n = boundedCount(msg, u8(msg), kMinUpgradeBytes, "OP_UPGRADE_AVAILABLE");
    for (int i = 0; i < n; ++i) {
        const int32_t id = i32(msg);
        const QString first = text(msg);
        const QString second = text(msg);
        const uint64_t version = u64(msg);
        bool unchanged = false;
        for (auto it = m_upgrades.begin(); it != m_upgrades.end(); ++it) {
            if ((*it)->id != id)
                continue;
            if ((*it)->version == version) {
                (*it)->first = first;
                (*it)->second = second;
                unchanged = true;
            } else {
                m_upgrades.erase(it);
            }
            break;
        }
        if (!unchanged)
            onUpgradeAvailable(id, first, second, version);
    }
}

void MgrApi::rcv_OP_SIP_UPDATE_BRIDGE_RESP(ObjMsg& msg)
{
    onSipSettings(&msg);
    onResponse22006(0, QString(), QString());
}

void MgrApi::rcv_OP_UPDATE_AVAILABLE(ObjMsg& msg)
{
    const QString latest = text(msg);
    const QString current = text(msg);
    QString popup = text(msg);
    QString about = text(msg);
    if (popup.isEmpty())
        popup = latest;
    if (about.isEmpty())
        about = latest;

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const bool suppress = settings.value(QStringLiteral("suppressUpdateOptions"), false).toBool();
    if (suppress)
        VLOG << "Suppress updates = " << suppress;
    const QString storedPopup = settings.value(QStringLiteral("VersionPopup"), popup).toString();
    const QString storedAbout = settings.value(QStringLiteral("VersionAbout"), about).toString();

    bool seen = false;
    if (latest == current && storedPopup == popup && storedAbout == about) {
        VLOG << "The information for this version has already been seen";
        seen = true;
    } else if (settings.value(QStringLiteral("updateNotifyVersion"), QString()).toString() != latest) {
        settings.remove(QStringLiteral("updateLater"));
        seen = false;
    } else {
        const int later = settings.value(QStringLiteral("updateLater"), kDefaultUpdateLater).toInt();
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime chosen = settings.value(QStringLiteral("updateNotifyTime"), now).toDateTime();
        const qint64 days = chosen.secsTo(now) / kSecondsPerDay;
        switch (later) {
        case 0:
            seen = false;
            break;
        case 1:
            seen = m_updateShownThisSession;
            m_updateShownThisSession = true;
            break;
        case 2:
            seen = days < kUpdateLaterShortDays;
            break;
        case 3:
            seen = days < kUpdateLaterLongDays;
            break;
        default:
            seen = true;
            break;
        }
    }
    settings.setValue(QStringLiteral("latestUpdate"), latest);
    settings.setValue(QStringLiteral("VersionPopup"), popup);
    settings.setValue(QStringLiteral("VersionAbout"), about);
    settings.endGroup();

    if (!suppress)
        onUpdateAvailable(latest, current, seen, popup, about);
}

void MgrApi::rcv_OP_GET_CLIENT_EXTENSIONS_RESP(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint8_t count = u8(msg);
    VLOG << "MgrApi::rcv_OP_GET_CLIENT_EXTENSIONS_RESP: cnt = " << int32_t(count);
    const int n = boundedCount(msg, count, kMinExtensionBytes, "OP_GET_CLIENT_EXTENSIONS_RESP");
    QList<ClientExtension> list;
    // Entries the message does not hold are not made up from empty fields.
    for (int i = 0; i < n && msg.hasMore(); ++i) {
        ClientExtension e;
        e.type = u8(msg);
        e.value2 = u8(msg);
        e.value3 = u8(msg);
        e.name = text(msg);
        e.descr = text(msg);
        e.text3 = text(msg);
        e.minRequiredVersion = text(msg);
        e.latestVersion = text(msg);
        e.uri = text(msg);
        e.installerFileType = text(msg);
        e.value4 = u8(msg);
        e.value5 = u8(msg);
        e.lastText = text(msg);
        VLOG << QStringLiteral("MgrApi::rcv_OP_GET_CLIENT_EXTENSIONS_RESP: [%1] type = %2, name = %3, descr = %4, "
                               "minRequiredVersion = %5, latestVersion = %6, uri = %7, installerFileType = %8 ")
                    .arg(i)
                    .arg(e.type)
                    .arg(e.name, e.descr, e.minRequiredVersion, e.latestVersion, e.uri, e.installerFileType);
        list.append(e);
    }
    onClientExtensions(list);
}
