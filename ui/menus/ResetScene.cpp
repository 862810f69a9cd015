/*
 * Polls the keyboard on every update and turns key presses into a scene load or a change of time
 * scale.
 */
#include <engine/core/GameObject.h>
#include <engine/input/Input.h>
#include <engine/scene/SceneManager.h>
#include <engine/time/Time.h>
#include <ui/menus/ResetScene.h>

namespace ui {

void ResetScene::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) {
        engine::SceneManager::LoadScene(kTestTrackScene);
    }
    if (pauseOnP && engine::Input::GetKeyDown(engine::KeyCode::P)) {
        // Resuming sets 1, whatever the scale was before the pause.
        engine::Time::SetTimeScale(engine::Time::TimeScale() == 0.0f ? 1.0f : 0.0f);
    }
}

} // namespace ui
