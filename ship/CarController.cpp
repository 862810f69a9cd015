#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collision.h>
#include <engine/physics/Rigidbody.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameData.h>
#include <ship/AICarController.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/PlayerShip.h>
#include <ship/ShipInterfaces.h>
#include <ship/SlipstreamController.h>

namespace ship {

using curves::CollisionZone;
using curves::CurveDefinition;
using curves::CurvePoint;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void CarController::Awake() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _curveFollowController = GetComponent<CurveFollowController>();
    _genericInputController = GetComponent<GenericInputController>();
    // Weapons belong to the race: a ship raced without one (a headless grid) has none.
    _weaponsController = FindInterface<IShipWeapons>(gameObject());
    auto* shadowRenderer = BlobShadow != nullptr ? BlobShadow->GetComponent<engine::MeshRenderer>() : nullptr;
    _blobMaterial = shadowRenderer != nullptr ? shadowRenderer->material() : nullptr;

    // The ship template always has these; past this point the race state relies on them.
    std::string missing;
    auto require = [&missing](bool present, const char* part) {
        if (!present) {
            missing += missing.empty() ? part : std::string(", ") + part;
        }
    };
    require(_rigidbody != nullptr, "Rigidbody");
    require(_curveFollowController != nullptr, "CurveFollowController");
    require(_genericInputController != nullptr, "GenericInputController");
    require(CarChild != nullptr, "CarChild");
    require(Trails != nullptr, "Trails");
    require(_blobMaterial != nullptr, "BlobShadow with a MeshRenderer");
    if (!missing.empty()) {
        engine::Log::Error("{0}: broken ship template, it has no {1}: the ship cannot race", gameObject().name,
                           missing);
        _isComplete = false;
        SetEnabled(false);
    }
}

void CarController::OnDestroy() {
    engine::StopAllRoutines(*this);
}

void CarController::Init(CurveDefinition& startCurveDefinition, const Settings& settings) {
    _lapTimes.clear();
    _isPlayer = settings.playerNumber >= 0;
    _racerDefinition = settings.racerDefinition;
    _totalLaps = settings.totalLaps;
    IsAlive = true;

    const std::string carId = _isPlayer || !_racerDefinition ? settings.playerCarID : _racerDefinition->CarID;
    _shipData = game::CupDefinitionUtils::GetCarDataById(carId);
    if (settings.regenerateCar) {
        if (const game::CarData* carData = _shipData.GetCarData()) {
            const int colour = _isPlayer || !_racerDefinition ? 1 : _racerDefinition->CarColor;
            AttachModel(game::CupDefinitionUtils::GetCarResourceID(*carData, colour));
        }
    }

    _curveFollowController->Init(
        startCurveDefinition, settings.startPosition, [this](CurveDefinition& landing) { OnLeaveTrack(landing); },
        [this] { OnLapCompleted(); }, _isPlayer);
    _slipstreamController = GetComponentInChildren<SlipstreamController>();

    if (!_isPlayer) {
        _AICarController = gameObject().AddComponent<AICarController>();
        _AICarController->Init(_curveFollowController, CarChild, _racerDefinition, settings.gridSlot);
        _AICarController->SetEnabled(false);
    } else {
        _player = gameObject().AddComponent<PlayerShip>();
        _player->Init(settings.playerNumber, *Trails);
    }

    if (_weaponsController != nullptr) {
        _weaponsController->SetCarChild(CarChild);
    }
    _genericInputController->Init(CarChild, _shipData, _isPlayer ? 1.0f : settings.aiSkill);
}

void CarController::AttachModel(const std::string& resourceId) {
    engine::GameObject* model = engine::Resources::Load(resourceId);
    if (model == nullptr) {
        return;
    }
    engine::DestroyImmediate(CarChild);
    CarChild = engine::Instantiate(*model, &transform());
    CarChild->transform().SetLocalPosition(Vector3::Zero());
    CarChild->transform().SetLocalRotation(Quaternion::Identity());
}

void CarController::SetRaceUI(IPlayerControls* raceUI) {
    if (_player != nullptr) {
        _player->SetRaceUI(raceUI);
    }
}

void CarController::StartRace() {
    _isRaceStarted = true;
    if (_player != nullptr) {
        _player->StartRace();
    } else if (_AICarController != nullptr) {
        _AICarController->SetEnabled(true);
    }
}

void CarController::SetAsRollingStart(float force) {
    _rigidbody->AddRelativeForce(Vector3{0.0f, 0.0f, force}, engine::Rigidbody::ForceMode::VelocityChange);
}

