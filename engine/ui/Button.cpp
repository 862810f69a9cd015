#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Graphic.h>

namespace engine {

Button::Button() {
    static const bool registered = [] {
        ComponentRegistry::Instance()
            .Register<Button>("Button")
            .Field("interactable", &Button::interactable)
            .Field("normalColor", &Button::normalColor)
            .Field("pressedColor", &Button::pressedColor)
            .Field("disabledColor", &Button::disabledColor)
            .Field("targetGraphic", &Button::targetGraphic);
        return true;
    }();
    (void)registered;
}

bool Button::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) {
        return false;
    }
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
    static const bool registered = [] {
        ComponentRegistry::Instance().Register<EventTrigger>("EventTrigger");
        return true;
    }();
    (void)registered;
}

} // namespace engine
