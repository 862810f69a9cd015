#pragma once

#include <engine/core/Component.h>
#include <engine/ui/MenuNavigator.h>

namespace ui {

class RaceUI;

// Desktop controls for the race HUD: keys and gamepad press the same on-screen buttons a finger would,
// so steering ramps, the fire gesture (left and right together), boost, brake and pause behave alike.
// The keys of the settings (by default arrows or A/D) steer, Up or W boosts, Down or S brakes; on a gamepad
// the d-pad, shoulders or left stick steer, A or the right trigger boosts, X or the left trigger brakes; P or Escape
// (Start) pauses, and resume (also B), M switches the sound. Nothing reaches the race while a lesson card or the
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
