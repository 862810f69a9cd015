#pragma once

#include <engine/core/Component.h>
#include <engine/math/Vector2.h>

#include <vector>

namespace engine {

// The root of a screen-space UI (a canvas with no canvas above it, wherever it hangs in the scene). Layouts are
// authored at the reference resolution; on another screen everything scales by one factor that blends the width and
// height ratios (geometrically, by `matchWidthOrHeight`: 0 follows the width, 1 the height), or, in Expand mode,
// follows the smaller ratio so the whole reference layout stays on screen at any aspect ratio (the canvas only ever
// grows past the reference size). The canvas fills the screen in canvas units (screen size / scale factor).
class Canvas : public Component {
public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    Canvas();
    ~Canvas() override;

    Vector2 referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    // Higher orders draw later (on top) and are hit first.
    int sortingOrder = 0;

    float scaleFactor() const { return _scaleFactor; }
    // Canvas units per screen pixel, inverse of the scale factor; for screen → anchored positions.
    static float ScaleFactorFor(Vector2 screen, Vector2 reference, float match);
    // The scale at which the whole reference rectangle fits the screen (the smaller of the two ratios).
    static float ExpandScaleFactorFor(Vector2 screen, Vector2 reference);
    // Sets the scale factor and places the canvas over a screen of this size.
    void Fit(int screenWidth, int screenHeight);

    static const std::vector<Canvas*>& All();

private:
    float _scaleFactor = 1.0f;
};

// A fade group: its alpha multiplies every graphic below it. At 0 nothing below it is drawn or
// reacts to the pointer; `interactable` false keeps it drawn but switches its buttons off;
// `blocksRaycasts` false lets the pointer through to what is underneath.
class CanvasGroup : public Component {
public:
    CanvasGroup();

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine
