/*
 * Turns numeric codes into translated messages and link keys into web addresses. Message texts sit
 * in tables as untranslated literals; a lookup finds the literal, translates it at that moment and
 * fills in any arguments. Links come from two maps, where an entry in g_serverClientUrls wins over
 * the built-in one in g_defaultClientUrls. initDefaultClientUrls builds the latter from gBaseUrl
 * and gIsVessra, so it has to run after those are set and again when either changes.
 */
#include "base/serverTexts.h"

#include "base/globals.h"

#include <QCoreApplication>
#include <iterator>

// Searched first by lookUpUrl. An entry here hides the built-in link of the same key, even if its
// address is empty.
QMap<QString, QString> g_serverClientUrls;
// Empty until initDefaultClientUrls has run; until then clientUrl answers gBaseUrl for a key that
// g_serverClientUrls lacks too.
QMap<QString, QString> g_defaultClientUrls;

namespace {

// text is the source literal, which is also the key under which its translation is found. It has
// to pass through translated() before it is shown.
struct CodeText {
    int code;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks the literal for Qt's translation tools and leaves it as it is. %1
// takes the code, in unexpectedError.
const char* const kUnexpectedErrorText = QT_TRANSLATE_NOOP("QObject",
    "An unexpected error occurred %1. Please retry your operation and contact support if the problem persists");

const int kOldVersionErrorCode = 1002; // its text ends with the portal address

// Codes without a row, such as 8 or 11, get the general text with their number. The order of rows
// does not matter as long as each code appears once, since findText takes the first match.
// Changing the wording of a row also changes its translation key, so existing translations no
// longer match until they are updated.
const CodeText kErrorTexts[] = {
    { 1, QT_TRANSLATE_NOOP("QObject", "User not found.") },
    { 2, QT_TRANSLATE_NOOP("QObject", "Room was not found") },
    { 3, QT_TRANSLATE_NOOP("QObject", "User account has been disabled") },
    { 4,
        QT_TRANSLATE_NOOP(
            "QObject", "Unable to connect to Ostrel Palvek. Please verify your network is working and if so,") },
    { 5, QT_TRANSLATE_NOOP("QObject", "Your password must be changed") },
    { 6, QT_TRANSLATE_NOOP("QObject", "The End User License Acknowledgement must be accepted to proceed") },
    { 7, QT_TRANSLATE_NOOP("QObject", "To proceed please do the following:") },
    { 9, QT_TRANSLATE_NOOP("QObject", "Log in Failed. Check user name and password") },
    { 10, QT_TRANSLATE_NOOP("QObject", "Log in Failed") },
    { 12, QT_TRANSLATE_NOOP("QObject", "Auto Log in Failed") },
    { 13, QT_TRANSLATE_NOOP("QObject", "Digital Badge Log In Failed") },
    { 15, QT_TRANSLATE_NOOP("QObject", "Log In Failed.  You need Admin privileges to complete this request.") },
    { 16, QT_TRANSLATE_NOOP("QObject", "Re-Log In failed after connection lost. Please Log In again.") },
    { 17, QT_TRANSLATE_NOOP("QObject", "You are already logged in from another running version of this app.") },
    { 20, QT_TRANSLATE_NOOP("QObject", "Key is not yet valid.") },
    { 21, QT_TRANSLATE_NOOP("QObject", "Sorry, that key has expired.") },
    { 22, QT_TRANSLATE_NOOP("QObject", "Sorry, that key is not valid.") },
    { 23, QT_TRANSLATE_NOOP("QObject", "Account Not Found.") },
    { 24, QT_TRANSLATE_NOOP("QObject", "You've already added that Contact.") },
    { 25, QT_TRANSLATE_NOOP("QObject", "Sorry, that event is too long.") },
    { 26, QT_TRANSLATE_NOOP("QObject", "Sorry, that event is too far in the future.") },
    { 27, QT_TRANSLATE_NOOP("QObject", "Error - event not found") },
    { 28, QT_TRANSLATE_NOOP("QObject", "Sorry, that event is in the past.") },
    { 30, QT_TRANSLATE_NOOP("QObject", "Contact group invalid") },
    { 31, QT_TRANSLATE_NOOP("QObject", "Invalid Contact.") },
    { 32, QT_TRANSLATE_NOOP("QObject", "Already one of your contacts.") },
    { 33, QT_TRANSLATE_NOOP("QObject", "Group name already exists.") },
    { 34, QT_TRANSLATE_NOOP("QObject", "Group name invalid.") },
    { 35, QT_TRANSLATE_NOOP("QObject", "Can't delete a group that has buddies.") },
    { 36, QT_TRANSLATE_NOOP("QObject", "Status message invalid.") },
    { 37, QT_TRANSLATE_NOOP("QObject", "Status message not found") },
    { 40, QT_TRANSLATE_NOOP("QObject", "Item was not found.") },
    { 41, QT_TRANSLATE_NOOP("QObject", "Session lost, please log in again") },
    { 42, QT_TRANSLATE_NOOP("QObject", "Error - event overlaps or is too close to another event.") },
    { 43, QT_TRANSLATE_NOOP("QObject", "Error - event capacity is not allowed") },
    { 44,
        QT_TRANSLATE_NOOP("QObject", "Error - user does not have access to specified room, or no rooms are defined") },
    { 45, QT_TRANSLATE_NOOP("QObject", "Sorry - the maximum rooms allowed for this account has been reached.") },
    { 46, QT_TRANSLATE_NOOP("QObject", "Sorry, that group name already exists. (Names are case-insensitive)") },
    { 47, QT_TRANSLATE_NOOP("QObject", "Sorry - that room group name is invalid.") },
    { 48, QT_TRANSLATE_NOOP("QObject", "Cannot delete group with rooms.") },
    { 55,
        QT_TRANSLATE_NOOP("QObject",
            "Sorry - the room cannot be deleted because devices are assigned to it.  The administrator should switch "
            "devices to another room before deleting.") },
    { 56,
        QT_TRANSLATE_NOOP(
            "QObject", "Sorry - this device has been disabled.  The organization admin will need to re-enable it.") },
    { 57,
        QT_TRANSLATE_NOOP("QObject",
            "Sorry - this client does not have access to the requested room. Please contact your organization "
            "admin.") },
    { 58, QT_TRANSLATE_NOOP("QObject", "Error - exceeds content limit.") },
    { 59, QT_TRANSLATE_NOOP("QObject", "Copy is not allowed.") },
    { 60, QT_TRANSLATE_NOOP("QObject", "text translation is not currently available") },
    { 61, QT_TRANSLATE_NOOP("QObject", "translation for the requested language is not available") },
    { 62, QT_TRANSLATE_NOOP("QObject", "translation request failed") },
    { 67, QT_TRANSLATE_NOOP("QObject", "Content type is not allowed in room") },
    { 69,
        QT_TRANSLATE_NOOP(
            "QObject", "Feature is not supported for this client version.  Consider upgrading to a newer version") },
    { 100, QT_TRANSLATE_NOOP("QObject", "Service is still initializing") },
    { 127, QT_TRANSLATE_NOOP("QObject", "Room entry refused") },
    { 200, QT_TRANSLATE_NOOP("QObject", "System error - cannot complete requested action") },
    { 201, QT_TRANSLATE_NOOP("QObject", "Invalid message parameter - cannot process request") },
    { 202, QT_TRANSLATE_NOOP("QObject", "User does not have permission for requested operation") },
    { 1000, QT_TRANSLATE_NOOP("QObject", "Invalid request to server") },
    { 1001, QT_TRANSLATE_NOOP("QObject", "Server still starting up") },
    { 1002,
        QT_TRANSLATE_NOOP(
            "QObject", "You have an old version that requires an update to continue.\nPlease update at ") },
    { 1003, QT_TRANSLATE_NOOP("QObject", "Required service not running (zOdezod)") },
    { 1004, QT_TRANSLATE_NOOP("QObject", "Servers down for scheduled maintenance.  Try again later.") },
    { 1005, QT_TRANSLATE_NOOP("QObject", "Invalid Password") },
    { 1006, QT_TRANSLATE_NOOP("QObject", "No user priviledges found") },
    { 1007, QT_TRANSLATE_NOOP("QObject", "Email account does not exist") },
    { 1008, QT_TRANSLATE_NOOP("QObject", "This account has not been validated through email.") },
    { 1009, QT_TRANSLATE_NOOP("QObject", "Email was returned as undeliverable") },
    { 1010, QT_TRANSLATE_NOOP("QObject", "Duplicate email account.") },
    { 1011, QT_TRANSLATE_NOOP("QObject", "Duplicate pending email account.") },
    { 1012, QT_TRANSLATE_NOOP("QObject", "Email address has invalid format.") },
    { 1013,
        QT_TRANSLATE_NOOP("QObject",
            "User not found.  If you just created this account make\n sure that you have validated your email "
            "address.") },
    { 1014, QT_TRANSLATE_NOOP("QObject", "Room name already exists.") },
    { 1015,
        QT_TRANSLATE_NOOP(
            "QObject", "Sorry, the room is active and cannot be deleted now. Try again in a few minutes.") },
    { 1016, QT_TRANSLATE_NOOP("QObject", "Sorry, the maximum number of users in a room has been reached.") },
    { 1017, QT_TRANSLATE_NOOP("QObject", "Content service is offline") },
    { 1018, QT_TRANSLATE_NOOP("QObject", "Requested service is offline") },
    { 1019, QT_TRANSLATE_NOOP("QObject", "Invalid Email format") },
};

// These codes are numbered apart from kErrorTexts: 4 is a role change here and a connection
// failure there. The order of the arguments is set by the placeholders, so in code 4 the room
// comes first, then the old role, then the new one.
const CodeText kNotificationTexts[] = {
    { 1, QT_TRANSLATE_NOOP("QObject", "Email could not be delivered to %1. Please verify the address and try again.") },
    { 2, QT_TRANSLATE_NOOP("QObject", "System maintenance will begin in %1 minutes.") },
    { 3, QT_TRANSLATE_NOOP("QObject", "System maintenance is in progress.") },
    { 4, QT_TRANSLATE_NOOP("QObject", "Your role in Room %1 has been changed from %2 to %3.") },
    { 5, QT_TRANSLATE_NOOP("QObject", "Your access to Room %1 was removed by %2.") },
    { 6, QT_TRANSLATE_NOOP("QObject", "Room %1 has been deleted by %2.") },
};

// The highest placeholder number that fillArguments replaces. A text using %4 needs this raised;
// fillArguments reads a single digit, so 9 is the most it can handle.
const int kMaxNotificationArgs = 3;

// Web addresses that do not hang below the portal base.
const struct {
    const char* key;
    const char* address;
} kAbsoluteUrls[] = {
    { "EmailSupport", "https://support.example.com/h41268/live/index_e.aspx?qid=15641" },
    { "SipLyncInfo", "https://conferencing.example.com/dialin" },
    { "SipIntelliConferenceProduct",
        "https://shop.example.com/app/manageCart/addProduct?productId=110&subscriptionPlanId=255" },
    { "HelpWebM", "https://www.webmproject.org/users/" },
    { "WebMInstaller", "https://www.webmproject.org/users/" },
};

// Folder of the product's help project on the help site, with and without its blank.
const char* const kHelpProject = "Palvek Linux";
// Replaces "{Q}" in paths where the folder name is written without its blank; "{P}" gets the form
// above.
const char* const kHelpProjectCompact = "PalvekLinux";
// Goes directly between the base address and a Help path, so it needs its closing slash and must
// not start with one.
const char* const kHelpRoot = "helpfiles/linuxpalvekhelp/New_Ostrel_Palvek/";

enum class Root { Base, Help };

// Links below the portal base (Base) or below its help root (Help). "{P}" and "{Q}" stand for the help
// project's folder names; a Vessra path, when given, replaces the path in the Vessra mode.
const struct {
    const char* key;
    Root root;
    const char* path;
    // Null keeps path in both modes. An empty string would count as a replacement and lead to the
    // root itself.
    const char* vessraPath;
} kPortalLinks[] = {
    { "TestYourSetup", Root::Base, "Attend/TestYourSetup", nullptr },
    { "Help", Root::Base, "helpfiles/linuxpalvekhelp/index.htm", "Vessra/help" },
    { "HelpEvents", Root::Base,
        "helpfiles/Palvek/index.htm#mergedProjects/{P}/New_Ostrel_Palvek/Events/Creating_an_Event.htm", nullptr },
    { "HelpPersistentKeys", Root::Base,
        "helpfiles/Palvek/index.htm#mergedProjects/{P}/New_Ostrel_Palvek/Persistent_Keys.htm", nullptr },
    { "HelpPresentationKeys", Root::Base,
        "helpfiles/Palvek/index.htm#mergedProjects/{P}/New_Ostrel_Palvek/presentation_keys.htm", nullptr },
    { "Training", Root::Base, "Support", nullptr },
    { "Products", Root::Base, "Products", nullptr },
    { "Eula", Root::Base, "Support/TermsOfUse", nullptr },
    { "Portal", Root::Base, "", nullptr },
    { "Download", Root::Base, "Download", "Vessra/Download" },
    { "NetworkHealth", Root::Base,
        "helpfiles/Palvek/mergedProjects/{Q}/new_ostrel_palvek/meet_with/netword_health_indicator.htm", nullptr },
    { "OutlookPlugin", Root::Base, "Download/Outlook", nullptr },
    { "HelpStartPage", Root::Help, "", nullptr },
    { "HelpInviteOtherWithEmail", Root::Help, "meet_with/untickgettingstartedtips.htm", nullptr },
    { "HelpBringContactIntoRoom", Root::Help, "meet_with/untickgettingstartedtips.htm", nullptr },
    { "HelpAdjustAudioVideo", Root::Help, "Settings/Audio.htm", nullptr },
    { "HelpWhiteboard", Root::Help, "Events/Content_Panel/Whiteboard.htm", nullptr },
    { "HelpManageContent", Root::Help, "Events/Content_Panel/_Manage_Shared_Content.htm", nullptr },
    { "HelpSharing", Root::Help, "meet_with/Sharing.htm", nullptr },
    { "HelpOpenTavikProject", Root::Help, "meet_with/Sharing.htm", nullptr },
    { "HelpSnap", Root::Help, "meet_with/Snap.htm", nullptr },
    { "HelpSettings", Root::Help, "settings/Options.htm", nullptr },
    { "HelpChat", Root::Help, "meet_with/Show_Hide_Chat_Panel.htm", nullptr },
    { "HelpQuestions", Root::Help, "Events/Questions/Questions.htm", nullptr },
    { "HelpHandup", Root::Help, "meet_with/Hand_Up.htm", nullptr },
    { "SipHelp", Root::Help, "meet_with/bridge.htm", nullptr },
    { "WhatsNew", Root::Base, "SupportWhatsNew#{0}", nullptr },
    { "Attend", Root::Base, "attend/{0}", nullptr },
    { "CreateAccount", Root::Base, "Account/RegisterStart", nullptr },
    { "Privacy", Root::Base, "supportfiles/Ostrel PalvekPrivacy Notice-en-us.pdf", nullptr },
};

// Device client types read the device terms of use.
bool isDeviceClient(int clientType)
{
    return clientType == 2 || clientType == 3;
}

// Translates at the time of the call, so the text follows the translators installed then. The
// context has to be the same "QObject" as in the QT_TRANSLATE_NOOP marks, or no translation is
// found; without one, Qt gives back the source text.
QString translated(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// A null answer means the code is not in the table; errorText and notificationText both turn that
// into unexpectedError.
const char* findText(const CodeText* table, size_t count, int code)
{
    for (size_t i = 0; i < count; ++i) {
        if (table[i].code == code)
            return table[i].text;
    }
    return nullptr;
}

// One pass over the text, so an argument that itself holds "%2" is inserted as it is.
QString fillArguments(const QString& text, const QStringList& args)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            // digitValue() gives -1 for a character that is not a digit, so a percent sign before
            // a blank or a letter is copied like other text. With "%12", argument 1 is inserted
            // and the 2 follows as plain text.
            const int n = text.at(i + 1).digitValue();
            if (n >= 1 && n <= kMaxNotificationArgs) {
                // A placeholder without an argument disappears: "removed by %2." with a single
                // argument becomes "removed by .". Surplus arguments are ignored.
                if (n <= args.size())
                    out += args.at(n - 1);
                // Steps over the digit; the loop's own increment steps over the percent sign.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Keeps the number visible to the user: code 8 gives "An unexpected error occurred 8." and the
// rest of the text.
QString unexpectedError(int code)
{
    return fillArguments(translated(kUnexpectedErrorText), { QString::number(code) });
}

// Answers false and leaves *value alone when neither map has the key, so callers can tell a
// missing link from an empty one.
bool lookUpUrl(const QString& key, QString* value)
{
    auto it = g_serverClientUrls.constFind(key);
    if (it != g_serverClientUrls.constEnd()) {
        *value = it.value();
        return true;
    }
    it = g_defaultClientUrls.constFind(key);
    if (it != g_defaultClientUrls.constEnd()) {
        *value = it.value();
        return true;
    }
    return false;
}

} // namespace

// Gives a text for any code, known or not.
QString errorText(int code)
{
    const char* text = findText(kErrorTexts, std::size(kErrorTexts), code);
    if (!text)
        return unexpectedError(code);
    QString message = translated(text);
    // The address is added after translation, so it is not part of the translation key. The source
    // text ends in "at " with a blank, and a translation has to end in a way that an address can
    // follow.
    if (code == kOldVersionErrorCode)
        message += gBaseUrl;
    return message;
}

// args are inserted as given, without translation, so words such as role names must arrive in the
// language to be shown. For an unknown code they are dropped and only the number is shown.
QString notificationText(int code, const QStringList& args)
{
    const char* text = findText(kNotificationTexts, std::size(kNotificationTexts), code);
    if (!text)
        return unexpectedError(code);
    return fillArguments(translated(text), args);
}

// Rebuilds the whole map of built-in links; g_serverClientUrls is not touched, so its entries keep
// their precedence.
void initDefaultClientUrls(int clientType)
{
    const QString base = gBaseUrl;
    // Paths are joined on without a separator, so gBaseUrl has to end with a slash.
    const QString help = base + QLatin1String(kHelpRoot);
    // Without this, a second call would leave behind entries of the earlier one that are not
    // written again.
    g_defaultClientUrls.clear();
    for (const auto& link : kPortalLinks) {
        // Only the path changes with the mode; the link keeps its root, and rows with a null
        // vessraPath are the same in both modes.
        const char* path = gIsVessra && link.vessraPath ? link.vessraPath : link.path;
        QString value = (link.root == Root::Help ? help : base) + QLatin1String(path);
        // In "HelpEvents", "mergedProjects/{P}/" becomes "mergedProjects/Palvek Linux/", while
        // "NetworkHealth" uses {Q} and gets "PalvekLinux". A "{0}" is left in place for
        // clientUrlArg to fill.
        value.replace(QLatin1String("{P}"), QLatin1String(kHelpProject));
        value.replace(QLatin1String("{Q}"), QLatin1String(kHelpProjectCompact));
        g_defaultClientUrls.insert(QLatin1String(link.key), value);
    }
    // Has to come after the loop, because it replaces the "Eula" entry that the loop has just
    // inserted.
    if (isDeviceClient(clientType))
        g_defaultClientUrls.insert(QStringLiteral("Eula"), base + QLatin1String("DeviceTermsOfUse"));
    // Inserted last and without gBaseUrl, so these are the same for each server and mode. A key
    // also present in kPortalLinks would end up with the address from this table.
    for (const auto& url : kAbsoluteUrls)
        g_defaultClientUrls.insert(QLatin1String(url.key), QLatin1String(url.address));
}

// Fixed in the code: it depends neither on gBaseUrl nor on the two maps, so it can be used before
// initDefaultClientUrls has run.
QString builtInPublicWebAddress()
{
    return QStringLiteral("https://www.example.com/");
}

// An unknown key leads to the portal's base address, so the caller still has a page to open. A
// "{0}" in the link is returned unfilled; keys such as "WhatsNew" and "Attend" need clientUrlArg.
QString clientUrl(const QString& key)
{
    QString value;
    return lookUpUrl(key, &value) ? value : gBaseUrl;
}

// "Attend" with the argument "abc" gives the base address followed by "attend/abc". The argument
// is inserted as it stands, at each "{0}", and a link without that mark comes back unchanged.
QString clientUrlArg(const QString& key, const QString& arg)
{
    QString value;
    if (!lookUpUrl(key, &value))
        return QString();
    return value.replace(QLatin1String("{0}"), arg);
}
