/*
 * Runs the track preview without a window: a session opens a track file, draws into an offscreen
 * target, and the tests compare the pixels, labels and session state that result. The fixture
 * writes edited copies of a shipped track over one file, so a second write plays the part of a
 * save in an editor, which the session notices on its next frame. A session must be opened before
 * anything is drawn, and an overlay switched on before the frame that should show it. The last two
 * tests cover parsing a pixel and starting the race, and need no renderer.
 */
#include <curves/CurveDefinition.h>
#include <engine/log/Log.h>
#include <engine/render/Camera.h>
#include <engine/render/RenderComponents.h>
#include <engine/render/Screen.h>
#include <engine/resources/Resources.h>
#include <engine/ui/UiComponents.h>
#include <track/StartPlace.h>

#include <PreviewProgram.h>
#include <PreviewSession.h>
#include <RaceLauncher.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <support/OffscreenGl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace preview {
namespace {

using halvane::test_support::OffscreenGl;

// The render target, the screen size and the pick positions all use this size, so a projected
// point can be compared with a pixel directly.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
// A fixed step, so what is drawn does not depend on how fast the machine runs the test.
constexpr float kFrame = 1.0f / 60.0f;

std::filesystem::path ShippedTrack(const std::string& id) {
    return engine::Resources::AssetsRoot() / "Tracks" / (id + ".json");
}

// Parsing throws on a missing or malformed file, which fails the test that asked for it.
nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream stream(path);
    return nlohmann::json::parse(stream);
}

// The components of the segment `segment` of piece `piece` of the tutorial's track object.
nlohmann::json& TutorialSegment(nlohmann::json& track, const std::string& piece, const std::string& segment) {
    // Walks the live document and returns a reference into it, so callers edit the track in place.
    // The first child of the root must be the track object, its children the pieces, and theirs
    // the segments.
    for (nlohmann::json& builder : track["children"][0]["children"]) {
        if (builder["name"] == piece) {
            for (nlohmann::json& part : builder["children"]) {
                if (part["name"] == segment) {
                    return part["components"];
                }
            }
        }
    }
    // A renamed piece or segment stops the test here, instead of letting it go on with an
    // unchanged track.
    throw std::runtime_error("no segment " + piece + "/" + segment + " in the tutorial");
}

// Changes the document in memory only; it reaches the session once the text is written to the
// file.
void SetWidth(nlohmann::json& track, const std::string& piece, const std::string& segment, float width) {
    for (nlohmann::json& component : TutorialSegment(track, piece, segment)) {
        if (component["type"] == "WidthFixed") {
            component["width"] = width;
        }
    }
}

