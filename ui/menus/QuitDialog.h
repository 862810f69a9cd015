#pragma once

#include <engine/core/GameObject.h>
#include <engine/ui/MenuNavigator.h>

namespace ui {

// "QUIT HALVANE?" over the hub: QUIT saves the profile and ends the program the way closing the window
// does; CANCEL (the default, and back) closes the question.
class QuitDialog {
public:
    static constexpr const char* kQuestion = "QUIT HALVANE?";

    // The dialog, hidden, under `root`, as one of the navigator's panels; show it with SetActive(true).
    static engine::GameObject* Build(engine::GameObject* root, engine::MenuNavigator& navigator);
    // Saves what the player has and asks the program to end with exit code 0.
    static void QuitGame();
};

} // namespace ui
