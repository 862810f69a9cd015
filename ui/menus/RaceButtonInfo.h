#pragma once

#include <game/GameData.h>

#include <string>

namespace ui {

// Which race button was tapped: its id "<area id>_<node index>" and the race node behind it.
struct RaceButtonInfo {
    std::string Id;
    game::RaceNode RaceNodeInfo;
};

} // namespace ui