void CarController::SetRaceOver() {
    // Once an AI driver has the ship, a second finish call (the headless autopilot, then the line) must
    // not hand it to a second driver that would double every steering and throttle force.
    if (_player == nullptr || _AICarController != nullptr) {
        return;
    }
    _player->RemoveInput();
    _AICarController = gameObject().AddComponent<AICarController>();
    _AICarController->Init(_curveFollowController, CarChild, std::nullopt, -1);
    if (_carMode != CarMode::Track && _landingCurveDefinition != nullptr) {
        _AICarController->SetLandingCurveDefinition(*_landingCurveDefinition, _landingCurvePoint);
    }
}

void CarController::SetIsBoosting() {
    _isBoosting = true;
    if (_player != nullptr) {
        _player->PlayBoost();
    }
    _boostRoutine = engine::StartRoutine(*this, BoostTimer());
}

engine::Routine CarController::BoostTimer() {
    co_await engine::WaitForSeconds(kBoostDuration);
    _isBoosting = false;
}

void CarController::GiveBoost() {
    if (_isBoosting || _isAreaBoosting) {
        return;
    }
    _genericInputController->Boost();
    SetIsBoosting();
}

void CarController::UseQuotaBoost() {
    if (_boostsLeft <= 0 || _lapCount <= 0 || _isBoosting) {
        return;
    }
    --_boostsLeft;
    SetIsBoosting();
}

bool CarController::GetIsSliding() const {
    return _curveFollowController->IsSliding;
}

void CarController::HitByProjectile() {
    if (_isPlayer) {
        return;
    }
    _curveFollowController->SetEnabled(false);
    if (_AICarController != nullptr) {
        engine::Destroy(_AICarController);
        _AICarController = nullptr;
    }
    IsAlive = false;
    if (Trails != nullptr) {
        engine::Destroy(Trails);
        Trails = nullptr;
    }
    _rigidbody->SetDrag(0.0f);
    _rigidbody->SetAngularDrag(0.0f);
    const float r = engine::Random::Value();
    // The point is this vector itself, taken as a world position, as the knock-out was tuned.
    const Vector3 point = transform().Right() * ((r - 0.5f) * 10.0f) - transform().Forward() * 10.0f;
    _rigidbody->AddForceAtPosition(transform().Up() * kProjectileKick, point,
                                   engine::Rigidbody::ForceMode::VelocityChange);
}

void CarController::OnLeaveTrack(CurveDefinition& landingCurveDefinition) {
    _landingCurveDefinition = &landingCurveDefinition;
    const CurveDefinition* following = _curveFollowController->GetCurrentCurveDefinition();
    // Without a jump child the follower reports its own piece: the ship is put back on that piece at the
    // start of the segment it fell from.
    _landsWhereItFell = following == &landingCurveDefinition;
    _landingCPIndex = _landsWhereItFell ? _curveFollowController->GetCurrentCPIndex() : 0;
    _landingCurvePoint = landingCurveDefinition.curvePoints.empty()
                             ? nullptr
                             : landingCurveDefinition.curvePoints[static_cast<std::size_t>(_landingCPIndex)].get();

    _carMode = CarMode::Free;
    _curveFollowController->SetEnabled(false);
    _genericInputController->TiltDown();
    _rigidbody->SetUseGravity(true);
    SetShipLayer(kRaceCarFreeLayer);
    // Every AI driver gets the landing piece, also the one that took over the player's ship after the race.
    if (_AICarController != nullptr) {
        _AICarController->SetLandingCurveDefinition(landingCurveDefinition, _landingCurvePoint);
    }
}

void CarController::OnTrackCollision(CurveDefinition& curveDefinition) {
    // A knocked-out ship is out of the race for good: the track never takes it back, or it would glide
    // round the lap with no driver as an obstacle that nothing ranks or aims at.
    if (!IsAlive) {
        return;
    }
    const CurveDefinition* following = _curveFollowController->GetCurrentCurveDefinition();
    if (following != nullptr && following->Uid == curveDefinition.Uid) {
        return;
    }
    Land(curveDefinition, 0, curveDefinition.isStartSegment);
}

void CarController::Land(CurveDefinition& curveDefinition, int cpIndex, bool countsLap) {
    _genericInputController->TiltUp();
    _curveFollowController->SetCurveAfterTrackCollision(curveDefinition, cpIndex);
    _curveFollowController->SetEnabled(true);
    _carMode = CarMode::Track;
    _rigidbody->SetUseGravity(false);
    if (countsLap) {
        OnLapCompleted();
    }
    SetShipLayer(kRaceCarTrackLayer);
}

