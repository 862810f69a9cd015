/*
 * Keeps the left mouse button and the fingers in one list of contacts and carries each from Began
 * to Ended or Canceled. Injected presses, moves and releases find their live contact and update
 * it, and AdvanceContacts then moves the list on by a frame. A release in a contact's first frame
 * is only marked, and its phase changes at the next advance. The shared pointer position follows
 * the oldest finger still down, else the mouse.
 */
#include <engine/input/InputState.h>

#include <algorithm>

namespace engine {

using namespace input_internal;

namespace {

// Finds only contacts still down, so a finger that lifts and touches again within a frame gets a
// new contact. The mouse has a single contact, so its finger number is ignored.
Contact* FindContact(bool isMouse, long long finger) {
    for (Contact& contact : S().contacts) {
        if (contact.isMouse == isMouse && (isMouse || contact.finger == finger) && !contact.lifted &&
            contact.pointer.phase != TouchPhase::Ended && contact.pointer.phase != TouchPhase::Canceled) {
            return &contact;
        }
    }
    return nullptr;
}

// Contacts that have ended keep their id until AdvanceContacts erases them, so an id isn't reused
// while its last phase is still visible. With 0 and 1 in the list the next finger gets 2; once 0
// is erased, the next gets 0.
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

// Adds to the delta, so several moves in a frame sum up: x going 10, 14, 20 gives 4 + 6 = 10.
void MovePointerTo(Vector2 position) {
    State& s = S();
    s.pointerDelta += position - s.pointerPosition;
    s.pointerPosition = position;
}

void ContactDown(bool isMouse, long long finger, Vector2 position) {
    State& s = S();
    // A repeated press of a contact already down only updates its position, without a second
    // Began.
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
    // True only when no other finger was down. The position is set directly, not through
    // MovePointerTo, so the jump from the mouse or an earlier finger doesn't count as movement.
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
    // Began is kept for the whole first frame; otherwise a press that moves at once would never be
    // seen as a press.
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
    // Must be asked before the contact is marked below, because PrimaryFinger skips lifted and
    // ended contacts.
    bool wasPrimary = !isMouse && PrimaryFinger() == contact;
    contact->pointer.deltaPosition += position - contact->pointer.position;
    contact->pointer.position = position;
    // A press and release in one frame would otherwise hide the press. The contact stays Began,
    // and AdvanceContacts gives it its final phase.
    if (contact->pointer.phase == TouchPhase::Began) {
        contact->lifted = true;
        contact->canceled = canceled;
    } else {
        contact->pointer.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
    if (wasPrimary) {
        MovePointerTo(position);
        // The pointer passes to the next oldest finger without a delta: with fingers at x 100 and
        // 400, lifting the first moves the pointer to 400 but adds no 300 of drag.
        if (const Contact* next = PrimaryFinger()) {
            S().pointerPosition = next->pointer.position;
        }
    }
}

} // namespace

namespace input_internal {

bool AnyFingerDown() {
    // A finger lifted in the frame it touched still holds for that frame, like a key released that soon.
    return std::any_of(S().contacts.begin(), S().contacts.end(), [](const Contact& contact) {
        // Lifted is deliberately not tested here, unlike in PrimaryFinger; a canceled finger stops
        // counting at once.
        return !contact.isMouse && !contact.canceled && contact.pointer.phase != TouchPhase::Ended &&
               contact.pointer.phase != TouchPhase::Canceled;
    });
}

void AdvanceContacts() {
    State& s = S();
    // Erasing must come before the loop, or contacts that end in this step would vanish unseen. A
    // quick tap is Began and lifted in one frame, Ended in the next and erased in the one after.
    std::erase_if(s.contacts, [](const Contact& contact) {
        return contact.pointer.phase == TouchPhase::Ended || contact.pointer.phase == TouchPhase::Canceled;
    });
    for (Contact& contact : s.contacts) {
        contact.pointer.deltaPosition = {};
        if (contact.lifted) {
            contact.pointer.phase = contact.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else {
            // Stands until a move in the new frame turns it into Moved.
            contact.pointer.phase = TouchPhase::Stationary;
        }
        contact.lifted = false;
    }
    RebuildTouches();
}

void CancelAllFingers() {
    State& s = S();
    for (Contact& contact : s.contacts) {
        if (!contact.isMouse && !contact.lifted && contact.pointer.phase != TouchPhase::Ended &&
            contact.pointer.phase != TouchPhase::Canceled) {
            // A finger in its first frame keeps Began and is marked instead, so it reads Canceled
            // after the next advance. The mouse contact is left alone.
            if (contact.pointer.phase == TouchPhase::Began) {
                contact.lifted = true;
                contact.canceled = true;
            } else {
                contact.pointer.phase = TouchPhase::Canceled;
            }
        }
    }
}

} // namespace input_internal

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

// Returns copies, so a caller may keep the list while further input arrives.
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
// Refers to the shared list itself, so copy it before feeding in more input while walking it.
const std::vector<Touch>& Input::Touches() {
    return S().touches;
}
InputDevice Input::LastUsedDevice() {
    return S().lastDevice;
}
bool Input::PointerEverUsed() {
    return S().pointerEverUsed;
}

// Depends on an open sensor, not on a reading, so it can be true while Acceleration() still
// returns the emulated lean.
bool Input::TiltSensorPresent() {
    return S().accelerometer != nullptr || S().tiltSensorEmulated;
}

void Input::SetTiltSensorEmulated(bool present) {
    S().tiltSensorEmulated = present;
}

// Reads false in a run without SDL's video subsystem.
bool Input::TouchSupported() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

void Input::InjectMouseMove(Vector2 position) {
    State& s = S();
    s.mouseDelta += position - s.mousePosition;
    s.mousePosition = position;
    ContactMove(true, 0, position);
    // While a finger is down it owns the pointer, so mouse moves then change only the mouse's own
    // position, delta and contact.
    if (PrimaryFinger() == nullptr) {
        MovePointerTo(position);
    }
    RebuildTouches();
}

void Input::InjectMouseButtonDown(int button, Vector2 position) {
    // The position is passed along with the transition, so a press that has to wait keeps the
    // place where it happened.
    if (button < 0 || button >= kMouseButtons ||
        WaitsForLaterFrame({Transition::Source::MouseButton, button, 0, true, position})) {
        return;
    }
    // Moving before the contact exists means the travel to the press point isn't counted in the
    // contact's own delta.
    InjectMouseMove(position);
    S().lastDevice = InputDevice::Pointer;
    S().pointerEverUsed = true;
    S().mouse[button].Set(true);
    // Only the left button makes a contact; the others just change their button state.
    if (button == 0) {
        ContactDown(true, 0, position);
    }
    Refresh();
}

void Input::InjectMouseButtonUp(int button, Vector2 position) {
    if (button < 0 || button >= kMouseButtons ||
        WaitsForLaterFrame({Transition::Source::MouseButton, button, 0, false, position})) {
        return;
    }
    // Brings the contact to the release point first, so ContactUp then adds no further movement.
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

// Touches don't go through WaitsForLaterFrame; the lifted mark on the contact does that work for a
// finger released in its first frame.
void Input::InjectTouchDown(long long finger, Vector2 position) {
    S().lastDevice = InputDevice::Pointer;
    S().pointerEverUsed = true;
    ContactDown(false, finger, position);
    Refresh();
}

void Input::InjectTouchMove(long long finger, Vector2 position) {
    ContactMove(false, finger, position);
    // A move changes nothing that is held, so rebuilding the touch list is enough here.
    RebuildTouches();
}

// Lifting a finger that isn't down leaves the contacts unchanged.
void Input::InjectTouchUp(long long finger, Vector2 position) {
    ContactUp(false, finger, position, false);
    Refresh();
}

} // namespace engine
