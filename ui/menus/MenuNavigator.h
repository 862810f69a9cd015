#pragma once

#include <engine/ui/MenuNavigator.h>

namespace ui {

// The hub's menus use the engine's focus navigator; the name stays for the screens built before it moved.
using MenuNavigator = engine::MenuNavigator;

} // namespace ui
