#include <engine/math/Color.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedBody.h>
#include <mesh/BodyMaterials.h>

namespace mesh {

using engine::Material;

namespace {

std::shared_ptr<Material> Lit(const char* name, engine::Color color) {
    auto material = std::make_shared<Material>(name, Material::Shading::Lit);
    material->SetColor(color);
    // The underside and the left wall are wound away from the lit side of their neighbours; the body
    // is seen from outside everywhere.
    material->doubleSided = true;
    return material;
}

} // namespace

void BodyMaterials::Register() {
    // The strip surface's dark blue-grey for the centre and the keel.
    engine::Resources::RegisterAsset<Material>(kCentre, [] {
        return Lit(kCentre, engine::Color{0.16f, 0.18f, 0.26f, 1.0f});
    });
    // The border strips glow in the barriers' cyan, unlit so that they read in the dark like the ribbons.
    engine::Resources::RegisterAsset<Material>(kBorder, [] {
        auto material = std::make_shared<Material>(kBorder, Material::Shading::Unlit);
        material->SetColor(engine::Color{0.08f, 0.75f, 0.85f, 1.0f});
        material->doubleSided = true;
        return material;
    });
    // The walls in a deep magenta, the barriers' other colour, lit.
    engine::Resources::RegisterAsset<Material>(kWall, [] {
        return Lit(kWall, engine::Color{0.34f, 0.08f, 0.36f, 1.0f});
    });
}

std::vector<std::shared_ptr<Material>> BodyMaterials::For(const engine::Mesh& body) {
    if (body.subMeshCount() == kMultiMaterialSubMeshes) {
        return {engine::Resources::LoadAsset<Material>(kCentre), engine::Resources::LoadAsset<Material>(kBorder),
                engine::Resources::LoadAsset<Material>(kWall)};
    }
    return {engine::Resources::LoadAsset<Material>(BakedBody::kMaterialPath)};
}

} // namespace mesh
