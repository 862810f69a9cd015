#pragma once

#include <engine/math/Color.h>
#include <engine/render/Texture.h>

#include <memory>

namespace ui {

// The pictures of the HUD's pickup slot, drawn in code in the race's neon look at the size they are shown.
class PickupIcons {
public:
    static constexpr engine::Color kBoostColor{0.1f, 0.95f, 0.55f, 1.0f};
    static constexpr engine::Color kCannonColor{1.0f, 0.2f, 0.78f, 1.0f};
    static constexpr engine::Color kBombColor{1.0f, 0.35f, 0.2f, 1.0f};

    // Two chevrons pointing ahead.
    static std::shared_ptr<engine::Texture> Boost(int size);
    // A cannon on its wheel, barrel raised.
    static std::shared_ptr<engine::Texture> Cannon(int size);
    // A round bomb with a lit fuse.
    static std::shared_ptr<engine::Texture> Bomb(int size);
};

} // namespace ui
