// Feeds arbitrary manager messages to the manager model: contact lists, access lists, offered roles,
// SIP settings, room lists, the own account and pictures. The first two bytes are the opcode
// (big-endian), the rest is the payload of a valid message. Whatever the counts claim, nothing is read
// beyond the message and nothing large is built.
#include "base/globals.h"
#include "base/objMsg.h"
#include "ui/models/mgrModel.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FuzzModel : public MgrModel {
public:
    FuzzModel()
        : MgrModel(QStringLiteral("fuzz.test"), QStringLiteral("12.13.0.0749"), -1)
    {
        m_userId = 2001;
    }
    void send(ObjMsg* msg) override
    {
        if (msg)
            msg->release();
    }
    QString localHostName() override { return QStringLiteral("fuzzhost"); }
};

QString g_scratchHome;
QApplication* g_app = nullptr;
FuzzModel* g_model = nullptr;

void tearDown()
{
    delete g_model;
    delete g_app;
    QDir(g_scratchHome).removeRecursively();
}

// Settings and contact pictures go to a private home, removed at exit.
FuzzModel& model()
{
    if (!g_model) {
        char pattern[] = "/tmp/mgrModel_fuzz_XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir)
            std::abort();
        const std::string home(dir);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        gDataDirectory = QString::fromStdString(home);
        g_scratchHome = gDataDirectory;
        static int argc = 1;
        static char name[] = "mgrModel_fuzz";
        static char* argv[] = { name, nullptr };
        g_app = new QApplication(argc, argv);
        g_model = new FuzzModel;
        std::atexit(tearDown);
    }
    return *g_model;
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
    model().onMessage(new ObjMsg(out.buffer(), out.end()));
    return 0;
}
