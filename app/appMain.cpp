#include "app/commandLine.h"
#include "app/glIntegration.h"
#include "app/palvek.h"
#include "base/edition.h"
#include "base/log.h"
#include "base/logger.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "media/mediaDevices.h"
#include "media/telvarAudio.h"
#include "media/webrtcAudioPrivate.h"
#include "ui/foundation/foundationResources.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

int appMain(int argc, char** argv)
{
    // Qt's application object takes its own options out of what it is given, and under X11 "-name" is one
    // of them: it gets a copy without the client's options, and the client reads the whole command line.
    std::vector<char*> qtArgv = qtArgumentVector(argc, argv);
    int qtArgc = int(qtArgv.size()) - 1;
    turnOffXcbGlIntegrationUnlessChosen();
    auto* app = new PalvekApplication(qtArgc, qtArgv.data());
    loadEditionSettings();
    // From the start, stored values and cache files are enciphered with the install's own key, and the
    // settings file is the owner's only (PVQSettings makes it so).
    useInstallKey();
    PVQSettings().sync();
    // The audio thread's back ends: WebRTC over PulseAudio, Qt Multimedia when no sound server answers.
    TelvarAudio::setBackendFactories(webrtcAudioBackendFactory(), mediadevices::qtAudioBackendFactory());
    VLOG << "Product type: " << QSysInfo::productType();
    VLOG << " Product Version: " << QSysInfo::productVersion();
    VLOG << " Pretty Name: " << QSysInfo::prettyProductName();
    const int distro = linuxDistroCode();
    if (distro == 11)
        VLOG << "My platform code is Linux Debian";
    else if (distro == 12)
        VLOG << "My platform code is Linux RPM";
    QGuiApplication::setQuitOnLastWindowClosed(false);
    initFoundationResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/sharedWidgets/online.png")));
    const bool startMinimized = scanStartMinimized(argumentList(argc, argv));

    int code = 0;
    for (;;) {
        auto* window = new Palvek(argc, argv, app);
        app->installNativeEventFilter(window->nativeEvents());
        window->m_startMinimized = startMinimized;
        window->m_restarted = app->m_restarted;
        if (window->m_exitRequested) {
            // The session's threads end before the window object goes (they post to it).
            window->stop();
            delete window;
            Palvek::restoreUnityWhitelist();
            code = 0;
            break;
        }
        window->resize(400, 500);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        window->move((available.right() - window->width()) / 2 - 200, (available.bottom() - window->height()) / 2);
        if (startMinimized)
            window->showMinimized();
        else
            window->show();
        code = QApplication::exec();
        app->removeNativeEventFilter(window->nativeEvents());
        window->stop();
        delete window;
        if (code != 99)
            break;
        app->m_restarted = true;
    }
    stopLogging();
    delete app;
    return code;
}
