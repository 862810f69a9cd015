#include <engine/audio/AudioSystem.h>
#include <engine/core/GameObject.h>
#include <engine/input/Input.h>
#include <engine/time/Time.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <ui/hud/GlassPanels.h>
#include <ui/hud/SettingsScreen.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using Align = engine::Text::Alignment;
using Action = GameSettings::Action;

const Color kCyan{0.0f, 0.9f, 1.0f, 1.0f};
const Color kMagenta{1.0f, 0.2f, 0.8f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kDim{0.75f, 0.8f, 0.9f, 1.0f};
const Color kConflict{1.0f, 0.3f, 0.3f, 1.0f};
const Color kButtonGlass{0.05f, 0.08f, 0.18f, 0.9f};
const Color kCardFill{0.04f, 0.06f, 0.16f, 0.98f};
const Color kRim{0.45f, 0.85f, 1.0f, 0.3f};

constexpr float kCardWidth = 940.0f;
constexpr float kCardHeight = 660.0f;
constexpr float kRowHeight = 50.0f;

// Positions from the card's centre.
GameObject& Rect(const std::string& name, engine::Transform& parent, Vector2 centre, Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = Vector2{0.5f, 0.5f};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return *object;
}

engine::Text& Label(const std::string& name, engine::Transform& parent, Vector2 centre, Vector2 size,
                    const std::string& text, float fontSize, Align alignment, Color color = kWhite) {
    auto* label = Rect(name, parent, centre, size).AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    label->raycastTarget = false;
    return *label;
}

engine::Button& Button(const std::string& name, engine::Transform& parent, Vector2 centre, Vector2 size,
                       const std::string& caption, float fontSize, engine::Text** captionOut = nullptr,
                       Color fill = kButtonGlass, Color captionColor = kCyan) {
    GameObject& object = Rect(name, parent, centre, size);
    auto* image = object.AddComponent<engine::Image>();
    image->sprite =
        GlassPanels::Panel(size.x, size.y, 10.0f, fill, Color{captionColor.r, captionColor.g, captionColor.b, 0.45f});
    auto* button = object.AddComponent<engine::Button>();
    engine::Text& text =
        Label(name + "Caption", object.transform(), {}, size, caption, fontSize, Align::MiddleCenter, captionColor);
    if (captionOut != nullptr) {
        *captionOut = &text;
    }
    return *button;
}

// A row label at the left of the card; returns the row's y.
float RowY(int row) {
    return kCardHeight * 0.5f - 110.0f - static_cast<float>(row) * kRowHeight;
}

const char* WindowModeName(GameSettings::WindowMode mode) {
    switch (mode) {
    case GameSettings::WindowMode::Fullscreen:
        return "FULLSCREEN";
    case GameSettings::WindowMode::Borderless:
        return "BORDERLESS";
    case GameSettings::WindowMode::Windowed:
        break;
    }
    return "WINDOWED";
}

} // namespace

