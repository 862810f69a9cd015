#pragma once

#include <engine/input/Input.h>
#include <engine/input/KeyCode.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// The player's settings of this machine: volumes, window and its resolution, steering, the race keys and the race's
// gamepad buttons. Kept in the
// preference store as one versioned document under kPrefKey, apart from the profile (they belong to the
// machine, not to the player's progress). A change takes effect at once and is stored at once.
class GameSettings {
public:
    static constexpr const char* kPrefKey = "Settings";
    // A stored document that could not be read whole (damaged, or written by a newer game) is kept under
    // this prefix and a time stamp, as the profile is, before anything overwrites it.
    static constexpr const char* kUnreadablePrefix = "Settings.unreadable.";
    // 2 added the resolution and the gamepad buttons; a version 1 document reads as it was, with their defaults.
    static constexpr int kVersion = 2;
    static constexpr float kMinSensitivity = 0.5f;
    static constexpr float kMaxSensitivity = 2.0f;

    enum class WindowMode { Windowed, Fullscreen, Borderless };
    // The race actions a key or a gamepad button can be bound to; each takes two keys and two buttons. Pause
    // (P, Escape, Start), sound (M), the way back (Escape, B) and the pad's stick and triggers stay fixed.
    enum class Action { Left, Right, Boost, Brake, Count };
    static constexpr int kActionCount = static_cast<int>(Action::Count);
    static constexpr int kKeysPerAction = 2;
    static constexpr int kButtonsPerAction = 2;
    using KeyPair = std::array<engine::KeyCode, kKeysPerAction>;
    using ButtonPair = std::array<engine::GamepadButton, kButtonsPerAction>;
    // A window size or a fullscreen display mode in pixels; 0 × 0 is the size the game opens at unless told.
    struct Resolution {
        int width = 0;
        int height = 0;
        bool IsSet() const { return width > 0 && height > 0; }
        bool operator==(const Resolution&) const = default;
    };
    static constexpr int kMaxResolution = 16384;
    // Window sizes offered on every desktop they fit on, beside the display's own modes.
    static constexpr Resolution kCommonWindowSizes[] = {{960, 540},   {1280, 720},  {1600, 900},
                                                        {1920, 1080}, {2560, 1440}, {3840, 2160}};
    // The window size to open at on a desktop of `desktop`: `wanted` where it fits, else the largest common size
    // that does, else the desktop's own. A size chosen on a larger screen must not open past this one's edges.
    static Resolution FitOnDesktop(Resolution wanted, Resolution desktop);

    float musicVolume = 0.8f;
    float effectsVolume = 1.0f;
    WindowMode windowMode = WindowMode::Windowed;
    bool vsync = true;
    // Scales how fast held steering keys turn the ship (1: as tuned).
    float steeringSensitivity = 1.0f;
    // Windowed: the window's size; fullscreen: the display mode (borderless always covers the desktop).
    Resolution resolution;
    std::array<KeyPair, kActionCount> keys = DefaultKeys();
    std::array<ButtonPair, kActionCount> padButtons = DefaultPadButtons();

    static std::array<KeyPair, kActionCount> DefaultKeys();
    static std::array<ButtonPair, kActionCount> DefaultPadButtons();
    // Buttons that keep their menu and pause meaning and cannot take a race action.
    static bool IsFixedPadButton(engine::GamepadButton button);
    static const char* ActionName(Action action);

    // The settings in use.
    static GameSettings& Current();
    // Reads the stored settings (defaults where there are none) and applies them.
    static void Load();
    // Stores the settings in use and applies them.
    static void Save();
    // Sends the settings in use to the sound and, where one is set, the window.
    static void Apply();
    // The program sets how the window follows the window mode, vsync and resolution (there is no window headless).
    static void SetWindowApplier(std::function<void(const GameSettings&)> applier);
    // The resolutions the display offers for the mode, smallest first, as the program found them (none headless).
    static void SetDisplayModes(std::vector<Resolution> windowed, std::vector<Resolution> fullscreen);
    static const std::vector<Resolution>& DisplayModes(WindowMode mode);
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
    bool PadBound(Action action, engine::GamepadButton button) const;
    void BindPad(Action action, int slot, engine::GamepadButton button);
    bool PadInConflict(Action action, int slot) const;
};

struct GameSettings::Parsed {
    GameSettings settings;
    // What could not be read, one line each ("musicVolume: expected a number from 0 to 1, got \"loud\"").
    std::vector<std::string> problems;
};

} // namespace ui
