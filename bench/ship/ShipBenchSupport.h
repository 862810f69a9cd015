#pragma once

#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <game/SaveLoad.h>
#include <ship/HeadlessRace.h>
#include <ship/ShipComponents.h>
#include <track/TrackComponents.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ship::bench {

// A headless run of the game's own set-up: the shipped game data, a memory profile, the ship and track
// components, the ship layers, and a world stepping in headless frames.
struct ShipBenchWorld {
    ShipBenchWorld() {
        engine::Time::Reset();
        engine::Physics::ResetLayerCollisionMatrix();
        ShipLayers::Configure();
        engine::Prefs::Install(nullptr);
        const auto text = engine::Resources::LoadText(game::GameDataLoader::kResourceName);
        game::GameDataLoad load = game::GameDataLoader::Parse(text.value_or(""));
        if (load.ok()) {
            game::GameData::Install(std::make_shared<const game::GameData>(std::move(*load.data)));
        } else {
            engine::Log::Error("{0}", load.error);
        }
        game::SaveLoad::Load();
        track::RegisterTrackComponents();
        RegisterShipComponents();
    }
    ~ShipBenchWorld() { engine::Resources::ClearCache(); }

    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
};

// Every shipped track id, in name order.
inline std::vector<std::string> ShippedTracks() {
    std::vector<std::string> ids;
    const std::filesystem::path folder = engine::Resources::AssetsRoot() / "Tracks";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            ids.push_back(entry.path().stem().string());
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace ship::bench
