#pragma once
// Shared helpers of the fuzz targets: an application object for the Qt classes that want one, a private
// home folder for targets that write settings or files, the record split of inputs that hold several
// messages (a 2-byte big-endian length and that many bytes; the last record takes what remains) and the
// split of inputs that hold several protocol messages with the marker "|next|" between them.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/storedCipher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace fuzzinput {

// Every install enciphers its cache files under a key of its own; the cache-file seeds
// (tests/engine/fuzzSeeds_test.cpp) and the targets that read them use this one.
constexpr const char* kSeedStoredValueKeyHex = "111a863f7de779a7a27f4f811cba9fb2b6884dde2bd1716c4ceb3c2f62b408b6";
constexpr uint64_t kSeedStoredValueNonce = 0x4c2d;

inline void useSeedStoredValueKey()
{
    setStoredValueKey(QByteArray::fromHex(kSeedStoredValueKeyHex), kSeedStoredValueNonce);
}

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "palvek-fuzz";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

inline void dropLogLine(const QString&) { }

// Log lines are formatted as the client formats them and then dropped (printing them would slow every
// input down); PALVEK_FUZZ_LOG=1 prints them.
inline void quietLogs()
{
    qInstallMessageHandler(logMessageHandler);
    if (!qEnvironmentVariableIsSet("PALVEK_FUZZ_LOG"))
        setLogLineSink(dropLogLine);
}

inline QString& scratchHomeRef()
{
    static QString home;
    return home;
}

inline void removeScratchHome()
{
    QDir(scratchHomeRef()).removeRecursively();
}

// HOME and the settings folder point into a fresh folder below /tmp, removed at exit.
inline const QString& scratchHome(const char* target)
{
    QString& home = scratchHomeRef();
    if (!home.isEmpty())
        return home;
    std::string pattern = std::string("/tmp/") + target + "_fuzz_XXXXXX";
    const char* dir = mkdtemp(&pattern[0]);
    if (!dir)
        std::abort();
    const std::string path(dir);
    setenv("HOME", path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
    home = QString::fromStdString(path);
    std::atexit(removeScratchHome);
    return home;
}

// An input of a 2-byte big-endian opcode and a payload as a received message (the caller owns it); null for
// an input too short to hold the opcode.
inline ObjMsg* receivedMessage(const uint8_t* data, size_t size)
{
    if (size < 2)
        return nullptr;
    ObjMsg out((int(data[0]) << 8) | int(data[1]));
    out.writeBytes(data + 2, static_cast<int32_t>(size - 2));
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

const char* const kMessageMarker = "|next|";

// Calls deliver with each message of an input of messages separated by kMessageMarker, each as
// receivedMessage reads it (deliver takes it over); parts too short to hold an opcode are skipped.
inline void forEachMessage(const uint8_t* data, size_t size, const std::function<void(ObjMsg*)>& deliver)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const int markerBytes = int(qstrlen(kMessageMarker));
    int at = 0;
    while (at <= input.size()) {
        int end = input.indexOf(kMessageMarker, at);
        if (end < 0)
            end = input.size();
        if (ObjMsg* msg = receivedMessage(reinterpret_cast<const uint8_t*>(input.constData()) + at, size_t(end - at)))
            deliver(msg);
        at = end + markerBytes;
    }
}

inline QList<QByteArray> records(const uint8_t* data, size_t size)
{
    QList<QByteArray> out;
    size_t at = 0;
    while (at < size) {
        if (size - at < 2) {
            out.append(QByteArray(reinterpret_cast<const char*>(data + at), int(size - at)));
            break;
        }
        const size_t length = (size_t(data[at]) << 8) | data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        out.append(QByteArray(reinterpret_cast<const char*>(data + at), int(take)));
        at += take;
    }
    return out;
}

inline QByteArray recordsOf(const QList<QByteArray>& parts)
{
    QByteArray out;
    for (const QByteArray& p : parts) {
        out.append(char((p.size() >> 8) & 0xFF));
        out.append(char(p.size() & 0xFF));
        out.append(p);
    }
    return out;
}

} // namespace fuzzinput
