/*
 * Owns the single input State and derives the combined controls from it. Refresh reads the held
 * keys, mouse buttons, pads and contacts, then updates the virtual buttons, the pointer and the
 * touch list, so it has to run after the raw state changes.
 */
#include <engine/input/InputState.h>

#include <algorithm>

namespace engine::input_internal {

State& S() {
    static State state;
    return state;
}

bool KeyHeld(KeyCode key) {
    return S().keysHeld.contains(static_cast<std::int32_t>(key));
}

bool AnyPadButton(GamepadButton button) {
    int index = static_cast<int>(button);
    // The range check comes first because the index goes straight into each pad's button array.
    return index >= 0 && index < kPadButtons &&
           std::any_of(S().pads.begin(), S().pads.end(), [index](const Pad& pad) { return pad.buttons[index].held; });
}

// Rebuilt from nothing each time, in contact order; the mouse contact is skipped.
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

void Refresh() {
    State& s = S();
    bool mouseLeft = s.mouse[0].held;
    bool finger = AnyFingerDown();
    // Set sees only the combined result: pressing Return while Space is held gives no second down
    // edge, and Fire1 goes up only when the last source is released.
    s.virtualButtons[static_cast<int>(VirtualButton::Fire1)].Set(
        mouseLeft || finger || KeyHeld(KeyCode::Space) || KeyHeld(KeyCode::Return) || KeyHeld(KeyCode::KeypadEnter) ||
        AnyPadButton(GamepadButton::A));
    s.virtualButtons[static_cast<int>(VirtualButton::Cancel)].Set(
        KeyHeld(KeyCode::Escape) || AnyPadButton(GamepadButton::B) || AnyPadButton(GamepadButton::Back));
    s.pointer.Set(mouseLeft || finger);
    RebuildTouches();
}

} // namespace engine::input_internal
