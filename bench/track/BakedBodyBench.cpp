// Race start of a track with two baked bodies against the same track without them: the track file read
// (with its two .glb files), copied into the scene, built, and the first physics step.
#include "RaceStartTiming.h"

#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/MeshFilter.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedBody.h>
#include <mesh/MeshAsset.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <mesh/WireframeBaker.h>
#include <track/Curve.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackComponents.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr const char* kSourceTrack = "harbour_loop";

// A folder of assets holding the shipped track twice, as "plain" and as "baked", where "baked" gives
// its two largest segments a TrackBody child with a .glb beside the track: the segment's own strip
// body, with wireframe data (several times the triangles a generated body has, so an upper bound).
struct BakedFixture {
    fs::path root;
    bool ready = false;

    BakedFixture() {
        engine::Log::SetConsoleLevel(engine::Log::Level::Error);
        engine::Layers::Define(10, "TrackCarCollision");
        track::RegisterTrackComponents();
        root = fs::temp_directory_path() / ("halvane_baked_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Tracks" / "baked");
        // The track's own baked files (its bodies and scenery), so that both variants load whole.
        std::error_code ignored;
        fs::copy(engine::Resources::AssetsRoot() / "Tracks" / kSourceTrack, root / "Tracks" / kSourceTrack,
                 fs::copy_options::recursive, ignored);

        engine::World world;
        engine::GameObject* resource = engine::Resources::Load(std::string("Tracks/") + kSourceTrack);
        if (resource == nullptr) {
            return;
        }
        const std::string saved = engine::ObjectTree::Save(*resource);
        engine::GameObject* scene = engine::Instantiate(*resource);
        track::RaceTrackBuild::Build(scene->GetComponentsInChildren<track::MasterTrackBuilder>());
        std::vector<mesh::MeshGeneratorTriangleStrips*> strips =
            scene->GetComponentsInChildren<mesh::MeshGeneratorTriangleStrips>();
        std::erase_if(strips, [](const mesh::MeshGeneratorTriangleStrips* s) {
            return s->GetComponent<track::Curve>() == nullptr;
        });
        std::sort(strips.begin(), strips.end(),
                  [](const mesh::MeshGeneratorTriangleStrips* a, const mesh::MeshGeneratorTriangleStrips* b) {
                      return a->verts.size() > b->verts.size();
                  });
        if (strips.size() < 2) {
            return;
        }

        ordered_json baked = ordered_json::parse(saved);
        for (int i = 0; i < 2; ++i) {
            mesh::MeshGeneratorTriangleStrips& segment = *strips[static_cast<std::size_t>(i)];
            engine::Mesh body = *segment.GetComponent<engine::MeshFilter>()->mesh;
            WireframeBaker::Bake(body);
            const std::string name = segment.gameObject().name;
            MeshAsset::Write(root / "Tracks" / "baked" / (name + ".glb"), body, {});
            // The segment's place in the file: its piece is a child of "Track", itself a child of the root.
            const std::string piece = segment.transform().Parent()->gameObject().name;
            for (auto& trackObject : baked["children"]) {
                for (auto& pieceObject : trackObject["children"]) {
                    if (pieceObject["name"] != piece) {
                        continue;
                    }
                    for (auto& segmentObject : pieceObject["children"]) {
                        if (segmentObject["name"] == name) {
                            segmentObject["children"].push_back(
                                {{"name", "TrackBody"},
                                 {"components", ordered_json::array({{{"type", "MeshFilter"},
                                                                      {"mesh", "Tracks/baked/" + name + ".glb"}}})}});
                        }
                    }
                }
            }
        }
        std::ofstream(root / "Tracks" / "plain.json") << saved;
        std::ofstream(root / "Tracks" / "baked.json") << baked.dump(1);
        ready = true;
    }
    ~BakedFixture() { fs::remove_all(root); }
};

BakedFixture& Fixture() {
    static BakedFixture fixture;
    return fixture;
}

void BM_RaceStartTrack(benchmark::State& state, const std::string& id) {
    BakedFixture& fixture = Fixture();
    if (!fixture.ready) {
        state.SkipWithError("the fixture tracks could not be made");
        return;
    }
    const std::size_t bodies = TimeRaceStart(state, fixture.root, id, [](const engine::GameObject& scene) {
        std::size_t found = 0;
        for (const track::Curve* segment : scene.GetComponentsInChildren<track::Curve>()) {
            found += mesh::BakedBody::Find(segment->gameObject()) != nullptr ? 1 : 0;
        }
        return found;
    });
    state.counters["bakedBodies"] = static_cast<double>(bodies);
}

// One body file read and checked, as the track loader does for each baked segment.
void BM_ReadBakedBody(benchmark::State& state) {
    BakedFixture& fixture = Fixture();
    if (!fixture.ready) {
        state.SkipWithError("the fixture tracks could not be made");
        return;
    }
    fs::path file;
    for (const auto& entry : fs::directory_iterator(fixture.root / "Tracks" / "baked")) {
        file = entry.path();
    }
    int vertices = 0;
    for (auto _ : state) {
        MeshAsset asset = MeshAsset::Read(file);
        vertices = asset.mesh->vertexCount();
        benchmark::DoNotOptimize(asset.mesh.get());
    }
    state.counters["vertices"] = vertices;
}

const int kRegistered = [] {
    benchmark::RegisterBenchmark("BM_ReadBakedBody", BM_ReadBakedBody)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RaceStartTrack/without_bodies", BM_RaceStartTrack, std::string("plain"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RaceStartTrack/two_baked_bodies", BM_RaceStartTrack, std::string("baked"))
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
