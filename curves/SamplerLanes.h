#pragma once

#include <engine/math/Vector3.h>

#include <experimental/simd>

namespace curves::sampling {

// A vector in four float lanes: x, y, z and a lane that nothing reads. The sampler's work on every
// point it makes (turning it into the segment's frame, its edges, the chords from the point before)
// is done on whole vectors at once. Every lane does exactly what the Vector3 operation does to that
// component, in the same order, so the results are the very floats of the Vector3 code.
using Lanes = std::experimental::simd<float, std::experimental::simd_abi::deduce_t<float, 4>>;

inline Lanes ToLanes(const engine::Vector3& v) {
    return Lanes([&](auto lane) { return lane < 3 ? v[static_cast<int>(lane)] : 0.0f; });
}

inline engine::Vector3 ToVector(const Lanes& v) {
    return {v[0], v[1], v[2]};
}

// Vector3::Cross.
inline Lanes Cross(const Lanes& a, const Lanes& b) {
    auto next = [](const Lanes& v) { return Lanes([&](auto lane) { return v[(lane + 1) % 3]; }); };
    auto afterNext = [](const Lanes& v) { return Lanes([&](auto lane) { return v[(lane + 2) % 3]; }); };
    return next(a) * afterNext(b) - afterNext(a) * next(b);
}

// Vector3::SqrMagnitude: (x·x + y·y) + z·z.
inline float SqrMagnitude(const Lanes& v) {
    Lanes squares = v * v;
    return squares[0] + squares[1] + squares[2];
}

// Vector3::Normalized of a vector whose length is known: v / |v| when |v| > 1e-5, else the zero vector.
inline engine::Vector3 Normalized(const Lanes& v, float length) {
    return length > 1e-5f ? ToVector(v / Lanes(length)) : engine::Vector3::Zero();
}

} // namespace curves::sampling