// Counts pixels, not channels: the break leaves a pixel after its first channel that differs by
// more than 24, so a difference of 24 still counts as equal. Four bytes make a pixel and the
// fourth, alpha, is ignored. Where the sizes differ, only the part both pictures have is compared.
int DifferingPixels(const engine::Texture& a, const engine::Texture& b) {
    int differing = 0;
    for (std::size_t i = 0; i + 3 < a.pixels().size() && i + 3 < b.pixels().size(); i += 4) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            if (std::abs(int{a.pixels()[i + channel]} - int{b.pixels()[i + channel]}) > 24) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// Matches a part of a label, so a test can look for a layer without knowing which piece carries
// it.
bool HasLabel(const PreviewHud& hud, const std::string& fragment) {
    const std::vector<std::string> labels = hud.LabelTexts();
    return std::any_of(labels.begin(), labels.end(),
                       [&](const std::string& label) { return label.find(fragment) != std::string::npos; });
}

// A preview of one track file in a world of its own, drawn offscreen.
class PreviewSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (OffscreenGl::Renderer() == nullptr) {
            // Returns from SetUp and skips the test body, so a machine without an offscreen
            // renderer reports a skip, not a failure.
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
        engine::RegisterRenderComponents();
        engine::RegisterUiComponents();
        engine::Screen::SetSize(kWidth, kHeight);
        // The test's name is part of the path, so tests of this fixture that run at the same time
        // do not write over each other's track.
        _folder = std::filesystem::path(::testing::TempDir()) /
                  ("preview-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
                  "Tracks";
        std::filesystem::create_directories(_folder);
    }

    // A copy of the tutorial in the test's own folder, changed by `edit`.
    std::filesystem::path WriteTutorial(const std::function<void(nlohmann::json&)>& edit = {}) {
        nlohmann::json track = ReadJson(ShippedTrack("tutorial"));
        if (edit) {
            edit(track);
        }
        return Write(track.dump(1));
    }
    // Writes to the same file each time, which is how a test makes a save the open session can
    // notice. The stream is closed before the function returns, so the next frame finds the
    // complete text.
    std::filesystem::path Write(const std::string& text) {
        const std::filesystem::path file = _folder / "t.json";
        std::ofstream(file, std::ios::trunc) << text;
        return file;
    }

    // Replaces the session of an earlier call, so a reference returned before is then no longer
    // valid. The renderer is added before the first build, and the session is given a pointer to
    // the fixture's own target.
    PreviewSession& Open(const std::filesystem::path& file) {
        _session = std::make_unique<PreviewSession>(file.string());
        _session->AddRenderer(*OffscreenGl::Renderer(), &_target);
        _session->Rebuild();
        return *_session;
    }
    // Needs an open session. A save is picked up inside Frame, so a test that has just written the
    // file must draw before it looks at the result; one frame is enough for that.
    engine::Texture Draw(int frames = 2) {
        for (int frame = 0; frame < frames; ++frame) {
            _session->Frame(kFrame, false);
        }
        return OffscreenGl::Renderer()->ReadPixels(_target);
    }
    // Leaves the picture for a person to look at; no check here reads it back.
    static void Keep(const engine::Texture& picture, const std::string& name) {
        picture.SavePng(OffscreenGl::PicturePath(name));
    }

    std::filesystem::path _folder;
    // Declared before the session, so it outlives the session that was handed its address.
    engine::RenderTexture _target{kWidth, kHeight};
    std::unique_ptr<PreviewSession> _session;
};

TEST_F(PreviewSessionTest, WholeTrackThenItsGraph) {
    PreviewSession& session = Open(ShippedTrack("dockside_sprint"));
    ASSERT_TRUE(session.track.HasBuild()) << session.track.error();
    EXPECT_EQ(session.track.error(), "");
    const engine::Texture whole = Draw();
    Keep(whole, "preview_whole_track.png");
    // The whole lap is in the picture: the track's box lies inside the view.
    const engine::Camera& view = session.camera.camera();
    // The depth is checked along with x because a point behind the camera can also project to an x
    // within the width.
    for (const engine::Vector3& corner : {session.track.low(), session.track.high()}) {
        const engine::Vector3 screen = view.WorldToScreenPoint(corner);
        EXPECT_GT(screen.z, 0.0f);
        EXPECT_GE(screen.x, 0.0f);
        EXPECT_LE(screen.x, static_cast<float>(kWidth));
    }

    session.overlays.Show(PreviewOverlays::Layer::Graph, true);
    const engine::Texture graph = Draw();
    Keep(graph, "preview_graph_overlay.png");
    // The camera is not moved between the two pictures, so the difference comes from the overlay;
    // 400 is a small share of the 230400 pixels, as the graph is mostly thin marks.
    EXPECT_GT(DifferingPixels(whole, graph), 400);
    // Every piece is named with its layer; the jump's landing layer is the second track object's.
    EXPECT_TRUE(HasLabel(session.hud, "Grid (layer 0, start)"));
    EXPECT_TRUE(HasLabel(session.hud, "(layer 10)"));
}

TEST_F(PreviewSessionTest, EveryPieceIsLabelledOnceWhereItCanBeRead) {
    // The three stack lanes run side by side; the landing's last piece is renamed after a piece of the first
    // track object.
    std::ifstream shipped(ShippedTrack("dockside_sprint"));
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // The name, the exit that refers to it and the full path must change together, or the renamed
    // piece would be left with references to a name that no longer exists. Each pair replaces the
    // first match only.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"name\": \"Return\"", "\"name\": \"Wharf\""},
                                   {"\"../Return\"", "\"../Wharf\""},
                                   {"/dockside_sprint/Landing/Return", "/dockside_sprint/Landing/Wharf"}}) {
        const std::size_t at = text.find(from);
        // The search is for exact text, spacing included, so a shipped file laid out differently
        // fails here and not later with a puzzling label.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    PreviewSession& session = Open(Write(text));
    ASSERT_TRUE(session.track.HasBuild()) << session.track.error();
    session.overlays.Show(PreviewOverlays::Layer::Graph, true);
    Keep(Draw(), "preview_graph_labels_apart.png");

    const std::vector<std::string> labels = session.hud.LabelTexts();
    // Two pieces are now called Wharf, so their labels carry the track object's name in front,
    // while a name used once, such as StackA, stands alone.
    for (const char* expected : {"StackA (layer 2)", "StackB (layer 2)", "StackC (layer 2)", "Track/Wharf (layer 3)",
                                 "Landing/Wharf (layer 12)"}) {
        // Compares whole labels, unlike HasLabel, so a longer label that contains this one does
        // not count.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), expected), 1) << expected;
    }
    const std::vector<PreviewHud::LabelBox>& boxes = session.hud.labelBoxes();
    // Labels and boxes are matched by index below, so unequal lengths must end the test first.
    ASSERT_EQ(boxes.size(), labels.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << labels[i] << " covers " << labels[j];
        }
    }
}

