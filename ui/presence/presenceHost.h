#pragma once
// What the presence pane needs of the main window, which lies above it: the manager model, the object
// whose slots the pane's actions reach by name, the tray hook, the maximise toggle, the theme colour and
// the settings dialog. The shell's main window implements it. GUI thread only.
#include <QColor>
#include <QString>

class MgrModel;
class QDialog;
class QObject;

class PresenceHost {
public:
    virtual ~PresenceHost() = default;

    virtual MgrModel& model() = 0;
    // Receiver of trayExit(), traySignOut(), onSettings(), onAVSettings(), onShowAbout(),
    // onUploadLogfiles(), onDocumentation(), onTraining(), onEmailSupport() and onPalvekPortal().
    virtual QObject* object() = 0;
    // The tray icon, its tool tip and the tray status menu's icon follow the own status (mode 3: offline).
    virtual void onOwnStatusChanged(const QString& image, const QString& text, int mode) = 0;
    // Maximises or restores the main window.
    virtual void toggleMaximized() = 0;
    virtual QColor themeColor() const = 0;
    // The settings dialog once opened (its signal done() reports that it closed), else null.
    virtual QDialog* settingsDialog() = 0;
};
