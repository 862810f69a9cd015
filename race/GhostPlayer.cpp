/*
 * Replays a recorded lap as a translucent ship by stepping through its stored poses, one per fixed
 * step. Spawn builds a root object with the ship's model below it and hands the ghost and the
 * model to Init. Follow then supplies the ship whose lap count FixedUpdate watches: a change in
 * it, or a call to Restart, sets the step counter to 0, and before that the model stays hidden.
 * Show switches the model and not the root that carries this component.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/physics/Collider.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <game/CupDefinitionUtils.h>
#include <race/GhostPlayer.h>
#include <ship/CarController.h>

#include <memory>

namespace race {

namespace {

// A pale cyan glass: there to race against, never mistaken for a ship that can be hit.
constexpr engine::Color kGhostColor{0.6f, 0.95f, 1.0f, 0.5f};

std::shared_ptr<engine::Material> GhostMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto glass = std::make_shared<engine::Material>("GhostGlass", engine::Material::Shading::Unlit,
                                                        engine::Material::BlendMode::Transparent);
        glass->SetColor(engine::Material::kMainColor, kGhostColor);
        return glass;
    }();
    return material;
}

} // namespace

GhostPlayer* GhostPlayer::Spawn(Ghost ghost) {
    const game::Ship ship = game::CupDefinitionUtils::GetCarDataById(ghost.ship);
    const game::CarData* carData = ship.GetCarData();
    if (carData == nullptr || ghost.poses.empty()) {
        return nullptr;
    }
    engine::GameObject* modelTemplate =
        engine::Resources::Load(game::CupDefinitionUtils::GetCarResourceID(*carData, 1));
    // Both lookups come before anything is created, so a failed Spawn leaves no empty object in
    // the scene.
    if (modelTemplate == nullptr) {
        return nullptr;
    }
    engine::GameObject* root = engine::GameObject::Create(kObjectName);
    engine::GameObject* model = engine::Instantiate(*modelTemplate, &root->transform());
    for (engine::MeshRenderer* renderer : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->SetSharedMaterial(GhostMaterial());
    }
    for (engine::Collider* collider : model->GetComponentsInChildren<engine::Collider>(true)) {
        collider->SetEnabled(false);
    }
    auto* player = root->AddComponent<GhostPlayer>();
    player->Init(std::move(ghost), model);
    return player;
}

void GhostPlayer::Init(Ghost ghost, engine::GameObject* model) {
    _ghost = std::move(ghost);
    _model = model;
    // _showing starts out true, so this call does reach SetActive and hides the new model until a
    // lap starts.
    Show(false);
}

void GhostPlayer::Follow(const ship::CarController& car) {
    _car = &car;
    _lapCount = car.GetLapCount();
}

void GhostPlayer::Restart() {
    _step = 0;
}

void GhostPlayer::FixedUpdate() {
    if (_car != nullptr && _car->GetLapCount() != _lapCount) {
        _lapCount = _car->GetLapCount();
        Restart();
    } else if (_step >= 0) {
        ++_step;
    }
    // The pose recorded at the next step is where the ship stood once this step's physics had run.
    const auto next = static_cast<std::size_t>(_step + 1);
    // With 4 poses, the step that sees a new lap shows pose 1, the next two show 2 and 3, and the
    // one after hides the model. The negative step needs its own test, since -1 gives index 0 and
    // would show the first pose.
    if (_step < 0 || next >= _ghost.poses.size()) {
        Show(false);
        return;
    }
    transform().SetPositionAndRotation(_ghost.poses[next].position, _ghost.poses[next].rotation);
    Show(true);
}

void GhostPlayer::Show(bool showing) {
    if (showing != _showing && _model != nullptr) {
        _model->SetActive(showing);
    }
    _showing = showing;
}

} // namespace race
