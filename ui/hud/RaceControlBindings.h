#pragma once

#include <engine/core/Component.h>
#include <engine/ui/MenuNavigator.h>

namespace ui {

class RaceUI;

// Desktop controls for the race HUD: keys and gamepad press the same on-screen buttons a finger would,
// so steering ramps, the fire gesture (left and right together), boost, brake and pause behave alike.
// The keys and pad buttons of the settings steer, boost and brake (by default arrows or A/D steer, Up or W boosts,
// Down or S brakes; the d-pad or the shoulders steer, A boosts, X brakes); the left stick steers and the right and
// left triggers boost and brake whatever the buttons are. P or Escape (Start) pauses, and resume (also B), M switches
// the sound. Nothing reaches the race while a lesson card or the
// results are up, nor pauses it before the start signal or after the finish: the countdown and the results sequence own
// the input.
class RaceControlBindings : public engine::Component {
public:
    // Stick travel and trigger pull that count as a held button.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kTriggerPress = 0.3f;

    RaceUI* raceUI = nullptr;
    // The race scene's panel focus: while a lesson card or the results are up they own the input.
    const engine::MenuNavigator* navigator = nullptr;

    void Update() override;

private:
    bool _left = false;
    bool _right = false;
    bool _boost = false;
    bool _brake = false;
};

} // namespace ui
