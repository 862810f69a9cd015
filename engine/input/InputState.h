#pragma once

// The state behind engine::Input, shared by its source files (keys and buttons, pointers, devices).
// Not part of the public interface.

#include <engine/input/Input.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine::input_internal {

inline constexpr int kMouseButtons = 3;
inline constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
inline constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);
// Standard gravity in m/s², the unit SDL's accelerometer reports in.
inline constexpr float kStandardGravity = 9.80665f;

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

// A press or release of a key, a mouse button or a pad button, as it came from the platform or a test.
struct Transition {
    enum class Source { Key, MouseButton, PadButton };
    Source source = Source::Key;
    // The key code, mouse button (0 left, 1 right, 2 middle) or pad button.
    std::int32_t code = 0;
    // The pad's instance id (pad buttons only).
    int pad = 0;
    bool down = false;
    // Where the mouse was (mouse buttons only).
    Vector2 position;
};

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
    // Transitions held back for a later frame, oldest first (see WaitsForLaterFrame).
    std::vector<Transition> waiting;
    std::set<std::string, std::less<>> unknownButtonsReported;
    Vector2 screenSize{1280.0f, 720.0f};
    float emulatedLean = 0.0f;
    bool injectedTilt = false;
    Vector3 injectedAcceleration;
    SDL_Sensor* accelerometer = nullptr;
    bool hasSensorReading = false;
    Vector3 sensorAcceleration;
    bool ownsControllerSubsystem = false;
    InputDevice lastDevice = InputDevice::Pointer;
    bool pointerEverUsed = false;
    bool tiltSensorEmulated = false;
    bool ownsSensorSubsystem = false;
};

State& S();
bool KeyHeld(KeyCode key);
bool AnyPadButton(GamepadButton button);
// Recomputes everything derived from the raw state (virtual buttons, pointer, touch list), with the
// edges the change brings.
void Refresh();
void RebuildTouches();

// The queue (InputQueue.cpp). A release of a key or button pressed in the same frame waits for the next frame,
// so that a press shorter than a frame is still held for one whole frame and every reader sees it, whatever it
// polls (held, down or up); what follows a waiting transition of the same input waits behind it.
// True when the transition was queued instead of applied.
bool WaitsForLaterFrame(const Transition& transition);
// At the start of a frame: applies the waiting transitions in order, through the same rule.
void ApplyWaiting();

// Pointers (InputPointers.cpp).
// Starts the next frame for every contact: ended ones go, the rest become stationary.
void AdvanceContacts();
void CancelAllFingers();
bool AnyFingerDown();

// Devices (InputDevices.cpp).
void StepEmulatedTilt(float seconds);
void OpenController(int deviceIndex);
void HandleSensorUpdate(const SDL_SensorEvent& event);

} // namespace engine::input_internal
