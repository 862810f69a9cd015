#pragma once

#include <engine/ui/Button.h>
#include <race/ITutorialPanel.h>

namespace ui {

// A lesson panel of the tutorial race (how to steer, how to fire). It pauses the race while it shows
// and remembers, once confirmed, that the lesson was seen.
class MovementTutorial : public race::ITutorialPanel {
public:
    enum class TutorialType { Movement = 0, Weapon = 1 };

    // --- Designer fields ---
    engine::Button* ConfirmButton = nullptr;
    TutorialType TutType = TutorialType::Movement;

    void Awake() override;
    void Start() override;

    void Show() override;
    void OnConfirmClicked();

private:
    void BindConfirmButton();
    engine::Button* _boundButton = nullptr;
};

} // namespace ui
