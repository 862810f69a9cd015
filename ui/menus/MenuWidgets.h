#pragma once

#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/math/Vector2.h>
#include <engine/ui/Button.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>

#include <string>

namespace ui {

// Builds the widgets of the menu scenes. Boxes are placed by their lower-left corner in the parent's
// rectangle (canvas units from the parent's lower-left), or by their centre with CentredBox.
class MenuWidgets {
public:
    static engine::GameObject* Box(engine::GameObject* parent, const char* name, float x, float y, float width,
                                   float height);
    static engine::GameObject* CentredBox(engine::GameObject* parent, const char* name, float centreX, float centreY,
                                          float width, float height);
    static engine::GameObject* Fill(engine::GameObject* parent, const char* name);
    // A rounded panel picture made for this size.
    static engine::Image* PanelImage(engine::GameObject* object, float width, float height, float radius,
                                     engine::Color fill, engine::Color border, float borderWidth = 2.0f);
    static engine::Image* Picture(engine::GameObject* object, std::shared_ptr<engine::Texture> sprite,
                                  engine::Color tint = engine::Color::White());
    // The same as decoration: a panel or picture that lets clicks through to what lies under it (frames,
    // glows, badges and icons drawn over or behind buttons).
    static engine::Image* Backdrop(engine::GameObject* object, float width, float height, float radius,
                                   engine::Color fill, engine::Color border, float borderWidth = 2.0f);
    static engine::Image* Icon(engine::GameObject* object, std::shared_ptr<engine::Texture> sprite,
                               engine::Color tint = engine::Color::White());
    enum class Weight { Regular, Bold };
    // How a label's text looks.
    struct TextStyle {
        float fontSize = 14.0f;
        engine::Text::Alignment alignment = engine::Text::Alignment::MiddleLeft;
        engine::Color color = engine::Color::White();
        Weight weight = Weight::Regular;
    };
    // A text in a box placed like Box's (lower-left corner and size in the parent's rectangle); it never takes
    // clicks from what lies under it.
    static engine::Text* Label(engine::GameObject* parent, const char* name, const engine::Rect& place,
                               const std::string& text, const TextStyle& style);
    // A panel button with a centred caption.
    static engine::Button* TextButton(engine::GameObject* parent, const char* name, float x, float y, float width,
                                      float height, const std::string& caption, float fontSize, engine::Color fill,
                                      engine::Color border, engine::Color textColor,
                                      engine::Text** captionOut = nullptr);
};

} // namespace ui
