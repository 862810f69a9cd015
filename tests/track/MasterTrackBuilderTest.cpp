/*
 * Builds small piece graphs through MasterTrackBuilder and checks what comes out: positions,
 * links, graph layers, landing boxes, jump markers, and the errors for graphs that cannot be laid
 * out. A test makes pieces with the fixture's helpers, adds segments, joins the pieces through
 * exitTrackBuilders and then calls BuildTracks, which gives the pieces their curve definitions.
 * The exits must be set before that call because the layout follows them. Tests that loop over
 * variants destroy the master at the end of a pass, so the next pass starts with a new tree.
 */
#include "TrackFixture.h"

#include <engine/log/Log.h>
#include <engine/physics/BoxCollider.h>
#include <mesh/CollisionMesh.h>
#include <track/JumpWarning.h>
#include <track/TrackValidation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace track {
namespace {

using engine::Vector3;

class MasterTrackBuilderTest : public testing::TrackFixture {};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Needs a built piece: before the build there is no curve definition to read.
Vector3 Start(const TrackBuilder* piece) {
    return piece->GetCurveDefinition()->curvePoints.front()->position;
}
// Edges are compared as well as centres because pieces of different width can meet edge to edge
// while their centres differ.
Vector3 LeftEdgeAtStart(const TrackBuilder* piece) {
    const curves::CurvePoint& p = *piece->GetCurveDefinition()->curvePoints.front();
    return p.position + p.left * p.leftWidth;
}
Vector3 LeftEdgeAtEnd(const TrackBuilder* piece) {
    const curves::CurvePoint& p = *piece->GetCurveDefinition()->curvePoints.back();
    return p.position + p.left * p.leftWidth;
}

// S forks into A and B (B shorter), both merge into C, which closes the lap back into S.
TEST_F(MasterTrackBuilderTest, ForkAndMergeGraphGetsItsLayersPositionsAndLinks) {
    // The same graph is built with and without the start segment. The two passes expect different
    // values just for S's start flag and S's layer.
    for (bool containsStart : {true, false}) {
        SCOPED_TRACE(containsStart);
        MasterTrackBuilder* master = Master("Track", containsStart);
        TrackBuilder* s = Piece(master, "S", true);
        TrackBuilder* a = Piece(master, "A");
        TrackBuilder* b = Piece(master, "B");
        TrackBuilder* c = Piece(master, "C");
        Straight(s, 100.0f);
        Straight(a, 100.0f);
        Straight(b, 60.0f);
        Straight(c, 80.0f);
        s->exitTrackBuilders = {a, b};
        a->exitTrackBuilders = {c};
        b->exitTrackBuilders = {c};
        c->exitTrackBuilders = {s};

        engine::LogCapture log;
        master->BuildTracks(false);
        // Layers are counted beyond the start: A and B form the first, C the second.
        EXPECT_TRUE(log.Contains("Number of layers: 2"));
        EXPECT_EQ(master->GetStartTrackBuilder(), s);
        EXPECT_EQ(master->GetStartSegment(), s->GetCurveDefinition());
        EXPECT_EQ(s->GetCurveDefinition()->isStartSegment, containsStart);

        // A starts on S's end with its left edge on S's left edge; B lies 10 to the right of A; C
        // continues from A, the leftmost of its parents.
        ExpectNear(LeftEdgeAtStart(a), LeftEdgeAtEnd(s));
        ExpectNear(Start(a), {0, 0, 100});
        ExpectNear(Start(b), {10, 0, 100});
        // A ends at 100 + 100 = 200 and B at 100 + 60 = 160, so C's z tells which parent it
        // follows.
        ExpectNear(Start(c), {0, 0, 200});
        ExpectNear(LeftEdgeAtStart(c), LeftEdgeAtEnd(a));

        using Children = std::vector<curves::CurveDefinition*>;
        // Vector equality compares element by element, so the links must also keep the order of
        // exitTrackBuilders.
        EXPECT_EQ(s->GetCurveDefinition()->childCurveDefinitions,
                  (Children{a->GetCurveDefinition(), b->GetCurveDefinition()}));
        EXPECT_EQ(a->GetCurveDefinition()->childCurveDefinitions, (Children{c->GetCurveDefinition()}));
        EXPECT_EQ(b->GetCurveDefinition()->childCurveDefinitions, (Children{c->GetCurveDefinition()}));
        EXPECT_EQ(c->GetCurveDefinition()->childCurveDefinitions, (Children{s->GetCurveDefinition()}));
        EXPECT_EQ(a->GetCurveDefinition()->graphLayer, 1);
        EXPECT_EQ(b->GetCurveDefinition()->graphLayer, 1);
        EXPECT_EQ(c->GetCurveDefinition()->graphLayer, 2);
        // The lap reaches S again after C. As the start segment it keeps layer 0; otherwise it
        // takes the layer after the last one, 2 + 1 = 3.
        EXPECT_EQ(s->GetCurveDefinition()->graphLayer, containsStart ? 0 : 3);
        engine::DestroyImmediate(&master->gameObject());
    }
}

// Two lanes round a right bend, side by side, merge into C: C lies midway between their ends, so that
// each lane's surface is inside C's. Across the bend's end the lanes start level with each other;
// only their ends tell which lane is on the left (the inner lane comes first in the hierarchy, so a
// tie broken by it would lay C beside the wrong lane).
TEST_F(MasterTrackBuilderTest, LanesRoundABendMergeMidwayBetweenTheirEnds) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* s = Piece(master, "S", true);
    TrackBuilder* inner = Piece(master, "Inner");
    TrackBuilder* outer = Piece(master, "Outer");
    TrackBuilder* c = Piece(master, "C");
    Straight(s, 100.0f, 20.0f);
    // Side by side, radii of 105 and 95 turn about one centre, so the lanes end 10 apart and C's
    // middle belongs 5 from either end.
    Bend(outer, 105.0f, 90.0f);
    Bend(inner, 95.0f, 90.0f);
    Straight(c, 80.0f, 20.0f);
    s->exitTrackBuilders = {outer, inner};
    outer->exitTrackBuilders = {c};
    inner->exitTrackBuilders = {c};
    c->exitTrackBuilders = {s};

