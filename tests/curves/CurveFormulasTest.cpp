/*
 * Checks the track formulas (shapes, widths and rolls) against fixed expected numbers, then the
 * registry and the validation that surround them. Most tests set up a few components and run a
 * table of cases through a shared interface, so one loop covers several classes and SCOPED_TRACE
 * names the row that failed. Formulas that need only numbers are plain local objects; those that
 * refer to markers or other curves are added to game objects, after a World has been declared.
 * Where Init is called, it comes after the fields are set and before the first evaluation. The
 * last two tests work on engine components in general: one reads default values through the
 * registry by name, the other compares validation messages.
 */
#include "CurveTestSupport.h"

#include <curves/CurveInterfaces.h>
#include <curves/ExplicitFormulas.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/ComponentRegistry.h>
#include <engine/core/World.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace curves {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::ExpectNear;

// Curves left without settings here run on their defaults, so changing a default also moves the
// expected points. The sine curve has wavelength 300 and amplitude 20: at s = 0.25 it has gone
// 0.25 · 300 = 75 along z and stands at its crest, x = 20.
TEST(ShapeFormulaTest, WorkedPositions) {
    Circle circle;
    circle.radius = 100;
    circle.degrees = 90;
    Circle reversed;
    reversed.radius = -100;
    reversed.degrees = 90;
    Helix helix;
    PolarFigureEight polar;
    Figure8Curve eight;
    eight.width = 10;
    eight.height = 20;
    eight.bridgeHeight = 5;
    eight.Init();
    Parabola parabola;
    SineCurve sine;
    Straight straight;
    straight.length = 120;

    // Holding the curve by reference lets one table mix different classes without slicing them;
    // the curves are declared before the table and so outlive it.
    struct Case {
        const char* name;
        const IFormulaicCurve& curve;
        float s;
        Vector3 expected;
    };
    const Case cases[] = {
        {"straight end", straight, 1.0f, {0, 0, 120}},
        {"circle start", circle, 0.0f, {0, 0, 100}},
        {"circle end", circle, 1.0f, {100, 0, 0}},
        // The sign of the radius decides the direction of the bend.
        {"negative radius start", reversed, 0.0f, {0, 0, -100}},
        {"negative radius end", reversed, 1.0f, {100, 0, 0}},
        // One full turn of the default helix climbs 5.
        {"helix one turn", helix, 0.1f, {0, 5, 100}},
        // x = −2·size at s = 0.5, so z comes from the negated branch.
        {"polar eight half", polar, 0.5f, {-200, 0, 0}},
        {"figure eight starts at origin", eight, 0.0f, {0, 0, 0}},
        {"figure eight quarter", eight, 0.25f, {10, -5, 0}},
        {"parabola start", parabola, 0.0f, {108, 0, -180}},
        {"sine quarter wave", sine, 0.25f, {20, 0, 75}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The tolerance is needed because a right angle has no exact float value: the circle's
        // end, for example, has a z that is tiny rather than exactly 0.
        ExpectNear(row.curve.GetLocalPositionAtDistance(row.s), row.expected, 2e-3f);
    }
    // The length is the parameter range of one loop, 2π, and not the distance travelled: the
    // quarter point alone lies more than 11 units from the origin.
    EXPECT_FLOAT_EQ(eight.GetLength(), 2.0f * engine::Mathf::PI);
}

// The weight of the second curve is cos(2πs) + 0.5, clamped to 0..1. At s = 0 that is 1.5, cut to
// 1; at s = 1/6 the cosine is 0.5 and the sum just reaches 1; at s = 0.25 the cosine is 0 and the
// weight 0.5.
TEST(ShapeFormulaTest, CombinerWeightIsClampedCosinePlusHalf) {
    engine::World world;
    engine::GameObject* first = engine::GameObject::Create("first");
    first->AddComponent<Straight>()->length = 100;
    engine::GameObject* second = engine::GameObject::Create("second");
    auto* sideways = second->AddComponent<Circle>();
    sideways->radius = 50;
    // With no angle to sweep, the circle stays at (0, 0, 50) for every s, which gives the blend a
    // fixed second point.
    sideways->degrees = 0;
    engine::GameObject* segment = engine::GameObject::Create("segment");
    auto* combiner = segment->AddComponent<CurveCombiner>();
    combiner->curve1 = first;
    combiner->curve2 = second;
    combiner->Init();
    // A combiner that fails its own check ends the test here, before any position is asked of it.
    ASSERT_EQ(combiner->Validate(), std::nullopt);

    struct Case {
        float s;
        float weightOfSecond;
    };
    const Case cases[] = {{0.0f, 1.0f}, {1.0f / 6.0f, 1.0f}, {0.25f, 0.5f}, {0.5f, 0.0f}, {5.0f / 6.0f, 1.0f}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.s);
        Vector3 p1{0, 0, 100 * row.s};
        Vector3 p2{0, 0, 50};
        // For s = 0.25 the straight gives z = 25 and the circle z = 50, so half of each gives
        // 37.5.
        ExpectNear(combiner->GetLocalPositionAtDistance(row.s), p1 + row.weightOfSecond * (p2 - p1), 1e-3f);
    }
}

