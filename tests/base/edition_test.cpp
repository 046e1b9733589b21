#include "base/edition.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/logger.h"
#include "base/platform.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "support/logCapture.h"
#include "support/qtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Every edition global, so a test can change them freely.
struct EditionGlobals {
    QString productName = gProductName;
    QString settingsProductName = gSettingsProductName;
    QString fullProductName = gFullProductName;
    QString imServer = gIMServer;
    bool isVessra = gIsVessra;
    bool usePrivateCert = gUsePrivateCert;
    bool allowP2P = gAllowP2P;
    bool allowUDP = gAllowUDP;
    QString videoAnalyticsServer = gVideoAnalyticsServer;
    uint16_t videoAnalyticsServerPort = gVideoAnalyticsServerPort;
    QString baseUrl = gBaseUrl;
    QString speechServerUrl = gSpeechServerUrl;
    QString dataDirectory = gDataDirectory;
    QString fileDateFormat = gFileDateFormat;
    QString fileTimestampFormat = gFileTimestampFormat;
    bool timestampFilenames = gTimestampFilenames;

    void restore() const
    {
        setProductName(productName);
        gSettingsProductName = settingsProductName;
        gFullProductName = fullProductName;
        gIMServer = imServer;
        gIsVessra = isVessra;
        gUsePrivateCert = usePrivateCert;
        gAllowP2P = allowP2P;
        gAllowUDP = allowUDP;
        gVideoAnalyticsServer = videoAnalyticsServer;
        gVideoAnalyticsServerPort = videoAnalyticsServerPort;
        gBaseUrl = baseUrl;
        gSpeechServerUrl = speechServerUrl;
        gDataDirectory = dataDirectory;
        gFileDateFormat = fileDateFormat;
        gFileTimestampFormat = fileTimestampFormat;
        gTimestampFilenames = timestampFilenames;
    }
};

// Collects the formatted log lines, of both the system's statements and categorised logging.
class LogCapture {
public:
    LogCapture() { m_handler = qInstallMessageHandler(logMessageHandler); }
    ~LogCapture() { qInstallMessageHandler(m_handler); }
    // The lines that hold the text, in the category when one is given.
    int count(const QString& text, const QString& category = QString()) const
    {
        int n = 0;
        for (const QString& line : m_lines.lines()) {
            if (line.contains(text) && (category.isEmpty() || line.contains("][" + category + "][")))
                ++n;
        }
        return n;
    }

private:
    testsupport::LogCapture m_lines;
    QtMessageHandler m_handler;
};

