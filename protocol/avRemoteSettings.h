#pragma once
// What a participant reports of its devices to the one who controls them remotely.
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

// The remote device settings a participant reports (kOpAvRemoteSettings).
struct AvRemoteSettings {
    QString device;
    bool switches[4] = {};
    uint32_t values[6] = {};
    QList<QPair<uint32_t, uint32_t>> pairs;
};
