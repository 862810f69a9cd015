/*
 * Builds small tracks in code and checks what is reported about them: the kind of problem, the
 * object it sits on and the place. A test hangs its track objects under one root, lists them in
 * masters, links the pieces and only then builds, because the findings and the overlay are asked
 * for after a build. Objects are named by their path from the root, such as /t/Track/S. Expected
 * positions follow from the segment lengths, since a track starts at its object's position and
 * runs along +z.
 */
#include "TrackFixture.h"

#include <track/RaceTrackBuild.h>
#include <track/TrackFindings.h>
#include <track/TrackValidation.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace track {
namespace {

using engine::Vector3;
using Kind = TrackFinding::Kind;

// The using lines make the fixture's protected helpers public, so that the lambdas of the case
// table can call them on the TrackFindingsTest they are handed.
class TrackFindingsTest : public testing::TrackFixture {
public:
    using TrackFixture::Bend;
    using TrackFixture::Piece;
    using TrackFixture::Straight;

    // Track objects under one root "t", as a track resource holds them.
    MasterTrackBuilder* TrackObject(const std::string& name, bool containsStart, const Vector3& position = {}) {
        MasterTrackBuilder* master = Master(name, containsStart);
        master->transform().SetParent(&root->transform());
        // The root stays at the origin, so this position is also where the first piece of the
        // track starts; the expected coordinates rely on that.
        master->transform().SetPosition(position);
        // A build gets just the track objects listed here, in the order they were created; the
        // piece order expected of the overlay follows it.
        masters.push_back(master);
        return master;
    }
    std::vector<TrackFinding> Build() {
        RaceTrackBuild::Build(masters);
        // The limits are the defaults of ShipLimits, so changing those defaults can change which
        // findings the rows below expect.
        return TrackFindings::FindAfterBuild(*root, masters, ShipLimits{});
    }

    // A start piece whose end flies off towards the start of the landing track.
    void Jump(MasterTrackBuilder* track, MasterTrackBuilder* landing) {
        // The ramp gets no exit, so the jump is its one way on. The touchdown piece leads back to
        // itself, which closes the landing track into a loop of its own.
        TrackBuilder* takeOff = Piece(track, "Ramp", true);
        Straight(takeOff, 200.0f, 20.0f);
        TrackBuilder* touchdown = Piece(landing, "Touchdown", true);
        Straight(touchdown, 400.0f, 30.0f);
        touchdown->exitTrackBuilders = {touchdown};
        takeOff->jumpChildren = {touchdown};
    }

