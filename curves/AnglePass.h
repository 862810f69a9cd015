#pragma once

#include <curves/CurveInterfaces.h>
#include <curves/SamplerBend.h>
#include <engine/math/Vector3.h>

#include <vector>

namespace curves::sampling {

// A formula parameter with the centre-line position there.
struct Sample {
    float s = 0.0f;
    engine::Vector3 position;
};

// Levels that always split, so that no bend is missed between two samples that happen to line up.
inline constexpr int kAlwaysSplitLevels = 5;
// 2^15 intervals at most: a tight bend is followed to about 1/32768 of the segment.
inline constexpr int kDeepestLevel = 15;

// The midpoint of (a, c) and, where it is wanted, the samples below it, in parameter order. The ends'
// positions are already known, so each interval asks the formula once, for its midpoint.
template <typename Curve>
void Bisect(const Curve& curve, const Sample& a, const Sample& c, int depth, std::vector<Sample>& out) {
    float s = a.s + (c.s - a.s) * 0.5f;
    Sample b{s, curve.GetLocalPositionAtDistance(s)};
    if (depth >= kAlwaysSplitLevels &&
        BendForThreshold(b.position - a.position, c.position - b.position) <= FormulaicCurveUtils::angleThreshold) {
        return;
    }
    depth += 1;
    if (depth <= kDeepestLevel) {
        Bisect(curve, a, b, depth, out);
    }
    out.push_back(b);
    if (depth <= kDeepestLevel) {
        Bisect(curve, b, c, depth, out);
    }
}

// The angle pass over [0, 1] into `samples`: 0, 1 and every midpoint that BisectRecursiveBasedOnAngle
// appends (all of the first five levels, then wherever the two half-chords bend by more than 1°, down
// to level fifteen), in parameter order. A family's own type makes its formula part of the pass
// (see ShapeFormula); through the interface every position is a call.
template <typename Curve>
void AnglePassOf(const Curve& curve, std::vector<Sample>& samples) {
    // The levels that always split halve [0, 1] exactly, into the parameters k/32: every one of
    // those intervals is then tested for its bend.
    constexpr int kTopIntervals = 1 << kAlwaysSplitLevels;
    samples.clear();
    Sample left{0.0f, curve.GetLocalPositionAtDistance(0.0f)};
    samples.push_back(left);
    for (int k = 1; k <= kTopIntervals; ++k) {
        float s = static_cast<float>(k) / static_cast<float>(kTopIntervals);
        Sample right{s, curve.GetLocalPositionAtDistance(s)};
        Bisect(curve, left, right, kAlwaysSplitLevels, samples);
        samples.push_back(right);
        left = right;
    }
}

} // namespace curves::sampling
