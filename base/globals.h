#pragma once
// Process-wide edition values. They hold their built-in values before start-up, are filled on the GUI
// thread by loadEditionSettings and globalInitSettings, and are read everywhere without locking.
#include <QString>
#include <atomic>
#include <cstdint>

// The client version: sent in the handshake and log-on, shown in the About box, stamped on cache files.
constexpr const char* kClientVersion = "12.13.0.0749";

extern QString gProductName; // set through setProductName, which also keeps a wide copy
extern QString gSettingsProductName;
extern QString gFullProductName;
extern QString gIMServer;
extern bool gIsVessra;
extern bool gUsePrivateCert;
// Written on the GUI thread (start-up, the manager's defaults, the Connection settings), read by the
// engine threads each time they set up a link: relaxed loads and stores.
extern std::atomic<bool> gAllowP2P;
extern std::atomic<bool> gAllowUDP;
extern QString gVideoAnalyticsServer;
extern uint16_t gVideoAnalyticsServerPort;
extern QString gBaseUrl;
// The speech server's base address ("https://" and host), edition key "SpeechServerURL".
extern QString gSpeechServerUrl;
extern QString gDataDirectory;
extern QString gFileDateFormat;
extern QString gFileTimestampFormat;
extern bool gTimestampFilenames;
// The process runs as the unattended recording bot: no audio devices, no key page questions.
extern bool gRecordingBot;
