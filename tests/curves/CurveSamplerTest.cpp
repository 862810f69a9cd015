#include "CurveTestSupport.h"
#include "DesignerRangeSegments.h"

#include <curves/ExplicitFormulas.h>
#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>

namespace curves {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::ExpectNear;
using Utils = FormulaicCurveUtils;

// The parameters of the angle pass and cleaning, computed the long way (three evaluations per step).
std::vector<float> Parameters(const IFormulaicCurve& curve) {
    std::vector<float> parameters{0.0f, 1.0f};
    Utils::BisectRecursiveBasedOnAngle(0.0f, 1.0f, curve, parameters, 0);
    Utils::CleanPoints(parameters, curve);
    return parameters;
}

std::vector<float> Dists(const CurvePointList& points) {
    std::vector<float> dists;
    for (const CurvePointPtr& point : points) {
        dists.push_back(point->dist);
    }
    return dists;
}

void ExpectNoNaN(const CurvePointList& points) {
    for (const CurvePointPtr& p : points) {
        SCOPED_TRACE(p->ToString());
        EXPECT_TRUE(std::isfinite(p->dist) && std::isfinite(p->cumDist) && std::isfinite(p->curvature));
        EXPECT_TRUE(std::isfinite(p->leftWidth) && std::isfinite(p->rightWidth));
        EXPECT_TRUE(p->position.IsFinite() && p->tangent.IsFinite() && p->up.IsFinite() && p->left.IsFinite());
        EXPECT_TRUE(p->leftTangent.IsFinite() && p->rightTangent.IsFinite());
    }
}

TEST(CurveSamplerTest, StraightOf120SplitsOnlyOnTheChordRule) {
    Straight straight;
    straight.length = 120;
    WidthFixed width;
    RotationIdentity roll;

    std::vector<float> parameters{0.0f, 1.0f};
    Utils::BisectRecursiveBasedOnAngle(0.0f, 1.0f, straight, parameters, 0);
    EXPECT_EQ(parameters.size(), 33u);
    Utils::CleanPoints(parameters, straight);
    EXPECT_EQ(parameters, (std::vector<float>{0.0f, 1.0f}));

    CurvePointList points = Utils::ComputeAllVectors(straight, roll, width);
    ASSERT_EQ(points.size(), 5u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        float quarter = static_cast<float>(i) * 0.25f;
        EXPECT_FLOAT_EQ(points[i]->dist, quarter);
        ExpectNear(points[i]->position, {0, 0, 120 * quarter});
        ExpectNear(points[i]->tangent, Vector3::Forward());
        ExpectNear(points[i]->up, Vector3::Up());
        ExpectNear(points[i]->left, Vector3::Left());
        EXPECT_FLOAT_EQ(points[i]->cumDist, 120 * quarter);
        EXPECT_FLOAT_EQ(points[i]->leftWidth, 5.0f);
        ExpectNear(points[i]->leftTangent, Vector3::Forward());
        ExpectNear(points[i]->rightTangent, Vector3::Forward());
    }
}

TEST(CurveSamplerTest, ARampWithNoBendKeepsOneFrameFromEndToEnd) {
    // A Bezier whose handles lie on its chord is a straight ramp, climbing about 26.6° (1 up per 2
    // along): nothing bends, so both ends face along the chord with one and the same up, and the
    // turn into the segment's frame lays the whole ramp along +z with up +y. Only the 50-unit chord
    // rule splits it (67 long: once).
    BezierCurveSimple ramp;
    ramp.p0 = {0, 0, 0};
    ramp.p1 = {0, 10, 20};
    ramp.p2 = {0, 20, 40};
    ramp.p3 = {0, 30, 60};
    WidthFixed width;
    RotationIdentity roll;
    CurvePointList points = Utils::ComputeAllVectors(ramp, roll, width);
    ASSERT_EQ(points.size(), 3u);
    for (const CurvePointPtr& point : points) {
        SCOPED_TRACE(point->ToString());
        EXPECT_NEAR(point->position.x, 0.0f, 1e-4f);
        EXPECT_NEAR(point->position.y, 0.0f, 1e-4f);
        ExpectNear(point->tangent, Vector3::Forward());
        ExpectNear(point->up, Vector3::Up());
    }
    EXPECT_NEAR(points.back()->cumDist, std::sqrt(30.0f * 30.0f + 60.0f * 60.0f), 1e-3f);
}

TEST(CurveSamplerTest, QuarterCircleStopsAtDepthSixAndEndsHeadingRight) {
    Circle circle;
    circle.radius = 100;
    circle.degrees = 90;
    WidthFixed width;
    RotationIdentity roll;

    std::vector<float> parameters = Parameters(circle);
    ASSERT_EQ(parameters.size(), 65u);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_FLOAT_EQ(parameters[i], static_cast<float>(i) / 64.0f);
    }

