// The change log every settings page writes through its base: one line per changed setting, nothing for
// an unchanged one, and never a secret's value.
#include "support/logCapture.h"
#include "ui/settings/settingsPageBase.h"

#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives the base's virtual methods the simplest answers so that a page can be created, and the
// using lines make its logging methods callable from the tests.
class LoggingPage : public SettingsPageBase {
public:
    bool hasChanges() override { return false; }
    bool validate(QString& message) override
    {
        message.clear();
        return true;
    }
    void loadData() override { }
    bool save() override { return true; }
    using SettingsPageBase::logBoolChange;
    using SettingsPageBase::logIntChange;
    using SettingsPageBase::logPasswordChange;
    using SettingsPageBase::logTextChange;
};

struct LogCase {
    const char* name;
    // Runs one log method on the page and passes on its result, which must be true exactly when a
    // line is written.
    std::function<bool(LoggingPage&)> call;
    bool written;
    const char* line; // the whole line; null when nothing is written
};

TEST(SettingsPageBase, ChangeLogLines)
{
    // Text is compared with regard to case, so "en" to "EN" is a change. An empty old value leaves
    // nothing between the colon and the arrow, hence the two spaces in "Language:  -> fr".
    const LogCase cases[] = {
        { "bool on", [](LoggingPage& p) { return p.logBoolChange(QStringLiteral("Allow P2P"), false, true); }, true,
            "___uEvent80   ___ Setting Changed: Allow P2P: no -> yes" },
        { "bool same", [](LoggingPage& p) { return p.logBoolChange(QStringLiteral("Allow P2P"), false, false); }, false,
            nullptr },
        { "int", [](LoggingPage& p) { return p.logIntChange(QStringLiteral("Https Port"), 443, 8080); }, true,
            "___uEvent80   ___ Setting Changed: Https Port: 443 -> 8080" },
        { "int negative", [](LoggingPage& p) { return p.logIntChange(QStringLiteral("Offset"), 3, -5); }, true,
            "___uEvent80   ___ Setting Changed: Offset: 3 -> -5" },
        { "int same", [](LoggingPage& p) { return p.logIntChange(QStringLiteral("Offset"), -5, -5); }, false, nullptr },
        { "text from empty",
            [](LoggingPage& p) { return p.logTextChange(QStringLiteral("Language"), QString(), QStringLiteral("fr")); },
            true, "___uEvent80   ___ Setting Changed: Language:  -> fr" },
        { "text case",
            [](LoggingPage& p) {
                return p.logTextChange(QStringLiteral("Language"), QStringLiteral("en"), QStringLiteral("EN"));
            },
            true, "___uEvent80   ___ Setting Changed: Language: en -> EN" },
        { "text same",
            [](LoggingPage& p) {
                return p.logTextChange(QStringLiteral("Language"), QStringLiteral("en"), QStringLiteral("en"));
            },
            false, nullptr },
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingPage page;
        // A new capture for each case keeps the lines of earlier cases out of the count.
        testsupport::LogCapture log;
        EXPECT_EQ(c.call(page), c.written);
        const int lines = log.count(QStringLiteral("Setting Changed"));
        // Cases without an expected line end here, before the null pointer could reach
        // QLatin1String.
        if (!c.line) {
            EXPECT_EQ(lines, 0);
            continue;
        }
        ASSERT_EQ(lines, 1);
        // Looks for the expected text anywhere in the log, so whatever the logger puts around it
        // does not matter.
        EXPECT_TRUE(log.text().contains(QLatin1String(c.line))) << log.text().toStdString();
    }
}

TEST(SettingsPageBase, PasswordLineCarriesTheLabelAlone)
{
    LoggingPage page;
    testsupport::LogCapture log;
    page.logPasswordChange(QStringLiteral("Authentication Proxy Password"));
    ASSERT_EQ(log.count(QStringLiteral("Setting Changed")), 1);
    // Exactly one line matches, as asserted above, so first() has something to return.
    const QString line = log.lines().filter(QStringLiteral("Setting Changed")).first();
    // The line has to end with the label. A value added after it, old or new, would fail here, and
    // the missing arrow confirms that no change is spelled out.
    EXPECT_TRUE(line.endsWith(QLatin1String("___uEvent80   ___ Setting Changed: Authentication Proxy Password")))
        << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1String("->")));
}

} // namespace
