/*
 * Pins down the metric table, the range check on response times, the text of setting-change log
 * lines and a few shared constants. The metric tests go from the table and its lookup to the
 * values built from it: addResponseTimeMetric either appends to a list or writes a log line, and
 * metricSampleFor and metricEntryForWire replace what has no valid id. Tests of logging capture
 * standard output around a single call and then search the text.
 */
#include "protocol/clientMetrics.h"
#include "ui/foundation/sharedConstants.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

TEST(MetricDefinitions, TableRowsInOrder)
{
    // Order counts as well as content, because row i is compared with ids[i]. The ids have gaps,
    // so an id is not an index: 1001 is in row 3.
    const uint16_t ids[kMetricDefinitionCount]
        = { 0, 1, 2, 1001, 1002, 1003, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017 };
    for (int i = 0; i < kMetricDefinitionCount; ++i) {
        const MetricDefinition& row = g_metricDefinitions[i];
        EXPECT_EQ(row.id, ids[i]);
        EXPECT_EQ(row.kind, i == 0 ? 0 : 2) << row.id;
        EXPECT_EQ(row.attribute, (row.id == 1010 || row.id == 1011) ? 3 : 16) << row.id;
        // Comparing addresses shows that the lookup returns the table's own row and not a copy.
        // The invalid entry with id 0 can be found as well.
        EXPECT_EQ(findMetricDefinition(row.id), &row);
    }
    EXPECT_STREQ(g_metricDefinitions[0].name, "Invalid Metric");
    EXPECT_EQ(g_metricDefinitions[0].minimum, 4294967295LL);
    EXPECT_EQ(g_metricDefinitions[0].maximum, 4294967295LL);
    const MetricDefinition* enter = findMetricDefinition(kMetricEnterRoomResponseTime);
    ASSERT_NE(enter, nullptr);
    EXPECT_STREQ(enter->name, "palvek.room.enter_responseTime");
    EXPECT_STREQ(enter->description, "Time to enter a room.");
    EXPECT_EQ(enter->maximum, 300000);
    // Ids in the gaps, such as 1004 between 1003 and 1010, give null instead of a neighbouring
    // row.
    EXPECT_EQ(findMetricDefinition(1004), nullptr);
    EXPECT_EQ(findMetricDefinition(3), nullptr);
}

TEST(ResponseTimeMetric, InRangeIsReportedOutOfRangeIsLogged)
{
    // Both ends of the range belong to it: 0 and 300000 are reported, -1 and 300001 are not. The
    // value is signed and 64 bits wide, so -1 arrives as a negative number and not as a large
    // positive one.
    const struct {
        uint16_t id;
        int64_t value;
        const char* what;
        bool reported;
    } cases[] = {
        { kMetricEnterRoomResponseTime, 300000, "Enter room response time", true },
        { kMetricEnterRoomResponseTime, 0, "Enter room response time", true },
        { kMetricEnterRoomResponseTime, 300001, "Enter room response time", false },
        { kMetricEnterRoomResponseTime, -1, "Enter room response time", false },
        { kMetricLogonResponseTime, 299999, "Logon response time", true },
        { kMetricLogonResponseTime, 300001, "Logon response time", false },
    };
    for (const auto& c : cases) {
        QVector<MetricValue> metrics;
        ::testing::internal::CaptureStdout();
        const bool reported = addResponseTimeMetric(metrics, c.id, c.value, QString::fromLatin1(c.what));
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(reported, c.reported) << c.value;
        // For the third row this gives "Enter room response time (300001 milliseconds) will not be
        // reported because it's out of range [0...300000]".
        const std::string line = QStringLiteral("%1 (%2 milliseconds) will not be reported because it's out of "
                                                "range [0...300000]")
                                     .arg(QString::fromLatin1(c.what))
                                     .arg(c.value)
                                     .toStdString();
        if (c.reported) {
            // ASSERT leaves the test here when the list is empty, so the element below is not read
            // out of bounds.
            ASSERT_EQ(metrics.size(), 1);
            EXPECT_EQ(metrics[0].id, c.id);
            EXPECT_EQ(metrics[0].value, uint32_t(c.value));
            EXPECT_EQ(out.find("out of range"), std::string::npos);
        } else {
            // A refused value leaves the list as it was; no placeholder entry is added.
            EXPECT_TRUE(metrics.isEmpty());
            EXPECT_NE(out.find(line), std::string::npos) << out;
        }
    }
}

TEST(ResponseTimeMetric, OutOfRangeText)
{
    EXPECT_EQ(responseTimeOutOfRangeText(QStringLiteral("Enter room response time"), 300001,
                  *findMetricDefinition(kMetricEnterRoomResponseTime)),
        QStringLiteral("Enter room response time (300001 milliseconds) will not be reported because it's out "
                       "of range [0...300000]"));
}

