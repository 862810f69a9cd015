/*
 * Builds the settings panel in code, edits the shared GameSettings and keeps the labels in step
 * with them. A button press changes one value and goes through Changed, which saves and then
 * redraws through Refresh; the control scheme is the exception, as it lives in Prefs. Rebinding
 * spans several frames: pressing a slot records the action, slot and device and raises a prompt,
 * then Update takes the first key or button that is not reserved. Build must run first, since it
 * creates the labels and wires the buttons to the screen.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/core/GameObject.h>
#include <engine/input/Input.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Screen.h>
#include <engine/time/Time.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <ui/hud/GlassPanels.h>
#include <ui/hud/HudPalette.h>
#include <ui/hud/RaceUI.h>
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

using hud::kCyan;
using hud::kDim;
using hud::kMagenta;
using hud::kWhite;
// Marks clashing bindings and also colours the note about a missing sound device.
const Color kConflict{1.0f, 0.3f, 0.3f, 1.0f};
// The card is more opaque than the HUD's glass: the race must not show through its rows.
const Color kButtonGlass{0.05f, 0.08f, 0.18f, 0.9f};
const Color kCardFill{0.04f, 0.06f, 0.16f, 0.98f};
const Color kRim{0.45f, 0.85f, 1.0f, 0.3f};

// Two columns on a 1280 × 720 canvas: the general settings on the left, the race's keys and buttons on the right.
constexpr float kCardWidth = 1240.0f;
constexpr float kCardHeight = 680.0f;
constexpr float kRowHeight = 56.0f;
// These are column centres, not left edges, measured from the middle of the card, which reaches
// 620 units to either side.
constexpr float kLabelX = -480.0f;
constexpr float kValueX = -230.0f;
constexpr float kActionX = -5.0f;
constexpr float kKeysX = 205.0f;
constexpr float kPadX = 475.0f;
constexpr float kSlotWidth = 125.0f;

// Positions from the card's centre.
GameObject& Rect(const std::string& name, engine::Transform& parent, Vector2 centre, Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    // Both anchors sit at the parent's centre, so the position is an offset from there and
    // sizeDelta is the plain size.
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
    // A caption is as large as its button and lies on top of it; as a raycast target it would take
    // the clicks meant for the button.
    label->raycastTarget = false;
    return *label;
}

engine::Button& Button(const std::string& name, engine::Transform& parent, Vector2 centre, Vector2 size,
                       const std::string& caption, float fontSize, engine::Text** captionOut = nullptr,
                       Color fill = kButtonGlass, Color captionColor = kCyan) {
    GameObject& object = Rect(name, parent, centre, size);
    auto* image = object.AddComponent<engine::Image>();
    // The rim takes the caption's colour at 45% opacity, so a button with another caption colour
    // gets a matching outline.
    image->sprite =
        GlassPanels::Panel(size.x, size.y, 10.0f, fill, Color{captionColor.r, captionColor.g, captionColor.b, 0.45f});
    auto* button = object.AddComponent<engine::Button>();
    engine::Text& text =
        Label(name + "Caption", object.transform(), {}, size, caption, fontSize, Align::MiddleCenter, captionColor);
    // Handed out for captions that change later, such as the binding slots; buttons with a fixed
    // caption leave it null.
    if (captionOut != nullptr) {
        *captionOut = &text;
    }
    return *button;
}

// Centre of a row, counted downwards from the card's middle: row 0 lies at 340 - 110 = 230, row 1
// at 174 and row 6 at -106.
float RowY(int row) {
    return kCardHeight * 0.5f - 110.0f - static_cast<float>(row) * kRowHeight;
}

std::string ResolutionName(const GameSettings::Resolution& size) {
    return fmt::format("{0} x {1}", size.width, size.height);
}

// Update compares the row's text with this name to notice a changed mode, so each mode needs a
// name of its own.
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

// Creates the whole screen under `parent`, registers it with the navigator and leaves it hidden
// until Open. The button callbacks keep a plain pointer to the screen, which sits on the root
// object above those buttons.
SettingsScreen& SettingsScreen::Build(engine::Transform& parent, engine::MenuNavigator& navigator) {
    GameObject* root = GameObject::Create("SettingsScreen", &parent);
    root->AddComponent<engine::RectTransform>()->SetFillParent();
    auto* dim = root->AddComponent<engine::Image>();
    dim->color = Color{0.0f, 0.0f, 0.04f, 0.75f};
    // Covers the parent and takes the pointer, so that clicks beside the card do not reach the
    // controls underneath.
    dim->raycastTarget = true;
    auto* screen = root->AddComponent<SettingsScreen>();
    GameObject& card = Rect("Card", root->transform(), {}, {kCardWidth, kCardHeight});
    card.AddComponent<engine::Image>()->sprite = GlassPanels::Panel(kCardWidth, kCardHeight, 22.0f, kCardFill, kRim);
    engine::Transform& c = card.transform();
    Label("Title", c, {0.0f, kCardHeight * 0.5f - 48.0f}, {600.0f, 60.0f}, "SETTINGS", 44.0f, Align::MiddleCenter,
          kCyan);

    // Every row lives under its own object, so a row can be hidden whole.
    auto row = [&c](const char* name, int index, const char* text) -> engine::Transform& {
        // A holder without size at the card's centre leaves its children in card coordinates, so
        // RowY and the column constants apply inside it unchanged.
        GameObject& holder = Rect(std::string(name) + "Row", c, {}, {0.0f, 0.0f});
        Label(std::string(name) + "Label", holder.transform(), {kLabelX, RowY(index)}, {250.0f, 44.0f}, text, 20.0f,
              Align::MiddleLeft, kDim);
        return holder.transform();
    };
    // A value between a minus and a plus button.
    auto stepper = [screen](engine::Transform& holder, const char* name, int index, void (SettingsScreen::*step)(int),
                            const char* down = "-", const char* up = "+") {
        // Both buttons call the same member function, with -1 for down and 1 for up; a setting
        // with two states can ignore the direction. The value label starts empty and gets its text
        // from Refresh.
        Button(std::string(name) + "Down", holder, {kValueX - 100.0f, RowY(index)}, {50.0f, 42.0f}, down, 28.0f)
            .onClick.AddListener([screen, step] { (screen->*step)(-1); });
        Button(std::string(name) + "Up", holder, {kValueX + 100.0f, RowY(index)}, {50.0f, 42.0f}, up, 28.0f)
            .onClick.AddListener([screen, step] { (screen->*step)(1); });
        return &Label(std::string(name) + "Value", holder, {kValueX, RowY(index)}, {150.0f, 42.0f}, "", 22.0f,
                      Align::MiddleCenter);
    };
    screen->MusicValue = stepper(row("Music", 0, "MUSIC VOLUME"), "Music", 0, &SettingsScreen::StepMusic);
    engine::Transform& effects = row("Effects", 1, "EFFECTS VOLUME");
    screen->EffectsValue = stepper(effects, "Effects", 1, &SettingsScreen::StepEffects);
    // Belongs to the effects row and sits 27 units below its centre, in the gap before the next
    // row. The offset of 105 lines up the left edges: -375 - 230 and -480 - 125 both give -605.
    screen->SoundNote = &Label("SoundNote", effects, {kLabelX + 105.0f, RowY(1) - 27.0f}, {460.0f, 18.0f}, "", 14.0f,
                               Align::MiddleLeft, kConflict);
    // Every row is a value between two arrows, so that the arrows of all rows line up in two columns and up and
    // down walk the rows one by one.
    screen->WindowValue =
        stepper(row("Window", 2, "WINDOW"), "WindowMode", 2, &SettingsScreen::CycleWindowMode, "<", ">");
    screen->ResolutionValue =
        stepper(row("Resolution", 3, "RESOLUTION"), "Resolution", 3, &SettingsScreen::StepResolution, "<", ">");
    screen->VsyncValue = stepper(row("Vsync", 4, "VSYNC"), "Vsync", 4, &SettingsScreen::ToggleVsync, "<", ">");
    screen->SteeringValue =
        stepper(row("Steering", 5, "STEERING SENSITIVITY"), "Steering", 5, &SettingsScreen::StepSteering);
    engine::Transform& controls = row("Controls", 6, "CONTROLS");
    screen->ControlsValue = stepper(controls, "ControlScheme", 6, &SettingsScreen::ToggleControlScheme, "<", ">");
    // Kept so that Refresh can hide the whole row where there is no tilt sensor.
    screen->ControlsRow = &controls.gameObject();

    Label("KeysHeader", c, {kKeysX, RowY(0)}, {260.0f, 40.0f}, "KEYBOARD", 22.0f, Align::MiddleCenter, kDim);
    Label("PadHeader", c, {kPadX, RowY(0)}, {260.0f, 40.0f}, "GAMEPAD", 22.0f, Align::MiddleCenter, kDim);
    // Centres a pair of slots on the column: slot 0 lands at 130 × -0.5 = -65 and slot 1 at +65. A
    // third slot would fall at +195, so the formula has to change along with the number of slots.
    auto slotX = [](float columnX, int slot) {
        return columnX + (kSlotWidth + 5.0f) * (static_cast<float>(slot) - 0.5f);
    };
    for (int action = 0; action < GameSettings::kActionCount; ++action) {
        // Row 0 holds the column headers, so the actions start at row 1. Rows 1 to 4 are free; the
        // gamepad note takes row 5 and the reset buttons row 6.
        int index = 1 + action;
        std::string name = fmt::format("Keys{0}", action);
        std::string padName = fmt::format("Pad{0}", action);
        Label(name + "Label", c, {kActionX, RowY(index)}, {150.0f, 44.0f},
              GameSettings::ActionName(static_cast<Action>(action)), 20.0f, Align::MiddleLeft, kDim);
        for (int slot = 0; slot < GameSettings::kKeysPerAction; ++slot) {
            engine::Text* caption = nullptr;
            Button(fmt::format("{0}Slot{1}", name, slot), c, {slotX(kKeysX, slot), RowY(index)}, {kSlotWidth, 40.0f},
                   "", 19.0f, &caption)
                .onClick.AddListener(
                    [screen, action, slot] { screen->BeginRebind(static_cast<Action>(action), slot); });
            // RefreshBindings writes the key's name here; the button itself is created with an
            // empty caption.
            screen->KeyLabels[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)] = caption;
        }
        for (int slot = 0; slot < GameSettings::kButtonsPerAction; ++slot) {
            engine::Text* caption = nullptr;
            Button(fmt::format("{0}Slot{1}", padName, slot), c, {slotX(kPadX, slot), RowY(index)}, {kSlotWidth, 40.0f},
                   "", 19.0f, &caption)
                .onClick.AddListener(
                    [screen, action, slot] { screen->BeginPadRebind(static_cast<Action>(action), slot); });
            screen->PadLabels[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)] = caption;
        }
        // One note per action, shared by its key slots and placed in the gap below them. The
        // gamepad slots have their own, so the note shows which device the clash is on.
        screen->ConflictLabels[static_cast<std::size_t>(action)] =
            &Label(name + "Conflict", c, {kKeysX, RowY(index) - 27.0f}, {260.0f, 16.0f}, "", 13.0f, Align::MiddleCenter,
                   kConflict);
        screen->PadConflictLabels[static_cast<std::size_t>(action)] =
            &Label(padName + "Conflict", c, {kPadX, RowY(index) - 27.0f}, {260.0f, 16.0f}, "", 13.0f,
                   Align::MiddleCenter, kConflict);
    }
    Label("PadNote", c, {(kActionX + kPadX) * 0.5f + 60.0f, RowY(5) + 4.0f}, {620.0f, 24.0f},
          "The left stick and the triggers steer, boost and brake too; Start pauses, B goes back.", 15.0f,
          Align::MiddleCenter, kDim);
    Button("ResetKeys", c, {kKeysX, RowY(6)}, {255.0f, 46.0f}, "RESET KEYS", 22.0f).onClick.AddListener([screen] {
        screen->ResetKeys();
    });
    Button("ResetPad", c, {kPadX, RowY(6)}, {255.0f, 46.0f}, "RESET BUTTONS", 22.0f).onClick.AddListener([screen] {
        screen->ResetPadButtons();
    });
    engine::Button& done = Button("Done", c, {0.0f, -kCardHeight * 0.5f + 50.0f}, {300.0f, 60.0f}, "DONE", 28.0f,
                                  nullptr, kMagenta, kWhite);
    done.onClick.AddListener([screen] { screen->Close(); });

    // Over the card while a key or button is being rebound: it holds no button, so arrows, Return and A go to the
    // new binding.
    GameObject& prompt = Rect("CapturePrompt", root->transform(), {}, {kCardWidth, kCardHeight});
    auto* shade = prompt.AddComponent<engine::Image>();
    shade->color = Color{0.0f, 0.0f, 0.04f, 0.85f};
    // Stops clicks from reaching the slots beneath, which would start another rebind while this
    // one waits.
    shade->raycastTarget = true;
    screen->CaptureText =
        &Label("CaptureText", prompt.transform(), {}, {kCardWidth, 120.0f}, "", 34.0f, Align::MiddleCenter, kCyan);
    screen->CapturePrompt = &prompt;
    prompt.SetActive(false);

    // The screen and its prompt are separate modals, so that going back from the prompt drops the
    // rebind and leaves the settings open, while going back from the screen closes it.
    navigator.AddModal(root, &done, [screen] { screen->Close(); });
    navigator.AddModal(&prompt, nullptr, [screen] { screen->CancelRebind(); });
    screen->Refresh();
    root->SetActive(false);
    return *screen;
}

// Shows the screen afresh: a prompt left over from an earlier visit is dropped, and the labels are
// redrawn because the settings may have changed since they were last shown.
void SettingsScreen::Open() {
    gameObject().SetActive(true);
    CancelRebind();
    Refresh();
}

// Drops a waiting rebind before hiding, so that it cannot pick up a key on the next visit. The
// listener runs last, when the screen is already hidden, and may be unset.
void SettingsScreen::Close() {
    CancelRebind();
    gameObject().SetActive(false);
    if (onClosed) {
        onClosed();
    }
}

// The last step of each change to GameSettings::Current(): the new value must be in place before
// this call, since it is what gets saved and shown.
void SettingsScreen::Changed() {
    GameSettings::Save();
    Refresh();
}

void SettingsScreen::StepMusic(int direction) {
    float& volume = GameSettings::Current().musicVolume;
    // Rounding to tenths keeps float error from piling up over many presses, and the clamp stops
    // the volume at 0 and 1. From a whole tenth, a step under 0.05 would round back to where it
    // began, so kVolumeStep must not go below that.
    volume = std::clamp(std::round((volume + kVolumeStep * static_cast<float>(direction)) * 10.0f) / 10.0f, 0.0f, 1.0f);
    Changed();
}

void SettingsScreen::StepEffects(int direction) {
    float& volume = GameSettings::Current().effectsVolume;
    // Rounded and clamped like the music volume, with the same demand on the step size.
    volume = std::clamp(std::round((volume + kVolumeStep * static_cast<float>(direction)) * 10.0f) / 10.0f, 0.0f, 1.0f);
    Changed();
}

void SettingsScreen::CycleWindowMode(int direction) {
    GameSettings::WindowMode& mode = GameSettings::Current().windowMode;
    // Adding 2 modulo 3 steps back by one without going negative: from 0 it gives 2, from 1 it
    // gives 0. This relies on exactly three modes with the values 0 to 2.
    mode = static_cast<GameSettings::WindowMode>((static_cast<int>(mode) + (direction < 0 ? 2 : 1)) % 3);
    Changed();
}

// With two states, both arrows do the same, so the direction is ignored.
void SettingsScreen::ToggleVsync(int /*direction*/) {
    GameSettings::Current().vsync = !GameSettings::Current().vsync;
    Changed();
}

