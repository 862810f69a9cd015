#pragma once

#include <mesh/BakedBody.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace mesh {

// What a baked track body is made from, so that a bake can tell when it has gone stale.
struct BakeInputs {
    // The bake's outputs among the segment's children, which its inputs leave out.
    static constexpr std::string_view kBodyChild = BakedBody::kChildName;
    static constexpr std::string_view kPowerLinesChild = "PowerlinesRoot";

    // 64-bit FNV-1a: the same text gives the same number on every machine and run.
    static std::uint64_t StableHash(std::string_view text);
    // The hash, as 16 hex digits, of every designer field of every component of `segment` and of its
    // children (with their names and local poses), the bake's outputs left out.
    static std::string InputHash(const engine::GameObject& segment);
};

} // namespace mesh
