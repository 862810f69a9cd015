#pragma once

#include <engine/render/Material.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <vector>

namespace mesh {

// The looks of baked track bodies, one material per sub-mesh. A body of three sub-meshes (the
// multi-material body: centre and underside, border strips, walls) gets the centre, border and wall
// materials; any other body the wireframe look of BakedBody::kMaterialPath.
struct BodyMaterials {
    static constexpr const char* kCentre = "TrackBodyCentre";
    static constexpr const char* kBorder = "TrackBodyBorder";
    static constexpr const char* kWall = "TrackBodyWall";
    static constexpr int kMultiMaterialSubMeshes = 3;

    // Registers the three multi-material looks with the resources.
    static void Register();
    static std::vector<std::shared_ptr<engine::Material>> For(const engine::Mesh& body);
};

} // namespace mesh
