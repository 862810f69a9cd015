/*
 * Holds the current document behind one process-wide pointer that is never null, so Current can
 * dereference it unchecked.
 */
#include <game/GameData.h>

namespace game {

namespace {
std::shared_ptr<const GameData>& Installed() {
    static std::shared_ptr<const GameData> data = std::make_shared<const GameData>();
    return data;
}
} // namespace

TrackDefinition RaceNode::GetTrackDefinition() const {
    return TrackDefinition(trackId, laps, carCount, 1);
}

const CarData* GameData::FindCar(std::string_view carId) const {
    for (const CarData& car : cars) {
        if (car.car_id == carId) {
            return &car;
        }
    }
    return nullptr;
}

const MapArea* GameData::FindArea(std::string_view areaId) const {
    for (const MapArea& area : mapAreas) {
        if (area.id == areaId) {
            return &area;
        }
    }
    return nullptr;
}

const GameData& GameData::Current() {
    return *Installed();
}

void GameData::Install(std::shared_ptr<const GameData> data) {
    // Null puts an empty document back. Replacing the pointer may free the old document, so
    // references from Current and results of FindCar or FindArea must not outlive this call.
    Installed() = data != nullptr ? std::move(data) : std::make_shared<const GameData>();
}

} // namespace game
