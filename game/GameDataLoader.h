#pragma once

#include <game/GameData.h>

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The outcome of reading the game-data document: the data, or one message naming the file, the JSON
// pointer of the faulty value and the problem ("game_data.json: /cars/3/speed: expected a number, got "10"").
struct GameDataLoad {
    std::optional<GameData> data;
    std::string error;

    bool ok() const { return data.has_value(); }
};

class GameDataLoader {
public:
    // The resource path of the document and the file it comes from under the assets folder.
    static constexpr const char* kResourceName = "game_data";
    static constexpr const char* kFileName = "game_data.json";

    // Parses and checks the document: every key present with the right type, at least seven upgrade
    // prices, non-empty name pools, the ships "ship_01" … "ship_10", ship unlocks that name existing ships,
    // at least four tracks per cup, and race nodes with at least one lap and one ship.
    static GameDataLoad Parse(std::string_view text, std::string_view fileName = kFileName);
};

} // namespace game
