// The Connection page: which manual proxy pairs it takes, what a save writes (the proxy values always,
// the password only when changed and never in the clear, the media switches only when changed), Undo,
// and what the settings window reports after a save.
#include "base/secretStore.h"
#include "base/storedCipher.h"
#include "settingsFixture.h"
#include "support/logCapture.h"
#include "support/secretService.h"
#include "ui/settings/settingsPageConnection.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Drives real Connection pages with simulated clicks and keystrokes, then checks the widgets, the
// settings store, the signals and the log. Each test runs in a fixture that empties the store and
// the saved proxy password before and after it, and puts back two global flags. Values are seeded
// before a page is made, because the page takes its starting state from them. The password goes
// its own way through secret jobs, so a test waits for those before it reads the sealed form. The
// last test repeats a save inside the settings window, in both of its configurations.
QVariant stored(const char* key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(QLatin1String(key));
}

// Writes into the same Settings group that stored reads. The sync flushes the value before the
// helper returns, so seeding is complete by the time a page is made.
void store(const char* key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QLatin1String(key), value);
    settings.endGroup();
    settings.sync();
}

// Replaces a field's text the way a user does: select all, then type.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Clearing and typing by key makes the line edit emit textEdited and apply its input rules,
    // which setText would bypass.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // With an empty text the field is simply left cleared, which is how the cases with a blank
    // host or port are made.
    if (!text.isEmpty())
        QTest::keyClicks(edit, text);
}

// Aims eight pixels from the left edge at half height, not at the centre. A check box reacts only
// over its indicator and label, so the middle of a wide one can be dead space.
void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
}

// Isolates the state that outlives a single test: the settings store, the proxy password and the
// two global switch flags.
class ConnectionPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettingsStore();
        storeProxyPassword(QString());
        // Clearing the password starts jobs that finish later. Without this wait one of them could
        // still land after the test has stored a password of its own.
        ASSERT_TRUE(testsupport::waitForSecretJobs());
        savedP2P = gAllowP2P.load();
        savedUDP = gAllowUDP.load();
    }
    void TearDown() override
    {
        gAllowP2P = savedP2P;
        gAllowUDP = savedUDP;
        // The password is cleared and its jobs are finished before the store is emptied. With no
        // secret service answering, the sealed password goes into the settings file, so a late job
        // could otherwise put a key back into the emptied store.
        storeProxyPassword(QString());
        testsupport::waitForSecretJobs();
        clearSettingsStore();
    }
    // The page is shown because isVisible is false for every child of a hidden page. The caller
    // owns the page, so a test can end its life by closing a block.
    std::unique_ptr<SettingsPageConnection> makePage()
    {
        auto page = std::make_unique<SettingsPageConnection>();
        page->show();
        return page;
    }

    // These initial values count when the assertion in SetUp fails before the flags are read:
    // TearDown still runs and writes them to the globals.
    bool savedP2P = true;
    bool savedUDP = false;
};

} // namespace

