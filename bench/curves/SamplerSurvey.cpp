// curves_survey FILE — writes every field of every point the curve code makes for a fixed, seeded
// survey of segments, each float as its bits in hex. The sampler is tuned for speed in ways that must
// not move a single point: write a survey before a change and one after it, and compare them with cmp.
//
// The survey: every formula family (with its defaults, then 51 seeded parameter sets in the designers'
// ranges, each with one of the width and roll profiles), the shipped tracks' shape-into-straight
// combiners, both explicit families, and then placement, world conversion, combination with the
// racing line, equidistant resampling and interpolation over the first segments. The seed and the
// order of the random draws are part of the survey: add new cases at the end of a list.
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
#include <cstdio>
#include <cstring>
#include <functional>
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

// Writes lists of points as text, one line per point under a heading line. It borrows the file:
// main opens it and closes it after the survey is done.
class SurveyWriter {
public:
    explicit SurveyWriter(std::FILE* file) : _file(file) {}

    void Write(const std::string& tag, const CurvePointList& points) {
        // The number of points stands in the heading, so a sampler that emits one point more or
        // less shows up there as well as in the lines that follow.
        std::fprintf(_file, "%s %zu\n", tag.c_str(), points.size());
        // The order of the fields is the format of the survey. Adding, dropping or moving one
        // changes every point line, and files written before and after that can no longer be
        // compared.
        for (const CurvePointPtr& point : points) {
            Float(point->dist);
            Vector(point->position);
            Vector(point->tangent);
            Vector(point->up);
            Vector(point->left);
            Float(point->leftWidth);
            Float(point->rightWidth);
            Vector(point->leftTangent);
            Vector(point->rightTangent);
            // The two barrier flags are written as a pair of digits, such as 10 for a barrier on
            // the left only.
            std::fprintf(_file, "%d%d ", point->hasLeftBarriers ? 1 : 0, point->hasRightBarriers ? 1 : 0);
            Float(point->cumDist);
            Float(point->curvature);
            std::fprintf(_file, "\n");
        }
    }

private:
    void Float(float value) {
        std::uint32_t bits;
        // Copying the bytes is the well-defined way to read a float's bits. Decimal text could
        // round two close values to the same digits; the bits tell them apart, and also tell 0
        // (00000000) from -0 (80000000). A value of 1 is written as 3f800000.
        std::memcpy(&bits, &value, sizeof bits);
        std::fprintf(_file, "%08x ", static_cast<unsigned>(bits));
    }
    void Vector(const Vector3& value) {
        Float(value.x);
        Float(value.y);
        Float(value.z);
    }

    std::FILE* _file;
};

// The distribution is made anew for each call, so the generator is the only state carried from one
// draw to the next. The standard does not fix how a distribution turns random bits into a float,
// so surveys are comparable only between builds that use the same standard library.
float Uniform(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}
// Gives a magnitude between low and high with either sign, so values near zero are left out: 20
// and 300 yield -300 to -20 or 20 to 300. The sign takes a draw of its own in addition to the
// magnitude's.
float SignedUniform(std::mt19937& random, float low, float high) {
    return (random() % 2 == 0 ? 1.0f : -1.0f) * Uniform(random, low, high);
}

// One kind of segment in the survey. The name becomes the object's name and the start of its tag
// in the file; build puts a formula with drawn parameters on the object it is given.
struct Family {
    std::string name;
    std::function<void(std::mt19937&, GameObject&)> build;
    // The family's own defaults for the first case (null: the first case is drawn like the others).
    std::function<void(GameObject&)> defaults;
};

// A side of a combiner: a child object with one formula.
template <typename Formula>
Formula* Side(GameObject& combined, const char* name) {
    // Being a child keeps the side's formula off the combined object itself, where the survey
    // later looks for the formula to sample.
    GameObject* side = GameObject::Create(name, &combined.transform());
    return side->AddComponent<Formula>();
}

// Takes the two formulas but stores the objects they sit on, which is what the combiner refers to.
// The combiner is the only formula on the parent object, so looking up the formula there finds it
// and not one of its sides.
void Combine(GameObject& object, IFormulaicCurve* first, IFormulaicCurve* second) {
    auto* combiner = object.AddComponent<CurveCombiner>();
    combiner->curve1 = &first->gameObject();
    combiner->curve2 = &second->gameObject();
}

