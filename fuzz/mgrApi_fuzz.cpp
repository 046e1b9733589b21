// Feeds arbitrary manager messages to the manager protocol's dispatcher. An input holds one or more
// messages ("|next|" between them, fuzzInput.h), each the opcode (two bytes, big-endian) and the payload
// of a valid message. Handlers must never read beyond the message, whatever its counts claim. Each input
// meets a session of its own, which all its messages reach in turn.
#include "base/globals.h"
#include "base/objMsg.h"
#include "fuzzInput.h"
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

void prepare()
{
    static const bool done = [] {
        // Handlers write settings and contact pictures: keep them in a private home, removed at exit.
        gDataDirectory = fuzzinput::scratchHome("mgrApi");
        fuzzinput::quietLogs();
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // A fresh session per input: what one input left behind never decides what the next one reaches.
    prepare();
    FuzzMgrApi api;
    fuzzinput::forEachMessage(data, size, [&](ObjMsg* msg) { api.onMessage(msg); });
    return 0;
}
