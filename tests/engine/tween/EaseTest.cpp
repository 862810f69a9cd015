/*
 * Compares easing curves with values worked out from their formulas. One pass holds the curves
 * listed in kAll to 0 at the start and 1 at the end, another checks chosen points inside the
 * curves, and the last samples the overshoot of OutBack.
 */
#include <engine/tween/Ease.h>

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Listed by hand, so a curve added to Ease gets the end point check only once it is entered here.
constexpr Ease kAll[] = {Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
                         Ease::OutQuad,    Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
                         Ease::InQuart,    Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
                         Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
                         Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
                         Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
                         Ease::InOutBounce};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease ease : kAll) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-6f);
        // Fractions outside the tween's time are clamped.
        EXPECT_NEAR(EvaluateEase(ease, -0.5f), 0.0f, 1e-6f);
        EXPECT_NEAR(EvaluateEase(ease, 1.5f), 1.0f, 1e-6f);
    }
}

TEST(EaseTest, KnownValues) {
    struct Row {
        Ease ease;
        float fraction;
        float expected;
    };
    // The cosine and sine of 45 degrees, which the sine curves reach at half time: InSine gives 1
    // - cos 45°, about 0.2929.
    const float sqrtHalf = std::sqrt(0.5f);
    // An out curve mirrors its in curve, out(t) = 1 - in(1 - t), so such pairs at 0.5 add up to 1,
    // as 0.0625 and 0.9375 do for the quartic. An in-out curve fits the in curve into its first
    // half: InOutQuart at 0.25 is 0.5⁴ / 2 = 0.03125.
    const Row rows[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1.0f - sqrtHalf},
        {Ease::OutSine, 0.5f, sqrtHalf},
        {Ease::InOutSine, 0.25f, (1.0f - sqrtHalf) / 2.0f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        // Back: 1.70158 overshoot, (1 + 1.70158)(t - 1)³ + 1.70158 (t - 1)² + 1.
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(row.ease) << " at " << row.fraction);
        EXPECT_NEAR(EvaluateEase(row.ease, row.fraction), row.expected, 1e-5f);
    }
    // Every in-out curve passes the middle at one half.
    for (Ease ease : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutExpo,
                      Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(EvaluateEase(ease, 0.5f), 0.5f, 1e-5f);
    }
}

TEST(EaseTest, OutBackOvershootsAndComesBack) {
    float highest = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        // The slope is zero at t = 1 - 2 · 1.70158 / (3 · 2.70158), about 0.58, where the curve
        // stands at about 1.1. Steps of a hundredth come close enough to that peak for the
        // tolerance below.
        highest = std::fmax(highest, EvaluateEase(Ease::OutBack, static_cast<float>(i) / 100.0f));
    }
    EXPECT_NEAR(highest, 1.1f, 0.01f);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

} // namespace
} // namespace engine
