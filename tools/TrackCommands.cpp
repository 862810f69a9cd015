/*
 * Runs three commands on a track file: report its build as JSON, check it, or draw it to a
 * picture. Each one sets up the assets and a world, loads the track, collects its race tracks and
 * passes them to RaceTrackBuild::Build, returning 1 at once if loading fails. The build leaves its
 * results in the components under the loaded root, so counting, checking and drawing come after it
 * and read them from there. Reports go to the given stream, while problems and warnings go to the
 * engine log. The JSON is assembled by hand from fragments, so the helpers that write it depend on
 * being called in the order RunTrackBuild uses.
 */
#include "TrackCommands.h"

#include "TrackFindingLimits.h"
#include "TrackLoading.h"

#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/BoxCollider.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/RenderSettings.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/resources/ObjectTree.h>
#include <mesh/BarrierMesh.h>
#include <mesh/CollisionMesh.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <track/BuildStages.h>
#include <track/Curve.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackBuilder.h>
#include <track/TrackComponents.h>
#include <track/TrackFindings.h>
#include <track/TrackValidation.h>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

namespace tools {

namespace {

using engine::GameObject;
using Clock = std::chrono::steady_clock;

// Kept as a fractional number of milliseconds, so a stage shorter than one millisecond does not
// round to zero. The steady clock is not moved by changes to the system time.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A string for the JSON output, escaped by the JSON library (quotes, backslashes and control
// characters; bytes that are not UTF-8 become U+FFFD rather than ending the report with an exception).
// The report keeps its own layout and two-decimal numbers, so only the strings go through the library.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A number for the JSON output: JSON has no NaN or infinity, so a value that is not finite is written null.
std::string Number(float value) {
    return std::isfinite(value) ? fmt::format("{:.2f}", value) : "null";
}

// One component that is not finite turns the whole vector into null instead of leaving a gap in
// the array. (1, 2.5, -3) gives "[1.00, 2.50, -3.00]". RunTrackValidate uses the same form for
// positions in its warnings.
std::string Vector(const engine::Vector3& v) {
    return v.IsFinite() ? fmt::format("[{:.2f}, {:.2f}, {:.2f}]", v.x, v.y, v.z) : "null";
}

// A null builder keeps its place as a JSON null, so positions in the output match those in the
// list: a builder "A" followed by a null gives ["A", null]. An empty list gives [].
std::string NameList(const std::vector<track::TrackBuilder*>& builders) {
    std::string names = "[";
    for (std::size_t i = 0; i < builders.size(); ++i) {
        names += (i == 0 ? "" : ", ") + (builders[i] != nullptr ? Quoted(builders[i]->gameObject().name) : "null");
    }
    return names + "]";
}

} // namespace

namespace {

// What the build made, in the figures a designer compares between versions of a track.
struct BuiltTotals {
    // All figures start at zero, so a track without a given kind of mesh or box reports 0 for it.
    std::size_t surfaceVertices = 0;
    std::size_t surfaceTriangles = 0;
    std::size_t barrierRibbons = 0;
    std::size_t barrierVertices = 0;
    std::size_t barrierTriangles = 0;
    std::size_t triggerBoxes = 0;
};

// Searches the whole tree under the root, not only the race tracks, and has to run after the build
// because it reads the meshes and boxes found there at that moment.
BuiltTotals CountBuilt(const GameObject& root) {
    BuiltTotals totals;
    for (const auto* strips : root.GetComponentsInChildren<mesh::MeshGeneratorTriangleStrips>()) {
        totals.surfaceVertices += strips->verts.size();
        // The list holds three indices per triangle, so 12 indices count as 4 triangles.
        totals.surfaceTriangles += strips->tris.size() / 3;
    }
    for (const auto* barriers : root.GetComponentsInChildren<mesh::BarrierMesh>()) {
        for (const char* name : {mesh::BarrierMesh::kLeftBarrierName, mesh::BarrierMesh::kRightBarrierName}) {
            // The ribbons are looked up by name under the barrier's own transform. A side counts
            // only if the child, its MeshFilter and a mesh are all there; otherwise it adds
            // nothing, so a barrier with one side built counts as one ribbon.
            const engine::Transform* ribbon = barriers->transform().Find(name);
            const auto* filter = ribbon != nullptr ? ribbon->gameObject().GetComponent<engine::MeshFilter>() : nullptr;
            if (filter != nullptr && filter->mesh != nullptr) {
                ++totals.barrierRibbons;
                totals.barrierVertices += static_cast<std::size_t>(filter->mesh->vertexCount());
                totals.barrierTriangles += filter->mesh->GetTriangles().size() / 3;
            }
        }
    }
    for (const auto* collision : root.GetComponentsInChildren<mesh::CollisionMesh>()) {
        // Without a holder there are no boxes to count, and the component is passed over.
        if (collision->CollisionHolder() != nullptr) {
            totals.triggerBoxes += collision->CollisionHolder()->GetComponentsInChildren<engine::BoxCollider>().size();
        }
    }
    return totals;
}

// Writes one piece as a single JSON object with the same keys in every case. A builder without a
// curve definition gets zeros, false and null positions, so a reader of the report need not test
// for missing keys.
void WritePiece(const track::TrackBuilder& builder, std::ostream& out) {
    const curves::CurveDefinition* piece = builder.GetCurveDefinition();
    // Zero stands both for no definition and for a definition without points. The later uses of
    // front() and back() rely on this count being above zero.
    const std::size_t points = piece != nullptr ? piece->curvePoints.size() : 0;
    // The distance accumulated at the last point serves as the length of the whole piece.
    const float length = points > 0 ? piece->curvePoints.back()->cumDist : 0.0f;
    // How far the surface turns over: 1 flat, 0 on a wall, -1 upside down (loops).
    float lowestUp = 1.0f;
    for (std::size_t i = 0; i < points; ++i) {
        // Keeps the smallest vertical part of the up vectors: values of 1, 0.2 and -0.98 along a
        // piece give -0.98. A piece without points keeps the starting value and reports 1.00.
        lowestUp = std::min(lowestUp, piece->curvePoints[i]->up.y);
    }
    out << "{\"builder\": " << Quoted(builder.gameObject().name) << ", \"Uid\": " << (piece != nullptr ? piece->Uid : 0)
        << ", \"graphLayer\": " << (piece != nullptr ? piece->graphLayer : 0)
        << ", \"isStartSegment\": " << (piece != nullptr && piece->isStartSegment ? "true" : "false")
        << ", \"points\": " << points << ", \"length\": " << Number(length)
        << ", \"segments\": " << builder.GetCurves().size() << ", \"lowestUp\": " << Number(lowestUp)
        << ", \"start\": " << (points > 0 ? Vector(piece->curvePoints.front()->position) : "null")
        << ", \"end\": " << (points > 0 ? Vector(piece->curvePoints.back()->position) : "null")
        << ", \"children\": " << NameList(builder.exitTrackBuilders)
        << ", \"jumpChildren\": " << NameList(builder.jumpChildren) << "}";
}

void WriteTrackObjects(const std::vector<track::MasterTrackBuilder*>& masters, std::ostream& out) {
    out << "  \"trackObjects\": [";
    for (std::size_t m = 0; m < masters.size(); ++m) {
        const track::MasterTrackBuilder& master = *masters[m];
        // The separator is written before each entry except the first, so no comma trails the last
        // one, which JSON would reject. The pieces below follow the same pattern.
        out << (m == 0 ? "\n" : ",\n") << "    {\"name\": " << Quoted(master.gameObject().name)
            << ", \"containsStartSegment\": " << (master.containsStartSegment ? "true" : "false")
            << ", \"jumpLayer\": " << master.jumpLayer << ", \"pieces\": [";
        std::vector<track::TrackBuilder*> builders = master.GetComponentsInChildren<track::TrackBuilder>();
        for (std::size_t b = 0; b < builders.size(); ++b) {
            out << (b == 0 ? "\n      " : ",\n      ");
            WritePiece(*builders[b], out);
        }
        out << "\n    ]}";
    }
    // Ends with a comma because WriteTotals must follow with the remaining members of the same
    // object.
    out << "\n  ],\n";
}

// Writes the last members of the report, so its final line has no comma. Doubled braces are how
// fmt prints a literal brace; the "milliseconds" object is left open in the format string so that
// the stage times can be added before it is closed.
void WriteTotals(const BuiltTotals& totals, double loadMilliseconds, double buildMilliseconds, std::ostream& out) {
    out << fmt::format("  \"surface\": {{\"vertices\": {}, \"triangles\": {}}},\n", totals.surfaceVertices,
                       totals.surfaceTriangles)
        << fmt::format("  \"barriers\": {{\"ribbons\": {}, \"vertices\": {}, \"triangles\": {}}},\n",
                       totals.barrierRibbons, totals.barrierVertices, totals.barrierTriangles)
        << fmt::format("  \"triggerBoxes\": {},\n", totals.triggerBoxes)
        << fmt::format("  \"milliseconds\": {{\"load\": {:.3f}, \"build\": {:.3f}", loadMilliseconds,
                       buildMilliseconds);
    for (std::size_t stage = 0; stage < track::BuildStages::kNames.size(); ++stage) {
        // The index picks the name and is also cast to the stage, so kNames must stay in the order
        // of the Stage values.
        out << fmt::format(", \"{}\": {:.3f}", track::BuildStages::kNames[stage],
                           track::BuildStages::Milliseconds(static_cast<track::BuildStages::Stage>(stage)));
    }
    out << "}\n";
}

} // namespace

// Nothing is written to the stream until loading and building are over, so a track that fails to
// load leaves the output empty.
int RunTrackBuild(const std::string& file, std::ostream& out) {
    AssetsOfTrack assets(file);
    engine::World world;
    std::optional<LoadedTrack> loaded = LoadTrack(file);
    if (!loaded) {
        return 1;
    }
    // These are plain pointers into the loaded track, so `loaded` has to outlive them. Locals are
    // destroyed in reverse order: the loaded track goes first, then the world, then the assets.
    std::vector<track::MasterTrackBuilder*> masters = RaceTracks(*loaded->root);
    // The stage times are kept statically, not per build, so they are reset before the build that
    // WriteTotals reports.
    track::BuildStages::Reset();
    Clock::time_point start = Clock::now();
    track::RaceTrackBuild::Build(masters);
    // Taken before any output, so counting and writing the report do not add to the build time.
    const double buildMilliseconds = MillisecondsSince(start);

    out << "{\n  \"file\": " << Quoted(file) << ",\n";
    WriteTrackObjects(masters, out);
    WriteTotals(CountBuilt(*loaded->root), loaded->loadMilliseconds, buildMilliseconds, out);
    out << "}\n";
    return 0;
}

// Gathers the problems of all the checks before logging them, so one run shows everything and not
// just the first failure. Only these problems decide the exit code.
int RunTrackValidate(const std::string& file, int cars, std::ostream& out) {
    AssetsOfTrack assets(file);
    engine::World world;
    std::optional<LoadedTrack> loaded = LoadTrack(file);
    if (!loaded) {
        return 1;
    }
    std::vector<track::MasterTrackBuilder*> masters = RaceTracks(*loaded->root);
    track::RaceTrackBuild build = track::RaceTrackBuild::Build(masters);
    std::vector<std::string> problems;
    for (const track::MasterTrackBuilder* master : masters) {
        for (std::string& problem : track::TrackValidation::ValidateJoins(*master)) {
            problems.push_back(std::move(problem));
        }
    }
    // The grid check needs both a requested number of cars and a start track found by the build;
    // with `cars` at 0 it is skipped.
    if (cars > 0 && build.startTrack != nullptr) {
        for (std::string& problem : track::TrackValidation::ValidateGrid(*build.startTrack, cars)) {
            problems.push_back(std::move(problem));
        }
    }
    // This check takes the loaded resource and the file name rather than the built objects, unlike
    // the two before it.
    for (std::string& problem : track::TrackValidation::ValidateBakes(*loaded->resource, file)) {
        problems.push_back(std::move(problem));
    }
    for (const std::string& problem : problems) {
        engine::Log::Error("{0}: {1}", file, problem);
    }
    // What a race would show a designer on the track, with where it is: worth a look, not a refusal.
    for (const track::TrackFinding& finding :
         track::TrackFindings::FindAfterBuild(*loaded->root, masters, RaceShipLimits())) {
        // The last argument is an empty string for a finding without a target, so the line then
        // ends after the position.
        engine::Log::Warning("{0}: {1}: {2}: {3} at {4}{5}", file, finding.object,
                             track::TrackFindings::KindName(finding.kind), finding.message, Vector(finding.position),
                             finding.target ? ", towards " + Vector(*finding.target) : std::string());
    }
    // Warnings do not count here: a track with findings but no problems still prints "ok" and
    // returns 0.
    if (problems.empty()) {
        out << file << ": ok\n";
    }
    return problems.empty() ? 0 : 1;
}

int RunTrackRender(const std::string& file, const std::string& output, int width, int height) {
    AssetsOfTrack assets(file);
    engine::World world;
    std::optional<LoadedTrack> loaded = LoadTrack(file);
    if (!loaded) {
        return 1;
    }
    std::vector<track::MasterTrackBuilder*> masters = RaceTracks(*loaded->root);
    track::RaceTrackBuild build = track::RaceTrackBuild::Build(masters);
    // Checked before anything is drawn because the second camera is placed from the first point of
    // this piece, and front() on an empty list is undefined.
    if (build.startSegment == nullptr || build.startSegment->curvePoints.empty()) {
        engine::Log::Error("{0}: the track has no start piece to look at", file);
        return 1;
    }
    // Runs before the list of particle systems is read, so one that a start creates is simulated
    // too.
    world.RunStarts();
    // Let the pads' sparks fill in before the picture is taken.
    for (engine::ParticleSystem* particles : engine::ParticleSystem::All()) {
        particles->Simulate(1.5f);
    }

    // The box begins inside out, with its low corner above its high one, so the first point sets
    // both corners and later points only widen it.
    engine::Vector3 low{1e9f, 1e9f, 1e9f};
    engine::Vector3 high{-1e9f, -1e9f, -1e9f};
    for (const track::MasterTrackBuilder* master : masters) {
        for (const track::TrackBuilder* builder : master->GetComponentsInChildren<track::TrackBuilder>()) {
            if (const curves::CurveDefinition* piece = builder->GetCurveDefinition()) {
                for (const auto& point : piece->curvePoints) {
                    low = engine::Vector3::Min(low, point->position);
                    high = engine::Vector3::Max(high, point->position);
                }
            }
        }
    }
    const engine::Vector3 centre = (low + high) * 0.5f;
    // Each camera fills half the picture's width, so the shape to fit is half as wide as the
    // picture: 1600 by 800 gives 1. The height must not be zero.
    const float halfAspect = static_cast<float>(width) * 0.5f / static_cast<float>(height);
    const float fieldOfView = 50.0f;
    const float halfHeight = std::tan(fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    // Half the ground height the view must cover. The x span is divided by the aspect to compare
    // it with the z span, and the larger one gets 10% plus 40 units of margin. A track 600 wide
    // and 400 deep at aspect 1 gives max(200, 300) * 1.1 + 40 = 370, and so an altitude of about
    // 793.
    const float extent = std::max((high.z - low.z) * 0.5f, (high.x - low.x) * 0.5f / halfAspect) * 1.1f + 40.0f;
    const float altitude = extent / halfHeight;

    // Seen from above: the whole layout, north up, no fog.
    engine::RenderSettings::Current().fog = false;
    GameObject* above = GameObject::Create("aboveCamera");
    auto* aboveCamera = above->AddComponent<engine::Camera>();
    aboveCamera->fieldOfView = fieldOfView;
    // The altitude is measured from the middle of the track's height, so the lowest point lies
    // half the height span further away. Adding the whole span and 500 more keeps it in front of
    // the far plane.
    aboveCamera->farClipPlane = altitude + (high.y - low.y) + 500.0f;
    aboveCamera->rect = {0.0f, 0.0f, 0.5f, 1.0f};
    // The view direction is straight down, so world up would be parallel to it and could not fix
    // the camera's roll. Forward is given instead, which puts +z at the top of the picture.
    above->transform().SetPositionAndRotation(
        centre + engine::Vector3{0.0f, altitude, 0.0f},
        engine::Quaternion::LookRotation(engine::Vector3::Down(), engine::Vector3::Forward()));

    // Behind the grid: where the last ship of a full grid waits for the start.
    const curves::CurvePointList& grid = build.startSegment->curvePoints;
    const curves::CurvePoint& first = *grid.front();
    // The offsets follow the track's own tangent and up, not the world axes, so the view stays
    // right on a sloped or banked start. From 30 behind and 9 above, looking at a point 120 ahead
    // tilts the camera down by 9 in 150, a little over 3 degrees.
    const engine::Vector3 behind = first.position - first.tangent * 30.0f + first.up * 9.0f;
    const engine::Vector3 ahead = first.position + first.tangent * 120.0f;
    GameObject* chase = GameObject::Create("chaseCamera");
    auto* chaseCamera = chase->AddComponent<engine::Camera>();
    chaseCamera->fieldOfView = 60.0f;
    chaseCamera->farClipPlane = 4000.0f;
    // The right half of the picture, beside the left half taken by the camera above, so neither
    // view covers the other.
    chaseCamera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    chase->transform().SetPositionAndRotation(behind, engine::Quaternion::LookRotation(ahead - behind, first.up));

    // Any standard exception from opening the window, drawing or saving becomes one error line and
    // exit code 1.
    try {
        engine::Window::Settings settings;
        settings.width = width;
        settings.height = height;
        settings.offscreen = true;
        // The window comes before the renderer and the render texture because OpenGL work needs a
        // current context. Being declared first, it is also destroyed last, after the objects that
        // use it.
        std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
        std::unique_ptr<engine::Renderer> renderer = engine::CreateGlRenderer();
        // Given the same size as the render texture, so code that asks for the screen size agrees
        // with the picture being drawn.
        engine::Screen::SetSize(width, height);
        engine::RenderTexture target(width, height);
        renderer->Render(&target);
        renderer->ReadPixels(target).SavePng(output);
    } catch (const std::exception& error) {
        engine::Log::Error("{0}: cannot draw the track: {1}", file, error.what());
        return 1;
    }
    return 0;
}

} // namespace tools
