/*
 * Delays a release that comes in the same frame as its press, and replays it later.
 * WaitsForLaterFrame judges each transition and appends held ones to the waiting list in the
 * shared State. ApplyWaiting takes that list and sends every entry back through the Input::Inject
 * functions in its original order.
 */
#include <engine/input/InputState.h>

#include <algorithm>
#include <utility>

namespace engine {

using namespace input_internal;

namespace {

// The down flag and the position are left out, so a press and a release of one key match. The pad
// id counts only for pad buttons.
bool SameInput(const Transition& a, const Transition& b) {
    return a.source == b.source && a.code == b.code && (a.source != Transition::Source::PadButton || a.pad == b.pad);
}

bool PressedThisFrame(const Transition& transition) {
    State& s = S();
    switch (transition.source) {
    case Transition::Source::Key:
        return s.keysDown.contains(transition.code);
    case Transition::Source::MouseButton:
        // The code is used directly as an array index, so it must lie in 0 to kMouseButtons - 1.
        return s.mouse[static_cast<std::size_t>(transition.code)].down;
    case Transition::Source::PadButton:
        for (const Pad& pad : s.pads) {
            if (pad.id == transition.pad) {
                return pad.buttons[static_cast<std::size_t>(transition.code)].down;
            }
        }
        // A pad that is not in the list has no press to protect, so its release is not held back
        // here.
        return false;
    }
    return false;
}

void Apply(const Transition& transition) {
    switch (transition.source) {
    case Transition::Source::Key:
        if (transition.down) {
            Input::InjectKeyDown(static_cast<KeyCode>(transition.code));
        } else {
            Input::InjectKeyUp(static_cast<KeyCode>(transition.code));
        }
        break;
    case Transition::Source::MouseButton:
        if (transition.down) {
            Input::InjectMouseButtonDown(transition.code, transition.position);
        } else {
            Input::InjectMouseButtonUp(transition.code, transition.position);
        }
        break;
    case Transition::Source::PadButton:
        Input::InjectGamepadButton(transition.pad, static_cast<GamepadButton>(transition.code), transition.down);
        break;
    }
}

} // namespace

namespace input_internal {

bool WaitsForLaterFrame(const Transition& transition) {
    State& s = S();
    bool queuedBefore = std::any_of(s.waiting.begin(), s.waiting.end(),
                                    [&](const Transition& waiting) { return SameInput(waiting, transition); });
    // Press, release, press of one key within a frame: the first press applies, the release waits
    // because the down edge is still set, and the second press waits because the release is
    // already queued. Applying it at once would swap their order.
    bool releasedTooSoon = !transition.down && PressedThisFrame(transition);
    if (!queuedBefore && !releasedTooSoon) {
        return false;
    }
    s.waiting.push_back(transition);
    return true;
}

// The down edges of the past frame must be cleared before this runs, or the releases would find
// them still set and be queued again.
void ApplyWaiting() {
    // Applying goes through the same gate, which queues again what must wait one more frame.
    std::vector<Transition> waiting = std::exchange(S().waiting, {});
    // The loop walks a list already detached from the State, so entries queued again during it
    // neither disturb the iteration nor count themselves as queued before.
    for (const Transition& transition : waiting) {
        Apply(transition);
    }
}

} // namespace input_internal

} // namespace engine
