#pragma once

#include <cstdint>

namespace engine {

// The game-wide uniform generator. Unseeded it starts from the system's entropy; Seed() makes a run
// reproducible (headless races with --seed).
class Random {
public:
    static void Seed(std::uint64_t seed);
    static void SeedFromEntropy();
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);
};

} // namespace engine
