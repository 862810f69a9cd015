#pragma once

#include <engine/math/Color.h>

namespace ui::hud {

// The race screens' look: neon cyan and magenta text and rims on dark glass, shared by the HUD, its panels and
// the settings card so that they read as one screen.
inline constexpr engine::Color kCyan{0.0f, 0.9f, 1.0f, 1.0f};
inline constexpr engine::Color kMagenta{1.0f, 0.2f, 0.8f, 1.0f};
inline constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kDim{0.75f, 0.8f, 0.9f, 1.0f};

} // namespace ui::hud
