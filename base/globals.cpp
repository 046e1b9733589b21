#include "base/globals.h"
#include "base/eventServices.h"

QString gProductName = QStringLiteral("Palvek");
QString gSettingsProductName = QStringLiteral("Palvek");
QString gFullProductName = QStringLiteral("Ostrel Palvek");
QString gIMServer;
bool gIsVessra = false;
bool gUsePrivateCert = false;
std::atomic<bool> gAllowP2P { true };
std::atomic<bool> gAllowUDP { false };
QString gVideoAnalyticsServer;
uint16_t gVideoAnalyticsServerPort = 0;
QString gBaseUrl;
QString gSpeechServerUrl;
QString gEventServicesUrl;
QString gDataDirectory;
QString gFileDateFormat = QStringLiteral("MM-dd-yyyy");
QString gFileTimestampFormat = QStringLiteral("MM-dd-yyyy_hh-mmap");
bool gTimestampFilenames = false;
bool gRecordingBot = false;
