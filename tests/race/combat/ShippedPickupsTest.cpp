/*
 * Loads the tutorial track and each track of the first area from the game's own data and checks
 * that the pickup boxes on them can be reached. Each track is instantiated and built, and one step
 * lets its spawners place their boxes. The pieces reachable from the start are then collected, and
 * each box is measured against their surfaces. The track is destroyed before the next one loads,
 * because boxes are searched for in the whole world.
 */
#include "CombatFixture.h"

#include <curves/FormulaicCurveUtils.h>
#include <engine/log/Log.h>
#include <game/GameDataLoader.h>
#include <race/Pickup.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace race {
namespace {

using engine::Vector3;

class ShippedPickupsTest : public testing::CombatFixture {
protected:
    ShippedPickupsTest() { track::RegisterTrackComponents(); }

    // Every piece a ship can reach from the start piece: through exits and jumps.
    static std::vector<const curves::CurveDefinition*> LapPieces(const curves::CurveDefinition& start) {
        std::vector<const curves::CurveDefinition*> pieces{&start};
        std::set<const curves::CurveDefinition*> seen{&start};
        // The list is both the result and the queue of a breadth-first walk. It grows inside the
        // loop, so it is read by index: push_back would invalidate iterators.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            std::vector<curves::CurveDefinition*> next = pieces[i]->childCurveDefinitions;
            if (pieces[i]->jumpChildrenDefinitions) {
                next.insert(next.end(), pieces[i]->jumpChildrenDefinitions->begin(),
                            pieces[i]->jumpChildrenDefinitions->end());
            }
            for (const curves::CurveDefinition* piece : next) {
                // insert reports false for a piece already seen, which ends the walk when the
                // circuit leads back to its start. Exits without a piece are skipped.
                if (piece != nullptr && seen.insert(piece).second) {
                    pieces.push_back(piece);
                }
            }
        }
        return pieces;
    }

    // A ship at ride height passes through the box: the box stands over the surface of a lap piece,
    // within its edges, with a ship's centre (1 above the surface) inside its 3-unit-tall volume.
    static bool OnTheRacingSurface(const Vector3& box, const std::vector<const curves::CurveDefinition*>& pieces) {
        for (const curves::CurveDefinition* piece : pieces) {
            const curves::CurvePointList& points = piece->curvePoints;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const Vector3 chord = points[i + 1]->position - points[i]->position;
                // The projection is scaled by the chord's length, so the box lies beside this
                // stretch when the value is between 0 and the squared length. With a chord of 4
                // and a box 1 unit along it, that is 4 out of 16, a fraction of 0.25.
                const float along = Vector3::Dot(box - points[i]->position, chord);
                if (along < 0.0f || along > chord.SqrMagnitude()) {
                    continue;
                }
                curves::CurvePointPtr cp = curves::FormulaicCurveUtils::InterpolateBetweenTwoPoints(
                    points[i], points[i + 1], along / chord.SqrMagnitude());
                const Vector3 offset = box - cp->position;
                const float left = Vector3::Dot(offset, cp->left.Normalized());
                const float height = Vector3::Dot(offset, cp->up);
                // A negative left means the box is to the right, so -left is compared with the
                // right width. A box centred at height h reaches from h - 1.5 to h + 1.5, which
                // contains a ship's centre at 1 just when h is between -0.5 and 2.5.
                if (left < cp->leftWidth && -left < cp->rightWidth && height > -0.5f && height < 2.5f) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(ShippedPickupsTest, EveryRaceOfTheFirstAreaAndTheTutorialOffersPickupsOnTheLap) {
    const std::optional<std::string> text = engine::Resources::LoadText(game::GameDataLoader::kResourceName);
    ASSERT_TRUE(text.has_value());
    const game::GameDataLoad load = game::GameDataLoader::Parse(*text);
    ASSERT_TRUE(load.ok()) << load.error;
    ASSERT_FALSE(load.data->mapAreas.empty());
    std::vector<std::string> trackIds{load.data->tutorialRace.trackId};
    for (const game::RaceNode& node : load.data->mapAreas.front().raceNodes) {
        trackIds.push_back(node.trackId);
    }

    for (const std::string& id : trackIds) {
        SCOPED_TRACE(id);
        // Created anew for each track, so an error is counted against the track named in the
        // trace.
        engine::LogCapture log;
        engine::GameObject* resource = engine::Resources::Load("Tracks/" + id);
        ASSERT_NE(resource, nullptr);
        engine::GameObject* trackObject = engine::Instantiate(*resource);
        std::vector<track::MasterTrackBuilder*> masters;
        for (track::MasterTrackBuilder* master : trackObject->GetComponentsInChildren<track::MasterTrackBuilder>()) {
            masters.push_back(master);
        }
        const track::RaceTrackBuild build = track::RaceTrackBuild::Build(masters);
        // Has to stop the test here, because the walk below dereferences the start segment.
        ASSERT_NE(build.startSegment, nullptr);
        // The spawners fill their rows when the scene starts.
        Steps(1);

        const std::vector<const curves::CurveDefinition*> lap = LapPieces(*build.startSegment);
        int boxes = 0;
        int onTheLap = 0;
        for (const Pickup* pickup : world.FindObjectsOfType<Pickup>()) {
            ++boxes;
            EXPECT_TRUE(pickup->IsAvailable());
            if (OnTheRacingSurface(pickup->transform().Position(), lap)) {
                ++onTheLap;
            }
        }
        // Without this a track with no boxes would pass, as 0 equals 0 in the next check.
        EXPECT_GT(boxes, 0);
        EXPECT_EQ(onTheLap, boxes);
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
        engine::DestroyImmediate(trackObject);
    }
}

} // namespace
} // namespace race
