#pragma once
// The main window as the room sees it, for tests: every call is recorded, and the open settings
// dialog is whatever the test puts there.
#include "ui/room/roomWindowHost.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class RecordingRoomHost : public RoomWindowHost {
public:
    // ---- room bridge ----
    struct EnterRoomError {
        QClientRoom* room = nullptr;
        QString text;
        QString link;
    };
    void showEnterRoomError(QClientRoom* room, const QString& text, const QString& link) override
    {
        enterRoomErrors.append({ room, text, link });
    }
    QWidget* openSettingsDialog() const override { return settingsDialog; }
    void showGeneralSettingsPage(bool highlight) override { generalPages.append(highlight); }
    void minimizeMainWindow() override { ++minimized; }

    QList<EnterRoomError> enterRoomErrors;
    QWidget* settingsDialog = nullptr;
    QList<bool> generalPages;
    int minimized = 0;

    // ---- room window ----
    QRect mainGeometry = QRect(10, 20, 300, 600);
    QStringList windowCalls;
    QRect mainWindowGeometry() const override { return mainGeometry; }
    void onShowAbout() override { windowCalls << QStringLiteral("onShowAbout"); }
    void onDocumentation() override { windowCalls << QStringLiteral("onDocumentation"); }
    void onTraining() override { windowCalls << QStringLiteral("onTraining"); }
    void onEmailSupport() override { windowCalls << QStringLiteral("onEmailSupport"); }
    void onUploadLogfiles() override { windowCalls << QStringLiteral("onUploadLogfiles"); }
    void onPalvekPortal() override { windowCalls << QStringLiteral("onPalvekPortal"); }
    void onShowCustomizationSettings() override { windowCalls << QStringLiteral("onShowCustomizationSettings"); }
    void onShowGeneralSettings() override { windowCalls << QStringLiteral("onShowGeneralSettings"); }
};
