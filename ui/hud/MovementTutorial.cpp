/*
 * Stops the race clock while a lesson panel is up: Show sets the time scale to 0 and activates the
 * panel, and confirming it stores the lesson's flag, hides the panel and sets the scale back to 1.
 */
#include <engine/core/GameObject.h>
#include <engine/prefs/Prefs.h>
#include <engine/time/Time.h>
#include <game/PrefKeys.h>
#include <game/TamskAnalytics.h>
#include <ui/hud/MovementTutorial.h>

namespace ui {

void MovementTutorial::Awake() {
    BindConfirmButton();
}

void MovementTutorial::Start() {
    // Scenes built in code set the button after the component exists.
    BindConfirmButton();
}

void MovementTutorial::BindConfirmButton() {
    // Awake, Start and Show all come through here, so the last bound button is remembered: a
    // second listener on it would report one click as two completions.
    if (ConfirmButton == nullptr || ConfirmButton == _boundButton) {
        return;
    }
    _boundButton = ConfirmButton;
    ConfirmButton->onClick.AddListener([this] { OnConfirmClicked(); });
}

void MovementTutorial::Show() {
    BindConfirmButton();
    engine::Time::SetTimeScale(0.0f);
    gameObject().SetActive(true);
    game::TamskAnalytics::TutorialFunnel(TutType == TutorialType::Movement ? "Movement Tutorial Started"
                                                                           : "Weapon Tutorial Started");
}

void MovementTutorial::OnConfirmClicked() {
    if (TutType == TutorialType::Movement) {
        game::TamskAnalytics::TutorialFunnel("Movement Tutorial Complete");
        engine::Prefs::SetInt(game::PrefKeys::RaceTutorial, 1);
    } else {
        game::TamskAnalytics::TutorialFunnel("Weapon Tutorial Complete");
        engine::Prefs::SetInt(game::PrefKeys::WeaponTutorial, 1);
    }
    gameObject().SetActive(false);
    engine::Time::SetTimeScale(1.0f);
}

} // namespace ui