    // Base classes are constructed before this member, so the fixture's world already exists when
    // the root is created.
    engine::GameObject* root = engine::GameObject::Create("t");
    std::vector<MasterTrackBuilder*> masters;
};

TEST_F(TrackFindingsTest, EachSmallTrackShowsItsOneProblemWhereItIs) {
    // One row of the table: make puts the track together, kinds lists the exact findings in order,
    // and object, near and within locate the first one. A row without findings leaves the last
    // three blank, as they are not read then.
    struct Case {
        const char* name;
        std::function<void(TrackFindingsTest&)> make;
        std::vector<Kind> kinds;
        const char* object;
        Vector3 near;
        float within;
    };
    const std::vector<Case> cases = {
        {"a sound lap",
         [](TrackFindingsTest& t) {
             // The half circle ends beside the start, not on it, and still no finding is expected:
             // a gap at an exit is the business of ValidateJoins, tested further down.
             TrackBuilder* s = t.Piece(t.TrackObject("Track", true), "S", true);
             t.Straight(s, 200.0f, 20.0f);
             t.Bend(s, 120.0f, 180.0f, 20.0f);
             s->exitTrackBuilders = {s};
         },
         {},
         "",
         {},
         0.0f},
        {"a hairpin",
         [](TrackFindingsTest& t) {
             // The bend's centre is at (15, 0, 100), 15 to the right of the straight's end, so the
             // middle of the half circle is at (15, 0, 115), where the finding should point.
             TrackBuilder* s = t.Piece(t.TrackObject("Track", true), "S", true);
             t.Straight(s, 100.0f);
             t.Bend(s, 15.0f, 180.0f);
             s->exitTrackBuilders = {s};
         },
         {Kind::TightTurn},
         "/t/Track/S/bend1",
         {15.0f, 0.0f, 115.0f},
         2.0f},
        {"a lane for one ship",
         [](TrackFindingsTest& t) {
             // The narrow straight covers z = 100 to 180. Its middle is 140, and a tolerance of 45
             // accepts a point anywhere along it.
             TrackBuilder* s = t.Piece(t.TrackObject("Track", true), "S", true);
             t.Straight(s, 100.0f, 20.0f);
             t.Straight(s, 80.0f, 4.0f);
             s->exitTrackBuilders = {s};
         },
         {Kind::NarrowSpot},
         "/t/Track/S/straight1",
         {0.0f, 0.0f, 140.0f},
         45.0f},
        {"a landing track nothing jumps onto",
         [](TrackFindingsTest& t) {
             // The spare track closes on itself and has its own start piece, so its pieces are
             // linked; what makes P unreachable is that no piece has it as a jump child.
             TrackBuilder* s = t.Piece(t.TrackObject("Track", true), "S", true);
             t.Straight(s, 200.0f, 20.0f);
             s->exitTrackBuilders = {s};
             TrackBuilder* spare = t.Piece(t.TrackObject("Spare", false, {300.0f, 0.0f, 0.0f}), "P", true);
             t.Straight(spare, 100.0f, 20.0f);
             spare->exitTrackBuilders = {spare};
         },
         {Kind::UnreachablePiece},
         "/t/Spare/P",
         {300.0f, 0.0f, 0.0f},
         0.01f},
        {"a jump that comes down on its landing",
         [](TrackFindingsTest& t) {
             // The ramp ends at (0, 0, 200), so this landing starts 100 further on and 20 lower.
             t.Jump(t.TrackObject("Track", true), t.TrackObject("Landing", false, {0.0f, -20.0f, 300.0f}));
         },
         {},
         "",
         {},
         0.0f},
        {"a jump onto a shelf above the take-off",
         [](TrackFindingsTest& t) {
             // The same 100 ahead, but 50 higher than the take-off. The finding belongs to the
             // ramp and sits at its end, z = 200, not at the landing.
             t.Jump(t.TrackObject("Track", true), t.TrackObject("Landing", false, {0.0f, 50.0f, 300.0f}));
         },
         {Kind::ShortJump},
         "/t/Track/Ramp",
         {0.0f, 0.0f, 200.0f},
         0.01f},
        {"a jump whose landing lies off to the side",
         [](TrackFindingsTest& t) {
             // The drop and the distance ahead match the good jump; just the 200 sideways makes
             // this one miss.
             t.Jump(t.TrackObject("Track", true), t.TrackObject("Landing", false, {200.0f, -20.0f, 300.0f}));
         },
         {Kind::ShortJump},
         "/t/Track/Ramp",
         {0.0f, 0.0f, 200.0f},
         0.01f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // This world lasts for one row, so the root is created anew after it and masters is
        // emptied. Without that, Build would be handed pointers to track objects of the rows
        // before.
        engine::World caseWorld;
        TrackFindingsTest& test = *this;
        test.root = engine::GameObject::Create("t");
        test.masters.clear();
        row.make(test);
        const std::vector<TrackFinding> findings = test.Build();
        std::vector<Kind> kinds;
        for (const TrackFinding& finding : findings) {
            kinds.push_back(finding.kind);
        }
        // Whole lists are compared, so an extra finding fails a row just as a missing one does. A
        // mismatch ends the test here, and the message of the first finding shows what was
        // reported instead.
        ASSERT_EQ(kinds, row.kinds) << (findings.empty() ? "" : findings.front().message);
        if (!findings.empty()) {
            const TrackFinding& finding = findings.front();
            EXPECT_EQ(finding.object, row.object) << finding.message;
            EXPECT_LT(Vector3::Distance(finding.position, row.near), row.within) << finding.message;
            EXPECT_FALSE(finding.message.empty());
        }
    }
}

TEST_F(TrackFindingsTest, AJumpThatFallsShortPointsAtItsLanding) {
    Jump(TrackObject("Track", true), TrackObject("Landing", false, {0.0f, 50.0f, 300.0f}));
    const std::vector<TrackFinding> findings = Build();
    ASSERT_EQ(findings.size(), 1u);
    ASSERT_TRUE(findings[0].target.has_value());
    // The target is the far end of the problem: the start of the landing piece, while the
    // finding's own position stays at the take-off.
    EXPECT_LT(Vector3::Distance(*findings[0].target, {0.0f, 50.0f, 300.0f}), 0.01f);
    EXPECT_NE(findings[0].message.find("Touchdown"), std::string::npos) << findings[0].message;
}

// The checks' own lines land on the track: a path at the start of what it names, a join at the end of
// the piece pointing at its exit, and a line about no object stays where it was, whole.
TEST_F(TrackFindingsTest, ValidationLinesArePlacedOnTheObjectsTheyName) {
    MasterTrackBuilder* track = TrackObject("Track", true);
    TrackBuilder* s = Piece(track, "S", true);
    Straight(s, 200.0f);
    // A straight of 200 that exits into itself ends at z = 200 while its exit starts at z = 0,
    // which yields the single join problem asserted below.
    s->exitTrackBuilders = {s};
    RaceTrackBuild::Build(masters);
    std::vector<std::string> lines = TrackValidation::ValidateJoins(*track);
    ASSERT_EQ(lines.size(), 1u);
    // The part after # names a component. Placing the line should keep the object path, drop the
    // component and leave only the text after the colon as the message.
    lines.push_back("/t/Track/S/straight0#WidthFixed: a made-up problem");
    lines.push_back("t/orphan.glb: no object of the track refers to this baked body");
    // Results keep the order of the lines, so each index below matches the line of the same index.
    const std::vector<TrackFinding> placed = TrackFindings::PlaceProblems(*root, lines, Kind::Join);
    ASSERT_EQ(placed.size(), 3u);

    EXPECT_EQ(placed[0].object, "/t/Track/S");
    EXPECT_LT(Vector3::Distance(placed[0].position, {0.0f, 0.0f, 200.0f}), 0.01f);
    ASSERT_TRUE(placed[0].target.has_value());
    EXPECT_LT(Vector3::Distance(*placed[0].target, {0.0f, 0.0f, 0.0f}), 0.01f);
    // A find from the back limited to position 0 is a test for a prefix: the object's path must be
    // gone from the front of the message.
    EXPECT_EQ(placed[0].message.rfind("the exit to S starts", 0), 0u) << placed[0].message;

    EXPECT_EQ(placed[1].object, "/t/Track/S/straight0");
    EXPECT_EQ(placed[1].message, "a made-up problem");
    EXPECT_LT(Vector3::Distance(placed[1].position, {0.0f, 0.0f, 0.0f}), 0.01f);

    EXPECT_EQ(placed[2].object, "");
    EXPECT_EQ(placed[2].message, lines[2]);
}

// S forks into A and B, both merge into C, C closes the lap; C also jumps onto a landing track.
TEST_F(TrackFindingsTest, GraphOverlayShowsLayersForksMergesAndJumps) {
    MasterTrackBuilder* track = TrackObject("Track", true);
    TrackBuilder* s = Piece(track, "S", true);
    TrackBuilder* a = Piece(track, "A");
    TrackBuilder* b = Piece(track, "B");
    TrackBuilder* c = Piece(track, "C");
    for (TrackBuilder* piece : {s, a, b, c}) {
        Straight(piece, 100.0f);
    }
    s->exitTrackBuilders = {a, b};
    a->exitTrackBuilders = {c};
    b->exitTrackBuilders = {c};
    c->exitTrackBuilders = {s};
    MasterTrackBuilder* landing = TrackObject("Landing", false, {0.0f, -20.0f, 500.0f});
    // L is expected on layer 11, one above this value, and not on 3 as a count onwards from C
    // would give.
    landing->jumpLayer = 10;
    TrackBuilder* l = Piece(landing, "L", true);
    Straight(l, 100.0f);
    l->exitTrackBuilders = {l};
    c->jumpChildren = {l};
    RaceTrackBuild::Build(masters);

    const TrackGraphOverlay overlay = TrackFindings::GraphOverlay(*root, masters);
    std::vector<std::pair<std::string, int>> layers;
    for (const TrackGraphOverlay::Piece& piece : overlay.pieces) {
        layers.emplace_back(piece.object, piece.layer);
        EXPECT_GE(piece.line.size(), 2u);
    }
    EXPECT_EQ(layers,
              (std::vector<std::pair<std::string, int>>{
                  {"/t/Track/S", 0}, {"/t/Track/A", 1}, {"/t/Track/B", 1}, {"/t/Track/C", 2}, {"/t/Landing/L", 11}}));
    EXPECT_TRUE(overlay.pieces[0].isStart);

    using LinkKind = TrackGraphOverlay::LinkKind;
    // A link counts as a fork when its piece has several exits and as a merge when its target has
    // several entries. The jump counts for neither: C to S and L to itself both stay plain exits.
    std::vector<std::tuple<std::string, std::string, LinkKind>> links;
    for (const TrackGraphOverlay::Link& link : overlay.links) {
        links.emplace_back(link.from, link.to, link.kind);
    }
    EXPECT_EQ(links, (std::vector<std::tuple<std::string, std::string, LinkKind>>{
                         {"/t/Track/S", "/t/Track/A", LinkKind::Fork},
                         {"/t/Track/S", "/t/Track/B", LinkKind::Fork},
                         {"/t/Track/A", "/t/Track/C", LinkKind::Merge},
                         {"/t/Track/B", "/t/Track/C", LinkKind::Merge},
                         {"/t/Track/C", "/t/Track/S", LinkKind::Exit},
                         {"/t/Track/C", "/t/Landing/L", LinkKind::Jump},
                         {"/t/Landing/L", "/t/Landing/L", LinkKind::Exit}}));
    // Index 5 is the link from C to L in the list above, after two forks, two merges and the exit
    // that closes the lap.
    const TrackGraphOverlay::Link& jump = overlay.links[5];
    EXPECT_LT(Vector3::Distance(jump.end, {0.0f, -20.0f, 500.0f}), 0.01f);
    EXPECT_LT(Vector3::Distance(jump.start, c->GetCurveDefinition()->curvePoints.back()->position), 0.01f);
}

} // namespace
} // namespace track
