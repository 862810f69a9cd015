// Race start of the track with the most scenery (the harbour: seven block towers, three crane masts and a
// tube) against the same track without its "Scenery" object: the track file read with every .glb it names, copied
// into the scene (the scenery taking its look as it wakes), built, and the first physics step.
#include "../track/RaceStartTiming.h"

#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackComponents.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr const char* kTrack = "harbour_loop";

// A folder of assets with the shipped track and its baked files, and beside it "plain": the same
// track file without its scenery, naming the same baked bodies.
struct SceneryFixture {
    fs::path root;
    bool ready = false;

    SceneryFixture() {
        engine::Log::SetConsoleLevel(engine::Log::Level::Error);
        engine::Layers::Define(10, "TrackCarCollision");
        track::RegisterTrackComponents();
        root = fs::temp_directory_path() / ("halvane_scenery_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Tracks");
        const fs::path shipped = engine::Resources::AssetsRoot() / "Tracks";
        std::error_code error;
        fs::copy(shipped / kTrack, root / "Tracks" / kTrack, fs::copy_options::recursive, error);
        fs::copy_file(shipped / (std::string(kTrack) + ".json"), root / "Tracks" / (std::string(kTrack) + ".json"),
                      error);
        std::ifstream file(shipped / (std::string(kTrack) + ".json"));
        std::stringstream text;
        text << file.rdbuf();
        ordered_json plain = ordered_json::parse(text.str(), nullptr, false);
        if (error || plain.is_discarded()) {
            return;
        }
        auto& children = plain["children"];
        const auto before = children.size();
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [](const ordered_json& child) { return child.value("name", "") == "Scenery"; }),
                       children.end());
        if (children.size() == before) {
            return;
        }
        std::ofstream(root / "Tracks" / "plain.json") << plain.dump(1);
        ready = true;
    }
    ~SceneryFixture() { fs::remove_all(root); }
};

SceneryFixture& Fixture() {
    static SceneryFixture fixture;
    return fixture;
}

void BM_RaceStartScenery(benchmark::State& state, const std::string& id) {
    SceneryFixture& fixture = Fixture();
    if (!fixture.ready) {
        state.SkipWithError("the fixture tracks could not be made");
        return;
    }
    const std::size_t renderers = TimeRaceStart(state, fixture.root, id, [](const engine::GameObject& scene) {
        return scene.GetComponentsInChildren<engine::MeshRenderer>().size();
    });
    state.counters["renderers"] = static_cast<double>(renderers);
}

const int kRegistered = [] {
    benchmark::RegisterBenchmark("BM_RaceStartScenery/harbour_without_scenery", BM_RaceStartScenery,
                                 std::string("plain"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RaceStartScenery/harbour_with_scenery", BM_RaceStartScenery, std::string(kTrack))
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