    CurvePointList points = Utils::ComputeAllVectors(circle, roll, width);
    ASSERT_EQ(points.size(), 65u);
    ExpectNear(points.front()->position, Vector3::Zero());
    ExpectNear(points.front()->tangent, Vector3::Forward());
    ExpectNear(points.back()->position, {100, 0, 100}, 2e-3f);
    ExpectNear(points.back()->tangent, Vector3::Right(), 1e-3f);
    // Chords of 2·100·sin(1.40625°/2).
    EXPECT_NEAR(points[1]->cumDist, 2.4543f, 1e-3f);
    for (const CurvePointPtr& point : points) {
        ExpectNear(point->up, Vector3::Up());
        // Bends to +x, the right of the direction of travel.
        EXPECT_GE(point->position.x, -1e-4f);
    }
}

TEST(CurveSamplerTest, LeftBendGetsAHalfTurnAboutForward) {
    // A left bend makes the cross-product up point down; the half turn about +z keeps the first
    // tangent on +z while it brings that up to +y.
    Circle circle;
    circle.radius = -100;
    circle.degrees = 90;
    WidthFixed width;
    RotationIdentity roll;
    CurvePointList points = Utils::ComputeAllVectors(circle, roll, width);
    ASSERT_EQ(points.size(), 65u);
    ExpectNear(points.front()->position, Vector3::Zero());
    ExpectNear(points.front()->tangent, Vector3::Forward());
    ExpectNear(points.front()->up, Vector3::Up());
    ExpectNear(points.back()->position, {100, 0, 100}, 2e-3f);
    for (const CurvePointPtr& point : points) {
        ExpectNear(point->up, Vector3::Up());
    }
}

TEST(CurveSamplerTest, DefaultHelixTakes2049Parameters) {
    Helix helix;
    WidthFixed width;
    RotationIdentity roll;
    std::vector<float> parameters{0.0f, 1.0f};
    Utils::BisectRecursiveBasedOnAngle(0.0f, 1.0f, helix, parameters, 0);
    ASSERT_EQ(parameters.size(), 2049u);
    std::sort(parameters.begin(), parameters.end());
    EXPECT_FLOAT_EQ(parameters[1], 1.0f / 2048.0f);

    // The fast sampler keeps exactly the parameters of the long way.
    CurvePointList points = Utils::ComputeAllVectors(helix, roll, width);
    EXPECT_EQ(Dists(points), Parameters(helix));
    EXPECT_NEAR(points.back()->position.y, 50.0f, 0.1f);
}

