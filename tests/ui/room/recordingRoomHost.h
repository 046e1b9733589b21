#pragma once
// A room window host that records what the room window asks of the main window.
#include "ui/room/roomWindowHost.h"

#include <QRect>
#include <QStringList>

class RecordingRoomHost : public RoomWindowHost {
public:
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
