#pragma once

#include <engine/core/Component.h>

#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

namespace track {

class TrackBuilder;

// The race's start/finish gate: an ObjectPlacement on the same object stands it on the start piece, and
// the banner in between is stretched to the track's width with its chequer tiled every 10 units.
class StartFinishBannerSimple : public engine::Component {
public:
    // Designer settings: the object scaled to the track width, and the renderers whose texture tiles.
    engine::GameObject* BannerHolder = nullptr;
    std::vector<engine::MeshRenderer*> BannerRenderers;

    void Init(TrackBuilder* trackBuilder);
};

} // namespace track