TEST(CurveSamplerTest, WidthThatMissesItsBlendIsRefinedEvenOnAStraight) {
    Straight straight;
    straight.length = 40;
    RotationIdentity roll;
    WidthFixed fixed;
    EXPECT_EQ(Utils::ComputeAllVectors(straight, roll, fixed).size(), 2u);

    // Total width 20 + 10·sin(π·f/2): the middle sits 2.07 above the blend of the ends.
    WidthSine sine;
    sine.phase_offset = 0;
    sine.wavelength = 4;
    CurvePointList points = Utils::ComputeAllVectors(straight, roll, sine);
    ASSERT_GT(points.size(), 2u);
    auto total = [&](float f) { return sine.GetLeftWidthAtFraction(f) + sine.GetRightWidthAtFraction(f); };
    for (std::size_t i = 1; i < points.size(); ++i) {
        float a = points[i - 1]->dist;
        float b = points[i]->dist;
        EXPECT_LE(std::fabs(total(a) + (total(b) - total(a)) * 0.5f - total(a + (b - a) * 0.5f)),
                  Utils::widthChangeThreshold);
    }
    // Refined points on a straight keep unit frames: their averages are of equal vectors.
    for (const CurvePointPtr& point : points) {
        ExpectNear(point->tangent, Vector3::Forward());
    }
}

TEST(CurveSamplerTest, RollAtTheStartTurnsTheFirstUpAboutForward) {
    Straight straight;
    straight.length = 40;
    WidthFixed width;
    RotationLinear roll;
    roll.startRotation = 30;
    roll.endRotation = 30;
    CurvePointList points = Utils::ComputeAllVectors(straight, roll, width);
    ASSERT_FALSE(points.empty());
    ExpectNear(points.front()->tangent, Vector3::Forward());
    Vector3 rolledUp = Quaternion::AngleAxis(30, Vector3::Forward()) * Vector3::Up();
    ExpectNear(points.front()->up, rolledUp);
    ExpectNear(points.front()->left, Vector3::Cross(Vector3::Forward(), rolledUp));
}

TEST(CurveSamplerTest, ChangingRollIsRefinedToOneDegreeSteps) {
    Straight straight;
    straight.length = 40;
    WidthFixed width;
    RotationLinear roll;
    roll.startRotation = 0;
    roll.endRotation = 16;
    CurvePointList points = Utils::ComputeAllVectors(straight, roll, width);
    // A pair splits while its midpoint's up is more than 1° from an end: 16° ends in 2° steps.
    ASSERT_EQ(points.size(), 9u);
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_NEAR(Vector3::Angle(points[i - 1]->up, points[i]->up), 2.0f, 1e-3f);
    }
    ExpectNear(points.back()->up, Quaternion::AngleAxis(16, Vector3::Forward()) * Vector3::Up());
}

TEST(CurveSamplerTest, ExplicitSamplerTakes51EvenSteps) {
    engine::LogCapture log;
    CircleParabolicHeightExplicit circle;
    circle.radius = 100;
    circle.degrees = 90;
    circle.Init();
    WidthFixed width;
    CurvePointList points = Utils::ComputeAllVectorsExplicit(circle, width);
    ASSERT_EQ(points.size(), 51u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(points[i]->dist, static_cast<float>(i) / 50.0f);
        EXPECT_NEAR(points[i]->tangent.Magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(Vector3::Dot(points[i]->tangent, points[i]->up), 0.0f, 1e-5f);
    }
    ExpectNear(points.front()->position, Vector3::Zero());
    ExpectNear(points.front()->up, Vector3::Up());
    EXPECT_EQ(log.Count(engine::Log::Level::Info, "Final point: "), 1);
    // Written before the distances are summed.
    EXPECT_TRUE(log.Contains("Final point: CurvePoint(dist 1, position"));
}

TEST(CurveSamplerTest, FlatNeighbourhoodLeftByCleaningIsLogged) {
    // Cleaning compares a candidate with the next candidate, which may go later itself; the sampler
    // notes every kept parameter that ends up between two chords bending less than 1°.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<IFormulaicCurve>()> make;
    };
    const Case cases[] = {
        {"default sine", [] { return std::make_unique<SineCurve>(); }},
        {"gentle sinc",
         [] {
             auto sinc = std::make_unique<Sinc>();
             sinc->length = 400;
             sinc->wavelength1 = 0.7f;
             sinc->wavelength2 = 1.3f;
             sinc->amplitude = 15;
             return std::unique_ptr<IFormulaicCurve>(std::move(sinc));
         }},
        {"polar eight", [] { return std::make_unique<PolarFigureEight>(); }},
    };
    WidthFixed width;
    RotationIdentity roll;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<IFormulaicCurve> curve = row.make();
        std::vector<float> parameters = Parameters(*curve);
        int flat = 0;
        for (std::size_t k = 1; k + 1 < parameters.size(); ++k) {
            Vector3 a = curve->GetLocalPositionAtDistance(parameters[k - 1]);
            Vector3 b = curve->GetLocalPositionAtDistance(parameters[k]);
            Vector3 c = curve->GetLocalPositionAtDistance(parameters[k + 1]);
            flat += Vector3::Angle(b - a, c - b) < Utils::angleThreshold ? 1 : 0;
        }
        engine::LogCapture log;
        Utils::ComputeAllVectors(*curve, roll, width);
        EXPECT_EQ(log.Count(engine::Log::Level::Info, "failed theshold at: "), flat);
    }
}