void SettingsScreen::StepSteering(int direction) {
    float& sensitivity = GameSettings::Current().steeringSensitivity;
    // At either limit a press leaves the value where it is, though it is still saved and redrawn.
    sensitivity = std::clamp(sensitivity + kSteeringStep * static_cast<float>(direction), GameSettings::kMinSensitivity,
                             GameSettings::kMaxSensitivity);
    Changed();
}

// Moves to the next larger or smaller size offered for the current window mode. The search needs
// the list sorted by width and then by height, smallest first.
void SettingsScreen::StepResolution(int direction) {
    GameSettings& settings = GameSettings::Current();
    const std::vector<GameSettings::Resolution>& sizes = GameSettings::DisplayModes(settings.windowMode);
    if (sizes.empty()) {
        return;
    }
    GameSettings::Resolution now = settings.resolution;
    // Without a chosen resolution, stepping starts from the size the window has now, which is also
    // the size the row shows.
    if (!now.IsSet()) {
        now = {engine::Screen::width(), engine::Screen::height()};
    }
    // The first size offered that is at least the one in use; a size the display does not list sits between two.
    auto at = std::find_if(sizes.begin(), sizes.end(), [&now](const GameSettings::Resolution& size) {
        return size.width > now.width || (size.width == now.width && size.height >= now.height);
    });
    auto index = static_cast<int>(at - sizes.begin());
    bool listed = at != sizes.end() && *at == now;
    // Take 1280 x 720, 1920 x 1080 and 2560 x 1440. From the listed 1920 x 1080 the index is 1, so
    // up gives 2 and down gives 0. From an unlisted 1600 x 900 the index is also 1, but up gives
    // 1, the next larger size, and down gives 0. Above the largest size the index is 3: up runs
    // off the list and down gives 2.
    int next = direction > 0 ? index + (listed ? 1 : 0) : index - 1;
    // The list does not wrap: a step past either end is dropped, and so is one to the size already
    // chosen, without saving anything.
    if (next < 0 || next >= static_cast<int>(sizes.size()) ||
        sizes[static_cast<std::size_t>(next)] == settings.resolution) {
        return;
    }
    settings.resolution = sizes[static_cast<std::size_t>(next)];
    Changed();
}

