#pragma once

#include <engine/core/Component.h>
#include <engine/time/Routine.h>

namespace engine {
class MeshRenderer;
}

namespace race {

// A bomb left on the track. It arms itself 1 s after it is placed and flickers red to magenta; an armed
// bomb knocks out the AI ship that touches it and is used up by any ship that does (the player's ship is
// not affected). Touched before it is armed, it does nothing and stays.
class Bomb : public engine::Component {
public:
    // Game seconds from placement until the bomb is armed.
    static constexpr float kPrimeDelay = 1.0f;
    // Radians per second of game time of the flicker.
    static constexpr float kFlickerRate = 10.0f;

    // The bomb's renderer (designer field).
    engine::MeshRenderer* Cube = nullptr;

    bool IsPrimed() const { return _isPrimed; }

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void RegisterType();

private:
    engine::Routine Prime();

    bool _isPrimed = false;
    bool _primingStarted = false;
    bool _isUsed = false;
};

} // namespace race
