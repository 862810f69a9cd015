/*
 * Describes the HUD's components to the engine's component registry, one chained registration per
 * type. Each entry pairs a text name with a pointer to the member it stands for. The compiler
 * checks the pointers but not the texts, so a renamed member stops the build while a misspelt name
 * goes through unnoticed.
 */
#include <engine/core/ComponentRegistry.h>
#include <ui/hud/Hud.h>
#include <ui/hud/HudComponents.h>
#include <ui/hud/MovementTutorial.h>
#include <ui/hud/RaceControlBindings.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/RandomItemUi.h>

namespace ui {

void RegisterHudComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    // The text is the name the registry knows a field by, and it need not equal the member's:
    // "RandomItemUi" stands for the member randomItemUi. When a member is renamed, keep its text
    // unless the data that uses the name changes too. A new designer field on RaceUI needs its own
    // line here to be known to the registry.
    registry.Register<RaceUI>("RaceUI")
        .Field("CountdownText", &RaceUI::CountdownText)
        .Field("CountdownColors", &RaceUI::CountdownColors)
        .Field("LapCount", &RaceUI::LapCount)
        .Field("LapLabel", &RaceUI::LapLabel)
        .Field("LapTime", &RaceUI::LapTime)
        .Field("PrevLapTimers", &RaceUI::PrevLapTimers)
        .Field("Position", &RaceUI::Position)
        .Field("TotalCars", &RaceUI::TotalCars)
        .Field("velocityText", &RaceUI::velocityText)
        .Field("SpeedTintImage", &RaceUI::SpeedTintImage)
        .Field("SpeedColors", &RaceUI::SpeedColors)
        .Field("BoostIcon", &RaceUI::BoostIcon)
        .Field("CannonIcon", &RaceUI::CannonIcon)
        .Field("BombIcon", &RaceUI::BombIcon)
        .Field("FinalPlacingHolder", &RaceUI::FinalPlacingHolder)
        .Field("FinalPlacingText", &RaceUI::FinalPlacingText)
        .Field("PositionMarkers", &RaceUI::PositionMarkers)
        .Field("PausedMessage", &RaceUI::PausedMessage)
        .Field("AudioOnIdon", &RaceUI::AudioOnIdon)
        .Field("TiltImage", &RaceUI::TiltImage)
        .Field("ControlHighlight", &RaceUI::ControlHighlight)
        .Field("ButtonControlGraphic", &RaceUI::ButtonControlGraphic)
        .Field("TiltControlGraphic", &RaceUI::TiltControlGraphic)
        .Field("ButtonControlContainer", &RaceUI::ButtonControlContainer)
        .Field("TouchControls", &RaceUI::TouchControls)
        .Field("LeftTutorialThumb", &RaceUI::LeftTutorialThumb)
        .Field("RightTutorialThumb", &RaceUI::RightTutorialThumb)
        .Field("BoostIndicator", &RaceUI::BoostIndicator)
        .Field("IceIndicator", &RaceUI::IceIndicator)
        .Field("BoostPS", &RaceUI::BoostPS)
        .Field("DebugLapInfo", &RaceUI::DebugLapInfo)
        .Field("RandomItemUi", &RaceUI::randomItemUi)
        .Field("_maxSpeed", &RaceUI::_maxSpeed);
    registry.Register<RaceControlBindings>("RaceControlBindings").Field("raceUI", &RaceControlBindings::raceUI);
    // Registered by name alone, with no designer fields.
    registry.Register<RandomItemUi>("RandomItemUi");
    // These are the public designer fields; the running counts and the number of live tokens are
    // private state and stay out.
    registry.Register<Hud>("Hud")
        .Field("TrophyImage", &Hud::TrophyImage)
        .Field("CreditsImage", &Hud::CreditsImage)
        .Field("TrophyCount", &Hud::TrophyCount)
        .Field("CreditCount", &Hud::CreditCount)
        .Field("trophyTokenTemplate", &Hud::trophyTokenTemplate)
        .Field("creditTokenTemplate", &Hud::creditTokenTemplate)
        .Field("HideOnStart", &Hud::HideOnStart);
    // TutType is given a list of words besides its member, one for each kind of lesson. Keep the
    // list in step with the type's values when a kind is added or moved.
    registry.Register<MovementTutorial>("MovementTutorial")
        .Field("ConfirmButton", &MovementTutorial::ConfirmButton)
        .Field("TutType", &MovementTutorial::TutType, {"Movement", "Weapon"});
}

} // namespace ui
