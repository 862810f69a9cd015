#include <engine/core/ComponentRegistry.h>
#include <engine/math/Color.h>
#include <engine/render/Material.h>
#include <engine/resources/Resources.h>
#include <mesh/AutoFacet.h>
#include <mesh/BarrierMesh.h>
#include <mesh/CollisionMesh.h>
#include <mesh/MeshComponents.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>

#include <memory>

namespace mesh {

using engine::Material;

namespace {

std::shared_ptr<Material> NeonRibbon(const char* name) {
    auto material = std::make_shared<Material>(name, Material::Shading::Neon, Material::BlendMode::Additive);
    material->doubleSided = true;
    return material;
}

} // namespace

void RegisterMeshComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // Their lists and meshes are rebuilt from the curve points on every track build: nothing to author.
    registry.Register<MeshGeneratorTriangleStrips>("MeshGeneratorTriangleStrips");
    registry.Register<BarrierMesh>("BarrierMesh");
    registry.Register<CollisionMesh>("CollisionMesh");
    // Marks a segment whose body the designer bakes with "Create Mesh" (the tools only); the body
    // itself is the segment's "TrackBody" child.
    registry.Register<MeshGeneratorTrianglesOnly>("MeshGeneratorTrianglesOnly");
    // A designer command only: the faceted mesh it makes is what gets saved.
    registry.Register<AutoFacet>("AutoFacet");

    engine::Resources::RegisterAsset<Material>("TrackSurface", [] {
        // Dark blue-grey facets: the neon barriers and pads carry the colour of the track.
        auto material = std::make_shared<Material>("TrackSurface", Material::Shading::Lit);
        material->SetColor(engine::Color{0.16f, 0.18f, 0.26f, 1.0f});
        // The underside is wound the other way; both faces of the body are seen from outside.
        material->doubleSided = true;
        return material;
    });
    engine::Resources::RegisterAsset<Material>(BarrierMesh::kLeftMaterialPath,
                                               [] { return NeonRibbon(BarrierMesh::kLeftMaterialPath); });
    engine::Resources::RegisterAsset<Material>(BarrierMesh::kRightMaterialPath,
                                               [] { return NeonRibbon(BarrierMesh::kRightMaterialPath); });
}

} // namespace mesh
