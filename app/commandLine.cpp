/*
 * Walks the command line and turns the client's own options into a ClientCommandLine. One walker
 * serves two callers: parseClientCommandLine wants the values and logs, while qtArgumentVector
 * wants just the indices the options took and runs silently. scanStartMinimized makes a separate
 * pass over the same kind of list. What is logged depends on isKeyOption, so a new option with a
 * key as its value has to be added both there and in the walker.
 */
#include "app/commandLine.h"

#include "base/globals.h"
#include "base/log.h"
#include "protocol/mgrApi.h"

QString gAuthClientKey;

namespace {

// A substring match in any letter case, so a doubled dash works too: "--KEY" contains "-key".
bool contains(const QString& arg, const char* option)
{
    return arg.contains(QLatin1String(option), Qt::CaseInsensitive);
}

bool equals(const QString& arg, const char* option)
{
    return arg.compare(QLatin1String(option), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isKeyOption(const QString& arg)
{
    return contains(arg, "-key") || contains(arg, "-useAuthClientKey") || equals(arg, "-recordingBotKey");
}

bool followsKeyOption(const QStringList& args, int index)
{
    // Index 0 has no entry before it and an index past the end is refused, so at() stays in range.
    return index > 0 && index < args.size() && isKeyOption(args.at(index - 1));
}

QStringList argumentList(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

namespace {

// The parser; silent before logging has started (Qt's copy of the command line is made first).
ClientCommandLine walkCommandLine(const QStringList& args, bool logging)
{
    ClientCommandLine result;
    const int count = args.size();
    int i = 0;
    while (i < count) {
        const QString arg = args.at(i);
        // Values of recognised options are stepped over and do not come by here, but a key can
        // when its option was skipped. In "-recordingbot -key K" the walk goes from index 1 to 3,
        // and K is kept out of the log because of the entry before it.
        if (logging && !followsKeyOption(args, i))
            VLOG << "argval = " << arg;
        if (contains(arg, "-minimized")) {
            result.startMinimized = true;
            ++i;
            continue;
        }
        // The whole entry has to match, as "-recordingBotKey" and its siblings begin with the same
        // text.
        if (equals(arg, "-recordingbot")) {
            result.recordingBot = true;
            if (logging)
                VLOG << "turning all udp and p2p off for RECORDING BOT!!";
            result.optionEntries << i;
            // The entry after "-recordingbot" is taken with it without being read. When there is
            // none, the bot flag is set but key sign-in, user name and client type stay as they
            // were. A later "-name" replaces the user name set here.
            if (i + 1 < count) {
                result.keyLogon = true;
                result.keyUserName = QStringLiteral("Recording Bot");
                result.clientType = int(MgrApi::kRecordingBotClientType);
                result.optionEntries << i + 1;
                if (logging)
                    VLOG << "setting gRecordingBot to true";
            }
            i += 2;
            continue;
        }
        enum class Option { None, Key, AuthKey, Name, Lang, BotKey, BotFile, BotLayout };
        Option option = Option::None;
        if (contains(arg, "-key"))
            option = Option::Key;
        else if (contains(arg, "-useAuthClientKey"))
            option = Option::AuthKey;
        else if (contains(arg, "-name"))
            option = Option::Name;
        else if (contains(arg, "-lang") || contains(arg, "-language"))
            option = Option::Lang;
        else if (equals(arg, "-recordingBotKey"))
            option = Option::BotKey;
        else if (equals(arg, "-recordingBotFileFullPath"))
            option = Option::BotFile;
        else if (equals(arg, "-recordingBotLayout"))
            option = Option::BotLayout;
        if (option == Option::None) {
            ++i;
            continue;
        }
        if (i + 1 >= count)
            break; // a value option at the end: no effect, parsing stops
        const QString value = args.at(i + 1);
        // For "palvek -name Ann -minimized" this records 1 and 2, and the walk resumes at 3.
        // "-minimized" is not recorded, so it stays in Qt's copy.
        result.optionEntries << i << i + 1;
        if (logging && isKeyOption(arg))
            VLOG << QStringLiteral("Command Line arg [%1]").arg(i + 1);
        else if (logging)
            VLOG << QStringLiteral("Command Line arg [%1] = [%2]").arg(i + 1).arg(value);
        switch (option) {
        case Option::Key:
            result.key = value;
            result.keyLogon = true;
            break;
        case Option::AuthKey:
            result.hasAuthClientKey = true;
            result.authClientKey = value;
            result.keyLogon = true;
            break;
        case Option::Name:
            result.keyUserName = value;
            break;
        case Option::Lang:
            if (logging)
                VLOG << "setting QT lang to " << value;
            result.languages << value;
            break;
        // The bot's key is stored as the sign-in key as well, so of "-key" and "-recordingBotKey"
        // the one given last sets result.key.
        case Option::BotKey:
            result.hasRecordingBotKey = true;
            result.recordingBotKey = value;
            result.key = value;
            break;
        case Option::BotFile:
            result.hasRecordingBotFile = true;
            result.recordingBotFileFullPath = value;
            break;
        case Option::BotLayout:
            result.hasRecordingBotLayout = true;
            result.recordingBotLayout = value;
            break;
        case Option::None:
            break;
        }
        i += 2;
    }
    return result;
}

} // namespace

ClientCommandLine parseClientCommandLine(const QStringList& args)
{
    return walkCommandLine(args, true);
}

std::vector<char*> qtArgumentVector(int argc, char** argv)
{
    // The pointers kept are argv's own, not copies of the text, so argv has to outlive the vector.
    const QList<int> taken = walkCommandLine(argumentList(argc, argv), false).optionEntries;
    std::vector<char*> kept;
    // The program path stays Qt's even when the parser takes it for an option (it is tested too).
    for (int i = 0; i < argc; ++i)
        if (i == 0 || !taken.contains(i))
            kept.push_back(argv[i]);
    // The closing null is not an argument: appMain passes Qt the vector's size less one.
    kept.push_back(nullptr);
    return kept;
}

bool scanStartMinimized(const QStringList& args)
{
    bool startMinimized = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!followsKeyOption(args, i))
            VLOG << arg;
        if (arg.contains(QLatin1String("-minimized")) || arg.contains(QLatin1String("-Minimized"))) {
            VLOG << "Start Rooms Minimized = TRUE";
            startMinimized = true;
        } else if (arg.contains(QLatin1String("-relaunch"))) {
            VLOG << "Started from support service, relaunch - true";
            VLOG << QStringLiteral("logging to this directory: %1").arg(gDataDirectory);
        }
    }
    return startMinimized;
}
