#pragma once

#include <engine/core/Object.h>
#include <engine/math/Vector2.h>
#include <engine/render/SpriteBatch.h>
#include <engine/ui/PointerHandler.h>
#include <engine/ui/RectTransform.h>

#include <map>
#include <vector>

namespace engine {

class Component;
class Graphic;
class Transform;

// Lays out, draws and routes the pointer for every screen-space canvas. The game loop calls
// ProcessInput in the input phase and Draw in the render phase; tests call the pointer functions.
class UiSystem {
public:
    // Movement in pixels after which a press becomes a drag.
    static constexpr float kDragThreshold = 6.0f;

    // Lays out every canvas for the current Screen size.
    void Layout();
    // Lays out, then adds every visible graphic to `batch` (canvases by sorting order, then hierarchy).
    void Draw(SpriteBatch& batch);
    // The topmost graphic under a screen point (pixels, origin bottom-left) that takes the pointer.
    Graphic* Raycast(Vector2 screenPoint);

    // Pointer contacts (mouse: Input::kMousePointerId; fingers: their ids), screen pixels from the
    // bottom-left.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    // The contact is gone without a release (focus lost): release without click.
    void PointerCancel(int pointerId);
    // Feeds this frame's contacts from engine::Input.
    void ProcessInput();

private:
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;
        float alpha;
        bool raycastable;
    };
    struct PointerState {
        PointerEventData data;
        WeakRef<Component> pressed;
        WeakRef<Component> dragTarget;
        bool dragged = false;
    };
    void Collect(Transform& node, const Rect& parentRect, float alpha, bool raycastable, bool screenRoot);
    void Release(PointerState& state, bool click);

    std::vector<Entry> _entries;
    std::map<int, PointerState> _pointers;
};

} // namespace engine
