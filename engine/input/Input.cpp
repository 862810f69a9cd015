/*
 * Turns SDL events into the shared State that game code polls during a frame. HandleEvent
 * translates input events into Inject calls, and the key ones shown here record what is held plus
 * the presses and releases of this frame. BeginFrame wipes those per-frame edges, so it has to run
 * before the frame's events are handled; run after them, it would erase presses nobody has read
 * yet. WaitsForLaterFrame can hold a transition back, in which case the Inject call changes
 * nothing further.
 */
#include <engine/input/Input.h>
#include <engine/input/InputState.h>
#include <engine/log/Log.h>
#include <engine/time/Time.h>

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace engine {

using namespace input_internal;

// KeyCode is cast straight to and from SDL_Keycode in HandleEvent and KeyName, with no table
// between. These samples stop the build if the numbering drifts.
static_assert(static_cast<SDL_Keycode>(KeyCode::Return) == SDLK_RETURN);
static_assert(static_cast<SDL_Keycode>(KeyCode::Space) == SDLK_SPACE);
static_assert(static_cast<SDL_Keycode>(KeyCode::Z) == SDLK_z);
static_assert(static_cast<SDL_Keycode>(KeyCode::F11) == SDLK_F11);
static_assert(static_cast<SDL_Keycode>(KeyCode::F12) == SDLK_F12);
static_assert(static_cast<SDL_Keycode>(KeyCode::LeftArrow) == SDLK_LEFT);
static_assert(static_cast<SDL_Keycode>(KeyCode::UpArrow) == SDLK_UP);
static_assert(static_cast<SDL_Keycode>(KeyCode::KeypadEnter) == SDLK_KP_ENTER);
static_assert(static_cast<SDL_Keycode>(KeyCode::RightAlt) == SDLK_RALT);
static_assert(static_cast<int>(GamepadButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(GamepadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

namespace {

// Names match exactly, case included. An unknown name is logged once and then remembered until
// Reset, so polling it every frame doesn't flood the log.
std::optional<VirtualButton> FindVirtualButton(std::string_view name) {
    if (name == "Fire1") {
        return VirtualButton::Fire1;
    }
    if (name == "Cancel") {
        return VirtualButton::Cancel;
    }
    auto& reported = S().unknownButtonsReported;
    if (reported.find(name) == reported.end()) {
        reported.emplace(name);
        Log::Error("Input button not defined: {0}", name);
    }
    return std::nullopt;
}

// Points into the shared State; null for an unknown name, which the GetButton queries turn into
// false.
const Edges* VirtualEdges(std::string_view name) {
    std::optional<VirtualButton> button = FindVirtualButton(name);
    return button ? &S().virtualButtons[static_cast<int>(*button)] : nullptr;
}

// SDL numbers the buttons left 1, middle 2, right 3, while the state uses left 0, right 1, middle
// 2. Extra buttons give -1, which HandleEvent drops.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

void Input::BeginFrame() {
    // Unscaled time keeps the emulated tilt moving at real speed when game time is slowed or
    // stopped.
    BeginFrame(Time::UnscaledDeltaTime());
}

void Input::BeginFrame(float elapsedRealSeconds) {
    State& s = S();
    StepEmulatedTilt(elapsedRealSeconds);

    s.keysDown.clear();
    s.keysUp.clear();
    for (Edges& button : s.mouse) {
        button.ClearEdges();
    }
    for (Pad& pad : s.pads) {
        for (Edges& button : pad.buttons) {
            button.ClearEdges();
        }
    }
    for (Edges& button : s.virtualButtons) {
        button.ClearEdges();
    }
    s.pointer.ClearEdges();
    s.mouseDelta = {};
    s.pointerDelta = {};

    // Comes after the clearing above, so that edges set from here on last through the new frame.
    AdvanceContacts();
    ApplyWaiting();
    // Fingers lifted in the last frame end now, and with them the pointer and "Fire1" they held.
    Refresh();
}

void Input::HandleEvent(const SDL_Event& event) {
    State& s = S();
    switch (event.type) {
    case SDL_KEYDOWN:
        // After ReleaseAll has emptied keysHeld, an auto-repeat of a key still pressed would
        // otherwise count as a new press.
        if (event.key.repeat == 0) {
            InjectKeyDown(static_cast<KeyCode>(event.key.keysym.sym));
        }
        break;
    case SDL_KEYUP:
        InjectKeyUp(static_cast<KeyCode>(event.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION:
        // SDL also reports fingers as a mouse; the fingers come through the touch events.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            InjectMouseMove({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID) {
            int button = MouseButtonIndex(event.button.button);
            Vector2 position{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (button < 0) {
                break;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                InjectMouseButtonDown(button, position);
            } else {
                InjectMouseButtonUp(button, position);
            }
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window: x 0.5 on a 1280 wide screen
        // becomes 640. This relies on SetScreenSize being up to date.
        Vector2 position{event.tfinger.x * s.screenSize.x, event.tfinger.y * s.screenSize.y};
        long long finger = static_cast<long long>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) {
            InjectTouchDown(finger, position);
        } else if (event.type == SDL_FINGERMOTION) {
            InjectTouchMove(finger, position);
        } else {
            InjectTouchUp(finger, position);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index; in the other controller events it is an
        // instance id, so the two can't be mixed.
        OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        InjectGamepadDisconnected(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (event.cbutton.button < kPadButtons) {
            InjectGamepadButton(event.cbutton.which, static_cast<GamepadButton>(event.cbutton.button),
                                event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis < kPadAxes) {
            // The axis runs from -32768 to 32767, so full negative would give about -1.00003
            // without the clamp.
            InjectGamepadAxis(event.caxis.which, static_cast<GamepadAxis>(event.caxis.axis),
                              std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f));
        }
        break;
    case SDL_WINDOWEVENT:
        // SIZE_CHANGED also arrives when the program itself resizes the window, which RESIZED does
        // not.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            SetScreenSize(event.window.data1, event.window.data2);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released in another window never reach us; nothing may stay stuck down.
            ReleaseAll();
        }
        break;
    case SDL_SENSORUPDATE:
        HandleSensorUpdate(event.sensor);
        break;
    default:
        break;
    }
}

void Input::SetScreenSize(int width, int height) {
    // A zero or negative size keeps the last good one, so finger positions don't collapse to 0.
    if (width > 0 && height > 0) {
        S().screenSize = {static_cast<float>(width), static_cast<float>(height)};
    }
}

Vector2 Input::ScreenSize() {
    return S().screenSize;
}

void Input::Reset() {
    // Runs first, while the old state is still there for it to work on.
    Shutdown();
    S() = State{};
}

std::vector<KeyCode> Input::KeysDownThisFrame() {
    std::vector<KeyCode> keys;
    for (std::int32_t code : S().keysDown) {
        keys.push_back(static_cast<KeyCode>(code));
    }
    return keys;
}

std::string Input::KeyName(KeyCode key) {
    const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(key));
    // SDL returns an empty string for a key without a name; the "?" leaves callers something to
    // show.
    return name != nullptr && name[0] != '\0' ? std::string(name) : std::string("?");
}

bool Input::GetKey(KeyCode key) {
    return KeyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return S().keysDown.contains(static_cast<std::int32_t>(key));
}
bool Input::GetKeyUp(KeyCode key) {
    return S().keysUp.contains(static_cast<std::int32_t>(key));
}
// Keyboard only: mouse and gamepad buttons don't count. True for as long as a key is held, not
// just on the press.
bool Input::AnyKey() {
    return !S().keysHeld.empty();
}

bool Input::GetButton(std::string_view name) {
    const Edges* edges = VirtualEdges(name);
    return edges != nullptr && edges->held;
}
bool Input::GetButtonDown(std::string_view name) {
    const Edges* edges = VirtualEdges(name);
    return edges != nullptr && edges->down;
}
bool Input::GetButtonUp(std::string_view name) {
    const Edges* edges = VirtualEdges(name);
    return edges != nullptr && edges->up;
}

void Input::InjectKeyDown(KeyCode key) {
    State& s = S();
    auto code = static_cast<std::int32_t>(key);
    if (WaitsForLaterFrame({Transition::Source::Key, code, 0, true, {}})) {
        return;
    }
    // Only a key that wasn't already held makes an edge, so a second down without an up between
    // changes nothing.
    if (s.keysHeld.insert(code).second) {
        s.lastDevice = InputDevice::Keyboard;
        s.keysDown.insert(code);
        Refresh();
    }
}

void Input::InjectKeyUp(KeyCode key) {
    State& s = S();
    auto code = static_cast<std::int32_t>(key);
    if (WaitsForLaterFrame({Transition::Source::Key, code, 0, false, {}})) {
        return;
    }
    // An up for a key not held is ignored: after ReleaseAll, the real release arriving late gives
    // no second keysUp.
    if (s.keysHeld.erase(code) > 0) {
        s.keysUp.insert(code);
        Refresh();
    }
}

void Input::ReleaseAll() {
    State& s = S();
    // What was still to come was pressed in a window the player has left.
    s.waiting.clear();
    // InjectKeyUp would erase from the very set this loop walks, so the edges are recorded here
    // and the set is emptied afterwards.
    for (std::int32_t code : s.keysHeld) {
        s.keysUp.insert(code);
    }
    s.keysHeld.clear();
    for (int button = 0; button < kMouseButtons; ++button) {
        if (s.mouse[button].held) {
            InjectMouseButtonUp(button, s.mousePosition);
        }
    }
    CancelAllFingers();
    for (Pad& pad : s.pads) {
        for (Edges& button : pad.buttons) {
            button.Set(false);
        }
        // Sticks and triggers read zero until their next axis event.
        pad.axes = {};
    }
    Refresh();
}

} // namespace engine
