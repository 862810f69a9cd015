#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/prefs/DataFolder.h>
#include <engine/render/Texture.h>
#include <engine/scene/SceneManager.h>
#include <engine/signals/Signals.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <game/AnalyticsSetup.h>
#include <game/Bootstrap.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/LoadingScreen.h>
#include <game/LoadingSignal.h>

#include <cmath>
#include <memory>
#include <string>

namespace game {

namespace {

GameOptions& StoredOptions() {
    static GameOptions options;
    return options;
}

AnalyticsSettings& StoredAnalytics() {
    static AnalyticsSettings settings;
    return settings;
}

// Stands in for a screen that a later part of the game fills: says which scene opened and lets the loading
// overlay go, as the real screen does when it is ready.
class PlaceholderScene : public engine::Component {
public:
    void Start() override {
        engine::Log::Info("Scene: {0}", gameObject().name);
        engine::Signals::Get<LoadingSignal>().Dispatch(false);
    }
};

void BuildPlaceholder(const char* name) {
    engine::GameObject::Create(name)->AddComponent<PlaceholderScene>();
}

// A ring that fades out along its arc, so that its turn reads as motion even on a still frame.
std::shared_ptr<engine::Texture> SpinnerRing() {
    constexpr int kSize = 64;
    constexpr float kOuter = 30.0f;
    constexpr float kInner = 22.0f;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
            float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
            float radius = std::sqrt(dx * dx + dy * dy);
            if (radius < kInner || radius > kOuter) {
                continue;
            }
            // 0 at the head of the arc, growing towards its tail; the last quarter stays empty.
            float around = (std::atan2(dy, dx) + engine::Mathf::PI) / (2.0f * engine::Mathf::PI);
            float alpha = around < 0.75f ? 1.0f - around / 0.75f : 0.0f;
            texture->SetPixel(x, y, engine::Color{1.0f, 1.0f, 1.0f, alpha});
        }
    }
    texture->Apply();
    return texture;
}

// The overlay: a full-screen dark panel over everything, with the spinner in its middle.
LoadingScreen* BuildLoadingOverlay() {
    engine::GameObject* root = engine::GameObject::Create("LoadingOverlay");
    engine::Canvas* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 1000;
    root->AddComponent<engine::RectTransform>()->SetFillParent();
    LoadingScreen* screen = root->AddComponent<LoadingScreen>();

    engine::GameObject* panel = engine::GameObject::Create("Panel", &root->transform());
    panel->AddComponent<engine::RectTransform>()->SetFillParent();
    panel->AddComponent<engine::Image>()->color = engine::Color{0.02f, 0.02f, 0.06f, 0.92f};

    engine::GameObject* spinnerObject = engine::GameObject::Create("Spinner", &panel->transform());
    auto* spinnerRect = spinnerObject->AddComponent<engine::RectTransform>();
    spinnerRect->sizeDelta = engine::Vector2{96.0f, 96.0f};
    engine::Image* spinner = spinnerObject->AddComponent<engine::Image>();
    spinner->sprite = SpinnerRing();
    spinner->color = engine::Color{0.2f, 0.95f, 1.0f, 1.0f};

    screen->overlay = panel;
    screen->spinner = spinner;
    return screen;
}

void BuildBootScene() {
    LoadingScreen* overlay = BuildLoadingOverlay();
    engine::GameObject* boot = engine::GameObject::Create("Bootstrap");
    boot->AddComponent<Bootstrap>()->loadingScreen = overlay;
    boot->AddComponent<AnalyticsSetup>();
}

} // namespace

void GameSetup::Configure(const GameOptions& options, const AnalyticsSettings& analytics) {
    StoredOptions() = options;
    StoredAnalytics() = analytics;
}

const GameOptions& GameSetup::Options() {
    return StoredOptions();
}

const AnalyticsSettings& GameSetup::Analytics() {
    return StoredAnalytics();
}

void RegisterGame(const GameOptions& options) {
    GameSetup::Configure(options, AnalyticsSettings::Read(options.dataFolder, engine::DataFolder::ProcessEnvironment));
    engine::SceneManager::Register(GameSetup::kBootScene, BuildBootScene);
    for (const char* name : {GameManager::kRaceSelectScene, GameManager::kRaceScene}) {
        if (!engine::SceneManager::IsRegistered(name)) {
            engine::SceneManager::Register(name, [name] { BuildPlaceholder(name); });
        }
    }
}

} // namespace game
