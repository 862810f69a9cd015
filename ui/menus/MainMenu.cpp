/*
 * Passes the start click to the game manager, and does nothing while there is none.
 */
#include <engine/core/GameObject.h>
#include <game/GameManager.h>
#include <ui/menus/MainMenu.h>

namespace ui {

void MainMenu::OnStartClick() {
    if (game::GameManager* manager = game::GameManager::Instance()) {
        manager->LoadLevelSelect();
    }
}

} // namespace ui
