/*
 * Turns a track resource into one merged mesh with a marker at its start, and registers such
 * meshes with the resource system. Build instantiates a working copy of the track, lets its
 * builders make their meshes, gathers these in the copy's own space, reads the start point and
 * destroys the copy. The marker is then appended to the same vertex list but gets its own triangle
 * list, which becomes the second sub-mesh. RegisterMinimaps collects the track ids and passes each
 * to Register, which stores a function that calls Build.
 */
#include <curves/CurveDefinition.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/render/MeshFilter.h>
#include <engine/resources/Resources.h>
#include <game/GameData.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackComponents.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MinimapBuilder.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

namespace ui {

namespace {

// Where laps start, in the track's own space.
struct StartPoint {
    // The point and both directions are in the space of the track's root object, the same as the
    // merged vertices. The directions have unit length, and width is the full road, left and right
    // parts added.
    engine::Vector3 position;
    engine::Vector3 up;
    engine::Vector3 left;
    float width = 0.0f;
};

// The first builder that is flagged as holding the start and has curve points there decides; later
// ones are not looked at. An empty result means that no marker is drawn.
std::optional<StartPoint> FindStart(const engine::GameObject& built,
                                    const std::vector<track::MasterTrackBuilder*>& builders) {
    for (const track::MasterTrackBuilder* builder : builders) {
        const curves::CurveDefinition* start = builder->GetStartSegment();
        if (!builder->containsStartSegment || start == nullptr || start->curvePoints.empty()) {
            continue;
        }
        const curves::CurvePoint& first = *start->curvePoints.front();
        const engine::Transform& space = built.transform();
        return StartPoint{space.InverseTransformPoint(first.position),
                          space.InverseTransformDirection(first.up).Normalized(),
                          space.InverseTransformDirection(first.left).Normalized(), first.leftWidth + first.rightWidth};
    }
    return std::nullopt;
}

// A flat disc in the road's plane, lifted clear of the road so that it never sinks into it; its radius grows
// with the track's size so that it still reads when a long track is shrunk to a thumbnail.
void AddStartMarker(const StartPoint& start, float trackExtent, std::vector<engine::Vector3>& vertices,
                    std::vector<engine::Color>& colors, std::vector<int>& triangles) {
    constexpr int kRimSteps = 32;
    // Fractions of the track's largest extent; the road's own width when that is wider.
    constexpr float kRadiusOfExtent = 0.05f;
    constexpr float kLiftOfExtent = 0.006f;
    constexpr float kCoreFraction = 0.45f;
    // A road 20 wide on a track of extent 1000 gives max(15, 50) = 50; on a track of extent 200
    // the road decides, 15 against 10.
    float radius = std::max(start.width * 0.75f, trackExtent * kRadiusOfExtent);
    // The lift is never below one unit: an extent of 1000 gives 6, while 100 would give 0.6 and is
    // raised to 1.
    engine::Vector3 centre = start.position + start.up * std::max(trackExtent * kLiftOfExtent, 1.0f);
    // The second axis of the disc's plane: together with left it spans the circle that the cosine
    // and sine below walk round.
    engine::Vector3 forward = engine::Vector3::Cross(start.left, start.up).Normalized();
    // The marker shares the vertex list with the track, so its indices start after the vertices
    // already there. Each vertex added needs a colour added as well, to keep the two lists in
    // step.
    int first = static_cast<int>(vertices.size());
    vertices.push_back(centre);
    colors.push_back(engine::Color::White());
    for (int ring = 0; ring < 2; ++ring) {
        float ringRadius = ring == 0 ? radius * kCoreFraction : radius;
        engine::Color ringColor = ring == 0 ? engine::Color::White() : MenuArt::kMagenta;
        for (int step = 0; step < kRimSteps; ++step) {
            float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(step) / kRimSteps;
            vertices.push_back(centre + (start.left * std::cos(angle) + forward * std::sin(angle)) * ringRadius);
            colors.push_back(ringColor);
        }
    }
    // The centre is at first, the inner ring at first + 1 to first + 32 and the outer ring at
    // first + 33 to first + 64. The remainder closes the circle: inner(32) is inner(0) again.
    auto inner = [first](int step) { return first + 1 + step % kRimSteps; };
    auto outer = [first](int step) { return first + 1 + kRimSteps + step % kRimSteps; };
    // The core a fan, the rim a band that fades from white into magenta; drawn from both sides.
    for (int step = 0; step < kRimSteps; ++step) {
        triangles.insert(triangles.end(), {first, inner(step), inner(step + 1)});
        triangles.insert(triangles.end(), {inner(step), outer(step), outer(step + 1)});
        triangles.insert(triangles.end(), {inner(step), outer(step + 1), inner(step + 1)});
    }
}

} // namespace

std::shared_ptr<engine::Mesh> MinimapBuilder::Build(std::string_view trackId) {
    track::RegisterTrackComponents();
    engine::GameObject* resource = engine::Resources::Load("Tracks/" + std::string(trackId));
    if (resource == nullptr) {
        return nullptr;
    }
    // The building is done on a copy, which is destroyed further down, and not on the loaded
    // resource itself.
    engine::GameObject* built = engine::Instantiate(*resource);
    built->SetActive(true);
    std::vector<track::MasterTrackBuilder*> builders = built->GetComponentsInChildren<track::MasterTrackBuilder>();
    for (track::MasterTrackBuilder* builder : builders) {
        builder->BuildTracks(true);
    }
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    // The filters are collected after BuildTracks has run, so that the meshes made by it are found
    // too.
    for (engine::MeshFilter* filter : built->GetComponentsInChildren<engine::MeshFilter>()) {
        if (filter->mesh == nullptr) {
            continue;
        }
        const engine::Mesh& part = *filter->mesh;
        // Each part counts its indices from zero, so they are shifted by the vertices gathered
        // before it: with 100 in the list, index 5 becomes 105.
        int first = static_cast<int>(vertices.size());
        for (const engine::Vector3& vertex : part.vertices()) {
            // Out of the part's space into the world and back into the root's space, so the root's
            // own position and rotation drop out.
            vertices.push_back(built->transform().InverseTransformPoint(filter->transform().TransformPoint(vertex)));
        }
        // The part's sub-meshes are all joined into one triangle list; their division is not kept.
        for (int subMesh = 0; subMesh < part.subMeshCount(); ++subMesh) {
            for (int index : part.GetTriangles(subMesh)) {
                triangles.push_back(first + index);
            }
        }
    }
    // This has to come before the copy is destroyed, since the builders and the transform it reads
    // belong to that copy.
    std::optional<StartPoint> start = FindStart(*built, builders);
    // Destroyed ahead of the empty check, so that the failing exit leaves no copy in the world
    // either.
    engine::DestroyImmediate(built);
    if (vertices.empty()) {
        engine::Log::Error("Minimap of {0}: the track builds no mesh", trackId);
        return nullptr;
    }
    // The list is not empty here, so the first vertex can start the bounds.
    engine::Vector3 low = vertices.front();
    engine::Vector3 high = low;
    for (const engine::Vector3& vertex : vertices) {
        low = engine::Vector3::Min(low, vertex);
        high = engine::Vector3::Max(high, vertex);
    }
    engine::Vector3 size = high - low;
    std::vector<engine::Color> colors(vertices.size(), engine::Color::White());
    std::vector<int> marker;
    // The size was measured from the track alone, before the marker's vertices join the list, so
    // the marker does not affect its own scale.
    if (start) {
        AddStartMarker(*start, std::max({size.x, size.y, size.z}), vertices, colors, marker);
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles), kTrackSubMesh);
    mesh->SetTriangles(std::move(marker), kStartMarkerSubMesh);
    mesh->RecalculateNormals();
    return mesh;
}

