#pragma once

#include <engine/core/Component.h>
#include <engine/core/Transform.h>
#include <engine/ui/MenuNavigator.h>
#include <engine/ui/Text.h>
#include <ui/hud/GameSettings.h>

#include <array>
#include <cstdint>
#include <functional>

namespace ui {

// The settings panel of the hub and the pause panel: music and effects volume, window mode, vsync, steering
// sensitivity and the race keys. Every change takes effect and is stored at once. A key is rebound by
// choosing its slot and pressing the new key (Escape leaves it as it was); a key on two actions shows red
// with the word CONFLICT; RESET KEYS brings the defaults back. DONE, Escape or B close the panel.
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
    engine::Text* VsyncValue = nullptr;
    engine::Text* SteeringValue = nullptr;
    std::array<std::array<engine::Text*, GameSettings::kKeysPerAction>, GameSettings::kActionCount> KeyLabels{};
    std::array<engine::Text*, GameSettings::kActionCount> ConflictLabels{};
    engine::GameObject* CapturePrompt = nullptr;
    engine::Text* CaptureText = nullptr;
    // Called when the panel closes (the pause panel takes the focus back).
    std::function<void()> onClosed;

    void Open();
    void Close();
    bool IsOpen() const { return gameObject().activeSelf(); }
    void StepMusic(int direction);
    void StepEffects(int direction);
    void CycleWindowMode();
    void ToggleVsync();
    void StepSteering(int direction);
    void BeginRebind(GameSettings::Action action, int slot);
    void CancelRebind();
    bool IsRebinding() const { return _rebindAction >= 0; }
    void ResetKeys();
    // Shows the settings in use.
    void Refresh();

    void Update() override;

private:
    void Changed();

    int _rebindAction = -1;
    int _rebindSlot = 0;
    std::int64_t _rebindFrame = 0;
};

} // namespace ui
