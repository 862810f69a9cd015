#include <engine/geometry/Triangulator.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using engine::Vector2;
using engine::geometry::Polygon;
using engine::geometry::Triangulate;
using engine::geometry::Triangulation;
using engine::geometry::TriangulationOptions;

// One face of a long track body: 300 rows 20 apart, 100 to each side, so 2 × 300 outline points and
// 10 free points per row (3,000), even rows centred in their cells, odd rows starting on the left
// edge (their first point coincides with the outline point).
Polygon LongStripFace() {
    constexpr int kRows = 300;
    constexpr float kSpacing = 20.0f;
    constexpr float kHalfWidth = 100.0f;
    std::vector<Vector2> outline;
    for (int j = 0; j < kRows; ++j) {
        outline.push_back({-kHalfWidth, kSpacing * static_cast<float>(j)});
    }
    for (int j = kRows - 1; j >= 0; --j) {
        outline.push_back({kHalfWidth, kSpacing * static_cast<float>(j)});
    }
    Polygon polygon;
    polygon.AddOutline(outline);
    const int perRow = static_cast<int>(std::ceil(2.0f * kHalfWidth / kSpacing));
    const float step = 2.0f * kHalfWidth / static_cast<float>(perRow);
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < perRow; ++i) {
            float fromLeft = step * (static_cast<float>(i) + (j % 2 == 0 ? 0.5f : 0.0f));
            polygon.AddPoint({fromLeft - kHalfWidth, kSpacing * static_cast<float>(j)});
        }
    }
    return polygon;
}

void Run(benchmark::State& state, const TriangulationOptions& options) {
    const Polygon polygon = LongStripFace();
    Triangulation result;
    for (auto _ : state) {
        result = Triangulate(polygon, options);
        benchmark::DoNotOptimize(result.triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(result.triangles.size());
    state.counters["addedPoints"] = static_cast<double>(result.addedPoints.size());
}

// The track body's case: constrained, no refinement. Budget: 10 ms.
void BM_TriangulateLongStripFace(benchmark::State& state) {
    Run(state, {});
}
BENCHMARK(BM_TriangulateLongStripFace)->Unit(benchmark::kMillisecond);

// For information: conforming refinement down to triangles of at most 100 square units.
void BM_TriangulateLongStripFaceRefined(benchmark::State& state) {
    Run(state, {.conformingDelaunay = true, .maximumArea = 100.0f});
}
BENCHMARK(BM_TriangulateLongStripFaceRefined)->Unit(benchmark::kMillisecond);

} // namespace
