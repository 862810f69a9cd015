#include "SamplerSurvey.h"

#include <engine/log/Log.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace curves {
namespace {

// The hash of the survey of sampled points (SamplerSurvey.cpp). Any change to a sampled, placed,
// combined or resampled point changes it. Change this value only in a commit that says why the points
// moved; `curves_survey FILE` writes the survey (and prints its hash) to see what moved with cmp.
constexpr std::uint64_t kSurveyHash = 0xe07af1a14c405b50ull;

// The sampler notes flat neighbourhoods as informational lines: not wanted on the console here.
struct QuietLog {
    engine::ScopedConsoleLevel level{engine::Log::Level::Warning};
};

TEST(SamplerSurveyTest, SampledPointsMatchThePinnedSurvey) {
    QuietLog quiet;
    SurveyHash hash;
    WriteSamplerSurvey(hash);
    EXPECT_EQ(hash.Value(), kSurveyHash) << "The survey of sampled points changed. If that is intended, set "
                                            "kSurveyHash in tests/curves/SamplerSurveyTest.cpp to 0x"
                                         << std::hex << hash.Value() << " in a commit that says why.";
}

} // namespace
} // namespace curves
