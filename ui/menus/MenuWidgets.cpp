/*
 * Builds menu widgets as game objects that carry a RectTransform plus an image, a text or a
 * button. Box and Fill create the object with its rectangle, and CentredBox and Label start from
 * Box. Images are added in Picture: PanelImage hands it generated panel art, while Backdrop and
 * Icon also switch off its clicks. TextButton combines a box, a panel, a button and a label. The
 * pointers returned belong to the objects built, so a caller uses them only while those objects
 * live.
 */
#include <engine/ui/RectTransform.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MenuWidgets.h>

#include <cmath>

namespace ui {

namespace {

// A null parent becomes a null parent transform here, so the callers need no check of their own.
engine::GameObject* Make(engine::GameObject* parent, const char* name) {
    return engine::GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
}

} // namespace

engine::GameObject* MenuWidgets::Box(engine::GameObject* parent, const char* name, float x, float y, float width,
                                     float height) {
    engine::GameObject* object = Make(parent, name);
    auto* rect = object->AddComponent<engine::RectTransform>();
    // With both anchors on one point, sizeDelta is the box's actual size and not a margin added to
    // the parent's. The pivot in the same corner makes anchoredPosition the lower-left corner.
    rect->anchorMin = engine::Vector2{0.0f, 0.0f};
    rect->anchorMax = engine::Vector2{0.0f, 0.0f};
    rect->pivot = engine::Vector2{0.0f, 0.0f};
    rect->anchoredPosition = engine::Vector2{x, y};
    rect->sizeDelta = engine::Vector2{width, height};
    return object;
}

engine::GameObject* MenuWidgets::CentredBox(engine::GameObject* parent, const char* name, float centreX, float centreY,
                                            float width, float height) {
    engine::GameObject* object = Box(parent, name, centreX, centreY, width, height);
    // Only the pivot moves; the anchors stay in the parent's lower-left corner. A box 100 wide at
    // centreX 300 therefore spans 250 to 350.
    object->GetComponent<engine::RectTransform>()->pivot = engine::Vector2{0.5f, 0.5f};
    return object;
}

engine::GameObject* MenuWidgets::Fill(engine::GameObject* parent, const char* name) {
    engine::GameObject* object = Make(parent, name);
    object->AddComponent<engine::RectTransform>()->SetFillParent();
    return object;
}

// Radius and border are doubled along with the size, or they would look half as thick on the
// canvas: a 180 by 56 panel with a border of 2 is drawn as 360 by 112 with a border of 4.
engine::Image* MenuWidgets::PanelImage(engine::GameObject* object, float width, float height, float radius,
                                       engine::Color fill, engine::Color border, float borderWidth) {
    // Drawn at twice the canvas size, so the corners stay smooth on a screen larger than the layout.
    return Picture(object, MenuArt::Panel(static_cast<int>(std::lround(width * 2.0f)),
                                          static_cast<int>(std::lround(height * 2.0f)), radius * 2.0f, fill, border,
                                          borderWidth * 2.0f));
}

// The sprite may be null: the image then has only its tint, as in the quit dialog's dark layer.
engine::Image* MenuWidgets::Picture(engine::GameObject* object, std::shared_ptr<engine::Texture> sprite,
                                    engine::Color tint) {
    auto* image = object->AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    image->color = tint;
    return image;
}

engine::Image* MenuWidgets::Backdrop(engine::GameObject* object, float width, float height, float radius,
                                     engine::Color fill, engine::Color border, float borderWidth) {
    engine::Image* image = PanelImage(object, width, height, radius, fill, border, borderWidth);
    image->raycastTarget = false;
    return image;
}

engine::Image* MenuWidgets::Icon(engine::GameObject* object, std::shared_ptr<engine::Texture> sprite,
                                 engine::Color tint) {
    engine::Image* image = Picture(object, std::move(sprite), tint);
    image->raycastTarget = false;
    return image;
}

engine::Text* MenuWidgets::Label(engine::GameObject* parent, const char* name, const engine::Rect& place,
                                 const std::string& text, const TextStyle& style) {
    engine::GameObject* object = Box(parent, name, place.x, place.y, place.width, place.height);
    auto* label = object->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = style.fontSize;
    label->alignment = style.alignment;
    label->color = style.color;
    label->raycastTarget = false;
    label->wrap = false;
    // A regular label keeps the font the text component came with.
    if (style.weight == Weight::Bold) {
        label->font = MenuArt::BoldFont();
    }
    return label;
}

engine::Button* MenuWidgets::TextButton(engine::GameObject* parent, const char* name, float x, float y, float width,
                                        float height, const std::string& caption, float fontSize, engine::Color fill,
                                        engine::Color border, engine::Color textColor, engine::Text** captionOut) {
    engine::GameObject* object = Box(parent, name, x, y, width, height);
    // The corner radius is 30% of the height but at most 14: a height of 40 gives 12, and 56 gives
    // 14 instead of 16.8. PanelImage is used and not Backdrop, which would let the clicks pass
    // through the button.
    PanelImage(object, width, height, std::min(height * 0.3f, 14.0f), fill, border);
    auto* button = object->AddComponent<engine::Button>();
    engine::Text* label = Label(object, "Caption", {0.0f, 0.0f, width, height}, caption,
                                {fontSize, engine::Text::Alignment::MiddleCenter, textColor, Weight::Bold});
    // Callers that change the caption later ask for the label here; the others leave the pointer
    // null.
    if (captionOut != nullptr) {
        *captionOut = label;
    }
    return button;
}

} // namespace ui