// The list decides both the order of the output and who gets which random numbers. Inside a build
// function the draws follow the order of the statements, so even swapping two assignments changes
// that case and those that come later.
std::vector<Family> Families() {
    std::vector<Family> families;
    // The length is set for the default case too, so its first case is a straight of 120 whatever
    // the component starts with.
    families.push_back({"Straight",
                        [](auto& r, auto& o) { o.template AddComponent<Straight>()->length = Uniform(r, 10, 500); },
                        [](auto& o) { o.template AddComponent<Straight>()->length = 120; }});
    families.push_back({"Circle",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<Circle>();
                            c->radius = SignedUniform(r, 20, 300);
                            c->degrees = Uniform(r, 10, 360);
                        },
                        nullptr});
    families.push_back({"Ellipse",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<Ellipse>();
                            c->radius1 = Uniform(r, 20, 300);
                            c->radius2 = Uniform(r, 20, 300);
                            c->startTheta = Uniform(r, 0, 90);
                            c->degrees = Uniform(r, 10, 270);
                        },
                        nullptr});
    families.push_back({"Helix",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<Helix>();
                            c->radius = SignedUniform(r, 50, 200);
                            c->degrees = Uniform(r, 360, 1800);
                            c->dropPerRevolution = Uniform(r, 0, 20);
                        },
                        [](auto& o) { o.template AddComponent<Helix>(); }});
    families.push_back({"SineCurve",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<SineCurve>();
                            c->length = Uniform(r, 100, 600);
                            c->offset = Uniform(r, 0, 100);
                            c->wavelength = Uniform(r, 100, 400);
                            c->amplitude = Uniform(r, 0, 40);
                            c->multiplicationFactor = Uniform(r, 0.5f, 2);
                        },
                        [](auto& o) { o.template AddComponent<SineCurve>(); }});
    families.push_back({"CrazySine",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<CrazySine>();
                            c->length = Uniform(r, 100, 600);
                            c->min_freq = Uniform(r, 0.5f, 2);
                            c->max_freq = Uniform(r, 2, 5);
                            c->base_amplitude = Uniform(r, 5, 30);
                        },
                        nullptr});
    families.push_back({"ExponentialSine",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<ExponentialSine>();
                            // Fixed, not drawn, so it takes nothing from the generator; the other
                            // parameters are drawn on a scale that suits a length of 1.
                            c->length = 1;
                            c->offset = Uniform(r, 0, 1);
                            c->wavelength = Uniform(r, 0.2f, 2);
                            c->amplitude = Uniform(r, 1, 50);
                            c->exponentialConstant = Uniform(r, 0.2f, 2);
                        },
                        nullptr});
    families.push_back({"OrthogonalSine",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<OrthogonalSine>();
                            c->length = Uniform(r, 100, 600);
                            c->offset_x = Uniform(r, 0, 100);
                            c->wavelength_x = Uniform(r, 100, 400);
                            c->amplitude_x = Uniform(r, 0, 30);
                            c->offset_y = Uniform(r, 0, 100);
                            c->wavelength_y = Uniform(r, 100, 400);
                            c->amplitude_y = Uniform(r, 0, 30);
                        },
                        nullptr});
    families.push_back({"Sinc",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<Sinc>();
                            c->length = Uniform(r, 100, 600);
                            c->wavelength1 = Uniform(r, 0.3f, 2);
                            c->wavelength2 = Uniform(r, 0.3f, 2);
                            c->amplitude = Uniform(r, 0, 40);
                        },
                        nullptr});
    families.push_back({"Figure8Curve",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<Figure8Curve>();
                            c->width = Uniform(r, 50, 200);
                            c->height = Uniform(r, 50, 200);
                            c->bridgeHeight = Uniform(r, 5, 30);
                        },
                        nullptr});
    families.push_back(
        {"PolarFigureEight",
         [](auto& r, auto& o) { o.template AddComponent<PolarFigureEight>()->size = Uniform(r, 50, 200); },
         [](auto& o) { o.template AddComponent<PolarFigureEight>(); }});
    families.push_back({"Parabola",
                        [](auto& r, auto& o) { o.template AddComponent<Parabola>()->length = Uniform(r, 10, 300); },
                        nullptr});
    // The build function draws nothing, so the cases of this family use the survey's generator
    // only for their width and roll profiles.
    families.push_back({"RandomCurve", [](auto&, auto& o) { o.template AddComponent<RandomCurve>(); }, nullptr});
    families.push_back({"CircleParabolicHeight",
                        [](auto& r, auto& o) {
                            auto* c = o.template AddComponent<CircleParabolicHeight>();
                            c->radius = SignedUniform(r, 20, 200);
                            c->degrees = Uniform(r, 30, 270);
                        },
                        [](auto& o) { o.template AddComponent<CircleParabolicHeight>(); }});
    families.push_back(
        {"BezierCurveSimple",
         [](auto& r, auto& o) {
             GameObject* start = GameObject::Create("start", &o.transform());
             GameObject* end = GameObject::Create("end", &o.transform());
             // A braced list is evaluated from left to right, so x, y and z take their draws in
             // that order. Both end points are children of the segment, which makes these offsets
             // relative to it.
             end->transform().SetLocalPosition({Uniform(r, -200, 200), Uniform(r, -30, 30), Uniform(r, 100, 400)});
             end->transform().SetLocalRotation(Quaternion::Euler(0, Uniform(r, -90, 90), 0));
             auto* c = o.template AddComponent<BezierCurveSimple>();
             c->lengthOfHandles = Uniform(r, 20, 150);
             c->startPoint = &start->transform();
             c->endPoint = &end->transform();
         },
         nullptr});
    families.push_back({"CurveCombiner",
                        [](auto& r, auto& o) {
                            auto* straight = Side<Straight>(o, "a");
                            straight->length = Uniform(r, 100, 400);
                            auto* circle = Side<Circle>(o, "b");
                            circle->radius = Uniform(r, 50, 200);
                            circle->degrees = Uniform(r, 30, 180);
                            // Comes last, once both sides have their parameters.
                            Combine(o, straight, circle);
                        },
                        nullptr});
    // The shipped tracks' combiners: a shape blended into a straight run, of its length or not.
    families.push_back({"SineIntoStraight",
                        [](auto& r, auto& o) {
                            auto* sine = Side<SineCurve>(o, "a");
                            sine->length = Uniform(r, 100, 600);
                            sine->offset = Uniform(r, 0, 100);
                            sine->wavelength = SignedUniform(r, 50, 400);
                            sine->amplitude = Uniform(r, 0, 40);
                            sine->multiplicationFactor = Uniform(r, 0.5f, 2);
                            auto* straight = Side<Straight>(o, "b");
                            // One draw decides whether the straight has the sine's length or one
                            // of its own, so that both equal and unequal sides are covered. The
                            // second outcome takes a further draw, so the number of draws differs
                            // from case to case.
                            straight->length = r() % 2 ? sine->length : Uniform(r, 100, 600);
                            Combine(o, sine, straight);
                        },
                        nullptr});
    families.push_back({"CrazySineIntoStraight",
                        [](auto& r, auto& o) {
                            auto* sine = Side<CrazySine>(o, "a");
                            sine->length = Uniform(r, 100, 600);
                            sine->min_freq = Uniform(r, 0.5f, 2);
                            sine->max_freq = Uniform(r, 2, 5);
                            // Signed, unlike the amplitude of the plain CrazySine family, so
                            // blends that start out to either side are covered.
                            sine->base_amplitude = SignedUniform(r, 5, 30);
                            auto* straight = Side<Straight>(o, "b");
                            straight->length = r() % 2 ? sine->length : Uniform(r, 100, 600);
                            Combine(o, sine, straight);
                        },
                        nullptr});
    families.push_back({"SincIntoStraight",
                        [](auto& r, auto& o) {
                            auto* sinc = Side<Sinc>(o, "a");
                            sinc->length = Uniform(r, 100, 600);
                            // Only the first wavelength may be negative; its magnitude stays at
                            // 0.3 or more, which keeps it away from zero.
                            sinc->wavelength1 = SignedUniform(r, 0.3f, 2);
                            sinc->wavelength2 = Uniform(r, 0.3f, 2);
                            sinc->amplitude = Uniform(r, 0, 40);
                            auto* straight = Side<Straight>(o, "b");
                            straight->length = r() % 2 ? sinc->length : Uniform(r, 100, 600);
                            Combine(o, sinc, straight);
                        },
                        nullptr});
    return families;
}

