#include <engine/core/ComponentRegistry.h>
#include <engine/math/Color.h>
#include <engine/render/Material.h>
#include <engine/resources/Resources.h>
#include <mesh/AutoFacet.h>
#include <mesh/BakedBody.h>
#include <mesh/BakedMeshes.h>
#include <mesh/BarrierMesh.h>
#include <mesh/BodyMaterials.h>
#include <mesh/CollisionMesh.h>
#include <mesh/MeshComponents.h>
#include <mesh/MeshGenerator.h>
#include <mesh/MeshGeneratorMultiMaterials.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <mesh/MeshGeneratorTrianglesOnly.h>

#include <memory>

namespace mesh {

using engine::Material;

namespace {

std::shared_ptr<Material> NeonRibbon(const char* name) {
    auto material = std::make_shared<Material>(name, Material::Shading::Neon, Material::BlendMode::Additive);
    // A ribbon holds every quad twice, once per winding, so culling leaves the copy that faces the camera
    // from either side. Drawn double-sided, both copies added their glow at every pixel of the ribbon;
    // its brightness was tuned so, and the one copy now drawn carries that light alone.
    material->SetColor("_TintColor", engine::Color{2.0f, 2.0f, 2.0f, 1.0f});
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
    // Likewise for the multi-material and the refined bodies.
    registry.Register<MeshGeneratorMultiMaterials>("MeshGeneratorMultiMaterials");
    registry.Register<MeshGenerator>("MeshGenerator");
    // A designer command only: the faceted mesh it makes is what gets saved.
    registry.Register<AutoFacet>("AutoFacet");
    // Baked bodies are referred to by the path of their file beside the track.
    BakedMeshes::RegisterField();
    BodyMaterials::Register();

    engine::Resources::RegisterAsset<Material>("TrackSurface", [] {
        // Dark blue-grey facets: the neon barriers and pads carry the colour of the track.
        auto material = std::make_shared<Material>("TrackSurface", Material::Shading::Lit);
        material->SetColor(engine::Color{0.16f, 0.18f, 0.26f, 1.0f});
        // The underside is wound the other way; both faces of the body are seen from outside.
        material->doubleSided = true;
        return material;
    });
    engine::Resources::RegisterAsset<Material>(BakedBody::kMaterialPath, [] {
        // The baked body in the barriers' neon: cyan edges on the driving surface, magenta on the
        // walls and the keel, over facets a shade darker than the strip surface's.
        auto material = std::make_shared<Material>(BakedBody::kMaterialPath, Material::Shading::Wireframe);
        material->SetColor(engine::Color{0.11f, 0.12f, 0.19f, 1.0f});
        material->SetColor(Material::kWireColor, engine::Color{0.1f, 0.95f, 1.0f, 1.0f});
        material->SetColor(Material::kWireColorSide, engine::Color{1.0f, 0.2f, 0.9f, 1.0f});
        material->SetFloat(Material::kWireWidth, 1.25f);
        material->doubleSided = true;
        return material;
    });
    engine::Resources::RegisterAsset<Material>(BarrierMesh::kLeftMaterialPath,
                                               [] { return NeonRibbon(BarrierMesh::kLeftMaterialPath); });
    engine::Resources::RegisterAsset<Material>(BarrierMesh::kRightMaterialPath,
                                               [] { return NeonRibbon(BarrierMesh::kRightMaterialPath); });
}

} // namespace mesh
