#include "ShipFixture.h"

#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <ship/HeadlessRace.h>
#include <ship/ShipComponents.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

namespace ship::testing {
namespace {

class HeadlessRaceTest : public ShipFixture {
protected:
    HeadlessRaceTest() {
        const auto text = engine::Resources::LoadText(game::GameDataLoader::kResourceName);
        game::GameDataLoad load = game::GameDataLoader::Parse(text.value_or(""));
        if (load.ok()) {
            game::GameData::Install(std::make_shared<const game::GameData>(std::move(*load.data)));
        }
        track::RegisterTrackComponents();
        RegisterShipComponents();
    }
    ~HeadlessRaceTest() override { engine::Resources::ClearCache(); }
};

TEST_F(HeadlessRaceTest, AIShipsLapAShippedTrack) {
    // The track's pickup boxes belong to the race, which is not here.
    engine::LogCapture log;
    HeadlessRaceOptions options;
    options.trackId = "harbour_loop";
    options.ships = 8;
    options.laps = 1;
    options.seed = 3;
    const HeadlessRaceResult result = HeadlessRace::RunRace(options);
    ASSERT_TRUE(result.trackLoaded);
    ASSERT_EQ(result.ships.size(), 8u);
    EXPECT_EQ(result.Finished(), 8);
    EXPECT_EQ(result.Stranded(), 0);
    EXPECT_TRUE(result.AllFinite());
    EXPECT_LE(result.DoomsPerShipLap(), 1.0f);
}

TEST_F(HeadlessRaceTest, UnknownTrackIsReportedNotRaced) {
    engine::LogCapture log;
    HeadlessRaceOptions options;
    options.trackId = "no_such_track";
    const HeadlessRaceResult result = HeadlessRace::RunRace(options);
    EXPECT_FALSE(result.trackLoaded);
    EXPECT_TRUE(result.ships.empty());
}

} // namespace
} // namespace ship::testing
