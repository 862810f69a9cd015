#pragma once

namespace ui {

// Makes the HUD's components known by name, with their designer fields, so race scenes can be copied
// and saved. Safe to call more than once.
void RegisterHudComponents();

} // namespace ui
