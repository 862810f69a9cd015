#pragma once

#include <array>
#include <chrono>

namespace track {

// Where a track build spends its time, summed over every piece since the last Reset: the figures the
// track benchmarks and `halvane-tools track build` report. Builds run on the main thread only.
class BuildStages {
public:
    enum class Stage { Sampling, SurfaceMesh, LandingBoxes, Combine, Furniture, Barriers, Bodies, Count };
    static constexpr std::array<const char*, static_cast<std::size_t>(Stage::Count)> kNames{
        "sampling", "surfaceMesh", "landingBoxes", "combine", "furniture", "barriers", "bodies"};

    static void Reset() { _totals.fill(0.0); }
    static void Add(Stage stage, double milliseconds) { _totals[static_cast<std::size_t>(stage)] += milliseconds; }
    static double Milliseconds(Stage stage) { return _totals[static_cast<std::size_t>(stage)]; }

private:
    static inline std::array<double, static_cast<std::size_t>(Stage::Count)> _totals{};
};

// Adds the time from its construction to its destruction to one stage.
class ScopedStage {
public:
    explicit ScopedStage(BuildStages::Stage stage) : _stage(stage), _start(std::chrono::steady_clock::now()) {}
    ~ScopedStage() {
        BuildStages::Add(_stage,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count());
    }
    ScopedStage(const ScopedStage&) = delete;
    ScopedStage& operator=(const ScopedStage&) = delete;

private:
    BuildStages::Stage _stage;
    std::chrono::steady_clock::time_point _start;
};

} // namespace track
