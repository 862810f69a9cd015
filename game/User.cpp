/*
 * Applies the rules of the player's profile: what a finish pays, when areas and ships unlock, and
 * what upgrades cost. RaceComplete turns a position into trophies and credits, raises the wallet
 * and the node's record, saves, and then reports the race. It belongs on the user that
 * SaveLoad::GetUser() returns, because the trophy events it triggers read that user's wallet.
 * Unlocks compare trophies with a requirement, while upgrades take credits away.
 */
#include <engine/log/Log.h>
#include <game/GameData.h>
#include <game/SaveLoad.h>
#include <game/TamskAnalytics.h>
#include <game/User.h>

#include <algorithm>

namespace game {

namespace {

// Linear search by id. An entry is added only when none matches, which keeps ids unique within the
// list.
GenericProgress& FindOrAppend(std::vector<GenericProgress>& list, const std::string& id) {
    for (GenericProgress& progress : list) {
        if (progress.TrackId == id) {
            return progress;
        }
    }
    list.emplace_back(id);
    return list.back();
}

} // namespace

User User::NewProfile() {
    User user;
    user.OwnedShips.emplace_back(kStarterShipId);
    user.Wallet.credits = kStarterCredits;
    user.Wallet.trophyCount = 0;
    user.SelectedShipId = kStarterShipId;
    return user;
}

// The bands include both ends, so 5th earns 4 trophies and 6th earns 3. Positions past 70th or
// below 1 earn none.
int User::TrophiesForPosition(int finishingPosition) {
    if (finishingPosition == 1) {
        return 5;
    }
    if (finishingPosition >= 2 && finishingPosition <= 5) {
        return 4;
    }
    if (finishingPosition >= 6 && finishingPosition <= 10) {
        return 3;
    }
    if (finishingPosition >= 11 && finishingPosition <= 30) {
        return 2;
    }
    if (finishingPosition >= 31 && finishingPosition <= 70) {
        return 1;
    }
    return 0;
}

int User::CreditsForFinish(int finishingPosition, int trophies) {
    // Single precision on purpose: the published prices (1st: 408, 5th: 344, 10th: 279) come out of it.
    float placing = static_cast<float>(100 - finishingPosition) * 1.1f;
    // The cast drops the fraction before the trophy part is added: 5th with 4 trophies gives 95 ×
    // 1.1 = 104.5, cut to 104, plus 240, so 344.
    return static_cast<int>(placing) + 60 * trophies;
}

void User::SetSelectedShip(const std::string& selectedShipId) {
    SelectedShipId = selectedShipId;
    SaveLoad::Save();
}

void User::SetTrackProgress(const std::string& trackId, int difficulty, int finishPosition, float raceTime) {
    GetTrackProgressById(trackId).SetTrackStatsAtDifficulty(difficulty, GenericProgressStats(finishPosition, raceTime));
    SaveLoad::Save();
}

void User::SetCupProgress(const std::string& cupId, int difficulty, int finishPosition, float raceTime) {
    GetCupProgressById(cupId).SetTrackStatsAtDifficulty(difficulty, GenericProgressStats(finishPosition, raceTime));
    SaveLoad::Save();
}

GenericProgress& User::GetTrackProgressById(const std::string& trackId) {
    return FindOrAppend(TrackProgressArray, trackId);
}

GenericProgress& User::GetCupProgressById(const std::string& cupId) {
    return FindOrAppend(CupProgressArray, cupId);
}

Ship* User::GetShipByIdIfOwned(std::string_view shipId) {
    for (Ship& ship : OwnedShips) {
        if (ship.shipId == shipId) {
            return &ship;
        }
    }
    return nullptr;
}

const Ship* User::GetShipByIdIfOwned(std::string_view shipId) const {
    return const_cast<User*>(this)->GetShipByIdIfOwned(shipId);
}

RaceResult User::RaceComplete(const MapArea& mapArea, const RaceNode& raceNode, int finishingPosition, float raceTime,
                              int weaponsUsed) {
    AreaProgress* area = GetAreaProgress(mapArea.id);
    if (area == nullptr) {
        engine::Log::Error("AREA NOT FOUND: {0}", mapArea.id);
        return RaceResult{finishingPosition, 0, 0, 0};
    }
    // Appends (and saves) a record for a node the area gained after it was unlocked.
    TrackProgress& record = area->GetTrackProgress(raceNode.trackId);

    int trophies = TrophiesForPosition(finishingPosition);
    // Read before the record changes, because the result reports the old award. For a node at 3
    // trophies finished in 1st, trophies is 5 and diff is 2, the wallet gains 2 trophies and 408
    // credits, and the result is {1, 3, 2, 408}.
    int before = record.Trophies;
    int diff = trophies - before;
    // Only an improvement on the node counts, so a node yields at most five trophies in total.
    if (diff > 0) {
        Wallet.trophyCount += diff;
    }
    // Paid for every finished race, repeats included.
    int credits = CreditsForFinish(finishingPosition, trophies);
    Wallet.credits += credits;
    if (trophies > before) {
        record.Trophies = trophies;
    }
    SaveLoad::Save();
    // Has to follow the wallet update, because RaceEnded counts back from the current trophyCount.
    // diff is passed unclamped and can be negative; the result below reports such a race as a gain
    // of 0.
    TamskAnalytics::RaceEnded(raceNode.trackId, trophies, finishingPosition, diff, raceTime, weaponsUsed);
    return RaceResult{finishingPosition, before, std::max(0, diff), credits};
}

bool User::AreaUnlocked(std::string_view areaId) const {
    return std::any_of(AreaProgresses.begin(), AreaProgresses.end(),
                       [&](const AreaProgress& progress) { return progress.AreaId == areaId; });
}

void User::UnlockArea(std::string_view areaId) {
    const MapArea* area = GameData::Current().FindArea(areaId);
    if (area == nullptr) {
        engine::Log::Error("AREA NOT FOUND: {0}", areaId);
        return;
    }
    // The second condition keeps an area from getting two progress records and limits the event to
    // the first unlock.
    if (Wallet.trophyCount >= area->unlockRequirement && !AreaUnlocked(areaId)) {
        AreaProgresses.emplace_back(*area);
        TamskAnalytics::AreaUnlocked(area->id);
    }
    SaveLoad::Save();
}

bool User::TryUnlockShip(const CarUnlockNode& carUnlockNode) {
    // Either refusal leaves the profile untouched. Without the ownership check the same ship could
    // be listed twice.
    if (Wallet.trophyCount < carUnlockNode.unlockRequirement || GetShipByIdIfOwned(carUnlockNode.carId) != nullptr) {
        return false;
    }
    OwnedShips.emplace_back(carUnlockNode.carId);
    SaveLoad::Save();
    TamskAnalytics::UnlockShip(carUnlockNode.carId);
    return true;
}

AreaProgress* User::GetAreaProgress(std::string_view areaId) {
    for (AreaProgress& progress : AreaProgresses) {
        if (progress.AreaId == areaId) {
            return &progress;
        }
    }
    return nullptr;
}

bool User::CarIdOwned(std::string_view carId) {
    return SaveLoad::GetUser().GetShipByIdIfOwned(carId) != nullptr;
}

Ship* User::GetShip(std::string_view carId) {
    return SaveLoad::GetUser().GetShipByIdIfOwned(carId);
}

bool User::TryUpgradeShip(std::string_view carId, int statIndex, int& cost) {
    cost = -1;
    Ship* ship = GetShip(carId);
    if (ship == nullptr || ship->Level(statIndex) == nullptr) {
        return false;
    }
    // A reference into the owned ship, so the increment below changes the profile itself.
    int& level = *ship->Level(statIndex);
    if (level >= GameData::kMaxUpgradeLevel) {
        return false;
    }
    const std::vector<int>& prices = GameData::Current().upgradeCosts;
    // The price of leaving level n sits at index n. A negative level turns into a huge number in
    // the cast and is refused here too.
    if (static_cast<std::size_t>(level) >= prices.size()) {
        engine::Log::Error("UPGRADE PRICE NOT FOUND: level {0}", level);
        return false;
    }
    // Filled in before the credits check, so the caller learns the price even when the player
    // cannot pay it.
    cost = prices[static_cast<std::size_t>(level)];
    User& user = SaveLoad::GetUser();
    if (user.Wallet.credits < cost) {
        return false;
    }
    user.Wallet.credits -= cost;
    level += 1;
    SaveLoad::Save();
    TamskAnalytics::UpgradeShip(ship->shipId, statIndex, level);
    return true;
}

} // namespace game
