#include "ui/foundation/sharedConstants.h"

#include "base/log.h"
#include "base/vutil.h"

#include <QCoreApplication>

QString g_authClientKey;
QString gRecordingBotKey;
QString gRecordingBotFileFullPath;
QString gRecordingBotLayout;

const QString g_filesDialogTreeStyle = QStringLiteral(
    "QTreeView{background-color: light; color: black;} QTreeView::item { border: none; } QTreeView::item:hover{ bac"
    "kground:qlineargradient(x1 : 0, y1 : 0, x2 : 0, y2 : 1, stop : 0 #e7effd, stop: 1 #cbdaf1); } QTreeView::item:"
    "selected{ background: qlineargradient(x1 : 0, y1 : 0, x2 : 0, y2 : 1, stop : 0 #6ea1f1, stop: 1 palette(highli"
    "ght)); }");
const QString g_settingChangedFormat = QStringLiteral("___uEvent80   ___ Setting Changed: %1: %2 -> %3");
const QString g_settingChangedNameFormat = QStringLiteral("___uEvent80   ___ Setting Changed: %1");
const QString g_resolutionFormat = QStringLiteral("%1 x %2");
// Translated once while statics are built, before any translation is installed.
const QString g_noCamerasText = QCoreApplication::translate("QObject", "No cameras found");
const QString g_noSecondCameraText = QCoreApplication::translate("QObject", "No second camera found");

// The platform code is probed once before main, so every later caller finds it cached.
[[maybe_unused]] static const int s_platformCodeAtStart = linuxDistroCode();

namespace {

QString settingValueText(const QVariant& value)
{
    if (value.type() == QVariant::Bool)
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    return value.toString();
}

constexpr uint8_t kLastCheckedMetricKind = 4;
constexpr uint8_t kLastReadableMetricKind = 3;

} // namespace

QString settingChangedLine(const QString& label, const QVariant& oldValue, const QVariant& newValue)
{
    if (oldValue == newValue)
        return QString();
    return g_settingChangedFormat.arg(label, settingValueText(oldValue), settingValueText(newValue));
}

bool logSettingChanged(const QString& label, const QVariant& oldValue, const QVariant& newValue)
{
    const QString line = settingChangedLine(label, oldValue, newValue);
    if (line.isEmpty())
        return false;
    VLOG << line;
    return true;
}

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

MetricValue metricSampleFor(uint16_t id, uint32_t rawValue)
{
    const MetricDefinition* row = findMetricDefinition(id);
    if (!row || row->kind == 0 || row->kind > kLastReadableMetricKind)
        return { g_metricDefinitions[0].id, kInvalidMetricValue };
    return { id, rawValue };
}

MetricValue metricEntryForWire(const MetricValue& entry)
{
    if (entry.id == 0)
        return { g_metricDefinitions[0].id, kInvalidMetricValue };
    return entry;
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
    const MetricDefinition* row = findMetricDefinition(id);
    if (!row)
        row = &g_metricDefinitions[0];
    const bool checked = row->kind >= 1 && row->kind <= kLastCheckedMetricKind;
    if (checked && (valueMs < row->minimum || valueMs > row->maximum)) {
        VLOG << responseTimeOutOfRangeText(what, valueMs, *row);
        return false;
    }
    metrics.append({ id, uint32_t(valueMs) });
    return true;
}
