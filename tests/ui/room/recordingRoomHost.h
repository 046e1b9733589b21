#pragma once
// The main window as the room sees it, for tests: every call is recorded, and the open settings
// dialog is whatever the test puts there.
#include "ui/room/roomWindowHost.h"

#include <QList>
#include <QString>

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
};
