#pragma once

#include <engine/core/Component.h>

namespace ui {

// The single-player menu has no behaviour of its own; its buttons are bound in the scene.
class SinglePlayerMenu : public engine::Component {};

} // namespace ui
