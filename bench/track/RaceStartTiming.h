#pragma once

#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/Resources.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <string>

// Times what the start of a race costs for the track "Tracks/<id>" of the assets folder `root`: the file read (as
// the first race on a track does), the copy, the build and the first physics step. `count` looks at each built track
// outside the timing; what it found on the last one is returned.
template <typename Count>
std::size_t TimeRaceStart(benchmark::State& state, const std::filesystem::path& root, const std::string& id,
                          Count count) {
    const std::filesystem::path previous = engine::Resources::AssetsRoot();
    engine::Resources::SetAssetsRoot(root);
    engine::World world;
    engine::PhysicsWorld physics;
    std::size_t counted = 0;
    for (auto _ : state) {
        engine::Resources::ClearCache();
        engine::GameObject* resource = engine::Resources::Load("Tracks/" + id);
        if (resource == nullptr) {
            state.SkipWithError("track does not load");
            break;
        }
        engine::GameObject* scene = engine::Instantiate(*resource);
        track::RaceTrackBuild::Build(scene->GetComponentsInChildren<track::MasterTrackBuilder>());
        physics.Step();
        state.PauseTiming();
        counted = count(*scene);
        engine::DestroyImmediate(scene);
        engine::DestroyImmediate(resource);
        state.ResumeTiming();
    }
    engine::Resources::SetAssetsRoot(previous);
    return counted;
}
