/*
 * Checks the per-id metric lookups against small case tables: one test covers value kind,
 * signedness and presence of a value, the other the accepted range. Both tests call free functions
 * and share no state, and each failure message names the id of its row.
 */
#include "protocol/clientMetrics.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientMetrics, ValueKindsOfDefinedAndUndefinedIds)
{
    const struct {
        uint16_t id;
        uint8_t kind;
        bool isSigned;
        bool hasValue;
    } cases[] = {
        { 0, 0, false, false }, // the invalid row carries no value
        { 1, 2, true, true },
        { 1011, 2, true, true },
        { 1017, 2, true, true },
        { 1004, 0, false, false },
        { 1018, 0, false, false },
        { 65535, 0, false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(metricValueKind(c.id), c.kind) << c.id;
        EXPECT_EQ(metricIsSigned(c.id), c.isSigned) << c.id;
        EXPECT_EQ(metricHasValue(c.id), c.hasValue) << c.id;
    }
}

TEST(ClientMetrics, RangesOfTheResponseTimes)
{
    // Both ends of the range count as inside: 0 and 300000 pass, while -1 and 300001 fail. Rows 0
    // and 1004 have kind 0 in the test above, so even -5 passes.
    const struct {
        uint16_t id;
        int64_t value;
        bool inRange;
    } cases[] = {
        { kMetricEnterRoomResponseTime, 0, true },
        { kMetricEnterRoomResponseTime, 300000, true },
        { kMetricEnterRoomResponseTime, 300001, false },
        { kMetricEnterRoomResponseTime, -1, false },
        { kMetricLogonResponseTime, 300000, true },
        { kMetricLogonResponseTime, 300001, false },
        { 1001, 1001, false },
        // Rows of kind 0 are not range checked.
        { 0, -5, true },
        { 1004, 123456789, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(metricInRange(c.id, c.value), c.inRange) << c.id << " " << c.value;
}

} // namespace