// The two combiners name each other, so following a leads to b and back to a. Evaluating such a
// pair would recurse without end, which is why validation has to follow the references beyond the
// first object.
TEST(ShapeFormulaTest, CombinerThatReachesItselfIsRefused) {
    engine::World world;
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    auto* first = a->AddComponent<CurveCombiner>();
    auto* second = b->AddComponent<CurveCombiner>();
    first->curve1 = b;
    first->curve2 = b;
    second->curve1 = a;
    second->curve2 = a;
    EXPECT_EQ(first->Validate(), "curve1: combines this combiner with itself");

    // Naming its own object finds no other formula there.
    first->curve1 = a;
    // curve2 still leads back here through b, but curve1 is reported first, and only one message
    // is returned.
    EXPECT_EQ(first->Validate(), "curve1: must name an object with a shape formula");
}

// The handles follow the markers' forward axes: p1 lies 50 ahead of the start, and p2 lies 50
// behind the end. The end marker is turned 90 degrees about y, so its forward is +x and p2 is (100
// − 50, 0, 100).
TEST(ShapeFormulaTest, BezierMarkersGiveEndPointsAndHandles) {
    engine::World world;
    engine::GameObject* segment = engine::GameObject::Create("segment");
    engine::GameObject* start = engine::GameObject::Create("start", &segment->transform());
    engine::GameObject* end = engine::GameObject::Create("end", &segment->transform());
    end->transform().SetLocalPosition({100, 0, 100});
    end->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    auto* bezier = segment->AddComponent<BezierCurveSimple>();
    bezier->lengthOfHandles = 50;
    bezier->startPoint = &start->transform();
    bezier->endPoint = &end->transform();
    bezier->Init();
    ExpectNear(bezier->p1, {0, 0, 50});
    ExpectNear(bezier->p2, {50, 0, 100});
    ExpectNear(bezier->GetLocalPositionAtDistance(1.0f), {100, 0, 100});
    // At the middle a cubic Bezier weighs its points 1, 3, 3, 1 over 8: x = (3 · 50 + 100) / 8 =
    // 31.25 and z = (3 · 50 + 3 · 100 + 100) / 8 = 68.75.
    ExpectNear(bezier->GetLocalPositionAtDistance(0.5f), {31.25f, 0, 68.75f});
}

