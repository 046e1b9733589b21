// Feeds arbitrary manager messages to the manager protocol's dispatcher. The first two bytes are the
// opcode (big-endian), the rest is the payload of a valid message. Handlers must never read beyond the
// message, whatever its counts claim. Each input meets a session of its own.
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/mgrApi.h"

#include <QByteArray>
#include <QDir>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Requests the handlers send are dropped at once.
class FuzzMgrApi : public MgrApi {
public:
    FuzzMgrApi()
        : MgrApi(QStringLiteral("fuzz.test"), QStringLiteral("12.13.0.0749"), -1)
    {
    }
    QString localHostName() override { return QStringLiteral("fuzzhost"); }
};

QString g_scratchHome;

void removeScratchHome()
{
    QDir(g_scratchHome).removeRecursively();
}

// Handlers write settings and contact pictures: keep them in a private home, removed at exit.
void useScratchHome()
{
    char pattern[] = "/tmp/mgrApi_fuzz_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        std::abort();
    const std::string home(dir);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    gDataDirectory = QString::fromStdString(home);
    g_scratchHome = gDataDirectory;
    std::atexit(removeScratchHome);
}

void prepare()
{
    static const bool done = [] {
        useScratchHome();
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int opcode = (int(data[0]) << 8) | int(data[1]);
    ObjMsg out(opcode);
    out.writeBytes(data + 2, static_cast<int32_t>(size - 2));
    out.finalize();
    // A fresh session per input: what one input left behind never decides what the next one reaches.
    prepare();
    FuzzMgrApi api;
    api.onMessage(new ObjMsg(out.buffer(), out.end()));
    return 0;
}
