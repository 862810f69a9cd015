#include <engine/math/AnimationCurve.h>

#include <algorithm>

namespace engine {

AnimationCurve AnimationCurve::Constant(float start, float end, float value) {
    return AnimationCurve({{start, value, 0.0f, 0.0f}, {end, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (time <= _keys.front().time) {
        return _keys.front().value;
    }
    if (time >= _keys.back().time) {
        return _keys.back().value;
    }
    // The first key later than `time`; the one before it starts the segment.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& left = *(next - 1);
    const Keyframe& right = *next;
    const float span = right.time - left.time;
    const float s = (time - left.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite basis; the slopes are per unit of time, so they scale with the segment's span.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * left.value + h10 * span * left.outTangent + h01 * right.value + h11 * span * right.inTangent;
}

} // namespace engine
