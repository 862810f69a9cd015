#pragma once

#include <engine/core/Component.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>

#include <optional>
#include <string>
#include <vector>

namespace curves {

// Base of the designer components of a track segment (shape formulas, width and roll profiles).
class CurveComponent : public engine::Component {
public:
    // The first designer value that the formulas cannot work with, as "field: problem" (a divisor
    // that is 0, a missing marker), or nothing when the component can be sampled. Track loading
    // calls this through ValidateCurveComponent once the fields are set.
    virtual std::optional<std::string> Validate() const { return std::nullopt; }
};

namespace sampling {
struct Sample;
}

// A position worked out in double precision.
struct PrecisePosition {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A shape formula that gives positions only; the sampler derives the frame and applies a roll profile.
class IFormulaicCurve : public CurveComponent {
public:
    // Prepares derived values from the parameters; called once per build before any position query.
    virtual void Init() = 0;
    // s runs over [0, 1] along the segment (not an arc length) and must work slightly outside it.
    virtual engine::Vector3 GetLocalPositionAtDistance(float s) const = 0;
    // The same position in double precision, for the sampler's end tangents: they are probed 0.00001
    // outside the segment, a step that single precision cannot resolve far from the origin. The
    // families work it out in double; any other formula answers with its single-precision position.
    virtual PrecisePosition GetPrecisePositionAtDistance(double s) const;
    // The sampler's angle pass over this formula (curves/AnglePass.h). The families run it with their
    // own formula (ShapeFormula does that for them); any other formula is asked position by position.
    virtual void AnglePass(std::vector<sampling::Sample>& samples) const;
};

// A shape formula that also gives the orientation of the track frame; starts at the origin facing +z.
class IExplicitCurve : public CurveComponent {
public:
    virtual void Init() = 0;
    virtual engine::Vector3 GetLocalPositionAtDistance(float s) const = 0;
    // Forward is the direction of travel, up the surface normal.
    virtual engine::Quaternion GetLocalRotationAtDistance(float s) const = 0;
};

// Distances from the centre line to the edges, at the formula parameter f.
class IFormulaicWidth : public CurveComponent {
public:
    virtual float GetLeftWidthAtFraction(float f) const = 0;
    virtual float GetRightWidthAtFraction(float f) const = 0;
};

// Banking of the surface about the direction of travel, in degrees, at the formula parameter f.
class IFormulaicRotation : public CurveComponent {
public:
    virtual float GetRotationAtFraction(float f) const = 0;
};

// The problem that ValidateCurveComponent finds with a component, as "field: problem", or nothing
// (also for components that are not curve components). Besides the component's own rules, every
// float designer field must be finite.
std::optional<std::string> ValidateCurveComponent(const engine::Component& component);

// Registers every shape formula, explicit formula, width and roll profile and RotationExplicit with
// their designer fields, under their class names. Safe to call more than once.
void RegisterCurveComponents();

} // namespace curves