TEST_F(ConnectionPageTest, EmptyStoreShowsDiscoveryAndTheFlags)
{
    // The two flags get opposite values, so a page that mixed up the two boxes would fail.
    gAllowP2P = false;
    gAllowUDP = true;
    auto page = makePage();
    SettingsPageConnectionForm& f = page->form();
    EXPECT_TRUE(f.checkBox_autoDiscover->isChecked());
    EXPECT_FALSE(f.groupBox_connectionMethods->isVisible());
    EXPECT_TRUE(f.groupBox_proxyAuthentication->isVisible());
    EXPECT_FALSE(f.groupBox_enterWithKey->isVisible());
    // The fallback port 0 lies outside the accepted range of 1 to 65535, so a host typed next to
    // an untouched port is still refused.
    EXPECT_EQ(f.lineEdit_httpsPort->text(), QStringLiteral("0"));
    EXPECT_EQ(f.lineEdit_socksPort->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.lineEdit_httpsProxy->text().isEmpty());
    EXPECT_TRUE(f.lineEdit_proxyAuthPwd->text().isEmpty());
    EXPECT_EQ(f.lineEdit_proxyAuthPwd->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(f.checkBox_allowP2P->isChecked());
    EXPECT_TRUE(f.checkBox_allowUDP->isChecked());
    EXPECT_FALSE(f.pushButton_save->isEnabled());
    EXPECT_FALSE(f.pushButton_undoChanges->isEnabled());
    EXPECT_EQ(page->pageTitle(), QStringLiteral("Connection"));

    // Clearing discovery shows the manual group and enables the buttons.
    click(f.checkBox_autoDiscover);
    EXPECT_TRUE(f.groupBox_connectionMethods->isVisible());
    EXPECT_TRUE(f.pushButton_save->isEnabled());
    EXPECT_TRUE(f.pushButton_undoChanges->isEnabled());
}

// Each row gets a cleared store and a new page with discovery off, since the pair check applies
// only then. A row passes if at least one pair has both a host and a port in range.
TEST_F(ConnectionPageTest, ManualPairsNeedAHostAndAPortFromOneTo65535)
{
    const QString message
        = QStringLiteral("You must specify the proxy and port if 'Let Palvek find its own connection' is not checked");
    // The two stored fields are read only for rows that pass. Refused rows carry nullptr and 0 as
    // fillers.
    const struct {
        const char* httpsHost;
        const char* httpsPort;
        const char* socksHost;
        const char* socksPort;
        bool passes;
        const char* storedHttpsHost;
        int storedHttpsPort;
    } cases[] = {
        { " proxy.test ", "8080", "", "0", true, "proxy.test", 8080 },
        { "proxy.test", "1", "", "0", true, "proxy.test", 1 },
        { "proxy.test", "65535", "", "0", true, "proxy.test", 65535 },
        { "proxy.test", "0", "", "0", false, nullptr, 0 },
        { "proxy.test", "65536", "", "0", false, nullptr, 0 },
        { "proxy.test", "99998", "", "0", false, nullptr, 0 },
        { "proxy.test", "-1", "", "0", false, nullptr, 0 },
        { "proxy.test", "abc", "", "0", false, nullptr, 0 },
        { "proxy.test", "", "", "0", false, nullptr, 0 },
        // The SOCKS pair alone is enough; the HTTPS pair is saved as typed.
        { "", "70000", "socks.test", "1080", true, "", 70000 },
        { "", "8080", "", "1080", false, nullptr, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.httpsHost) + "/" + c.httpsPort + " " + c.socksHost + "/" + c.socksPort);
        // Needed for each row: a refused row asserts that keys are absent, and an earlier passing
        // row has written them.
        clearSettingsStore();
        auto page = makePage();
        SettingsPageConnectionForm& f = page->form();
        int saves = 0;
        QObject::connect(page.get(), &SettingsPageBase::changesSaved, [&] { ++saves; });
        // Discovery starts ticked on an empty store, so one click turns it off.
        click(f.checkBox_autoDiscover);
        retype(f.lineEdit_httpsProxy, QString::fromUtf8(c.httpsHost));
        retype(f.lineEdit_httpsPort, QString::fromUtf8(c.httpsPort));
        retype(f.lineEdit_socksProxy, QString::fromUtf8(c.socksHost));
        retype(f.lineEdit_socksPort, QString::fromUtf8(c.socksPort));
        // Save is enabled even for a port such as 65536 or an empty one. The pairs are judged at
        // the click, not while typing.
        ASSERT_TRUE(f.pushButton_save->isEnabled());
        click(f.pushButton_save);
        if (c.passes) {
            EXPECT_EQ(saves, 1);
            EXPECT_EQ(stored("autoDiscoverConx").toBool(), false);
            // The host is trimmed on its way to the store: " proxy.test " is typed and
            // "proxy.test" is read back.
            EXPECT_EQ(stored("HttpsProxyName").toString(), QString::fromUtf8(c.storedHttpsHost));
            EXPECT_EQ(stored("HttpsProxyPort").toInt(), c.storedHttpsPort);
            EXPECT_EQ(stored("SocksProxyName").toString(), QString::fromUtf8(c.socksHost));
            EXPECT_FALSE(f.pushButton_save->isEnabled());
            EXPECT_TRUE(f.label_errorMsg->text().isEmpty());
            continue;
        }
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(f.label_errorMsg->text(), message);
        EXPECT_TRUE(f.label_errorMsg->isVisible());
        // Nothing written, and the typed values stay for correcting.
        EXPECT_FALSE(stored("autoDiscoverConx").isValid());
        // An invalid value means that the key is absent, which a stored false or empty string
        // would not give.
        EXPECT_FALSE(stored("HttpsProxyName").isValid());
        EXPECT_TRUE(f.pushButton_save->isEnabled());
        EXPECT_EQ(f.lineEdit_httpsPort->text(), QString::fromUtf8(c.httpsPort));
        ASSERT_TRUE(page->errorTimer()->isActive());
        EXPECT_TRUE(page->errorTimer()->isSingleShot());
        EXPECT_EQ(page->errorTimer()->interval(), 5000);
        // Fires the timeout by hand, so the hiding of the message is tested without a five second
        // wait. The direct connection runs the timer's slots before the next line.
        QMetaObject::invokeMethod(page->errorTimer(), "timeout", Qt::DirectConnection);
        EXPECT_FALSE(f.label_errorMsg->isVisible());
    }
}

