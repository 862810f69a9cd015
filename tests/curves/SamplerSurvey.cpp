// The survey of sampled points: every field of every point the curve code makes for a fixed, seeded
// set of segments, each float as its bits in hex. The sampler is tuned for speed in ways that must not
// move a single point: the survey's hash is pinned by a test, and `curves_survey FILE` writes the
// survey itself to compare two versions with cmp.
//
// The survey: the families a designer meets first with their defaults; then 51 seeded cases of every
// segment of the property tests' designer ranges and of the shipped tracks' shape-into-straight
// combiners, each with one of the width and roll profiles; both explicit families; and placement,
// world conversion, combination with the racing line, equidistant resampling and interpolation over
// the first segments. The seed and the order of the random draws are part of the survey: a survey
// only compares with one written from the same survey code.
#include "SamplerSurvey.h"

#include "DesignerRangeSegments.h"

#include <curves/CurveDefinition.h>
#include <curves/ExplicitFormulas.h>
#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace curves {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Utils = FormulaicCurveUtils;

// Formats points into text lines for the sink, one line per point.
class SurveyWriter {
public:
    explicit SurveyWriter(SurveySink& sink) : _sink(sink) {}

    void Write(const std::string& tag, const CurvePointList& points) {
        _line = tag + " " + std::to_string(points.size()) + "\n";
        _sink.Append(_line);
        for (const CurvePointPtr& point : points) {
            _line.clear();
            Float(point->dist);
            Vector(point->position);
            Vector(point->tangent);
            Vector(point->up);
            Vector(point->left);
            Float(point->leftWidth);
            Float(point->rightWidth);
            Vector(point->leftTangent);
            Vector(point->rightTangent);
            _line += point->hasLeftBarriers ? '1' : '0';
            _line += point->hasRightBarriers ? '1' : '0';
            _line += ' ';
            Float(point->cumDist);
            Float(point->curvature);
            _line += '\n';
            _sink.Append(_line);
        }
    }

private:
    // The bits as eight lower-case hex digits and a space.
    void Float(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        constexpr char kDigits[] = "0123456789abcdef";
        for (int shift = 28; shift >= 0; shift -= 4) {
            _line += kDigits[(bits >> shift) & 0xfu];
        }
        _line += ' ';
    }
    void Vector(const Vector3& value) {
        Float(value.x);
        Float(value.y);
        Float(value.z);
    }

    SurveySink& _sink;
    std::string _line;
};

using testing::SignedUniform;
using testing::Uniform;

// A side of a combiner: a child object with one formula.
template <typename Formula>
Formula* Side(GameObject& combined, const char* name) {
    GameObject* side = GameObject::Create(name, &combined.transform());
    return side->AddComponent<Formula>();
}

// A shape blended into a straight run of its own length or of another, as the shipped tracks'
// combiners are; `draw` sets the shape's parameters.
template <typename Shape>
testing::Segment IntoStraight(const char* name, void (*draw)(std::mt19937&, Shape&)) {
    return {name, [draw](std::mt19937& r, GameObject& o) {
                auto* shape = Side<Shape>(o, "a");
                draw(r, *shape);
                auto* straight = Side<Straight>(o, "b");
                straight->length = r() % 2 ? shape->length : Uniform(r, 100, 600);
                auto* combiner = o.AddComponent<CurveCombiner>();
                combiner->curve1 = &shape->gameObject();
                combiner->curve2 = &straight->gameObject();
            }};
}

// The designers' ranges of every family, then the shipped tracks' three kinds of combiner.
std::vector<testing::Segment> Segments() {
    std::vector<testing::Segment> segments = testing::DesignerRangeSegments();
    segments.push_back(IntoStraight<SineCurve>("SineIntoStraight", [](std::mt19937& r, SineCurve& sine) {
        sine.length = Uniform(r, 100, 600);
        sine.offset = Uniform(r, 0, 100);
        sine.wavelength = SignedUniform(r, 50, 400);
        sine.amplitude = Uniform(r, 0, 40);
        sine.multiplicationFactor = Uniform(r, 0.5f, 2);
    }));
    segments.push_back(IntoStraight<CrazySine>("CrazySineIntoStraight", [](std::mt19937& r, CrazySine& sine) {
        sine.length = Uniform(r, 100, 600);
        sine.min_freq = Uniform(r, 0.5f, 2);
        sine.max_freq = Uniform(r, 2, 5);
        sine.base_amplitude = SignedUniform(r, 5, 30);
    }));
    segments.push_back(IntoStraight<Sinc>("SincIntoStraight", [](std::mt19937& r, Sinc& sinc) {
        sinc.length = Uniform(r, 100, 600);
        sinc.wavelength1 = SignedUniform(r, 0.3f, 2);
        sinc.wavelength2 = Uniform(r, 0.3f, 2);
        sinc.amplitude = Uniform(r, 0, 40);
    }));
    return segments;
}