TEST_F(PreviewSessionTest, FindingsMarkerStandsWhereTheTrackIsTooNarrow) {
    PreviewSession& session = Open(WriteTutorial([](nlohmann::json& t) { SetWidth(t, "Back", "backStraight", 1.5f); }));
    ASSERT_TRUE(session.track.HasBuild()) << session.track.error();
    session.overlays.Show(PreviewOverlays::Layer::Findings, true);
    const engine::Texture picture = Draw();
    Keep(picture, "preview_findings_marker.png");

    const std::vector<track::TrackFinding>& findings = session.overlays.findings();
    auto narrow = std::find_if(findings.begin(), findings.end(), [](const track::TrackFinding& finding) {
        return finding.kind == track::TrackFinding::Kind::NarrowSpot;
    });
    // Ends the test when nothing was found, since the iterator is dereferenced below.
    ASSERT_NE(narrow, findings.end());
    EXPECT_EQ(narrow->object, "/tutorial/Track/Back/backStraight");
    EXPECT_TRUE(HasLabel(session.hud, "narrow spot"));
    // The marker's cross is drawn at the place, in the findings' red.
    const engine::Vector3 at = session.camera.camera().WorldToScreenPoint(narrow->position);
    int red = 0;
    // Searches a square of 9 by 9 pixels around the projected place, as the marker's thin lines
    // may fall a pixel or so to either side. The bounds check keeps a place near the border from
    // reading outside the picture.
    for (int y = static_cast<int>(at.y) - 4; y <= static_cast<int>(at.y) + 4; ++y) {
        for (int x = static_cast<int>(at.x) - 4; x <= static_cast<int>(at.x) + 4; ++x) {
            if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
                const engine::Color pixel = picture.GetPixel(x, y);
                red += pixel.r > 0.7f && pixel.g < 0.5f && pixel.b < 0.5f ? 1 : 0;
            }
        }
    }
    EXPECT_GT(red, 0) << "no marker near pixel " << at.x << ", " << at.y;

    // Segments meet at their right edges and pieces meet their exits at their left edges, so the narrow first
    // segment moves the rest of the lap sideways by the width it lost, twice: the lap no longer closes, and the
    // join marker stands at that gap, on the piece whose end misses, naming the exit it misses.
    auto join = std::find_if(findings.begin(), findings.end(), [](const track::TrackFinding& finding) {
        return finding.kind == track::TrackFinding::Kind::Join;
    });
    ASSERT_NE(join, findings.end());
    EXPECT_EQ(join->object, "/tutorial/Track/South");
    EXPECT_NE(join->message.find("the exit to Grid starts"), std::string::npos) << join->message;
    ASSERT_TRUE(join->target);
    // The narrow segment keeps its left edge on the exit before it, which moves its centre by (36
    // - 1.5) / 2 = 17.25, and the next segment keeps to its right edge, which adds another 17.25.
    // Together that is the gap of 34.5.
    EXPECT_NEAR(engine::Vector3::Distance(join->position, *join->target), 36.0f - 1.5f, 0.1f);
    // South leads back to Grid, so the target of the join must be the first curve point of the
    // lap's start segment.
    EXPECT_NEAR(
        engine::Vector3::Distance(*join->target, session.track.start().startSegment->curvePoints.front()->position),
        0.0f, 0.01f);
}

