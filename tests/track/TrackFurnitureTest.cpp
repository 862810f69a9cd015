/*
 * Checks how objects that stand on or along a track find their place: signs and rows of copies,
 * boost pads, banners, the start gate and the targets of a fork. Most tests build one flat piece
 * starting at the origin, attach a component to it and compare positions worked out from the
 * piece's length and width. Distances and lateral positions on a placement are fractions, so 0.5
 * on a track 120 long is z = 60. Track width runs along x, with the right edge at positive x.
 */
#include "TrackFixture.h"

#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <track/AreaObjectPlacement.h>
#include <track/BezierTargetGenerator.h>
#include <track/ObjectPlacement.h>
#include <track/ObjectSpawner.h>
#include <track/StartFinishBanner.h>
#include <track/StartFinishBannerSimple.h>
#include <track/TargetPiecePoints.h>

#include <gtest/gtest.h>

#include <vector>

namespace track {
namespace {

using engine::Vector3;

// Compares each axis on its own, so a failure names the coordinate that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TrackFurnitureTest : public testing::TrackFixture {
protected:
    // A flat straight start piece along +z, `width` wide, built.
    TrackBuilder* FlatPiece(float length, float width) {
        MasterTrackBuilder* master = Master();
        TrackBuilder* piece = Piece(master, "start", true);
        Straight(piece, length, width);
        // The piece is built directly, without a race build, so that its curve definition exists
        // before any furniture asks for it.
        piece->BuildTrackFromCurves(20.0f);
        return piece;
    }
    // A template to copy from: the spawning components make their own instances of it.
    static engine::GameObject* Post() {
        engine::GameObject* post = engine::GameObject::CreateTemplate("post");
        post->AddComponent<engine::MeshFilter>();
        return post;
    }
};

TEST_F(TrackFurnitureTest, PlacementOnTheTopFaceStandsAboveTheMiddleFacingAlongTheTrack) {
    TrackBuilder* piece = FlatPiece(120.0f, 10.0f);
    engine::GameObject* object = engine::GameObject::Create("sign");
    auto* placement = object->AddComponent<ObjectPlacement>();
    // Init places the object at once. Lateral 0.5 on a width of 10 is the middle, x = 5 - 0.5 × 10
    // = 0, and the height of 0.1 is added upwards.
    placement->Init(piece, false, 0.0f, 0.5f, 0.1f, ObjectPlacement::TrackSurface::TopSurface);
    ExpectNear(object->transform().Position(), {0.0f, 0.1f, 0.0f});
    ExpectNear(object->transform().Forward(), {0, 0, 1});
    ExpectNear(object->transform().Up(), {0, 1, 0});
    // Lateral 0 is the right edge on the top face; the lower faces hang below it.
    placement->LateralPosition = 0.0f;
    placement->HeightAboveTrack = 0.0f;
    // Changing the fields moves nothing by itself; SetPosition works the place out again from
    // their current values.
    placement->SetPosition();
    ExpectNear(object->transform().Position(), {5, 0, 0});
    placement->trackSurface = ObjectPlacement::TrackSurface::BottomSurface;
    placement->SetPosition();
    // The bottom face runs from (1, -8) to (-7, -26) across the underside: its normal is
    // tangent × (A - B) = +z × (8, 18, 0).
    ExpectNear(object->transform().Position(), {1, -8, 0});
    // Worked out, (0, 0, 1) × (8, 18, 0) is (-18, 8, 0), which is then scaled to length 1 because
    // Up is a unit vector.
    ExpectNear(object->transform().Up(), Vector3{-18, 8, 0}.Normalized());
}

// Furniture keeps the points of its piece while nothing changes, and takes them again after a rebuild,
// after a move to another piece, and from a piece it had to build itself.
TEST_F(TrackFurnitureTest, TheTargetPieceIsTakenAgainAfterARebuildOrAMove) {
    TrackBuilder* first = FlatPiece(120.0f, 10.0f);
    TargetPiecePoints target;
    // Remembered to tell one build from the next. After the rebuild below it is compared as an
    // address only and not read through.
    const curves::CurveDefinition* kept = target.Follow(*first).get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(target.Follow(*first).get(), kept);

    first->BuildTrackFromCurves(20.0f);
    EXPECT_EQ(target.Follow(*first).get(), first->GetCurveDefinition());
    // A rebuild makes a new definition instead of refilling the old one, so furniture that held on
    // to the old points would stand on a track that is gone.
    EXPECT_NE(first->GetCurveDefinition(), kept);

    TrackBuilder* unbuilt = Piece(Master("Other", false), "other");
    Straight(unbuilt, 60.0f);
    // Proves that the piece has no points yet, so the definition found after the next call was
    // made by Follow.
    ASSERT_EQ(unbuilt->GetCurveDefinition(), nullptr);
    const curves::CurveDefinition* other = target.Follow(*unbuilt).get();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other, unbuilt->GetCurveDefinition());
    // Going back to the first piece must give that piece's points again and not those of the piece
    // followed last.
    EXPECT_EQ(target.Follow(*first).get(), first->GetCurveDefinition());
}