void SettingsScreen::ToggleControlScheme(int /*direction*/) {
    if (!engine::Input::TiltSensorPresent()) {
        return;
    }
    // This is the new choice, the opposite of the stored one. A missing key counts as buttons, so
    // the first toggle selects tilt.
    bool tilt =
        !(engine::Prefs::HasKey(RaceUI::TILT_CONTROL_KEY) && engine::Prefs::GetInt(RaceUI::TILT_CONTROL_KEY) == 1);
    if (RaceUI* hud = RaceUI::Instance()) {
        // The race under the pause panel switches now; the HUD stores the choice.
        tilt ? hud->TiltControlsSelected() : hud->ButtonControlsSelected();
    } else {
        engine::Prefs::SetInt(RaceUI::TILT_CONTROL_KEY, tilt ? 1 : 0);
    }
    // Redraws without GameSettings::Save, because this choice is kept in Prefs.
    Refresh();
}

// Raises the prompt that keys and gamepad buttons share. The caller has already stored the action,
// slot and device that Update will read.
void SettingsScreen::ShowCapturePrompt(const std::string& text) {
    // The press that chose the slot (Return or A, say) is not the new binding.
    _rebindFrame = engine::Time::FrameCount();
    if (CaptureText != nullptr) {
        CaptureText->text = text;
    }
    if (CapturePrompt != nullptr) {
        CapturePrompt->SetActive(true);
    }
}

