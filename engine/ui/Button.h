#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/ui/PointerHandler.h>
#include <engine/ui/UiEvent.h>

namespace engine {

class Graphic;

// A pressable widget. onPress fires when a pointer goes down on it, onRelease when that pointer comes
// up (wherever it is), onClick when it comes up still over the button. The steering buttons of the
// HUD use press and release; menus use click. A button that is not interactable (itself or through a
// fade group) does nothing and shows its disabled tint.
class Button : public Component, public PointerHandler {
public:
    Button();

    bool interactable = true;
    // Multiplies the target graphic's colour in each state.
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The graphic tinted by state; null: the graphic on the button's own object.
    Graphic* targetGraphic = nullptr;

    UiEvent<> onClick;
    UiEvent<> onPress;
    UiEvent<> onRelease;

    bool IsInteractable() const;
    bool isPressed() const { return _pressCount > 0; }
    // The tint for the current state.
    Color StateTint() const;

    void OnPointerDown(const PointerEventData& pointer) override;
    void OnPointerUp(const PointerEventData& pointer) override;
    void OnPointerClick(const PointerEventData& pointer) override;
    bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
    void OnDisable() override { _pressCount = 0; }

private:
    int _pressCount = 0;
};

// Forwards the pointer events on its object to scene-bound callbacks (press, release, drag), e.g. the
// ship preview that spins while it is dragged.
class EventTrigger : public Component, public PointerHandler {
public:
    EventTrigger();

    UiEvent<const PointerEventData&> onPointerDown;
    UiEvent<const PointerEventData&> onPointerUp;
    UiEvent<const PointerEventData&> onPointerClick;
    UiEvent<const PointerEventData&> onBeginDrag;
    UiEvent<const PointerEventData&> onDrag;
    UiEvent<const PointerEventData&> onEndDrag;

    void OnPointerDown(const PointerEventData& pointer) override { onPointerDown.Invoke(pointer); }
    void OnPointerUp(const PointerEventData& pointer) override { onPointerUp.Invoke(pointer); }
    void OnPointerClick(const PointerEventData& pointer) override { onPointerClick.Invoke(pointer); }
    bool WantsDrag() const override { return IsActiveAndEnabled(); }
    void OnBeginDrag(const PointerEventData& pointer) override { onBeginDrag.Invoke(pointer); }
    void OnDrag(const PointerEventData& pointer) override { onDrag.Invoke(pointer); }
    void OnEndDrag(const PointerEventData& pointer) override { onEndDrag.Invoke(pointer); }
    bool AcceptsPointer() const override { return IsActiveAndEnabled(); }
};

} // namespace engine
