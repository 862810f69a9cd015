/*
 * Evaluates the longer width and roll profiles and checks their fields. The width classes hand
 * their fields to file-local helpers, so one formula serves both sides. The formulas divide by
 * wavelengths and frequencies without testing them: Validate is what rules out zeros, returning
 * the first problem found or nullopt, and has to pass before a profile is sampled.
 */
#include <curves/Profiles.h>
#include <engine/core/Transform.h>
#include <engine/math/Mathf.h>

#include <algorithm>
#include <cmath>

namespace curves {

using engine::Mathf;

namespace {

constexpr float kTwoPi = 2.0f * Mathf::PI;

std::optional<std::string> NonZero(float value, const char* field) {
    if (value == 0.0f) {
        return std::string(field) + ": must not be 0";
    }
    return std::nullopt;
}

// phaseOffset and wavelength are in units of f, not radians. With WidthSine's defaults, f = 0
// gives 10 and f = 0.25 gives 10 + 5 · sin(10.25 turns) = 15.
float SineWidth(float verticalOffset, float amplitude, float phaseOffset, float wavelength, float f) {
    return verticalOffset + amplitude * std::sin((phaseOffset + f) * kTwoPi / wavelength);
}

// The smaller of the rising and the falling step shapes the bay. With WidthPitStop's defaults, f =
// 0.2 is halfway up the rise, 25 + 5 = 30, and f = 0.3 gives about 34.98.
float PitStopSide(float baseWidth, float magnitude, float start, float end, float steepness, float f) {
    return baseWidth / 2.0f + std::min(magnitude * WidthPitStop::Sigmoid(f - start, steepness),
                                       magnitude * (1.0f - WidthPitStop::Sigmoid(f - end, steepness)));
}

// The cosine is flat at f = 0 and f = 1, so the edge leaves start and reaches end without a kink.
// From 4 to 8, f = 0.25 gives about 4.59.
float SmoothSide(float start, float end, float f) {
    return start + (1.0f - std::cos(Mathf::PI * f)) * (end - start) / 2.0f;
}

} // namespace

float WidthSine::GetLeftWidthAtFraction(float f) const {
    return SineWidth(vertical_offset, amplitude, phase_offset, wavelength, f);
}
float WidthSine::GetRightWidthAtFraction(float f) const {
    return GetLeftWidthAtFraction(f);
}
std::optional<std::string> WidthSine::Validate() const {
    return NonZero(wavelength, "wavelength");
}

float WidthAsymeticalSine::GetLeftWidthAtFraction(float f) const {
    return SineWidth(left_vertical_offset, left_amplitude, left_phase_offset, left_wavelength, f);
}
float WidthAsymeticalSine::GetRightWidthAtFraction(float f) const {
    return SineWidth(right_vertical_offset, right_amplitude, right_phase_offset, right_wavelength, f);
}
std::optional<std::string> WidthAsymeticalSine::Validate() const {
    if (auto problem = NonZero(left_wavelength, "left_wavelength")) {
        return problem;
    }
    return NonZero(right_wavelength, "right_wavelength");
}

float WidthPitStop::Sigmoid(float x, float steepness) {
    return 1.0f / (1.0f + std::exp(-steepness * x));
}
float WidthPitStop::GetLeftWidthAtFraction(float f) const {
    return PitStopSide(BaseWidth, LeftHandMagnitude, LeftHandStartFraction, LeftHandEndFraction, LeftSteepness, f);
}
float WidthPitStop::GetRightWidthAtFraction(float f) const {
    return PitStopSide(BaseWidth, RightHandMagnitude, RightHandStartFraction, RightHandEndFraction, RightSteepness, f);
}

float WidthSmooth::GetLeftWidthAtFraction(float f) const {
    return SmoothSide(LeftStart, LeftEnd, f);
}
float WidthSmooth::GetRightWidthAtFraction(float f) const {
    return SmoothSide(RightStart, RightEnd, f);
}

std::optional<std::string> RotationSine::Validate() const {
    return NonZero(wavelength, "wavelength");
}

float RotationCrazySine::GetRotationAtFraction(float f) const {
    // Only the frequency uses the clamped f; the sine keeps the raw one. With frequencies 1 to 3
    // and max_tilt 10, f = 0.25 gives g = 1.5 and 10 · sin(−135°) / 1.5, about −4.71 degrees.
    float g = min_freq + Mathf::Clamp01(f) * (max_freq - min_freq);
    return max_tilt * std::sin(-kTwoPi * g * f) / g;
}
std::optional<std::string> RotationCrazySine::Validate() const {
    // Both ends are tested for 0 first because the sign test below counts 0 as positive and would
    // accept 0 with 3.
    if (auto problem = NonZero(min_freq, "min_freq")) {
        return problem;
    }
    if (auto problem = NonZero(max_freq, "max_freq")) {
        return problem;
    }
    // The tilt is divided by the frequency, which sweeps the whole range between the two.
    if ((min_freq < 0.0f) != (max_freq < 0.0f)) {
        return "max_freq: must have the sign of min_freq, or the frequency passes through 0";
    }
    return std::nullopt;
}

// A null marker counts as no rotation here, although Validate rejects it.
engine::Quaternion RotationExplicit::GetQuaternionAtFraction(float s) const {
    engine::Quaternion start = startRotation != nullptr ? startRotation->Rotation() : engine::Quaternion::Identity();
    engine::Quaternion end = endRotation != nullptr ? endRotation->Rotation() : engine::Quaternion::Identity();
    return engine::Quaternion::Lerp(start, end, s);
}
std::optional<std::string> RotationExplicit::Validate() const {
    if (startRotation == nullptr) {
        return "startRotation: must name a marker object";
    }
    if (endRotation == nullptr) {
        return "endRotation: must name a marker object";
    }
    return std::nullopt;
}

} // namespace curves