TEST_F(TrackFurnitureTest, CopiesSpreadSidewaysByCount) {
    TrackBuilder* piece = FlatPiece(120.0f, 10.0f);
    engine::GameObject* post = Post();
    struct Case {
        int count;
        std::vector<float> offsets;
    };
    // The offsets fit (i - Count / 2) × Spacing: with 3 copies 2 apart, -1.5 × 2 = -3, then -1 and
    // 1. The row therefore sits half a spacing to the left of centred. A count of 0 still gives
    // one copy, right on the spot.
    for (const Case& row : {Case{0, {0.0f}}, Case{1, {-1.0f}}, Case{3, {-3.0f, -1.0f, 1.0f}}}) {
        SCOPED_TRACE(row.count);
        engine::GameObject* object = engine::GameObject::Create("row");
        auto* placement = object->AddComponent<ObjectPlacement>();
        // What to spawn, how many and how far apart are set before Init, since the copies are
        // counted straight after it.
        placement->ObjectToSpawn = post;
        placement->Count = row.count;
        placement->Spacing = 2.0f;
        placement->Init(piece, false, 0.5f, 0.5f, 0.0f, ObjectPlacement::TrackSurface::TopSurface);
        ASSERT_EQ(object->transform().ChildCount(), static_cast<int>(row.offsets.size()));
        for (std::size_t i = 0; i < row.offsets.size(); ++i) {
            // The object's right is +x on a track running along +z.
            ExpectNear(object->transform().GetChild(static_cast<int>(i))->Position(), {row.offsets[i], 0.0f, 60.0f});
        }
    }
}

TEST_F(TrackFurnitureTest, ABoostPadWritesZonesOnTheCoveredPointsAndTheOneBefore) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "start", true);
    Straight(piece, 120.0f, 10.0f);
    // The pad has to be a child of the piece before the build, because it is the build that fills
    // in its TargetCurve, lays out its area and writes its zones.
    engine::GameObject* padObject = engine::GameObject::Create("boost", &piece->transform());
    auto* pad = padObject->AddComponent<AreaObjectPlacement>();
    pad->StartDistance = 0.2f;
    pad->EndDistance = 0.4f;
    // A width of 4 around lateral position 2 reaches from 2 - 2 = 0 to 2 + 2 = 4, the two edges
    // expected on the area points and in the zones.
    pad->LateralPosition = 2.0f;
    pad->Width = 4.0f;
    piece->BuildTrackFromCurves(20.0f);

    EXPECT_EQ(pad->TargetCurve, piece);
    ASSERT_EQ(pad->AreaDefinition().size(), 2u);
    for (const auto& padPoint : pad->AreaDefinition()) {
        EXPECT_EQ(padPoint->leftWidth, 0.0f);
        EXPECT_EQ(padPoint->rightWidth, 4.0f);
        // The pad's own points stay without zones; the boost is recorded on the points of the
        // piece.
        EXPECT_TRUE(padPoint->collisionZones().empty());
    }
    // The ends are fractions of the piece's length of 120: 0.2 gives 24 and 0.4 gives 48.
    EXPECT_NEAR(pad->AreaDefinition().front()->cumDist, 24.0f, 1e-3f);
    EXPECT_NEAR(pad->AreaDefinition().back()->cumDist, 48.0f, 1e-3f);

    // Points at cumDist 0, 30, 60, 90, 120: the one at 30 lies inside, the one at 0 just before.
    const auto& points = piece->GetCurveDefinition()->curvePoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& zones = points[i]->collisionZones();
        // Points 2 to 4 lie at 60, 90 and 120, past the pad's end at 48.
        if (i >= 2) {
            EXPECT_TRUE(zones.empty());
            continue;
        }
        ASSERT_EQ(zones.size(), 1u);
        EXPECT_EQ(zones[0].areaType, curves::CollisionZone::AreaType::Boost);
        EXPECT_EQ(zones[0].leftWidth, 0.0f);
        EXPECT_EQ(zones[0].rightWidth, 4.0f);
        // Both edges are exclusive: 1 is covered, while 0 and 4, exactly on the edges, are not.
        EXPECT_TRUE(zones[0].Covers(1.0f));
        EXPECT_FALSE(zones[0].Covers(0.0f));
        EXPECT_FALSE(zones[0].Covers(4.0f));
    }
    // At race time the pad shows its sparks, emitted from its strip.
    ASSERT_EQ(padObject->transform().ChildCount(), 1);
    EXPECT_EQ(padObject->transform().Position(), Vector3::Zero());
}

