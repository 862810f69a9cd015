#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/time/Time.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

namespace engine {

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

constexpr int kMouseButtons = 3;
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);
// Standard gravity in m/s², the unit SDL's accelerometer reports in.
constexpr float kStandardGravity = 9.80665f;

struct Edges {
    bool held = false;
    bool down = false;
    bool up = false;

    void Set(bool nowHeld) {
        if (nowHeld && !held) {
            down = true;
        } else if (!nowHeld && held) {
            up = true;
        }
        held = nowHeld;
    }
    void ClearEdges() { down = up = false; }
};

// The left mouse button or one finger, from press to the frame after release.
struct Contact {
    bool isMouse = false;
    long long finger = 0;
    Pointer pointer;
    // Released in the frame it began: reported as ended (or canceled) in the next frame, so no tap is lost.
    bool lifted = false;
    bool canceled = false;
};

struct Pad {
    int id = 0;
    SDL_GameController* controller = nullptr;
    std::array<Edges, kPadButtons> buttons{};
    std::array<float, kPadAxes> axes{};
};

enum class VirtualButton { Fire1, Cancel, Count };

struct State {
    std::unordered_set<std::int32_t> keysHeld;
    std::unordered_set<std::int32_t> keysDown;
    std::unordered_set<std::int32_t> keysUp;
    std::array<Edges, kMouseButtons> mouse{};
    Vector2 mousePosition;
    Vector2 mouseDelta;
    std::vector<Contact> contacts;
    std::vector<Touch> touches;
    Edges pointer;
    Vector2 pointerPosition;
    Vector2 pointerDelta;
    std::vector<Pad> pads;
    std::array<Edges, static_cast<int>(VirtualButton::Count)> virtualButtons{};
    std::set<std::string, std::less<>> unknownButtonsReported;
    Vector2 screenSize{1280.0f, 720.0f};
    float emulatedLean = 0.0f;
    bool injectedTilt = false;
    Vector3 injectedAcceleration;
    SDL_Sensor* accelerometer = nullptr;
    bool hasSensorReading = false;
    Vector3 sensorAcceleration;
    bool ownsControllerSubsystem = false;
    bool ownsSensorSubsystem = false;
};

State& S() {
    static State state;
    return state;
}

bool KeyHeld(KeyCode key) {
    return S().keysHeld.contains(static_cast<std::int32_t>(key));
}

bool AnyPadButton(GamepadButton button) {
    return std::any_of(S().pads.begin(), S().pads.end(),
                       [button](const Pad& pad) { return pad.buttons[static_cast<int>(button)].held; });
}

bool AnyFingerDown() {
    return std::any_of(S().contacts.begin(), S().contacts.end(), [](const Contact& contact) {
        return !contact.isMouse && !contact.lifted && contact.pointer.phase != TouchPhase::Ended &&
               contact.pointer.phase != TouchPhase::Canceled;
    });
}

void RebuildTouches() {
    State& s = S();
    s.touches.clear();
    for (const Contact& contact : s.contacts) {
        if (!contact.isMouse) {
            s.touches.push_back(
                {contact.pointer.id, contact.pointer.position, contact.pointer.deltaPosition, contact.pointer.phase});
        }
    }
}

// Recomputes everything derived from the raw state, with the edges the change brings.
void Refresh() {
    State& s = S();
    bool mouseLeft = s.mouse[0].held;
    bool finger = AnyFingerDown();
    s.virtualButtons[static_cast<int>(VirtualButton::Fire1)].Set(
        mouseLeft || finger || KeyHeld(KeyCode::Space) || KeyHeld(KeyCode::Return) || KeyHeld(KeyCode::KeypadEnter) ||
        AnyPadButton(GamepadButton::A));
    s.virtualButtons[static_cast<int>(VirtualButton::Cancel)].Set(
        KeyHeld(KeyCode::Escape) || AnyPadButton(GamepadButton::B) || AnyPadButton(GamepadButton::Back));
    s.pointer.Set(mouseLeft || finger);
    RebuildTouches();
}

Contact* FindContact(bool isMouse, long long finger) {
    for (Contact& contact : S().contacts) {
        if (contact.isMouse == isMouse && (isMouse || contact.finger == finger) && !contact.lifted &&
            contact.pointer.phase != TouchPhase::Ended && contact.pointer.phase != TouchPhase::Canceled) {
            return &contact;
        }
    }
    return nullptr;
}

int FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(S().contacts.begin(), S().contacts.end(),
                                [id](const Contact& contact) { return !contact.isMouse && contact.pointer.id == id; });
        if (!used) {
            return id;
        }
    }
}

// The primary finger is the oldest one still down; the pointer follows it, else the mouse.
const Contact* PrimaryFinger() {
    for (const Contact& contact : S().contacts) {
        if (!contact.isMouse && !contact.lifted && contact.pointer.phase != TouchPhase::Ended &&
            contact.pointer.phase != TouchPhase::Canceled) {
            return &contact;
        }
    }
    return nullptr;
}

