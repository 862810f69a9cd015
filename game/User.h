#pragma once

#include <game/AreaProgress.h>
#include <game/GenericProgress.h>
#include <game/RaceResult.h>
#include <game/Ship.h>
#include <game/Wallet.h>

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct CarUnlockNode;
struct MapArea;
struct RaceNode;

// The player's profile: wallet, owned ships, unlocked areas and best results. The game keeps exactly one,
// SaveLoad::GetUser(); every rule below that changes it saves it at once. References returned by the
// lookups stay valid until an entry is appended to the same list.
class User {
public:
    std::string Name;
    std::vector<GenericProgress> TrackProgressArray;
    std::vector<GenericProgress> CupProgressArray;
    std::vector<Ship> OwnedShips;
    std::vector<AreaProgress> AreaProgresses;
    game::Wallet Wallet;
    std::string SelectedShipId;

    static constexpr const char* kStarterShipId = "ship_01";
    static constexpr int kStarterCredits = 100;

    // An empty profile: nothing owned, nothing selected. NewProfile() is what a first launch starts with.
    User() = default;
    // "ship_01" owned and selected, 100 credits, 0 trophies.
    static User NewProfile();

    // Trophies a finishing position (1-based) earns on a node.
    static int TrophiesForPosition(int finishingPosition);
    // Credits a finish pays: (100 − position) × 1.1 in single precision, truncated, plus 60 per trophy.
    static int CreditsForFinish(int finishingPosition, int trophies);

    void SetSelectedShip(const std::string& selectedShipId);
    void SetTrackProgress(const std::string& trackId, int difficulty, int finishPosition, float raceTime);
    void SetCupProgress(const std::string& cupId, int difficulty, int finishPosition, float raceTime);
    // Appends an empty entry when missing, without saving.
    GenericProgress& GetTrackProgressById(const std::string& trackId);
    GenericProgress& GetCupProgressById(const std::string& cupId);
    Ship* GetShipByIdIfOwned(std::string_view shipId);
    const Ship* GetShipByIdIfOwned(std::string_view shipId) const;

    // Awards a finished race on a node of an unlocked area. When the area has no progress record the race is
    // not awarded: the error line "AREA NOT FOUND: <id>", nothing saved, a result with no gains.
    RaceResult RaceComplete(const MapArea& mapArea, const RaceNode& raceNode, int finishingPosition, float raceTime,
                            int weaponsUsed);
    bool AreaUnlocked(std::string_view areaId) const;
    // Unlocks the game data's area when the trophies suffice; saves whenever the area exists.
    void UnlockArea(std::string_view areaId);
    bool TryUnlockShip(const CarUnlockNode& carUnlockNode);
    AreaProgress* GetAreaProgress(std::string_view areaId);

    // --- On SaveLoad::GetUser() ---
    static bool CarIdOwned(std::string_view carId);
    static Ship* GetShip(std::string_view carId);
    // `cost` is −1 when the ship is not owned, the index is outside 0 to 3 or the stat is at level 7, and the
    // price when the credits fall short or the upgrade is bought.
    static bool TryUpgradeShip(std::string_view carId, int statIndex, int& cost);
};

} // namespace game