    engine::LogCapture log;
    master->BuildTracks(false);
    const curves::CurvePoint& outerEnd = *outer->GetCurveDefinition()->curvePoints.back();
    const curves::CurvePoint& innerEnd = *inner->GetCurveDefinition()->curvePoints.back();
    ExpectNear(Start(c), (outerEnd.position + innerEnd.position) * 0.5f, 1e-2f);
    ExpectNear(LeftEdgeAtStart(c), LeftEdgeAtEnd(outer), 1e-2f);
    std::vector<std::string> joins = TrackValidation::ValidateJoins(*master);
    // After a quarter turn C heads away from S, so the graph closes but the layout does not. That
    // join is left out of the comparison, and no other join may be reported.
    std::erase_if(joins, [](const std::string& line) { return line.starts_with("C -> S"); });
    EXPECT_EQ(joins, std::vector<std::string>{});
    engine::DestroyImmediate(&master->gameObject());
}

TEST_F(MasterTrackBuilderTest, ASinglePieceLoopingIntoItself) {
    for (bool containsStart : {true, false}) {
        SCOPED_TRACE(containsStart);
        MasterTrackBuilder* master = Master("Ring", containsStart);
        TrackBuilder* ring = Piece(master, "ring", true);
        // Four bends of 90 degrees with one radius add up to a full circle, so the end of the
        // piece meets its own start.
        for (int i = 0; i < 4; ++i) {
            Bend(ring, 100.0f, 90.0f);
        }
        ring->exitTrackBuilders = {ring};
        engine::LogCapture log;
        master->BuildTracks(false);
        // The start is the sole piece, so no layer lies beyond it and there is nothing to join.
        EXPECT_TRUE(log.Contains("Number of layers: 0"));
        EXPECT_FALSE(log.Contains("Joining layers"));
        curves::CurveDefinition* piece = ring->GetCurveDefinition();
        EXPECT_EQ(piece->childCurveDefinitions, std::vector<curves::CurveDefinition*>{piece});
        // The rule is the same as for a longer lap: the start segment keeps 0, otherwise the layer
        // is one past the last, 0 + 1 = 1.
        EXPECT_EQ(piece->graphLayer, containsStart ? 0 : 1);
        // Four quarter circles close the ring.
        ExpectNear(piece->curvePoints.back()->position, piece->curvePoints.front()->position, 0.05f);
        engine::DestroyImmediate(&master->gameObject());
    }
}

