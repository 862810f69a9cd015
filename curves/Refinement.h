#pragma once

#include <curves/CurveInterfaces.h>
#include <curves/SegmentFrames.h>

#include <vector>

namespace curves::sampling {

// The refinement pass between two neighbouring frames: the points BisectBasedOnAdditionalAugmentations
// makes where the banking turns by more than 1°, the width strays from a straight blend by more than
// 0.1 or the neighbours are more than 50 apart, added to `out` in parameter order.
void Refine(const IFormulaicCurve& curve, const IFormulaicRotation& rotation, const IFormulaicWidth& width,
            const Frame& a, const Frame& b, int depth, SegmentPoints& out);

} // namespace curves::sampling
