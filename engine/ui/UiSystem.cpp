/*
 * Flattens the canvas hierarchies into one list of graphics in drawing order, then uses that list
 * both to draw and to find what lies under a pointer. Layout rebuilds the list through the
 * recursive Collect; Draw walks it forwards and Raycast backwards, so what is drawn last is hit
 * first. A pointer contact picks its press and drag handlers when it goes down and keeps them, as
 * weak references, until it is released. Raycast reads the list as the latest Layout left it, so a
 * layout has to come before pointer calls.
 */
#include <engine/core/GameObject.h>
#include <engine/input/Input.h>
#include <engine/render/Screen.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Font.h>
#include <engine/ui/Graphic.h>
#include <engine/ui/UiSystem.h>

#include <algorithm>

namespace engine {

namespace {

bool Live(const Component& component) {
    return component.IsActiveAndEnabled() && !component.gameObject().IsTemplate() &&
           !component.gameObject().IsDestroyRequested();
}

// The first pointer handler at or above `object` that `accepts`.
template <typename Accepts>
Component* FindHandler(GameObject& object, Accepts accepts) {
    // Climbing the parents lets a label inside a button pass its press to the button. The nearest
    // object wins, and within one object the order of its components decides.
    for (Transform* node = &object.transform(); node != nullptr; node = node->Parent()) {
        for (const auto& component : node->gameObject().Components()) {
            auto* handler = dynamic_cast<PointerHandler*>(component.get());
            if (handler != nullptr && accepts(*handler)) {
                return component.get();
            }
        }
    }
    return nullptr;
}

// Starts at the parent, so a canvas does not find itself. The presence of a Canvas component is
// enough, whether or not it is enabled.
bool HasCanvasAbove(const Canvas& canvas) {
    for (const Transform* node = canvas.transform().Parent(); node != nullptr; node = node->Parent()) {
        if (node->gameObject().GetComponent<Canvas>() != nullptr) {
            return true;
        }
    }
    return false;
}

// Resolves the reference afresh at the moment of use. Handlers run game code that may destroy
// components, so callers look it up again instead of keeping a pointer across callbacks.
PointerHandler* AsHandler(const WeakRef<Component>& component) {
    Component* live = component.Get();
    return live != nullptr ? dynamic_cast<PointerHandler*>(live) : nullptr;
}

} // namespace

void UiSystem::Layout() {
    _entries.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : Canvas::All()) {
        // A canvas inside another canvas is laid out as part of it.
        if (Live(*canvas) && !HasCanvasAbove(*canvas)) {
            canvases.push_back(canvas);
        }
    }
    // Stable, so canvases with equal sortingOrder keep the order of Canvas::All() and do not swap
    // places between frames.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    int width = Screen::width();
    int height = Screen::height();
    for (Canvas* canvas : canvases) {
        canvas->Fit(width, height);
        // The canvas rectangle is in canvas units and centred on the origin. A 1920x1080 screen at
        // scale factor 2 gives 960x540, starting at (-480, -270).
        Vector2 size = Vector2{static_cast<float>(width), static_cast<float>(height)} / canvas->scaleFactor();
        Rect canvasRect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        Collect(canvas->transform(), canvasRect, 1.0f, true, true);
    }
}

// Adds an object's own graphics before visiting its children, so children draw over their parent.
// `alpha` and `raycastable` are passed by value, which confines a group's effect to its own
// subtree.
void UiSystem::Collect(Transform& node, const Rect& parentRect, float alpha, bool raycastable, bool screenRoot) {
    GameObject& object = node.gameObject();
    if (!object.activeInHierarchy() || object.IsDestroyRequested()) {
        return;
    }
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (group->enabled()) {
            // Nested groups multiply: 0.5 inside 0.5 shows at 0.25. Once a group stops raycasts, a
            // group further down cannot allow them again.
            alpha *= Mathf::Clamp01(group->alpha);
            raycastable = raycastable && group->blocksRaycasts;
        }
    }
    // A fully faded subtree gets no entries, so it is neither drawn nor hit, and its rectangles
    // are not laid out.
    if (alpha <= 0.0f) {
        return;
    }
    Rect rect = parentRect;
    RectTransform* rectTransform = object.GetComponent<RectTransform>();
    if (screenRoot) {
        // Placed over the screen by Canvas::Fit.
        rect = parentRect;
    } else if (rectTransform != nullptr) {
        rectTransform->Layout(parentRect);
        rect = rectTransform->rect();
    } else {
        // Without a RectTransform the object passes on its parent's rectangle, expressed relative
        // to its own position: with x at -100 and an offset of 30, children see x at -130.
        Vector3 offset = node.LocalPosition();
        rect = {parentRect.x - offset.x, parentRect.y - offset.y, parentRect.width, parentRect.height};
    }
    if (rectTransform != nullptr) {
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (graphic->enabled()) {
                _entries.push_back({graphic, rectTransform, alpha, raycastable && graphic->raycastTarget});
            }
        }
    }
    for (Transform* child : node.Children()) {
        Collect(*child, rect, alpha, raycastable, false);
    }
}

void UiSystem::Draw(SpriteBatch& batch) {
    // The last frame's labels are drawn: the glyph atlases they no longer need can go.
    Font::ReleaseIdle();
    Layout();
    for (const Entry& entry : _entries) {
        Color tint{1.0f, 1.0f, 1.0f, entry.alpha};
        // Without a targetGraphic the tint goes to the graphics on the button's object; otherwise
        // just to the one named.
        if (const Button* button = entry.graphic->GetComponent<Button>();
            button != nullptr && (button->targetGraphic == nullptr || button->targetGraphic == entry.graphic)) {
            tint = tint * button->StateTint();
        }
        entry.graphic->Populate(batch, *entry.rect, tint);
    }
}

Graphic* UiSystem::Raycast(Vector2 screenPoint) {
    for (auto entry = _entries.rbegin(); entry != _entries.rend(); ++entry) {
        // Live is tested again because a handler may have disabled the graphic or requested its
        // destruction since the layout; the search then goes on to what lies beneath.
        if (entry->raycastable && Live(*entry->graphic) && entry->rect->ContainsScreenPoint(screenPoint)) {
            return entry->graphic;
        }
    }
    return nullptr;
}

void UiSystem::PointerDown(int pointerId, Vector2 position) {
    // A second press with an id still held first ends the old contact without a click, so its
    // handler still receives the matching OnPointerUp.
    if (auto existing = _pointers.find(pointerId); existing != _pointers.end()) {
        Release(existing->second, false);
        _pointers.erase(existing);
    }
    PointerState state;
    state.data.pointerId = pointerId;
    state.data.position = position;
    state.data.pressPosition = position;
    if (Graphic* hit = Raycast(position)) {
        // Press and drag are looked up separately and may land on different objects: a button in a
        // scrolling list takes the press while the list takes the drag.
        state.pressed = FindHandler(hit->gameObject(), [](const PointerHandler& h) { return h.AcceptsPointer(); });
        state.dragTarget = FindHandler(hit->gameObject(), [](const PointerHandler& h) { return h.WantsDrag(); });
    }
    // Stored even when nothing was hit, and before the handler runs, so that later moves and the
    // release find the contact.
    PointerState& stored = _pointers[pointerId] = state;
    if (PointerHandler* handler = AsHandler(stored.pressed)) {
        handler->OnPointerDown(stored.data);
    }
}

void UiSystem::PointerMove(int pointerId, Vector2 position) {
    auto found = _pointers.find(pointerId);
    if (found == _pointers.end()) {
        return;
    }
    PointerState& state = found->second;
    // The delta must be taken before the position is overwritten.
    state.data.delta = position - state.data.position;
    state.data.position = position;
    PointerHandler* drag = AsHandler(state.dragTarget);
    if (drag == nullptr) {
        return;
    }
    // Distance counts from the press point, not from the last move. Pressed at (100, 100), a move
    // to (104, 100) is too short; the next, to (107, 100), is 7 pixels away and begins the drag,
    // followed at once by OnDrag with a delta of 3.
    if (!state.data.dragging && Vector2::Distance(position, state.data.pressPosition) >= kDragThreshold) {
        state.data.dragging = true;
        state.dragged = true;
        drag->OnBeginDrag(state.data);
    }
    if (state.data.dragging && state.data.delta.SqrMagnitude() > 0.0f) {
        drag->OnDrag(state.data);
    }
}

// Sends OnPointerUp, then a possible click, then OnEndDrag. The drag ends even if the pressed
// handler is gone, as the two references are independent.
void UiSystem::Release(PointerState& state, bool click) {
    PointerHandler* pressed = AsHandler(state.pressed);
    if (pressed != nullptr) {
        pressed->OnPointerUp(state.data);
    }
    if (click && pressed != nullptr) {
        // A click needs the release over the pressed handler; a drag of something else (a scrolled
        // list under the button) cancels it.
        bool draggedOther = state.dragged && state.dragTarget.Get() != state.pressed.Get();
        Graphic* hit = Raycast(state.data.position);
        Component* under =
            hit != nullptr ? FindHandler(hit->gameObject(), [](const PointerHandler& h) { return h.AcceptsPointer(); })
                           : nullptr;
        // Looked up again because OnPointerUp may have destroyed the component.
        PointerHandler* stillPressed = AsHandler(state.pressed);
        if (!draggedOther && stillPressed != nullptr && under == state.pressed.Get()) {
            stillPressed->OnPointerClick(state.data);
        }
    }
    if (state.data.dragging) {
        state.data.dragging = false;
        if (PointerHandler* drag = AsHandler(state.dragTarget)) {
            drag->OnEndDrag(state.data);
        }
    }
}

void UiSystem::PointerUp(int pointerId, Vector2 position) {
    auto found = _pointers.find(pointerId);
    if (found == _pointers.end()) {
        return;
    }
    // Applies the release position first, so a last jump past the threshold still begins a drag
    // before it is ended.
    PointerMove(pointerId, position);
    // Copied and erased before Release, so handlers run with the contact already gone from the
    // map.
    PointerState state = found->second;
    _pointers.erase(found);
    Release(state, true);
}

void UiSystem::PointerCancel(int pointerId) {
    auto found = _pointers.find(pointerId);
    if (found == _pointers.end()) {
        return;
    }
    PointerState state = found->second;
    _pointers.erase(found);
    Release(state, false);
}

void UiSystem::ProcessInput() {
    // Presses are tested against this frame's rectangles; Draw lays out again, since handlers may
    // change the hierarchy in between.
    Layout();
    auto height = static_cast<float>(Screen::height());
    for (const Pointer& pointer : Input::Pointers()) {
        // Input counts from the top-left, y down; the UI from the bottom-left, y up.
        Vector2 position{pointer.position.x, height - pointer.position.y};
        switch (pointer.phase) {
        case TouchPhase::Began:
            PointerDown(pointer.id, position);
            break;
        case TouchPhase::Moved:
        // A contact at rest goes through PointerMove too, which resets its delta to zero without
        // sending OnDrag.
        case TouchPhase::Stationary:
            PointerMove(pointer.id, position);
            break;
        case TouchPhase::Ended:
            PointerUp(pointer.id, position);
            break;
        case TouchPhase::Canceled:
            PointerCancel(pointer.id);
            break;
        }
    }
}

} // namespace engine
