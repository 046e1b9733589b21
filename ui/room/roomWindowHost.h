#pragma once
// What a room window asks of the main window, which lies above it. The main window implements it;
// tests use a recording host.
#include <QRect>
#include <QString>

class QWidget;

class RoomWindowHost {
public:
    virtual ~RoomWindowHost() = default;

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
