#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Button.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/UiEvent.h>

#include <vector>

namespace ui {

// Keyboard and gamepad reach for a menu built for touch: the arrows, the d-pad or the left stick move a
// highlight to the nearest button in that direction, Return, Space or A press it, Escape or B go back, and
// Q/E or the shoulder buttons page through the ships. A mouse press or a touch hides the highlight until
// the next move. While one of the modal panels is shown only its buttons can be reached.
class MenuNavigator : public engine::Component {
public:
    // Stick travel that counts as a push, and the delay before a held direction repeats (seconds).
    static constexpr float kStickPush = 0.6f;
    static constexpr float kRepeatDelay = 0.35f;

    // The frame drawn around the focused button; a child of the canvas root.
    engine::RectTransform* Highlight = nullptr;
    std::vector<engine::GameObject*> Modals;
    engine::UiEvent<> onCancel;
    engine::UiEvent<> onPrevious;
    engine::UiEvent<> onNext;

    engine::Button* focused() const { return _focused.Get(); }
    void Focus(engine::Button* button) { _focused = button; }
    // Moves the focus one step: (1, 0) right, (0, 1) up, in screen pixels' directions.
    void Move(engine::Vector2 direction);
    void Confirm();
    // The buttons that can take the focus now.
    std::vector<engine::Button*> Candidates() const;

    void Update() override;
    void LateUpdate() override;

private:
    engine::Vector2 ReadDirection();

    engine::WeakRef<engine::Button> _focused;
    bool _highlightShown = false;
    float _repeatTimer = 0.0f;
    engine::Vector2 _heldDirection;
};

} // namespace ui
