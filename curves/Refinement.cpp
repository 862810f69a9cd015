#include <curves/FormulaicCurveUtils.h>
#include <curves/Refinement.h>
#include <curves/SamplerBend.h>

#include <cmath>

namespace curves::sampling {

using Utils = FormulaicCurveUtils;

namespace {

// A pair is split into at most 2^7 = 128 pieces.
constexpr int kDeepestRefinementLevel = 6;

bool ShouldSplit(const Frame& a, const Frame& b, const Frame& middle) {
    if (BendForThreshold(a.BankedUp(), middle.BankedUp()) > Utils::upAngleTheshold ||
        BendForThreshold(b.BankedUp(), middle.BankedUp()) > Utils::upAngleTheshold) {
        return true;
    }
    float blend = a.totalWidth + (b.totalWidth - a.totalWidth) * 0.5f;
    if (std::fabs(blend - middle.totalWidth) > Utils::widthChangeThreshold) {
        return true;
    }
    return LongerThan(a.position - b.position, Utils::minEuclideanDistanceBetweenPoints);
}

} // namespace

void Refine(const IFormulaicCurve& curve, const IFormulaicRotation& rotation, const IFormulaicWidth& width,
            const Frame& a, const Frame& b, int depth, SegmentPoints& out) {
    float dist = a.dist + (b.dist - a.dist) * 0.5f;
    // The middle frame is the plain average of its neighbours' (not normalised); its position is only
    // asked of the formula when the pair splits.
    Frame middle;
    SetFrame(middle, dist, {}, (a.tangent + b.tangent) / 2.0f, (a.up + b.up) / 2.0f, rotation, width);
    if (!ShouldSplit(a, b, middle)) {
        return;
    }
    middle.position = curve.GetLocalPositionAtDistance(dist);
    depth += 1;
    if (depth > kDeepestRefinementLevel) {
        out.Add(middle);
        return;
    }
    Refine(curve, rotation, width, a, middle, depth, out);
    out.Add(middle);
    Refine(curve, rotation, width, middle, b, depth, out);
}

} // namespace curves::sampling
