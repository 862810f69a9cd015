#pragma once

#include <engine/core/Component.h>
#include <race/Ghost.h>

namespace engine {
class GameObject;
}
namespace ship {
class CarController;
}

namespace race {

// Flies a recorded lap beside the ship it follows: a translucent ship that nothing collides with, restarted at the
// line each time the followed ship starts a lap there, and hidden when its lap is over (or while the followed ship
// is still on its lap from the grid, which does not start at the line).
class GhostPlayer : public engine::Component {
public:
    static constexpr const char* kObjectName = "Ghost";

    // A ghost object in the scene for `ghost`: the model of the ship it was flown with, see-through, with no
    // collider. Null when the game data has no model for that ship.
    static GhostPlayer* Spawn(Ghost ghost);

    void Init(Ghost ghost, engine::GameObject* model);
    void Follow(const ship::CarController& car);
    // Races a better lap from now on, from the step the lap in progress has reached.
    void SetGhost(Ghost ghost) { _ghost = std::move(ghost); }
    // Back to the line: the next fixed step shows the lap's first step.
    void Restart();

    // Every fixed step: a lap started by the followed ship restarts the ghost; then the ghost moves to where the
    // recorded ship was after this step, or hides when the recording is over.
    void FixedUpdate() override;

    bool IsShowing() const { return _showing; }
    const Ghost& ghost() const { return _ghost; }

private:
    void Show(bool showing);

    Ghost _ghost;
    engine::GameObject* _model = nullptr;
    const ship::CarController* _car = nullptr;
    int _lapCount = 0;
    // Fixed steps since the lap started; −1 before the first start.
    int _step = -1;
    bool _showing = true;
};

} // namespace race
