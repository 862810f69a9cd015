#pragma once

#include <curves/CurveInterfaces.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>

#include <cmath>

namespace engine {
class Transform;
}

namespace curves {

// Width profiles: distances from the centre line to the left and right edge at the formula parameter.
// The profiles that most segments use are defined here: the sampler asks for them several times per
// point and, knowing the profile's type, evaluates them inline.

// A full track width split evenly.
class WidthFixed final : public IFormulaicWidth {
public:
    float width = 10.0f;

    float GetLeftWidthAtFraction(float) const override { return width / 2.0f; }
    float GetRightWidthAtFraction(float) const override { return width / 2.0f; }
};

// A full track width blended from start to end, split evenly.
class WidthLinear final : public IFormulaicWidth {
public:
    float startingWidth = 10.0f;
    float endingWidth = 10.0f;

    float GetLeftWidthAtFraction(float f) const override {
        return (startingWidth + engine::Mathf::Clamp01(f) * (endingWidth - startingWidth)) / 2.0f;
    }
    float GetRightWidthAtFraction(float f) const override { return GetLeftWidthAtFraction(f); }
};

// Each side's distance directly, breathing along the segment.
class WidthSine final : public IFormulaicWidth {
public:
    float amplitude = 5.0f;
    float vertical_offset = 10.0f;
    float phase_offset = 10.0f;
    float wavelength = 1.0f;

    float GetLeftWidthAtFraction(float f) const override;
    float GetRightWidthAtFraction(float f) const override;
    std::optional<std::string> Validate() const override;
};

class WidthAsymeticalSine final : public IFormulaicWidth {
public:
    float left_amplitude = 5.0f;
    float left_vertical_offset = 10.0f;
    float left_phase_offset = 10.0f;
    float left_wavelength = 1.0f;
    float right_amplitude = 5.0f;
    float right_vertical_offset = 10.0f;
    float right_phase_offset = 10.0f;
    float right_wavelength = 1.0f;

    float GetLeftWidthAtFraction(float f) const override;
    float GetRightWidthAtFraction(float f) const override;
    std::optional<std::string> Validate() const override;
};

// A pit-lane bay: one side widens with a logistic step at its start fraction and narrows with a
// mirrored step at its end fraction.
class WidthPitStop final : public IFormulaicWidth {
public:
    float BaseWidth = 50.0f;
    float LeftHandStartFraction = 0.2f;
    float LeftHandEndFraction = 0.4f;
    float LeftHandMagnitude = 10.0f;
    float LeftSteepness = 60.0f;
    float RightHandStartFraction = 0.2f;
    float RightHandEndFraction = 0.4f;
    float RightHandMagnitude = 10.0f;
    float RightSteepness = 60.0f;

    float GetLeftWidthAtFraction(float f) const override;
    float GetRightWidthAtFraction(float f) const override;
    // 1 / (1 + e^(−steepness·x)).
    static float Sigmoid(float x, float steepness);
};

// Each side eases from its start to its end distance along a half cosine.
class WidthSmooth final : public IFormulaicWidth {
public:
    float LeftStart = 0.0f;
    float LeftEnd = 0.0f;
    float RightStart = 0.0f;
    float RightEnd = 0.0f;

    float GetLeftWidthAtFraction(float f) const override;
    float GetRightWidthAtFraction(float f) const override;
};

// Roll profiles: banking in degrees about the direction of travel.

class RotationIdentity final : public IFormulaicRotation {
public:
    float GetRotationAtFraction(float) const override { return 0.0f; }
};

class RotationLinear final : public IFormulaicRotation {
public:
    float startRotation = 0.0f;
    float endRotation = 0.0f;

    float GetRotationAtFraction(float f) const override {
        return startRotation + engine::Mathf::Clamp01(f) * (endRotation - startRotation);
    }
};

class RotationSine final : public IFormulaicRotation {
public:
    float length = 0.0f;
    float offset = 0.0f;
    float wavelength = 0.0f;
    float amplitude = 0.0f;
    float amplitude_offset = 0.0f;

    float GetRotationAtFraction(float f) const override {
        return amplitude_offset + amplitude * std::sin((length * f + offset) * (2.0f * engine::Mathf::PI) / wavelength);
    }
    std::optional<std::string> Validate() const override;
};

// A rocking roll whose frequency sweeps from min_freq to max_freq, its tilt shrinking as it speeds up.
class RotationCrazySine final : public IFormulaicRotation {
public:
    float min_freq = 0.0f;
    float max_freq = 0.0f;
    float max_tilt = 0.0f;

    float GetRotationAtFraction(float f) const override;
    std::optional<std::string> Validate() const override;
};

// Not a roll profile: replaces the sampled surface normal by a blend of two marker rotations.
class RotationExplicit final : public CurveComponent {
public:
    engine::Transform* startRotation = nullptr;
    engine::Transform* endRotation = nullptr;

    // Quaternion lerp (s clamped to [0, 1]) between the markers' world rotations.
    engine::Quaternion GetQuaternionAtFraction(float s) const;
    std::optional<std::string> Validate() const override;
};

} // namespace curves
