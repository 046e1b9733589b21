// Feeds arbitrary manager messages to the manager model: contact lists, access lists, offered roles,
// SIP settings, room lists, the own account and pictures. The first two bytes are the opcode
// (big-endian), the rest is the payload of a valid message. Whatever the counts claim, nothing is read
// beyond the message and nothing large is built.
#include "base/globals.h"
#include "base/objMsg.h"
#include "fuzzInput.h"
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

QApplication* g_app = nullptr;
FuzzModel* g_model = nullptr;

void tearDown()
{
    delete g_model;
    delete g_app;
}

// Settings and contact pictures go to a private home, removed at exit.
FuzzModel& model()
{
    if (!g_model) {
        gDataDirectory = fuzzinput::scratchHome("mgrModel");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    if (ObjMsg* msg = fuzzinput::receivedMessage(data, size))
        model().onMessage(msg);
    return 0;
}
