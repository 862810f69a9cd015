/*
 * Checks cubic curve evaluation on curves built in code, then checks how the same curve type
 * travels through object tree JSON. The file tests splice a list of keys into a small arena
 * object, load it and read the curve from the resulting component. Good input must compare equal
 * to a curve built in code, both after the first load and after a save and second load. Bad input
 * must give a null object and a log message that points at the offending key.
 */
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/AnimationCurve.h>
#include <engine/resources/ObjectTree.h>
#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/SceneryComponents.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::AnimationCurve;

TEST(AnimationCurveTest, EvaluatesKeysSegmentsAndClampsOutside) {
    // A smooth rise from 0 to 1 over [0, 1], then a straight run with slope 1 up to 3 at time 3, then
    // a key that leaves steeply and is met flat.
    const AnimationCurve curve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, {3.0f, 3.0f, 1.0f, 2.0f}, {4.0f, 3.0f, 0.0f, 0.0f}});
    struct Case {
        float time;
        float expected;
    };
    // Tangents are slopes per unit of time, so a segment multiplies them by its length. At time
    // 1.5, a quarter of the way from 1 to 3, the key values give 1.3125 and the tangents 2 ×
    // 0.09375 = 0.1875, together 1.5. Without the factor of 2 the result would be 1.40625.
    const Case cases[] = {
        {0.0f, 0.0f},      // at the keys
        {1.0f, 1.0f},      //
        {3.0f, 3.0f},      //
        {4.0f, 3.0f},      //
        {0.5f, 0.5f},      // flat tangents: the smoothstep through the middle
        {0.25f, 0.15625f}, // 3s² − 2s³
        {2.0f, 2.0f},      // slopes matching the chord: the straight line
        {1.5f, 1.5f},      //
        {3.5f, 3.25f},     // leaves at slope 2 over a span of 1: 3 + 2 × (1/8)
        {-5.0f, 0.0f},     // before the first key: its value
        {-0.001f, 0.0f},   //
        {4.5f, 3.0f},      // after the last key: its value
        {100.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f);
    }
    // With no keys the result is 0. A lone key gives its value on both sides and its tangents play
    // no part: following slope 1 would give 4 at time -1 and 14 at time 9.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({{2.0f, 7.0f, 1.0f, 1.0f}}).Evaluate(-1.0f), 7.0f);
    EXPECT_EQ(AnimationCurve({{2.0f, 7.0f, 1.0f, 1.0f}}).Evaluate(9.0f), 7.0f);
}

class AnimationCurveFileTest : public ::testing::Test {
protected:
    AnimationCurveFileTest() { mesh::RegisterSceneryComponents(); }
    engine::World world;
};

// The curve text goes in as raw JSON, without quotes, so a caller can also pass a wrong shape such
// as an object.
std::string ArenaFile(const std::string& curve) {
    return R"({"name": "Arena", "components": [{"type": "ProceduralArena", "radius": 40, "animationCurve": )" + curve +
           "}]}";
}

TEST_F(AnimationCurveFileTest, RoundTripsThroughAnObjectTreeFile) {
    const std::string keys = R"([{"time": 0, "value": 1.5, "inTangent": 0, "outTangent": -0.25},
                                  {"time": 0.5, "value": 0.8},
                                  {"time": 1, "value": 1.2, "inTangent": 3.5}])";
    engine::GameObject* loaded = engine::ObjectTree::LoadTemplate(ArenaFile(keys), "Arena.json");
    ASSERT_NE(loaded, nullptr);
    // A tangent left out of a key loads as 0: both in the second key, the outgoing one in the
    // third.
    const AnimationCurve expected({{0.0f, 1.5f, 0.0f, -0.25f}, {0.5f, 0.8f, 0.0f, 0.0f}, {1.0f, 1.2f, 3.5f, 0.0f}});
    EXPECT_EQ(loaded->GetComponent<mesh::ProceduralArena>()->animationCurve, expected);

    const std::string saved = engine::ObjectTree::Save(*loaded);
    engine::GameObject* reloaded = engine::ObjectTree::LoadTemplate(saved, "Arena.json");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetComponent<mesh::ProceduralArena>()->animationCurve, expected);
    EXPECT_EQ(engine::ObjectTree::Save(*reloaded), saved);
    EXPECT_NE(saved.find("\"outTangent\": -0.25"), std::string::npos) << saved;

    // The default, a flat curve of 1, is left out of the file like every default.
    engine::GameObject* plain = engine::ObjectTree::LoadTemplate(
        R"({"name": "Arena", "components": [{"type": "ProceduralArena"}]})", "Arena.json");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(engine::ObjectTree::Save(*plain).find("animationCurve"), std::string::npos);
    EXPECT_EQ(plain->GetComponent<mesh::ProceduralArena>()->animationCurve.Evaluate(0.3f), 1.0f);
}

TEST_F(AnimationCurveFileTest, BadCurvesNameTheKeyAndLoadNothing) {
    struct Case {
        const char* curve;
        const char* message;
    };
    // Indices in the messages count from 0, and when two keys are out of order the later one is
    // named. Equal times count as out of order.
    const Case cases[] = {
        {R"({"time": 0})", "animationCurve: expected a list of curve keys"},
        {R"([{"time": 0, "value": 1}, {"time": 0, "value": 2}])",
         "animationCurve/1/time: keys must be in increasing time order"},
        {R"([{"time": 1, "value": 1}, {"time": 0.5, "value": 2}])",
         "animationCurve/1/time: keys must be in increasing time order"},
        {R"([{"value": 1}])", "animationCurve/0: a key needs a \"time\""},
        {R"([{"time": 0, "value": "1"}])", "animationCurve/0/value: expected a number"},
        {R"([{"time": 0, "value": 1, "slope": 2}])", "animationCurve/0/slope: unknown key field"},
        {R"([3])", "animationCurve/0: expected a key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curve);
        engine::LogCapture log;
        EXPECT_EQ(engine::ObjectTree::LoadTemplate(ArenaFile(c.curve), "Arena.json"), nullptr);
        EXPECT_TRUE(log.Contains(c.message)) << (log.Lines().empty() ? "" : log.Lines().front().message);
        EXPECT_TRUE(log.Contains("Arena.json"));
    }
}

} // namespace
