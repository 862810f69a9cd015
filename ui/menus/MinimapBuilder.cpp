#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/render/MeshFilter.h>
#include <engine/resources/Resources.h>
#include <game/GameData.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackComponents.h>
#include <ui/menus/MinimapBuilder.h>

#include <set>

namespace ui {

std::shared_ptr<engine::Mesh> MinimapBuilder::Build(std::string_view trackId) {
    track::RegisterTrackComponents();
    engine::GameObject* resource = engine::Resources::Load("Tracks/" + std::string(trackId));
    if (resource == nullptr) {
        return nullptr;
    }
    engine::GameObject* built = engine::Instantiate(*resource);
    built->SetActive(true);
    for (track::MasterTrackBuilder* builder : built->GetComponentsInChildren<track::MasterTrackBuilder>()) {
        builder->BuildTracks(true);
    }
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    for (engine::MeshFilter* filter : built->GetComponentsInChildren<engine::MeshFilter>()) {
        if (filter->mesh == nullptr) {
            continue;
        }
        const engine::Mesh& part = *filter->mesh;
        int first = static_cast<int>(vertices.size());
        for (const engine::Vector3& vertex : part.vertices()) {
            vertices.push_back(built->transform().InverseTransformPoint(filter->transform().TransformPoint(vertex)));
        }
        for (int subMesh = 0; subMesh < part.subMeshCount(); ++subMesh) {
            for (int index : part.GetTriangles(subMesh)) {
                triangles.push_back(first + index);
            }
        }
    }
    engine::DestroyImmediate(built);
    if (vertices.empty()) {
        engine::Log::Error("Minimap of {0}: the track builds no mesh", trackId);
        return nullptr;
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

void MinimapBuilder::RegisterMinimaps() {
    const game::GameData& data = game::GameData::Current();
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
        engine::Resources::RegisterAsset<engine::Mesh>(kFolder + id, [id] { return Build(id); });
    }
}

} // namespace ui