// A shape the game does not ship, written straight on the formula interface and as a family.
Vector3 Wiggle(float s) {
    return {25.0f * std::sin(9.0f * s), 4.0f * s * s, 350.0f * s};
}
struct WiggleOnTheInterface final : IFormulaicCurve {
    void Init() override {}
    Vector3 GetLocalPositionAtDistance(float s) const override { return Wiggle(s); }
};
struct WiggleFamily final : ShapeFormula<WiggleFamily> {
    void Init() override {}
    Vector3 GetLocalPositionAtDistance(float s) const override { return Wiggle(s); }
};

TEST(CurveSamplerTest, AShapeOfItsOwnIsSampledAsAFamilyIs) {
    // Nothing lists the families: a formula on the bare interface gets the very points a family gets.
    WiggleOnTheInterface bare;
    WiggleFamily family;
    WidthLinear width;
    width.endingWidth = 30;
    RotationLinear roll;
    roll.endRotation = 20;
    engine::LogCapture log;
    CurvePointList expected = Utils::ComputeAllVectors(family, roll, width);
    CurvePointList points = Utils::ComputeAllVectors(bare, roll, width);
    ASSERT_GT(expected.size(), 33u);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i]->dist, expected[i]->dist);
        EXPECT_EQ(points[i]->position, expected[i]->position);
        EXPECT_EQ(points[i]->tangent, expected[i]->tangent);
        EXPECT_EQ(points[i]->up, expected[i]->up);
        EXPECT_EQ(points[i]->cumDist, expected[i]->cumDist);
    }
    // The points of the angle pass and cleaning, the long way, are all there (and the roll's between them).
    std::vector<float> dists = Dists(points);
    for (float parameter : Parameters(bare)) {
        EXPECT_TRUE(std::binary_search(dists.begin(), dists.end(), parameter)) << parameter;
    }
}

// The angle between two directions in radians, worked out in double precision (single-precision
// arccosines cannot tell 1e-5 from 0).
double Radians(double ax, double ay, double az, double bx, double by, double bz) {
    double cx = ay * bz - az * by;
    double cy = az * bx - ax * bz;
    double cz = ax * by - ay * bx;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), ax * bx + ay * by + az * bz);
}
double Radians(const Vector3& a, const Vector3& b) {
    return Radians(a.x, a.y, a.z, b.x, b.y, b.z);
}

