/*
 * Runs a bomb from placement to use: enabling starts a delay, the delay's end arms it, and the
 * first ship to enter its trigger after that is hit and the bomb destroyed. Three flags carry the
 * state between these calls, and none is ever reset. The flicker runs apart from them and looks
 * the same before and after arming.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Color.h>
#include <engine/math/Mathf.h>
#include <engine/physics/Collider.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/time/Time.h>
#include <race/Bomb.h>
#include <race/CombatLookup.h>
#include <ship/CarController.h>

#include <cmath>

namespace race {

void Bomb::OnEnable() {
    // Only the first enabling arms it: a bomb switched off and on again does not wait a second time.
    if (!_primingStarted) {
        _primingStarted = true;
        engine::StartRoutine(*this, Prime());
    }
}

engine::Routine Bomb::Prime() {
    co_await engine::WaitForSeconds(kPrimeDelay);
    _isPrimed = true;
}

void Bomb::Update() {
    if (Cube == nullptr) {
        return;
    }
    if (engine::Material* material = Cube->material()) {
        // The sine's negative half is cut to 0, so the cube stays pure red for half of each cycle
        // of about 0.63 s.
        const float magenta = engine::Mathf::Clamp01(std::sin(kFlickerRate * engine::Time::GameTime()));
        material->SetColor(engine::Color{1.0f, 0.0f, magenta, 1.0f});
    }
}

void Bomb::OnTriggerEnter(engine::Collider& other) {
    if (_isUsed) {
        return;
    }
    engine::Log::Info("Bomb triggered");
    if (!_isPrimed) {
        // An early touch is not remembered: the ship has to enter the trigger again once the bomb
        // is armed.
        return;
    }
    ship::CarController* car = FindCarController(other);
    if (car == nullptr) {
        return;
    }
    car->HitByProjectile();
    // Set along with the destruction, so that another trigger call on this bomb cannot hit a
    // second ship.
    _isUsed = true;
    engine::Destroy(&gameObject());
}

void Bomb::RegisterType() {
    engine::ComponentRegistry::Instance().Register<Bomb>("Bomb").Field("Cube", &Bomb::Cube);
}

} // namespace race