TEST_F(TrackFurnitureTest, BannerColumnsFollowTheTrackWidth) {
    struct Case {
        float width;
        int triangles;
    };
    // At a width of 10 the banner has no triangles but must still have a mesh, which is asserted
    // for all three rows before the triangles are counted.
    for (const Case& row : {Case{25.0f, 4}, Case{10.0f, 0}, Case{40.0f, 6}}) {
        SCOPED_TRACE(row.width);
        TrackBuilder* piece = FlatPiece(300.0f, row.width);
        engine::GameObject* object = engine::GameObject::Create("banner");
        auto* banner = object->AddComponent<StartFinishBanner>();
        banner->Track = piece;
        banner->GenerateBanner();
        const auto& mesh = object->GetComponent<engine::MeshFilter>()->mesh;
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(static_cast<int>(mesh->GetTriangles().size()), 3 * row.triangles);
        for (int t = 0; t < row.triangles; ++t) {
            // Reads the first vertex of triangle t, which takes each triangle to have three
            // vertices of its own in order: triangle 3 starts at vertex 9. Light and dark
            // triangles alternate, beginning with a light one.
            float grey = mesh->colors()[static_cast<std::size_t>(3 * t)].r;
            if (t % 2 == 0) {
                EXPECT_GE(grey, 0.85f);
            } else {
                EXPECT_LE(grey, 0.0015f);
            }
        }
        if (row.triangles > 0) {
            // The lower row hangs 20 above the sixth point of the piece.
            const float z = piece->GetCurveDefinition()->curvePoints[5]->position.z;
            EXPECT_NEAR(mesh->vertices()[2].y, 20.0f, 1e-4f);
            EXPECT_NEAR(mesh->vertices()[2].z, z, 1e-3f);
        }
    }
}

TEST_F(TrackFurnitureTest, StartGateStretchesToTheTrackAndTilesItsChequer) {
    TrackBuilder* piece = FlatPiece(200.0f, 24.0f);
    // The loaded resource is instantiated first, so the scaling below is done on a copy.
    engine::GameObject* gate = engine::Instantiate(*engine::Resources::Load("TrackFurniture/StartFinishBanner"));
    auto* banner = gate->GetComponent<StartFinishBannerSimple>();
    ASSERT_NE(banner, nullptr);
    banner->Init(piece);
    // The holder is stretched along x only, by the full track width of 24. The chequer then
    // repeats 3 times, one repeat for each 8 units, so its squares are not stretched along with
    // it.
    EXPECT_EQ(banner->BannerHolder->transform().LocalScale(), (Vector3{24.0f, 1.0f, 1.0f}));
    ASSERT_EQ(banner->BannerRenderers.size(), 1u);
    EXPECT_EQ(banner->BannerRenderers[0]->material()->GetTextureScale(engine::Material::kMainTexture),
              (engine::Vector2{3.0f, 1.0f}));
    EXPECT_NEAR(gate->transform().Position().x, 0.0f, 1e-3f);
}