TEST(MetricSamples, UnknownOrInvalidIdsGiveTheInvalidEntry)
{
    // A known id keeps its raw value, even one as large as 0xFFFFFFFE. Id 0 has a table row but
    // still loses its value: 5 becomes kInvalidMetricValue. An unknown id such as 999 is turned
    // into id 0 in the same way.
    const struct {
        uint16_t id;
        uint32_t raw;
        uint16_t wantId;
        uint32_t wantValue;
    } cases[] = {
        { 1015, 7, 1015, 7 },
        { 1, 0xFFFFFFFEu, 1, 0xFFFFFFFEu },
        { 0, 5, 0, kInvalidMetricValue },
        { 999, 5, 0, kInvalidMetricValue },
        { 65535, 0, 0, kInvalidMetricValue },
    };
    for (const auto& c : cases) {
        const MetricValue v = metricSampleFor(c.id, c.raw);
        EXPECT_EQ(v.id, c.wantId) << c.id;
        EXPECT_EQ(v.value, c.wantValue) << c.id;
    }
    // The same rule applies to a finished entry: id 0 cannot carry a value, so the 12 is replaced,
    // while 1012 keeps its 12.
    const MetricValue wireInvalid = metricEntryForWire({ 0, 12 });
    EXPECT_EQ(wireInvalid.id, 0);
    EXPECT_EQ(wireInvalid.value, kInvalidMetricValue);
    const MetricValue wireNormal = metricEntryForWire({ 1012, 12 });
    EXPECT_EQ(wireNormal.id, 1012);
    EXPECT_EQ(wireNormal.value, 12u);
}

TEST(SettingChanged, LineForEachValueKind)
{
    const QString label = QStringLiteral("Show video");
    // Booleans are written as yes and no, numbers as digits and strings unchanged, so the type of
    // the arguments decides the text.
    EXPECT_EQ(settingChangedLine(label, true, false),
        QStringLiteral("___uEvent80   ___ Setting Changed: Show video: yes -> no"));
    EXPECT_EQ(settingChangedLine(label, false, true),
        QStringLiteral("___uEvent80   ___ Setting Changed: Show video: no -> yes"));
    EXPECT_EQ(
        settingChangedLine(label, 30, -5), QStringLiteral("___uEvent80   ___ Setting Changed: Show video: 30 -> -5"));
    EXPECT_EQ(settingChangedLine(label, QStringLiteral("a b"), QStringLiteral("c")),
        QStringLiteral("___uEvent80   ___ Setting Changed: Show video: a b -> c"));
    // Equal values give an empty string, meaning there is nothing to log.
    EXPECT_EQ(settingChangedLine(label, true, true), QString());
    EXPECT_EQ(settingChangedLine(label, 4, 4), QString());
    EXPECT_EQ(g_settingChangedNameFormat.arg(label), QStringLiteral("___uEvent80   ___ Setting Changed: Show video"));
}

TEST(SettingChanged, LogsOnlyAChange)
{
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(logSettingChanged(QStringLiteral("Sounds"), true, true));
    // Reading the output also ends the capture. GoogleTest allows one capture of stdout at a time,
    // so this must come before the next CaptureStdout.
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("Setting Changed"), std::string::npos);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(logSettingChanged(QStringLiteral("Sounds"), true, false));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("___uEvent80   ___ Setting Changed: Sounds: yes -> no"),
        std::string::npos);
}

TEST(SharedConstants, FixedTexts)
{
    // File times count steps of 100 ns from the year 1601. 1970 is 11644473600 seconds later, and
    // times 10000000 that gives this number.
    EXPECT_EQ(g_unixEpochFileTime, 116444736000000000ULL);
    EXPECT_EQ(g_resolutionFormat.arg(1280).arg(720), QStringLiteral("1280 x 720"));
    EXPECT_EQ(g_noCamerasText, QStringLiteral("No cameras found"));
    EXPECT_EQ(g_noSecondCameraText, QStringLiteral("No second camera found"));
    // Only the beginning and the end of the style are fixed here; the rules between them may
    // change without failing the test.
    EXPECT_TRUE(g_filesDialogTreeStyle.startsWith(QStringLiteral("QTreeView{background-color: light; color: black;}")));
    EXPECT_TRUE(g_filesDialogTreeStyle.endsWith(QStringLiteral("stop: 1 palette(highlight)); }")));
    EXPECT_TRUE(g_authClientKey.isEmpty());
    EXPECT_TRUE(gRecordingBotKey.isEmpty());
    EXPECT_TRUE(gRecordingBotFileFullPath.isEmpty());
    EXPECT_TRUE(gRecordingBotLayout.isEmpty());
}

TEST(SharedConstants, SnapshotNameFollowsTheFileFormats)
{
    // An hour past noon and one-digit minutes and seconds tell the formats apart. With "ap" in the
    // format, hh counts to 12 and gives 05, HH gives 17, mm pads to 08 and a single s leaves the 9
    // unpadded.
    const QDateTime t(QDate(2024, 5, 6), QTime(17, 8, 9));
    // Before the options are applied.
    EXPECT_EQ(gFileTimestampFormat, QStringLiteral("MM-dd-yyyy_hh-mmap"));
    EXPECT_EQ(t.toString(gFileTimestampFormat), QStringLiteral("05-06-2024_05-08pm"));
    // Day first, 24-hour mode.
    EXPECT_EQ(
        t.toString(QStringLiteral("dd-MM-yyyy") + QStringLiteral("_HH-mm-s")), QStringLiteral("06-05-2024_17-08-9"));
}

} // namespace
