// Until the application shell exists, the client reads its edition, starts logging, resolves the
// interface language and exits cleanly.
#include "base/edition.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/logger.h"
#include "base/userPrefs.h"
#include "media/telvarAudio.h"
#include "media/vQtAudioPrivate.h"

#include <QCoreApplication>

namespace {
// The desktop client's type in the handshake; the kiosk edition changes it.
constexpr ClientType kDesktopClientType = 9;
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    loadEditionSettings();

    ClientType clientType = kDesktopClientType;
    globalInitSettings(clientType);
    // The audio thread's back ends: Qt Multimedia until the WebRTC one is built.
    TelvarAudio::setBackendFactories(TelvarAudio::BackendFactory(), qtAudioBackendFactory());
    const QString language = resolveUiLanguage();
    VLOG << "Started " << gFullProductName << " " << kClientVersion << ", language " << language;

    stopLogging();
    return 0;
}