TEST(CurveSamplerTest, EndTangentsHoldTheirDirectionFarFromTheOrigin) {
    // The end tangents are probed 0.00001 outside the segment: far from the origin a single-precision
    // probe loses the direction, and the whole segment is turned by the error.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<IFormulaicCurve>()> make;
    };
    const Case cases[] = {
        {"figure eight 120 across",
         [] {
             auto eight = std::make_unique<PolarFigureEight>();
             eight->size = 120;
             return std::unique_ptr<IFormulaicCurve>(std::move(eight));
         }},
        {"sinc ending 400 ahead",
         [] {
             auto sinc = std::make_unique<Sinc>();
             sinc->length = 400;
             sinc->wavelength1 = 0.5f;
             sinc->wavelength2 = 1.5f;
             sinc->amplitude = 20;
             return std::unique_ptr<IFormulaicCurve>(std::move(sinc));
         }},
    };
    WidthFixed width;
    RotationIdentity roll;
    engine::LogCapture log;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<IFormulaicCurve> curve = row.make();
        curve->Init();
        CurvePointList points = Utils::ComputeAllVectors(*curve, roll, width);
        ASSERT_GT(points.size(), 2u);
        // Each end tangent leaves its chord at the angle at which the formula's own direction there
        // (the probe's, in double) leaves the same chord: the segment's turn keeps angles.
        auto direction = [&](double from, double to) {
            PrecisePosition a = curve->GetPrecisePositionAtDistance(from);
            PrecisePosition b = curve->GetPrecisePositionAtDistance(to);
            return Vector3{static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y), static_cast<float>(b.z - a.z)};
        };
        auto chord = [&](float from, float to) {
            return curve->GetLocalPositionAtDistance(to) - curve->GetLocalPositionAtDistance(from);
        };
        const CurvePoint& first = *points[0];
        const CurvePoint& second = *points[1];
        const CurvePoint& beforeLast = *points[points.size() - 2];
        const CurvePoint& last = *points.back();
        EXPECT_NEAR(Radians(first.tangent, second.position - first.position),
                    Radians(direction(-0.00001, 0.0), chord(0.0f, second.dist)), 1e-5);
        EXPECT_NEAR(Radians(last.tangent, last.position - beforeLast.position),
                    Radians(direction(1.0, 1.00001), chord(beforeLast.dist, 1.0f)), 1e-5);
    }
}

TEST(CurveSamplerTest, ClimbingSegmentsStartFacingForward) {
    // A climbing shape's first up, taken from its first chords, leans a little off the plane square to
    // the start tangent. The segment's turn must still put the tangent on +z and the up on +y: were
    // the up brought onto +y by a second turn, that turn would carry the tangent off +z (about twice as
    // far where the first bend goes left, the up points down and the second turn is nearly a half one).
    struct Case {
        const char* name;
        std::function<std::unique_ptr<IFormulaicCurve>()> make;
    };
    auto helix = [](float radius, float drop) {
        return [radius, drop] {
            auto shape = std::make_unique<Helix>();
            shape->radius = radius;
            shape->dropPerRevolution = drop;
            return std::unique_ptr<IFormulaicCurve>(std::move(shape));
        };
    };
    const Case cases[] = {
        {"figure eight 120 across",
         [] {
             auto eight = std::make_unique<PolarFigureEight>();
             eight->size = 120;
             return std::unique_ptr<IFormulaicCurve>(std::move(eight));
         }},
        {"helix bending right, 40 a turn", helix(110, 40)},
        {"helix bending left, 40 a turn", helix(-110, 40)},
        {"helix bending right, falling 40 a turn", helix(110, -40)},
    };
    WidthFixed width;
    RotationIdentity roll;
    engine::LogCapture log;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<IFormulaicCurve> curve = row.make();
        curve->Init();
        CurvePointList points = Utils::ComputeAllVectors(*curve, roll, width);
        ASSERT_GT(points.size(), 2u);
        EXPECT_LE(Radians(points.front()->tangent, Vector3::Forward()), 1e-5);
        EXPECT_LE(Radians(points.front()->up, Vector3::Up()), 1e-5);
    }
}

