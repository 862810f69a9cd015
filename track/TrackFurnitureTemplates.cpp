#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/render/Texture.h>
#include <engine/resources/Resources.h>
#include <track/ObjectPlacement.h>
#include <track/PowerLine2.h>
#include <track/StartFinishBannerSimple.h>
#include <track/TrackFurnitureTemplates.h>

#include <memory>

namespace track {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// The banner band hangs this high over the track and is this tall (world units, before the holder's
// width scale).
constexpr float kBandHeight = 3.0f;
constexpr float kBandLift = 12.0f;

GameObject* Part(const char* name, GameObject& parent, const Vector3& position, const Vector3& size,
                 std::shared_ptr<engine::Material> material) {
    GameObject* object = GameObject::Create(name, &parent.transform());
    object->transform().SetLocalPosition(position);
    object->AddComponent<engine::MeshFilter>()->mesh = engine::Primitives::Box(size);
    object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
}

GameObject* BuildStartFinishBanner() {
    GameObject* root = GameObject::CreateTemplate("StartFinishBanner");
    auto* placement = root->AddComponent<ObjectPlacement>();
    // Just past the start line, centred across the track, standing on the surface.
    placement->Distance = 0.02f;
    placement->LateralPosition = 0.5f;
    placement->HeightAboveTrack = 0.0f;
    auto* banner = root->AddComponent<StartFinishBannerSimple>();

    // The holder is scaled to the track's width along x: everything in it spans -0.5 to +0.5.
    GameObject* holder = GameObject::Create("BannerHolder", &root->transform());
    banner->BannerHolder = holder;

    auto chequer = std::make_shared<engine::Texture>(2, 2, Color::White());
    chequer->SetPixel(1, 0, Color{0.02f, 0.02f, 0.03f, 1.0f});
    chequer->SetPixel(0, 1, Color{0.02f, 0.02f, 0.03f, 1.0f});
    chequer->filterMode = engine::Texture::FilterMode::Point;
    chequer->Apply();
    auto bandMaterial = std::make_shared<engine::Material>("StartFinishChequer", engine::Material::Shading::Unlit);
    bandMaterial->SetMainTexture(chequer);
    bandMaterial->doubleSided = true;
    GameObject* band =
        Part("band", *holder, {0.0f, kBandLift + kBandHeight * 0.5f, 0.0f}, {1.0f, kBandHeight, 0.2f}, bandMaterial);
    banner->BannerRenderers.push_back(band->GetComponent<engine::MeshRenderer>());

    auto posts = std::make_shared<engine::Material>("StartFinishPost", engine::Material::Shading::Neon,
                                                    engine::Material::BlendMode::Additive);
    posts->SetColor("Base Color", Color{1.0f, 1.0f, 1.0f, 1.0f});
    const float postHeight = kBandLift + kBandHeight;
    for (float side : {-0.5f, 0.5f}) {
        Part(side < 0.0f ? "leftPost" : "rightPost", *holder, {side, postHeight * 0.5f, 0.0f},
             {0.03f, postHeight, 0.6f}, posts);
    }
    return root;
}

// A cable to hang along a track body's walls; its tube and glow come when it is hung (PowerLine2::Init).
GameObject* BuildPowerLine() {
    GameObject* root = GameObject::CreateTemplate(PowerLine2::kTemplatePath);
    root->AddComponent<engine::MeshFilter>();
    root->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        engine::Resources::LoadAsset<engine::Material>(PowerLine2::kMaterialPath));
    root->AddComponent<PowerLine2>();
    return root;
}

} // namespace

void RegisterTrackFurnitureTemplates() {
    engine::Resources::RegisterTemplate("TrackFurniture/StartFinishBanner", BuildStartFinishBanner);
    engine::Resources::RegisterTemplate(PowerLine2::kTemplatePath, BuildPowerLine);
    engine::Resources::RegisterAsset<engine::Material>(PowerLine2::kMaterialPath, [] {
        // Near black, so that the cable shows as its emission colour alone against the sky.
        auto material = std::make_shared<engine::Material>(PowerLine2::kMaterialPath, engine::Material::Shading::Lit);
        material->SetColor(Color{0.03f, 0.03f, 0.05f, 1.0f});
        material->doubleSided = true;
        return material;
    });
}

} // namespace track