void MinimapBuilder::RegisterMinimaps() {
    const game::GameData& data = game::GameData::Current();
    // A set, because a track can appear in several race nodes and cups but needs registering only
    // once.
    std::set<std::string> tracks;
    for (const game::MapArea& area : data.mapAreas) {
        for (const game::RaceNode& node : area.raceNodes) {
            tracks.insert(node.trackId);
        }
    }
    for (const game::CupData& cup : data.cups) {
        tracks.insert(cup.tracks.begin(), cup.tracks.end());
    }
    for (const std::string& id : tracks) {
        Register(id);
    }
}

void MinimapBuilder::Register(const std::string& trackId) {
    // The id is captured by value: the function can run long after the caller's string is gone.
    engine::Resources::RegisterAsset<engine::Mesh>(kFolder + trackId, [trackId] { return Build(trackId); });
}

std::shared_ptr<engine::Material> MinimapBuilder::StartMarkerMaterial() {
    // Made on the first call and shared by all later ones, so a change to it shows on every marker
    // that uses it.
    static const std::shared_ptr<engine::Material> material = [] {
        auto made = std::make_shared<engine::Material>("MinimapStart", engine::Material::Shading::Unlit);
        made->doubleSided = true;
        return made;
    }();
    return material;
}

} // namespace ui
