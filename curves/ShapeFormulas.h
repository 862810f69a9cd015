#pragma once

#include <curves/AnglePass.h>
#include <curves/CurveInterfaces.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>

#include <cmath>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace curves {

// The designers' vocabulary of track shapes. Parameters are public designer fields (angles in
// degrees, lengths in world units) with the defaults a new component carries.

// The base of every family: the sampler's angle pass, which asks for thousands of positions per
// segment, runs with the family's own formula. A new family derives from ShapeFormula<itself>.
template <typename Family>
class ShapeFormula : public IFormulaicCurve {
public:
    void AnglePass(std::vector<sampling::Sample>& samples) const final {
        sampling::AnglePassOf(static_cast<const Family&>(*this), samples);
    }
};

class Straight final : public ShapeFormula<Straight> {
public:
    float length = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
};

// The sign of the radius decides the direction of the bend.
class Circle final : public ShapeFormula<Circle> {
public:
    float radius = 0.0f;
    float degrees = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
};

class Ellipse final : public ShapeFormula<Ellipse> {
public:
    float radius1 = 0.0f;
    float radius2 = 0.0f;
    float startTheta = 0.0f;
    float degrees = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
};

class Helix final : public ShapeFormula<Helix> {
public:
    float radius = 100.0f;
    float degrees = 3600.0f;
    float dropPerRevolution = 5.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
};

class SineCurve final : public ShapeFormula<SineCurve> {
public:
    float length = 300.0f;
    float offset = 0.0f;
    float wavelength = 300.0f;
    float amplitude = 20.0f;
    float multiplicationFactor = 1.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const { return length; }
    std::optional<std::string> Validate() const override;
};

// A sine whose frequency sweeps from min_freq to max_freq, its amplitude shrinking as it speeds up.
class CrazySine final : public ShapeFormula<CrazySine> {
public:
    float length = 0.0f;
    float min_freq = 0.0f;
    float max_freq = 0.0f;
    float base_amplitude = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const { return length; }
    std::optional<std::string> Validate() const override;
};

class ExponentialSine final : public ShapeFormula<ExponentialSine> {
public:
    float length = 0.0f;
    float offset = 0.0f;
    float wavelength = 0.0f;
    float amplitude = 0.0f;
    float exponentialConstant = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const { return length; }
    std::optional<std::string> Validate() const override;
};

class OrthogonalSine final : public ShapeFormula<OrthogonalSine> {
public:
    float length = 0.0f;
    float offset_x = 0.0f;
    float wavelength_x = 0.0f;
    float amplitude_x = 0.0f;
    float offset_y = 0.0f;
    float wavelength_y = 0.0f;
    float amplitude_y = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const { return length; }
    std::optional<std::string> Validate() const override;
};

class Sinc final : public ShapeFormula<Sinc> {
public:
    float length = 0.0f;
    float wavelength1 = 0.0f;
    float wavelength2 = 0.0f;
    float amplitude = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    std::optional<std::string> Validate() const override;
};

// A figure eight with a bridge where it crosses itself.
class Figure8Curve final : public ShapeFormula<Figure8Curve> {
public:
    float width = 0.0f;
    float height = 0.0f;
    float bridgeHeight = 0.0f;
    // Working values set by Init: one full turn, and the raw formula at s = 0.
    float length = 0.0f;
    engine::Vector3 amplitude_offset;

    void Init() override;
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const { return length; }
};

class PolarFigureEight final : public ShapeFormula<PolarFigureEight> {
public:
    float size = 100.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const;
};

class Parabola final : public ShapeFormula<Parabola> {
public:
    float length = 0.0f;

    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const { return length; }
};

class RandomCurve final : public ShapeFormula<RandomCurve> {
public:
    void Init() override {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const { return 2000.0f; }
};

// A turn about `initialUpVector` whose height rises and falls twice over the turn.
class CircleParabolicHeight final : public ShapeFormula<CircleParabolicHeight> {
public:
    float radius = 5.0f;
    float degrees = 180.0f;
    engine::Vector3 initialPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 initialUpVector{0.0f, 1.0f, 0.0f};
    engine::Vector3 initialRightVector{1.0f, 0.0f, 0.0f};
    // Kept for the designers' files; the formula does not use it.
    float parabolicHeight = 0.001f;
    // Working values set by Init; the turn axis is initialUpVector normalised.
    engine::Vector3 centreOfCurve;
    engine::Vector3 curveArm;
    engine::Vector3 turnAxis;

