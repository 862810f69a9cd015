#include <curves/SampleCleaning.h>
#include <curves/SamplerBend.h>

namespace curves::sampling {

using Utils = FormulaicCurveUtils;

void CleanSamples(const std::vector<Sample>& samples, std::vector<Sample>& kept) {
    kept.clear();
    kept.push_back(samples.front());
    // Removing in place, as CleanPoints does, leaves a candidate between the last sample kept and the
    // next candidate: one pass over the samples tests the same neighbourhoods.
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        engine::Vector3 back = samples[i].position - kept.back().position;
        engine::Vector3 ahead = samples[i + 1].position - samples[i].position;
        bool flat = BendForThreshold(back, ahead) < Utils::angleThreshold;
        if (flat || ShorterThan(back, Utils::euclideanDistanceThreshold) ||
            ShorterThan(ahead, Utils::euclideanDistanceThreshold)) {
            continue;
        }
        kept.push_back(samples[i]);
    }
    kept.push_back(samples.back());
}

} // namespace curves::sampling