TEST_F(PreviewSessionTest, SavedChangeIsRebuiltAndDrawn) {
    const std::filesystem::path file = WriteTutorial();
    PreviewSession& session = Open(file);
    // Set before the first picture, so both are taken from the same view and differ by the track
    // alone.
    session.camera.OrbitStart(session.track);
    const engine::Texture before = Draw();
    const int generation = session.track.generation();
    // The width is split evenly about the centre line: 36 wide gives 18 on the left, and the 80
    // saved below gives 40.
    EXPECT_FLOAT_EQ(session.track.start().startSegment->curvePoints.front()->leftWidth, 18.0f);

    WriteTutorial([](nlohmann::json& t) { SetWidth(t, "Grid", "grid", 80.0f); });
    const engine::Texture after = Draw(1);
    // Exactly one more: the save leads to a single rebuild.
    EXPECT_EQ(session.track.generation(), generation + 1);
    EXPECT_EQ(session.track.error(), "");
    EXPECT_FLOAT_EQ(session.track.start().startSegment->curvePoints.front()->leftWidth, 40.0f);
    EXPECT_GT(DifferingPixels(before, after), 2000);
    Keep(after, "preview_after_save.png");
}

TEST_F(PreviewSessionTest, BrokenSaveKeepsTheLastGoodBuildAndSaysWhy) {
    const std::filesystem::path file = WriteTutorial();
    PreviewSession& session = Open(file);
    ASSERT_TRUE(session.track.HasBuild());
    const engine::Texture good = Draw();
    // Dumped with the same indent that WriteTutorial uses, so writing it back at the end restores
    // the good file.
    const std::string text = ReadJson(file).dump(1);

    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    nlohmann::json wrongType = ReadJson(file);
    // North is the second piece and northTurn its first segment, which is where the indices 1, 0
    // and 0 in the expected path come from.
    TutorialSegment(wrongType, "North", "northTurn")[0]["radius"] = "ten";
    nlohmann::json dangling = ReadJson(file);
    // The braces make a JSON array with one string, the form the field has in a valid track; only
    // the piece it names is missing.
    dangling["children"][0]["children"][0]["components"][0]["exitTrackBuilders"] = {"../Nowhere"};
    const std::vector<Case> cases = {
        {"a field of the wrong type", wrongType.dump(1), "/children/0/children/1/children/0/components/0/radius"},
        {"a file saved half-way", text.substr(0, text.size() / 2), "t.json"},
        {"an exit to no piece", dangling.dump(1), "Nowhere"},
    };
    // Stays fixed through the loop: a save that fails must not advance the generation, however
    // many follow each other.
    int shown = session.track.generation();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Write(row.text);
        // The new text is read during this frame, so the checks below have to come after it.
        const engine::Texture broken = Draw(1);
        EXPECT_TRUE(session.track.HasBuild());
        EXPECT_EQ(session.track.generation(), shown);
        EXPECT_NE(session.track.error().find(file.string()), std::string::npos) << session.track.error();
        EXPECT_NE(session.track.error().find(row.expected), std::string::npos) << session.track.error();
        EXPECT_EQ(session.hud.errorText(), session.track.error());
        // The last good track is still drawn, with the error over it.
        EXPECT_GT(DifferingPixels(good, broken), 500);
        // Only the wrong-type case expects a path starting with a slash, so the picture is kept
        // once.
        if (row.expected[0] == '/') {
            Keep(broken, "preview_broken_save.png");
        }
    }

    Write(text);
    Draw(1);
    // The content equals the last good build, yet it is built again, which is also what clears the
    // error.
    EXPECT_EQ(session.track.generation(), shown + 1);
    EXPECT_EQ(session.hud.errorText(), "");
}