    void Init() override;
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    float GetLength() const;
};

// A cubic Bezier between two marker objects; the handles leave along the markers' world forward axes.
class BezierCurveSimple final : public ShapeFormula<BezierCurveSimple> {
public:
    // No default: a designer must set it.
    float lengthOfHandles = 0.0f;
    engine::Transform* startPoint = nullptr;
    engine::Transform* endPoint = nullptr;
    // Control points set by Init.
    engine::Vector3 p0;
    engine::Vector3 p1;
    engine::Vector3 p2;
    engine::Vector3 p3;

    void Init() override;
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    std::optional<std::string> Validate() const override;
};

// Blends the shapes of two other objects' formulas: curve2 at both ends, curve1 in the middle.
class CurveCombiner final : public ShapeFormula<CurveCombiner> {
public:
    engine::GameObject* curve1 = nullptr;
    engine::GameObject* curve2 = nullptr;

    // Looks the two formulas up without initialising them.
    void Init() override;
    engine::Vector3 GetLocalPositionAtDistance(float s) const override;
    PrecisePosition GetPrecisePositionAtDistance(double s) const override;
    // Also refuses combiners that reach themselves through their curves.
    std::optional<std::string> Validate() const override;

    // The two formulas found by Init (null for a side without one).
    const IFormulaicCurve* formula1() const { return _formula1; }
    const IFormulaicCurve* formula2() const { return _formula2; }
    // How much of curve2 the blend takes at s: all of it near both ends, none across the middle third,
    // and a cosine slope between.
    static float Weight(float s);

private:
    const IFormulaicCurve* _formula1 = nullptr;
    const IFormulaicCurve* _formula2 = nullptr;
};

// A plain sine in s, not a scene component; kept for code that builds shapes by hand.
class Sine {
public:
    float length = 0.0f;
    float offset = 0.0f;
    float wavelength = 0.0f;
    float amplitude = 0.0f;