SettingsScreen& SettingsScreen::Build(engine::Transform& parent, engine::MenuNavigator& navigator) {
    GameObject* root = GameObject::Create("SettingsScreen", &parent);
    root->AddComponent<engine::RectTransform>()->SetFillParent();
    auto* dim = root->AddComponent<engine::Image>();
    dim->color = Color{0.0f, 0.0f, 0.04f, 0.75f};
    dim->raycastTarget = true;
    auto* screen = root->AddComponent<SettingsScreen>();
    GameObject& card = Rect("Card", root->transform(), {}, {kCardWidth, kCardHeight});
    card.AddComponent<engine::Image>()->sprite = GlassPanels::Panel(kCardWidth, kCardHeight, 22.0f, kCardFill, kRim);
    engine::Transform& c = card.transform();
    Label("Title", c, {0.0f, kCardHeight * 0.5f - 48.0f}, {600.0f, 60.0f}, "SETTINGS", 44.0f, Align::MiddleCenter,
          kCyan);

    constexpr float kLabelX = -250.0f;
    constexpr float kValueX = 180.0f;
    auto rowLabel = [&c](const char* name, int row, const char* text) {
        Label(name, c, {kLabelX, RowY(row)}, {380.0f, 44.0f}, text, 24.0f, Align::MiddleLeft, kDim);
    };
    // A value between a minus and a plus button.
    auto stepper = [&c, screen](const char* name, int row, void (SettingsScreen::*step)(int)) {
        Button(std::string(name) + "Down", c, {kValueX - 120.0f, RowY(row)}, {60.0f, 42.0f}, "-", 30.0f)
            .onClick.AddListener([screen, step] { (screen->*step)(-1); });
        Button(std::string(name) + "Up", c, {kValueX + 120.0f, RowY(row)}, {60.0f, 42.0f}, "+", 30.0f)
            .onClick.AddListener([screen, step] { (screen->*step)(1); });
        return &Label(std::string(name) + "Value", c, {kValueX, RowY(row)}, {160.0f, 42.0f}, "", 26.0f,
                      Align::MiddleCenter);
    };
    rowLabel("MusicLabel", 0, "MUSIC VOLUME");
    screen->MusicValue = stepper("Music", 0, &SettingsScreen::StepMusic);
    rowLabel("EffectsLabel", 1, "EFFECTS VOLUME");
    screen->EffectsValue = stepper("Effects", 1, &SettingsScreen::StepEffects);
    screen->SoundNote =
        &Label("SoundNote", c, {kLabelX, RowY(1) - 26.0f}, {380.0f, 20.0f}, "", 16.0f, Align::MiddleLeft, kConflict);
    rowLabel("WindowLabel", 2, "WINDOW");
    Button("WindowMode", c, {kValueX, RowY(2)}, {300.0f, 42.0f}, "", 24.0f, &screen->WindowValue)
        .onClick.AddListener([screen] { screen->CycleWindowMode(); });
    rowLabel("VsyncLabel", 3, "VSYNC");
    Button("Vsync", c, {kValueX, RowY(3)}, {300.0f, 42.0f}, "", 24.0f, &screen->VsyncValue)
        .onClick.AddListener([screen] { screen->ToggleVsync(); });
    rowLabel("SteeringLabel", 4, "STEERING SENSITIVITY");
    screen->SteeringValue = stepper("Steering", 4, &SettingsScreen::StepSteering);

    for (int action = 0; action < GameSettings::kActionCount; ++action) {
        int row = 5 + action;
        std::string name = fmt::format("Keys{0}", action);
        Label(name + "Label", c, {kLabelX, RowY(row)}, {380.0f, 44.0f},
              std::string(GameSettings::ActionName(static_cast<Action>(action))) + " KEYS", 24.0f, Align::MiddleLeft,
              kDim);
        for (int slot = 0; slot < GameSettings::kKeysPerAction; ++slot) {
            engine::Text* caption = nullptr;
            float x = kValueX - 75.0f + 150.0f * static_cast<float>(slot);
            Button(fmt::format("{0}Slot{1}", name, slot), c, {x, RowY(row)}, {140.0f, 42.0f}, "", 22.0f, &caption)
                .onClick.AddListener(
                    [screen, action, slot] { screen->BeginRebind(static_cast<Action>(action), slot); });
            screen->KeyLabels[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)] = caption;
        }
        screen->ConflictLabels[static_cast<std::size_t>(action)] =
            &Label(name + "Conflict", c, {kValueX + 240.0f, RowY(row)}, {130.0f, 42.0f}, "", 18.0f, Align::MiddleLeft,
                   kConflict);
    }

    Button("ResetKeys", c, {-170.0f, -kCardHeight * 0.5f + 46.0f}, {280.0f, 56.0f}, "RESET KEYS", 26.0f)
        .onClick.AddListener([screen] { screen->ResetKeys(); });
    engine::Button& done = Button("Done", c, {170.0f, -kCardHeight * 0.5f + 46.0f}, {280.0f, 56.0f}, "DONE", 28.0f,
                                  nullptr, kMagenta, kWhite);
    done.onClick.AddListener([screen] { screen->Close(); });

    // Over the card while a key is being rebound: it holds no button, so arrows and Return go to the new key.
    GameObject& prompt = Rect("CapturePrompt", root->transform(), {}, {kCardWidth, kCardHeight});
    auto* shade = prompt.AddComponent<engine::Image>();
    shade->color = Color{0.0f, 0.0f, 0.04f, 0.85f};
    shade->raycastTarget = true;
    screen->CaptureText =
        &Label("CaptureText", prompt.transform(), {}, {kCardWidth, 120.0f}, "", 34.0f, Align::MiddleCenter, kCyan);
    screen->CapturePrompt = &prompt;
    prompt.SetActive(false);

    navigator.AddModal(root, &done, [screen] { screen->Close(); });
    navigator.AddModal(&prompt, nullptr, [screen] { screen->CancelRebind(); });
    screen->Refresh();
    root->SetActive(false);
    return *screen;
}

void SettingsScreen::Open() {
    gameObject().SetActive(true);
    CancelRebind();
    Refresh();
}

void SettingsScreen::Close() {
    CancelRebind();
    gameObject().SetActive(false);
    if (onClosed) {
        onClosed();
    }
}

void SettingsScreen::Changed() {
    GameSettings::Save();
    Refresh();
}

void SettingsScreen::StepMusic(int direction) {
    float& volume = GameSettings::Current().musicVolume;
    volume = std::clamp(std::round((volume + kVolumeStep * static_cast<float>(direction)) * 10.0f) / 10.0f, 0.0f, 1.0f);
    Changed();
}

