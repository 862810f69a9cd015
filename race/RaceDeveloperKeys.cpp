/*
 * Looks up the race controller on its own object once, in Awake, then polls the keyboard every
 * frame; on an object without that controller the key does nothing.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/input/Input.h>
#include <race/RaceController.h>
#include <race/RaceDeveloperKeys.h>

namespace race {

void RaceDeveloperKeys::Awake() {
    _race = GetComponent<RaceController>();
}

void RaceDeveloperKeys::Update() {
    if (_race != nullptr && engine::Input::GetKeyDown(engine::KeyCode::E)) {
        _race->EndRaceNow();
    }
}

void RaceDeveloperKeys::RegisterType() {
    engine::ComponentRegistry::Instance().Register<RaceDeveloperKeys>("RaceDeveloperKeys");
}

} // namespace race
