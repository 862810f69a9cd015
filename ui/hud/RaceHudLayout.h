#pragma once

#include <engine/core/Transform.h>
#include <engine/ui/MenuNavigator.h>

namespace race {
class RaceNodeResults;
class Results;
} // namespace race

namespace ui {

class Hud;
class MovementTutorial;
class RaceUI;
class SettingsScreen;

// The race scene's screens, laid out for a phone held in landscape: authored at 1280×720 and scaled by
// the canvas, with every element pinned to the corner or edge it belongs to, so that wider screens
// (2400×1080) keep the thumbs' controls at the bottom corners and the readouts at the top.
class RaceHudLayout {
public:
    // The race HUD on a canvas of its own, with its controls bound to it (touch and keys).
    static RaceUI& BuildRaceUI(engine::Transform* parent = nullptr);
    // The currency bar at the top centre of its own canvas, hidden until the results ask for it.
    static Hud& BuildCurrencyBar(engine::Transform* parent = nullptr, bool hideOnStart = true);
    // The keyboard and gamepad focus of the race scene's panels (pause, lessons, results), on a canvas
    // above them; the panels are added as its modals.
    static engine::MenuNavigator& BuildNavigator(engine::Transform* parent = nullptr);
    // The settings panel on a canvas of its own above the pause panel, hidden until opened.
    static SettingsScreen& BuildSettingsPanel(engine::MenuNavigator& navigator, engine::Transform* parent = nullptr);
    // A lesson panel (movement or weapon), hidden until shown.
    static MovementTutorial& BuildLessonPanel(bool weaponLesson, engine::Transform* parent = nullptr);
    // The race-node results card (placing, five trophy slots, credits, continue), hidden until shown.
    static race::RaceNodeResults& BuildResultsPanel(engine::Transform* parent = nullptr);
    // The cup results (cup name, race number, a standings table of 50 rows, back and next), hidden until shown.
    static race::Results& BuildCupResultsPanel(engine::Transform* parent = nullptr);
};

} // namespace ui
