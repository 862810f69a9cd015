/*
 * Turns the text of the game-data document into a checked GameData or one error message. Parse
 * bounds size and nesting, has the JSON library parse the text, then gives the root to
 * ReadGameData, which works down through the Read functions. Each level passes on its JSON
 * pointer, extended by Child, so a FieldError carries the place of the fault and only Parse has to
 * format it. The first fault ends the reading. Checks that span two lists come last, when both are
 * filled.
 */
#include <engine/resources/JsonNesting.h>
#include <game/GameDataLoader.h>
#include <game/JsonFields.h>

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {

using nlohmann::json;
using namespace json_fields;

// Lists longer than this are refused: every area's race nodes become buttons and every ship a model in the
// hub, so a list of tens of thousands costs gigabytes before anything shows.
constexpr std::size_t kMaxAreas = 100;
constexpr std::size_t kMaxRaceNodesPerArea = 100;
constexpr std::size_t kMaxCarUnlocksPerArea = 100;
constexpr std::size_t kMaxCars = 100;
constexpr std::size_t kMaxCups = 100;
constexpr std::size_t kMaxTracksPerCup = 100;
constexpr std::size_t kMaxUpgradeCosts = 100;
constexpr std::size_t kMaxNamesPerPool = 10000;
// Ids name files (a track resource, a ship's model and its cached pictures) and display names are drawn.
constexpr std::size_t kMaxIdLength = 64;
constexpr std::size_t kMaxTextLength = 200;

// Generous bounds around the shipped numbers (ships' stats 10 to 320, 2 or 3 laps, grids of up to 100,
// AI skill 0.7 to 1.1, prices up to 2,200). A ship with no acceleration or top speed never leaves the grid.
constexpr double kMaxStat = 10000.0;
constexpr int kMaxLaps = 100;
constexpr int kMaxShipsOnGrid = 200;
constexpr double kMinAiSkill = 0.1;
constexpr double kMaxAiSkill = 10.0;
// Prices stay small enough that every price of every stat of every ship adds up inside an int.
constexpr int kMaxPrice = 10000000;
constexpr int kMaxUnlockRequirement = 1000000;

// Callers run this before ArrayField on the same key, so a list of 50,000 is refused by its count
// before any element is converted.
std::size_t CountOf(const json& object, std::string_view key, const std::string& pointer, std::size_t max,
                    std::string_view what) {
    const json& array = Member(object, key, pointer);
    RequireArray(array, Child(pointer, key));
    if (array.size() > max) {
        throw FieldError(Child(pointer, key),
                         fmt::format("expected at most {0} {1}, got {2}", max, what, array.size()));
    }
    return array.size();
}

// A float field that is a finite number from `min` to `max`.
float BoundedFloat(const json& object, std::string_view key, const std::string& pointer, double min, double max) {
    const json& value = Member(object, key, pointer);
    float number = Float(value, Child(pointer, key));
    // A number can fit a double and still be too large for a float: 1e39 is valid JSON, while the
    // largest float is about 3.4e38. The report gets the JSON value, not the converted one.
    if (!std::isfinite(number)) {
        Expected(Child(pointer, key), "a finite number", value);
    }
    // Both ends are allowed, and the comparison is made in double. A skill of 0.1 becomes the
    // float 0.10000000149, just above the double 0.1, so the lower bound itself passes.
    if (!(number >= min && number <= max)) {
        throw FieldError(Child(pointer, key),
                         fmt::format("expected a number from {0} to {1}, got {2}", min, max, number));
    }
    return number;
}

// Both ends are allowed. `what` names the quantity in the message: laps of 0 give "expected laps
// from 1 to 100, got 0".
int BoundedInt(const json& object, std::string_view key, const std::string& pointer, int min, int max,
               std::string_view what) {
    int number = IntField(object, key, pointer);
    if (number < min || number > max) {
        throw FieldError(Child(pointer, key),
                         fmt::format("expected {0} from {1} to {2}, got {3}", what, min, max, number));
    }
    return number;
}

std::string CheckedText(std::string text, const std::string& pointer) {
    // Counts bytes, not characters. The JSON library holds strings as UTF-8, so 200 bytes are 200
    // ASCII letters but only 100 two-byte characters.
    if (text.size() > kMaxTextLength) {
        throw FieldError(pointer,
                         fmt::format("expected at most {0} bytes of text, got {1}", kMaxTextLength, text.size()));
    }
    return text;
}

// An id that goes into a file or resource name: letters, digits, '_' and '-', so that it can name nothing
// outside the folder it is looked up in.
std::string CheckedId(std::string id, const std::string& pointer) {
    // The flag can only go from true to false: an empty or overlong id fails here and no later
    // character can restore it.
    bool plain = !id.empty() && id.size() <= kMaxIdLength;
    for (char c : id) {
        plain = plain &&
                ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    }
    if (!plain) {
        // The text is wrapped as JSON again because Expected takes the faulty value in that form.
        Expected(pointer, fmt::format("an id of 1 to {0} letters, digits, '_' or '-'", kMaxIdLength), json(id));
    }
    return id;
}

std::string IdField(const json& object, std::string_view key, const std::string& pointer) {
    return CheckedId(StringField(object, key, pointer), Child(pointer, key));
}

std::string TextField(const json& object, std::string_view key, const std::string& pointer) {
    return CheckedText(StringField(object, key, pointer), Child(pointer, key));
}

RaceNode ReadRaceNode(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    RaceNode node;
    node.trackId = IdField(value, "trackId", pointer);
    node.laps = BoundedInt(value, "laps", pointer, 1, kMaxLaps, "laps");
    node.carCount = BoundedInt(value, "carCount", pointer, 1, kMaxShipsOnGrid, "ships (the player's included)");
    node.ai_skill = BoundedFloat(value, "ai_skill", pointer, kMinAiSkill, kMaxAiSkill);
    return node;
}

CarUnlockNode ReadCarUnlock(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    CarUnlockNode unlock;
    unlock.carId = IdField(value, "carId", pointer);
    unlock.unlockRequirement = BoundedInt(value, "unlockRequirement", pointer, 0, kMaxUnlockRequirement, "trophies");
    return unlock;
}

MapArea ReadMapArea(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    MapArea area;
    area.id = IdField(value, "id", pointer);
    area.name = TextField(value, "name", pointer);
    area.unlockRequirement = BoundedInt(value, "unlockRequirement", pointer, 0, kMaxUnlockRequirement, "trophies");
    // Both counts are checked before either list is read, so an area with too many unlocks fails
    // before its race nodes are converted.
    CountOf(value, "raceNodes", pointer, kMaxRaceNodesPerArea, "race nodes");
    CountOf(value, "carUnlocks", pointer, kMaxCarUnlocksPerArea, "ship unlocks");
    area.raceNodes = ArrayField<RaceNode>(value, "raceNodes", pointer, ReadRaceNode);
    area.carUnlocks = ArrayField<CarUnlockNode>(value, "carUnlocks", pointer, ReadCarUnlock);
    return area;
}

std::string ReadName(const json& value, const std::string& pointer) {
    return CheckedText(String(value, pointer), pointer);
}

std::string ReadTrackId(const json& value, const std::string& pointer) {
    return CheckedId(String(value, pointer), pointer);
}

int ReadPrice(const json& value, const std::string& pointer) {
    int price = Int(value, pointer);
    if (price < 0 || price > kMaxPrice) {
        throw FieldError(pointer, fmt::format("expected a price from 0 to {0}, got {1}", kMaxPrice, price));
    }
    return price;
}

CupData ReadCup(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    CupData cup;
    cup.name = TextField(value, "name", pointer);
    CountOf(value, "tracks", pointer, kMaxTracksPerCup, "tracks");
    cup.tracks = ArrayField<std::string>(value, "tracks", pointer, ReadTrackId);
    // GenerateCup takes tracks 0 to 3, so three are too few. Further tracks are kept, and
    // GenerateSingleRaceCup can reach them by index.
    if (cup.tracks.size() < 4) {
        throw FieldError(Child(pointer, "tracks"),
                         fmt::format("expected at least 4 tracks for a cup, got {0}", cup.tracks.size()));
    }
    return cup;
}

CarData ReadCar(const json& value, const std::string& pointer) {
    RequireObject(value, pointer);
    CarData car;
    car.car_id = IdField(value, "car_id", pointer);
    car.car_name = TextField(value, "car_name", pointer);
    // Top speed and acceleration move the ship; boost and weapons may be nothing.
    car.speed = BoundedFloat(value, "speed", pointer, 1.0, kMaxStat);
    car.acceleration = BoundedFloat(value, "acceleration", pointer, 1.0, kMaxStat);
    car.boost = BoundedFloat(value, "boost", pointer, 0.0, kMaxStat);
    car.weapons = BoundedFloat(value, "weapons", pointer, 0.0, kMaxStat);
    car.resource_id = IdField(value, "resource_id", pointer);
    return car;
}

// Serves both name lists, hence the fixed "/ai_names" prefix; the caller has already checked that
// `names` is an object.
std::vector<std::string> ReadNamePool(const json& names, std::string_view key) {
    CountOf(names, key, "/ai_names", kMaxNamesPerPool, "names");
    auto pool = ArrayField<std::string>(names, key, "/ai_names", ReadName);
    if (pool.empty()) {
        throw FieldError(Child("/ai_names", key), "expected at least one name");
    }
    return pool;
}

GameData ReadGameData(const json& root) {
    RequireObject(root, "");
    GameData data;
    CountOf(root, "cups", "", kMaxCups, "cups");
    data.cups = ArrayField<CupData>(root, "cups", "", ReadCup);
    CountOf(root, "upgradeCosts", "", kMaxUpgradeCosts, "prices");
    data.upgradeCosts = ArrayField<int>(root, "upgradeCosts", "", ReadPrice);
    // One price pays for one step, so level 7 is reached with the prices at indices 0 to 6. A
    // longer list passes, up to the count checked above.
    if (data.upgradeCosts.size() < static_cast<std::size_t>(GameData::kMaxUpgradeLevel)) {
        throw FieldError("/upgradeCosts", fmt::format("expected at least {0} prices (levels 0 to 6), got {1}",
                                                      GameData::kMaxUpgradeLevel, data.upgradeCosts.size()));
    }
    const json& names = Member(root, "ai_names", "");
    RequireObject(names, "/ai_names");
    data.ai_names.first_names = ReadNamePool(names, "first_names");
    data.ai_names.last_names = ReadNamePool(names, "last_names");
    CountOf(root, "cars", "", kMaxCars, "ships");
    data.cars = ArrayField<CarData>(root, "cars", "", ReadCar);
    data.tutorialRace = ReadRaceNode(Member(root, "tutorialRace", ""), "/tutorialRace");
    CountOf(root, "mapAreas", "", kMaxAreas, "map areas");
    data.mapAreas = ArrayField<MapArea>(root, "mapAreas", "", ReadMapArea);

    // Has to follow the reading of the ships, since FindCar searches data.cars. The padding
    // matters for the match: 1 becomes "ship_01" and 10 becomes "ship_10".
    for (int number = 1; number <= GameData::kShipIdCount; ++number) {
        std::string id = fmt::format("ship_{0:02}", number);
        if (data.FindCar(id) == nullptr) {
            throw FieldError("/cars", fmt::format("missing the ship \"{0}\" (AI ships draw from ship_01 to ship_{1})",
                                                  id, GameData::kShipIdCount));
        }
    }
    // The ships are complete by now, so every unlock can be matched by id. The indices are kept to
    // rebuild the pointer by hand: the first unlock of the third area is
    // "/mapAreas/2/carUnlocks/0/carId".
    for (std::size_t a = 0; a < data.mapAreas.size(); ++a) {
        const auto& unlocks = data.mapAreas[a].carUnlocks;
        for (std::size_t u = 0; u < unlocks.size(); ++u) {
            if (data.FindCar(unlocks[u].carId) == nullptr) {
                throw FieldError(fmt::format("/mapAreas/{0}/carUnlocks/{1}/carId", a, u),
                                 fmt::format("no ship \"{0}\" in /cars", unlocks[u].carId));
            }
        }
    }
    return data;
}

} // namespace

