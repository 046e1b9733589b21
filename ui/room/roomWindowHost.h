#pragma once
// What a room window asks of the main window, which lies above it. The main window implements it;
// tests use a recording host.
#include <QRect>
#include <QString>

class QClientRoom;
class QWidget;

class RoomWindowHost {
public:
    virtual ~RoomWindowHost() = default;

    // ---- room bridge ----
    // Shows (or updates) the main window's enter-room error for the room; the link may be empty.
    virtual void showEnterRoomError(QClientRoom* room, const QString& text, const QString& link) = 0;
    // The main window's settings dialog while it is open, else null.
    virtual QWidget* openSettingsDialog() const = 0;
    // Selects and reloads the General page of the open settings dialog (nothing while it is closed).
    virtual void showGeneralSettingsPage(bool highlight) = 0;
    // Minimises the main window (a desktop share starting from a room).
    virtual void minimizeMainWindow() = 0;
    // ---- room window ----
    // The main window's frame geometry; a new room window opens beside it.
    virtual QRect mainWindowGeometry() const = 0;
    // The Help menu's entries that the main window answers.
    virtual void onShowAbout() = 0;
    virtual void onDocumentation() = 0;
    virtual void onTraining() = 0;
    virtual void onEmailSupport() = 0;
    virtual void onUploadLogfiles() = 0;
    virtual void onPalvekPortal() = 0;
    // The settings dialog opened on its customization (theme) page, or on its General page.
    virtual void onShowCustomizationSettings() = 0;
    virtual void onShowGeneralSettings() = 0;
};
