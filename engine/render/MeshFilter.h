#pragma once

#include <engine/core/Component.h>
#include <engine/render/Mesh.h>

#include <memory>

namespace engine {

// The renderable-mesh slot of an object. The mesh is held by shared pointer: generated meshes are
// owned by whoever holds them, and a copied object shares its template's mesh.
class MeshFilter : public Component {
public:
    MeshFilter();

    std::shared_ptr<Mesh> mesh;
};

} // namespace engine