    void Init() {}
    engine::Vector3 GetLocalPositionAtDistance(float s) const;
    float GetLength() const { return length; }
    // A plain object has no transform.
    engine::Transform* GetTransform() const { return nullptr; }
};

// The first shape formula on `object` other than `except`, or null.
const IFormulaicCurve* FindShapeFormula(const engine::GameObject* object, const IFormulaicCurve* except = nullptr);

// The formulas of the families are defined here, where the angle pass of each family (ShapeFormula)
// can take them in: it asks for thousands of positions per segment.

inline constexpr float kFullTurnRadians = 2.0f * engine::Mathf::PI;

inline engine::Vector3 Straight::GetLocalPositionAtDistance(float s) const {
    return {0.0f, 0.0f, length * s};
}

inline engine::Vector3 Circle::GetLocalPositionAtDistance(float s) const {
    float theta = degrees * engine::Mathf::Sign(radius) * s * engine::Mathf::Deg2Rad;
    return {radius * std::sin(theta), 0.0f, radius * std::cos(theta)};
}

inline engine::Vector3 Ellipse::GetLocalPositionAtDistance(float s) const {
    float theta = (startTheta + degrees * s) * engine::Mathf::Deg2Rad;
    return {radius1 * std::sin(theta), 0.0f, radius2 * std::cos(theta)};
}

inline engine::Vector3 Helix::GetLocalPositionAtDistance(float s) const {
    float theta = degrees * engine::Mathf::Sign(radius) * s * engine::Mathf::Deg2Rad;
    return {radius * std::sin(theta), dropPerRevolution * theta / kFullTurnRadians, radius * std::cos(theta)};
}

inline engine::Vector3 SineCurve::GetLocalPositionAtDistance(float s) const {
    return {amplitude * std::sin((length * s + offset) * kFullTurnRadians / wavelength), 0.0f,
            length * s * multiplicationFactor};
}

inline engine::Vector3 CrazySine::GetLocalPositionAtDistance(float s) const {
    float f = min_freq + engine::Mathf::Clamp01(s) * (max_freq - min_freq);
    return {base_amplitude / f * std::sin(kFullTurnRadians * f * s), 0.0f, length * s};
}

inline engine::Vector3 ExponentialSine::GetLocalPositionAtDistance(float s) const {
    return {amplitude * std::exp(-s / exponentialConstant) +
                0.1f * amplitude * std::sin((offset + s) * kFullTurnRadians / wavelength),
            0.0f, s};
}

inline engine::Vector3 OrthogonalSine::GetLocalPositionAtDistance(float s) const {
    float d = length * s;
    return {amplitude_x * std::sin((d + offset_x) * kFullTurnRadians / wavelength_x),
            amplitude_y * std::sin((d + offset_y) * kFullTurnRadians / wavelength_y), d};
}

inline engine::Vector3 Sinc::GetLocalPositionAtDistance(float s) const {
    return {amplitude * std::sin(kFullTurnRadians * s / wavelength1) * std::cos(kFullTurnRadians * s / wavelength2),
            0.0f, length * s};
}

inline engine::Vector3 Figure8Curve::GetLocalPositionAtDistance(float s) const {
    float a = length * s;
    return engine::Vector3{width * std::sin(a), bridgeHeight * std::cos(a), height * std::sin(2.0f * a)} -
           amplitude_offset;
}

inline engine::Vector3 PolarFigureEight::GetLocalPositionAtDistance(float s) const {
    float a = kFullTurnRadians * s;
    float r = size * (std::cos(2.0f * a) + 1.0f);
    float x = r * std::cos(a);
    float y = 20.0f * std::sin(a);
    // The back lobe mirrors its depth so that the two loops cross instead of overlapping.
    float z = x >= 0.0f ? r * std::sin(a) : -r * std::sin(a);
    return {x, y, z};
}

inline engine::Vector3 Parabola::GetLocalPositionAtDistance(float s) const {
    float t = s - 60.0f;
    return {0.03f * t * t, 0.0f, 3.0f * t};
}

inline engine::Vector3 RandomCurve::GetLocalPositionAtDistance(float s) const {
    return {200.0f * std::sin(0.01f * s), 0.0f, s};
}

inline engine::Vector3 CircleParabolicHeight::GetLocalPositionAtDistance(float s) const {
    // Equal to the arc length over the radius in degrees, without dividing by a zero radius.
    float alpha = degrees * s * engine::Mathf::Sign(radius);
    // Quaternion::AngleAxis(alpha, initialUpVector), with the axis normalised once in Init.
    float half = alpha * engine::Mathf::Deg2Rad * 0.5f;
    float sine = std::sin(half);
    engine::Quaternion turn{turnAxis.x * sine, turnAxis.y * sine, turnAxis.z * sine, std::cos(half)};
    engine::Vector3 arm = turn * curveArm;
    float height = 10.0f * std::cos(2.0f * alpha * engine::Mathf::Deg2Rad) +
                   5.0f * std::cos(4.0f * alpha * engine::Mathf::Deg2Rad);
    return centreOfCurve + arm + engine::Vector3{0.0f, height, 0.0f};
}

inline float CurveCombiner::Weight(float s) {
    // cos(2πs) + 1/2 is clamped to [0, 1]: the blend takes all of curve2 within a sixth of a turn of
    // either end and none across the middle third, where the clamp alone decides it and the cosine is
    // not worked out (the margins are far wider than the cosine's rounding).
    if ((s > -0.1f && s < 0.1666f) || (s > 0.8334f && s < 1.1f)) {
        return 1.0f;
    }
    if (s > 0.3334f && s < 0.6666f) {
        return 0.0f;
    }
    return engine::Mathf::Clamp01(std::cos(kFullTurnRadians * s) + 0.5f);
}

inline engine::Vector3 BezierCurveSimple::GetLocalPositionAtDistance(float s) const {
    float u = 1.0f - s;
    return u * u * u * p0 + 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s * p3;
}

} // namespace curves
