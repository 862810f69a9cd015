/*
 * Keeps one process-wide settings object and moves it between stored JSON text, memory and the
 * running audio and window. Load resets the object, parses the stored text setting by setting and
 * applies the result; Save writes the whole object out and applies it again. A setting that fails
 * its check is reported and stays at its default while the others are still read. Bind and BindPad
 * change memory only, so a Save has to follow before a new binding is stored. The window applier
 * and the display mode lists are handed in by callers and kept in function-local statics.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <ui/hud/GameSettings.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace ui {

namespace {

using Json = nlohmann::ordered_json;
using engine::GamepadButton;
using engine::KeyCode;

// Indexed by the Action value, like the key and button arrays, so the order must match that enum.
// The strings are also the names in the stored document: after a rename, text saved earlier would
// be reported as holding an unknown setting.
constexpr const char* kActionKeys[] = {"left", "right", "boost", "brake"};
// Indexed by the WindowMode value when reading and when writing, so an entry's position has to
// equal its enum value.
constexpr const char* kWindowModes[] = {"windowed", "fullscreen", "borderless"};
// A settings document is a handful of numbers; anything much larger is not one.
constexpr std::size_t kMaxDocumentBytes = 64 * 1024;

// A setting as the player set it: 0.8, not the 0.800000011920929 the float widens to. The shortest text that
// reads back as the same float, read as a double, is what the document keeps.
double AsSet(float value) {
    const std::string text = fmt::format("{}", value);
    // Starts as the plain widened value, which is what remains if the parse below fails, since
    // from_chars leaves its output alone on an error.
    double asSet = value;
    std::from_chars(text.data(), text.data() + text.size(), asSet);
    return asSet;
}

// Handed out by reference so that SetWindowApplier can replace it and Apply can call it; empty
// until one is set.
std::function<void(const GameSettings&)>& WindowApplier() {
    static std::function<void(const GameSettings&)> applier;
    return applier;
}

// The list `none` is never filled: it gives DisplayModes something to return by reference for
// borderless.
struct DisplayModeLists {
    std::vector<GameSettings::Resolution> windowed;
    std::vector<GameSettings::Resolution> fullscreen;
    std::vector<GameSettings::Resolution> none;
};

DisplayModeLists& Modes() {
    static DisplayModeLists modes;
    return modes;
}

// The match is exact, so "Left" does not find "left"; the readers turn -1 into a problem line.
int ActionIndex(const std::string& name) {
    for (int i = 0; i < GameSettings::kActionCount; ++i) {
        if (name == kActionKeys[i]) {
            return i;
        }
    }
    return -1;
}

// Cut to whole seconds, so two calls within one second give the same text; Load numbers its backup
// keys for that case.
std::string UtcStamp() {
    auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    return fmt::format("{:%Y%m%dT%H%M%SZ}", now);
}

// Bounds what a bad value adds to a message: a dump of 100 bytes becomes its first 40 and three
// dots.
std::string Shown(const Json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// The methods share one contract: an absent key is no problem, a bad value adds a line to
// `problems`, and in both cases `out` keeps what it held, so the caller's defaults survive. `root`
// must be a JSON object.
class Reader {
public:
    std::vector<std::string> problems;

    void Number(const Json& root, const char* key, float low, float high, float& out) {
        if (!root.contains(key)) {
            return;
        }
        const Json& value = root[key];
        // The type is tested first because get<double> throws on a string. Both bounds are
        // inclusive: for a volume, 1 passes and 1.01 is reported.
        if (!value.is_number() || value.get<double>() < low || value.get<double>() > high) {
            problems.push_back(
                fmt::format("{0}: expected a number from {1} to {2}, got {3}", key, low, high, Shown(value)));
            return;
        }
        out = value.get<float>();
    }
    void Flag(const Json& root, const char* key, bool& out) {
        if (!root.contains(key)) {
            return;
        }
        if (!root[key].is_boolean()) {
            problems.push_back(fmt::format("{0}: expected true or false, got {1}", key, Shown(root[key])));
            return;
        }
        out = root[key].get<bool>();
    }
    void Mode(const Json& root, GameSettings::WindowMode& out) {
        if (!root.contains("windowMode")) {
            return;
        }
        const Json& value = root["windowMode"];
        for (int i = 0; i < 3; ++i) {
            if (value.is_string() && value.get<std::string>() == kWindowModes[i]) {
                out = static_cast<GameSettings::WindowMode>(i);
                return;
            }
        }
        problems.push_back(
            fmt::format("windowMode: expected \"windowed\", \"fullscreen\" or \"borderless\", got {0}", Shown(value)));
    }
    // Works action by action: a bad entry is reported and skipped while the others are still
    // stored, and an action the object does not name keeps its keys.
    void Keys(const Json& root, std::array<GameSettings::KeyPair, GameSettings::kActionCount>& out) {
        if (!root.contains("keys")) {
            return;
        }
        const Json& keys = root["keys"];
        if (!keys.is_object()) {
            problems.push_back(fmt::format("keys: expected an object, got {0}", Shown(keys)));
            return;
        }
        for (const auto& [name, value] : keys.items()) {
            int action = ActionIndex(name);
            if (action < 0) {
                problems.push_back(fmt::format("keys/{0}: not a setting of this game", name));
                continue;
            }
            // Both codes are checked before either is written, so [65, -1] changes neither slot.
            // The upper bound is the largest 32-bit signed value, which keeps the narrowing below
            // exact. A key shared by two actions passes here; InConflict is what finds it.
            bool pair = value.is_array() && value.size() == GameSettings::kKeysPerAction;
            for (std::size_t i = 0; pair && i < value.size(); ++i) {
                pair = value[i].is_number_integer() && value[i].get<std::int64_t>() >= 0 &&
                       value[i].get<std::int64_t>() <= 0x7fffffff;
            }
            if (!pair) {
                problems.push_back(fmt::format("keys/{0}: expected two key codes, got {1}", name, Shown(value)));
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                out[static_cast<std::size_t>(action)][i] = static_cast<KeyCode>(value[i].get<std::int32_t>());
            }
        }
    }
    void PadButtons(const Json& root, std::array<GameSettings::ButtonPair, GameSettings::kActionCount>& out) {
        if (!root.contains("padButtons")) {
            return;
        }
        const Json& buttons = root["padButtons"];
        if (!buttons.is_object()) {
            problems.push_back(fmt::format("padButtons: expected an object, got {0}", Shown(buttons)));
            return;
        }
        for (const auto& [name, value] : buttons.items()) {
            int action = ActionIndex(name);
            if (action < 0) {
                problems.push_back(fmt::format("padButtons/{0}: not a setting of this game", name));
                continue;
            }
            // Filled aside and copied to `out` only when both ids pass, so ["a", 5] leaves the
            // action's buttons as they were.
            GameSettings::ButtonPair pair{};
            bool valid = value.is_array() && value.size() == GameSettings::kButtonsPerAction;
            for (std::size_t i = 0; valid && i < value.size(); ++i) {
                valid = value[i].is_string();
                if (valid) {
                    const std::string id = value[i].get<std::string>();
                    pair[i] = engine::Input::GamepadButtonFromId(id);
                    // A None result is accepted only if the text really is "none"; any other text
                    // that maps to None counts as an unknown id. Fixed buttons are refused here
                    // just as BindPad refuses them.
                    valid =
                        (pair[i] != GamepadButton::None || id == "none") && !GameSettings::IsFixedPadButton(pair[i]);
                }
            }
            if (!valid) {
                problems.push_back(fmt::format(
                    "padButtons/{0}: expected two race buttons (\"a\", \"dpleft\", ... or \"none\"), got {1}", name,
                    Shown(value)));
                continue;
            }
            out[static_cast<std::size_t>(action)] = pair;
        }
    }
    void Size(const Json& root, GameSettings::Resolution& out) {
        if (!root.contains("resolution")) {
            return;
        }
        const Json& value = root["resolution"];
        // Gives -1 for anything but an integer, which fails both the zero test and the lower bound
        // of 16. It indexes `value`, so it may run only after `pair` has established an array of
        // two; the && chains below keep that order.
        auto side = [&value](std::size_t i) {
            return value[i].is_number_integer() ? value[i].get<std::int64_t>() : std::int64_t{-1};
        };
        bool pair = value.is_array() && value.size() == 2;
        // Both sides must be zero to count as unset: [0, 0] is accepted although it is below 16,
        // while [0, 720] is reported.
        bool unset = pair && side(0) == 0 && side(1) == 0;
        bool valid = pair && side(0) >= 16 && side(0) <= GameSettings::kMaxResolution && side(1) >= 16 &&
                     side(1) <= GameSettings::kMaxResolution;
        if (!unset && !valid) {
            problems.push_back(
                fmt::format("resolution: expected [width, height] from 16 to {0} pixels (or [0, 0]), got {1}",
                            GameSettings::kMaxResolution, Shown(value)));
            return;
        }
        out = {static_cast<int>(side(0)), static_cast<int>(side(1))};
    }
};

} // namespace

// One pair per action in the order left, right, boost, brake, the same order that indexes
// kActionKeys.
std::array<GameSettings::KeyPair, GameSettings::kActionCount> GameSettings::DefaultKeys() {
    return {KeyPair{KeyCode::LeftArrow, KeyCode::A}, KeyPair{KeyCode::RightArrow, KeyCode::D},
            KeyPair{KeyCode::UpArrow, KeyCode::W}, KeyPair{KeyCode::DownArrow, KeyCode::S}};
}

// None marks a slot without a button. A fixed button must not appear here, because FromJson would
// reject that pair when saved defaults are read back.
std::array<GameSettings::ButtonPair, GameSettings::kActionCount> GameSettings::DefaultPadButtons() {
    return {ButtonPair{GamepadButton::DPadLeft, GamepadButton::LeftShoulder},
            ButtonPair{GamepadButton::DPadRight, GamepadButton::RightShoulder},
            ButtonPair{GamepadButton::A, GamepadButton::None}, ButtonPair{GamepadButton::X, GamepadButton::None}};
}

// Buttons that no race action may take. The reader and BindPad both ask here, so adding one makes
// stored pairs that use it fail their check and fall back to the defaults.
bool GameSettings::IsFixedPadButton(GamepadButton button) {
    return button == GamepadButton::Start || button == GamepadButton::B || button == GamepadButton::Back ||
           button == GamepadButton::Guide;
}

// The unsigned cast turns a negative value into a huge one, so a single comparison covers both
// ends of the range.
const char* GameSettings::ActionName(Action action) {
    static constexpr const char* kNames[] = {"STEER LEFT", "STEER RIGHT", "BOOST", "BRAKE"};
    auto index = static_cast<std::size_t>(action);
    return index < std::size(kNames) ? kNames[index] : "?";
}

GameSettings& GameSettings::Current() {
    static GameSettings current;
    return current;
}

// Touches neither the current settings nor the stored text. Oversized text, or text that is not a
// JSON object, gives plain defaults and a single problem; otherwise the result mixes the values
// that passed with defaults for the rest.
GameSettings::Parsed GameSettings::FromJson(const std::string& text) {
    Parsed parsed;
    if (text.size() > kMaxDocumentBytes) {
        parsed.problems.push_back(fmt::format("{0} bytes, more than a settings document holds", text.size()));
        return parsed;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead of a throw.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        parsed.problems.push_back("not a JSON object");
        return parsed;
    }
    Reader reader;
    GameSettings& out = parsed.settings;
    // A version problem does not stop the reading: the settings that pass are still taken, and the
    // problem makes Load back up the text before a later Save replaces it.
    if (!root.contains("version") || !root["version"].is_number_integer()) {
        reader.problems.push_back("version: expected a whole number");
    } else if (root["version"].get<std::int64_t>() > kVersion) {
        reader.problems.push_back(fmt::format("version: {0}, written by a newer game (this one reads {1})",
                                              root["version"].get<std::int64_t>(), kVersion));
    }
    reader.Number(root, "musicVolume", 0.0f, 1.0f, out.musicVolume);
    reader.Number(root, "effectsVolume", 0.0f, 1.0f, out.effectsVolume);
    reader.Mode(root, out.windowMode);
    reader.Flag(root, "vsync", out.vsync);
    reader.Number(root, "steeringSensitivity", kMinSensitivity, kMaxSensitivity, out.steeringSensitivity);
    reader.Size(root, out.resolution);
    reader.Keys(root, out.keys);
    reader.PadButtons(root, out.padButtons);
    // Unknown names are reported because the next Save would drop them. A new setting has to be
    // added to this list as well as to ToJson, or the game would report its own output.
    for (const auto& [key, value] : root.items()) {
        static constexpr const char* kKnown[] = {"version",    "musicVolume", "effectsVolume",
                                                 "windowMode", "vsync",       "steeringSensitivity",
                                                 "resolution", "keys",        "padButtons"};
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) {
            reader.problems.push_back(fmt::format("{0}: not a setting of this game", key));
        }
    }
    parsed.problems = std::move(reader.problems);
    return parsed;
}

std::string GameSettings::ToJson(const GameSettings& settings) {
    Json keys = Json::object();
    for (int i = 0; i < kActionCount; ++i) {
        const KeyPair& pair = settings.keys[static_cast<std::size_t>(i)];
        keys[kActionKeys[i]] = {static_cast<std::int32_t>(pair[0]), static_cast<std::int32_t>(pair[1])};
    }
    Json padButtons = Json::object();
    for (int i = 0; i < kActionCount; ++i) {
        const ButtonPair& pair = settings.padButtons[static_cast<std::size_t>(i)];
        padButtons[kActionKeys[i]] = {engine::Input::GamepadButtonId(pair[0]), engine::Input::GamepadButtonId(pair[1])};
    }
    // The library builds an object here because each entry is a pair starting with a string; one
    // entry of another shape would turn the whole list into an array. The resolution, two plain
    // numbers, becomes an array for the same reason.
    Json root = {{"version", kVersion},
                 {"musicVolume", AsSet(settings.musicVolume)},
                 {"effectsVolume", AsSet(settings.effectsVolume)},
                 {"windowMode", kWindowModes[static_cast<int>(settings.windowMode)]},
                 {"vsync", settings.vsync},
                 {"steeringSensitivity", AsSet(settings.steeringSensitivity)},
                 {"resolution", {settings.resolution.width, settings.resolution.height}},
                 {"keys", keys},
                 {"padButtons", padButtons}};
    return root.dump();
}

void GameSettings::Load() {
    GameSettings& current = Current();
    // The reset comes first so that, with nothing stored, values from before the call do not
    // linger.
    current = GameSettings{};
    if (engine::Prefs::HasKey(kPrefKey)) {
        std::string text = engine::Prefs::GetString(kPrefKey);
        Parsed parsed = FromJson(text);
        if (!parsed.problems.empty()) {
            std::string backupKey = std::string(kUnreadablePrefix) + UtcStamp();
            // Tries the bare stamp, then endings -2, -3 and so on until the key is free, so an
            // earlier backup is not overwritten.
            for (int copy = 2; engine::Prefs::HasKey(backupKey); ++copy) {
                backupKey = fmt::format("{0}{1}-{2}", kUnreadablePrefix, UtcStamp(), copy);
            }
            // Copies the raw text, not the parsed settings. The original key is left as it is
            // here, but the next Save overwrites it.
            engine::Prefs::SetString(backupKey, text);
            std::string more =
                parsed.problems.size() > 1 ? fmt::format(" and {0} more", parsed.problems.size() - 1) : std::string();
            engine::Log::Error("Settings could not be read whole ({0}{1}); the stored text is kept under \"{2}\" and "
                               "the unreadable settings start at their defaults",
                               parsed.problems.front(), more, backupKey);
        }
        current = parsed.settings;
    }
    // Runs even when nothing was stored, so the defaults reach audio and window too.
    Apply();
}

void GameSettings::Save() {
    engine::Prefs::SetString(kPrefKey, ToJson(Current()));
    Apply();
}

// Can be called at any time: a part that is not ready is skipped, not queued. Volumes loaded
// before audio is initialised take effect only at a later Apply.
void GameSettings::Apply() {
    const GameSettings& current = Current();
    if (engine::AudioSystem::IsInitialised()) {
        engine::AudioSystem::SetBusVolume(engine::SoundBus::Music, current.musicVolume);
        engine::AudioSystem::SetBusVolume(engine::SoundBus::Effects, current.effectsVolume);
    }
    if (WindowApplier()) {
        WindowApplier()(current);
    }
}

void GameSettings::RememberWindowMode(WindowMode mode) {
    if (Current().windowMode == mode) {
        return;
    }
    // Set before Save, which calls the window applier: if that reports the same mode back, the
    // test above ends the call instead of saving again.
    Current().windowMode = mode;
    Save();
}

// Only stores the function; it first runs at the next Load, Save or Apply.
void GameSettings::SetWindowApplier(std::function<void(const GameSettings&)> applier) {
    WindowApplier() = std::move(applier);
}

void GameSettings::SetDisplayModes(std::vector<Resolution> windowed, std::vector<Resolution> fullscreen) {
    Modes().windowed = std::move(windowed);
    Modes().fullscreen = std::move(fullscreen);
}

// The reference points into shared storage, and the next SetDisplayModes replaces the contents
// behind it.
const std::vector<GameSettings::Resolution>& GameSettings::DisplayModes(WindowMode mode) {
    switch (mode) {
    case WindowMode::Windowed:
        return Modes().windowed;
    case WindowMode::Fullscreen:
        return Modes().fullscreen;
    case WindowMode::Borderless:
        break;
    }
    return Modes().none;
}

// An unset desktop size means there is nothing to compare with, so the wish is returned unchanged.
// Both sides must fit: 1920 by 1080 does not fit on a desktop of 1920 by 1000.
GameSettings::Resolution GameSettings::FitOnDesktop(Resolution wanted, Resolution desktop) {
    auto fits = [&desktop](const Resolution& size) {
        return size.width <= desktop.width && size.height <= desktop.height;
    };
    if (!desktop.IsSet() || fits(wanted)) {
        return wanted;
    }
    // The last common size that fits wins, so the order of that list decides the result; if none
    // fits, the desktop size itself is used.
    Resolution fitting = desktop;
    for (const Resolution& common : kCommonWindowSizes) {
        if (fits(common)) {
            fitting = common;
        }
    }
    return fitting;
}

// None never counts as bound, which keeps two empty slots from looking like a conflict in
// InConflict.
bool GameSettings::Bound(Action action, KeyCode key) const {
    const KeyPair& pair = keys[static_cast<std::size_t>(action)];
    return key != KeyCode::None && (pair[0] == key || pair[1] == key);
}

// A slot out of range is ignored. A key that another action holds is still accepted, and both then
// show as in conflict.
void GameSettings::Bind(Action action, int slot, KeyCode key) {
    if (slot >= 0 && slot < kKeysPerAction) {
        keys[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)] = key;
    }
}

// Compares with the other actions only, so the same key in both slots of one action is no
// conflict. Unlike Bind, it does not check `slot`, which must be 0 or more and below
// kKeysPerAction.
bool GameSettings::InConflict(Action action, int slot) const {
    KeyCode key = keys[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)];
    for (int other = 0; other < kActionCount; ++other) {
        if (other != static_cast<int>(action) && Bound(static_cast<Action>(other), key)) {
            return true;
        }
    }
    return false;
}

bool GameSettings::PadBound(Action action, GamepadButton button) const {
    const ButtonPair& pair = padButtons[static_cast<std::size_t>(action)];
    return button != GamepadButton::None && (pair[0] == button || pair[1] == button);
}

// A fixed button is dropped silently and the slot keeps its old one; None is let through and so
// clears a slot.
void GameSettings::BindPad(Action action, int slot, GamepadButton button) {
    if (slot >= 0 && slot < kButtonsPerAction && !IsFixedPadButton(button)) {
        padButtons[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)] = button;
    }
}

// Follows InConflict, with the same demand on `slot`; empty slots do not clash because PadBound
// rejects None.
bool GameSettings::PadInConflict(Action action, int slot) const {
    GamepadButton button = padButtons[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)];
    for (int other = 0; other < kActionCount; ++other) {
        if (other != static_cast<int>(action) && PadBound(static_cast<Action>(other), button)) {
            return true;
        }
    }
    return false;
}

} // namespace ui
