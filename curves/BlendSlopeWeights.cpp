/*
 * Fills the tables of both slopes on the first call of Get, which later calls share.
 */
#include <curves/BlendSlopeWeights.h>

namespace curves {

BlendSlopeWeights::BlendSlopeWeights() {
    for (int k = kFirst; k <= kLast; ++k) {
        _rising[k - kFirst] = CurveCombiner::Weight(static_cast<float>(k) / kSteps);
        // Entry 0 holds the weight at step 65536 - 10900 = 54636, and later entries step
        // downwards.
        _falling[k - kFirst] = CurveCombiner::Weight(static_cast<float>(kMirror - k) / kSteps);
    }
}

const BlendSlopeWeights& BlendSlopeWeights::Get() {
    static const BlendSlopeWeights weights;
    return weights;
}

} // namespace curves
