#pragma once
// The client metrics that the client reports to the manager and room servers: their ids, value kinds
// and the ranges within which a measured value is reported.
#include <QString>
#include <QVector>
#include <cstdint>

struct MetricDefinition {
    uint16_t id;
    uint8_t kind; // 1, 2 signed 32-bit, 3 unsigned 32-bit, 0 the invalid row
    uint16_t attribute;
    const char* name;
    const char* description;
    int64_t minimum;
    int64_t maximum;
};

constexpr int kMetricDefinitionCount = 14;
constexpr uint32_t kInvalidMetricValue = 0xFFFFFFFFu;
constexpr uint16_t kMetricLogonResponseTime = 1010;
constexpr uint16_t kMetricEnterRoomResponseTime = 1011;

// Value kinds of the table.
constexpr uint8_t kMetricKindSigned1 = 1;
constexpr uint8_t kMetricKindSigned2 = 2;
constexpr uint8_t kMetricKindUnsigned = 3;

extern const MetricDefinition g_metricDefinitions[kMetricDefinitionCount];

// The row of a metric id; nullptr for an id without a row.
const MetricDefinition* findMetricDefinition(uint16_t id);
// The value kind of a metric id; 0 for an id without a row.
uint8_t metricValueKind(uint16_t id);
// Whether a value of this id is carried as a signed 32-bit number (kinds 1 and 2).
bool metricIsSigned(uint16_t id);
// Whether a value of this id is readable at all (kinds 1 to 3).
bool metricHasValue(uint16_t id);

struct MetricValue {
    uint16_t id;
    uint32_t value; // the 32 bits as sent; signed kinds are stored two's complement
};

// A received sample as its row reads it: an id without a row, or a row of kind 0 or above 3, gives the
// invalid entry (id 0, all value bits set).
MetricValue metricSampleFor(uint16_t id, uint32_t rawValue);
// The entry as written on the wire: id 0 goes out as the invalid row with all value bits set.
MetricValue metricEntryForWire(const MetricValue& entry);

// Whether a measured value lies in its metric's range (ids without a row use the invalid row).
bool metricInRange(uint16_t id, int64_t value);
// Adds a measured response time to the list when it lies in its metric's range. Otherwise logs
// "<what> (<value> milliseconds) will not be reported because it's out of range [<min>...<max>]" and
// returns false. `what` is "Logon response time" or "Enter room response time".
bool addResponseTimeMetric(QVector<MetricValue>& metrics, uint16_t id, int64_t valueMs, const QString& what);
// The out-of-range line itself.
QString responseTimeOutOfRangeText(const QString& what, int64_t valueMs, const MetricDefinition& row);