TEST_F(PreviewSessionTest, PickNamesTheSegmentUnderThePixel) {
    PreviewSession& session = Open(WriteTutorial());
    // Seen from behind the start of the lap, a little above the middle of the picture lies the grid.
    session.camera.OrbitStart(session.track);
    Draw(1);
    // Here y counts up from the bottom edge, so 180 + 40 = 220 lies above the middle.
    const std::string onGrid = session.Pick(kWidth * 0.5f, kHeight * 0.5f + 40.0f);
    EXPECT_NE(onGrid.find("/tutorial/Track/Grid/grid: segment grid"), std::string::npos) << onGrid;
    // Shift+R races from there: the race finds the place the preview names on the track it builds.
    const std::string place = session.PickedStartPlace();
    // A search from the end limited to position 0 tests for a prefix. The place names the piece,
    // then a colon and the distance, whereas the pick text above names the segment.
    EXPECT_EQ(place.rfind("/tutorial/Track/Grid:", 0), 0u) << place;
    std::string error;
    std::optional<track::StartPlace> start = track::StartPlace::Parse(place, error);
    ASSERT_TRUE(start) << error;
    // Parsing only checks the form of the text; this looks the piece up on the track that was
    // built.
    EXPECT_NE(start->FindPiece(*session.track.root(), session.track.resource()->name, error), nullptr) << error;
    // The top left corner of the picture, above the horizon in this view.
    const std::string sky = session.Pick(5.0f, kHeight - 5.0f);
    EXPECT_EQ(sky, "Nothing of the track lies there");
    EXPECT_EQ(session.PickedStartPlace(), "") << "a missed click leaves no place to race from";
}

TEST(PreviewPick, OnlyTwoWholeNumbersWithinAnIntNameAPixel) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> pixel;
    };
    // The parser sees only the text, so 640,360 is accepted although the last pixel of a picture
    // that size is 639,359. Zero is the lowest number allowed, and a sign, a missing part, a third
    // number or trailing letters make the whole text invalid.
    const Case cases[] = {
        {"640,360", std::pair{640, 360}},
        {"0,0", std::pair{0, 0}},
        {"4294967297,5", std::nullopt}, // wraps to 1 when read as a C int
        {"5,4294967297", std::nullopt},
        {"3", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,2x", std::nullopt},
        {"-1,5", std::nullopt},
        {",5", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preview::ParsePixel(c.text), c.pixel) << c.text;
    }
}

TEST(RaceLauncher, TheRaceStartsWhereAskedOnAFolderOfItsOwn) {
    const std::vector<std::string> fromGrid =
        RaceLauncher::Arguments("/b/halvane", "/a/Tracks/t.json", "/a", "/tmp/race-1", "");
    // The race id is the track's file name without its extension: t.json gives t.
    EXPECT_EQ(fromGrid, (std::vector<std::string>{"/b/halvane", "--race", "t", "--assets", "/a", "--dev", "--data-dir",
                                                  "/tmp/race-1"}));
    const std::vector<std::string> fromPlace =
        RaceLauncher::Arguments("/b/halvane", "/a/Tracks/t.json", "/a", "/tmp/race-1", "/t/Track/Back:12.5");
    // The eight arguments from the grid become ten, so index 8 is the flag and index 9 the place.
    // The size is asserted first because the next line indexes with it.
    ASSERT_EQ(fromPlace.size(), fromGrid.size() + 2);
    EXPECT_EQ(fromPlace[fromGrid.size()], "--start-at");
    EXPECT_EQ(fromPlace.back(), "/t/Track/Back:12.5");

    // How the race ended reaches the preview, which says so when it was not a race run to its end.
    const std::filesystem::path track = ShippedTrack("tutorial");
    // These two programs stand in for the game: they ignore their arguments and end at once with 0
    // and 1.
    for (const auto& [game, code] : {std::pair<const char*, int>{"/bin/true", 0}, {"/bin/false", 1}}) {
        SCOPED_TRACE(game);
        RaceLauncher race;
        std::string error;
        ASSERT_TRUE(race.Start(game, track, "", error)) << error;
        // The exit code is read only once the process has ended; the short sleep keeps the wait
        // from using a whole core.
        while (race.Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(race.lastExitCode(), code);
    }
}

} // namespace
} // namespace preview
