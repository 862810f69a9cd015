#pragma once

#include <engine/core/GameObject.h>
#include <engine/render/Texture.h>
#include <game/GameData.h>

#include <memory>

namespace ui {

class MapAreaUi;

// The "RaceSelect" scene: the hub laid out for a phone held in landscape (1280 × 720 canvas units) — the
// world map of the game data's areas, the currency bar, the ship preview, the cup and track chooser or the
// upgrade panel, the START button and the ship bar — reachable by touch, mouse, keyboard and gamepad.
// Builds into the current world; the RaceSelect screen sets itself up on its first frame.
void BuildRaceSelectScene();

// Registers "RaceSelect", "MainMenu" and "TestTrack" with the scene manager (before the game registers its placeholder
// for the hub), the menu components, and the menus' generated ship and track pictures.
void RegisterMenuScenes();

namespace scene_parts {
// One area panel of the map, with a race button per race node and a ship-unlock button per ship unlock.
// `minimapPicture`: what the track preview camera films, shown by a selected race button.
MapAreaUi* BuildMapArea(engine::GameObject* parent, const game::MapArea& area, float x, float y, float width,
                        float height, const std::shared_ptr<engine::Texture>& minimapPicture);
} // namespace scene_parts

} // namespace ui
