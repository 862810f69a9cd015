/*
 * Builds two object trees in code and registers them by name as templates: the ship that races and
 * the rig that plays the player's sounds. Register hands the builder functions to Resources, then
 * registers the ship models and the sound events that the rig's emitters refer to. The ship
 * builder makes the root with its body and solid box first and hangs the children under it. The
 * race-state and slipstream components come last, because they hold plain pointers to those
 * children. Shadow and streaks are small generated meshes whose vertex alpha falls to zero at the
 * edge or tail, so no texture is set for them.
 */
#include <engine/audio/EventEmitter.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/SphereCollider.h>
#include <engine/render/Material.h>
#include <engine/render/Mesh.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/PlayerSoundController.h>
#include <ship/ShipBody.h>
#include <ship/ShipComponents.h>
#include <ship/ShipModels.h>
#include <ship/ShipSounds.h>
#include <ship/ShipTemplates.h>
#include <ship/SlipstreamController.h>
#include <ship/TriggerCollisionHandler.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ship {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// A soft disc in the x-y plane, opaque at the centre and clear at the rim, 1 across: the shadow's
// object scales it and turns it flat under the ship.
std::shared_ptr<engine::Mesh> ShadowDisc() {
    constexpr int kRim = 20;
    // Vertex 0 is the centre and vertices 1 to 20 are the rim. Colours are pushed in step with
    // vertices, one for each, and the fade comes from blending alpha 1 at the centre into alpha 0
    // at the rim.
    std::vector<Vector3> vertices{Vector3::Zero()};
    std::vector<Color> colors{Color::White()};
    std::vector<int> triangles;
    for (int i = 0; i < kRim; ++i) {
        const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(kRim);
        vertices.push_back(Vector3{0.5f * std::cos(angle), 0.5f * std::sin(angle), 0.0f});
        colors.push_back(Color{1.0f, 1.0f, 1.0f, 0.0f});
        // The remainder closes the fan: for i = 18 the next rim vertex is 20, and for i = 19 it
        // wraps to 1 instead of running past the end to 21.
        const int next = 1 + (i + 1) % kRim;
        // Facing away from the disc's +z, which the shadow's turn points up.
        triangles.insert(triangles.end(), {0, next, 1 + i});
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

// A glowing streak behind one engine, 0.08 across and `length` long, trailing along −z.
std::shared_ptr<engine::Mesh> TrailStreak(float length) {
    auto mesh = std::make_shared<engine::Mesh>();
    // Two flat quads crossed at right angles, the first four vertices lying across x and the last
    // four across y, so the streak keeps some width whether seen from above or from the side.
    mesh->SetVertices({Vector3{-0.04f, 0.0f, 0.0f}, Vector3{0.04f, 0.0f, 0.0f}, Vector3{0.04f, 0.0f, -length},
                       Vector3{-0.04f, 0.0f, -length}, Vector3{0.0f, -0.04f, 0.0f}, Vector3{0.0f, 0.04f, 0.0f},
                       Vector3{0.0f, 0.04f, -length}, Vector3{0.0f, -0.04f, -length}});
    const Color hot{0.4f, 1.0f, 1.0f, 1.0f};
    const Color cold{0.6f, 0.2f, 1.0f, 0.0f};
    // The order follows the vertices: in each quad the first two sit at the engine (z = 0) and the
    // last two at the tail (z = -length), where alpha 0 lets the streak fade out.
    mesh->SetColors({hot, hot, cold, cold, hot, hot, cold, cold});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    mesh->RecalculateNormals();
    return mesh;
}

// The layer is given for each child rather than taken from the parent, because the contact and
// slipstream triggers sit on layers other than the root's.
GameObject* Child(const char* name, GameObject& parent, int layer) {
    GameObject* child = GameObject::Create(name, &parent.transform());
    child->SetLayer(layer);
    return child;
}

} // namespace

GameObject* ShipTemplates::BuildShip() {
    GameObject* root = GameObject::CreateTemplate(kShipTemplate);
    root->tag = TriggerCollisionHandler::kCarTag;
    root->SetLayer(ShipLayers::kRaceCarTrack);
    ShipBody::AddBody(*root);
    root->AddComponent<engine::BoxCollider>()->SetSize(ShipBody::kColliderSize);
    root->AddComponent<CurveFollowController>();
    root->AddComponent<GenericInputController>();

    GameObject* model = ShipModels::BuildModel(0, 1, "CarChild");
    model->transform().SetParent(&root->transform(), false);
    model->SetLayer(ShipLayers::kRaceCarTrack);

    GameObject* trails = Child("Trails", *root, ShipLayers::kRaceCarTrack);
    auto trailMaterial = std::make_shared<engine::Material>("ShipTrail", engine::Material::Shading::Unlit,
                                                            engine::Material::BlendMode::Additive);
    // Each quad of a streak has triangles for one side only, so without this it would vanish when
    // seen from behind.
    trailMaterial->doubleSided = true;
    // The sides give x = -0.3 and x = 0.3. Each streak starts at z = -1.2 and is 3 long, so it
    // ends at z = -4.2. Both use the same material.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* streak = Child(side < 0.0f ? "TrailLeft" : "TrailRight", *trails, ShipLayers::kRaceCarTrack);
        streak->transform().SetLocalPosition({0.3f * side, 0.0f, -1.2f});
        streak->AddComponent<engine::MeshFilter>()->mesh = TrailStreak(3.0f);
        streak->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(trailMaterial);
    }

    GameObject* shadow = Child("BlobShadow", *root, ShipLayers::kRaceCarTrack);
    // Turned so the disc lies flat under the ship with its local y along the ship's length.
    shadow->transform().SetLocalRotation(engine::Quaternion::AngleAxis(90.0f, Vector3::Right()));
    // Scale applies before the turn, so x is still the width and y the length: the disc, 1 across,
    // becomes an ellipse 0.95 wide and about 1.94 long.
    shadow->transform().SetLocalScale({0.95f, 1.941272f, 1.0f});
    shadow->AddComponent<engine::MeshFilter>()->mesh = ShadowDisc();
    auto shadowMaterial = std::make_shared<engine::Material>("BlobShadow", engine::Material::Shading::Unlit,
                                                             engine::Material::BlendMode::Transparent);
    shadowMaterial->doubleSided = true;
    shadowMaterial->SetColor(Color{0.6f, 1.0f, 1.0f, 0.2f});
    shadowMaterial->SetColor(CarController::kShadowColorProperty, Color::White());
    shadow->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shadowMaterial);

    GameObject* contact = Child("Contact", *root, ShipLayers::kShipContact);
    // The handler pushes its ship only off colliders whose object carries this tag, so the contact
    // child needs it as well as the root.
    contact->tag = TriggerCollisionHandler::kCarTag;
    auto* sphere = contact->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(ShipBody::kContactRadius);
    sphere->SetIsTrigger(true);
    contact->AddComponent<TriggerCollisionHandler>();

    GameObject* slipstream = Child("Slipstream", *root, ShipLayers::kSlipstream);
    auto* wake = slipstream->AddComponent<engine::BoxCollider>();
    // Centred at z = -6.5 with a length of 10, the box reaches from z = -1.5 to z = -11.5, so it
    // lies wholly behind the ship's origin. It is a trigger, so it reports ships in the wake
    // without blocking them.
    wake->SetSize({2.0f, 1.5f, 10.0f});
    wake->SetCenter({0.0f, 0.0f, -6.5f});
    wake->SetIsTrigger(true);
    GameObject* indicator = Child("SlipstreamIndicator", *slipstream, ShipLayers::kSlipstream);
    indicator->transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    indicator->AddComponent<engine::MeshFilter>()->mesh = TrailStreak(0.5f);
    indicator->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(trailMaterial);
    indicator->SetActive(false);

    // The pointers are filled in before AddComponent takes ownership, so whatever the component
    // does once attached finds them set. They do not own the children, which belong to the ship's
    // tree.
    auto car = std::make_unique<CarController>();
    car->CarChild = model;
    car->Trails = trails;
    car->BlobShadow = shadow;
    root->AddComponent(std::move(car));
    auto stream = std::make_unique<SlipstreamController>();
    stream->SlipstreamRoot = slipstream;
    stream->SlipstreamIndicator = indicator;
    // Goes on the object that has the wake box, not on the root, since it is that trigger's enter
    // and exit calls it handles.
    slipstream->AddComponent(std::move(stream));
    return root;
}