// Picks one of six width profiles from the remainder of kind, so a running case number cycles
// through them: 1 gives WidthFixed, 5 gives WidthSmooth and 6 is WidthLinear again. The profiles
// take different numbers of draws, so changing the order of the cases changes the random numbers
// of everything after them.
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
        // The range starts at 0, so very narrow segments are part of the survey.
        width->width = Uniform(r, 0, 40);
        return width;
    }
    case 2: {
        auto width = std::make_unique<WidthSine>();
        width->amplitude = Uniform(r, 0, 8);
        // The offset starts where the amplitude's range ends, at 8, so the swing is not larger
        // than the offset it is drawn with.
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
    // Remainder 5. Being the default, it also guarantees that the function returns a profile on
    // every path.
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

// Picks a roll profile from the remainder of kind by five. Two of the five remainders give no
// roll, so unrolled segments are the most frequent, and these take no draws.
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
        // Fixed at 1 like the length of ExponentialSine, while the wavelength is drawn around it.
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

// Runs in three stages: single segments of every family, then the explicit curves, then
// whole-track operations on segments kept from the first stage. One generator runs through the
// first two stages, and the third draws nothing.
void Survey(SurveyWriter& out) {
    // Created before any object and kept to the end, since the objects of the first stage are used
    // again in the last.
    engine::World world;
    // A fixed seed, and a generator whose output the standard defines exactly, so each run starts
    // from the same sequence.
    std::mt19937 random(424242);
    // One plain case and 51 with drawn profiles.
    constexpr int kCasesPerFamily = 52;
    // The first segments of the families, kept for the whole-track operations below.
    std::vector<CurveDefinitionPtr> definitions;
    // Runs parallel to definitions: the object at an index carries the transform for the points at
    // the same index. Both are appended to together below.
    std::vector<GameObject*> objects;
    for (const Family& family : Families()) {
        for (int trial = 0; trial < kCasesPerFamily; ++trial) {
            GameObject* object = GameObject::Create(family.name);
            std::unique_ptr<IFormulaicWidth> width;
            std::unique_ptr<IFormulaicRotation> roll;
            if (trial == 0) {
                if (family.defaults) {
                    family.defaults(*object);
                } else {
                    family.build(random, *object);
                }
                // The plain case keeps the default width and no roll, and neither takes a draw.
                width = std::make_unique<WidthFixed>();
                roll = std::make_unique<RotationIdentity>();
            } else {
                family.build(random, *object);
                width = MakeWidth(random, trial);
                // The width follows the case number, and the roll is shifted by one more in each
                // round of six, so the pairs change. Case 1 has WidthFixed with no roll; case 7
                // has WidthFixed again, but 7 / 6 + 7 is 8, and the remainder 3 gives
                // RotationSine. Cases 1, 7, 13, 19 and 25 take WidthFixed through all five roll
                // choices.
                roll = MakeRoll(random, trial / 6 + trial);
            }
            // Looked up through the interface, because the build functions return nothing and the
            // concrete type differs by family.
            auto* curve = object->GetComponent<IFormulaicCurve>();
            // Comes after the parameters are set and before the sampling, as in the explicit stage
            // below.
            curve->Init();
            CurvePointList points = Utils::ComputeAllVectors(*curve, *roll, *width);
            // Tags look like Circle#3, so a difference between two files can be traced to a family
            // and a case.
            out.Write(family.name + "#" + std::to_string(trial), points);
            // Keeps the plain case and the first two drawn ones of each family. Their points are
            // already written by now, so what the last stage does to them cannot alter those
            // lines.
            if (trial < 3) {
                auto definition = std::make_shared<CurveDefinition>();
                definition->curvePoints = points;
                definitions.push_back(definition);
                objects.push_back(object);
            }
        }
    }
    // Explicit curves take a width profile but no roll. The ten rounds go through the six width
    // profiles once and then the first four again.
    for (int trial = 0; trial < 10; ++trial) {
        GameObject* object = GameObject::Create("explicit");
        GameObject* end = GameObject::Create("end", &object->transform());
        end->transform().SetLocalPosition(
            {Uniform(random, -200, 200), Uniform(random, -30, 30), Uniform(random, 100, 400)});
        end->transform().SetLocalRotation(
            Quaternion::Euler(Uniform(random, -20, 20), Uniform(random, -90, 90), Uniform(random, -30, 30)));
        auto* bezier = object->AddComponent<BezierCurveExplicit>();
        bezier->lengthOfHandles = Uniform(random, 20, 150);
        // Only the end point is set, unlike BezierCurveSimple above, which is given a start point
        // as well.
        bezier->endPoint = &end->transform();
        bezier->Init();
        // Drawn once per round and shared by both explicit curves, so the second one takes no
        // draws for its width.
        std::unique_ptr<IFormulaicWidth> width = MakeWidth(random, trial);
        out.Write("BezierExplicit", Utils::ComputeAllVectorsExplicit(*bezier, *width));
        // Used as a plain local object without a game object, whereas the Bezier curve is a
        // component and refers to a transform.
        CircleParabolicHeightExplicit turn;
        turn.radius = SignedUniform(random, 20, 200);
        turn.degrees = Uniform(random, 30, 270);
        turn.Init();
        out.Write("CPHExplicit", Utils::ComputeAllVectorsExplicit(turn, *width));
    }
    // Three segments are kept per family, so 31 takes in all of those from the first ten families,
    // Straight to Figure8Curve, and the plain PolarFigureEight as the last one.
    constexpr std::size_t kPlaced = 31;
    // Puts each segment after the one before it, starting from the first, which stays where it is.
    // The order matters: a segment has to be in its final place before the next is attached to it.
    // The bound stops at 29, because i + 1 is used as an index too.
    for (std::size_t i = 0; i + 1 < kPlaced; ++i) {
        Utils::PlaceAfterCurve(objects[i]->transform(), *definitions[i], objects[i + 1]->transform(),
                               *definitions[i + 1]);
    }
    // A separate loop, because the conversion goes through each object's transform and that has to
    // be final first. The definitions are changed in place, so from here on they hold world
    // positions.
    for (std::size_t i = 0; i < kPlaced; ++i) {
        Utils::ConvertLocalCurveDefinitionToGlobal(objects[i]->transform(), *definitions[i]);
        out.Write("global", definitions[i]->curvePoints);
    }
    // Makes six pieces of five neighbouring segments, starting at 0, 5 and so on up to 25. These
    // use the segments 0 to 29; the last placed one, 30, appears only in the global output.
    for (std::size_t start = 0; start + 5 < kPlaced; start += 5) {
        std::vector<CurveDefinitionPtr> piece(definitions.begin() + static_cast<std::ptrdiff_t>(start),
                                              definitions.begin() + static_cast<std::ptrdiff_t>(start + 5));
        CurveDefinitionPtr combined = Utils::CombineCurveDefinitions(piece);
        // Works on the combined definition in place and comes before it is written, so the lines
        // below and the operations after them include its effect.
        Utils::GenerateRacingLine(*combined);
        out.Write("combined", combined->curvePoints);
        // Resampled at a coarse spacing and at a finer one that is not a whole number, both from
        // the same combined points.
        out.Write("equi10", Utils::GenerateEquidistantPoints(combined->curvePoints, 10.0f));
        out.Write("equi3.7", Utils::GenerateEquidistantPoints(combined->curvePoints, 3.7f));
        // Takes the fourth and fifth points, so a combined piece needs at least five of them. The
        // fraction 0.3 is off the middle, so swapping the two ends would show in the result.
        CurvePointPtr between =
            Utils::InterpolateBetweenTwoPoints(combined->curvePoints[3], combined->curvePoints[4], 0.3f);
        // Wrapped in a list of one so that it goes through the same writer and gets the same
        // format.
        out.Write("interp", CurvePointList{between});
    }
}

} // namespace
} // namespace curves

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: curves_survey FILE\n");
        return 2;
    }
    // Opening for writing empties an existing file, so the survey to compare against needs a
    // different name.
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
        return 1;
    }
    // Set before the survey starts, so info lines from building hundreds of segments stay off the
    // console.
    engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
    curves::SurveyWriter writer(file);
    curves::Survey(writer);
    // Closing writes out what is still buffered, so a disk that fills up at the very end is
    // noticed here and gives exit code 1.
    return std::fclose(file) == 0 ? 0 : 1;
}
