/*
 * Describes the UI component classes to the component registry, one chained call per class,
 * pairing a name with a member pointer for its fields. The whole list is the initialiser of a
 * function-local static, so the first call runs it and later calls pass straight through.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>
#include <engine/ui/UiComponents.h>

namespace engine {

void RegisterUiComponents() {
    // The language runs this initialiser once, even when threads call together. Code inside the
    // lambda must not come back to RegisterUiComponents, for instance by constructing a Text,
    // because re-entering the initialisation of a static is undefined behaviour.
    static const bool registered = [] {
        ComponentRegistry::Instance()
            .Register<RectTransform>("RectTransform")
            .Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
        ComponentRegistry::Instance()
            .Register<Canvas>("Canvas")
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("screenMatchMode", &Canvas::screenMatchMode, {"MatchWidthOrHeight", "Expand"})
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortingOrder", &Canvas::sortingOrder);
        ComponentRegistry::Instance()
            .Register<CanvasGroup>("CanvasGroup")
            .Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        ComponentRegistry::Instance()
            .Register<Image>("Image")
            .Field<Color>("color", &Image::color)
            .Field<bool>("raycastTarget", &Image::raycastTarget)
            .Field("sprite", &Image::sprite)
            .Field("type", &Image::type, {"Simple", "Filled"})
            .Field("fillMethod", &Image::fillMethod, {"Horizontal", "Vertical"})
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillAmount", &Image::fillAmount)
            .Field("preserveAspect", &Image::preserveAspect);
        ComponentRegistry::Instance()
            .Register<RawImage>("RawImage")
            .Field<Color>("color", &RawImage::color)
            .Field<bool>("raycastTarget", &RawImage::raycastTarget)
            .Field("texture", &RawImage::texture)
            .Field("uvRect", &RawImage::uvRect);
        // Text inherits `color` and `raycastTarget`, so &Text::color is a pointer to a base class
        // member; spelling out the field type lets it convert instead of having to be deduced. The
        // alignment names follow the order of Text::Alignment. Keep both lists in step when adding
        // a value, and remember that Text::LayoutGlyphs computes row and column from the number.
        ComponentRegistry::Instance()
            .Register<Text>("Text")
            .Field<Color>("color", &Text::color)
            .Field<bool>("raycastTarget", &Text::raycastTarget)
            .Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment,
                   {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
                    "LowerCenter", "LowerRight"})
            .Field("richText", &Text::richText)
            .Field("wrap", &Text::wrap)
            .Field("lineSpacing", &Text::lineSpacing)
            .Field("font", &Text::font);
        // `targetGraphic` may stay unset: UiSystem::Draw then applies the button's tint to the
        // graphics on the button's own object.
        ComponentRegistry::Instance()
            .Register<Button>("Button")
            .Field("interactable", &Button::interactable)
            .Field("normalColor", &Button::normalColor)
            .Field("pressedColor", &Button::pressedColor)
            .Field("disabledColor", &Button::disabledColor)
            .Field("targetGraphic", &Button::targetGraphic);
        // Registered by name alone, with no designer fields.
        ComponentRegistry::Instance().Register<EventTrigger>("EventTrigger");
        // The value carries no meaning; it gives the static something to be initialised with.
        return true;
    }();
    (void)registered;
}

} // namespace engine
