#pragma once

#include <engine/math/Color.h>

#include <cstddef>
#include <string>

namespace engine {
class GameObject;
}

namespace ship {

// The ten procedural hulls, low-poly and flat-shaded, each in three liveries: registered as templates
// under every ship's resource id plus colour ("kestrel_01" … "eclipse_03", see the game data).
class ShipModels {
public:
    static constexpr int kHullCount = 10;
    static constexpr int kLiveryCount = 3;
    // Raised whenever a hull or livery changes look, so pictures filmed from the old models are filmed again.
    static constexpr int kModelVersion = 1;

    // Builds hull `hull` (0…9) in livery `livery` (1…3) as a template tree: the hull's mesh on the root,
    // the additive engine glow on its child "EngineGlow".
    static engine::GameObject* BuildModel(int hull, int livery, const std::string& name);
    // Registers every ship of the current game data, its hull chosen by its place in the ship list, and
    // the hulls under "Ship01Color01" … "Ship10Color03". Registering again replaces the same entries.
    static void RegisterModels();
    // The neon the menus light a ship's picture with: the livery's own colour, or its engine glow for the
    // grey and white liveries, whose own colour would not show against the dark panels.
    static engine::Color AccentColor(int hull, int livery);
    // The hull the ship at `shipIndex` of the game data's ship list flies.
    static int HullOf(std::size_t shipIndex) { return static_cast<int>(shipIndex % kHullCount); }
};

} // namespace ship