TEST(ExplicitFormulaTest, BothFamiliesStartAtOriginWithIdentity) {
    engine::World world;
    CircleParabolicHeightExplicit circle;
    circle.radius = 50;
    circle.Init();
    ExpectNear(circle.GetLocalPositionAtDistance(0.0f), Vector3::Zero(), 1e-6f);
    Quaternion start = circle.GetLocalRotationAtDistance(0.0f);
    // A quaternion and its negative are the same rotation, so w may be 1 or −1 for the identity.
    EXPECT_NEAR(std::fabs(start.w), 1.0f, 1e-6f);

    engine::GameObject* segment = engine::GameObject::Create("segment");
    engine::GameObject* end = engine::GameObject::Create("end", &segment->transform());
    end->transform().SetLocalPosition({0, 0, 300});
    end->transform().SetLocalRotation(Quaternion::Euler(0, 0, 30));
    // No start marker is set: this curve begins at its own origin, unlike BezierCurveSimple, whose
    // validation asks for a startPoint.
    auto* bezier = segment->AddComponent<BezierCurveExplicit>();
    bezier->endPoint = &end->transform();
    bezier->Init();
    ExpectNear(bezier->GetLocalPositionAtDistance(0.0f), Vector3::Zero());
    ExpectNear(bezier->GetLocalPositionAtDistance(1.0f), {0, 0, 300});
    // Comparing the turned up vector instead of the quaternions avoids their sign ambiguity, and
    // it shows roll about z directly.
    ExpectNear(bezier->GetLocalRotationAtDistance(0.0f) * Vector3::Up(), Vector3::Up());
    // A distance past the end holds the end marker's roll of 30 degrees instead of extrapolating.
    ExpectNear(bezier->GetLocalRotationAtDistance(2.0f) * Vector3::Up(), Quaternion::Euler(0, 0, 30) * Vector3::Up());
}