void MovePointerTo(Vector2 position) {
    State& s = S();
    s.pointerDelta += position - s.pointerPosition;
    s.pointerPosition = position;
}

void ContactDown(bool isMouse, long long finger, Vector2 position) {
    State& s = S();
    if (Contact* existing = FindContact(isMouse, finger)) {
        existing->pointer.position = position;
        return;
    }
    Contact contact;
    contact.isMouse = isMouse;
    contact.finger = finger;
    contact.pointer.id = isMouse ? Input::kMousePointerId : FreeFingerId();
    contact.pointer.position = position;
    contact.pointer.phase = TouchPhase::Began;
    s.contacts.push_back(contact);
    if (!isMouse && PrimaryFinger() == &s.contacts.back()) {
        s.pointerPosition = position;
    }
}

void ContactMove(bool isMouse, long long finger, Vector2 position) {
    Contact* contact = FindContact(isMouse, finger);
    if (contact == nullptr) {
        return;
    }
    contact->pointer.deltaPosition += position - contact->pointer.position;
    contact->pointer.position = position;
    if (contact->pointer.phase != TouchPhase::Began) {
        contact->pointer.phase = TouchPhase::Moved;
    }
    if (!isMouse && PrimaryFinger() == contact) {
        MovePointerTo(position);
    }
}

void ContactUp(bool isMouse, long long finger, Vector2 position, bool canceled) {
    Contact* contact = FindContact(isMouse, finger);
    if (contact == nullptr) {
        return;
    }
    bool wasPrimary = !isMouse && PrimaryFinger() == contact;
    contact->pointer.deltaPosition += position - contact->pointer.position;
    contact->pointer.position = position;
    if (contact->pointer.phase == TouchPhase::Began) {
        contact->lifted = true;
        contact->canceled = canceled;
    } else {
        contact->pointer.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
    if (wasPrimary) {
        MovePointerTo(position);
        if (const Contact* next = PrimaryFinger()) {
            S().pointerPosition = next->pointer.position;
        }
    }
}

Pad* FindPad(int id) {
    for (Pad& pad : S().pads) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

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
    float scaled = std::min(1.0f, (magnitude - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone));
    return std::copysign(scaled, value);
}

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

const Edges* VirtualEdges(std::string_view name) {
    std::optional<VirtualButton> button = FindVirtualButton(name);
    return button ? &S().virtualButtons[static_cast<int>(*button)] : nullptr;
}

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

// The accelerometer reports the device's axes in portrait; the game wants the axes of the screen as shown.
Vector3 ToScreenAxes(const float* metresPerSecondSquared) {
    // SDL reports the push the device feels (+g up when flat); the game's convention reads -1 on z then.
    Vector3 device{-metresPerSecondSquared[0] / kStandardGravity, -metresPerSecondSquared[1] / kStandardGravity,
                   -metresPerSecondSquared[2] / kStandardGravity};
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

void OpenController(int deviceIndex) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        Log::Warning("Gamepad {0} could not be opened: {1}", deviceIndex, SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id) != nullptr) {
        SDL_GameControllerClose(controller);
        return;
    }
    Input::InjectGamepadConnected(id);
    FindPad(id)->controller = controller;
    Log::Info("Gamepad connected: {0}", SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "");
}

} // namespace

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

void Input::BeginFrame() {
    BeginFrame(Time::UnscaledDeltaTime());
}

void Input::BeginFrame(float elapsedRealSeconds) {
    State& s = S();
    float dt = std::max(0.0f, elapsedRealSeconds);
    s.emulatedLean += (EmulatedLeanTarget() - s.emulatedLean) * (1.0f - std::exp(-dt / kEmulatedTiltSmoothing));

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

    std::erase_if(s.contacts, [](const Contact& contact) {
        return contact.pointer.phase == TouchPhase::Ended || contact.pointer.phase == TouchPhase::Canceled;
    });
    for (Contact& contact : s.contacts) {
        contact.pointer.deltaPosition = {};
        if (contact.lifted) {
            contact.pointer.phase = contact.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else {
            contact.pointer.phase = TouchPhase::Stationary;
        }
        contact.lifted = false;
    }
    RebuildTouches();
}

void Input::HandleEvent(const SDL_Event& event) {
    State& s = S();
    switch (event.type) {
    case SDL_KEYDOWN:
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
            InjectGamepadAxis(event.caxis.which, static_cast<GamepadAxis>(event.caxis.axis),
                              std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f));
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            SetScreenSize(event.window.data1, event.window.data2);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released in another window never reach us; nothing may stay stuck down.
            ReleaseAll();
        }
        break;
    case SDL_SENSORUPDATE:
        if (s.accelerometer != nullptr && event.sensor.which == SDL_SensorGetInstanceID(s.accelerometer)) {
            s.sensorAcceleration = ToScreenAxes(event.sensor.data);
            s.hasSensorReading = true;
        }
        break;
    default:
        break;
    }
}

