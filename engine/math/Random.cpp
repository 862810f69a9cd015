/*
 * Draws floats and integers from one generator shared by the whole program and built on first use.
 * Each draw advances that shared state, so an extra draw anywhere shifts the results after it; a
 * repeatable run needs the same seed and the same order of calls.
 */
#include <engine/math/Random.h>

#include <random>

namespace engine {

namespace {

// xoshiro128** : small, fast, and the same sequence on every platform for a given seed.
struct Generator {
    std::uint32_t state[4];

    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    std::uint32_t Next() {
        // Reads state[1] before the update changes it, as t does. The xor steps feed each other,
        // so reordering them gives a different sequence.
        std::uint32_t result = Rotl(state[1] * 5, 7) * 9;
        std::uint32_t t = state[1] << 9;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = Rotl(state[3], 11);
        return result;
    }

    void Seed(std::uint64_t seed) {
        // splitmix64 spreads any seed, including 0, over the whole state.
        for (std::uint32_t& word : state) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
        }
    }
};

Generator& TheGenerator() {
    // Runs once, on the first call, even if that call comes from Seed(), which then overwrites
    // this entropy state.
    static Generator generator = [] {
        Generator g{};
        std::random_device device;
        g.Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
        return g;
    }();
    return generator;
}

} // namespace

void Random::Seed(std::uint64_t seed) {
    TheGenerator().Seed(seed);
}

void Random::SeedFromEntropy() {
    std::random_device device;
    TheGenerator().Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 includes 1.
    return static_cast<float>(TheGenerator().Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widening before the subtraction keeps INT_MIN to INT_MAX from overflowing. The product's
    // high half then scales the draw into the span: for min -2, max 3 and a draw of 0x80000000, 5
    // * 2^31 >> 32 is 2, so the result is 0.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t draw = (static_cast<std::uint64_t>(TheGenerator().Next()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw));
}

} // namespace engine
