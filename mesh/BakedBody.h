#pragma once

#include <string_view>

namespace engine {
class GameObject;
class MeshFilter;
} // namespace engine

namespace mesh {

// A segment's baked track body and the race-time strip surface never draw over each other. The rule:
// a segment object with a child named "TrackBody" whose MeshFilter holds a mesh read from a baked
// file (a .glb beside the track, with triangles) shows that body, and the strip builder hides its own
// renderer. The strip mesh is still built: pads, markers and tools read its lists, and no physics
// uses the drawn surface (ships follow the curve points, landings use the trigger boxes, barriers
// their own ribbons, which stay). When the file is missing or damaged its mesh is empty (one error
// line when the track loaded) and the strip shows as before.
//
// The body's vertices are in the segment's own space, like the curve points the strip is built from,
// so "TrackBody" sits at the segment's origin with no rotation.
struct BakedBody {
    static constexpr std::string_view kChildName = "TrackBody";
    // The look given to a body whose renderer has no material of its own.
    static constexpr const char* kMaterialPath = "TrackBodyWireframe";

    // The segment's body as above, or null.
    static engine::MeshFilter* Find(const engine::GameObject& segment);
    // Find, and when found make sure the body has a renderer drawing it (with the body's look from
    // BodyMaterials when it has no material). The strip builder calls this for every segment it draws.
    static engine::MeshFilter* Show(const engine::GameObject& segment);
};

} // namespace mesh
