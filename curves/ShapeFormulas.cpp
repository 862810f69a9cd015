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

void Figure8Curve::Init() {
    length = kTwoPi;
    amplitude_offset = {0.0f, bridgeHeight, 0.0f};
}

float PolarFigureEight::GetLength() const {
    return kTwoPi;
}

void CircleParabolicHeight::Init() {
    centreOfCurve = initialPosition + initialRightVector * radius;
    curveArm = initialPosition - centreOfCurve;
    turnAxis = initialUpVector.Normalized();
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
    return first + Weight(s) * (second - first);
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
