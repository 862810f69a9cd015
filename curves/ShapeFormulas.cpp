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

Vector3 CubicBezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float s) {
    float u = 1.0f - s;
    return u * u * u * p0 + 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s * p3;
}

} // namespace

Vector3 Straight::GetLocalPositionAtDistance(float s) const {
    return {0.0f, 0.0f, length * s};
}

Vector3 Circle::GetLocalPositionAtDistance(float s) const {
    float theta = degrees * Mathf::Sign(radius) * s * Mathf::Deg2Rad;
    return {radius * std::sin(theta), 0.0f, radius * std::cos(theta)};
}

Vector3 Ellipse::GetLocalPositionAtDistance(float s) const {
    float theta = (startTheta + degrees * s) * Mathf::Deg2Rad;
    return {radius1 * std::sin(theta), 0.0f, radius2 * std::cos(theta)};
}

Vector3 Helix::GetLocalPositionAtDistance(float s) const {
    float theta = degrees * Mathf::Sign(radius) * s * Mathf::Deg2Rad;
    return {radius * std::sin(theta), dropPerRevolution * theta / kTwoPi, radius * std::cos(theta)};
}

Vector3 SineCurve::GetLocalPositionAtDistance(float s) const {
    return {amplitude * std::sin((length * s + offset) * kTwoPi / wavelength), 0.0f, length * s * multiplicationFactor};
}

std::optional<std::string> SineCurve::Validate() const {
    return NonZero(wavelength, "wavelength");
}

Vector3 CrazySine::GetLocalPositionAtDistance(float s) const {
    float f = min_freq + Mathf::Clamp01(s) * (max_freq - min_freq);
    return {base_amplitude / f * std::sin(kTwoPi * f * s), 0.0f, length * s};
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

Vector3 ExponentialSine::GetLocalPositionAtDistance(float s) const {
    return {amplitude * std::exp(-s / exponentialConstant) +
                0.1f * amplitude * std::sin((offset + s) * kTwoPi / wavelength),
            0.0f, s};
}

std::optional<std::string> ExponentialSine::Validate() const {
    if (auto problem = NonZero(wavelength, "wavelength")) {
        return problem;
    }
    return NonZero(exponentialConstant, "exponentialConstant");
}

Vector3 OrthogonalSine::GetLocalPositionAtDistance(float s) const {
    float d = length * s;
    return {amplitude_x * std::sin((d + offset_x) * kTwoPi / wavelength_x),
            amplitude_y * std::sin((d + offset_y) * kTwoPi / wavelength_y), d};
}

std::optional<std::string> OrthogonalSine::Validate() const {
    if (auto problem = NonZero(wavelength_x, "wavelength_x")) {
        return problem;
    }
    return NonZero(wavelength_y, "wavelength_y");
}

Vector3 Sinc::GetLocalPositionAtDistance(float s) const {
    return {amplitude * std::sin(kTwoPi * s / wavelength1) * std::cos(kTwoPi * s / wavelength2), 0.0f, length * s};
}

std::optional<std::string> Sinc::Validate() const {
    if (auto problem = NonZero(wavelength1, "wavelength1")) {
        return problem;
    }
    return NonZero(wavelength2, "wavelength2");
}

void Figure8Curve::Init() {
    length = kTwoPi;
    amplitude_offset = {0.0f, bridgeHeight, 0.0f};
}

Vector3 Figure8Curve::GetLocalPositionAtDistance(float s) const {
    float a = length * s;
    return Vector3{width * std::sin(a), bridgeHeight * std::cos(a), height * std::sin(2.0f * a)} - amplitude_offset;
}

Vector3 PolarFigureEight::GetLocalPositionAtDistance(float s) const {
    float a = kTwoPi * s;
    float r = size * (std::cos(2.0f * a) + 1.0f);
    float x = r * std::cos(a);
    float y = 20.0f * std::sin(a);
    // The back lobe mirrors its depth so that the two loops cross instead of overlapping.
    float z = x >= 0.0f ? r * std::sin(a) : -r * std::sin(a);
    return {x, y, z};
}

float PolarFigureEight::GetLength() const {
    return kTwoPi;
}

Vector3 Parabola::GetLocalPositionAtDistance(float s) const {
    float t = s - 60.0f;
    return {0.03f * t * t, 0.0f, 3.0f * t};
}

Vector3 RandomCurve::GetLocalPositionAtDistance(float s) const {
    return {200.0f * std::sin(0.01f * s), 0.0f, s};
}

void CircleParabolicHeight::Init() {
    centreOfCurve = initialPosition + initialRightVector * radius;
    curveArm = initialPosition - centreOfCurve;
}

Vector3 CircleParabolicHeight::GetLocalPositionAtDistance(float s) const {
    // Equal to the arc length over the radius in degrees, without dividing by a zero radius.
    float alpha = degrees * s * Mathf::Sign(radius);
    Vector3 arm = engine::Quaternion::AngleAxis(alpha, initialUpVector) * curveArm;
    float height = 10.0f * std::cos(2.0f * alpha * Mathf::Deg2Rad) + 5.0f * std::cos(4.0f * alpha * Mathf::Deg2Rad);
    return centreOfCurve + arm + Vector3{0.0f, height, 0.0f};
}

float CircleParabolicHeight::GetLength() const {
    return degrees * Mathf::Deg2Rad * std::fabs(radius);
}

void BezierCurveSimple::Init() {
    // Positions are local to the markers' parents, the handle directions the markers' world forward axes.
    p0 = startPoint != nullptr ? startPoint->LocalPosition() : Vector3::Zero();
    Vector3 startForward = startPoint != nullptr ? startPoint->Forward() : Vector3::Forward();
    p1 = p0 + lengthOfHandles * startForward;
    p3 = endPoint != nullptr ? endPoint->LocalPosition() : Vector3::Zero();
    Vector3 endForward = endPoint != nullptr ? endPoint->Forward() : Vector3::Forward();
    p2 = p3 - lengthOfHandles * endForward;
}

Vector3 BezierCurveSimple::GetLocalPositionAtDistance(float s) const {
    return CubicBezier(p0, p1, p2, p3, s);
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

void CurveCombiner::Init() {
    _formula1 = FindShapeFormula(curve1, this);
    _formula2 = FindShapeFormula(curve2, this);
}

Vector3 CurveCombiner::GetLocalPositionAtDistance(float s) const {
    // Unchecked resources may lack a formula: such a side counts as the origin rather than crashing.
    Vector3 first = _formula1 != nullptr ? _formula1->GetLocalPositionAtDistance(s) : Vector3::Zero();
    Vector3 second = _formula2 != nullptr ? _formula2->GetLocalPositionAtDistance(s) : Vector3::Zero();
    float weight = Mathf::Clamp01(std::cos(kTwoPi * s) + 0.5f);
    return first + weight * (second - first);
}

std::optional<std::string> CurveCombiner::Validate() const {
    const char* names[] = {"curve1", "curve2"};
    engine::GameObject* objects[] = {curve1, curve2};
    for (int i = 0; i < 2; ++i) {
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
            if (!visited.insert(next).second) {
                if (next == this) {
                    return std::string(names[i]) + ": combines this combiner with itself";
                }
                continue;
            }
            if (const auto* combiner = dynamic_cast<const CurveCombiner*>(next)) {
                for (engine::GameObject* object : {combiner->curve1, combiner->curve2}) {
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