void SettingsScreen::BeginRebind(Action action, int slot) {
    _rebindAction = static_cast<int>(action);
    _rebindSlot = slot;
    // Decides which device Update listens to: while a key is awaited, gamepad buttons are not
    // taken as bindings, and the other way round.
    _rebindPad = false;
    ShowCapturePrompt(fmt::format(
        "Press the new key for {0}\n(Escape keeps {1})", GameSettings::ActionName(action),
        engine::Input::KeyName(
            GameSettings::Current().keys[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)])));
}

void SettingsScreen::BeginPadRebind(Action action, int slot) {
    _rebindAction = static_cast<int>(action);
    _rebindSlot = slot;
    _rebindPad = true;
    engine::GamepadButton now =
        GameSettings::Current().padButtons[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)];
    // A gamepad slot may have no button, and the prompt then says that cancelling leaves it empty
    // instead of naming a button.
    std::string keeps =
        now == engine::GamepadButton::None ? std::string("the slot empty") : engine::Input::GamepadButtonName(now);
    ShowCapturePrompt(fmt::format("Press the new gamepad button for {0}\n(B or Escape keeps {1})",
                                  GameSettings::ActionName(action), keeps));
}

// Ends a rebind, whether cancelled or completed, and does no harm when none is running. The slot
// and device stay as they were, since the next rebind sets both again.
void SettingsScreen::CancelRebind() {
    _rebindAction = -1;
    if (CapturePrompt != nullptr) {
        CapturePrompt->SetActive(false);
    }
}

