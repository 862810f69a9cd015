/*
 * Turns tilt, on-screen buttons and the race UI's events into calls on the ship's other
 * controllers. Awake looks those up once; SetRaceUI attaches the UI, without which the ship still
 * steers by tilt; and FixedUpdate sends steering, throttle and brake each physics step.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/Object.h>
#include <engine/input/Input.h>
#include <ship/CarController.h>
#include <ship/GenericInputController.h>
#include <ship/PlayerInputController.h>
#include <ship/ShipInterfaces.h>

namespace ship {

void PlayerInputController::Awake() {
    _genericInputController = GetComponent<GenericInputController>();
    _carController = GetComponent<CarController>();
}

void PlayerInputController::SetRaceUI(IPlayerControls* raceUI) {
    _raceUI = raceUI;
    if (_raceUI != nullptr) {
        // The listener may be called after this component is gone, so it holds a weak reference
        // and checks it before firing.
        engine::WeakRef<PlayerInputController> self(this);
        _raceUI->AddWeaponFiredListener([self] {
            if (PlayerInputController* input = self.Get(); input != nullptr && input->_genericInputController) {
                input->_genericInputController->FireWeapon();
            }
        });
    }
}

void PlayerInputController::FixedUpdate() {
    if (_genericInputController == nullptr) {
        return;
    }
    // True only with a UI present, which is what lets the else branch below use _raceUI without a
    // check.
    const bool buttonMode = _raceUI != nullptr && _raceUI->IsButtonMode();
    float lateral = 0.0f;
    if (!buttonMode) {
        lateral = kTiltSteering * engine::Input::Acceleration().x;
    } else {
        lateral += _raceUI->ButtonTurnDirection();
    }
    const bool braking = _raceUI != nullptr && _raceUI->IsBrakeDown();
    _genericInputController->AddInputForces(lateral, 0.0f, kThrottle, braking);
    if (_raceUI != nullptr && _raceUI->IsBoostDown() && _carController != nullptr) {
        _carController->UseQuotaBoost();
    }
}

void PlayerInputController::RegisterType() {
    engine::ComponentRegistry::Instance().Register<PlayerInputController>("PlayerInputController");
}

} // namespace ship