void Input::SetScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        S().screenSize = {static_cast<float>(width), static_cast<float>(height)};
    }
}

Vector2 Input::ScreenSize() {
    return S().screenSize;
}

void Input::Reset() {
    Shutdown();
    S() = State{};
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

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtons && S().mouse[button].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtons && S().mouse[button].down;
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < kMouseButtons && S().mouse[button].up;
}
Vector2 Input::MousePosition() {
    return S().mousePosition;
}

bool Input::GetPointer() {
    return S().pointer.held;
}
bool Input::GetPointerDown() {
    return S().pointer.down;
}
bool Input::GetPointerUp() {
    return S().pointer.up;
}
Vector2 Input::PointerPosition() {
    return S().pointerPosition;
}
Vector2 Input::PointerDelta() {
    return S().pointerDelta;
}

std::vector<Pointer> Input::Pointers() {
    std::vector<Pointer> pointers;
    pointers.reserve(S().contacts.size());
    for (const Contact& contact : S().contacts) {
        pointers.push_back(contact.pointer);
    }
    return pointers;
}

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}
const std::vector<Touch>& Input::Touches() {
    return S().touches;
}
bool Input::TouchSupported() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

Vector3 Input::Acceleration() {
    const State& s = S();
    if (s.injectedTilt) {
        return s.injectedAcceleration;
    }
    if (s.hasSensorReading) {
        return s.sensorAcceleration;
    }
    float x = s.emulatedLean;
    // A phone held in both hands, leaning: gravity stays one g, split between x and the screen's normal.
    return {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}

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

float Input::GetGamepadAxis(GamepadAxis axis, int gamepad) {
    const Pad* pad = PadFor(gamepad);
    int index = static_cast<int>(axis);
    return pad != nullptr && index >= 0 && index < kPadAxes ? pad->axes[index] : 0.0f;
}

void Input::InjectKeyDown(KeyCode key) {
    State& s = S();
    auto code = static_cast<std::int32_t>(key);
    if (s.keysHeld.insert(code).second) {
        s.keysDown.insert(code);
        Refresh();
    }
}

void Input::InjectKeyUp(KeyCode key) {
    State& s = S();
    auto code = static_cast<std::int32_t>(key);
    if (s.keysHeld.erase(code) > 0) {
        s.keysUp.insert(code);
        Refresh();
    }
}

void Input::InjectMouseMove(Vector2 position) {
    State& s = S();
    s.mouseDelta += position - s.mousePosition;
    s.mousePosition = position;
    ContactMove(true, 0, position);
    if (PrimaryFinger() == nullptr) {
        MovePointerTo(position);
    }
    RebuildTouches();
}

void Input::InjectMouseButtonDown(int button, Vector2 position) {
    if (button < 0 || button >= kMouseButtons) {
        return;
    }
    InjectMouseMove(position);
    S().mouse[button].Set(true);
    if (button == 0) {
        ContactDown(true, 0, position);
    }
    Refresh();
}

void Input::InjectMouseButtonUp(int button, Vector2 position) {
    if (button < 0 || button >= kMouseButtons) {
        return;
    }
    InjectMouseMove(position);
    S().mouse[button].Set(false);
    if (button == 0) {
        ContactUp(true, 0, position, false);
    }
    Refresh();
}

void Input::InjectPointerDown(Vector2 position) {
    InjectMouseButtonDown(0, position);
}
void Input::InjectPointerUp(Vector2 position) {
    InjectMouseButtonUp(0, position);
}

void Input::InjectTouchDown(long long finger, Vector2 position) {
    ContactDown(false, finger, position);
    Refresh();
}

void Input::InjectTouchMove(long long finger, Vector2 position) {
    ContactMove(false, finger, position);
    RebuildTouches();
}

void Input::InjectTouchUp(long long finger, Vector2 position) {
    ContactUp(false, finger, position, false);
    Refresh();
}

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
    if (pad == nullptr || index < 0 || index >= kPadButtons) {
        return;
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
    pad->axes[index] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::ReleaseAll() {
    State& s = S();
    for (std::int32_t code : s.keysHeld) {
        s.keysUp.insert(code);
    }
    s.keysHeld.clear();
    for (int button = 0; button < kMouseButtons; ++button) {
        if (s.mouse[button].held) {
            InjectMouseButtonUp(button, s.mousePosition);
        }
    }
    for (Contact& contact : s.contacts) {
        if (!contact.isMouse && !contact.lifted && contact.pointer.phase != TouchPhase::Ended &&
            contact.pointer.phase != TouchPhase::Canceled) {
            if (contact.pointer.phase == TouchPhase::Began) {
                contact.lifted = true;
                contact.canceled = true;
            } else {
                contact.pointer.phase = TouchPhase::Canceled;
            }
        }
    }
    for (Pad& pad : s.pads) {
        for (Edges& button : pad.buttons) {
            button.Set(false);
        }
        pad.axes = {};
    }
    Refresh();
}

} // namespace engine
