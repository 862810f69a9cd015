#pragma once

#include <engine/core/Component.h>
#include <engine/core/Transform.h>
#include <engine/ui/MenuNavigator.h>
#include <engine/ui/Text.h>
#include <ui/hud/GameSettings.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ui {

// The settings panel of the hub and the pause panel: on the left music and effects volume, window mode,
// resolution, vsync, steering sensitivity and, where there is a tilt sensor, the control scheme; on the right the
// race's keys and gamepad buttons. Every change takes effect and is stored at once. A key or button is rebound by
// choosing its slot and pressing the new one (Escape or B leaves it as it was); one on two actions shows red with
// the word CONFLICT; RESET KEYS and RESET BUTTONS bring the defaults back. DONE, Escape or B close the panel.
class SettingsScreen : public engine::Component {
public:
    static constexpr float kVolumeStep = 0.1f;
    static constexpr float kSteeringStep = 0.25f;

    // The panel, hidden, under `parent` (a canvas or a child of one), with its focus through `navigator`.
    static SettingsScreen& Build(engine::Transform& parent, engine::MenuNavigator& navigator);

    engine::Text* MusicValue = nullptr;
    engine::Text* EffectsValue = nullptr;
    engine::Text* SoundNote = nullptr;
    engine::Text* WindowValue = nullptr;
    engine::Text* ResolutionValue = nullptr;
    engine::Text* VsyncValue = nullptr;
    engine::Text* SteeringValue = nullptr;
    // The control scheme's row, shown only where there is a tilt sensor to steer with.
    engine::GameObject* ControlsRow = nullptr;
    engine::Text* ControlsValue = nullptr;
    std::array<std::array<engine::Text*, GameSettings::kKeysPerAction>, GameSettings::kActionCount> KeyLabels{};
    std::array<engine::Text*, GameSettings::kActionCount> ConflictLabels{};
    std::array<std::array<engine::Text*, GameSettings::kButtonsPerAction>, GameSettings::kActionCount> PadLabels{};
    std::array<engine::Text*, GameSettings::kActionCount> PadConflictLabels{};
    engine::GameObject* CapturePrompt = nullptr;
    engine::Text* CaptureText = nullptr;
    // Called when the panel closes (the pause panel takes the focus back).
    std::function<void()> onClosed;

    void Open();
    void Close();
    bool IsOpen() const { return gameObject().activeSelf(); }
    void StepMusic(int direction);
    void StepEffects(int direction);
    // Windowed, fullscreen, borderless and round again (backwards for a negative direction).
    void CycleWindowMode(int direction = 1);
    // To the next smaller or larger size the display offers in the window mode (none in borderless).
    void StepResolution(int direction);
    // Either direction flips it.
    void ToggleVsync(int direction = 1);
    void StepSteering(int direction);
    // Buttons or tilt steering, for this race if one is running and every race after.
    void ToggleControlScheme(int direction = 1);
    void BeginRebind(GameSettings::Action action, int slot);
    void BeginPadRebind(GameSettings::Action action, int slot);
    void CancelRebind();
    bool IsRebinding() const { return _rebindAction >= 0; }
    bool IsRebindingPad() const { return IsRebinding() && _rebindPad; }
    void ResetKeys();
    void ResetPadButtons();
    // Shows the settings in use.
    void Refresh();

    void Update() override;

private:
    void Changed();
    void ShowCapturePrompt(const std::string& text);
    void RefreshBindings();

    int _rebindAction = -1;
    int _rebindSlot = 0;
    bool _rebindPad = false;
    std::int64_t _rebindFrame = 0;
};

} // namespace ui