TEST(CurveSamplerTest, RacingLineAveragesTwentyPointsAhead) {
    // Ten points along +z, each turning left by a different amount over 1 unit.
    CurvePointList points;
    for (int i = 0; i < 10; ++i) {
        Vector3 tangent = Quaternion::AngleAxis(-static_cast<float>(i * i), Vector3::Up()) * Vector3::Forward();
        points.push_back(MakeCurvePoint(CurvePoint(0.0f, Vector3{0, 0, static_cast<float>(i)}, tangent, Vector3::Up(),
                                                   1.0f, 1.0f, static_cast<float>(i), true, true, 0.0f)));
    }
    std::vector<float> raw(10, 0.0f);
    for (int i = 1; i < 10; ++i) {
        raw[i] = Vector3::Dot(points[i]->tangent, points[i - 1]->left) * 100.0f;
    }
    Utils::GenerateRacingLine(points);
    float all = 0.0f;
    for (float value : raw) {
        all += value;
    }
    EXPECT_NEAR(points[0]->curvature, all / 10.0f, 1e-4f);
    EXPECT_NEAR(points[9]->curvature, raw[9], 1e-4f);
    EXPECT_NEAR(points[8]->curvature, (raw[8] + raw[9]) / 2.0f, 1e-4f);
    // Turning left is positive.
    EXPECT_GT(points[9]->curvature, 0.0f);
}

TEST(CurveSamplerTest, RacingLineWindowIsTwentyPointsOnLongLists) {
    CurvePointList points;
    for (int i = 0; i < 30; ++i) {
        // Only the last point turns: it shows in the means of the twenty points up to it.
        Vector3 tangent = i == 29 ? Quaternion::AngleAxis(-10, Vector3::Up()) * Vector3::Forward() : Vector3::Forward();
        points.push_back(MakeCurvePoint(CurvePoint(0.0f, Vector3{0, 0, static_cast<float>(i)}, tangent, Vector3::Up(),
                                                   1.0f, 1.0f, static_cast<float>(i), true, true, 0.0f)));
    }
    Utils::GenerateRacingLine(points);
    float turn = Vector3::Dot(points[29]->tangent, points[28]->left) * 100.0f;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        float expected = i >= 10 ? turn / static_cast<float>(30 - i) : 0.0f;
        EXPECT_NEAR(points[i]->curvature, expected, 1e-4f);
    }
}

// --- Properties over every family with designer-range parameters ---

TEST(CurveSamplerPropertyTest, EveryFamilyGivesANormalisedSortedDenseList) {
    std::mt19937 random(20261223);
    engine::World world;
    const engine::ScopedConsoleLevel quiet(engine::Log::Level::Warning);
    for (const testing::Segment& family : testing::DesignerRangeSegments()) {
        for (int trial = 0; trial < 12; ++trial) {
            SCOPED_TRACE(family.name + " #" + std::to_string(trial));
            engine::GameObject* object = engine::GameObject::Create(family.name);
            family.build(random, *object);
            auto* curve = object->GetComponent<IFormulaicCurve>();
            ASSERT_NE(curve, nullptr);
            curve->Init();
            WidthLinear width;
            width.startingWidth = testing::Uniform(random, 5, 40);
            width.endingWidth = testing::Uniform(random, 5, 40);
            RotationIdentity roll;
            CurvePointList points = Utils::ComputeAllVectors(*curve, roll, width);
            ASSERT_GE(points.size(), 2u);
            ExpectNoNaN(points);

            ExpectNear(points.front()->position, Vector3::Zero());
            // The first point faces +z with up +y, on a climbing shape too (its sampled up leans off the
            // plane square to the tangent, and the first point keeps only the part in that plane).
            EXPECT_LE(Radians(points.front()->tangent, Vector3::Forward()), 1e-5);
            EXPECT_LE(Radians(points.front()->up, Vector3::Up()), 1e-5);
            std::vector<float> parameters = Parameters(*curve);
            std::set<float> base(parameters.begin(), parameters.end());
            for (std::size_t i = 0; i < points.size(); ++i) {
                const CurvePoint& p = *points[i];
                if (base.count(p.dist) != 0) {
                    EXPECT_NEAR(p.tangent.Magnitude(), 1.0f, 1e-5f);
                    EXPECT_NEAR(p.up.Magnitude(), 1.0f, 1e-5f);
                } else {
                    EXPECT_LE(p.tangent.Magnitude(), 1.0f + 1e-5f);
                }
                if (i > 0) {
                    const CurvePoint& previous = *points[i - 1];
                    EXPECT_LT(previous.dist, p.dist);
                    EXPECT_LE(Vector3::Distance(previous.position, p.position),
                              Utils::minEuclideanDistanceBetweenPoints);
                    EXPECT_GE(p.cumDist, previous.cumDist);
                }
            }
            std::vector<float> dists = Dists(points);
            for (float parameter : parameters) {
                EXPECT_TRUE(std::binary_search(dists.begin(), dists.end(), parameter));
            }
            engine::DestroyImmediate(object);
        }
    }
}

