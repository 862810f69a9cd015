/*
 * Runs a ship's weapon slot from touching a box to firing what it gave. OnPickupContact decides
 * what goes in and SetPickup queues it; UsePickup takes the front one out and turns it into a
 * boost, a cannon burst or a bomb. Both changes to the queue dispatch PickupChangedSignal with the
 * new front, so listeners can follow the slot without polling. A burst runs on as a routine after
 * UsePickup, and each of its shots reads the ship's position, speed and track piece afresh.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/physics/Rigidbody.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/signals/Signals.h>
#include <game/GameSetup.h>
#include <game/PrefKeys.h>
#include <game/TamskAnalytics.h>
#include <race/ICombatRace.h>
#include <race/Pickup.h>
#include <race/ProjectileController.h>
#include <race/WeaponsController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>

#include <optional>

namespace race {

using PickupType = PickupDefinition::PickupType;

namespace {

// A value outside the enum gives null, which UsePickup takes as the sign of an unknown type.
const char* PickupTypeName(PickupType type) {
    switch (type) {
    case PickupType::Boost:
        return "Boost";
    case PickupType::Cannon:
        return "Cannon";
    case PickupType::Bomb:
        return "Bomb";
    }
    return nullptr;
}

} // namespace

void WeaponsController::Awake() {
    FindShipComponents();
}

// Looks up only the pointers that are still null, so it can be called before every use.
void WeaponsController::FindShipComponents() {
    // Also at each use: the ship's set-up may add its parts after this one.
    if (_carController == nullptr) {
        _carController = GetComponent<ship::CarController>();
    }
    if (_curveFollowController == nullptr) {
        _curveFollowController = GetComponent<ship::CurveFollowController>();
    }
    if (_rigidbody == nullptr) {
        _rigidbody = GetComponent<engine::Rigidbody>();
    }
}

void WeaponsController::Init(engine::GameObject* carChild) {
    _carChild = carChild;
}

engine::Quaternion WeaponsController::LaunchRotation() const {
    // The model the ship set-up handed over; else the race state's current one (a slot added after the
    // ship woke was never handed it); else the ship itself.
    const engine::GameObject* model = _carChild.Get();
    if (model == nullptr && _carController != nullptr) {
        model = _carController->CarChild;
    }
    return model != nullptr ? model->transform().Rotation() : transform().Rotation();
}

void WeaponsController::SetPickup(const PickupDefinition& pickup) {
    if (IsWeaponSlotFull()) {
        return;
    }
    pickups.push_back(pickup);
    // Announces the front, not the newcomer: with room for two and a boost held, adding a bomb
    // announces the boost again.
    engine::Signals::Get<PickupChangedSignal>().Dispatch(std::optional<PickupDefinition>(pickups.front()));
}

void WeaponsController::UsePickup() {
    const ICombatRace* race = ICombatRace::Current();
    // Tested before anything changes, so a press before the start does not cost the player the
    // pickup.
    if (race == nullptr || !race->IsInPlay() || pickups.empty()) {
        return;
    }
    FindShipComponents();
    // A copy, because pop_front destroys the element a reference would point to.
    const PickupDefinition pickup = pickups.front();
    pickups.pop_front();
    ++_usages;
    // An empty optional tells the listeners that nothing is held any more.
    engine::Signals::Get<PickupChangedSignal>().Dispatch(
        pickups.empty() ? std::nullopt : std::optional<PickupDefinition>(pickups.front()));

    const char* name = PickupTypeName(pickup.pickupType);
    if (name == nullptr) {
        engine::Log::Error("Unknown weapon: {0}", static_cast<int>(pickup.pickupType));
        return;
    }
    engine::Log::Info("Firing: {0}", name);
    switch (pickup.pickupType) {
    case PickupType::Boost:
        if (_carController != nullptr) {
            _carController->GiveBoost();
        }
        break;
    case PickupType::Cannon:
        // The pickup has already left the queue, so the ship can collect another while the burst
        // is still firing.
        engine::StartRoutine(*this, AutoFireProjectile(kBurstCount));
        break;
    case PickupType::Bomb:
        DropBomb();
        break;
    }
}

// The wait follows each shot, so five shots at 0.2 s lie 0.8 s apart from first to last.
engine::Routine WeaponsController::AutoFireProjectile(int count) {
    while (count > 0) {
        --count;
        FireProjectile();
        co_await engine::WaitForSeconds(kBurstInterval);
    }
}

void WeaponsController::FireProjectile() {
    FindShipComponents();
    const engine::GameObject* projectileTemplate = engine::Resources::Load(kProjectilePath);
    if (projectileTemplate == nullptr) {
        return;
    }
    const engine::Quaternion rotation = LaunchRotation();
    engine::GameObject* shot = engine::Instantiate(*projectileTemplate, transform().Position(), rotation);
    auto* projectile = shot->GetComponent<ProjectileController>();
    if (projectile == nullptr) {
        engine::Log::Error("{0} has no ProjectileController", kProjectilePath);
        return;
    }
    // Without a curve follower the projectile starts with no piece and index 0.
    curves::CurveDefinition* piece = nullptr;
    int cpIndex = 0;
    if (_curveFollowController != nullptr) {
        piece = _curveFollowController->GetCurrentCurveDefinition();
        cpIndex = _curveFollowController->GetCurrentCPIndex();
    }
    // A ship at 60 units per second fires at 160; one without a rigid body counts as standing
    // still and fires at 100.
    const float shipSpeed = _rigidbody != nullptr ? _rigidbody->Velocity().Magnitude() : 0.0f;
    projectile->Init(piece, cpIndex, transform().Position(), shipSpeed + kProjectileSpeedBonus,
                     gameObject().GetInstanceID());
}

void WeaponsController::DropBomb() {
    const engine::GameObject* bombTemplate = engine::Resources::Load(kBombPath);
    if (bombTemplate == nullptr) {
        return;
    }
    FindShipComponents();
    engine::Instantiate(*bombTemplate, transform().Position(), LaunchRotation());
}

void WeaponsController::OnPickupContact(Pickup& pickup) {
    FindShipComponents();
    // Contact repeats every physics step, and the full slot is what stops one box from being
    // collected again and again: with room for one, the first contact fills it and the next ones
    // return here.
    if (_carController == nullptr || !_carController->IsPlayer() || IsWeaponSlotFull()) {
        return;
    }
    // Past the lesson, or in the editor, the box's own pickup is taken as it is.
    if (engine::Prefs::HasKey(game::PrefKeys::WeaponTutorial) || game::GameSetup::Options().insideEditor) {
        SetPickup(pickup.GetPickup());
        return;
    }
    // The first pickup ever is always a cannon, and comes with the weapon lesson.
    game::TamskAnalytics::TutorialFunnel("Weapon Picked Up");
    // Without a current race the lesson is left out, but the cannon below is still given.
    if (ICombatRace* race = ICombatRace::Current()) {
        race->ShowWeaponTutorial();
    }
    SetPickup(PickupDefinition(PickupType::Cannon));
}

void WeaponsController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<WeaponsController>("WeaponsController")
        .Field("maxPickups", &WeaponsController::maxPickups);
}

} // namespace race
