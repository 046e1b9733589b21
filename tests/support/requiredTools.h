#pragma once
// Tests that need an outside tool (Xvfb, ffmpeg, a clipboard, a sound server, a codec library): on a
// developer's machine without it they skip; under make test (and in CI) the install script provides every
// one of them, so there a missing tool is a broken set-up and the test fails.
#include <gtest/gtest.h>

namespace testsupport {

// True under make test (it sets PALVEK_REQUIRE_TOOLS=1) and when CI is "true" or "1".
bool toolsRequired();
// What a missing tool makes of the test: a skip, or a failure when tools are required.
::testing::TestPartResult::Type missingToolOutcome();
const char* missingToolSummary();

} // namespace testsupport

// In a test body or SetUp: ends the test as skipped, or as failed when tools are required. The reason is
// streamed after it: SKIP_OR_FAIL_WITHOUT_TOOL() << "no ffmpeg tool";
#define SKIP_OR_FAIL_WITHOUT_TOOL()                                                                                    \
    return GTEST_MESSAGE_(::testsupport::missingToolSummary(), ::testsupport::missingToolOutcome())
