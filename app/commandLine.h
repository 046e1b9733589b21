#pragma once
// The client's command line: what the main window's parser finds in it, and the main routine's own pass
// over it (start minimised). Keys given on the command line never reach the log: an entry that follows a
// key option is left out of every log line of both passes. GUI thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The organisation's client key given with "-useAuthClientKey" (empty when none).
extern QString gAuthClientKey;

struct ClientCommandLine {
    bool startMinimized = false;
    QString key;
    QString keyUserName;
    bool keyLogon = false;
    bool hasAuthClientKey = false;
    QString authClientKey;
    bool recordingBot = false;
    bool hasRecordingBotKey = false;
    QString recordingBotKey;
    bool hasRecordingBotFile = false;
    QString recordingBotFileFullPath;
    bool hasRecordingBotLayout = false;
    QString recordingBotLayout;
    // The interface languages asked for, in command-line order.
    QStringList languages;
    // 0 when the command line leaves the client type alone.
    int clientType = 0;
    // The indices of the entries the client's options took: each option with its value.
    QList<int> optionEntries;
};

// True when the parser takes the argument as an option whose value is a key: it contains "-key" or
// "-useAuthClientKey" in any letter case, or is "-recordingBotKey" whole.
bool isKeyOption(const QString& arg);
// True when the entry at index follows a key option, so that it must not be logged.
bool followsKeyOption(const QStringList& args, int index);
// The main window's parser: walks args from index 0 (the program path), logging as it goes.
ClientCommandLine parseClientCommandLine(const QStringList& args);
// The main routine's pass: logs every entry (keys left out) and answers whether the window starts
// minimised ("-minimized" or "-Minimized", letter case as written).
bool scanStartMinimized(const QStringList& args);
QStringList argumentList(int argc, char** argv);
// What Qt's application object is given: argv without the entries the client's options take (under X11
// Qt would take "-name" and its value for itself), followed by a null entry. The client reads the whole
// argv; Qt only reorders its own copy of the pointers.
std::vector<char*> qtArgumentVector(int argc, char** argv);
