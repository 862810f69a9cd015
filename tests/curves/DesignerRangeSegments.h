/*
 * Supplies named recipes that turn an empty game object into a curve with randomly drawn
 * parameters. The caller passes in both the generator and the object; a recipe adds the
 * components, fills their fields and leaves the call to Init to the caller. Randomness in the
 * fields comes from that generator alone, so the same seed and the same order of recipes repeat
 * the same parameters. The sampler survey runs one generator through the whole list, so adding,
 * dropping or reordering a draw shifts the values of the segments after it.
 */
#pragma once

// Segments of every formula family with parameters drawn in the designers' ranges, for the
// sampler's property tests and the survey of sampled points (bench/curves/SamplerSurvey.cpp).
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/math/Quaternion.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace curves::testing {

// The survey puts the name in front of each case's points, as in Helix#0, so a renamed segment
// changes the survey's text even when no point moves.
struct Segment {
    std::string name;
    std::function<void(std::mt19937&, engine::GameObject&)> build;
};

// The distribution is made afresh for each call and keeps nothing between calls, so all state lies
// in the generator. Low must not exceed high. How random bits become a float is left to the
// standard library, so a seed repeats exact values just within one library.
inline float Uniform(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}
// Takes two steps from the generator's sequence, the sign and then the size. With 20 and 300 the
// result lies in 20 to 300 or -300 to -20, so a radius drawn here never comes near zero.
inline float SignedUniform(std::mt19937& random, float low, float high) {
    // The sign is drawn first, whatever order a compiler works out the operands of a product in.
    const float sign = random() % 2 == 0 ? 1.0f : -1.0f;
    return sign * Uniform(random, low, high);
}

// One segment of every family (and combiners of a straight and a circle, of a sine and a straight,
// and of an ellipse and a helix), its parameters drawn from the designers' ranges.
inline std::vector<Segment> DesignerRangeSegments() {
    // The lambdas take auto parameters, which makes o a dependent type, hence the template keyword
    // before AddComponent; calls through a plain GameObject pointer go without it. The Parabola
    // and RandomCurve entries draw nothing from the generator.
    return {
        {"Straight", [](auto& r, auto& o) { o.template AddComponent<Straight>()->length = Uniform(r, 10, 500); }},
        {"Circle",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<Circle>();
             c->radius = SignedUniform(r, 20, 300);
             c->degrees = Uniform(r, 10, 360);
         }},
        {"Ellipse",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<Ellipse>();
             c->radius1 = Uniform(r, 20, 300);
             c->radius2 = Uniform(r, 20, 300);
             c->startTheta = Uniform(r, 0, 90);
             c->degrees = Uniform(r, 10, 270);
         }},
        {"Helix",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<Helix>();
             c->radius = SignedUniform(r, 50, 200);
             // One to five full turns.
             c->degrees = Uniform(r, 360, 1800);
             c->dropPerRevolution = Uniform(r, 0, 20);
         }},
        {"SineCurve",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<SineCurve>();
             c->length = Uniform(r, 100, 600);
             c->offset = Uniform(r, 0, 100);
             c->wavelength = Uniform(r, 100, 400);
             c->amplitude = Uniform(r, 0, 40);
             c->multiplicationFactor = Uniform(r, 0.5f, 2);
         }},
        {"CrazySine",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<CrazySine>();
             c->length = Uniform(r, 100, 600);
             // The two frequency ranges meet at 2, so min_freq does not exceed max_freq whatever
             // is drawn.
             c->min_freq = Uniform(r, 0.5f, 2);
             c->max_freq = Uniform(r, 2, 5);
             c->base_amplitude = Uniform(r, 5, 30);
         }},
        {"ExponentialSine",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<ExponentialSine>();
             // Length stays at 1 here, and offset and wavelength are drawn on that scale: a
             // wavelength runs from a fifth of the length to twice the length.
             c->length = 1;
             c->offset = Uniform(r, 0, 1);
             c->wavelength = Uniform(r, 0.2f, 2);
             c->amplitude = Uniform(r, 1, 50);
             c->exponentialConstant = Uniform(r, 0.2f, 2);
         }},
        {"OrthogonalSine",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<OrthogonalSine>();
             c->length = Uniform(r, 100, 600);
             // The x and y waves get separate draws, so their offsets, wavelengths and amplitudes
             // vary independently.
             c->offset_x = Uniform(r, 0, 100);
             c->wavelength_x = Uniform(r, 100, 400);
             c->amplitude_x = Uniform(r, 0, 30);
             c->offset_y = Uniform(r, 0, 100);
             c->wavelength_y = Uniform(r, 100, 400);
             c->amplitude_y = Uniform(r, 0, 30);
         }},
        {"Sinc",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<Sinc>();
             c->length = Uniform(r, 100, 600);
             // The lower limit keeps both wavelengths clear of zero, while the amplitude below may
             // be drawn as zero.
             c->wavelength1 = Uniform(r, 0.3f, 2);
             c->wavelength2 = Uniform(r, 0.3f, 2);
             c->amplitude = Uniform(r, 0, 40);
         }},
        {"Figure8Curve",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<Figure8Curve>();
             c->width = Uniform(r, 50, 200);
             c->height = Uniform(r, 50, 200);
             c->bridgeHeight = Uniform(r, 5, 30);
         }},
        {"PolarFigureEight",
         [](auto& r, auto& o) { o.template AddComponent<PolarFigureEight>()->size = Uniform(r, 50, 200); }},
        {"Parabola", [](auto&, auto& o) { o.template AddComponent<Parabola>()->length = 100; }},
        {"RandomCurve", [](auto&, auto& o) { o.template AddComponent<RandomCurve>(); }},
        {"CircleParabolicHeight",
         [](auto& r, auto& o) {
             auto* c = o.template AddComponent<CircleParabolicHeight>();
             c->radius = SignedUniform(r, 20, 200);
             c->degrees = Uniform(r, 30, 270);
         }},
        {"BezierCurveSimple",
         [](auto& r, auto& o) {
             engine::GameObject* start = engine::GameObject::Create("start", &o.transform());
             engine::GameObject* end = engine::GameObject::Create("end", &o.transform());
             // Elements of a braced list are evaluated left to right, so x, y and z are drawn in
             // that order with every compiler. Arguments of an ordinary call have no such
             // guarantee.
             end->transform().SetLocalPosition({Uniform(r, -200, 200), Uniform(r, -30, 30), Uniform(r, 100, 400)});
             // A single draw among the arguments, so their evaluation order cannot change the
             // sequence.
             end->transform().SetLocalRotation(engine::Quaternion::Euler(0, Uniform(r, -90, 90), 0));
             auto* c = o.template AddComponent<BezierCurveSimple>();
             c->lengthOfHandles = Uniform(r, 20, 150);
             // The curve holds pointers to the children's transforms, so both children have to
             // outlive its use.
             c->startPoint = &start->transform();
             c->endPoint = &end->transform();
         }},
        {"CurveCombiner",
         [](auto& r, auto& o) {
             // Each side sits on a child object of its own, and o itself receives just the
             // combiner, so the curve a caller fetches from o is the blend and not one of its
             // sides.
             engine::GameObject* a = engine::GameObject::Create("a", &o.transform());
             a->AddComponent<Straight>()->length = Uniform(r, 100, 400);
             engine::GameObject* b = engine::GameObject::Create("b", &o.transform());
             auto* circle = b->AddComponent<Circle>();
             circle->radius = Uniform(r, 50, 200);
             circle->degrees = Uniform(r, 30, 180);
             auto* c = o.template AddComponent<CurveCombiner>();
             c->curve1 = a;
             c->curve2 = b;
         }},
        // How the tracks use a combiner: a shape in the middle, blended into a straight run at both ends.
        {"CurveCombiner of a sine and a straight",
         [](auto& r, auto& o) {
             engine::GameObject* a = engine::GameObject::Create("a", &o.transform());
             auto* sine = a->AddComponent<SineCurve>();
             // Offset and multiplicationFactor keep their defaults here, unlike in the plain
             // SineCurve entry.
             sine->length = Uniform(r, 100, 600);
             sine->wavelength = Uniform(r, 100, 400);
             sine->amplitude = Uniform(r, 0, 40);
             engine::GameObject* b = engine::GameObject::Create("b", &o.transform());
             b->AddComponent<Straight>()->length = Uniform(r, 100, 400);
             auto* c = o.template AddComponent<CurveCombiner>();
             c->curve1 = a;
             c->curve2 = b;
         }},
        // Two shapes that both bend, one of them climbing.
        {"CurveCombiner of an ellipse and a helix",
         [](auto& r, auto& o) {
             engine::GameObject* a = engine::GameObject::Create("a", &o.transform());
             auto* ellipse = a->AddComponent<Ellipse>();
             ellipse->radius1 = Uniform(r, 20, 300);
             ellipse->radius2 = Uniform(r, 20, 300);
             // No startTheta is drawn, so the ellipse starts from its default angle.
             ellipse->degrees = Uniform(r, 10, 270);
             engine::GameObject* b = engine::GameObject::Create("b", &o.transform());
             auto* helix = b->AddComponent<Helix>();
             helix->radius = SignedUniform(r, 50, 200);
             // One or two turns at most, against up to five for the helix on its own;
             // dropPerRevolution keeps its default.
             helix->degrees = Uniform(r, 360, 720);
             auto* c = o.template AddComponent<CurveCombiner>();
             c->curve1 = a;
             c->curve2 = b;
         }},
    };
}

} // namespace curves::testing
