#pragma once

#include <engine/input/KeyCode.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>

#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace engine {

// Gamepad buttons and axes in SDL's game-controller layout (an Xbox-style pad; the values are SDL's).
// None stands for "no button" where a binding slot is empty; it is never held.
enum class GamepadButton {
    None = -1,
    A = 0,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
enum class GamepadAxis { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// What the player pressed last: prompts name its keys or buttons.
enum class InputDevice { Keyboard, Gamepad, Pointer };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are window pixels, origin at the top-left, y down.
struct Touch {
    // Small and stable while the finger stays down: the lowest number not used by another finger.
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// A pointer contact: the left mouse button (id kMousePointerId) or a finger (its fingerId). UI code
// walks these to press, drag and release widgets with mouse and touch alike.
struct Pointer {
    int id = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// The game's input, read from anywhere on the main thread. The platform feeds it: BeginFrame() once per
// frame before the frame's events, then HandleEvent for every SDL event. "Down" and "Up" are true for the
// frame in which the press or release happened; "held" from the press until the release. The presses and
// releases of keys and buttons are queued: a release in the frame of its press waits for the next frame, so a
// press shorter than a frame (a quick tap on a slow frame) is held for that frame and released in the next.
// A finger lifted in the frame it touched likewise holds for that frame. Headless runs and tests press keys and touch
// the screen through the Inject functions, which take the same path.
class Input {
public:
    static constexpr int kMousePointerId = -1;
    // Device tilt emulated on desktop: a held key or a full stick leans this far along x, which the
    // player's driver (2 × tilt) turns into the same full steer as a held on-screen button.
    static constexpr float kEmulatedTiltLean = 0.5f;
    // Seconds for the emulated tilt to cover about two thirds of the way to a new lean.
    static constexpr float kEmulatedTiltSmoothing = 0.12f;
    // Stick travel below this counts as resting.
    static constexpr float kStickDeadZone = 0.15f;

    // --- Platform side ---
    // Opens the game-controller (and, where there is one, accelerometer) subsystem; without a window
    // or devices this is harmless. Shutdown closes what it opened.
    static void Initialise();
    static void Shutdown();
    // Clears the edges of the last frame and advances the emulated tilt over the frame that just ended
    // (`elapsedRealSeconds`; the no-argument form uses the clock's unscaled frame time).
    static void BeginFrame();
    static void BeginFrame(float elapsedRealSeconds);
    static void HandleEvent(const SDL_Event& event);
    // The window's size in pixels; touches arrive normalised and are scaled by it. Window resize events
    // passed to HandleEvent update it as well.
    static void SetScreenSize(int width, int height);
    static Vector2 ScreenSize();
    // Back to nothing held, no pads, no touches (tests).
    static void Reset();

    // --- Keys ---
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    // The keys that went down this frame (for "press a key" prompts), in no particular order.
    static std::vector<KeyCode> KeysDownThisFrame();
    // The key's name as the keyboard shows it ("Left", "W", "Return"); "?" where there is none.
    static std::string KeyName(KeyCode key);

    // --- Virtual buttons ---
    // "Fire1": left mouse button, any finger, Space, Return or keypad Enter, or A on any gamepad.
    // "Cancel": Escape, or B or Back on any gamepad. An unknown name logs one error and reads false.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // --- Mouse (0 left, 1 right, 2 middle) ---
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();

    // --- Pointer: the left mouse button or the fingers, whichever is in use ---
    // Held while the left button or any finger is down; down/up when that starts or ends.
    static bool GetPointer();
    static bool GetPointerDown();
    static bool GetPointerUp();
    // The primary finger while one is down (the first one down), else the mouse.
    static Vector2 PointerPosition();
    static Vector2 PointerDelta();
    // Every contact of this frame, including those that ended in it.
    static std::vector<Pointer> Pointers();

    // --- Touch ---
    static int TouchCount();
    // The fingers of this frame, including those that ended in it, in the order they went down.
    static const std::vector<Touch>& Touches();
    static bool TouchSupported();

    // --- The device in use ---
    // The keyboard, a gamepad or the mouse/touch screen, whichever pressed something last (the pointer
    // before anything was pressed).
    static InputDevice LastUsedDevice();
    // Whether a mouse button or a finger has gone down since the start: a desktop player who has only used
    // keys or a pad has no use for controls drawn for the pointer.
    static bool PointerEverUsed();
    // Whether tilt steering can be offered: an accelerometer is open, or a test stands one in.
    static bool TiltSensorPresent();
    static void SetTiltSensorEmulated(bool present);

    // --- Tilt ---
    // The device's acceleration in g along its axes as the game holds it (x toward the screen's right,
    // y toward its top, z out of its back): lying flat it reads (0, 0, -1); leaning right gives x > 0.
    // From the accelerometer when there is one, else from an injected value, else emulated from the
    // left/right arrows, A/D, the d-pad and the left stick of a gamepad, smoothed.
    static Vector3 Acceleration();
    static void SetAcceleration(const Vector3& acceleration);
    // Back to the accelerometer or the emulation.
    static void ClearAcceleration();

    // --- Gamepads ---
    static int GamepadCount();
    // Instance ids of the connected pads, in the order they connected.
    static std::vector<int> Gamepads();
    // `gamepad` is an instance id, or -1 for any pad.
    static bool GetGamepadButton(GamepadButton button, int gamepad = -1);
    static bool GetGamepadButtonDown(GamepadButton button, int gamepad = -1);
    static bool GetGamepadButtonUp(GamepadButton button, int gamepad = -1);
    // Sticks -1…1 (y down is positive, as SDL reports it), triggers 0…1; with -1, the pad connected first.
    static float GetGamepadAxis(GamepadAxis axis, int gamepad = -1);
    // The buttons that went down this frame on any pad (for "press a button" prompts), in button order.
    static std::vector<GamepadButton> GamepadButtonsDownThisFrame();
    // The button's name as printed on an Xbox-style pad ("A", "LB", "D-pad Left"); "-" for None.
    static std::string GamepadButtonName(GamepadButton button);
    // SDL's name for the button in mapping strings ("a", "leftshoulder", "dpleft"), a stable name for storing it,
    // and back; an unknown name gives None.
    static std::string GamepadButtonId(GamepadButton button);
    static GamepadButton GamepadButtonFromId(std::string_view id);

    // --- Injection (tests, headless runs, tools) ---
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButtonDown(int button, Vector2 position);
    static void InjectMouseButtonUp(int button, Vector2 position);
    // The left mouse button pressed or released at a position.
    static void InjectPointerDown(Vector2 position);
    static void InjectPointerUp(Vector2 position);
    // `finger` is any number naming the finger while it is down (SDL's finger id on devices).
    static void InjectTouchDown(long long finger, Vector2 position);
    static void InjectTouchMove(long long finger, Vector2 position);
    static void InjectTouchUp(long long finger, Vector2 position);
    static void InjectGamepadConnected(int gamepad);
    static void InjectGamepadDisconnected(int gamepad);
    static void InjectGamepadButton(int gamepad, GamepadButton button, bool down);
    // Sticks -1…1, triggers 0…1.
    static void InjectGamepadAxis(int gamepad, GamepadAxis axis, float value);
    // Everything held is let go (window focus lost), with the up edges that brings.
    static void ReleaseAll();
};

} // namespace engine
