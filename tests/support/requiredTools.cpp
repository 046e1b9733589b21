/*
 * Reads two environment variables afresh on each call to decide whether a missing tool skips or
 * fails a test, and picks the message from the same answer so that the two agree.
 */
#include "support/requiredTools.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace testsupport {

namespace {

// The match is exact and case-sensitive: CI=TRUE or CI=yes counts the same as unset.
bool isSet(const char* name, std::initializer_list<const char*> values)
{
    const char* value = std::getenv(name);
    if (!value)
        return false;
    for (const char* v : values) {
        if (std::strcmp(value, v) == 0)
            return true;
    }
    return false;
}

} // namespace

bool toolsRequired()
{
    return isSet("PALVEK_REQUIRE_TOOLS", { "1", "true" }) || isSet("CI", { "1", "true" });
}

::testing::TestPartResult::Type missingToolOutcome()
{
    return toolsRequired() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

const char* missingToolSummary()
{
    return toolsRequired() ? "A tool the test needs is missing, and under make test the install script provides it"
                           : "Skipped: a tool the test needs is missing";
}

} // namespace testsupport
