/*
 * Places bare ships at chosen distances along straight pieces and checks which of them
 * TrackNeighbours::Near returns for a given ship, and in which order. ShipOn creates and
 * initialises a follower, and Near fixes the reach at 40 units both ways. The order in which a
 * test creates its ships is part of what it expects, since results come in joining order. The
 * cases go from a single piece to a forked lap and then to ships that are off the track or out of
 * the race.
 */
#include "ShipFixture.h"

#include <ship/TrackNeighbours.h>

#include <algorithm>
#include <string>

namespace ship::testing {
namespace {

using engine::Vector3;

class TrackNeighboursTest : public ShipFixture {
protected:
    // A bare ship put on `piece` at `along` units from its start.
    CurveFollowController* ShipOn(curves::CurveDefinition& piece, float along, float lateral = 0.0f) {
        // The position is extended in a straight line from the first curve point, so `along`
        // equals the distance on the track only because the pieces here are straight. The ship is
        // then lifted by one unit.
        const curves::CurvePoint& first = *piece.curvePoints.front();
        const Vector3 position = first.position + first.tangent * along + first.left * lateral + Vector3::Up();
        auto* follower = MakeShip()->GetComponent<CurveFollowController>();
        follower->Init(piece, position, nullptr, nullptr, false);
        return follower;
    }
    static std::vector<CurveFollowController*> Near(const CurveFollowController& ship) {
        return TrackNeighbours::Near(ship, 40.0f, 40.0f);
    }
};

TEST_F(TrackNeighboursTest, OnOnePieceOnlyShipsWithinTheStretchAroundAreNear) {
    // 61 points 5 apart make the piece 300 long. For the ship at 100 the stretch runs from 60 to
    // 140, so the ships at 70, 100 and 135 are in, and those at 50 and 160 are out.
    auto piece = StraightPiece({0, 0, 0}, 61, 5.0f, 8.0f, 8.0f);
    CurveFollowController* farBehind = ShipOn(*piece, 50.0f);
    CurveFollowController* behind = ShipOn(*piece, 70.0f);
    CurveFollowController* self = ShipOn(*piece, 100.0f);
    CurveFollowController* beside = ShipOn(*piece, 100.0f, 4.0f);
    CurveFollowController* ahead = ShipOn(*piece, 135.0f);
    CurveFollowController* farAhead = ShipOn(*piece, 160.0f);
    const std::vector<CurveFollowController*> near = Near(*self);
    // In the order the ships joined, without the ship itself.
    EXPECT_EQ(near, (std::vector<CurveFollowController*>{behind, beside, ahead}));
    EXPECT_EQ(std::count(near.begin(), near.end(), farBehind) + std::count(near.begin(), near.end(), farAhead), 0);
}

TEST_F(TrackNeighboursTest, TheStretchCarriesOnAcrossForksAndBackIntoThePieceBefore) {
    // A 100-long piece that forks into two branches side by side (one layer on), which both lead back
    // into it: a lap.
    auto trunk = StraightPiece({0, 0, 0}, 21, 5.0f, 8.0f, 8.0f);
    auto left = StraightPiece({0, 0, 100}, 21, 5.0f, 8.0f, 8.0f);
    auto right = StraightPiece({20, 0, 100}, 21, 5.0f, 8.0f, 8.0f);
    left->graphLayer = right->graphLayer = 1;
    // The links are plain pointers, and the local variables keep the pieces alive while they point
    // at each other in a loop.
    trunk->childCurveDefinitions = {left.get(), right.get()};
    left->childCurveDefinitions = {trunk.get()};
    right->childCurveDefinitions = {trunk.get()};

    // Distances run on over the joints. From 90 on the trunk, 15 on the left branch is 10 + 15 =
    // 25 away and 20 on the right is 30, but 80 on the right is 90. From 80 on the right, 5 on the
    // next trunk is 20 + 5 = 25 away.
    CurveFollowController* nearEndOfTrunk = ShipOn(*trunk, 90.0f);
    CurveFollowController* onLeft = ShipOn(*left, 15.0f);
    CurveFollowController* onRight = ShipOn(*right, 20.0f);
    CurveFollowController* farOnRight = ShipOn(*right, 80.0f);
    CurveFollowController* startOfTrunk = ShipOn(*trunk, 5.0f);

    struct Row {
        const char* name;
        CurveFollowController* ship;
        std::vector<CurveFollowController*> near;
    };
    const std::vector<Row> rows{
        {"near a piece's end: the ships just into both branches", nearEndOfTrunk, {onLeft, onRight}},
        {"on a branch: the ship level on the other branch and the one just behind on the trunk",
         onLeft,
         {nearEndOfTrunk, onRight}},
        {"at the end of a branch: the ship just into the next lap's trunk", farOnRight, {startOfTrunk}},
        {"at the start of the trunk: the ship near the end of the branch before", startOfTrunk, {farOnRight}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Near(*row.ship), row.near);
    }
}

TEST_F(TrackNeighboursTest, AShipOffTheTrackIsNearEveryShip) {
    auto piece = StraightPiece({0, 0, 0}, 201, 5.0f, 8.0f, 8.0f);
    // The ships are 450 apart or more, far beyond the reach of 40, so a ship found here can only
    // be found because one of the pair is off the track.
    CurveFollowController* first = ShipOn(*piece, 50.0f);
    CurveFollowController* flying = ShipOn(*piece, 500.0f);
    CurveFollowController* last = ShipOn(*piece, 950.0f);
    // The race state switches the follower off while the ship flies.
    flying->SetEnabled(false);
    EXPECT_EQ(Near(*first), std::vector<CurveFollowController*>{flying});
    EXPECT_EQ(Near(*flying), (std::vector<CurveFollowController*>{first, last}));
    // A ship that has left the race (its object switched off) is near nobody.
    flying->gameObject().SetActive(false);
    EXPECT_TRUE(Near(*first).empty());
}

} // namespace
} // namespace ship::testing