// Restores the keys alone; the gamepad buttons have their own reset.
void SettingsScreen::ResetKeys() {
    GameSettings::Current().keys = GameSettings::DefaultKeys();
    Changed();
}

void SettingsScreen::ResetPadButtons() {
    GameSettings::Current().padButtons = GameSettings::DefaultPadButtons();
    Changed();
}

void SettingsScreen::Update() {
    // F11 can switch the window while the screen is up, and the resolution row with it; a window resized by hand
    // shows its new size while no resolution was chosen.
    const GameSettings& settings = GameSettings::Current();
    // The label's text serves as the record of what was last drawn, so no separate copy of the
    // mode is needed.
    bool windowMoved = WindowValue != nullptr && WindowValue->text != WindowModeName(settings.windowMode);
    // Borderless is left out because its row reads DESKTOP: that never equals a size, and the
    // screen would be redrawn on every frame.
    bool resized = ResolutionValue != nullptr && !settings.resolution.IsSet() &&
                   settings.windowMode != GameSettings::WindowMode::Borderless &&
                   ResolutionValue->text != ResolutionName({engine::Screen::width(), engine::Screen::height()});
    if (windowMoved || resized) {
        Refresh();
    }
    if (!IsRebinding() || engine::Time::FrameCount() == _rebindFrame) {
        return;
    }
    auto action = static_cast<Action>(_rebindAction);
    if (_rebindPad) {
        for (engine::GamepadButton button : engine::Input::GamepadButtonsDownThisFrame()) {
            // Start pauses and B goes back (the navigator cancels with it) wherever the player is.
            if (GameSettings::IsFixedPadButton(button)) {
                // A reserved button is passed over without ending the rebind, so the prompt keeps
                // waiting unless the navigator cancels it.
                continue;
            }
            // The first button that qualifies wins, and the return below ignores others pressed in
            // the same frame.
            GameSettings::Current().BindPad(action, _rebindSlot, button);
            CancelRebind();
            Changed();
            return;
        }
        // Leaves before the keyboard loop, so that a key press cannot fill a gamepad slot.
        return;
    }
    for (engine::KeyCode key : engine::Input::KeysDownThisFrame()) {
        // Escape is the way back everywhere (the navigator cancels with it); the other fixed keys stay theirs.
        if (key == engine::KeyCode::Escape || key == engine::KeyCode::P || key == engine::KeyCode::M ||
            key == engine::KeyCode::F11) {
            // Skipping instead of returning lets another key pressed in the same frame still be
            // taken.
            continue;
        }
        GameSettings::Current().Bind(action, _rebindSlot, key);
        CancelRebind();
        Changed();
        return;
    }
}