// The families whose defaults a designer meets first, sampled as they come.
struct Defaults {
    const char* name;
    void (*make)(GameObject&);
};
const Defaults kDefaults[] = {
    {"Straight", [](GameObject& o) { o.AddComponent<Straight>()->length = 120; }},
    {"Helix", [](GameObject& o) { o.AddComponent<Helix>(); }},
    {"SineCurve", [](GameObject& o) { o.AddComponent<SineCurve>(); }},
    {"PolarFigureEight", [](GameObject& o) { o.AddComponent<PolarFigureEight>(); }},
    {"CircleParabolicHeight", [](GameObject& o) { o.AddComponent<CircleParabolicHeight>(); }},
};

std::unique_ptr<IFormulaicWidth> MakeWidth(std::mt19937& r, int kind) {
    switch (kind % 6) {
    case 0: {
        auto width = std::make_unique<WidthLinear>();
        width->startingWidth = Uniform(r, 5, 40);
        width->endingWidth = Uniform(r, 5, 40);
        return width;
    }
    case 1: {
        auto width = std::make_unique<WidthFixed>();
        width->width = Uniform(r, 0, 40);
        return width;
    }
    case 2: {
        auto width = std::make_unique<WidthSine>();
        width->amplitude = Uniform(r, 0, 8);
        width->vertical_offset = Uniform(r, 8, 20);
        width->phase_offset = Uniform(r, 0, 1);
        width->wavelength = Uniform(r, 0.2f, 2);
        return width;
    }
    case 3: {
        auto width = std::make_unique<WidthAsymeticalSine>();
        width->left_amplitude = Uniform(r, 0, 8);
        width->right_amplitude = Uniform(r, 0, 8);
        width->left_wavelength = Uniform(r, 0.2f, 2);
        width->right_wavelength = Uniform(r, 0.2f, 2);
        return width;
    }
    case 4: {
        auto width = std::make_unique<WidthPitStop>();
        width->BaseWidth = Uniform(r, 20, 60);
        return width;
    }
    default: {
        auto width = std::make_unique<WidthSmooth>();
        width->LeftStart = Uniform(r, 5, 20);
        width->LeftEnd = Uniform(r, 5, 20);
        width->RightStart = Uniform(r, 5, 20);
        width->RightEnd = Uniform(r, 5, 20);
        return width;
    }
    }
}

std::unique_ptr<IFormulaicRotation> MakeRoll(std::mt19937& r, int kind) {
    switch (kind % 5) {
    case 0:
    case 1:
        return std::make_unique<RotationIdentity>();
    case 2: {
        auto roll = std::make_unique<RotationLinear>();
        roll->startRotation = Uniform(r, -30, 30);
        roll->endRotation = Uniform(r, -30, 30);
        return roll;
    }
    case 3: {
        auto roll = std::make_unique<RotationSine>();
        roll->length = 1;
        roll->wavelength = Uniform(r, 0.3f, 2);
        roll->amplitude = Uniform(r, 0, 30);
        roll->amplitude_offset = Uniform(r, -5, 5);
        return roll;
    }
    default: {
        auto roll = std::make_unique<RotationCrazySine>();
        roll->min_freq = Uniform(r, 0.5f, 2);
        roll->max_freq = Uniform(r, 2, 5);
        roll->max_tilt = Uniform(r, 0, 30);
        return roll;
    }
    }
}

