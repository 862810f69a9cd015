#include "TrackPicking.h"

#include <engine/core/GameObject.h>

namespace tools {

std::optional<TrackPick> PickTrackSurface(const engine::GameObject&, const engine::GameObject&, const engine::Vector3&,
                                          const engine::Vector3&) {
    return std::nullopt;
}

} // namespace tools
