#pragma once

#include <engine/math/Vector2.h>

namespace engine {

// One pointer (the mouse, id -1, or a finger) as the UI sees it. Positions are screen pixels from the
// bottom-left corner.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    // Movement since the last event of this pointer.
    Vector2 delta;
    Vector2 pressPosition;
    bool dragging = false;
};

// What a UI component receives from the pointer. Press goes to the first handler at or above the
// graphic under the pointer; release and click (released over the same handler) go to the pressed
// handler; drags go to the first handler that wants drags, once the pointer has moved a few pixels.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*pointer*/) {}
    virtual void OnPointerUp(const PointerEventData& /*pointer*/) {}
    virtual void OnPointerClick(const PointerEventData& /*pointer*/) {}
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEventData& /*pointer*/) {}
    virtual void OnDrag(const PointerEventData& /*pointer*/) {}
    virtual void OnEndDrag(const PointerEventData& /*pointer*/) {}
    // False: presses pass through to the handlers above it.
    virtual bool AcceptsPointer() const { return true; }
};

} // namespace engine