// Fixed and linear widths are totals split evenly, so 10 gives 5 a side, and the linear one clamps
// its fraction: 1.2 counts as 1, giving 20 / 2 = 10. The smooth profile instead has separate
// values for each side, used whole.
TEST(ProfileTest, WidthsAtWorkedFractions) {
    WidthFixed fixed;
    WidthLinear linear;
    linear.startingWidth = 10;
    linear.endingWidth = 20;
    WidthPitStop pit;
    WidthSmooth smooth;
    smooth.LeftStart = 4;
    smooth.LeftEnd = 8;
    smooth.RightStart = 1;
    smooth.RightEnd = 3;
    WidthSine sine;
    struct Case {
        const char* name;
        const IFormulaicWidth& width;
        float f;
        float left;
        float right;
    };
    const Case cases[] = {
        {"fixed default", fixed, 0.3f, 5.0f, 5.0f},
        {"linear beyond end", linear, 1.2f, 10.0f, 10.0f},
        {"linear before start", linear, -0.1f, 5.0f, 5.0f},
        {"pit stop before bay", pit, 0.0f, 25.00006f, 25.00006f},
        {"pit stop in bay", pit, 0.3f, 34.97527f, 34.97527f},
        {"pit stop after bay", pit, 0.6f, 25.00006f, 25.00006f},
        {"smooth start", smooth, 0.0f, 4.0f, 1.0f},
        {"smooth middle", smooth, 0.5f, 6.0f, 2.0f},
        {"smooth end", smooth, 1.0f, 8.0f, 3.0f},
        {"sine at phase 10", sine, 0.0f, 10.0f, 10.0f},
        {"sine quarter", sine, 0.25f, 15.0f, 15.0f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both sides are read at the same fraction; the smooth rows expect different values, such
        // as 6 and 2, so swapped sides would fail. The tolerance is tight enough to tell the pit
        // stop's 34.97527 from a flat 35.
        EXPECT_NEAR(row.width.GetLeftWidthAtFraction(row.f), row.left, 2e-4f);
        EXPECT_NEAR(row.width.GetRightWidthAtFraction(row.f), row.right, 2e-4f);
    }
}

// The sine roll turns its fraction into a distance first: 0.25 of length 100 is 25, a quarter of
// the wavelength, where the sine is 1. The roll is then 15 · 1 + 5 = 20 degrees.
TEST(ProfileTest, RollsAtWorkedFractions) {
    RotationLinear linear;
    linear.startRotation = 10;
    linear.endRotation = 30;
    RotationCrazySine crazy;
    crazy.min_freq = 2;
    crazy.max_freq = 5;
    crazy.max_tilt = 40;
    RotationSine sine;
    sine.length = 100;
    sine.wavelength = 100;
    sine.amplitude = 15;
    sine.amplitude_offset = 5;
    RotationIdentity identity;
    struct Case {
        const char* name;
        const IFormulaicRotation& rotation;
        float f;
        float expected;
    };
    const Case cases[] = {
        {"identity", identity, 0.7f, 0.0f},        {"linear middle", linear, 0.5f, 20.0f},
        {"linear clamps", linear, 1.5f, 30.0f},    {"crazy sine at start", crazy, 0.0f, 0.0f},
        {"sine quarter wave", sine, 0.25f, 20.0f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.rotation.GetRotationAtFraction(row.f), row.expected, 1e-4f);
    }
}

// The parent's 20 degrees must be included: the start marker adds nothing and the end adds 40, so
// the blend runs from 20 to 60 with 40 in the middle. Blending local rotations would give 0, 20
// and 40. The fraction −1 is clamped to the start.
TEST(ProfileTest, ExplicitRotationBlendsMarkerWorldRotations) {
    engine::World world;
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->transform().SetRotation(Quaternion::Euler(0, 0, 20));
    engine::GameObject* start = engine::GameObject::Create("start", &parent->transform());
    engine::GameObject* end = engine::GameObject::Create("end", &parent->transform());
    end->transform().SetLocalRotation(Quaternion::Euler(0, 0, 40));
    RotationExplicit rotation;
    rotation.startRotation = &start->transform();
    rotation.endRotation = &end->transform();
    ExpectNear(rotation.GetQuaternionAtFraction(-1.0f) * Vector3::Up(), Quaternion::Euler(0, 0, 20) * Vector3::Up());
    ExpectNear(rotation.GetQuaternionAtFraction(0.5f) * Vector3::Up(), Quaternion::Euler(0, 0, 40) * Vector3::Up());
    ExpectNear(rotation.GetQuaternionAtFraction(1.0f) * Vector3::Up(), Quaternion::Euler(0, 0, 60) * Vector3::Up());
}

TEST(CurveRegistrationTest, DesignerFieldsCarryTheDefaults) {
    RegisterCurveComponents();
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    // Types and fields are looked up by string, so the names must match the registered spelling
    // and capitals exactly, as in "WidthAsymeticalSine" or "BaseWidth". Renaming one breaks its
    // lookup.
    struct Case {
        const char* type;
        const char* field;
        float value;
    };
    const Case cases[] = {
        {"Helix", "radius", 100},
        {"Helix", "degrees", 3600},
        {"Helix", "dropPerRevolution", 5},
        {"SineCurve", "wavelength", 300},
        {"SineCurve", "amplitude", 20},
        {"SineCurve", "multiplicationFactor", 1},
        {"PolarFigureEight", "size", 100},
        {"CircleParabolicHeight", "radius", 5},
        {"CircleParabolicHeight", "parabolicHeight", 0.001f},
        {"BezierCurveSimple", "lengthOfHandles", 0},
        {"BezierCurveExplicit", "lengthOfHandles", 100},
        {"WidthFixed", "width", 10},
        {"WidthLinear", "endingWidth", 10},
        {"WidthSine", "phase_offset", 10},
        {"WidthAsymeticalSine", "right_wavelength", 1},
        {"WidthPitStop", "BaseWidth", 50},
        {"WidthPitStop", "RightSteepness", 60},
        {"WidthSmooth", "RightEnd", 0},
        {"RotationCrazySine", "max_tilt", 0},
        {"Straight", "length", 0},
        {"OrthogonalSine", "wavelength_y", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.type) + "." + row.field);
        const engine::ComponentType* type = registry.Find(row.type);
        ASSERT_NE(type, nullptr);
        const engine::FieldInfo* field = type->FindField(row.field);
        ASSERT_NE(field, nullptr);
        // This check has to precede the cast below: reading a field of another type through a
        // float pointer would be undefined.
        ASSERT_EQ(field->valueType, typeid(float));
        std::unique_ptr<engine::Component> component = type->create();
        // The component is newly created and untouched, so the value read is the default. Exact
        // comparison works because nothing is computed on the way.
        EXPECT_EQ(*static_cast<float*>(field->address(*component)), row.value);
    }
    const engine::ComponentType* combiner = registry.Find("CurveCombiner");
    ASSERT_NE(combiner, nullptr);
    EXPECT_TRUE(combiner->FindField("curve1")->IsReference());
    EXPECT_NE(registry.Find("RotationExplicit")->FindField("endRotation"), nullptr);
    EXPECT_NE(registry.Find("RandomCurve"), nullptr);
    EXPECT_NE(registry.Find("RotationIdentity"), nullptr);
}