class Edition : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_exeDir = makeInstallTree("install");
        PVQSettings().clear();
    }
    void TearDown() override
    {
        // Logging started by loadEditionSettings ends with the test.
        stopLogging();
        m_saved.restore();
        PVQSettings().clear();
        g_defaultClientUrls.clear();
    }

    // A temporary install tree: <name>/bin for the executable, <name>/share/ostrelpalvek for editions.
    QString makeInstallTree(const QString& name) const
    {
        const QString exeDir = m_root.path() + "/" + name + "/bin";
        QDir().mkpath(exeDir);
        QDir().mkpath(exeDir + "/../share/ostrelpalvek");
        return exeDir;
    }
    QString editionPath(const QString& name, const QString& exeDir = QString()) const
    {
        return QDir::cleanPath((exeDir.isEmpty() ? m_exeDir : exeDir) + "/../share/ostrelpalvek/" + name);
    }
    void writeEdition(const QString& name, const QByteArray& text, const QString& exeDir = QString()) const
    {
        QFile file(editionPath(name, exeDir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static void storeSetting(const QString& key, const QVariant& value)
    {
        PVQSettings settings;
        settings.beginGroup("Settings");
        settings.setValue(key, value);
    }
    void init()
    {
        ClientType type = 9;
        globalInitSettings(type, m_exeDir);
    }

    QTemporaryDir m_root;
    QString m_exeDir;
    EditionGlobals m_saved;
};

TEST_F(Edition, FileIsLookedUpBelowShare)
{
    EXPECT_EQ(editionDirectory(m_exeDir), m_exeDir + "/../share/ostrelpalvek");
    EXPECT_EQ(editionDirectory(), QCoreApplication::applicationDirPath() + "/../share/ostrelpalvek");
    EXPECT_NE(defaultManagerHost(), nullptr);
    EXPECT_GT(qstrlen(defaultManagerHost()), 0u);
}

TEST_F(Edition, BuildTreeCarriesTheTestEdition)
{
    // Test executables sit one level below the build root, like bin/, so they see the same file.
    QFile built(findEditionFile());
    QFile source(PALVEK_SOURCE_DIR "/tests/data/edition/palvek.alpha.ini");
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << qPrintable(built.fileName());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(built.readAll(), source.readAll());
    const EarlyEditionSettings early = readEarlyEditionSettings();
    EXPECT_TRUE(early.opened);
    EXPECT_EQ(early.productName, "PalvekDev");
}

TEST_F(Edition, AlphaBeforeBetaBeforeVessra)
{
    const struct {
        QStringList present;
        QString chosen;
    } cases[] = {
        { { "palvek.vessra.ini" }, "palvek.vessra.ini" },
        { { "palvek.vessra.ini", "palvek.alpha.ini" }, "palvek.alpha.ini" },
        { { "palvek.vessra.ini", "palvek.beta.ini" }, "palvek.beta.ini" },
        { { "palvek.beta.ini", "palvek.alpha.ini" }, "palvek.alpha.ini" },
        { { "palvek.vessra.ini", "palvek.beta.ini", "palvek.alpha.ini" }, "palvek.alpha.ini" },
        { { "palvek.ini", "palvek.gamma.ini" }, "palvek.vessra.ini" }, // none of ours: the last name, unopened
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString exeDir = makeInstallTree(QString("order%1").arg(n++));
        for (const QString& name : c.present)
            writeEdition(name, "ProductName=" + name.section('.', 1, 1).toUtf8() + "\n", exeDir);
        const QString chosen = findEditionFile(exeDir);
        EXPECT_EQ(QFileInfo(chosen).fileName(), c.chosen) << qPrintable(c.present.join(' '));
        EXPECT_EQ(QFileInfo(chosen).absolutePath(), QFileInfo(editionPath(c.chosen, exeDir)).absolutePath());

        const EarlyEditionSettings early = readEarlyEditionSettings(exeDir);
        const bool ours = c.present.contains(c.chosen);
        EXPECT_EQ(early.opened, ours) << qPrintable(c.chosen);
        if (ours) {
            // Only the chosen file is read.
            EXPECT_EQ(early.productName, c.chosen.section('.', 1, 1));
            ClientType type = 9;
            globalInitSettings(type, exeDir);
            EXPECT_EQ(gProductName, c.chosen.section('.', 1, 1));
        }
    }
}

TEST_F(Edition, GlobalsFromAFullFile)
{
    writeEdition("palvek.beta.ini",
        "[General]\n"
        "ProductName=Palvek Beta\n"
        "CompanyName=Acme\n"
        "IMServer=127.0.0.1\n"
        "Is_Vessra=FALSE\n"
        "UsingPalvekPrivateCert=1\n"
        "AllowP2P=0\n"
        "AllowUDP=yes\n"
        "VideoAnalyticsServer=127.0.0.2\n"
        "VideoAnalyticsServerPort=70000\n"
        "BaseURL=https://127.0.0.1:8443/portal/\n"
        "SpeechServerURL=https://speech.palvek.test:8444\n");
    LogCapture log;
    init();
    EXPECT_EQ(gProductName, "Palvek Beta");
    EXPECT_EQ(gSettingsProductName, "Palvek Beta");
    EXPECT_EQ(gFullProductName, "Acme Palvek Beta");
    EXPECT_EQ(gIMServer, "127.0.0.1");
    EXPECT_FALSE(gIsVessra);
    EXPECT_TRUE(gUsePrivateCert);
    EXPECT_FALSE(gAllowP2P);
    EXPECT_TRUE(gAllowUDP);
    EXPECT_EQ(gVideoAnalyticsServer, "127.0.0.2");
    EXPECT_EQ(gVideoAnalyticsServerPort, 4464); // the low 16 bits of 70000
    EXPECT_EQ(gBaseUrl, "https://127.0.0.1:8443/portal/");
    EXPECT_EQ(gSpeechServerUrl, "https://speech.palvek.test:8444");
    // The link table is built from the new base.
    EXPECT_EQ(clientUrl("Training"), "https://127.0.0.1:8443/portal/Support");
    EXPECT_EQ(log.count("Settings coming from ini file mgr=127.0.0.1  gBaseUrl = https://127.0.0.1:8443/portal/  "
                        "name=Palvek Beta"),
        1);
    EXPECT_EQ(log.count("VERSION 12.13.0.0749"), 1);
    EXPECT_EQ(log.count("IMServer: 127.0.0.1"), 1);
    EXPECT_EQ(log.count("No ini file"), 0);
}

TEST_F(Edition, MissingAndEmptyKeys)
{
    writeEdition("palvek.alpha.ini", "IMServer=\nBaseURL=https://127.0.0.1/a,b\n");
    gIsVessra = true;
    init();
    EXPECT_EQ(gProductName, "Palvek");
    EXPECT_EQ(gSettingsProductName, "Palvek");
    EXPECT_EQ(gFullProductName, "Ostrel Palvek");
    EXPECT_EQ(gIMServer, ""); // present but empty stays empty
    EXPECT_FALSE(gIsVessra);
    EXPECT_FALSE(gUsePrivateCert);
    EXPECT_TRUE(gAllowP2P);
    EXPECT_FALSE(gAllowUDP);
    EXPECT_EQ(gVideoAnalyticsServer, "");
    EXPECT_EQ(gVideoAnalyticsServerPort, 0);
    EXPECT_EQ(gBaseUrl, "https://127.0.0.1/a,b"); // a comma does not lose the text
}

TEST_F(Edition, NoFileKeepsTheBuiltInValues)
{
    gIsVessra = true;
    gBaseUrl.clear();
    LogCapture log;
    init();
    EXPECT_EQ(gIMServer, defaultManagerHost());
    EXPECT_FALSE(gIsVessra);
    EXPECT_EQ(gProductName, m_saved.productName);
    EXPECT_EQ(gAllowP2P, m_saved.allowP2P);
    EXPECT_EQ(gAllowUDP, m_saved.allowUDP);
    EXPECT_EQ(gBaseUrl, "");
    EXPECT_EQ(clientUrl("Training"), "Support");
    EXPECT_EQ(log.count("No ini file"), 1);
    EXPECT_EQ(log.count(QString("IMServer: ") + defaultManagerHost()), 1);

    const EarlyEditionSettings early = readEarlyEditionSettings(m_exeDir);
    EXPECT_FALSE(early.opened);
    EXPECT_EQ(early.logSizeLimit, 0u); // the logger then takes its own default
}

TEST_F(Edition, LogSizeLimitOfTheEarlyRead)
{
    const struct {
        QByteArray line;
        uint32_t limit;
    } cases[] = {
        { "", kDefaultLogSizeLimit },
        { "PALVEK_logfile_SIZELIMIT=4096\n", 4096 },
        { "PALVEK_logfile_SIZELIMIT=1000\n", 1000 }, // the logger raises small limits itself
        { "PALVEK_logfile_SIZELIMIT=big\n", 0 },
        { "PALVEK_logfile_SIZELIMIT=-5\n", 0 },
        { "PALVEK_logfile_SIZELIMIT=99999999999\n", 0 },
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh tree per case: the settings layer may serve a rewritten file of the same size from its cache.
        const QString exeDir = makeInstallTree(QString("limit%1").arg(n++));
        writeEdition("palvek.alpha.ini", "ProductName=Palvek\n" + c.line, exeDir);
        const EarlyEditionSettings early = readEarlyEditionSettings(exeDir);
        EXPECT_TRUE(early.opened);
        EXPECT_EQ(early.logSizeLimit, c.limit) << c.line.constData();
    }
}

TEST_F(Edition, UserSettingOverridesTheEditionSwitch)
{
    writeEdition("palvek.alpha.ini", "ProductName=Palvek\nAllowUDP=false\nAllowP2P=true\n");
    {
        LogCapture log;
        init();
        EXPECT_FALSE(gAllowUDP);
        EXPECT_EQ(log.count("globalInitSettings: app setting value for"), 0);
    }
    storeSetting("AllowUDP", true);
    {
        LogCapture log;
        init();
        EXPECT_TRUE(gAllowUDP);
        EXPECT_TRUE(gAllowP2P);
        EXPECT_EQ(log.count("globalInitSettings: app setting value for AllowUDP = true", "general"), 1);
        EXPECT_EQ(log.count("AllowP2P ="), 0);
    }
    storeSetting("AllowP2P", "false");
    {
        LogCapture log;
        init();
        EXPECT_FALSE(gAllowP2P);
        EXPECT_EQ(log.count("globalInitSettings: app setting value for AllowP2P = false", "general"), 1);
    }
}

TEST_F(Edition, FileNameFormatsFromTheOptions)
{
    const struct {
        bool dmy;
        bool h24;
        QString date;
        QString stamp;
    } cases[] = {
        { true, true, "dd-MM-yyyy", "dd-MM-yyyy_HH-mm-s" },
        { true, false, "dd-MM-yyyy", "dd-MM-yyyy_hh-mm-sap" },
        { false, true, "MM-dd-yyyy", "MM-dd-yyyy_HH-mm-s" },
        { false, false, "MM-dd-yyyy", "MM-dd-yyyy_hh-mm-sap" },
    };
    for (const auto& c : cases) {
        storeSetting("dateDMYformat", c.dmy);
        storeSetting("times24HrFormat", c.h24);
        init();
        EXPECT_EQ(gFileDateFormat, c.date);
        EXPECT_EQ(gFileTimestampFormat, c.stamp);
    }
}

TEST_F(Edition, StartUpPassesOptionsThrough)
{
    storeSetting("displayRecentlyAddedContentItem", true);
    storeSetting("timestampFilenames", true);
    init();
    EXPECT_TRUE(gTimestampFilenames);
    UserPrefs stored;
    stored.load();
    EXPECT_FALSE(stored.displayRecentlyAddedContentItem);

    // The Vessra mode stamps file names whatever the user stored.
    storeSetting("timestampFilenames", false);
    writeEdition("palvek.vessra.ini", "Is_Vessra=true\n");
    init();
    EXPECT_TRUE(gIsVessra);
    EXPECT_TRUE(gTimestampFilenames);
    EXPECT_EQ(clientUrl("Help"), gBaseUrl + "Vessra/help");
}

TEST_F(Edition, OneDataDirectoryWithoutProductName)
{
    writeEdition("palvek.alpha.ini", "CompanyName=Ostrel\nIMServer=127.0.0.1\n");
    loadEditionSettings(m_exeDir);
    EXPECT_EQ(gDataDirectory, QDir::homePath() + "/.ostrelpalvek");
    struct stat st { };
    ASSERT_EQ(stat(QFile::encodeName(gDataDirectory).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(QCoreApplication::applicationName(), "Palvek");
    EXPECT_EQ(QCoreApplication::organizationName(), "Ostrel");

    init();
    EXPECT_EQ(gProductName, "Palvek");
    // Logs, the clean-up and the cache share the directory.
    EXPECT_EQ(appConfigDirectory(), gDataDirectory + "/");
}

TEST_F(Edition, DataDirectoryNamedAfterTheEditionsProduct)
{
    writeEdition("palvek.beta.ini", "ProductName=Palvek Beta\n");
    loadEditionSettings(m_exeDir);
    EXPECT_EQ(gSettingsProductName, "Palvek Beta");
    EXPECT_EQ(gDataDirectory, QDir::homePath() + "/.ostrelpalvek beta");
    EXPECT_TRUE(QFileInfo(gDataDirectory).isDir());
    // The product name itself is applied only by the second step.
    EXPECT_EQ(QCoreApplication::applicationName(), m_saved.productName);
    init();
    EXPECT_EQ(appConfigDirectory(), gDataDirectory + "/");

    // The log of the run lands there and names the product read.
    stopLogging();
    const QStringList logs = QDir(gDataDirectory).entryList({ "*_log.txt" }, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile log(gDataDirectory + "/" + logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(
        "Settings coming from ini file mgr=" + QByteArray(defaultManagerHost()) + "  gBaseUrl =   name=Palvek Beta"));

    // Without a file the built-in product name gives the directory.
    const QString other = m_exeDir + "/nowhere";
    m_saved.restore();
    loadEditionSettings(other);
    EXPECT_EQ(gSettingsProductName, m_saved.settingsProductName);
    EXPECT_EQ(gDataDirectory, QDir::homePath() + "/.ostrel" + m_saved.settingsProductName.toLower());
}

} // namespace

// The support form may open before start-up: it fills only what is still empty.
TEST_F(Edition, CompletingTheGlobalsKeepsWhatIsSet)
{
    writeEdition("palvek.alpha.ini", "ProductName=Palvek Beta\nIMServer=file.host\nBaseURL=https://file.example/\n");
    setProductName("Custom");
    gFullProductName = "Ostrel Custom";
    gIMServer = "set.host";
    gBaseUrl = "https://set.example/";
    completeEditionGlobals(m_exeDir);
    EXPECT_EQ(gProductName, "Custom");
    EXPECT_EQ(gFullProductName, "Ostrel Custom");
    EXPECT_EQ(gIMServer, "set.host");
    EXPECT_EQ(gBaseUrl, "https://set.example/");

    setProductName("");
    gFullProductName.clear();
    gIMServer.clear();
    gBaseUrl.clear();
    completeEditionGlobals(m_exeDir);
    EXPECT_EQ(gProductName, "Palvek Beta");
    EXPECT_EQ(gFullProductName, "Ostrel Palvek Beta");
    EXPECT_EQ(gIMServer, "file.host");
    EXPECT_EQ(gBaseUrl, "https://file.example/");
}

TEST_F(Edition, CompletingWithoutAFileTakesBuiltInValuesAndTheStoredHost)
{
    setProductName("");
    gFullProductName.clear();
    gIMServer.clear();
    gBaseUrl.clear();
    completeEditionGlobals(m_exeDir);
    EXPECT_EQ(gProductName, "Palvek");
    EXPECT_EQ(gFullProductName, "Ostrel Palvek");
    EXPECT_EQ(gBaseUrl, builtInPublicWebAddress());
    EXPECT_EQ(gIMServer, defaultManagerHost());

    storeSetting("IMServer", "stored.host");
    gIMServer.clear();
    completeEditionGlobals(m_exeDir);
    EXPECT_EQ(gIMServer, "stored.host");
}
