/*
 * Checks the wording and the web links the client shows: error and notification texts picked by
 * code, and links looked up by key. The fixture points the global base address at a loopback URL
 * and builds the default links from it; the tests then read them through clientUrl and
 * clientUrlArg. A link set by the server goes before the built-in one, and clientUrl falls back to
 * the base address for an unknown key. Base, mode flag and client type are worked into the default
 * links when these are built, so a change to one of them shows there after another call of
 * initDefaultClientUrls.
 */
#include "base/globals.h"
#include "base/serverTexts.h"
#include "support/qtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kBase = QStringLiteral("https://127.0.0.1:8443/");
// Ends in a slash, like kBase, so that page names can be appended directly. It must stay below
// kBase, because constants in one source file are initialised in the order they are written.
const QString kHelpRoot = kBase + QStringLiteral("helpfiles/linuxpalvekhelp/New_Ostrel_Palvek/");

// Builds the sentence expected for a code with no text of its own. The code goes in as decimal
// text, sign included, so "-3" gives "An unexpected error occurred -3. Please retry your operation
// ...".
QString unexpected(const QString& code)
{
    return QStringLiteral("An unexpected error occurred ") + code
        + QStringLiteral(". Please retry your operation and contact support if the problem persists");
}

// The base address, the mode flag and both link tables are globals, so each test starts from known
// values and must not leave its own behind.
class ServerTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values have to be saved before the assignments below overwrite them.
        m_savedBase = gBaseUrl;
        m_savedVessra = gIsVessra;
        gBaseUrl = kBase;
        gIsVessra = false;
        g_serverClientUrls.clear();
        // Comes last because the links are built from the base address and the mode flag set
        // above. Client type 9 is one of those that get the general terms of use.
        initDefaultClientUrls(9);
    }
    void TearDown() override
    {
        gBaseUrl = m_savedBase;
        gIsVessra = m_savedVessra;
        // The tables are emptied, not put back as they were, so a test outside this fixture that
        // needs links has to build them itself.
        g_serverClientUrls.clear();
        g_defaultClientUrls.clear();
    }

private:
    QString m_savedBase;
    bool m_savedVessra = false;
};

