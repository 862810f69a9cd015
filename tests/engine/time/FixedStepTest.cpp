#include <engine/core/World.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

struct FixedCounter : Component {
    int fixedUpdates = 0;
    void FixedUpdate() override { ++fixedUpdates; }
};

struct FixedStepCase {
    float frameSeconds;
    float timeScale;
    std::vector<int> stepsPerFrame;
};

// Expected counts worked by hand from a 0.02 s step fed by scaled, 1/3 s-clamped frame time: 60 fps
// gives 5 steps in 6 frames (50 steps per second); half speed halves that; frames longer than 1/3 s
// count as 1/3 s.
const FixedStepCase kCases[] = {
    {1.0f / 60.0f, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
    {1.0f / 30.0f, 1.0f, {1, 2, 2, 1, 2, 2}},
    {1.0f / 60.0f, 0.0f, {0, 0, 0, 0, 0, 0}},
    {1.0f / 60.0f, 0.5f, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}},
    {1.0f / 60.0f, 2.0f, {1, 2, 2, 1, 2, 2}},
    {0.02f, 1.0f, {1, 1, 1, 1}},
    {0.1f, 1.0f, {5, 5, 5}},
    {0.5f, 1.0f, {16, 17, 17, 16, 17, 17}},
    {1.0f, 0.5f, {8, 8, 9, 8, 8, 9}},
    {0.0f, 1.0f, {0, 0, 0}},
    {-1.0f, 1.0f, {0, 0, 0}},
};

TEST(FixedStepTest, StepsPerFrameFollowScaledClampedFrameTime) {
    for (const FixedStepCase& row : kCases) {
        SCOPED_TRACE(testing::Message() << "frame " << row.frameSeconds << " s, scale " << row.timeScale);
        Time::Reset();
        World world;
        FrameLoop loop(world);
        auto* counter = GameObject::Create("counter")->AddComponent<FixedCounter>();
        Time::SetTimeScale(row.timeScale);
        std::vector<int> steps;
        int previous = 0;
        for (std::size_t frame = 0; frame < row.stepsPerFrame.size(); ++frame) {
            loop.RunFrame(row.frameSeconds);
            steps.push_back(loop.FixedStepsLastFrame());
            EXPECT_EQ(counter->fixedUpdates - previous, loop.FixedStepsLastFrame());
            previous = counter->fixedUpdates;
        }
        EXPECT_EQ(steps, row.stepsPerFrame);
    }
}

TEST(FixedStepTest, FixedTimeAdvancesByWholeSteps) {
    Time::Reset();
    World world;
    FrameLoop loop(world);
    loop.RunHeadlessFrames(60);
    // One second of 1/60 s frames: exactly 50 steps of 0.02 s.
    EXPECT_NEAR(Time::FixedTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::GameTime(), 1.0f, 1e-5f);
    Time::SetTimeScale(0.0f);
    loop.RunHeadlessFrames(30);
    EXPECT_NEAR(Time::FixedTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::GameTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::UnscaledTime(), 1.5f, 1e-5f);
    Time::Reset();
}

} // namespace
} // namespace engine
