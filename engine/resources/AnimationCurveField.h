#pragma once

namespace engine {

// Lets object trees read and write AnimationCurve fields, as a list of keys in time order:
//   [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 2}, ...]
// "time" and "value" are required, the tangents default to 0. Safe to call more than once.
struct AnimationCurveField {
    static void Register();
};

} // namespace engine
