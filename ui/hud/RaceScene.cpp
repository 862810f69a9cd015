#include <curves/CurveInterfaces.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/render/Camera.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/Primitives.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/ui/Button.h>
#include <engine/ui/MenuNavigator.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <mesh/MeshComponents.h>
#include <race/CombatComponents.h>
#include <race/RaceComponents.h>
#include <race/RaceController.h>
#include <race/RaceDeveloperKeys.h>
#include <race/RecordKeeper.h>
#include <race/Results.h>
#include <ship/CameraController.h>
#include <ship/ShipComponents.h>
#include <track/TrackComponents.h>
#include <track/TrackFurnitureTemplates.h>
#include <ui/hud/Hud.h>
#include <ui/hud/HudComponents.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/RaceControlBindings.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/SettingsScreen.h>

#include <cmath>
#include <memory>
#include <vector>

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

// Boost streaks: a ring of emitters ahead of the chase camera, off the line of sight, whose sparks
// fly back past it; as they live in the world, the ship's own speed draws them out into a rush. The HUD
// opens the flow while the player's ship boosts (RaceUI::SetBoostingFraction).
engine::ParticleSystem* BuildBoostParticles(GameObject& camera) {
    GameObject* object = GameObject::Create("BoostParticles", &camera.transform());
    constexpr int kSides = 12;
    constexpr float kNear = 8.0f;
    constexpr float kFar = 40.0f;
    constexpr float kInner = 2.5f;
    constexpr float kOuter = 5.5f;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<int> triangles;
    for (int side = 0; side < kSides; ++side) {
        float angle = 2.0f * engine::Mathf::PI * static_cast<float>(side) / static_cast<float>(kSides);
        Vector3 inner{kInner * std::cos(angle), kInner * std::sin(angle), 0.0f};
        Vector3 outer{kOuter * std::cos(angle), kOuter * std::sin(angle), 0.0f};
        int first = static_cast<int>(vertices.size());
        for (Vector3 corner : {inner + Vector3{0.0f, 0.0f, kNear}, outer + Vector3{0.0f, 0.0f, kNear},
                               inner + Vector3{0.0f, 0.0f, kFar}, outer + Vector3{0.0f, 0.0f, kFar}}) {
            vertices.push_back(corner);
            // Towards the camera: the sparks fly back along the view.
            normals.push_back({0.0f, 0.0f, -1.0f});
        }
        triangles.insert(triangles.end(), {first, first + 2, first + 1, first + 1, first + 2, first + 3});
    }
    auto shape = std::make_shared<engine::Mesh>();
    shape->SetVertices(std::move(vertices));
    shape->SetNormals(std::move(normals));
    shape->SetTriangles(std::move(triangles));
    auto* sparks = object->AddComponent<engine::ParticleSystem>();
    sparks->SetShapeMesh(std::move(shape));
    sparks->rateOverTime = 0.0f;
    sparks->startLifetime = 0.9f;
    sparks->startSpeed = 20.0f;
    sparks->startSize = 0.35f;
    sparks->startColor = Color{0.45f, 0.95f, 1.0f, 1.0f};
    sparks->maxParticles = 400;
    return sparks;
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
    hud.BoostPS = BuildBoostParticles(*cameraObject);
    RaceHudLayout::BuildCurrencyBar(nullptr, true);
    MovementTutorial& movementLesson = RaceHudLayout::BuildLessonPanel(false);
    MovementTutorial& weaponLesson = RaceHudLayout::BuildLessonPanel(true);
    race::RaceNodeResults& results = RaceHudLayout::BuildResultsPanel();
    race::Results& cupResults = RaceHudLayout::BuildCupResultsPanel();

    // Keys and pads reach every panel; while one is up it owns the input (RaceControlBindings asks).
    engine::MenuNavigator& navigator = RaceHudLayout::BuildNavigator();
    navigator.AddModal(hud.PausedMessage, hud.ResumeButton);
    // Over the pause panel: listed after it, so it holds the focus while open.
    SettingsScreen& settingsPanel = RaceHudLayout::BuildSettingsPanel(navigator);
    hud.onOpenSettings = [&settingsPanel] { settingsPanel.Open(); };
    // A lesson is confirmed, never backed out of: back does nothing while it is up.
    navigator.AddModal(&movementLesson.gameObject(), movementLesson.ConfirmButton);
    navigator.AddModal(&weaponLesson.gameObject(), weaponLesson.ConfirmButton);
    navigator.AddModal(&results.gameObject(), results.ContinueButton);
    engine::Transform& cupCard = cupResults.transform();
    auto cupButton = [&cupCard](std::string_view path) {
        engine::Transform* found = cupCard.Find(path);
        return found != nullptr ? found->gameObject().GetComponent<engine::Button>() : nullptr;
    };
    engine::Button* cupBack = cupButton("Card/BackButton");
    navigator.AddModal(&cupResults.gameObject(), cupButton("Card/NextButton"), [cupBack] {
        if (cupBack != nullptr) {
            cupBack->onClick.Invoke();
        }
    });
    if (auto* bindings = hud.GetComponent<RaceControlBindings>()) {
        bindings->navigator = &navigator;
    }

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
    controller->startAt = settings.startAt;
    controller->skipCountdown = settings.skipCountdown;
    controller->timeTrial = settings.timeTrial;
    if (game::GameSetup::Options().insideEditor) {
        controllerObject->AddComponent<race::RaceDeveloperKeys>();
    }
    auto* records = controllerObject->AddComponent<race::RecordKeeper>();
    records->race = controller;
    records->raceUI = &hud;
    records->resultsRecordText = results.RecordText;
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