void Survey(SurveyWriter& out) {
    engine::World world;
    std::mt19937 random(424242);
    constexpr int kCasesPerSegment = 51;
    for (const Defaults& defaults : kDefaults) {
        GameObject* object = GameObject::Create(defaults.name);
        defaults.make(*object);
        auto* curve = object->GetComponent<IFormulaicCurve>();
        curve->Init();
        out.Write(std::string(defaults.name) + " defaults",
                  Utils::ComputeAllVectors(*curve, RotationIdentity{}, WidthFixed{}));
    }
    // The first segments of each kind, kept for the whole-track operations below.
    std::vector<CurveDefinitionPtr> definitions;
    std::vector<GameObject*> objects;
    for (const testing::Segment& segment : Segments()) {
        for (int trial = 0; trial < kCasesPerSegment; ++trial) {
            GameObject* object = GameObject::Create(segment.name);
            segment.build(random, *object);
            std::unique_ptr<IFormulaicWidth> width = MakeWidth(random, trial);
            std::unique_ptr<IFormulaicRotation> roll = MakeRoll(random, trial / 6 + trial);
            auto* curve = object->GetComponent<IFormulaicCurve>();
            curve->Init();
            CurvePointList points = Utils::ComputeAllVectors(*curve, *roll, *width);
            out.Write(segment.name + "#" + std::to_string(trial), points);
            if (trial < 2) {
                auto definition = std::make_shared<CurveDefinition>();
                definition->curvePoints = points;
                definitions.push_back(definition);
                objects.push_back(object);
            }
        }
    }
    for (int trial = 0; trial < 10; ++trial) {
        GameObject* object = GameObject::Create("explicit");
        GameObject* end = GameObject::Create("end", &object->transform());
        end->transform().SetLocalPosition(
            {Uniform(random, -200, 200), Uniform(random, -30, 30), Uniform(random, 100, 400)});
        // Drawn one by one: the order in which a call's arguments are worked out differs between
        // compilers. These are the draws of a survey built with GCC, which worked them out last first.
        const float roll = Uniform(random, -30, 30);
        const float yaw = Uniform(random, -90, 90);
        const float pitch = Uniform(random, -20, 20);
        end->transform().SetLocalRotation(Quaternion::Euler(pitch, yaw, roll));
        auto* bezier = object->AddComponent<BezierCurveExplicit>();
        bezier->lengthOfHandles = Uniform(random, 20, 150);
        bezier->endPoint = &end->transform();
        bezier->Init();
        std::unique_ptr<IFormulaicWidth> width = MakeWidth(random, trial);
        out.Write("BezierExplicit", Utils::ComputeAllVectorsExplicit(*bezier, *width));
        CircleParabolicHeightExplicit turn;
        turn.radius = SignedUniform(random, 20, 200);
        turn.degrees = Uniform(random, 30, 270);
        turn.Init();
        out.Write("CPHExplicit", Utils::ComputeAllVectorsExplicit(turn, *width));
    }
    constexpr std::size_t kPlaced = 31;
    for (std::size_t i = 0; i + 1 < kPlaced; ++i) {
        Utils::PlaceAfterCurve(objects[i]->transform(), *definitions[i], objects[i + 1]->transform(),
                               *definitions[i + 1]);
    }
    for (std::size_t i = 0; i < kPlaced; ++i) {
        Utils::ConvertLocalCurveDefinitionToGlobal(objects[i]->transform(), *definitions[i]);
        out.Write("global", definitions[i]->curvePoints);
    }
    for (std::size_t start = 0; start + 5 < kPlaced; start += 5) {
        std::vector<CurveDefinitionPtr> piece(definitions.begin() + static_cast<std::ptrdiff_t>(start),
                                              definitions.begin() + static_cast<std::ptrdiff_t>(start + 5));
        CurveDefinitionPtr combined = Utils::CombineCurveDefinitions(piece);
        Utils::GenerateRacingLine(*combined);
        out.Write("combined", combined->curvePoints);
        out.Write("equi10", Utils::GenerateEquidistantPoints(combined->curvePoints, 10.0f));
        out.Write("equi3.7", Utils::GenerateEquidistantPoints(combined->curvePoints, 3.7f));
        CurvePointPtr between =
            Utils::InterpolateBetweenTwoPoints(combined->curvePoints[3], combined->curvePoints[4], 0.3f);
        out.Write("interp", CurvePointList{between});
    }
}

} // namespace

void WriteSamplerSurvey(SurveySink& sink) {
    SurveyWriter writer(sink);
    Survey(writer);
}

void SurveyHash::Append(std::string_view text) {
    for (char c : text) {
        _value ^= static_cast<unsigned char>(c);
        _value *= 0x100000001b3ull;
    }
}

} // namespace curves
