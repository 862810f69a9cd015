/*
 * Builds the projectile, bomb and pickup templates in code and registers them along with the
 * combat component types. Each builder makes a root with a trigger volume and the game component,
 * then hangs the visible parts below it as children with their own unlit, additive materials. The
 * builders also fill the component's reference to the part it changes at run time. Resources
 * receives the builder functions under their paths, not finished objects.
 */
#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/physics/SphereCollider.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/Primitives.h>
#include <engine/render/RenderComponents.h>
#include <engine/resources/Resources.h>
#include <race/Bomb.h>
#include <race/Boost.h>
#include <race/CombatComponents.h>
#include <race/Pickup.h>
#include <race/ProjectileController.h>
#include <race/WeaponsController.h>

#include <memory>

namespace race {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;

namespace {

constexpr const char* kPickupPath = "Pickup";

// Makes a new material on each call, so parts never share one: tinting the projectile's core
// leaves its halo as it is. Additive blending adds the colour to what lies behind, which makes the
// part look lit from within.
std::shared_ptr<Material> Glow(const char* name, Color color) {
    auto material = std::make_shared<Material>(name, Material::Shading::Unlit, Material::BlendMode::Additive);
    material->SetColor(color);
    return material;
}

// Gives an object its mesh and material and returns the renderer, so that a builder can hand it to
// the component that recolours it.
engine::MeshRenderer* AddLook(GameObject& object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<Material> look) {
    object.AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(look));
    return renderer;
}

// A white-hot bolt with a halo and a spark trail left in the world, so the eye can follow a salvo
// down the track; the core is what the projectile tints red while it homes.
GameObject* BuildProjectile() {
    GameObject* root = GameObject::CreateTemplate(WeaponsController::kProjectilePath);
    auto* body = root->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the body is not pushed about by forces; its movement has to
    // come from code.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetCollisionDetection(engine::Rigidbody::CollisionDetectionMode::Continuous);
    auto* volume = root->AddComponent<engine::SphereCollider>();
    // A trigger reports contacts without pushing the other body away.
    volume->SetIsTrigger(true);
    volume->SetRadius(0.8f);
    auto* projectile = root->AddComponent<ProjectileController>();

    GameObject* core = GameObject::Create("Core", &root->transform());
    // The component must get the core's renderer, not the halo's, since this is the part it tints.
    projectile->renderer =
        AddLook(*core, engine::Primitives::Box({0.5f, 0.5f, 2.4f}), Glow("ProjectileCore", Color{1, 1, 1, 1}));
    GameObject* halo = GameObject::Create("Halo", &root->transform());
    AddLook(*halo, engine::Primitives::Box({1.1f, 1.1f, 1.6f}), Glow("ProjectileHalo", Color{1.0f, 0.3f, 0.6f, 0.45f}));

    GameObject* trail = GameObject::Create("Trail", &root->transform());
    // Half the core's length of 2.4, so the sparks start at the tail of the bolt.
    trail->transform().SetLocalPosition({0.0f, 0.0f, -1.2f});
    auto* sparks = trail->AddComponent<engine::ParticleSystem>();
    sparks->rateOverTime = 120.0f;
    sparks->startLifetime = 0.35f;
    sparks->startSpeed = 0.6f;
    sparks->startSize = 0.45f;
    sparks->startColor = Color{1.0f, 0.45f, 0.8f, 1.0f};
    // 120 sparks a second living 0.35 s make about 42 at a time, so the cap of 64 does not thin
    // the trail.
    sparks->maxParticles = 64;
    return root;
}

GameObject* BuildBomb() {
    GameObject* root = GameObject::CreateTemplate(WeaponsController::kBombPath);
    auto* volume = root->AddComponent<engine::BoxCollider>();
    volume->SetIsTrigger(true);
    // Dropped where the ship is, at ride height: the volume reaches from the surface to above a ship.
    volume->SetSize({3.0f, 2.0f, 3.0f});
    auto* bomb = root->AddComponent<Bomb>();

    GameObject* cube = GameObject::Create("Cube", &root->transform());
    cube->transform().SetLocalRotation(engine::Quaternion::Euler(45.0f, 0.0f, 45.0f));
    // Without this reference the bomb's update returns early and the cube keeps the plain red it
    // starts with.
    bomb->Cube = AddLook(*cube, engine::Primitives::Box({1.0f, 1.0f, 1.0f}), Glow("BombCore", Color{1, 0, 0, 1}));
    return root;
}

GameObject* BuildPickup() {
    GameObject* root = GameObject::CreateTemplate(kPickupPath);
    root->tag = "pickup";
    auto* volume = root->AddComponent<engine::BoxCollider>();
    volume->SetIsTrigger(true);
    // The track's placements stand boxes 1.5 above the surface: the volume reaches down to it, so a
    // ship at ride height drives through it.
    volume->SetSize({3.0f, 3.0f, 3.0f});
    auto* pickup = root->AddComponent<Pickup>();

    GameObject* box = GameObject::Create("PickupObject", &root->transform());
    AddLook(*box, engine::Primitives::Box({1.6f, 1.6f, 1.6f}), Glow("PickupShell", Color{0.2f, 0.9f, 1.0f, 0.55f}));
    // The heart is a child of the box, not of the root, so whatever moves or switches off
    // PickupObject takes the heart with it.
    GameObject* heart = GameObject::Create("Heart", &box->transform());
    heart->transform().SetLocalRotation(engine::Quaternion::Euler(45.0f, 45.0f, 0.0f));
    AddLook(*heart, engine::Primitives::Box({0.7f, 0.7f, 0.7f}), Glow("PickupHeart", Color{1.0f, 0.2f, 0.85f, 1.0f}));
    pickup->PickupObject = box;
    return root;
}

} // namespace

// The component types are registered before the templates, whose builders add those components.
void RegisterCombatComponents() {
    engine::RegisterRenderComponents();
    WeaponsController::RegisterType();
    Pickup::RegisterType();
    ProjectileController::RegisterType();
    Bomb::RegisterType();
    Boost::RegisterType();

    engine::Resources::RegisterTemplate(WeaponsController::kProjectilePath, BuildProjectile);
    engine::Resources::RegisterTemplate(WeaponsController::kBombPath, BuildBomb);
    engine::Resources::RegisterTemplate(kPickupPath, BuildPickup);
}

} // namespace race