engine::Routine CarController::DoomSequence() {
    if (_player != nullptr) {
        _player->OnDoomStart();
    }
    co_await engine::WaitForSeconds(kDoomWait);
    ++_doomCount;
    CurveDefinition* landing = _landingCurveDefinition;
    const CurvePoint* q = _landingCurvePoint;
    if (IsAlive && landing != nullptr && q != nullptr) {
        _rigidbody->SetVelocity(Vector3::Zero());
        // Its tumble goes too: a ship set down facing along the track would otherwise spin off that heading.
        _rigidbody->SetAngularVelocity(Vector3::Zero());
        transform().SetPositionAndRotation(q->position, Quaternion::LookRotation(q->tangent, q->up));
        if (_landsWhereItFell) {
            // Back on the piece it fell from, where it fell: not a landing the track would report, and no
            // lap, since the ship has not crossed the line.
            _landsWhereItFell = false;
            Land(*landing, _landingCPIndex, false);
        } else {
            OnTrackCollision(*landing);
        }
    }
    if (_player != nullptr) {
        _player->OnDoomEnd();
    }
}

void CarController::OnLapCompleted() {
    _lapTimes.push_back(_currentLapTime);
    _currentLapTime = 0.0f;
    ++_lapCount;
}

float CarController::GetRaceTime() const {
    float total = 0.0f;
    for (float lap : _lapTimes) {
        total += lap;
    }
    return total;
}

float CarController::GetSpeed() const {
    return _curveFollowController->GetSpeedInDirectionOfTrack();
}

int CarController::GetGraphLayer() const {
    return _curveFollowController->GetGraphLayer();
}

float CarController::GetLayerDist() const {
    return _curveFollowController->GetLayerDist();
}

void CarController::SetShipLayer(const char* layerName) {
    const int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0) {
        return;
    }
    gameObject().SetLayer(layer);
    // The ship's own solid box moves with it; the trigger volumes around the ship (the contact sphere,
    // the slipstream wake) keep the layers that decide what they meet, or a wake on the ship's layer
    // would stop cannon shots and collect pickups as if it were the ship.
    for (engine::BoxCollider* box : gameObject().GetComponentsInChildren<engine::BoxCollider>(true)) {
        if (!box->IsTrigger()) {
            box->gameObject().SetLayer(layer);
            return;
        }
    }
}

void CarController::UpdateShadow() {
    const float height = _curveFollowController->GetHeightAboveTrack();
    engine::Transform& shadow = BlobShadow->transform();
    shadow.SetLocalPosition(Vector3{0.0f, -kShadowDrop * height, 0.0f});
    shadow.SetLocalScale(_closeScale * Mathf::Clamp(height, 1.0f, 3.0f));
    const engine::Color color =
        engine::Color::Lerp(_closeBlobColor, _farBlobColor, Mathf::Clamp(kShadowFadePerHeight * height, 0.0f, 1.0f));
    _blobMaterial->SetColor(kShadowColorProperty, color);
}

void CarController::Update() {
    if (!_isRaceStarted) {
        return;
    }
    UpdateShadow();
    _currentLapTime += engine::Time::DeltaTime();

    bool boostZone = false;
    bool iceZone = false;
    for (CollisionZone::AreaType type : _curveFollowController->GetAreaTypes()) {
        boostZone = boostZone || type == CollisionZone::AreaType::Boost;
        iceZone = iceZone || type == CollisionZone::AreaType::Ice;
    }
    _isAreaBoosting = boostZone;
    _curveFollowController->IsSliding = iceZone;
    _genericInputController->SetForceMultiplier(_isAreaBoosting ? kAreaBoostForceMultiplier : 1.0f);

    if (_carMode == CarMode::Free && IsAlive && _landingCurvePoint != nullptr) {
        const CurvePoint& q = *_landingCurvePoint;
        if (Vector3::Dot(transform().Position() - q.position, q.up) < -kDoomDepth) {
            _carMode = CarMode::Doomed;
            engine::StartRoutine(*this, DoomSequence());
        }
    }
}

void CarController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<CarController>("CarController")
        .Field("IsTargeted", &CarController::IsTargeted)
        .Field("IsAlive", &CarController::IsAlive)
        .Field("Trails", &CarController::Trails)
        .Field("CarChild", &CarController::CarChild)
        .Field("BlobShadow", &CarController::BlobShadow);
}

} // namespace ship
