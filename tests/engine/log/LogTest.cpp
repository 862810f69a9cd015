#include <engine/log/Log.h>

#include <gtest/gtest.h>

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
        return fmt::format_to(context.out(), "{}", *value.count);
    }
};

namespace engine {
namespace {

TEST(LogTest, LinesNobodyHearsAreNotFormattedAndCapturesHearEveryLevel) {
    int formatted = 0;
    Log::SetConsoleLevel(Log::Level::Warning);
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
    Log::SetConsoleLevel(Log::Level::Info);
    EXPECT_TRUE(Log::IsHeard(Log::Level::Info));
}

} // namespace
} // namespace engine
