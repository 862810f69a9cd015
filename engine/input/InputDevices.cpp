/*
 * Turns gamepads and the accelerometer into the state that game code polls, held in the object S()
 * returns. A pad enters the list through InjectGamepadConnected, whether SDL opened a real
 * controller or a caller just names an id, so queries treat both alike. Tilt has three sources in
 * a fixed order: an injected value, the last sensor reading, then a lean that StepEmulatedTilt
 * eases along from keys and pads. Initialise records which SDL subsystems it started, and Shutdown
 * quits only those.
 */
#include <engine/input/InputState.h>
#include <engine/log/Log.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

using namespace input_internal;

namespace {

// Points into the pad list, so don't keep the result across a connect or disconnect.
Pad* FindPad(int id) {
    for (Pad& pad : S().pads) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

// New pads are appended, so -1 picks the one connected longest; when that pad leaves, the next
// oldest takes its place.
const Pad* PadFor(int gamepad) {
    if (gamepad == -1) {
        return S().pads.empty() ? nullptr : &S().pads.front();
    }
    return FindPad(gamepad);
}

float WithDeadZone(float value) {
    float magnitude = std::fabs(value);
    if (magnitude < Input::kStickDeadZone) {
        return 0.0f;
    }
    // Stretches the remaining travel back to 0…1, so the value grows from zero at the edge of the
    // dead zone instead of jumping to 0.15. A stick at -0.575 gives (0.575 - 0.15) / 0.85 = 0.5,
    // returned as -0.5.
    float scaled = std::min(1.0f, (magnitude - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone));
    return std::copysign(scaled, value);
}

// Contributions are summed, so left and right held together cancel out. An arrow and its letter
// key count once between them, while pads add on top: right arrow plus d-pad right makes 2,
// clamped to 1, for a lean of 0.5.
float EmulatedLeanTarget() {
    float steer = 0.0f;
    if (KeyHeld(KeyCode::LeftArrow) || KeyHeld(KeyCode::A)) {
        steer -= 1.0f;
    }
    if (KeyHeld(KeyCode::RightArrow) || KeyHeld(KeyCode::D)) {
        steer += 1.0f;
    }
    for (const Pad& pad : S().pads) {
        if (pad.buttons[static_cast<int>(GamepadButton::DPadLeft)].held) {
            steer -= 1.0f;
        }
        if (pad.buttons[static_cast<int>(GamepadButton::DPadRight)].held) {
            steer += 1.0f;
        }
        steer += WithDeadZone(pad.axes[static_cast<int>(GamepadAxis::LeftX)]);
    }
    return std::clamp(steer, -1.0f, 1.0f) * Input::kEmulatedTiltLean;
}

Vector3 ToScreenAxes(const float* metresPerSecondSquared) {
    // SDL reports the push the device feels (+g up when flat); the game's convention reads -1 on z then.
    Vector3 device{-metresPerSecondSquared[0] / kStandardGravity, -metresPerSecondSquared[1] / kStandardGravity,
                   -metresPerSecondSquared[2] / kStandardGravity};
    // The sensor's axes are fixed to the device, so x and y are turned to match how the screen is
    // held; z is the same in each case. In landscape a device y of -0.5 becomes a screen x of 0.5.
    // An unknown orientation is read as upright portrait.
    switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_LANDSCAPE:
        return {-device.y, device.x, device.z};
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return {device.y, -device.x, device.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        return {-device.x, -device.y, device.z};
    default:
        return device;
    }
}

} // namespace

namespace input_internal {

// Closes a share of the gap that depends on elapsed time, so with a steady target two steps of
// 0.06 s end where one of 0.12 s does. From rest toward 0.5, 0.12 s covers 1 - 1/e, about 0.63 of
// the way, to roughly 0.32. Negative time counts as zero, since it would push the lean away from
// its target.
void StepEmulatedTilt(float seconds) {
    State& s = S();
    float dt = std::max(0.0f, seconds);
    s.emulatedLean += (EmulatedLeanTarget() - s.emulatedLean) * (1.0f - std::exp(-dt / Input::kEmulatedTiltSmoothing));
}

void OpenController(int deviceIndex) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Warning("Gamepad {0} could not be opened: {1}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index is only a position in SDL's current list; the instance id stays with the
    // pad while it is connected, so pads are keyed by it.
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts opens of the same controller, so a repeated device event must give back the extra
    // one taken above.
    if (FindPad(id) != nullptr) {
        SDL_GameControllerClose(controller);
        return;
    }
    // The pad has to be in the list before the handle can be stored in it; from then on the pad
    // owns the handle, and disconnecting or Shutdown closes it.
    Input::InjectGamepadConnected(id);
    FindPad(id)->controller = controller;
    Log::Info("Gamepad connected: {0}", SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "");
}

// Readings from sensors other than the opened accelerometer are ignored. Until the first one
// arrives the flag stays false and Acceleration() keeps using the emulated lean.
void HandleSensorUpdate(const SDL_SensorEvent& event) {
    State& s = S();
    if (s.accelerometer != nullptr && event.which == SDL_SensorGetInstanceID(s.accelerometer)) {
        s.sensorAcceleration = ToScreenAxes(event.data);
        s.hasSensorReading = true;
    }
}

} // namespace input_internal

void Input::Initialise() {
    State& s = S();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            s.ownsControllerSubsystem = true;
        } else {
            Log::Warning("Gamepads unavailable: {0}", SDL_GetError());
        }
    }
    if (SDL_WasInit(SDL_INIT_SENSOR) == 0 && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        s.ownsSensorSubsystem = true;
    }
    // The null check keeps a second call from opening the sensor again. The search stops at the
    // first accelerometer listed.
    if (SDL_WasInit(SDL_INIT_SENSOR) != 0 && s.accelerometer == nullptr) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                s.accelerometer = SDL_SensorOpen(i);
                break;
            }
        }
    }
    // Pads present at start arrive as device-added events; nothing to open here.
}