// Redraws the values from the settings, the preferences, the window and the sound device. Nothing
// is saved here, so it can be called as often as needed, and a label that is null is passed over.
void SettingsScreen::Refresh() {
    const GameSettings& settings = GameSettings::Current();
    // Rounds to the nearest percent; plain truncation could show a volume stored just under 0.7 as
    // 69%.
    auto percent = [](float volume) { return fmt::format("{0}%", static_cast<int>(std::lround(volume * 100.0f))); };
    if (MusicValue != nullptr) {
        MusicValue->text = percent(settings.musicVolume);
    }
    if (EffectsValue != nullptr) {
        EffectsValue->text = percent(settings.effectsVolume);
    }
    if (SoundNote != nullptr) {
        // An audio system that never started and one running on the null device both count as
        // having no sound.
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
    if (ResolutionValue != nullptr) {
        GameSettings::Resolution shown = settings.resolution;
        // Must show the same size that Update compares with; otherwise the two would differ on
        // every frame and force a redraw each time.
        if (!shown.IsSet()) {
            shown = {engine::Screen::width(), engine::Screen::height()};
        }
        ResolutionValue->text =
            settings.windowMode == GameSettings::WindowMode::Borderless ? "DESKTOP" : ResolutionName(shown);
    }
    bool tiltSensor = engine::Input::TiltSensorPresent();
    // Switches the row only when its state differs from what the sensor calls for.
    if (ControlsRow != nullptr && ControlsRow->activeSelf() != tiltSensor) {
        ControlsRow->SetActive(tiltSensor);
    }
    if (ControlsValue != nullptr) {
        // The same test as in ToggleControlScheme: a stored 1 means tilt, and a missing key or
        // another value means buttons.
        bool tilt =
            engine::Prefs::HasKey(RaceUI::TILT_CONTROL_KEY) && engine::Prefs::GetInt(RaceUI::TILT_CONTROL_KEY) == 1;
        ControlsValue->text = tilt ? "TILT" : "BUTTONS";
    }
    RefreshBindings();
}

// Writes the name of each binding and marks the clashes: a clashing slot turns red, and one such
// slot is enough to show the note of its action. Keys and gamepad buttons are judged separately.
void SettingsScreen::RefreshBindings() {
    const GameSettings& settings = GameSettings::Current();
    for (int action = 0; action < GameSettings::kActionCount; ++action) {
        auto index = static_cast<std::size_t>(action);
        bool conflict = false;
        for (int slot = 0; slot < GameSettings::kKeysPerAction; ++slot) {
            engine::Text* label = KeyLabels[index][static_cast<std::size_t>(slot)];
            // Asked before the null check, so that a slot without a label still counts towards the
            // action's note.
            bool clash = settings.InConflict(static_cast<Action>(action), slot);
            conflict = conflict || clash;
            if (label != nullptr) {
                label->text = engine::Input::KeyName(settings.keys[index][static_cast<std::size_t>(slot)]);
                // Sets the normal colour as well, so a slot loses its red once the clash is
                // resolved.
                label->color = clash ? kConflict : kCyan;
            }
        }
        if (engine::Text* label = ConflictLabels[index]) {
            label->text = conflict ? "CONFLICT" : "";
        }
        bool padConflict = false;
        for (int slot = 0; slot < GameSettings::kButtonsPerAction; ++slot) {
            engine::Text* label = PadLabels[index][static_cast<std::size_t>(slot)];
            bool clash = settings.PadInConflict(static_cast<Action>(action), slot);
            padConflict = padConflict || clash;
            if (label != nullptr) {
                label->text =
                    engine::Input::GamepadButtonName(settings.padButtons[index][static_cast<std::size_t>(slot)]);
                label->color = clash ? kConflict : kCyan;
            }
        }
        if (engine::Text* label = PadConflictLabels[index]) {
            label->text = padConflict ? "CONFLICT" : "";
        }
    }
}

} // namespace ui
