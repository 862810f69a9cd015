// What the live preview adds to every rebuild: the findings and the graph overlay of a built track.
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <mesh/CollisionMesh.h>
#include <ship/ShipComponents.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackComponents.h>
#include <track/TrackFindings.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Load, copy and build happen once, ahead of the loop, so the time covers only the findings and
// the overlay, worked out again on the same built scene.
void BM_TrackFindings(benchmark::State& state, const std::string& id) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    engine::Layers::Define(ship::ShipLayers::kTrackCarCollision, mesh::CollisionMesh::kLayerName);
    track::RegisterTrackComponents();
    engine::World world;
    engine::GameObject* resource = engine::Resources::Load("Tracks/" + id);
    if (resource == nullptr) {
        state.SkipWithError("track does not load");
        return;
    }
    engine::GameObject* scene = engine::Instantiate(*resource);
    // Taken from the scene copy, not the loaded resource; the build, the findings and the overlay
    // all work on this one list.
    const std::vector<track::MasterTrackBuilder*> masters = scene->GetComponentsInChildren<track::MasterTrackBuilder>();
    track::RaceTrackBuild::Build(masters);
    std::size_t findings = 0;
    for (auto _ : state) {
        // Keeping the size gives the counter its value, which is that of the last iteration.
        findings = track::TrackFindings::FindAfterBuild(*scene, masters, track::ShipLimits{}).size();
        benchmark::DoNotOptimize(track::TrackFindings::GraphOverlay(*scene, masters));
    }
    state.counters["findings"] = static_cast<double>(findings);
}

// The largest shipped track and one with two jumps.
const int kRegistered = [] {
    // The loop variable is a std::string because "BM_TrackFindings/" + id needs one; two string
    // literals cannot be added.
    for (const std::string id : {"canyon_helix", "dockside_sprint"}) {
        benchmark::RegisterBenchmark(("BM_TrackFindings/" + id).c_str(), BM_TrackFindings, id)
            ->Unit(benchmark::kMillisecond);
    }
    // The value is unused: initialising the constant is what runs the registration.
    return 0;
}();

} // namespace