// The default ticked discovery switches the pair check off, so 99999, which is above 65535 and has
// no host beside it, is stored instead of refused.
TEST_F(ConnectionPageTest, DiscoveryTickedSavesTheManualValuesUnchecked)
{
    auto page = makePage();
    SettingsPageConnectionForm& f = page->form();
    retype(f.lineEdit_httpsPort, QStringLiteral("99999"));
    click(f.pushButton_save);
    EXPECT_EQ(stored("autoDiscoverConx").toBool(), true);
    EXPECT_EQ(stored("HttpsProxyPort").toInt(), 99999);
}

// Runs four saves on one page, with a reload between them, so each save is measured against the
// values left by the one before.
TEST_F(ConnectionPageTest, EverySaveWritesTheSevenKeysAndOnlyChangedSwitches)
{
    // Both switches start on, so a single click later turns one off and the new flag value is easy
    // to tell from the old.
    gAllowP2P = true;
    gAllowUDP = true;
    auto page = makePage();
    SettingsPageConnectionForm& f = page->form();
    // Some change is needed to enable Save, and the user name is one that leaves the switches
    // alone. Its outer blanks are trimmed in the store.
    retype(f.lineEdit_proxyAuthUsername, QStringLiteral(" user "));
    click(f.pushButton_save);
    EXPECT_EQ(stored("autoDiscoverConx"), QVariant(true));
    EXPECT_EQ(stored("showKeyLink"), QVariant(true));
    EXPECT_EQ(stored("HttpsProxyName"), QVariant(QString()));
    EXPECT_EQ(stored("HttpsProxyPort").toInt(), 0);
    EXPECT_EQ(stored("SocksProxyName"), QVariant(QString()));
    EXPECT_EQ(stored("SocksProxyPort").toInt(), 0);
    EXPECT_EQ(stored("ProxyAuthName"), QVariant(QStringLiteral("user")));
    // Untouched switches leave their keys out, so the manager's defaults still apply later.
    EXPECT_FALSE(stored("AllowP2P").isValid());
    EXPECT_FALSE(stored("AllowUDP").isValid());
    EXPECT_FALSE(stored("ProxyAuthPassword").isValid());

    // Changing one writes it, sets its flag at once and says so before the save is reported.
    page->loadData();
    // Both signals append to one list, so a comparison checks their order and their number
    // together.
    QStringList order;
    QObject::connect(page.get(), &SettingsPageConnection::p2pUdpSettingChanged, [&] { order << "switch"; });
    QObject::connect(page.get(), &SettingsPageBase::changesSaved, [&] { order << "saved"; });
    click(f.checkBox_allowUDP);
    click(f.pushButton_save);
    EXPECT_EQ(order, QStringList({ "switch", "saved" }));
    EXPECT_FALSE(gAllowUDP.load());
    // The switch that was not clicked keeps its flag, and its key stays absent.
    EXPECT_TRUE(gAllowP2P.load());
    EXPECT_EQ(stored("AllowUDP"), QVariant(false));
    EXPECT_FALSE(stored("AllowP2P").isValid());

    // The reload takes up the UDP value just saved, so the P2P click is the only switch change in
    // the next save.
    page->loadData();
    order.clear();
    click(f.checkBox_allowP2P);
    click(f.pushButton_save);
    EXPECT_EQ(order, QStringList({ "switch", "saved" }));
    EXPECT_FALSE(gAllowP2P.load());
    EXPECT_EQ(stored("AllowP2P"), QVariant(false));

    // A save without a switch change says nothing of them.
    page->loadData();
    order.clear();
    retype(f.lineEdit_proxyAuthUsername, QStringLiteral("other"));
    click(f.pushButton_save);
    EXPECT_EQ(order, QStringList({ "saved" }));
}

