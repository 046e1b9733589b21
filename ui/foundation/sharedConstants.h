#pragma once
// Program-wide values shared by the windows: command-line values, fixed texts and the table of client
// metrics. The base runtime holds the rest, included here so one header reaches them all: the edition
// globals (product names, data directory, server hosts, file-name formats; base/globals.h), the
// display date format gDateTimeFormat (base/userPrefs.h) and the link tables g_serverClientUrls and
// g_defaultClientUrls (base/serverTexts.h).
#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>

// Values taken from the command line at start-up.
extern QString g_authClientKey;
extern QString gRecordingBotKey;
extern QString gRecordingBotFileFullPath;
extern QString gRecordingBotLayout;

// 1970-01-01 00:00:00 as a count of 100-nanosecond units since 1601-01-01.
constexpr uint64_t g_unixEpochFileTime = 116444736000000000ULL;

extern const QString g_filesDialogTreeStyle;
extern const QString g_settingChangedFormat;
extern const QString g_settingChangedNameFormat;
extern const QString g_resolutionFormat;
extern const QString g_noCamerasText;
extern const QString g_noSecondCameraText;

// The activity-trail line of a changed setting: booleans as "yes"/"no", numbers in decimal, texts as
// they are; "" when the two values are equal (nothing is to be logged then).
QString settingChangedLine(const QString& label, const QVariant& oldValue, const QVariant& newValue);
// Logs settingChangedLine unless it is empty; returns whether a line was logged.
bool logSettingChanged(const QString& label, const QVariant& oldValue, const QVariant& newValue);

// Client metrics reported to the servers.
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

extern const MetricDefinition g_metricDefinitions[kMetricDefinitionCount];

// The row of a metric id; nullptr for an id without a row.
const MetricDefinition* findMetricDefinition(uint16_t id);

struct MetricValue {
    uint16_t id;
    uint32_t value; // the 32 bits as sent; signed kinds are stored two's complement
};

// A received sample as its row reads it: an id without a row, or a row of kind 0 or above 3, gives the
// invalid entry (id 0, all value bits set).
MetricValue metricSampleFor(uint16_t id, uint32_t rawValue);
// The entry as written on the wire: id 0 goes out as the invalid row with all value bits set.
MetricValue metricEntryForWire(const MetricValue& entry);

// Adds a measured response time to the list when it lies in its metric's range. Otherwise logs
// "<what> (<value> milliseconds) will not be reported because it's out of range [<min>...<max>]" and
// returns false. `what` is "Logon response time" or "Enter room response time".
bool addResponseTimeMetric(QVector<MetricValue>& metrics, uint16_t id, int64_t valueMs, const QString& what);
// The out-of-range line itself.
QString responseTimeOutOfRangeText(const QString& what, int64_t valueMs, const MetricDefinition& row);
