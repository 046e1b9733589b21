// The client's command line (another program starts the client with it: the invitation launcher, the
// support service): the input is the arguments, NUL between them, the program path first. Both passes
// run over it, the main window's parser and the main routine's scan, and neither may log an entry that
// follows a key option. Each log statement is looked at on its own, beside the statement the same
// command line logs with every key entry blanked out (as many characters, none found in the input): a
// statement that holds a key entry more often than its blanked twin leaks it, whatever text the parser
// put around the entry. Entries that the parser's own texts, another entry or the data directory hold
// are not looked for.
#include "app/commandLine.h"
#include "base/globals.h"
#include "base/log.h"
#include "fuzzInput.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxArguments = 64;
// The shortest key value the log check looks for; a shorter one turns up by chance in other texts.
constexpr int kMinKeyChars = 6;

// What the parsers write around the entries; a key value inside one of them is no leak.
const char* const kParserTexts[] = { "argval = ", "turning all udp and p2p off for RECORDING BOT!!",
    "setting gRecordingBot to true", "Command Line arg [", "] = [", "setting QT lang to ",
    "Start Rooms Minimized = TRUE", "Started from support service, relaunch - true", "logging to this directory: " };

QStringList& logged()
{
    static QStringList lines;
    return lines;
}

// The statement of a log line, without its time, severity, category and thread.
void keepStatement(const QString& line)
{
    int at = 0;
    for (int field = 0; field < 4; ++field) {
        const int close = line.indexOf(QLatin1Char(']'), at);
        if (close < 0)
            break;
        at = close + 1;
    }
    logged().append(line.mid(at));
}

bool containedElsewhere(const QString& key, const QStringList& args)
{
    for (int i = 0; i < args.size(); ++i)
        if (!followsKeyOption(args, i) && args.at(i).contains(key))
            return true;
    for (const char* text : kParserTexts)
        if (QString::fromLatin1(text).contains(key))
            return true;
    return gDataDirectory.contains(key);
}

// The statements both passes log for the command line.
QStringList loggedStatements(const QStringList& args)
{
    logged().clear();
    const ClientCommandLine line = parseClientCommandLine(args);
    scanStartMinimized(args);
    (void)line;
    return logged();
}

// The command line with every entry after a key option replaced by as many of a character that no entry
// holds: what the passes log then comes from everything but the key entries.
QStringList blankedKeys(const QStringList& args)
{
    QChar blank(0x2400);
    while (args.join(QString()).contains(blank))
        blank = QChar(blank.unicode() + 1);
    QStringList out = args;
    for (int i = 0; i < args.size(); ++i)
        if (followsKeyOption(args, i))
            out[i] = QString(args.at(i).size(), blank);
    return out;
}

int occurrences(const QString& statement, const QString& value)
{
    return statement.count(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static const bool ready = [] {
        fuzzinput::ensureApplication();
        qInstallMessageHandler(logMessageHandler);
        setLogLineSink(keepStatement);
        return true;
    }();
    (void)ready;
    QStringList args;
    for (const QByteArray& part : QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\0')) {
        if (args.size() == kMaxArguments)
            break;
        args << QString::fromLocal8Bit(part);
    }
    const QStringList statements = loggedStatements(args);
    const QStringList without = loggedStatements(blankedKeys(args));
    // A key entry can steer the parser (one that reads as an option), and the two logs then differ in
    // their statements; they are compared as a whole.
    const bool sameShape = statements.size() == without.size();
    for (int i = 0; i < args.size(); ++i) {
        const QString& value = args.at(i);
        if (!followsKeyOption(args, i) || value.size() < kMinKeyChars || containedElsewhere(value, args))
            continue;
        int seen = 0;
        int expected = 0;
        for (int k = 0; k < statements.size(); ++k) {
            const int here = occurrences(statements.at(k), value);
            const int there = sameShape ? occurrences(without.at(k), value) : 0;
            if (sameShape && here > there)
                std::abort();
            seen += here;
            expected += there;
        }
        if (!sameShape) {
            for (const QString& statement : without)
                expected += occurrences(statement, value);
            if (seen > expected)
                std::abort();
        }
    }
    return 0;
}
