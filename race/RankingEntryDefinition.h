#pragma once

#include <string>
#include <utility>

namespace race {

// One row of a standings table, as text ready to show.
struct RankingEntryDefinition {
    std::string Position;
    std::string PlayerName;
    std::string PlayerInfo;
    bool IsPlayer = false;

    RankingEntryDefinition() = default;
    RankingEntryDefinition(std::string position, std::string playerName, std::string playerInfo, bool isPlayer)
        : Position(std::move(position)), PlayerName(std::move(playerName)), PlayerInfo(std::move(playerInfo)),
          IsPlayer(isPlayer) {}
    bool operator==(const RankingEntryDefinition&) const = default;
};

} // namespace race