// Only one problem is reported per component, so fields checked earlier get good values where a
// later one is the target: wavelength is set on the exponential sine to reach exponentialConstant,
// and wavelength_x to reach wavelength_y.
TEST(CurveValidationTest, DivisorsThatCanBeZeroAreRefused) {
    RegisterCurveComponents();
    SineCurve sine;
    sine.wavelength = 0;
    ExponentialSine exponential;
    exponential.wavelength = 10;
    CrazySine crazyDefault;
    CrazySine crazyCrossing;
    // Neither end is 0, but a frequency running from −1 to 2 passes through 0 on the way, so
    // checking the two ends for 0 is not enough.
    crazyCrossing.min_freq = -1;
    crazyCrossing.max_freq = 2;
    CrazySine crazyGood;
    crazyGood.min_freq = 1;
    crazyGood.max_freq = 3;
    OrthogonalSine orthogonal;
    orthogonal.wavelength_x = 100;
    Sinc sinc;
    WidthAsymeticalSine asymmetric;
    asymmetric.right_wavelength = 0;
    RotationSine rollSine;
    RotationCrazySine rollCrazy;
    Helix helix;
    helix.radius = std::numeric_limits<float>::infinity();
    CircleParabolicHeight circle;
    // NaN compares unequal to 0, so a test for zero would let it through; finiteness needs a check
    // of its own.
    circle.initialUpVector = {0, std::numeric_limits<float>::quiet_NaN(), 0};
    BezierCurveSimple bezier;
    WidthFixed fixed;

    struct Case {
        const char* name;
        const engine::Component& component;
        // No value means the component is accepted; otherwise the text starts with the name of the
        // offending field.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"sine", sine, "wavelength: must not be 0"},
        {"exponential", exponential, "exponentialConstant: must not be 0"},
        {"crazy default", crazyDefault, "min_freq: must not be 0"},
        {"crazy crossing", crazyCrossing,
         "max_freq: must have the sign of min_freq, or the frequency passes through 0"},
        {"crazy good", crazyGood, std::nullopt},
        {"orthogonal", orthogonal, "wavelength_y: must not be 0"},
        {"sinc", sinc, "wavelength1: must not be 0"},
        {"asymmetric width", asymmetric, "right_wavelength: must not be 0"},
        {"roll sine", rollSine, "wavelength: must not be 0"},
        {"roll crazy", rollCrazy, "min_freq: must not be 0"},
        {"infinite radius", helix, "radius: must be a finite number"},
        {"NaN vector", circle, "initialUpVector: must be a finite vector"},
        {"bezier without markers", bezier, "startPoint: must name a marker object"},
        {"fixed width", fixed, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The whole message is compared, so rewording one in the validation means changing its row
        // here too.
        EXPECT_EQ(ValidateCurveComponent(row.component), row.expected);
    }
}

} // namespace
} // namespace curves