GameDataLoad GameDataLoader::Parse(std::string_view text, std::string_view fileName) {
    GameDataLoad result;
    // The cheapest check comes first and limits how much text the nesting scan has to walk. A
    // document of exactly 16,777,216 bytes still passes.
    if (text.size() > kMaxBytes) {
        result.error = fmt::format("{0}: (document): {1} bytes, more than the {2} a game-data document may have",
                                   fileName, text.size(), kMaxBytes);
        return result;
    }
    // Before parsing: parsing, and quoting a wrong value in a message, recurse once per level.
    if (engine::JsonNestingDepth(text) > kMaxDepth) {
        // A depth of 32 passes and 33 is refused.
        result.error = fmt::format("{0}: (document): nested deeper than {1} levels", fileName, kMaxDepth);
        return result;
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) {
        // parse_error derives from json::exception, so its handler must stand before the general
        // one, or the byte position would be lost.
        result.error = fmt::format("{0}: (document): not valid JSON at byte {1}", fileName, error.byte);
        return result;
    } catch (const json::exception&) {
        // The only other fault a parse reports: a number beyond what a double holds (1 followed by 400 zeros).
        result.error = fmt::format("{0}: (document): a number too large to read", fileName);
        return result;
    }
    try {
        // Assigned only if the whole document passes. A throw leaves `data` empty, so ok() is
        // false and no half-read document gets out.
        result.data = ReadGameData(root);
    } catch (const FieldError& error) {
        // An empty pointer means the root itself, as when the document is a list instead of an
        // object; it is shown as "(document)".
        result.error =
            fmt::format("{0}: {1}: {2}", fileName, error.pointer.empty() ? "(document)" : error.pointer, error.problem);
    }
    return result;
}

} // namespace game
