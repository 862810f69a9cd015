/*
 * Turns a track file into a template tree and a live copy of it, giving up at the first stage that
 * fails: opening, parsing, then the structure check. The assets root is state shared by the whole
 * process, so a scoped guard switches it and must outlive the work that looks up the track's
 * resources. The pieces to build are then picked from the live copy by tag.
 */
#include "TrackLoading.h"

#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/Resources.h>
#include <mesh/CollisionMesh.h>
#include <ship/ShipComponents.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackComponents.h>
#include <track/TrackValidation.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace tools {

namespace {

// The layers a race names at start-up, so that the landing boxes go where the race puts them.
void NameRaceLayers() {
    const std::pair<int, const char*> layers[] = {
        {ship::ShipLayers::kRaceCarTrack, "RaceCarTrack"},
        {ship::ShipLayers::kRaceCarFree, "RaceCarFree"},
        {ship::ShipLayers::kTrackCarCollision, mesh::CollisionMesh::kLayerName}};
    // A name that already has a layer keeps its number, so loading a second track changes nothing
    // here.
    for (const auto& [layer, name] : layers) {
        if (engine::Layers::NameToLayer(name) < 0) {
            engine::Layers::Define(layer, name);
        }
    }
}

} // namespace

AssetsOfTrack::AssetsOfTrack(const std::string& trackFile) : _previous(engine::Resources::AssetsRoot()) {
    // Made absolute first so that a relative name still has a folder above it: "Tracks/a.json" run
    // from /work gives /work/Tracks, and the root becomes /work.
    const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(trackFile)).parent_path();
    if (folder.filename() == "Tracks") {
        engine::Resources::SetAssetsRoot(folder.parent_path());
    }
}

// The old root is put back even when it was not switched, so guards that overlap must end in
// reverse order.
AssetsOfTrack::~AssetsOfTrack() {
    engine::Resources::SetAssetsRoot(_previous);
}

std::optional<LoadedTrack> LoadTrack(const std::string& file) {
    const auto start = std::chrono::steady_clock::now();
    std::error_code error;
    // The error_code overload answers false for a missing path instead of throwing, so that case
    // falls through to the failed open below.
    if (std::filesystem::is_directory(file, error)) {
        // A folder opens as an empty stream, which would read as a parse error at line 1.
        engine::Log::Error("{0}: is a folder, not a track file", file);
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        engine::Log::Error("{0}: cannot be read", file);
        return std::nullopt;
    }
    std::stringstream text;
    text << stream.rdbuf();
    track::RegisterTrackComponents();
    NameRaceLayers();
    engine::GameObject* resource = engine::ObjectTree::LoadTemplate(text.str(), file);
    if (resource == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> problems = track::TrackValidation::ValidateStructure(*resource);
    // Each problem is logged before giving up, so one run shows the whole list.
    for (const std::string& problem : problems) {
        engine::Log::Error("{0}: {1}", file, problem);
    }
    if (!problems.empty()) {
        return std::nullopt;
    }
    LoadedTrack loaded;
    loaded.resource = resource;
    loaded.root = engine::Instantiate(*resource);
    // Named as the file names its root, so that paths from the live copy are the file's own paths.
    loaded.root->name = resource->name;
    // Covers reading, parsing, checking and copying, not the building of the track.
    loaded.loadMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return loaded;
}

std::vector<track::MasterTrackBuilder*> RaceTracks(engine::GameObject& root) {
    std::vector<track::MasterTrackBuilder*> masters;
    for (track::MasterTrackBuilder* master : root.GetComponentsInChildren<track::MasterTrackBuilder>()) {
        if (master->gameObject().CompareTag("racetrack")) {
            masters.push_back(master);
        }
    }
    return masters;
}

} // namespace tools
