/*
 * Polls one button each frame and requests the main menu scene while it is down.
 */
#include <engine/core/GameObject.h>
#include <engine/input/Input.h>
#include <engine/scene/SceneManager.h>
#include <ui/menus/Title.h>

namespace ui {

void Title::Update() {
    if (engine::Input::GetButton("Fire1")) {
        engine::SceneManager::LoadScene(kMainMenuScene);
    }
}

} // namespace ui
