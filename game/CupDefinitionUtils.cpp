/*
 * Turns indices and ids into races and ships by looking them up in the installed game data. Both
 * cup builders use FindCup for the range check and CupTrack for the common race settings, and end
 * in a CupDefinition that starts at race 0. A bad index gives an error line and an empty result,
 * not an exception.
 */
#include <engine/log/Log.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameData.h>
#include <game/SaveLoad.h>

#include <fmt/format.h>

namespace game {

namespace {

const CupData* FindCup(int cupNo) {
    const auto& cups = GameData::Current().cups;
    if (cupNo < 0 || static_cast<std::size_t>(cupNo) >= cups.size()) {
        engine::Log::Error("CUP NOT FOUND: {0}", cupNo);
        return nullptr;
    }
    // Points into the installed document, so the pointer must not be kept across a
    // GameData::Install.
    return &cups[static_cast<std::size_t>(cupNo)];
}

TrackDefinition CupTrack(const std::string& trackName) {
    return TrackDefinition(trackName, CupDefinitionUtils::noLaps, CupDefinitionUtils::noCars,
                           CupDefinitionUtils::numLocalPlayers);
}

} // namespace

std::optional<CupDefinition> CupDefinitionUtils::GenerateCup(int cupNo) {
    const CupData* cup = FindCup(cupNo);
    // FindCup has already written the error line.
    if (cup == nullptr) {
        return std::nullopt;
    }
    if (cup->tracks.size() < 4) {
        engine::Log::Error("CUP NOT FOUND: {0} has fewer than 4 tracks", cup->name);
        return std::nullopt;
    }
    std::vector<TrackDefinition> tracks;
    // Tracks past the fourth are left out: a cup of six runs tracks 0 to 3.
    for (std::size_t i = 0; i < 4; ++i) {
        tracks.push_back(CupTrack(cup->tracks[i]));
    }
    return CupDefinition(std::move(tracks), 0, cup->name, 0);
}

std::optional<CupDefinition> CupDefinitionUtils::GenerateSingleRaceCup(int cupNo, int trackNo) {
    const CupData* cup = FindCup(cupNo);
    if (cup == nullptr) {
        return std::nullopt;
    }
    if (trackNo < 0 || static_cast<std::size_t>(trackNo) >= cup->tracks.size()) {
        engine::Log::Error("TRACK NOT FOUND: {0} of cup {1}", trackNo, cup->name);
        return std::nullopt;
    }
    return CupDefinition({CupTrack(cup->tracks[static_cast<std::size_t>(trackNo)])}, 0, cup->name, 0);
}

int CupDefinitionUtils::GetIndexOfCarByID(std::string_view id) {
    const auto& cars = GameData::Current().cars;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (cars[i].car_id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Ship CupDefinitionUtils::GetCarDataById(std::string_view carId) {
    // Returned as a copy, so the caller holds no pointer into the profile.
    if (const Ship* owned = SaveLoad::GetUser().GetShipByIdIfOwned(carId)) {
        return *owned;
    }
    return Ship(std::string(carId));
}

std::string CupDefinitionUtils::GetCarResourceID(const CarData& carData, int colorID) {
    // The width pads but never cuts: 7 gives "07", 100 stays "100".
    return fmt::format("{0}{1:02}", carData.resource_id, colorID);
}

} // namespace game
