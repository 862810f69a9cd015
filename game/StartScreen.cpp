/*
 * Ignores input until the delay has passed, then requests the next level on every frame the button
 * is held.
 */
#include <engine/input/Input.h>
#include <engine/time/Time.h>
#include <game/GameManager.h>
#include <game/StartScreen.h>

namespace game {

void StartScreen::Update() {
    if (!_clickReady) {
        _waited += engine::Time::DeltaTime();
        _clickReady = _waited >= kClickDelaySeconds;
        return;
    }
    if (engine::Input::GetButton("Fire1")) {
        if (GameManager* manager = GameManager::Instance()) {
            manager->LoadNextLevel();
        }
    }
}

} // namespace game
