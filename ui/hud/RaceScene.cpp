#include <curves/CurveInterfaces.h>
#include <engine/core/GameObject.h>
#include <engine/render/Camera.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <game/GameManager.h>
#include <mesh/MeshComponents.h>
#include <race/CombatComponents.h>
#include <race/RaceComponents.h>
#include <race/RaceController.h>
#include <race/Results.h>
#include <ship/CameraController.h>
#include <ship/ShipComponents.h>
#include <track/TrackComponents.h>
#include <track/TrackFurnitureTemplates.h>
#include <ui/hud/Hud.h>
#include <ui/hud/HudComponents.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>

#include <memory>

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The start box: a dark pad under each grid slot with two neon rails along it, so the grid reads as a
// row of launch bays. Sized for a ship (about 3 wide, 5 long) with room to spare.
GameObject* BuildStartBox() {
    GameObject* root = GameObject::CreateTemplate("StartBox");
    auto pad = std::make_shared<engine::Material>("StartBoxPad", engine::Material::Shading::Unlit,
                                                  engine::Material::BlendMode::Transparent);
    pad->SetColor(engine::Material::kMainColor, Color{0.02f, 0.03f, 0.08f, 0.7f});
    auto rails = std::make_shared<engine::Material>("StartBoxRails", engine::Material::Shading::Neon,
                                                    engine::Material::BlendMode::Additive);
    rails->SetColor("Base Color", Color{0.0f, 0.9f, 1.0f, 1.0f});
    auto part = [root](const char* name, const Vector3& position, const Vector3& size,
                       std::shared_ptr<engine::Material> material) {
        GameObject* object = GameObject::Create(name, &root->transform());
        object->transform().SetLocalPosition(position);
        object->AddComponent<engine::MeshFilter>()->mesh = engine::Primitives::Box(size);
        object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    };
    part("Pad", {0.0f, 0.02f, 0.0f}, {4.6f, 0.04f, 7.0f}, pad);
    part("LeftRail", {-2.4f, 0.1f, 0.0f}, {0.15f, 0.2f, 7.0f}, rails);
    part("RightRail", {2.4f, 0.1f, 0.0f}, {0.15f, 0.2f, 7.0f}, rails);
    part("BackBar", {0.0f, 0.1f, -3.5f}, {4.95f, 0.2f, 0.15f}, rails);
    return root;
}

} // namespace

race::RaceController& RaceScene::Build(const Settings& settings) {
    // The ships' templates and models follow the game data, which the game-wide manager reads first.
    game::GameManager::Instance();
    ship::ShipLayers::Configure();
    ship::RegisterShipComponents();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<ship::CameraController>();

    RaceUI& hud = RaceHudLayout::BuildRaceUI();
    RaceHudLayout::BuildCurrencyBar(nullptr, true);
    MovementTutorial& movementLesson = RaceHudLayout::BuildLessonPanel(false);
    MovementTutorial& weaponLesson = RaceHudLayout::BuildLessonPanel(true);
    race::RaceNodeResults& results = RaceHudLayout::BuildResultsPanel();
    race::Results& cupResults = RaceHudLayout::BuildCupResultsPanel();

    GameObject* controllerObject = GameObject::Create("RaceController");
    controllerObject->SetActive(false);
    auto* controller = controllerObject->AddComponent<race::RaceController>();
    controller->chaseCamera = cameraObject;
    controller->raceUI = &hud;
    controller->MovementTutorial = &movementLesson;
    controller->WeaponTutorial = &weaponLesson;
    controller->raceNodeResults = &results;
    controller->cupResults = &cupResults;
    if (!settings.trackName.empty()) {
        controller->trackName = settings.trackName;
    }
    if (settings.cars >= 0) {
        controller->noCars = settings.cars;
    }
    if (settings.laps >= 0) {
        controller->noLaps = settings.laps;
    }
    controller->raceAsAI = settings.raceAsAI;
    controller->skipCountdown = settings.skipCountdown;
    // A race scene raced without a race node still has its local player, unless every slot is AI.
    if (!settings.raceAsAI) {
        controller->numPlayers = 1;
    }
    controllerObject->SetActive(true);
    return *controller;
}

void RaceScene::Register() {
    // The physics layers are game-wide: the hub builds track minimaps before any race does.
    ship::ShipLayers::Configure();
    curves::RegisterCurveComponents();
    mesh::RegisterMeshComponents();
    track::RegisterTrackComponents();
    track::RegisterTrackFurnitureTemplates();
    race::RegisterCombatComponents();
    RegisterHudComponents();
    race::RegisterRaceResultComponents();
    engine::Resources::RegisterTemplate(kStartBoxTemplate, BuildStartBox);
    engine::SceneManager::Register(kName, [] { Build(); });
}

} // namespace ui
