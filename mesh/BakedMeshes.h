#pragma once

#include <engine/render/Mesh.h>

#include <memory>
#include <string_view>

namespace mesh {

// Meshes in object trees: a mesh field ("mesh" of a MeshFilter) holds the resource path of a baked
// file, "Tracks/<trackId>/<object>.glb", resolved inside the assets folder like every resource, and
// saving writes that path back. Meshes built in code have no path and are not saved (they are rebuilt
// on every track build).
struct BakedMeshes {
    // The mesh read from the file `path` names, carrying `path` as its asset path. A path that leaves
    // the assets folder, a missing file or a damaged one gives one error line and an empty mesh that
    // still carries the path, so that the track loads, draws what it can and saves the reference back.
    static std::shared_ptr<engine::Mesh> Load(std::string_view path);
    // Lets object trees read and write std::shared_ptr<engine::Mesh> fields as above. Safe to call
    // more than once.
    static void RegisterField();
};

} // namespace mesh
