#include <engine/core/GameObject.h>
#include <race/GhostRecorder.h>
#include <ship/CarController.h>

namespace race {

namespace {

// A minute and a half of fixed steps: most laps fit without the list growing again.
constexpr std::size_t kReservedPoses = 4500;

} // namespace

void GhostRecorder::Follow(const ship::CarController& car) {
    _car = &car;
    _lapCount = car.GetLapCount();
    _poses.clear();
    _poses.reserve(kReservedPoses);
}

std::optional<GhostRecorder::Lap> GhostRecorder::TakeCompletedLap() {
    CloseCompletedLap();
    std::optional<Lap> lap = std::move(_completed);
    _completed.reset();
    return lap;
}

void GhostRecorder::CloseCompletedLap() {
    if (_car == nullptr || _car->GetLapCount() == _lapCount) {
        return;
    }
    Lap lap;
    lap.index = _lapCount;
    lap.lapTime = _car->GetLapTimes().empty() ? 0.0f : _car->GetLapTimes().back();
    lap.poses = std::move(_poses);
    _completed = std::move(lap);
    _lapCount = _car->GetLapCount();
    _poses.clear();
    _poses.reserve(kReservedPoses);
}

void GhostRecorder::FixedUpdate() {
    if (_car == nullptr || !_car->IsRaceStarted()) {
        return;
    }
    CloseCompletedLap();
    // Where the body flew, turned as the model was (it carries the banking the player sees); the model's position
    // also carries the shake of a barrier hit, which a ghost has no business repeating.
    const engine::Transform& model = _car->CarChild != nullptr ? _car->CarChild->transform() : transform();
    Record(GhostPose{transform().Position(), model.Rotation()});
}

void GhostRecorder::Record(const GhostPose& pose) {
    // A ship that never crosses the line again (stuck, or left flying in a menu) stops recording at the bound.
    if (_poses.size() < GhostCodec::kMaxPoses) {
        _poses.push_back(pose);
    }
}

} // namespace race
