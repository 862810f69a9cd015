/*
 * Turns pointer events into press, release and click events and works out the tint for the current
 * state. Down and click check interactability afresh, while up depends only on a press having been
 * counted.
 */
#include <engine/core/GameObject.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Graphic.h>
#include <engine/ui/UiComponents.h>

namespace engine {

Button::Button() {
    RegisterUiComponents();
}

bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) {
        return false;
    }
    // Starts at the button's own object, so a group there counts as well as those above; a
    // disabled group is passed over.
    for (const Transform* node = &transform(); node != nullptr; node = node->Parent()) {
        for (const CanvasGroup* group : node->gameObject().GetComponents<CanvasGroup>()) {
            if (group->enabled() && (!group->interactable || group->alpha <= 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

Color Button::StateTint() const {
    if (!IsInteractable()) {
        return disabledColor;
    }
    return isPressed() ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData& /*pointer*/) {
    if (!IsInteractable()) {
        return;
    }
    ++_pressCount;
    onPress.Invoke();
}

void Button::OnPointerUp(const PointerEventData& /*pointer*/) {
    // Pairs each release with a counted press, even if `interactable` turned false in between.
    if (_pressCount == 0) {
        return;
    }
    --_pressCount;
    onRelease.Invoke();
}

void Button::OnPointerClick(const PointerEventData& /*pointer*/) {
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

EventTrigger::EventTrigger() {
    RegisterUiComponents();
}

} // namespace engine
