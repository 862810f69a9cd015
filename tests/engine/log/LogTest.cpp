#include <engine/log/Log.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Counts how often it is turned into text, to see whether a line was formatted at all.
struct Formatted {
    int* count;
};

} // namespace
} // namespace engine

template <>
struct fmt::formatter<engine::Formatted> {
    constexpr auto parse(format_parse_context& context) { return context.begin(); }
    auto format(const engine::Formatted& value, format_context& context) const {
        ++*value.count;
        // Copied out rather than fmt::format_to: clang names that template differently from the GCC
        // build of the fmt library, and the test program would not link.
        const std::string text = std::to_string(*value.count);
        return std::copy(text.begin(), text.end(), context.out());
    }
};

namespace engine {
namespace {

TEST(LogTest, LinesNobodyHearsAreNotFormattedAndCapturesHearEveryLevel) {
    int formatted = 0;
    const ScopedConsoleLevel warnings(Log::Level::Warning);
    EXPECT_FALSE(Log::IsHeard(Log::Level::Info));
    EXPECT_TRUE(Log::IsHeard(Log::Level::Warning));
    Log::Info("quiet {0}", Formatted{&formatted});
    EXPECT_EQ(formatted, 0);
    {
        LogCapture capture;
        EXPECT_TRUE(Log::IsHeard(Log::Level::Info));
        Log::Info("heard {0}", Formatted{&formatted});
        EXPECT_EQ(formatted, 1);
        EXPECT_EQ(capture.Count(Log::Level::Info, "heard 1"), 1);
    }
}

TEST(LogTest, ScopedConsoleLevelsNestAndPutBackTheLevelTheyFound) {
    const Log::Level before = Log::ConsoleLevel();
    {
        const ScopedConsoleLevel errors(Log::Level::Error);
        {
            const ScopedConsoleLevel warnings(Log::Level::Warning);
            EXPECT_EQ(Log::ConsoleLevel(), Log::Level::Warning);
        }
        EXPECT_EQ(Log::ConsoleLevel(), Log::Level::Error);
        EXPECT_FALSE(Log::IsHeard(Log::Level::Warning));
    }
    EXPECT_EQ(Log::ConsoleLevel(), before);
}

} // namespace
} // namespace engine
