#pragma once

#include <engine/core/Component.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>

#include <array>

namespace engine {

// A rectangle in canvas units: x, y of its lower-left corner relative to the pivot, and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 point) const {
        return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
    }
};

// Places a UI object inside its parent's rectangle. The anchors are fractions of the parent's
// rectangle (equal anchors pin a point, different anchors stretch); `anchoredPosition` is the pivot's
// offset from the anchor point, `sizeDelta` what the size adds to the anchored span. The layout pass
// writes the result into the object's Transform (local position of the pivot), so transform points
// are screen pixels (origin bottom-left) on a screen-space canvas; local rotation and scale of the
// Transform apply as they are (tweens punch and flip widgets through them).
class RectTransform : public Component {
public:
    RectTransform();

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // Stretches to fill the parent exactly.
    void SetFillParent();
    // The rectangle around the pivot from the last layout, in this object's own units.
    Rect rect() const { return _rect; }
    // Corners in screen pixels (origin bottom-left): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // Moves the pivot to a screen point (changes anchoredPosition).
    void SetScreenPosition(Vector2 screenPoint);

    // Lays this object out in a parent rectangle (in the parent's units, around the parent's pivot).
    void Layout(const Rect& parentRect);

private:
    Rect _rect{-50.0f, -50.0f, 100.0f, 100.0f};
    Vector2 _anchorReference;
};

} // namespace engine