// Takes the password through three lives: stored, left alone and cleared. Each uses a new page, so
// what a page shows must come from storage and not from an earlier widget.
TEST_F(ConnectionPageTest, PasswordIsStoredTrimmedEncipheredAndNeverLogged)
{
    // Starts before the first page and lasts to the end, so the counts below add up over all three
    // saves.
    testsupport::LogCapture log;
    {
        auto page = makePage();
        retype(page->form().lineEdit_proxyAuthPwd, QStringLiteral(" p w "));
        click(page->form().pushButton_save);
    }
    // The new password can be read at once, before its jobs are waited for. Only the sealed copy
    // needs the wait. The inner blank survives the trimming: " p w " becomes "p w".
    EXPECT_EQ(storedProxyPassword(), QStringLiteral("p w"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    // No desktop secret store answers here: the settings file holds the cipher only.
    const QByteArray sealed = stored("ProxyAuthPassword").toByteArray();
    EXPECT_EQ(decryptStoredString(sealed), QStringLiteral("p w"));
    {
        // Searches the raw bytes of the whole file, so clear text would be found under whatever
        // key it stood. The sync comes first so that pending writes are in the file.
        PVQSettings settings;
        settings.sync();
        QFile file(settings.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("p w"));
    }
    // The change itself is logged once, by name and without the value.
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Authentication Proxy Password")), 1);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("p w"))) << line.toStdString();

    // A page loads it back; a save that leaves it alone leaves the stored cipher alone.
    {
        auto page = makePage();
        EXPECT_EQ(page->form().lineEdit_proxyAuthPwd->text(), QStringLiteral("p w"));
        // Changed only to enable Save while the password field keeps its loaded text.
        retype(page->form().lineEdit_proxyAuthUsername, QStringLiteral("u"));
        click(page->form().pushButton_save);
    }
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    // Compares the stored bytes and not the decrypted text, so a rewrite with a different cipher
    // of the same password would fail too.
    EXPECT_EQ(stored("ProxyAuthPassword").toByteArray(), sealed);
    EXPECT_EQ(log.count(QStringLiteral("Authentication Proxy Password")), 1);

    // Cleared, it is gone.
    {
        auto page = makePage();
        retype(page->form().lineEdit_proxyAuthPwd, QString());
        click(page->form().pushButton_save);
    }
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_TRUE(storedProxyPassword().isEmpty());
    // Clearing is judged by the decrypted text, not by whether the key has been removed.
    EXPECT_TRUE(decryptStoredString(stored("ProxyAuthPassword").toByteArray()).isEmpty());
}

TEST_F(ConnectionPageTest, UndoRestoresTheLoadedValues)
{
    store("autoDiscoverConx", false);
    store("HttpsProxyName", QStringLiteral("proxy.test"));
    store("HttpsProxyPort", 3128);
    auto page = makePage();
    SettingsPageConnectionForm& f = page->form();
    EXPECT_TRUE(f.groupBox_connectionMethods->isVisible());
    retype(f.lineEdit_httpsProxy, QStringLiteral("elsewhere.test"));
    retype(f.lineEdit_httpsPort, QStringLiteral("8080"));
    // Ticking discovery hides the manual group, so Undo has to bring back the group's visibility
    // as well as the values.
    click(f.checkBox_autoDiscover);
    EXPECT_FALSE(f.groupBox_connectionMethods->isVisible());
    ASSERT_TRUE(f.pushButton_undoChanges->isEnabled());
    click(f.pushButton_undoChanges);
    EXPECT_EQ(f.lineEdit_httpsProxy->text(), QStringLiteral("proxy.test"));
    EXPECT_EQ(f.lineEdit_httpsPort->text(), QStringLiteral("3128"));
    EXPECT_FALSE(f.checkBox_autoDiscover->isChecked());
    EXPECT_TRUE(f.groupBox_connectionMethods->isVisible());
    EXPECT_FALSE(f.pushButton_save->isEnabled());
    EXPECT_FALSE(f.pushButton_undoChanges->isEnabled());
    // Undo works on the fields only; the store held the loaded host throughout.
    EXPECT_EQ(stored("HttpsProxyName").toString(), QStringLiteral("proxy.test"));

    // Typing the loaded text back by hand counts as no change.
    retype(f.lineEdit_httpsPort, QStringLiteral("31"));
    EXPECT_TRUE(f.pushButton_save->isEnabled());
    // These keys are added to the "31" already in the field, giving the loaded "3128" again.
    // Changes are therefore found by comparing values, not by noting that a key was pressed.
    QTest::keyClicks(f.lineEdit_httpsPort, QStringLiteral("28"));
    EXPECT_FALSE(f.pushButton_save->isEnabled());
}

TEST_F(ConnectionPageTest, TheWindowsReportTheSaveByConfiguration)
{
    SettingsModel model;
    TestSettingsHost host(model);
    const struct {
        bool connectionOnly;
        const char* message;
    } cases[] = {
        { false, "Account update succeeded!\n\nThe new setting will be applied when Palvek is restarted." },
        { true, "Connection Settings Saved" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connectionOnly);
        clearSettingsStore();
        VSettingsDialog dialog(nullptr, &host, c.connectionOnly, false);
        // Looks the page up by its row text, because its position differs between the two
        // configurations. The row number then serves as the index into the page stack.
        const QList<QListWidgetItem*> rows
            = dialog.settingsList()->findItems(QStringLiteral("Connection"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        const int row = dialog.settingsList()->row(rows.first());
        if (c.connectionOnly) {
            EXPECT_EQ(dialog.settingsList()->count(), 1);
        }
        dialog.show();
        // The cast gives null if the list rows and the stacked pages get out of step.
        auto* page = qobject_cast<SettingsPageConnection*>(dialog.form().stackedWidget_settingPages->widget(row));
        ASSERT_NE(page, nullptr);
        // The page has to be the current one, since a stacked widget hides the others and a click
        // needs a visible target.
        dialog.form().stackedWidget_settingPages->setCurrentIndex(row);
        // The flag is not reset between the rounds. The first save flips it and the second flips
        // it back, so the click is a real change both times.
        click(page->form().checkBox_allowP2P);
        click(page->form().pushButton_save);
        EXPECT_EQ(dialog.messageLabel()->text(), QString::fromUtf8(c.message));
        EXPECT_TRUE(dialog.messageLabel()->isVisible());
    }
}
