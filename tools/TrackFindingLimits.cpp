#include "TrackFindingLimits.h"

#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/physics/Rigidbody.h>
#include <engine/resources/Resources.h>
#include <game/GameDataLoader.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>
#include <ship/PlayerInputController.h>
#include <ship/ShipBody.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackValidation.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace tools {

namespace {

// The hull every player starts the game with: the first ship of the game data.
struct Hull {
    float speed = 200.0f;
    float acceleration = 100.0f;
};

// The first ship of the game data in the assets root, when there is a readable one.
std::optional<Hull> HullOfTheGameData() {
    const std::optional<std::filesystem::path> file = engine::Resources::Resolve(game::GameDataLoader::kFileName);
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(*file, error)) {
        return std::nullopt;
    }
    Hull hull;
    if (std::optional<std::string> text = engine::Resources::LoadText(game::GameDataLoader::kFileName)) {
        game::GameDataLoad load = game::GameDataLoader::Parse(*text);
        if (load.ok() && !load.data->cars.empty()) {
            hull.speed = load.data->cars.front().speed;
            hull.acceleration = load.data->cars.front().acceleration;
        }
    }
    return hull;
}

Hull StartingHull() {
    if (std::optional<Hull> hull = HullOfTheGameData()) {
        return *hull;
    }
    // A designer's copy of a track in a folder of its own has no game data beside it: that is no fault of the
    // track, and its turns are held against the hull of the game the tools belong to.
    const std::filesystem::path trackTree = engine::Resources::AssetsRoot();
    engine::Resources::SetAssetsRoot({});
    std::optional<Hull> shipped = HullOfTheGameData();
    const std::filesystem::path gameTree = engine::Resources::AssetsRoot();
    engine::Resources::SetAssetsRoot(trackTree);
    if (shipped) {
        return *shipped;
    }
    const Hull fallback;
    engine::Log::Warning("no {0} in {1} nor in {2}: turns are held against a starting ship of speed {3} and "
                         "acceleration {4}",
                         game::GameDataLoader::kFileName, trackTree.string(), gameTree.string(), fallback.speed,
                         fallback.acceleration);
    return fallback;
}

void Append(std::vector<track::TrackFinding>& findings, std::vector<track::TrackFinding>&& more) {
    for (track::TrackFinding& finding : more) {
        findings.push_back(std::move(finding));
    }
}

} // namespace

// The track is held against the player's ship on the grid of a first race: the starting hull without
// upgrades, at the throttle the player always holds, on skill 1.
//
// Speed: the throttle is a continuous force along the nose and the physics divides the velocity by
// (1 + drag·dt) every step, so a ship tops out where force / mass = drag × speed; the speed stat lowers
// the body's drag by speed / 1000 (ShipBody.cpp walks through the same numbers: 90 units/s).
//
// Turns: the curve follower removes all sideways drift, so a ship goes where it points and the tightest
// turn it holds is its speed over its steady yaw rate. Full steering, braking (which adds half again to
// the steering and drops the throttle), against the angular drag: torque / (inertia × angular drag),
// the inertia being the collider box's about its up axis. A turn tighter than that is a turn no ship
// takes at speed without scraping a barrier.
//
// Width: two ships abreast without their contact spheres touching, so that one can pass the other.
//
// Flight: gravity is switched on, drag stays and the throttle keeps pushing along the take-off heading.
track::ShipLimits RaceShipLimits() {
    using ship::GenericInputController;
    using ship::ShipBody;
    const Hull hull = StartingHull();
    const GenericInputController driver;
    const float skill = 1.0f;
    const float thrust = ship::PlayerInputController::kThrottle * driver.kAccelerationForce *
                         GenericInputController::kAccelerationForceScale * skill * hull.acceleration / 100.0f /
                         ShipBody::kMass;
    const float drag = ShipBody::kDrag - hull.speed * skill / 1000.0f;

    const engine::Vector3 box = ShipBody::kColliderSize;
    const float yawInertia = ShipBody::kMass / 12.0f * (box.x * box.x + box.z * box.z);
    const float yawTorque = GenericInputController::kBrakingSteeringScale * driver.angleSensitivity *
                            GenericInputController::kYawTorqueScale * driver.kTorqueConstant;

    track::ShipLimits limits;
    limits.speed = thrust / drag;
    limits.yawRate = std::min(yawTorque / (yawInertia * ShipBody::kAngularDrag), ShipBody::kMaxAngularVelocity);
    limits.minWidth = 4.0f * ShipBody::kContactRadius;
    limits.shipWidth = ShipBody::kColliderSize.x;
    limits.gravity = 9.81f;
    limits.flightDrag = drag;
    limits.flightThrust = thrust;
    limits.doomDepth = ship::CarController::kDoomDepth;
    limits.rideHeight = ship::CurveFollowController::kRideHeight;
    return limits;
}

std::vector<track::TrackFinding> CollectTrackFindings(const std::string& file, const engine::GameObject& resource,
                                                      const engine::GameObject& root,
                                                      const std::vector<track::MasterTrackBuilder*>& masters,
                                                      const track::RaceTrackBuild& build, int cars) {
    using track::TrackFinding;
    using track::TrackFindings;
    using track::TrackValidation;
    std::vector<TrackFinding> findings;
    Append(findings, TrackFindings::PlaceProblems(root, TrackValidation::ValidateStructure(resource),
                                                  TrackFinding::Kind::Structure));
    for (const track::MasterTrackBuilder* master : masters) {
        Append(findings,
               TrackFindings::PlaceProblems(root, TrackValidation::ValidateJoins(*master), TrackFinding::Kind::Join));
    }
    if (cars > 0 && build.startTrack != nullptr) {
        Append(findings, TrackFindings::PlaceProblems(root, TrackValidation::ValidateGrid(*build.startTrack, cars),
                                                      TrackFinding::Kind::Grid));
    }
    Append(findings, TrackFindings::PlaceProblems(root, TrackValidation::ValidateBakes(resource, file),
                                                  TrackFinding::Kind::Bake));
    Append(findings, TrackFindings::FindAfterBuild(root, masters, RaceShipLimits()));
    return findings;
}

} // namespace tools
