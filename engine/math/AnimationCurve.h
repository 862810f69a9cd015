#pragma once

#include <vector>

namespace engine {

// A curve a designer draws with keyframes: each key a time, a value and the slopes the curve leaves
// it with on either side. Between two keys the curve is the cubic Hermite segment through both values
// with the left key's out-slope and the right key's in-slope; before the first key and after the last
// it holds that key's value.
class AnimationCurve {
public:
    struct Keyframe {
        float time = 0.0f;
        float value = 0.0f;
        // Slopes in value per unit of time, arriving at the key and leaving it.
        float inTangent = 0.0f;
        float outTangent = 0.0f;

        bool operator==(const Keyframe&) const = default;
    };

    AnimationCurve() = default;
    // Keys in strictly increasing time order (the field loader checks files for it).
    explicit AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {}

    // A flat line at `value` from time `start` to `end`.
    static AnimationCurve Constant(float start, float end, float value);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return _keys; }
    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> _keys;
};

} // namespace engine
