#pragma once
// The room's health reports: the users-health report and the client-metrics report's blobs.
#include "protocol/clientMetrics.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

// Users-health reports of a newer format are logged at most this often (process-wide).
constexpr int64_t kHealthVersionLogIntervalMs = 600000;
constexpr uint8_t kHealthFormatVersion = 1;

// One participant's entry of a users-health report.
struct UserHealth {
    uint64_t userId = 0;
    uint8_t quality = 0;
    QList<MetricValue> samples; // an unusable sample is (0, all bits set)
};

// A metric blob of the client-metrics report.
struct MetricBlob {
    uint16_t kind = 0; // 1 to 8 carry bytes
    QByteArray bytes;
};