TEST_F(MasterTrackBuilderTest, WithoutJumpsNoSegmentKeepsItsLandingBoxes) {
    // A segment's boxes sit on a child the build makes, or on a collision mesh a track file put on the
    // segment object itself: either way the boxes go and the segment stays.
    for (bool meshOnTheSegment : {false, true}) {
        SCOPED_TRACE(meshOnTheSegment);
        MasterTrackBuilder* master = Master();
        TrackBuilder* s = Piece(master, "S", true);
        TrackBuilder* a = Piece(master, "A");
        Straight(s, 100.0f);
        Curve* segment = Straight(a, 100.0f);
        if (meshOnTheSegment) {
            // Here the mesh shares its object with the Curve, so removing the boxes by destroying
            // their object would take the segment away too.
            segment->gameObject().AddComponent<mesh::CollisionMesh>();
        }
        s->exitTrackBuilders = {a};
        a->exitTrackBuilders = {s};
        master->BuildTracks(false);
        EXPECT_TRUE(master->GetComponentsInChildren<mesh::CollisionMesh>().empty());
        EXPECT_TRUE(master->GetComponentsInChildren<engine::BoxCollider>().empty());
        EXPECT_TRUE(master->GetComponentsInChildren<JumpWarning>().empty());
        // Pointer equality shows that the piece still holds the very segment it was given, not a
        // replacement.
        ASSERT_EQ(a->GetCurves(), std::vector<Curve*>{segment});
        // No child may remain: the one the build makes has to go as a whole, not just lose its
        // boxes.
        EXPECT_EQ(segment->transform().ChildCount(), 0);
        engine::DestroyImmediate(&master->gameObject());
    }
}

TEST_F(MasterTrackBuilderTest, AJumpKeepsTheBoxesAndMarksTheTakeOffAndTheLanding) {
    MasterTrackBuilder* master = Master();
    TrackBuilder* s = Piece(master, "S", true);
    TrackBuilder* ramp = Piece(master, "ramp");
    Straight(s, 100.0f);
    Straight(ramp, 60.0f);
    Curve* lip = Straight(ramp, 40.0f);
    s->exitTrackBuilders = {ramp};
    ramp->exitTrackBuilders = {s};
    // The landing piece belongs to a second master and loops into itself. jumpChildren is what
    // ties the ramp to it; it is not among the ramp's exits.
    MasterTrackBuilder* landingTrack = Master("Landing", false);
    TrackBuilder* landing = Piece(landingTrack, "landing", true);
    Straight(landing, 100.0f);
    landing->exitTrackBuilders = {landing};
    ramp->jumpChildren = {landing};

    // The jump runs from a piece of one track to a piece of the other, so both tracks have their
    // curves before BuildJumpLandings is called.
    master->BuildTracks(false);
    landingTrack->BuildTracks(false);
    master->BuildJumpLandings();
    // One collision mesh for a segment: S has one and the ramp two, which makes three. The landing
    // track is not under this master and does not count.
    EXPECT_EQ(master->GetComponentsInChildren<mesh::CollisionMesh>().size(), 3u);
    std::vector<JumpWarning*> warnings = master->GetComponentsInChildren<JumpWarning>();
    ASSERT_EQ(warnings.size(), 1u);
    // The ramp has two segments, and the warning must hang on the last one, where the cars leave
    // the track.
    EXPECT_EQ(warnings[0]->transform().Parent(), &lip->transform());
    EXPECT_EQ(warnings[0]->gameObject().name, "jumpWarning");
    // The landing marker is made under the other track, so the search starts from landingTrack.
    std::vector<JumpLanding*> landings = landingTrack->GetComponentsInChildren<JumpLanding>();
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0]->gameObject().name, "jumpLanding");
    // Both markers are drawn in world space from the origin.
    EXPECT_EQ(warnings[0]->transform().Position(), Vector3::Zero());
    EXPECT_EQ(landings[0]->transform().Position(), Vector3::Zero());
}

TEST_F(MasterTrackBuilderTest, BrokenGraphsStopWithAnErrorLine) {
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& row : {Case{"no start", "Start Node not set."},
                            Case{"loop avoiding the start", "loop that never passes the start: A, B"}}) {
        SCOPED_TRACE(row.name);
        MasterTrackBuilder* master = Master();
        // Both cases use one graph: S to A, A to B, B back to A. Without the start flag the build
        // has nowhere to begin; with it, the loop of A and B can be entered from S but never leads
        // back to S.
        TrackBuilder* s = Piece(master, "S", std::string(row.name) != "no start");
        TrackBuilder* a = Piece(master, "A");
        TrackBuilder* b = Piece(master, "B");
        for (TrackBuilder* piece : {s, a, b}) {
            Straight(piece, 60.0f);
        }
        s->exitTrackBuilders = {a};
        a->exitTrackBuilders = {b};
        b->exitTrackBuilders = {a};
        engine::LogCapture log;
        master->BuildTracks(false);
        EXPECT_EQ(log.Count(engine::Log::Level::Error, row.message), 1);
        // The error ends the build before A gets a curve definition, so a refused graph can be
        // told by the null.
        EXPECT_EQ(a->GetCurveDefinition(), nullptr);
        engine::DestroyImmediate(&master->gameObject());
    }
}

} // namespace
} // namespace track