void SettingsScreen::StepEffects(int direction) {
    float& volume = GameSettings::Current().effectsVolume;
    volume = std::clamp(std::round((volume + kVolumeStep * static_cast<float>(direction)) * 10.0f) / 10.0f, 0.0f, 1.0f);
    Changed();
}

void SettingsScreen::CycleWindowMode() {
    GameSettings::WindowMode& mode = GameSettings::Current().windowMode;
    mode = static_cast<GameSettings::WindowMode>((static_cast<int>(mode) + 1) % 3);
    Changed();
}

void SettingsScreen::ToggleVsync() {
    GameSettings::Current().vsync = !GameSettings::Current().vsync;
    Changed();
}

void SettingsScreen::StepSteering(int direction) {
    float& sensitivity = GameSettings::Current().steeringSensitivity;
    sensitivity = std::clamp(sensitivity + kSteeringStep * static_cast<float>(direction), GameSettings::kMinSensitivity,
                             GameSettings::kMaxSensitivity);
    Changed();
}

void SettingsScreen::BeginRebind(Action action, int slot) {
    _rebindAction = static_cast<int>(action);
    _rebindSlot = slot;
    // The press that chose the slot (Return, say) is not the new key.
    _rebindFrame = engine::Time::FrameCount();
    if (CaptureText != nullptr) {
        CaptureText->text = fmt::format(
            "Press the new key for {0}\n(Escape keeps {1})", GameSettings::ActionName(action),
            engine::Input::KeyName(
                GameSettings::Current().keys[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)]));
    }
    if (CapturePrompt != nullptr) {
        CapturePrompt->SetActive(true);
    }
}

void SettingsScreen::CancelRebind() {
    _rebindAction = -1;
    if (CapturePrompt != nullptr) {
        CapturePrompt->SetActive(false);
    }
}

void SettingsScreen::ResetKeys() {
    GameSettings::Current().keys = GameSettings::DefaultKeys();
    Changed();
}

void SettingsScreen::Update() {
    // F11 can switch the window while the screen is up.
    if (WindowValue != nullptr) {
        const char* shown = WindowModeName(GameSettings::Current().windowMode);
        if (WindowValue->text != shown) {
            WindowValue->text = shown;
        }
    }
    if (!IsRebinding() || engine::Time::FrameCount() == _rebindFrame) {
        return;
    }
    for (engine::KeyCode key : engine::Input::KeysDownThisFrame()) {
        // Escape is the way back everywhere (the navigator cancels with it); the other fixed keys stay theirs.
        if (key == engine::KeyCode::Escape || key == engine::KeyCode::P || key == engine::KeyCode::M ||
            key == engine::KeyCode::F11) {
            continue;
        }
        GameSettings::Current().Bind(static_cast<Action>(_rebindAction), _rebindSlot, key);
        CancelRebind();
        Changed();
        return;
    }
}

void SettingsScreen::Refresh() {
    const GameSettings& settings = GameSettings::Current();
    auto percent = [](float volume) { return fmt::format("{0}%", static_cast<int>(std::lround(volume * 100.0f))); };
    if (MusicValue != nullptr) {
        MusicValue->text = percent(settings.musicVolume);
    }
    if (EffectsValue != nullptr) {
        EffectsValue->text = percent(settings.effectsVolume);
    }
    if (SoundNote != nullptr) {
        bool sound = engine::AudioSystem::IsInitialised() &&
                     engine::AudioSystem::CurrentDevice() != engine::AudioSystem::Device::Null;
        SoundNote->text = sound ? "" : "no sound device: the game plays silently";
    }
    if (WindowValue != nullptr) {
        WindowValue->text = WindowModeName(settings.windowMode);
    }
    if (VsyncValue != nullptr) {
        VsyncValue->text = settings.vsync ? "ON" : "OFF";
    }
    if (SteeringValue != nullptr) {
        SteeringValue->text = fmt::format("{0:.2f}x", settings.steeringSensitivity);
    }
    for (int action = 0; action < GameSettings::kActionCount; ++action) {
        bool conflict = false;
        for (int slot = 0; slot < GameSettings::kKeysPerAction; ++slot) {
            engine::Text* label = KeyLabels[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)];
            bool clash = settings.InConflict(static_cast<Action>(action), slot);
            conflict = conflict || clash;
            if (label != nullptr) {
                label->text = engine::Input::KeyName(
                    settings.keys[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)]);
                label->color = clash ? kConflict : kCyan;
            }
        }
        if (engine::Text* label = ConflictLabels[static_cast<std::size_t>(action)]) {
            label->text = conflict ? "CONFLICT" : "";
        }
    }
}

} // namespace ui