TEST_F(TrackFurnitureTest, SpawnerFillsEveryPlacementUnderIt) {
    TrackBuilder* piece = FlatPiece(120.0f, 10.0f);
    engine::GameObject* spawnerObject = engine::GameObject::Create("pickups");
    auto* spawner = spawnerObject->AddComponent<ObjectSpawner>();
    spawner->ObjectToSpawn = Post();
    std::vector<ObjectPlacement*> rows;
    for (float distance : {0.25f, 0.75f}) {
        engine::GameObject* row = engine::GameObject::Create("row", &spawnerObject->transform());
        auto* placement = row->AddComponent<ObjectPlacement>();
        placement->Count = 3;
        placement->Spacing = 4.0f;
        // No object to spawn is set on the row, so Init settles only its place; the copies have to
        // come from the spawner above it.
        placement->Init(piece, false, distance, 0.5f, 1.0f, ObjectPlacement::TrackSurface::TopSurface);
        rows.push_back(placement);
    }
    spawner->Start();
    for (ObjectPlacement* row : rows) {
        ASSERT_EQ(row->transform().ChildCount(), 3);
        // Measured from the row itself, so both rows can share the numbers: 3 copies 4 apart start
        // at -1.5 × 4 = -6 and end at 2.
        ExpectNear(row->transform().GetChild(0)->Position() - row->transform().Position(), {-6, 0, 0});
        ExpectNear(row->transform().GetChild(2)->Position() - row->transform().Position(), {2, 0, 0});
    }
}

// Track files carry no poses for furniture: rows filled by a spawner stand on their piece once the
// scene starts, whichever of them starts first.
TEST_F(TrackFurnitureTest, FurnitureFromAFileStandsOnItsPieceWhenTheSceneStarts) {
    TrackBuilder* piece = FlatPiece(120.0f, 10.0f);
    engine::GameObject* spawnerObject = engine::GameObject::Create("pickups");
    spawnerObject->AddComponent<ObjectSpawner>()->ObjectToSpawn = Post();
    engine::GameObject* row = engine::GameObject::Create("row", &spawnerObject->transform());
    auto* placement = row->AddComponent<ObjectPlacement>();
    // Fields are set directly and Init is not called, just as after loading a file, so the row has
    // no pose until the starts run.
    placement->TargetCurve = piece;
    placement->Distance = 0.5f;
    placement->LateralPosition = 0.5f;
    placement->HeightAboveTrack = 1.0f;
    placement->Count = 2;
    placement->Spacing = 4.0f;
    world.RunStarts();
    // Lateral 0.5 is the middle, the height is 1, and half of 120 is 60.
    ExpectNear(row->transform().Position(), {0, 1, 60});
    EXPECT_FALSE(placement->ContinuousUpdate);
    // Exactly 2, not 4: the spawner and the placement both start, yet the copies must not be made
    // twice.
    ASSERT_EQ(row->transform().ChildCount(), 2);
    ExpectNear(row->transform().GetChild(0)->Position(), {-4, 1, 60});
}

TEST_F(TrackFurnitureTest, BezierTargetsSpreadAcrossTheirLanes) {
    engine::GameObject* object = engine::GameObject::Create("fork");
    object->transform().SetPosition({10, 0, 0});
    auto* targets = object->AddComponent<BezierTargetGenerator>();
    targets->widthes = {2.0f, 2.0f};
    targets->offset = 2.0f;
    // Two lanes 2 wide lie side by side around x = 10, so their middles are 1 to either side, at 9
    // and 11.
    targets->Update();
    ASSERT_EQ(targets->TargetPoints().size(), 2u);
    ExpectNear(targets->TargetPoints()[0]->transform().Position(), {9, 0, 0});
    ExpectNear(targets->TargetPoints()[1]->transform().Position(), {11, 0, 0});
    EXPECT_EQ(targets->TargetPoints()[1]->name, "fork_point01");
    // A weak reference, so it can show that the second target was destroyed when its lane was
    // removed and not merely dropped from the list.
    engine::WeakRef<engine::GameObject> second = targets->TargetPoints()[1];
    targets->widthes = {2.0f};
    targets->Update();
    EXPECT_EQ(targets->TargetPoints().size(), 1u);
    EXPECT_FALSE(second);
}

} // namespace
} // namespace track
