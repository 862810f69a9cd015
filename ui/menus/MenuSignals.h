#pragma once

#include <engine/signals/Signal.h>
#include <game/GameData.h>
#include <ui/menus/RaceButtonInfo.h>

namespace ui {

// A ship tapped in the ship bar (its game-data record).
class CarSelectedSignal : public engine::Signal<game::CarData> {};
// A ship just unlocked on the map.
class CarUnlockedSignal : public engine::Signal<game::CarData> {};
// A race button tapped: every other race button deselects itself and the track preview follows it.
class RaceButtonSelectedSignal : public engine::Signal<RaceButtonInfo> {};

} // namespace ui
