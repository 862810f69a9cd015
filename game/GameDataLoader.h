#pragma once

#include <game/GameData.h>

#include <cstddef>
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
    // Bounds on the document itself (the shipped one is about 5 KB, 5 levels deep).
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxDepth = 32;

    // Parses and checks the document: every key present with the right type, at least seven upgrade
    // prices, non-empty name pools, the ships "ship_01" … "ship_10", ship unlocks that name existing ships,
    // at least four tracks per cup, and race nodes with at least one lap and one ship; every number finite
    // and within the bounds of its field, every list and text within its size, every id a plain name.
    static GameDataLoad Parse(std::string_view text, std::string_view fileName = kFileName);
};

} // namespace game
