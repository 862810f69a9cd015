#pragma once

#include <curves/AnglePass.h>

#include <vector>

namespace curves::sampling {

// CleanPoints on the angle pass's samples (already in parameter order): keeps in `kept` every sample
// but the interior ones whose neighbourhood bends by less than 1° or whose chord to either neighbour
// is shorter than 0.1. The first and last samples always stay.
void CleanSamples(const std::vector<Sample>& samples, std::vector<Sample>& kept);

} // namespace curves::sampling
