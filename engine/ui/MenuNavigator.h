#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Button.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/UiEvent.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Keyboard and gamepad reach for a screen built for touch: the arrows, the d-pad or the left stick move a
// highlight to the nearest button in that direction, Return, Space, keypad Enter or A press it, Escape or B
// go back, and Q/E or the shoulder buttons page. A mouse press or a touch hides the highlight until the
// next move. While one of the modal panels is shown only its buttons can be reached, the focus starts on
// its default button (shown at once, so one Return confirms it), and back runs the panel's own back action
// (none: back does nothing while the panel is up). A panel takes no press in the frame it opened in.
class MenuNavigator : public Component {
public:
    // Stick travel that counts as a push, and the delay before a held direction repeats (seconds).
    static constexpr float kStickPush = 0.6f;
    static constexpr float kRepeatDelay = 0.35f;

    struct Modal {
        GameObject* panel = nullptr;
        Button* defaultButton = nullptr;
        std::function<void()> onBack;
    };

    // The frame drawn around the focused button; a child of a canvas.
    RectTransform* Highlight = nullptr;
    // Panels that own the input while they are shown; the last shown one in the list wins.
    std::vector<Modal> Modals;
    // Where the screen's own buttons are driven by other controls (a race's steering and boost), only
    // the modal panels take the focus: with none shown the navigator reads nothing.
    bool ModalOnly = false;
    engine::UiEvent<> onCancel;
    engine::UiEvent<> onPrevious;
    engine::UiEvent<> onNext;

    void AddModal(GameObject* panel, Button* defaultButton = nullptr, std::function<void()> onBack = {});
    // The modal panel shown now, or none.
    const Modal* ShownModal() const;
    Button* focused() const { return _focused.Get(); }
    bool highlightShown() const { return _highlightShown; }
    void Focus(Button* button) { _focused = button; }
    // Moves the focus one step: (1, 0) right, (0, 1) up, in screen pixels' directions.
    void Move(Vector2 direction);
    void Confirm();
    // The buttons that can take the focus now.
    std::vector<Button*> Candidates() const;

    // A frame of four thin bars (crisp at any size), hidden, under `parent`; for Highlight.
    static RectTransform* BuildHighlight(Transform& parent, Color color = Color{1.0f, 0.95f, 0.35f, 1.0f});

    void Update() override;
    void LateUpdate() override;

private:
    Vector2 ReadDirection();
    // Whether the key or d-pad button of that direction went down in this frame: taps quicker than a
    // frame reach the navigator as a direction held without a break, and each still moves once.
    static bool DirectionWentDown(Vector2 direction);
    // With a modal shown, keeps the focus inside it.
    void FocusModal(const Modal& modal);

    WeakRef<Button> _focused;
    const GameObject* _lastModal = nullptr;
    // The panels (or the screen, null) under the one shown, with the button each had in focus, so that
    // closing a panel puts the focus back where it was (SETTINGS on the pause panel, QUIT on the hub).
    std::vector<std::pair<const GameObject*, WeakRef<Button>>> _covered;
    WeakRef<Button> _restore;
    // The frame in which the shown panel opened: the press that opened it (a tap-through on the finish
    // banner, say) must not also press the panel's default button.
    std::int64_t _modalOpenedFrame = -1;
    // A direction held down when the shown panel opened: it moves nothing until it is let go or changes.
    bool _heldIntoPanel = false;
    // Which arrow (left, right, up, down) went down last and is still held; -1 for none.
    int _latestArrow = -1;
    bool _underArrowResumes = false;
    bool _highlightShown = false;
    float _repeatTimer = 0.0f;
    Vector2 _heldDirection;
};

} // namespace engine
