#pragma once

#include <engine/math/Vector2.h>

namespace game {

class GameConstants {
public:
    // Lower corners of the track's cross-section, measured inwards and down from the surface edges; the track
    // meshes and the bottom-surface furniture hang off them.
    static constexpr engine::Vector2 V1{12.0f, -26.0f};
    static constexpr engine::Vector2 V2{-6.0f, -8.0f};
    // Races in which the tilt-control hint is still shown.
    static constexpr int numTimeToShowTiltControls = 3;
    static constexpr const char* pathToThumbnails = "Assets/Resources/Thumbnails/";
};

} // namespace game
