#pragma once
// The main window of the shell targets: made once, from an install tree whose edition file names an
// unused loopback address as the manager server (nothing listens there, so the window never signs on and
// nothing leaves the host) with the peer link and UDP off. What the window sends to the manager is
// dropped. Its room windows and dialogs are the targets' to close.
#include "app/palvek.h"
#include "guiInput.h"
#include "roomInput.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QUrl>

namespace fuzzshell {

const char* const kEdition = "[General]\n"
                             "ProductName=PalvekFuzz\n"
                             "CompanyName=Ostrel\n"
                             "IMServer=127.81.0.9\n"
                             "Is_Vessra=false\n"
                             "UsingPalvekPrivateCert=false\n"
                             "AllowP2P=false\n"
                             "AllowUDP=false\n"
                             "VideoAnalyticsServer=\n"
                             "VideoAnalyticsServerPort=0\n"
                             "BaseURL=https://127.81.0.9/\n";

class FuzzPalvek : public Palvek {
public:
    FuzzPalvek(int argc, char** argv)
        : Palvek(argc, argv, qApp)
    {
        m_userId = fuzzroom::kLocalUser;
    }
    void send(ObjMsg* msg) override
    {
        if (msg)
            msg->release();
    }
};

// Opens nothing: links the windows show or a server sends end here.
class LinkSink : public QObject {
public:
    using QObject::QObject;
    Q_INVOKABLE void open(const QUrl&) { }
};

inline FuzzPalvek*& madeWindow()
{
    static FuzzPalvek* window = nullptr;
    return window;
}

inline FuzzPalvek& mainWindow(const char* target)
{
    static FuzzPalvek* window = [target] {
        fuzzgui::application(target);
        qunsetenv("DISPLAY");
        const QString tree = fuzzinput::scratchHome(target) + QStringLiteral("/install");
        QDir().mkpath(tree + QStringLiteral("/bin"));
        QDir().mkpath(tree + QStringLiteral("/share/ostrelpalvek"));
        QFile edition(tree + QStringLiteral("/share/ostrelpalvek/palvek.alpha.ini"));
        if (!edition.open(QIODevice::WriteOnly))
            std::abort();
        edition.write(kEdition);
        edition.close();
        Palvek::setExecutableDirectory(tree + QStringLiteral("/bin"));
        static LinkSink* links = new LinkSink; // kept where the leak checker sees it
        for (const char* scheme : { "http", "https", "mailto", "file", "ftp" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), links, "open");
        static int argc = 1;
        static char name[] = "palvek";
        static char* argv[] = { name, nullptr };
        auto* made = new FuzzPalvek(argc, argv);
        made->resize(400, 500);
        made->show();
        fuzzgui::settle();
        madeWindow() = made;
        return made;
    }();
    return *window;
}

// A manager message from the input's bytes: the opcode (two bytes, big-endian) and the payload.
inline void deliverManagerMessage(MgrApi& api, const QByteArray& bytes)
{
    if (ObjMsg* msg
        = fuzzinput::receivedMessage(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
        api.onMessage(msg);
}

} // namespace fuzzshell

// The replay ends the window, and with it the manager session's and the rooms' threads, before exit.
extern "C" void palvekFuzzReplayEnd()
{
    delete fuzzshell::madeWindow();
    fuzzshell::madeWindow() = nullptr;
    fuzzgui::settle();
}
