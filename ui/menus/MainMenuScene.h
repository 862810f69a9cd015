#pragma once

namespace ui {

// The "MainMenu" scene that the title screen opens: the game's name over the night sky and a START button
// that leads to the race-select hub (also by Return, Space or a gamepad's A).
void BuildMainMenuScene();

} // namespace ui
