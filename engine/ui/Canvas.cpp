/*
 * Keeps a registry of living canvases and fits a canvas to the screen. Fit picks a scale factor
 * with one of the two static formulas, then writes it into the transform and, if there is one, the
 * RectTransform. It has to run again when the screen size, the reference resolution or the match
 * settings change, because nothing here recomputes the factor.
 */
#include <engine/core/GameObject.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/UiComponents.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

Canvas::Canvas() {
    RegisterUiComponents();
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float match) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    // Blending logarithms makes doubling one side and halving the other cancel out. For a 2560x720
    // screen, a 1280x720 reference and match 0.5, the logs are 1 and 0, their blend is 0.5 and the
    // factor about 1.41.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, match));
}

float Canvas::ExpandScaleFactorFor(Vector2 screen, Vector2 reference) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

void Canvas::Fit(int screenWidth, int screenHeight) {
    Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    _scaleFactor = screenMatchMode == ScreenMatchMode::Expand
                       ? ExpandScaleFactorFor(screen, referenceResolution)
                       : ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight);
    // Screen space whatever the canvas hangs under: centred on the screen, unturned, one canvas unit
    // per scale-factor pixels.
    Transform& t = transform();
    t.SetPositionAndRotation({screen.x * 0.5f, screen.y * 0.5f, 0.0f}, Quaternion::Identity());
    Vector3 parentScale = t.Parent() != nullptr ? t.Parent()->LossyScale() : Vector3::One();
    // Divides out the parent's scale so the world scale comes out as the factor; a parent axis
    // near zero is left undivided.
    auto divide = [](float value, float by) { return std::fabs(by) > 1e-6f ? value / by : value; };
    t.SetLocalScale(
        {divide(_scaleFactor, parentScale.x), divide(_scaleFactor, parentScale.y), divide(1.0f, parentScale.z)});
    if (auto* rect = GetComponent<RectTransform>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {0.0f, 0.0f};
        // At 1920x1080 and factor 1.5 this gives 1280x720 canvas units.
        rect->sizeDelta = screen / _scaleFactor;
    }
}

CanvasGroup::CanvasGroup() {
    RegisterUiComponents();
}

} // namespace engine
