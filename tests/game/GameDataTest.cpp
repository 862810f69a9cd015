/*
 * Checks the loader of the game data, then the cups and grids built from it. The shipped document
 * must load and be playable, and copies of it damaged one value at a time must be refused with a
 * message that names the file, the JSON pointer and the problem. Cup generation reads the data
 * last passed to GameData::Install, so the test on shipped data installs its own and clears it at
 * the end. The CupDefinitionTest cases use the fixture's smaller data, whose cups are one of five
 * tracks and one too short to race.
 */
#include "GameFixture.h"

#include <engine/log/Log.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameDataLoader.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace game {
namespace {

using testing::GameFixture;

// A file that cannot be opened gives an empty text, which then fails in the parser and not here.
std::string ShippedText() {
    std::ifstream file(std::string(HALVANE_ASSETS_DIR) + "/game_data.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ShippedGameData, LoadsWithEveryShipAndReference) {
    GameDataLoad load = GameDataLoader::Parse(ShippedText());
    ASSERT_TRUE(load.ok()) << load.error;
    const GameData& data = *load.data;
    // Computer drivers draw their ships from ship_01 to ship_10, so each of these ids has to
    // exist. The 02 format pads the number: 7 becomes ship_07.
    for (int number = 1; number <= 10; ++number) {
        EXPECT_NE(data.FindCar(fmt::format("ship_{0:02}", number)), nullptr) << number;
    }
    EXPECT_EQ(data.tutorialRace.trackId, "tutorial");
    // Seven prices are also the least that the loader accepts.
    EXPECT_GE(data.upgradeCosts.size(), 7u);
    for (std::size_t i = 1; i < data.upgradeCosts.size(); ++i) {
        EXPECT_GT(data.upgradeCosts[i], data.upgradeCosts[i - 1]) << "prices rise";
    }
    // Guards the front and back calls below, which are undefined on an empty list.
    ASSERT_FALSE(data.mapAreas.empty());
    EXPECT_EQ(data.mapAreas.front().unlockRequirement, 0);
    std::set<std::string> tracks;
    // Running total of the trophies a player could hold by this point in the map, counted as 5 for
    // each race node.
    int reachableTrophies = 0;
    for (std::size_t a = 0; a < data.mapAreas.size(); ++a) {
        const MapArea& area = data.mapAreas[a];
        SCOPED_TRACE(area.id);
        if (a > 0) {
            EXPECT_GT(area.unlockRequirement, data.mapAreas[a - 1].unlockRequirement);
        }
        // Compared before this area's own races are added, because they cannot help to open it. If
        // the areas before it have three races in all, the requirement may be 15 at most.
        EXPECT_LE(area.unlockRequirement, reachableTrophies) << "the trophies of earlier areas open it";
        for (const RaceNode& node : area.raceNodes) {
            tracks.insert(node.trackId);
            reachableTrophies += 5;
        }
        // Ships are checked after the area's races are added, so trophies won in the area itself
        // count towards them.
        for (const CarUnlockNode& unlock : area.carUnlocks) {
            EXPECT_NE(data.FindCar(unlock.carId), nullptr) << unlock.carId;
            EXPECT_LE(unlock.unlockRequirement, reachableTrophies) << unlock.carId;
        }
    }
    // The set holds each track once however many nodes use it, so this counts different tracks and
    // not races.
    EXPECT_GE(tracks.size(), 8u);
    EXPECT_EQ(data.mapAreas.back().raceNodes.back().carCount, 100);
}

TEST(ShippedGameData, EveryCupGenerates) {
    GameDataLoad load = GameDataLoader::Parse(ShippedText());
    ASSERT_TRUE(load.ok()) << load.error;
    // GenerateCup takes only an index and looks it up in the installed data, so this has to come
    // before the loop.
    GameData::Install(std::make_shared<const GameData>(*load.data));
    for (std::size_t cupNo = 0; cupNo < load.data->cups.size(); ++cupNo) {
        SCOPED_TRACE(cupNo);
        std::optional<CupDefinition> cup = CupDefinitionUtils::GenerateCup(static_cast<int>(cupNo));
        ASSERT_TRUE(cup.has_value());
        EXPECT_EQ(cup->CupName, load.data->cups[cupNo].name);
        // Stops the test on a short cup, since the loop below indexes four tracks.
        ASSERT_EQ(cup->Tracks.size(), 4u);
        for (std::size_t t = 0; t < 4; ++t) {
            EXPECT_EQ(cup->Tracks[t].TrackName, load.data->cups[cupNo].tracks[t]);
            EXPECT_EQ(cup->Tracks[t].NumLaps, 3);
            EXPECT_EQ(cup->Tracks[t].NumAI, 100);
            EXPECT_EQ(cup->Tracks[t].NumLocalPlayers, 1);
        }
        EXPECT_EQ(cup->CupProgress, 0);
        EXPECT_EQ(cup->Difficulty, 0);
        EXPECT_EQ(cup->AIDrivers.size(), 100u);
        // The player's entry is in this list too, so its name also has to differ from the others.
        std::set<std::string> names;
        for (const RacerDefinition& driver : cup->AIDrivers) {
            EXPECT_TRUE(names.insert(driver.Name).second) << "a second driver named " << driver.Name;
        }
    }
    // Takes the data out again so that later tests in the same program do not run on it.
    GameData::Install(nullptr);
}

TEST(GameDataLoader, MalformedDocumentsNameFilePointerAndProblem) {
    nlohmann::json shipped = nlohmann::json::parse(ShippedText());
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> damage;
        const char* message;
    };
    // The damage relies on positions in the shipped file. Erasing price 6 leaves too few only
    // because there are seven, and erasing car 6 removes ship_07 because the ships stand in number
    // order.
    const std::vector<Case> cases = {
        {"speed as text", [](nlohmann::json& d) { d["cars"][3]["speed"] = "10"; },
         R"(game_data.json: /cars/3/speed: expected a number, got "10")"},
        {"missing laps", [](nlohmann::json& d) { d["mapAreas"][1]["raceNodes"][0].erase("laps"); },
         "game_data.json: /mapAreas/1/raceNodes/0/laps: missing key"},
        {"fractional ship count", [](nlohmann::json& d) { d["tutorialRace"]["carCount"] = 3.9; },
         "game_data.json: /tutorialRace/carCount: expected an integer, got 3.9"},
        {"six prices", [](nlohmann::json& d) { d["upgradeCosts"].erase(6); },
         "game_data.json: /upgradeCosts: expected at least 7 prices"},
        {"empty name pool", [](nlohmann::json& d) { d["ai_names"]["last_names"] = nlohmann::json::array(); },
         "game_data.json: /ai_names/last_names: expected at least one name"},
        {"ship_07 missing", [](nlohmann::json& d) { d["cars"].erase(6); },
         "game_data.json: /cars: missing the ship \"ship_07\""},
        {"unlock of an unknown ship", [](nlohmann::json& d) { d["mapAreas"][0]["carUnlocks"][1]["carId"] = "ship_11"; },
         "game_data.json: /mapAreas/0/carUnlocks/1/carId: no ship \"ship_11\" in /cars"},
        {"cup of three", [](nlohmann::json& d) { d["cups"][1]["tracks"].erase(3); },
         "game_data.json: /cups/1/tracks: expected at least 4 tracks for a cup, got 3"},
        {"no areas key", [](nlohmann::json& d) { d.erase("mapAreas"); }, "game_data.json: /mapAreas: missing key"},
        {"root is an array", [](nlohmann::json& d) { d = nlohmann::json::array(); },
         "game_data.json: (document): expected an object, got []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so the expected message can only come from that one
        // change.
        nlohmann::json damaged = shipped;
        c.damage(damaged);
        GameDataLoad load = GameDataLoader::Parse(damaged.dump());
        EXPECT_FALSE(load.ok());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(load.error.rfind(c.message, 0), 0u) << load.error;
    }
    // Cutting the text after 200 bytes leaves the root object open, which is an error of the JSON
    // itself and so has no pointer to name.
    GameDataLoad truncated = GameDataLoader::Parse(ShippedText().substr(0, 200));
    EXPECT_FALSE(truncated.ok());
    EXPECT_EQ(truncated.error.rfind("game_data.json: (document): not valid JSON at byte", 0), 0u) << truncated.error;
}

std::string HostileGameData(const std::string& name) {
    std::ifstream file(std::string(HALVANE_HOSTILE_DIR) + "/game_data/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Numbers no ship can race with, sizes that cost gigabytes in the hub and ids that would name files
// elsewhere: each is refused with the file, the pointer and the bound.
TEST(GameDataLoader, HostileNumbersSizesAndIdsAreRefused) {
    nlohmann::json shipped = nlohmann::json::parse(ShippedText());
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> damage;
        const char* message;
    };
    // The bounds are inclusive, and each message repeats the refused value. The speed of 1e300
    // fits a double but not a float, whose limit is near 3.4e38, hence the complaint that it is
    // not finite. For the overlong name the message gives the size, 1 << 20 or 1048576 bytes, and
    // not the text.
    const std::vector<Case> cases = {
        {"no acceleration", [](nlohmann::json& d) { d["cars"][0]["acceleration"] = 0; },
         "game_data.json: /cars/0/acceleration: expected a number from 1 to 10000, got 0"},
        {"negative acceleration", [](nlohmann::json& d) { d["cars"][2]["acceleration"] = -5; },
         "game_data.json: /cars/2/acceleration: expected a number from 1 to 10000, got -5"},
        {"acceleration -1e30", [](nlohmann::json& d) { d["cars"][2]["acceleration"] = -1e30; },
         "game_data.json: /cars/2/acceleration: expected a number from 1 to 10000, got -1e+30"},
        {"speed beyond a float", [](nlohmann::json& d) { d["cars"][1]["speed"] = 1e300; },
         "game_data.json: /cars/1/speed: expected a finite number, got 1e+300"},
        {"negative boost", [](nlohmann::json& d) { d["cars"][1]["boost"] = -1; },
         "game_data.json: /cars/1/boost: expected a number from 0 to 10000, got -1"},
        {"AI skill 0", [](nlohmann::json& d) { d["mapAreas"][0]["raceNodes"][1]["ai_skill"] = 0; },
         "game_data.json: /mapAreas/0/raceNodes/1/ai_skill: expected a number from 0.1 to 10, got 0"},
        {"no laps", [](nlohmann::json& d) { d["tutorialRace"]["laps"] = 0; },
         "game_data.json: /tutorialRace/laps: expected laps from 1 to 100, got 0"},
        {"a grid of a million", [](nlohmann::json& d) { d["mapAreas"][2]["raceNodes"][0]["carCount"] = 1000000; },
         "game_data.json: /mapAreas/2/raceNodes/0/carCount: expected ships (the player's included) from 1 to 200, "
         "got 1000000"},
        {"negative price", [](nlohmann::json& d) { d["upgradeCosts"][3] = -100; },
         "game_data.json: /upgradeCosts/3: expected a price from 0 to 10000000, got -100"},
        {"10,000 race nodes in one area",
         [](nlohmann::json& d) {
             // A copy, not a reference: the next line replaces the array that the node is taken
             // from.
             nlohmann::json node = d["mapAreas"][0]["raceNodes"][0];
             d["mapAreas"][0]["raceNodes"] = nlohmann::json::array();
             for (int i = 0; i < 10000; ++i) {
                 d["mapAreas"][0]["raceNodes"].push_back(node);
             }
         },
         "game_data.json: /mapAreas/0/raceNodes: expected at most 100 race nodes, got 10000"},
        {"a track id that climbs out", [](nlohmann::json& d) { d["cups"][0]["tracks"][2] = "../game_data"; },
         "game_data.json: /cups/0/tracks/2: expected an id of 1 to 64 letters, digits, '_' or '-', got "
         "\"../game_data\""},
        {"a ship id with a slash", [](nlohmann::json& d) { d["cars"][4]["car_id"] = "ship/05"; },
         "game_data.json: /cars/4/car_id: expected an id of 1 to 64 letters, digits, '_' or '-', got \"ship/05\""},
        {"a ship name of a megabyte", [](nlohmann::json& d) { d["cars"][4]["car_name"] = std::string(1 << 20, 'x'); },
         "game_data.json: /cars/4/car_name: expected at most 200 bytes of text, got 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json damaged = shipped;
        c.damage(damaged);
        GameDataLoad load = GameDataLoader::Parse(damaged.dump());
        EXPECT_FALSE(load.ok());
        // Compares the whole message and not just its start, so the bounds and the quoted value
        // are fixed as well.
        EXPECT_EQ(load.error, c.message);
    }
}

// Text the parser itself cannot take: too deep to walk (quoting it in a message recursed until the stack
// ran out) and a number beyond a double, which escaped as the JSON library's own message.
TEST(GameDataLoader, DocumentsTooDeepOrWithTooLargeANumberNameTheFile) {
    // The brackets are balanced, so depth is the only thing wrong with this text.
    std::string deep = R"({"cups": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    GameDataLoad nested = GameDataLoader::Parse(deep);
    EXPECT_EQ(nested.error, "game_data.json: (document): nested deeper than 32 levels");
    // Read from a file as raw text, because a number beyond a double cannot be put into a JSON
    // value and dumped like the cases above.
    GameDataLoad digits = GameDataLoader::Parse(HostileGameData("number_400_digits.json"));
    EXPECT_EQ(digits.error, "game_data.json: (document): a number too large to read");
    // One byte over the limit of 16777216. The text is nothing but blanks, so getting the size
    // message shows that the length is checked before the parser would complain of an empty
    // document.
    GameDataLoad huge = GameDataLoader::Parse(std::string(GameDataLoader::kMaxBytes + 1, ' '));
    EXPECT_EQ(huge.error.rfind("game_data.json: (document): 16777217 bytes, more than the", 0), 0u) << huge.error;
}

class CupDefinitionTest : public GameFixture {};

// A cup has four races, so it takes three moves to get from the first to the final one, track d. A
// single race is at its final track from the start.
TEST_F(CupDefinitionTest, CupFlowSteps) {
    std::optional<CupDefinition> cup = CupDefinitionUtils::GenerateCup(0);
    ASSERT_TRUE(cup.has_value());
    EXPECT_EQ(cup->Tracks.size(), 4u) << "only the first four tracks";
    EXPECT_FALSE(cup->IsSingleRace());
    for (int race = 0; race < 3; ++race) {
        EXPECT_FALSE(cup->IsThisFinalTrack());
        cup->MoveCupForward();
    }
    EXPECT_TRUE(cup->IsThisFinalTrack());
    EXPECT_EQ(cup->GetTrackDefinition().TrackName, "d");

    // The track index counts from 0 and may go past the four tracks of a full cup: 4 picks the
    // fifth, e.
    std::optional<CupDefinition> single = CupDefinitionUtils::GenerateSingleRaceCup(0, 4);
    ASSERT_TRUE(single.has_value());
    EXPECT_TRUE(single->IsSingleRace());
    EXPECT_TRUE(single->IsThisFinalTrack());
    EXPECT_EQ(single->GetTrackDefinition().TrackName, "e");
}

// A failed lookup returns an empty result and logs exactly one error that names what was asked
// for; it neither throws nor falls back to another cup or track.
TEST_F(CupDefinitionTest, LookupsTheDataLacksAreErrorLines) {
    struct Case {
        const char* name;
        std::function<bool()> lookup; // true when it produced something
        const char* error;
    };
    // Index 5 is the first one past the five tracks of Harbour Cup, and Short Cup exists but
    // cannot fill four races.
    for (const Case& c : {
             Case{"cup index", [] { return CupDefinitionUtils::GenerateCup(5).has_value(); }, "CUP NOT FOUND: 5"},
             Case{"negative cup", [] { return CupDefinitionUtils::GenerateCup(-1).has_value(); }, "CUP NOT FOUND: -1"},
             Case{"cup of two", [] { return CupDefinitionUtils::GenerateCup(1).has_value(); },
                  "CUP NOT FOUND: Short Cup has fewer than 4 tracks"},
             Case{"track index", [] { return CupDefinitionUtils::GenerateSingleRaceCup(0, 5).has_value(); },
                  "TRACK NOT FOUND: 5 of cup Harbour Cup"},
         }) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so the count of 1 cannot include an earlier case's line.
        engine::LogCapture log;
        EXPECT_FALSE(c.lookup());
        EXPECT_EQ(log.Count(engine::Log::Level::Error, c.error), 1);
    }
    // The index counts from 0, so ship_03 is at 2. An unknown id gives -1, which callers have to
    // check before indexing.
    EXPECT_EQ(CupDefinitionUtils::GetIndexOfCarByID("ship_03"), 2);
    EXPECT_EQ(CupDefinitionUtils::GetIndexOfCarByID("ship_99"), -1);
}

TEST_F(CupDefinitionTest, DriversOfACup) {
    // The ship is chosen before the cup is generated, because the player's entry takes its ship id
    // at that moment.
    Player().SetSelectedShip("ship_01");
    std::optional<CupDefinition> cup = CupDefinitionUtils::GenerateCup(0);
    ASSERT_TRUE(cup.has_value());
    ASSERT_EQ(cup->AIDrivers.size(), 100u);
    // Slot 0 is the player, so the 100 entries are one player and 99 computer drivers. The loop
    // below therefore starts at 1.
    const RacerDefinition& player = cup->AIDrivers[0];
    EXPECT_TRUE(player.IsPlayer);
    EXPECT_EQ(player.CarID, "ship_01");
    EXPECT_EQ(player.CarColor, 1);
    EXPECT_EQ(player.Name, "");
    std::set<std::string> ships;
    std::set<std::string> names;
    for (std::size_t slot = 1; slot < cup->AIDrivers.size(); ++slot) {
        const RacerDefinition& ai = cup->AIDrivers[slot];
        SCOPED_TRACE(slot);
        EXPECT_FALSE(ai.IsPlayer);
        EXPECT_EQ(ai.CarID.rfind("ship_", 0), 0u);
        // Skips the five characters of the prefix; a rest that does not start with a number would
        // throw and fail the test.
        int number = std::stoi(ai.CarID.substr(5));
        // The length of 7 rules out forms such as ship_1 and ship_010, which the number alone
        // would let through.
        EXPECT_TRUE(number >= 1 && number <= 10 && ai.CarID.size() == 7) << ai.CarID;
        EXPECT_TRUE(ai.CarColor >= 1 && ai.CarColor <= 3) << ai.CarColor;
        EXPECT_TRUE(ai.Skill >= 0 && ai.Skill <= 9) << ai.Skill;
        // This game data pairs only four names: once they are taken, numbers keep the field's names apart.
        const std::string pairing = ai.Name.substr(0, ai.Name.find(' ', ai.Name.find(' ') + 1));
        // The pairing is the name up to its second space, so a numbered name such as Arlo Corvane
        // 2 is compared as Arlo Corvane. A name without a second space is compared whole.
        EXPECT_TRUE(pairing == "Arlo Corvane" || pairing == "Arlo Dunmere" || pairing == "Brisa Corvane" ||
                    pairing == "Brisa Dunmere")
            << ai.Name;
        EXPECT_TRUE(names.insert(ai.Name).second) << "a second driver named " << ai.Name;
        EXPECT_EQ(ai.Points, 0);
        EXPECT_EQ(ai.Rank, -1);
        ships.insert(ai.CarID);
    }
    // Repeated ids collapse in the set, and the range check above allows only ten, so a size of 10
    // means that each one was drawn.
    EXPECT_EQ(ships.size(), 10u) << "99 draws reach every ship id";

    // A driver built from explicit values keeps them as given, with nothing drawn at random.
    RacerDefinition given(true, "ship_09", 3, "Nia");
    EXPECT_EQ(given.CarID, "ship_09");
    EXPECT_EQ(given.CarColor, 3);
    EXPECT_EQ(given.Name, "Nia");
}

TEST_F(CupDefinitionTest, ShipsOnTheGridUseThePlayersUpgrades) {
    // Changes the player's own ship, so the lookup has to read the player's state; the game data
    // alone would not show level 4.
    Player().OwnedShips[0].boostUpgradeLevel = 4;
    EXPECT_EQ(CupDefinitionUtils::GetCarDataById("ship_01").boostUpgradeLevel, 4);
    // An id without upgrades of the player's still gives a usable ship, at level 0 and under the
    // id asked for.
    Ship stranger = CupDefinitionUtils::GetCarDataById("ship_06");
    EXPECT_EQ(stranger.shipId, "ship_06");
    EXPECT_EQ(stranger.boostUpgradeLevel, 0);
}

// The colour is padded to two digits, 1 to 01, while 12 stays as it is. No separator is added, so
// resource_id has to bring its own underscore.
TEST(CupDefinitionUtils, ResourceIdAppendsTwoDigitColour) {
    CarData car;
    car.resource_id = "kestrel_";
    EXPECT_EQ(CupDefinitionUtils::GetCarResourceID(car, 1), "kestrel_01");
    EXPECT_EQ(CupDefinitionUtils::GetCarResourceID(car, 12), "kestrel_12");
}

// The ship count carries over whole: 8 ships become a NumAI of 8, with none taken off for the one
// local player. Full cups follow the same convention, with a NumAI of 100 for 100 entries that
// include the player.
TEST(RaceNode, TrackDefinitionCarriesTheGrid) {
    TrackDefinition track = RaceNode{"harbour_loop", 2, 8, 0.8f}.GetTrackDefinition();
    EXPECT_EQ(track.TrackName, "harbour_loop");
    EXPECT_EQ(track.NumLaps, 2);
    EXPECT_EQ(track.NumAI, 8);
    EXPECT_EQ(track.NumLocalPlayers, 1);
}

} // namespace
} // namespace game
