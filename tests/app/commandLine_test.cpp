/*
 * Runs argument lists through the client's command-line functions and checks the parsed fields,
 * the log and the argument vector handed to Qt. Each row of cases() becomes a test of its own, in
 * which parseClientCommandLine and scanStartMinimized read the same list under one LogCapture, so
 * a secret logged by either of them fails the row. The plain tests after it cover log lines for
 * ordinary values, the vector for Qt and the recognition of key options.
 */
#include "app/commandLine.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

namespace {

// The rows fill these fields by position, so adding or moving a field means changing every row in
// cases().
struct Case {
    // Becomes the last part of the gtest name, so it must be unique and made of letters and
    // digits.
    const char* name;
    QStringList args;
    QString key;
    QString userName;
    bool keyLogon;
    bool recordingBot;
    // 17 in the rows with -recordingbot, 0 in the others.
    int clientType;
    bool windowMinimized;
    // Expected from scanStartMinimized, which is stricter about case than the parser: "-Minimized"
    // sets both flags, while "-MINIMIZED" sets only windowMinimized.
    bool routineMinimized;
    QStringList languages;
    QString botKey;
    // Texts that must never be logged by either pass.
    QStringList secrets;
};

const QString kProgram = QStringLiteral("/opt/palvek/bin/palvek");

// Several rows pin down how options take values. With -key as the last argument there is nothing
// to take, so the key stays empty and keyLogon false, yet a name given earlier is kept.
// -recordingbot swallows whatever follows it: in "-recordingbot -recordingBotKey KEY-7Q" the
// second option is consumed as a value, botKey stays empty and the name falls back to "Recording
// Bot". "-minimized-key" counts as minimised, and the "V" after it does not become a key.
std::vector<Case> cases()
{
    return {
        { "KeyAndName", { kProgram, "-key", "ABC", "-name", "Guest" }, "ABC", "Guest", true, false, 0, false, false, {},
            {}, { "ABC" } },
        { "DoubleDashKey", { kProgram, "--key", "K2" }, "K2", {}, true, false, 0, false, false, {}, {}, { "K2" } },
        { "KeyLast", { kProgram, "-name", "Ann", "-key" }, {}, "Ann", false, false, 0, false, false, {}, {}, {} },
        { "KeyLastStopsParsing", { kProgram, "-key" }, {}, {}, false, false, 0, false, false, {}, {}, {} },
        { "RecordingBot", { kProgram, "-recordingbot", "X", "-name", "Rec" }, {}, "Rec", true, true, 17, false, false,
            {}, {}, {} },
        { "RecordingBotConsumesBotKeyOption", { kProgram, "-recordingbot", "-recordingBotKey", "KEY-7Q" }, {},
            "Recording Bot", true, true, 17, false, false, {}, {}, { "KEY-7Q" } },
        { "RecordingBotKey", { kProgram, "-recordingBotKey", "BOT1" }, "BOT1", {}, false, false, 0, false, false, {},
            "BOT1", { "BOT1" } },
        { "AuthClientKey", { kProgram, "-useAuthClientKey", "CLIENTSECRET" }, {}, {}, true, false, 0, false, false, {},
            {}, { "CLIENTSECRET" } },
        { "Minimized", { kProgram, "-Minimized" }, {}, {}, false, false, 0, true, true, {}, {}, {} },
        { "MinimizedUpperCase", { kProgram, "-MINIMIZED" }, {}, {}, false, false, 0, true, false, {}, {}, {} },
        { "MinimizedWinsOverKey", { kProgram, "-minimized-key", "V" }, {}, {}, false, false, 0, true, true, {}, {},
            {} },
        { "Language", { kProgram, "-lang", "de" }, {}, {}, false, false, 0, false, false, { "de" }, {}, {} },
        { "UnknownSkipped", { kProgram, "-foo", "-name", "Bo" }, {}, "Bo", false, false, 0, false, false, {}, {}, {} },
    };
}

class CommandLineTest : public ::testing::TestWithParam<Case> { };

TEST_P(CommandLineTest, ParsesAndNeverLogsKeys)
{
    const Case& c = GetParam();
    // Has to exist before the two calls below, because their log lines are what it gathers.
    testsupport::LogCapture log;
    const ClientCommandLine line = parseClientCommandLine(c.args);
    const bool routineMinimized = scanStartMinimized(c.args);
    EXPECT_EQ(line.key, c.key);
    EXPECT_EQ(line.keyUserName, c.userName);
    EXPECT_EQ(line.keyLogon, c.keyLogon);
    EXPECT_EQ(line.recordingBot, c.recordingBot);
    EXPECT_EQ(line.clientType, c.clientType);
    EXPECT_EQ(line.startMinimized, c.windowMinimized);
    EXPECT_EQ(routineMinimized, c.routineMinimized);
    EXPECT_EQ(line.languages, c.languages);
    EXPECT_EQ(line.recordingBotKey, c.botKey);
    // A secret need not have been parsed as a key: KEY-7Q ends up in no field of its row and must
    // still stay out of the log.
    for (const QString& secret : c.secrets)
        EXPECT_FALSE(log.text().contains(secret)) << secret.toStdString() << " logged:\n" << log.text().toStdString();
    // Everything else that is not a key is logged by both passes.
    EXPECT_GE(log.count(QStringLiteral("argval = ") + kProgram), 1);
}

// Names the rows instead of numbering them, so a failure reads like
// Table/CommandLineTest.ParsesAndNeverLogsKeys/KeyLast.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CommandLine, LanguageIsLoggedAndValueOptionsShowTheirValue)
{
    testsupport::LogCapture log;
    parseClientCommandLine({ kProgram, "-lang", "de", "-name", "Ann" });
    EXPECT_EQ(log.count(QStringLiteral("setting QT lang to de")), 1);
    // The index counts the program as 0: -lang is 1, de 2, -name 3 and Ann 4.
    EXPECT_EQ(log.count(QStringLiteral("Command Line arg [4] = [Ann]")), 1);
}

// What Qt's application object is given: the client's options and their values are the client's, the rest
// (Qt's own options among them) and the program path stay.
TEST(CommandLine, QtGetsTheCommandLineWithoutTheClientsOptions)
{
    const struct {
        const char* name;
        std::vector<const char*> args;
        std::vector<const char*> forQt;
    } cases[] = {
        { "key and name", { "palvek", "-key", "KEY-DEV-2002", "-name", "Guest" }, { "palvek" } },
        { "Qt's own options stay", { "palvek", "-name", "Ann", "-style", "fusion", "-display", ":7" },
            { "palvek", "-style", "fusion", "-display", ":7" } },
        { "language and minimised", { "palvek", "-minimized", "-lang", "de" }, { "palvek", "-minimized" } },
        { "the bot's placeholder", { "palvek", "-recordingbot", "x", "-recordingBotLayout", "grid", "-sync" },
            { "palvek", "-sync" } },
        { "a value option at the end", { "palvek", "-reverse", "-key" }, { "palvek", "-reverse", "-key" } },
        { "the program path is Qt's too", { "/opt/my-name/palvek", "-key", "K" }, { "/opt/my-name/palvek", "K" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An argv needs writable characters, which string literals are not, hence the copies. argv
        // points into these arrays, so they must stay alive and unchanged while it is in use.
        std::vector<QByteArray> bytes(c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        const std::vector<char*> forQt = qtArgumentVector(int(argv.size()), argv.data());
        // The extra element is the closing null pointer that an argv carries: one expected
        // argument makes a size of 2. A wrong size stops the test here, before the loop could
        // index past the end.
        ASSERT_EQ(forQt.size(), c.forQt.size() + 1);
        for (size_t i = 0; i < c.forQt.size(); ++i)
            EXPECT_STREQ(forQt[i], c.forQt[i]) << i;
        EXPECT_EQ(forQt.back(), nullptr);
        // The client still reads the whole command line.
        EXPECT_EQ(argumentList(int(argv.size()), argv.data()).size(), int(c.args.size()));
    }
}

// Case is ignored and a double dash is accepted, but the name has to match to its end: one more
// letter, as in -recordingBotKeyX, makes it an ordinary option.
TEST(CommandLine, KeyOptions)
{
    EXPECT_TRUE(isKeyOption(QStringLiteral("-KEY")));
    EXPECT_TRUE(isKeyOption(QStringLiteral("--key")));
    EXPECT_TRUE(isKeyOption(QStringLiteral("-useauthclientkey")));
    EXPECT_TRUE(isKeyOption(QStringLiteral("-recordingbotkey")));
    EXPECT_FALSE(isKeyOption(QStringLiteral("-recordingBotKeyX")));
    EXPECT_FALSE(isKeyOption(QStringLiteral("-name")));
}

} // namespace