void Input::Shutdown() {
    State& s = S();
    // Devices are closed before their subsystems quit, because quitting a subsystem can free what
    // the handles point to.
    for (Pad& pad : s.pads) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
            pad.controller = nullptr;
        }
    }
    s.pads.clear();
    if (s.accelerometer != nullptr) {
        SDL_SensorClose(s.accelerometer);
        s.accelerometer = nullptr;
        // Without this, Acceleration() would go on returning the last reading of a closed sensor.
        s.hasSensorReading = false;
    }
    if (s.ownsSensorSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
        s.ownsSensorSubsystem = false;
    }
    if (s.ownsControllerSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        s.ownsControllerSubsystem = false;
    }
    Refresh();
}

Vector3 Input::Acceleration() {
    const State& s = S();
    if (s.injectedTilt) {
        return s.injectedAcceleration;
    }
    if (s.hasSensorReading) {
        return s.sensorAcceleration;
    }
    // With a lean of 0.5, z is -sqrt(1 - 0.25), about -0.87, so the vector's length stays 1.
    float x = s.emulatedLean;
    // A phone held in both hands, leaning: gravity stays one g, split between x and the screen's normal.
    return {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}

// Takes precedence over a working sensor too, until ClearAcceleration() is called.
void Input::SetAcceleration(const Vector3& acceleration) {
    S().injectedTilt = true;
    S().injectedAcceleration = acceleration;
}

void Input::ClearAcceleration() {
    S().injectedTilt = false;
}

int Input::GamepadCount() {
    return static_cast<int>(S().pads.size());
}

std::vector<int> Input::Gamepads() {
    std::vector<int> ids;
    for (const Pad& pad : S().pads) {
        ids.push_back(pad.id);
    }
    return ids;
}

bool Input::GetGamepadButton(GamepadButton button, int gamepad) {
    int index = static_cast<int>(button);
    if (gamepad == -1) {
        return AnyPadButton(button);
    }
    const Pad* pad = FindPad(gamepad);
    return pad != nullptr && index >= 0 && index < kPadButtons && pad->buttons[index].held;
}

// One loop serves both forms. None has index -1 and fails the range check, so it reads false
// rather than indexing the array.
bool Input::GetGamepadButtonDown(GamepadButton button, int gamepad) {
    int index = static_cast<int>(button);
    for (const Pad& pad : S().pads) {
        if ((gamepad == -1 || pad.id == gamepad) && index >= 0 && index < kPadButtons && pad.buttons[index].down) {
            return true;
        }
    }
    return false;
}

bool Input::GetGamepadButtonUp(GamepadButton button, int gamepad) {
    int index = static_cast<int>(button);
    for (const Pad& pad : S().pads) {
        if ((gamepad == -1 || pad.id == gamepad) && index >= 0 && index < kPadButtons && pad.buttons[index].up) {
            return true;
        }
    }
    return false;
}

// Sticks are returned without the dead zone, which is applied only for the emulated tilt. A
// missing pad or an axis out of range reads 0.
float Input::GetGamepadAxis(GamepadAxis axis, int gamepad) {
    const Pad* pad = PadFor(gamepad);
    int index = static_cast<int>(axis);
    return pad != nullptr && index >= 0 && index < kPadAxes ? pad->axes[index] : 0.0f;
}

std::vector<GamepadButton> Input::GamepadButtonsDownThisFrame() {
    std::vector<GamepadButton> buttons;
    // Buttons are the outer loop, so one pressed on two pads in the same frame is listed once.
    for (int index = 0; index < kPadButtons; ++index) {
        bool down =
            std::any_of(S().pads.begin(), S().pads.end(), [index](const Pad& pad) { return pad.buttons[index].down; });
        if (down) {
            buttons.push_back(static_cast<GamepadButton>(index));
        }
    }
    return buttons;
}

std::string Input::GamepadButtonName(GamepadButton button) {
    static constexpr const char* kNames[] = {"A",     "B",        "X",          "Y",          "Back",
                                             "Guide", "Start",    "LS",         "RS",         "LB",
                                             "RB",    "D-pad Up", "D-pad Down", "D-pad Left", "D-pad Right"};
    // Checks only the number of names; their order must follow GamepadButton by hand.
    static_assert(std::size(kNames) == kPadButtons);
    int index = static_cast<int>(button);
    return index >= 0 && index < kPadButtons ? kNames[index] : "-";
}

std::string Input::GamepadButtonId(GamepadButton button) {
    int index = static_cast<int>(button);
    const char* id = index >= 0 && index < kPadButtons
                         ? SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(index))
                         : nullptr;
    // A std::string can't be built from a null pointer, so None and numbers out of range become
    // "none", which GamepadButtonFromId turns back into None.
    return id != nullptr ? id : "none";
}

