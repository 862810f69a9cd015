#pragma once

#include <engine/input/KeyCode.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// The player's settings of this machine: volumes, window, steering and the race keys. Kept in the
// preference store as one versioned document under kPrefKey, apart from the profile (they belong to the
// machine, not to the player's progress). A change takes effect at once and is stored at once.
class GameSettings {
public:
    static constexpr const char* kPrefKey = "Settings";
    // A stored document that could not be read whole (damaged, or written by a newer game) is kept under
    // this prefix and a time stamp, as the profile is, before anything overwrites it.
    static constexpr const char* kUnreadablePrefix = "Settings.unreadable.";
    static constexpr int kVersion = 1;
    static constexpr float kMinSensitivity = 0.5f;
    static constexpr float kMaxSensitivity = 2.0f;

    enum class WindowMode { Windowed, Fullscreen, Borderless };
    // The race actions a key can be bound to; each takes two keys. Pause (P, Escape), sound (M) and the
    // gamepad stay fixed: Escape is the way back everywhere.
    enum class Action { Left, Right, Boost, Brake, Count };
    static constexpr int kActionCount = static_cast<int>(Action::Count);
    static constexpr int kKeysPerAction = 2;
    using KeyPair = std::array<engine::KeyCode, kKeysPerAction>;

    float musicVolume = 0.8f;
    float effectsVolume = 1.0f;
    WindowMode windowMode = WindowMode::Windowed;
    bool vsync = true;
    // Scales how fast held steering keys turn the ship (1: as tuned).
    float steeringSensitivity = 1.0f;
    std::array<KeyPair, kActionCount> keys = DefaultKeys();

    static std::array<KeyPair, kActionCount> DefaultKeys();
    static const char* ActionName(Action action);

    // The settings in use.
    static GameSettings& Current();
    // Reads the stored settings (defaults where there are none) and applies them.
    static void Load();
    // Stores the settings in use and applies them.
    static void Save();
    // Sends the settings in use to the sound and, where one is set, the window.
    static void Apply();
    // The program sets how the window follows the window mode and vsync (there is no window headless).
    static void SetWindowApplier(std::function<void(WindowMode, bool vsync)> applier);
    // The window changed mode by itself (F11): the settings take the new mode and store it, so the settings
    // screen shows the window as it is and the next start opens it the same way.
    static void RememberWindowMode(WindowMode mode);

    struct Parsed;
    static Parsed FromJson(const std::string& text);
    static std::string ToJson(const GameSettings& settings);

    // Whether the key is bound to this action.
    bool Bound(Action action, engine::KeyCode key) const;
    // Binds `key` to the action's slot. A key bound elsewhere stays there too: the screen shows the conflict.
    void Bind(Action action, int slot, engine::KeyCode key);
    // Slots whose key is also bound to another action.
    bool InConflict(Action action, int slot) const;
};

struct GameSettings::Parsed {
    GameSettings settings;
    // What could not be read, one line each ("musicVolume: expected a number from 0 to 1, got \"loud\"").
    std::vector<std::string> problems;
};

} // namespace ui
