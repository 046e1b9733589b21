#pragma once
// The read-only edition file installed beside the executable, and the two start-up steps that read it
// into the edition globals (base/globals.h).
#include <QString>
#include <cstdint>

// The manager session's kind of client (9 the desktop client, 10 the kiosk edition, 17 the recording bot).
using ClientType = uint32_t;

// The built-in manager host, a setting of the build; never null.
const char* defaultManagerHost();

// "<executable directory>/../share/ostrelpalvek". An empty directory stands for the running executable's.
QString editionDirectory(const QString& executableDir = QString());
// The first of "palvek.alpha.ini", "palvek.beta.ini" and "palvek.vessra.ini" that exists there; with
// none, the last name (which then fails to open).
QString findEditionFile(const QString& executableDir = QString());

// What the first start-up step takes from the edition file.
struct EarlyEditionSettings {
    bool opened = false;
    QString productName; // meaningful only when opened
    uint32_t logSizeLimit = 0; // 0 lets the logger choose its own default
};
EarlyEditionSettings readEarlyEditionSettings(const QString& executableDir = QString());

// First thing in main, before anything is logged: the data directory, logging, the Qt organisation
// and application names.
void loadEditionSettings(const QString& executableDir = QString());
// When the main window is built: every other edition global, the user's overrides of "AllowP2P" and
// "AllowUDP", the file-name formats and the built-in link table.
void globalInitSettings(ClientType& clientType, const QString& executableDir = QString());

// For a window that may open before start-up filled the globals (the support upload): an empty product
// name, full product name or web base address gets its built-in value, then the chosen edition file and
// the settings store fill the product name, manager host and web base address that are still empty.
// Globals already set are never replaced.
void completeEditionGlobals(const QString& executableDir = QString());

// The file-name date and time formats of the user's options.
void updateFileNameFormats(bool dateDMYformat, bool times24HrFormat);
