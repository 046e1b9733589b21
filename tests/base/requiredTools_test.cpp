// A test without a tool it needs: skipped on a developer's machine, failed under make test and in CI.
#include "support/requiredTools.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for the scope and restores it after.
class EnvScope {
public:
    EnvScope(const char* name, const char* value)
        : m_name(name)
    {
        // The old value is copied into a string before the change, because setenv or unsetenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope()
    {
        // An empty m_old means the variable did not exist before, so it is removed again rather
        // than left as an empty string.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; string literals do.
    const char* m_name;
    std::optional<std::string> m_old;
};

void missingTool()
{
    SKIP_OR_FAIL_WITHOUT_TOOL() << "no frobnicator";
}

TEST(RequiredTools, MakeTestAndCiRequireThemADeveloperRunDoesNot)
{
    struct Case {
        const char* require;
        const char* ci;
        bool required;
    };
    const Case cases[] = {
        { nullptr, nullptr, false },
        { "1", nullptr, true },
        { "true", nullptr, true },
        { "0", nullptr, false },
        { nullptr, "true", true },
        { nullptr, "1", true },
        { nullptr, "false", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.require ? c.require : "-") + " " + (c.ci ? c.ci : "-"));
        // Each row sets or clears both variables, so a value inherited from the surrounding run
        // cannot decide the result: { "0", nullptr } expects a skip even when CI was set outside.
        EnvScope require("PALVEK_REQUIRE_TOOLS", c.require);
        EnvScope ci("CI", c.ci);
        EXPECT_EQ(testsupport::toolsRequired(), c.required);
        EXPECT_EQ(testsupport::missingToolOutcome(),
            c.required ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip);
    }
}

TEST(RequiredTools, UnderMakeTestAMissingToolFailsWithTheReason)
{
    EnvScope require("PALVEK_REQUIRE_TOOLS", "1");
    // Passes only if the call gives exactly one fatal failure whose message contains this text, so
    // a skip fails the test.
    EXPECT_FATAL_FAILURE(missingTool(), "no frobnicator");
}

} // namespace
