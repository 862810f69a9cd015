#pragma once

#include <engine/math/Vector3.h>

#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace tools {

// What lies under a ray on a built track's surface.
struct TrackPick {
    // The segment's object, as tools commands name it ("/canyon_helix/Track/Descent/sinkhole").
    std::string object;
    // The segment's own name and the path of the piece (TrackBuilder) it belongs to.
    std::string segment;
    std::string piece;
    // Distance along the segment from its start, and along the whole piece (units).
    float distanceAlongSegment = 0.0f;
    float distanceAlongPiece = 0.0f;
    // Offset from the centre line, positive to the right (units).
    float lateral = 0.0f;
    // The point hit (world space) and how far along the ray it lies.
    engine::Vector3 point;
    float rayDistance = 0.0f;
};

// The nearest surface hit of the ray from `origin` along `direction` on the track built under `root`
// (a live copy of the track resource `resource`, after RaceTrackBuild::Build); nothing when the ray
// misses every segment. The path is checked against `resource`, so it names an object of the file.
std::optional<TrackPick> PickTrackSurface(const engine::GameObject& root, const engine::GameObject& resource,
                                          const engine::Vector3& origin, const engine::Vector3& direction);

} // namespace tools