GameObject* ShipTemplates::BuildPlayerSounds() {
    GameObject* root = GameObject::CreateTemplate(kPlayerSoundsTemplate);
    // Makes a child with one emitter for one event and returns the emitter, so the controller can
    // keep a pointer to it. The event names come from ShipSounds, the same constants that name the
    // registered events.
    auto emitter = [root](const char* name, std::string_view event) {
        GameObject* child = GameObject::Create(name, &root->transform());
        return child->AddComponent<engine::EventEmitter>(std::string(event));
    };
    auto sounds = std::make_unique<PlayerSoundController>();
    sounds->BoostSound = emitter("BoostSound", ShipSounds::kBoost);
    sounds->EngineSound = emitter("EngineSound", ShipSounds::kEngine);
    sounds->ImpactSound = emitter("ImpactSound", ShipSounds::kImpact);
    sounds->Music = emitter("Music", ShipSounds::kMusic);
    root->AddComponent(std::move(sounds));
    return root;
}

void ShipTemplates::Register() {
    // Each name here is the one its builder passes to CreateTemplate, so the two must change
    // together.
    engine::Resources::RegisterTemplate(kShipTemplate, BuildShip);
    engine::Resources::RegisterTemplate(kPlayerSoundsTemplate, BuildPlayerSounds);
    ShipModels::RegisterModels();
    // The player's sound emitters play these by name.
    RegisterShipSounds();
}

} // namespace ship