TEST_F(ServerTexts, ErrorTextByCode)
{
    // The rows with unexpected() are codes without a text: 8 lies between known codes, 0 and -3
    // below the first one, and 1020 just past 1019.
    const struct {
        int code;
        QString text;
    } cases[] = {
        { 1, "User not found." },
        { 4, "Unable to connect to Ostrel Palvek. Please verify your network is working and if so," },
        { 17, "You are already logged in from another running version of this app." },
        { 1013,
            "User not found.  If you just created this account make\n sure that you have validated your email "
            "address." },
        { 1019, "Invalid Email format" },
        { 8, unexpected("8") },
        { 0, unexpected("0") },
        { -3, unexpected("-3") },
        { 1020, unexpected("1020") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorText(c.code), c.text) << "code " << c.code;
}

TEST_F(ServerTexts, OldVersionErrorNamesTheCurrentPortal)
{
    // This text is put together from gBaseUrl on each call. The new base therefore shows at once,
    // without the rebuild that the links need.
    const QString prefix
        = QStringLiteral("You have an old version that requires an update to continue.\nPlease update at ");
    EXPECT_EQ(errorText(1002), prefix + kBase);
    gBaseUrl = QStringLiteral("https://127.0.0.2/");
    EXPECT_EQ(errorText(1002), prefix + QStringLiteral("https://127.0.0.2/"));
}

TEST_F(ServerTexts, NotificationTextFillsArguments)
{
    // Arguments fill the places by position. The "%2" row guards against filling them one after
    // another with QString::arg: the first step would give "Room %2 has been deleted by %2." and
    // the second would then put Ann in both places.
    const struct {
        int code;
        QStringList args;
        QString text;
    } cases[] = {
        { 1, { "a@b.test" }, "Email could not be delivered to a@b.test. Please verify the address and try again." },
        { 2, { "15" }, "System maintenance will begin in 15 minutes." },
        { 3, {}, "System maintenance is in progress." },
        { 4, { "Lab", "Guest", "Host" }, "Your role in Room Lab has been changed from Guest to Host." },
        // Missing arguments become empty text.
        { 4, { "Lab" }, "Your role in Room Lab has been changed from  to ." },
        { 5, { "Lab", "Ann" }, "Your access to Room Lab was removed by Ann." },
        { 6, { "Lab", "Ann" }, "Room Lab has been deleted by Ann." },
        // An argument holding a place marker is inserted as it is.
        { 6, { "%2", "Ann" }, "Room %2 has been deleted by Ann." },
        { 7, { "x" }, unexpected("7") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(notificationText(c.code, c.args), c.text) << "code " << c.code;
}

TEST_F(ServerTexts, DefaultLinksBuiltFromTheBase)
{
    const QStringList keys = {
        "TestYourSetup",
        "Help",
        "HelpEvents",
        "HelpPersistentKeys",
        "HelpPresentationKeys",
        "Training",
        "Products",
        "EmailSupport",
        "Eula",
        "Portal",
        "Download",
        "NetworkHealth",
        "OutlookPlugin",
        "HelpStartPage",
        "HelpInviteOtherWithEmail",
        "HelpBringContactIntoRoom",
        "HelpAdjustAudioVideo",
        "HelpWhiteboard",
        "HelpManageContent",
        "HelpSharing",
        "HelpOpenTavikProject",
        "HelpSnap",
        "HelpSettings",
        "HelpChat",
        "HelpQuestions",
        "HelpHandup",
        "SipHelp",
        "SipLyncInfo",
        "SipIntelliConferenceProduct",
        "HelpWebM",
        "WebMInstaller",
        "WhatsNew",
        "Attend",
        "CreateAccount",
        "Privacy",
    };
    // QMap::keys() returns the keys in ascending order, so the list is sorted before comparing.
    // Comparing whole lists catches an extra key as well as a missing one, so a new link must also
    // be added to the list above.
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(g_defaultClientUrls.keys(), sorted);

    // The expected addresses are written out in full, blanks included, as in the Privacy link. Two
    // keys may share one address, as HelpWebM and WebMInstaller do, so a key cannot be found back
    // from its address.
    const struct {
        const char* key;
        QString url;
    } cases[] = {
        { "Portal", kBase },
        { "TestYourSetup", kBase + "Attend/TestYourSetup" },
        { "Help", kBase + "helpfiles/linuxpalvekhelp/index.htm" },
        { "Download", kBase + "Download" },
        { "Eula", kBase + "Support/TermsOfUse" },
        { "HelpStartPage", kHelpRoot },
        { "HelpSnap", kHelpRoot + "meet_with/Snap.htm" },
        { "SipHelp", kHelpRoot + "meet_with/bridge.htm" },
        { "Privacy", kBase + "supportfiles/Ostrel PalvekPrivacy Notice-en-us.pdf" },
        { "HelpWebM", "https://www.webmproject.org/users/" },
        { "WebMInstaller", "https://www.webmproject.org/users/" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(clientUrl(c.key), c.url) << c.key;

    // The help project's folder appears with its blank in the index links and without it in the other.
    const QString events = clientUrl("HelpEvents");
    // Start and end are compared separately, which leaves the part between "mergedProjects/" and
    // the folder open.
    EXPECT_TRUE(events.startsWith(kBase + "helpfiles/Palvek/index.htm#mergedProjects/")) << qPrintable(events);
    EXPECT_TRUE(events.endsWith("/New_Ostrel_Palvek/Events/Creating_an_Event.htm")) << qPrintable(events);
    const QString health = clientUrl("NetworkHealth");
    EXPECT_TRUE(health.endsWith("/new_ostrel_palvek/meet_with/netword_health_indicator.htm")) << qPrintable(health);
    EXPECT_FALSE(health.contains(' '));
    // A brace left in a link would mean that a place in its pattern had not been filled in.
    EXPECT_FALSE(events.contains('{') || health.contains('{'));

    // The absolute addresses stand on their own.
    for (const char* key : { "EmailSupport", "SipLyncInfo", "SipIntelliConferenceProduct" }) {
        EXPECT_TRUE(clientUrl(key).startsWith("https://")) << key;
        // These links lead to other sites, so a change of the base address must not touch them.
        EXPECT_FALSE(clientUrl(key).startsWith(kBase)) << key;
    }
    EXPECT_TRUE(clientUrl("EmailSupport").endsWith("/h41268/live/index_e.aspx?qid=15641"));
    EXPECT_TRUE(clientUrl("SipLyncInfo").endsWith("/dialin"));
    EXPECT_TRUE(clientUrl("SipIntelliConferenceProduct")
                    .endsWith("/app/manageCart/addProduct?productId=110&subscriptionPlanId=255"));
}

TEST_F(ServerTexts, UnknownKeysAndArguments)
{
    // The two lookups treat an unknown key differently: clientUrl gives the base address, while
    // clientUrlArg gives empty text, for which a caller has to be ready.
    EXPECT_EQ(clientUrl("NoSuchKey"), kBase);
    EXPECT_EQ(clientUrlArg("NoSuchKey", "1"), QString());
    // With an argument the result need not be the plain link plus a suffix: here the path is
    // "attend/" in lower case, followed by the argument.
    EXPECT_EQ(clientUrlArg("Attend", "0123456789"), kBase + "attend/0123456789");
    EXPECT_EQ(clientUrlArg("WhatsNew", "12.13.0.0749"), kBase + "SupportWhatsNew#12.13.0.0749");
    // Without an argument place the address is the plain one.
    EXPECT_EQ(clientUrlArg("Portal", "x"), kBase);
}

TEST_F(ServerTexts, ServerTableOverridesOnlyItsKeys)
{
    // A copy, so that the later comparisons do not read the same table that clientUrl reads.
    const QMap<QString, QString> defaults = g_defaultClientUrls;
    g_serverClientUrls.insert("Help", "https://127.0.0.1/server-help");
    // Each {0} is replaced, not just the first: with "42" the path "join/{0}/{0}" becomes
    // "join/42/42".
    g_serverClientUrls.insert("Attend", "https://127.0.0.1/join/{0}/{0}");
    EXPECT_EQ(clientUrl("Help"), "https://127.0.0.1/server-help");
    EXPECT_EQ(clientUrlArg("Attend", "42"), "https://127.0.0.1/join/42/42");
    // Keys the server did not send must still give their built-in links, so a partial server table
    // hides no more than the entries it names.
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (it.key() != "Help" && it.key() != "Attend") {
            EXPECT_EQ(clientUrl(it.key()), it.value()) << qPrintable(it.key());
        }
    }
    // An emptied server table gives the built-in links back.
    g_serverClientUrls.clear();
    EXPECT_EQ(clientUrl("Help"), defaults.value("Help"));
}

TEST_F(ServerTexts, VessraModeMovesOnlyHelpAndDownload)
{
    // Keeps the links of the normal mode for comparison. The rebuild below changes the global
    // table and not this copy.
    const QMap<QString, QString> normal = g_defaultClientUrls;
    gIsVessra = true;
    // The flag is read while the links are built, so setting it has to be followed by this call.
    initDefaultClientUrls(9);
    EXPECT_EQ(clientUrl("Help"), kBase + "Vessra/help");
    EXPECT_EQ(clientUrl("Download"), kBase + "Vessra/Download");
    // The loop below walks the keys of the normal table and would not notice a key added in Vessra
    // mode, so the key lists are compared first.
    ASSERT_EQ(g_defaultClientUrls.keys(), normal.keys());
    for (auto it = normal.constBegin(); it != normal.constEnd(); ++it) {
        if (it.key() != "Help" && it.key() != "Download") {
            // Reads the table directly because clientUrl would answer a missing key with the base
            // address, which could pass for the Portal link.
            EXPECT_EQ(g_defaultClientUrls.value(it.key()), it.value()) << qPrintable(it.key());
        }
    }
}

TEST_F(ServerTexts, DeviceClientsReadDeviceTerms)
{
    // Each call builds the links anew for its client type. Going from 3 here to 9 in the second
    // loop also shows that the device terms do not linger.
    for (int type : { 2, 3 }) {
        initDefaultClientUrls(type);
        EXPECT_EQ(clientUrl("Eula"), kBase + "DeviceTermsOfUse") << type;
    }
    for (int type : { 9, 10, 17 }) {
        initDefaultClientUrls(type);
        EXPECT_EQ(clientUrl("Eula"), kBase + "Support/TermsOfUse") << type;
    }
}

TEST_F(ServerTexts, LinksFollowTheBaseOnlyWhenRebuilt)
{
    gBaseUrl = QStringLiteral("https://127.0.0.9/");
    // The stored link still holds the old base as text, so it stays the same until the rebuild on
    // the next line.
    EXPECT_EQ(clientUrl("Training"), kBase + "Support");
    initDefaultClientUrls(9);
    EXPECT_EQ(clientUrl("Training"), "https://127.0.0.9/Support");

    // An empty base gives relative addresses, and an unknown key empty text.
    gBaseUrl.clear();
    initDefaultClientUrls(9);
    EXPECT_EQ(clientUrl("Training"), "Support");
    // The Portal link is the base address itself, so with an empty base it is empty too and looks
    // the same as the answer for an unknown key.
    EXPECT_EQ(clientUrl("Portal"), QString());
    EXPECT_EQ(clientUrl("NoSuchKey"), QString());
}

} // namespace