TEST(CurveSamplerPropertyTest, EveryFamilysPrecisePositionIsItsFormula) {
    // The end tangents' probes ask a second, double-precision copy of each formula: it must be the
    // same shape as the single-precision one.
    std::mt19937 random(20261226);
    engine::World world;
    for (const testing::Segment& family : testing::DesignerRangeSegments()) {
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(family.name + " #" + std::to_string(trial));
            engine::GameObject* object = engine::GameObject::Create(family.name);
            family.build(random, *object);
            auto* curve = object->GetComponent<IFormulaicCurve>();
            curve->Init();
            for (float s : {-0.00001f, 0.0f, 0.3f, 0.77f, 1.0f, 1.00001f}) {
                Vector3 single = curve->GetLocalPositionAtDistance(s);
                PrecisePosition precise = curve->GetPrecisePositionAtDistance(s);
                float tolerance = 1e-4f * (1.0f + single.Magnitude());
                EXPECT_NEAR(precise.x, single.x, tolerance) << s;
                EXPECT_NEAR(precise.y, single.y, tolerance) << s;
                EXPECT_NEAR(precise.z, single.z, tolerance) << s;
            }
            engine::DestroyImmediate(object);
        }
    }
}

TEST(CurveSamplerPropertyTest, DegenerateSegmentsNeverGiveNaN) {
    const engine::ScopedConsoleLevel quiet(engine::Log::Level::Warning);
    Straight empty;
    Circle pointCircle;
    pointCircle.degrees = 90;
    Helix flatHelix;
    flatHelix.radius = 0;
    flatHelix.dropPerRevolution = 0;
    Figure8Curve eight;
    eight.Init();
    WidthFixed noWidth;
    noWidth.width = 0;
    RotationLinear roll;
    roll.startRotation = 10;
    roll.endRotation = 40;
    const IFormulaicCurve* curves[] = {&empty, &pointCircle, &flatHelix, &eight};
    for (const IFormulaicCurve* curve : curves) {
        CurvePointList points = Utils::ComputeAllVectors(*curve, roll, noWidth);
        ASSERT_GE(points.size(), 2u);
        ExpectNoNaN(points);
        Utils::GenerateRacingLine(points);
        ExpectNoNaN(points);
        CurveDefinition definition;
        definition.curvePoints = points;
        CurveDefinitionPtr combined =
            Utils::CombineCurveDefinitions(std::vector<const CurveDefinition*>{&definition, &definition});
        ExpectNoNaN(combined->curvePoints);
        ExpectNoNaN(Utils::GenerateEquidistantPoints(points, 10));
        EXPECT_TRUE(Utils::GetWorldPointFromDistanceLat(points, 0, 0, {}, {}, SideEnum::Top).IsFinite());
    }
}

} // namespace
} // namespace curves
