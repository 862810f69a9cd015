/*
 * Checks and prepares the shape formulas, then repeats their positions in double precision. Init
 * derives the values that the position functions read, such as control points and centres, so it
 * has to run before sampling and again after a field changes. Validate returns the first problem
 * found, or nullopt. BaseFrames calls the double versions to find the end tangents from two
 * positions a tiny step of s apart, one of them just outside 0 to 1. A change to a
 * single-precision formula must therefore be made here too.
 */
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>

#include <cmath>
#include <unordered_set>

namespace curves {

using engine::Mathf;
using engine::Vector3;

namespace {

constexpr float kTwoPi = 2.0f * Mathf::PI;

std::optional<std::string> NonZero(float value, const char* field) {
    if (value == 0.0f) {
        return std::string(field) + ": must not be 0";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> SineCurve::Validate() const {
    return NonZero(wavelength, "wavelength");
}

std::optional<std::string> CrazySine::Validate() const {
    if (auto problem = NonZero(min_freq, "min_freq")) {
        return problem;
    }
    if (auto problem = NonZero(max_freq, "max_freq")) {
        return problem;
    }
    // The amplitude is divided by the frequency, which sweeps the whole range between the two.
    if ((min_freq < 0.0f) != (max_freq < 0.0f)) {
        return "max_freq: must have the sign of min_freq, or the frequency passes through 0";
    }
    return std::nullopt;
}

std::optional<std::string> ExponentialSine::Validate() const {
    if (auto problem = NonZero(wavelength, "wavelength")) {
        return problem;
    }
    return NonZero(exponentialConstant, "exponentialConstant");
}

std::optional<std::string> OrthogonalSine::Validate() const {
    if (auto problem = NonZero(wavelength_x, "wavelength_x")) {
        return problem;
    }
    return NonZero(wavelength_y, "wavelength_y");
}

std::optional<std::string> Sinc::Validate() const {
    if (auto problem = NonZero(wavelength1, "wavelength1")) {
        return problem;
    }
    return NonZero(wavelength2, "wavelength2");
}

// Replaces whatever length held, so that s from 0 to 1 makes one full turn. The offset cancels the
// height at s = 0, where the cosine is 1, and the curve starts at the origin.
void Figure8Curve::Init() {
    length = kTwoPi;
    amplitude_offset = {0.0f, bridgeHeight, 0.0f};
}

float PolarFigureEight::GetLength() const {
    return kTwoPi;
}

// The centre comes first because the arm is measured from it; centre plus arm gives back
// initialPosition. A negative radius puts the centre on the other side. The axis must have unit
// length for the half-angle rotation in GetPrecisePositionAtDistance.
void CircleParabolicHeight::Init() {
    centreOfCurve = initialPosition + initialRightVector * radius;
    curveArm = initialPosition - centreOfCurve;
    turnAxis = initialUpVector.Normalized();
}

float CircleParabolicHeight::GetLength() const {
    // The arc of the flat circle, leaving out the rise and fall: 90 degrees at radius 100 gives
    // about 157.
    return degrees * Mathf::Deg2Rad * std::fabs(radius);
}

void BezierCurveSimple::Init() {
    // Positions are local to the markers' parents, the handle directions the markers' world forward axes.
    p0 = startPoint != nullptr ? startPoint->LocalPosition() : Vector3::Zero();
    Vector3 startForward = startPoint != nullptr ? startPoint->Forward() : Vector3::Forward();
    p1 = p0 + lengthOfHandles * startForward;
    p3 = endPoint != nullptr ? endPoint->LocalPosition() : Vector3::Zero();
    Vector3 endForward = endPoint != nullptr ? endPoint->Forward() : Vector3::Forward();
    // The end handle points backwards, so the curve arrives along endForward just as it leaves
    // along startForward. The markers are read once, here; moving one later changes nothing until
    // Init runs again.
    p2 = p3 - lengthOfHandles * endForward;
}

std::optional<std::string> BezierCurveSimple::Validate() const {
    if (startPoint == nullptr) {
        return "startPoint: must name a marker object";
    }
    if (endPoint == nullptr) {
        return "endPoint: must name a marker object";
    }
    return std::nullopt;
}

// Returns the first formula on the object other than `except`, or null. The exception lets a
// combiner sit on the same object as a curve it combines without finding itself.
const IFormulaicCurve* FindShapeFormula(const engine::GameObject* object, const IFormulaicCurve* except) {
    if (object == nullptr) {
        return nullptr;
    }
    for (const IFormulaicCurve* formula : object->GetComponents<IFormulaicCurve>()) {
        if (formula != except) {
            return formula;
        }
    }
    return nullptr;
}

// Keeps plain pointers, which are valid only while the two objects keep those components. The
// formulas' own Init is not called here.
void CurveCombiner::Init() {
    _formula1 = FindShapeFormula(curve1, this);
    _formula2 = FindShapeFormula(curve2, this);
}

Vector3 CurveCombiner::GetLocalPositionAtDistance(float s) const {
    // Unchecked resources may lack a formula: such a side counts as the origin rather than crashing.
    Vector3 first = _formula1 != nullptr ? _formula1->GetLocalPositionAtDistance(s) : Vector3::Zero();
    Vector3 second = _formula2 != nullptr ? _formula2->GetLocalPositionAtDistance(s) : Vector3::Zero();
    return first + Weight(s) * (second - first);
}

std::optional<std::string> CurveCombiner::Validate() const {
    const char* names[] = {"curve1", "curve2"};
    engine::GameObject* objects[] = {curve1, curve2};
    for (int i = 0; i < 2; ++i) {
        // Looks the formula up afresh instead of reading _formula1 and _formula2, so the check
        // does not depend on Init having run.
        const IFormulaicCurve* formula = FindShapeFormula(objects[i], this);
        if (formula == nullptr) {
            return std::string(names[i]) + ": must name an object with a shape formula";
        }
        // A combiner that reaches itself would recurse without end when sampled.
        std::unordered_set<const IFormulaicCurve*> visited{this};
        std::vector<const IFormulaicCurve*> pending{formula};
        while (!pending.empty()) {
            const IFormulaicCurve* next = pending.back();
            pending.pop_back();
            // `this` is in the set from the start, so meeting it again means a loop. Another
            // formula met twice, such as a curve shared by two inner combiners, is no problem and
            // is not walked again.
            if (!visited.insert(next).second) {
                if (next == this) {
                    return std::string(names[i]) + ": combines this combiner with itself";
                }
                continue;
            }
            if (const auto* combiner = dynamic_cast<const CurveCombiner*>(next)) {
                for (engine::GameObject* object : {combiner->curve1, combiner->curve2}) {
                    // Leaves out the inner combiner, as that combiner's own Init does, so the walk
                    // follows the links that sampling uses. `this` can still be found and
                    // reported.
                    if (const IFormulaicCurve* inner = FindShapeFormula(object, combiner)) {
                        pending.push_back(inner);
                    }
                }
            }
        }
    }
    return std::nullopt;
}

Vector3 Sine::GetLocalPositionAtDistance(float s) const {
    return {amplitude * std::sin((offset + s) * kTwoPi / wavelength), 0.0f, s};
}

} // namespace curves

// The families' formulas once more in double precision, for the end tangents' probes; each follows
// its single-precision formula in ShapeFormulas.h step for step.
namespace curves {

namespace {

constexpr double kPreciseFullTurn = 6.283185307179586;
constexpr double kPreciseDeg2Rad = 0.017453292519943295;

PrecisePosition operator+(const PrecisePosition& a, const PrecisePosition& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
PrecisePosition operator-(const PrecisePosition& a, const PrecisePosition& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
PrecisePosition operator*(double k, const PrecisePosition& v) {
    return {k * v.x, k * v.y, k * v.z};
}
PrecisePosition Precise(const Vector3& v) {
    return {v.x, v.y, v.z};
}
PrecisePosition Cross(const PrecisePosition& a, const PrecisePosition& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Sign(float value) {
    return value >= 0.0f ? 1.0 : -1.0;
}
double Clamp01(double value) {
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

} // namespace

// The fallback for a formula without its own double version. It is coarser: floats just above 1
// are about 0.00000012 apart, some 1% of the tangent probe's step, and the position is rounded as
// well.
PrecisePosition IFormulaicCurve::GetPrecisePositionAtDistance(double s) const {
    return Precise(GetLocalPositionAtDistance(static_cast<float>(s)));
}

PrecisePosition Straight::GetPrecisePositionAtDistance(double s) const {
    return {0.0, 0.0, length * s};
}

// Starts at (0, 0, radius), not the origin; SegmentPoints subtracts the first position later. The
// sign makes both directions set off along +x for positive degrees: with 90 degrees, radius 50
// runs from z = 50 to (50, 0, 0) and radius −50 from z = −50 to the same point.
PrecisePosition Circle::GetPrecisePositionAtDistance(double s) const {
    double theta = degrees * Sign(radius) * s * kPreciseDeg2Rad;
    return {radius * std::sin(theta), 0.0, radius * std::cos(theta)};
}

PrecisePosition Ellipse::GetPrecisePositionAtDistance(double s) const {
    double theta = (startTheta + degrees * s) * kPreciseDeg2Rad;
    return {radius1 * std::sin(theta), 0.0, radius2 * std::cos(theta)};
}

PrecisePosition Helix::GetPrecisePositionAtDistance(double s) const {
    double theta = degrees * Sign(radius) * s * kPreciseDeg2Rad;
    // theta carries the sign of radius, and so does the height: 720 degrees with dropPerRevolution
    // −10 end at y = −20 for a positive radius and +20 for a negative one.
    return {radius * std::sin(theta), dropPerRevolution * theta / kPreciseFullTurn, radius * std::cos(theta)};
}

PrecisePosition SineCurve::GetPrecisePositionAtDistance(double s) const {
    // multiplicationFactor stretches z alone. Length 100, wavelength 50 and factor 2 give two
    // waves over 200 units of z.
    return {amplitude * std::sin((length * s + offset) * kPreciseFullTurn / wavelength), 0.0,
            length * s * multiplicationFactor};
}

PrecisePosition CrazySine::GetPrecisePositionAtDistance(double s) const {
    // The frequency holds at its end values outside 0 to 1, while the sine and z go on with the
    // raw s, so the probes beyond the ends still see movement.
    double f = min_freq + Clamp01(s) * (max_freq - min_freq);
    return {base_amplitude / f * std::sin(kPreciseFullTurn * f * s), 0.0, length * s};
}

PrecisePosition ExponentialSine::GetPrecisePositionAtDistance(double s) const {
    return {amplitude * std::exp(-s / exponentialConstant) +
                0.1 * amplitude * std::sin((offset + s) * kPreciseFullTurn / wavelength),
            0.0, s};
}

PrecisePosition OrthogonalSine::GetPrecisePositionAtDistance(double s) const {
    double d = length * s;
    return {amplitude_x * std::sin((d + offset_x) * kPreciseFullTurn / wavelength_x),
            amplitude_y * std::sin((d + offset_y) * kPreciseFullTurn / wavelength_y), d};
}

PrecisePosition Sinc::GetPrecisePositionAtDistance(double s) const {
    return {amplitude * std::sin(kPreciseFullTurn * s / wavelength1) * std::cos(kPreciseFullTurn * s / wavelength2),
            0.0, length * s};
}

// The curve crosses itself in plan at a = 0 and a = π, where the cosine puts the two passes 2 ·
// bridgeHeight apart.
PrecisePosition Figure8Curve::GetPrecisePositionAtDistance(double s) const {
    double a = length * s;
    return PrecisePosition{width * std::sin(a), bridgeHeight * std::cos(a), height * std::sin(2.0 * a)} -
           Precise(amplitude_offset);
}

PrecisePosition PolarFigureEight::GetPrecisePositionAtDistance(double s) const {
    double a = kPreciseFullTurn * s;
    double r = size * (std::cos(2.0 * a) + 1.0);
    double x = r * std::cos(a);
    double y = 20.0 * std::sin(a);
    // r is never negative and falls to 0 at a quarter turn. Flipping z where x is negative carries
    // the curve straight on through the centre instead of turning it back. The two passes there
    // are at y = 20 and y = −20.
    double z = x >= 0.0 ? r * std::sin(a) : -r * std::sin(a);
    return {x, y, z};
}

PrecisePosition Parabola::GetPrecisePositionAtDistance(double s) const {
    double t = s - 60.0;
    return {0.03 * t * t, 0.0, 3.0 * t};
}

PrecisePosition RandomCurve::GetPrecisePositionAtDistance(double s) const {
    // Nothing here is random: the same s gives the same point.
    return {200.0 * std::sin(0.01 * s), 0.0, s};
}

PrecisePosition CircleParabolicHeight::GetPrecisePositionAtDistance(double s) const {
    double alpha = degrees * s * Sign(radius);
    double half = alpha * kPreciseDeg2Rad * 0.5;
    // The arm turned about the axis: q·(v, 0)·conjugate(q), as Quaternion applies it.
    PrecisePosition axis = std::sin(half) * Precise(turnAxis);
    PrecisePosition arm = Precise(curveArm);
    PrecisePosition t = 2.0 * Cross(axis, arm);
    PrecisePosition turned = arm + std::cos(half) * t + Cross(axis, t);
    // Added along +y whatever the axis is. It is 15 at alpha = 0, so the curve starts 15 above
    // initialPosition, and falls to −7.5 at 60 degrees.
    double rise = 10.0 * std::cos(2.0 * alpha * kPreciseDeg2Rad) + 5.0 * std::cos(4.0 * alpha * kPreciseDeg2Rad);
    return Precise(centreOfCurve) + turned + PrecisePosition{0.0, rise, 0.0};
}

// s is deliberately unclamped: clamping would put both probes at an end on the same point and
// leave ProbedDirection with a zero tangent. At s = 0.5 the four points weigh 1/8, 3/8, 3/8 and
// 1/8.
PrecisePosition BezierCurveSimple::GetPrecisePositionAtDistance(double s) const {
    double u = 1.0 - s;
    return u * u * u * Precise(p0) + 3.0 * u * u * s * Precise(p1) + 3.0 * u * s * s * Precise(p2) +
           s * s * s * Precise(p3);
}

PrecisePosition CurveCombiner::GetPrecisePositionAtDistance(double s) const {
    PrecisePosition first = _formula1 != nullptr ? _formula1->GetPrecisePositionAtDistance(s) : PrecisePosition{};
    PrecisePosition second = _formula2 != nullptr ? _formula2->GetPrecisePositionAtDistance(s) : PrecisePosition{};
    // Weight 1 is the second curve. It holds up to s = 1/6 and again from 5/6, the first curve
    // holds from 1/3 to 2/3, and s = 0.25 is an even mix.
    double weight = Clamp01(std::cos(kPreciseFullTurn * s) + 0.5);
    return first + weight * (second - first);
}

} // namespace curves
