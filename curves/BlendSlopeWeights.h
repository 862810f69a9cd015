#pragma once

#include <curves/ShapeFormulas.h>

namespace curves {

// CurveCombiner::Weight on the blend's two slopes, where it costs a cosine, at every multiple of
// 2^-16 there: the sampler's angle pass asks for no other parameters, and for the same ones in every
// combined segment. Worked out once (22k weights, 88 KB); any other parameter is asked of Weight,
// which is cheap off the slopes.
class BlendSlopeWeights {
public:
    static const BlendSlopeWeights& Get();

    // CurveCombiner::Weight(s), the same float.
    [[gnu::always_inline]] float At(float s) const {
        // Scaling by a power of two is exact: `steps` is whole exactly when s is a multiple of 2^-16.
        float steps = s * kSteps;
        if (steps >= static_cast<float>(kFirst) && steps <= kSteps - static_cast<float>(kFirst)) {
            int k = static_cast<int>(steps);
            if (static_cast<float>(k) == steps) {
                if (k <= kLast) {
                    return _rising[k - kFirst];
                }
                if (k >= kMirror - kLast) {
                    return _falling[kMirror - k - kFirst];
                }
            }
        }
        return CurveCombiner::Weight(s);
    }

private:
    BlendSlopeWeights();

    static constexpr float kSteps = 65536.0f;
    static constexpr int kMirror = 65536;
    // The rising slope in steps, with a margin (0.1666 and 0.3334 are 10918.5 and 21849.9 steps); the
    // falling one mirrors it.
    static constexpr int kFirst = 10900;
    static constexpr int kLast = 21860;
    static constexpr int kCount = kLast - kFirst + 1;
    float _rising[kCount];
    float _falling[kCount];
};

} // namespace curves