GamepadButton Input::GamepadButtonFromId(std::string_view id) {
    for (int index = 0; index < kPadButtons; ++index) {
        if (GamepadButtonId(static_cast<GamepadButton>(index)) == id) {
            return static_cast<GamepadButton>(index);
        }
    }
    return GamepadButton::None;
}

// Connecting an id already in the list changes nothing, so its held buttons and axes survive.
void Input::InjectGamepadConnected(int gamepad) {
    if (FindPad(gamepad) == nullptr) {
        Pad pad;
        pad.id = gamepad;
        S().pads.push_back(pad);
    }
}

void Input::InjectGamepadDisconnected(int gamepad) {
    State& s = S();
    auto found = std::find_if(s.pads.begin(), s.pads.end(), [gamepad](const Pad& pad) { return pad.id == gamepad; });
    if (found == s.pads.end()) {
        return;
    }
    // Injected pads have no handle, so they leave without a close or a log line.
    if (found->controller != nullptr) {
        SDL_GameControllerClose(found->controller);
        Log::Info("Gamepad disconnected");
    }
    s.pads.erase(found);
    Refresh();
}

void Input::InjectGamepadButton(int gamepad, GamepadButton button, bool down) {
    Pad* pad = FindPad(gamepad);
    int index = static_cast<int>(button);
    // The pad and range checks come first so that an invalid button never reaches the queue. When
    // WaitsForLaterFrame returns true, the change must not be applied now.
    if (pad == nullptr || index < 0 || index >= kPadButtons ||
        WaitsForLaterFrame({Transition::Source::PadButton, index, gamepad, down, {}})) {
        return;
    }
    if (down) {
        S().lastDevice = InputDevice::Gamepad;
    }
    pad->buttons[index].Set(down);
    Refresh();
}

void Input::InjectGamepadAxis(int gamepad, GamepadAxis axis, float value) {
    Pad* pad = FindPad(gamepad);
    int index = static_cast<int>(axis);
    if (pad == nullptr || index < 0 || index >= kPadAxes) {
        return;
    }
    bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // Triggers have no negative side: -0.2 becomes 0 on a trigger but stays -0.2 on a stick.
    pad->axes[index] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    // Only more than half travel counts as using the pad, so a slightly off-centre stick doesn't
    // switch the prompts.
    if (std::abs(pad->axes[index]) > 0.5f) {
        S().lastDevice = InputDevice::Gamepad;
    }
}

} // namespace engine
