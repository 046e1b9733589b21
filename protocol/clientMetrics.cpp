#include "protocol/clientMetrics.h"

#include "base/log.h"

namespace {

constexpr uint8_t kLastCheckedMetricKind = 4;
constexpr uint8_t kLastReadableMetricKind = 3;

const MetricDefinition& rowOrInvalid(uint16_t id)
{
    const MetricDefinition* row = findMetricDefinition(id);
    return row ? *row : g_metricDefinitions[0];
}

} // namespace

const MetricDefinition g_metricDefinitions[kMetricDefinitionCount] = {
    { 0, 0, 16, "Invalid Metric", "Invalid Metric Definition", 4294967295LL, 4294967295LL },
    { 1, 2, 16, "palvek.users.in_rooms", "Users attending a meeting or event.", 0, 10000 },
    { 2, 2, 16, "palvek.rooms.active", "Number of opened rooms", 0, 50000 },
    { 1001, 2, 16, "palvek.room.Lost_Connections", "Room connections lost by client.", 0, 1000 },
    { 1002, 2, 16, "palvek.rooms.tcp.Lost_Connections", "Room TCP connections lost by client.", 0, 1000 },
    { 1003, 2, 16, "palvek.rooms.udp.Lost_Connections", "Room UDP connections lost by client.", 0, 1000 },
    { 1010, 2, 3, "palvek.users.logon_responseTime", "Time it take to logon to palvek.", 0, 300000 },
    { 1011, 2, 3, "palvek.room.enter_responseTime", "Time to enter a room.", 0, 300000 },
    { 1012, 2, 16, "palvek.room.audioBytesReceived", "Total audio bytes received.", 0, 100000 },
    { 1013, 2, 16, "palvek.room.videoBytesReceived", "Total video bytes received.", 0, 100000 },
    { 1014, 2, 16, "palvek.room.totalBytesReceived", "Total bytes received.", 0, 100000 },
    { 1015, 2, 16, "palvek.room.audioGaps", "Total audioGaps.", 0, 100000 },
    { 1016, 2, 16, "palvek.room.proxyPingTime", "Proxy Ping Time.", 0, 100000 },
    { 1017, 2, 16, "palvek.room.roomPingTime", "Room Ping Time.", 0, 100000 },
};

const MetricDefinition* findMetricDefinition(uint16_t id)
{
    for (const MetricDefinition& row : g_metricDefinitions) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

uint8_t metricValueKind(uint16_t id)
{
    const MetricDefinition* row = findMetricDefinition(id);
    return row ? row->kind : 0;
}

bool metricIsSigned(uint16_t id)
{
    const uint8_t kind = metricValueKind(id);
    return kind == kMetricKindSigned1 || kind == kMetricKindSigned2;
}

bool metricHasValue(uint16_t id)
{
    const uint8_t kind = metricValueKind(id);
    return kind != 0 && kind <= kLastReadableMetricKind;
}

MetricValue metricSampleFor(uint16_t id, uint32_t rawValue)
{
    if (!metricHasValue(id))
        return { g_metricDefinitions[0].id, kInvalidMetricValue };
    return { id, rawValue };
}

MetricValue metricEntryForWire(const MetricValue& entry)
{
    if (entry.id == 0)
        return { g_metricDefinitions[0].id, kInvalidMetricValue };
    return entry;
}

bool metricInRange(uint16_t id, int64_t value)
{
    const MetricDefinition& row = rowOrInvalid(id);
    const bool checked = row.kind >= 1 && row.kind <= kLastCheckedMetricKind;
    return !checked || (value >= row.minimum && value <= row.maximum);
}

QString responseTimeOutOfRangeText(const QString& what, int64_t valueMs, const MetricDefinition& row)
{
    return QStringLiteral("%1 (%2 milliseconds) will not be reported because it's out of range [%3...%4]")
        .arg(what)
        .arg(valueMs)
        .arg(row.minimum)
        .arg(row.maximum);
}

bool addResponseTimeMetric(QVector<MetricValue>& metrics, uint16_t id, int64_t valueMs, const QString& what)
{
    if (!metricInRange(id, valueMs)) {
        VLOG << responseTimeOutOfRangeText(what, valueMs, rowOrInvalid(id));
        return false;
    }
    metrics.append({ id, uint32_t(valueMs) });
    return true;
}
