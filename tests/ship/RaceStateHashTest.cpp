#include "ShipFixture.h"

#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <ship/CarController.h>
#include <ship/HeadlessRace.h>
#include <ship/ShipComponents.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace ship::testing {
namespace {

// The hash of the final state of the seeded race below. Any change to how ships fly, steer, collide,
// count laps or are put on the grid, or to the track they race on, changes it. Change this value only
// in a commit that says why the race changed.
constexpr std::uint64_t kRaceStateHash = 0xc8db3f6d6358b495ull;

// 64-bit FNV-1a over the bits of the floats and integers it is given.
class StateHash {
public:
    void Add(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(const engine::Vector3& value) {
        Add(value.x);
        Add(value.y);
        Add(value.z);
    }
    void Add(std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte) {
            _value ^= (value >> (8 * byte)) & 0xffu;
            _value *= 0x100000001b3ull;
        }
    }
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 0xcbf29ce484222325ull;
};

std::string Text(const engine::Vector3& v) {
    std::ostringstream text;
    text.precision(9);
    text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return text.str();
}

using RaceStateHashTest = ShippedTrackFixture;

TEST_F(RaceStateHashTest, ShortSeededRaceEndsInThePinnedState) {
    // The track's pickup boxes belong to the race controller, which is not here.
    engine::LogCapture log;
    engine::Random::Seed(5);
    HeadlessRace race;
    ASSERT_TRUE(race.Load("harbour_loop"));
    // Four ships, one lap of a shipped track (about a minute of racing): the grid, every bend and the finish.
    const std::vector<CarController*> ships = race.SpawnShips(4, 0.9f, 1);
    ASSERT_EQ(ships.size(), 4u);
    HeadlessRaceOptions options;
    options.laps = 1;
    const HeadlessRaceResult result = race.Run(options);
    ASSERT_EQ(result.ships.size(), ships.size());

    StateHash hash;
    std::ostringstream state;
    state.precision(9);
    for (std::size_t i = 0; i < ships.size(); ++i) {
        const CarController& car = *ships[i];
        const auto* body = car.GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        hash.Add(car.transform().Position());
        hash.Add(body->Velocity());
        hash.Add(static_cast<std::uint32_t>(result.ships[i].lapTimes.size()));
        for (float lap : result.ships[i].lapTimes) {
            hash.Add(lap);
        }
        state << "ship " << i << ": position " << Text(car.transform().Position()) << ", velocity "
              << Text(body->Velocity()) << ", laps";
        for (float lap : result.ships[i].lapTimes) {
            state << " " << lap;
        }
        state << "\n";
    }
    state << "simulated " << result.simulatedSeconds << " s\n";
    // The race really ran: every ship finished its lap.
    EXPECT_EQ(result.Finished(), 4) << state.str();
    EXPECT_EQ(hash.Value(), kRaceStateHash)
        << "The seeded race ended differently:\n"
        << state.str() << "If that is intended, set kRaceStateHash in tests/ship/RaceStateHashTest.cpp to 0x"
        << std::hex << hash.Value() << " in a commit that says why the race changed.";
}

} // namespace
} // namespace ship::testing
