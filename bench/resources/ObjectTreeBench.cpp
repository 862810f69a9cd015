/*
 * Times loading a tree of objects from JSON text and saving it back to text. A generator writes
 * the text for a given number of chains, and the component's fields are registered under the same
 * keys that the text uses, so registration comes before any load. The loading benchmark builds and
 * destroys a whole tree in each pass, while the saving one loads a single tree and writes it out
 * repeatedly.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/World.h>
#include <engine/math/Vector3.h>
#include <engine/resources/ObjectTree.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Segment : Component {
    float length = 10.0f;
    float width = 12.0f;
    Vector3 offset;
    std::vector<float> profile;
    GameObject* next = nullptr;
};

// A track-sized tree: `builders` chains of 25 segments, each segment with its fields and a link to the
// next one.
std::string TrackText(int builders) {
    std::string text = R"({"name":"Track","tag":"racetrack","children":[)";
    for (int b = 0; b < builders; ++b) {
        text += (b == 0 ? "" : ",") + std::string(R"({"name":"Builder)") + std::to_string(b) + R"(","children":[)";
        for (int s = 0; s < 25; ++s) {
            // The link is a path relative to the segment itself: segment 3 sits at z = 30 and
            // names "../S4", its next sibling. Segment 24 ends the chain with null, so no link
            // leaves its builder.
            text += (s == 0 ? "" : ",") + std::string(R"({"name":"S)") + std::to_string(s) + R"(","position":[0,0,)" +
                    std::to_string(s * 10) +
                    R"(],"components":[{"type":"Segment","length":12.5,"width":14,"offset":[1,2,3],)"
                    R"("profile":[0,0.25,0.5,1],"next":)" +
                    (s < 24 ? "\"../S" + std::to_string(s + 1) + "\"" : std::string("null")) + "}]}";
        }
        text += "]}";
    }
    return text + "]}";
}

void RegisterSegment() {
    ComponentRegistry::Instance()
        .Register<Segment>("Segment")
        .Field("length", &Segment::length)
        .Field("width", &Segment::width)
        .Field("offset", &Segment::offset)
        .Field("profile", &Segment::profile)
        .Field("next", &Segment::next);
}

void BM_LoadTrackTree(benchmark::State& state) {
    RegisterSegment();
    World world;
    std::string text = TrackText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GameObject* root = ObjectTree::LoadTemplate(text, "bench.json");
        benchmark::DoNotOptimize(root);
        // Destroying the tree is part of the measured time; without it the world would gain
        // another full tree with each pass.
        world.DestroyImmediate(*root);
    }
    // One root, then 26 objects per builder (itself and its 25 segments): 209 for 8 builders, 1041
    // for 40.
    state.counters["objects"] = static_cast<double>(1 + state.range(0) * 26);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadTrackTree)->Arg(8)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_SaveTrackTree(benchmark::State& state) {
    RegisterSegment();
    World world;
    GameObject* root = ObjectTree::LoadTemplate(TrackText(static_cast<int>(state.range(0))), "bench.json");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ObjectTree::Save(*root));
    }
}
BENCHMARK(BM_SaveTrackTree)->Arg(8)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine
