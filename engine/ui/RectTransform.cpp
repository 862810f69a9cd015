/*
 * Computes a UI object's rectangle from its parent's and converts between that rectangle and
 * screen points. Layout stores the rectangle and the anchor reference point, and the other queries
 * work from those stored results, so they reflect the last layout and not later changes to the
 * public fields.
 */
#include <engine/core/GameObject.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/UiComponents.h>

namespace engine {

RectTransform::RectTransform() {
    RegisterUiComponents();
}

void RectTransform::SetFillParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

// In a parent 800 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 780. The transform
// is written only when x or y differs, and its z is kept.
void RectTransform::Layout(const Rect& parentRect) {
    Vector2 parentSize{parentRect.width, parentRect.height};
    Vector2 anchorLow = parentRect.min() + Vector2::Scale(anchorMin, parentSize);
    Vector2 anchorHigh = parentRect.min() + Vector2::Scale(anchorMax, parentSize);
    Vector2 size = (anchorHigh - anchorLow) + sizeDelta;
    _anchorReference = anchorLow + Vector2::Scale(anchorHigh - anchorLow, pivot);
    Vector2 pivotPosition = _anchorReference + anchoredPosition;
    _rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Transform& t = transform();
    Vector3 local = t.LocalPosition();
    if (local.x != pivotPosition.x || local.y != pivotPosition.y) {
        t.SetLocalPosition({pivotPosition.x, pivotPosition.y, local.z});
    }
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Transform& t = transform();
    Vector2 lo = _rect.min();
    Vector2 hi = _rect.max();
    return {t.TransformPoint({lo.x, lo.y, 0.0f}), t.TransformPoint({lo.x, hi.y, 0.0f}),
            t.TransformPoint({hi.x, hi.y, 0.0f}), t.TransformPoint({hi.x, lo.y, 0.0f})};
}

// Testing in local space makes rotation and scale count.
bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector3 local = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    return _rect.Contains({local.x, local.y});
}

void RectTransform::SetScreenPosition(Vector2 screenPoint) {
    const Transform* parent = transform().Parent();
    Vector3 inParent = parent != nullptr ? parent->InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f})
                                         : Vector3{screenPoint.x, screenPoint.y, 0.0f};
    // Layout run backwards: it adds the same reference to get the pivot. The Transform itself
    // moves at the next Layout.
    anchoredPosition = Vector2{inParent.x, inParent.y} - _anchorReference;
}

} // namespace engine
