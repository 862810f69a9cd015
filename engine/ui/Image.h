#pragma once

#include <engine/render/Texture.h>
#include <engine/ui/Graphic.h>

#include <memory>

namespace engine {

// A coloured rectangle, optionally showing a sprite (a texture). Filled images show only the part
// `fillAmount` (0 to 1) along the fill direction: the bars of the HUD and the stats panel.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    Image();

    std::shared_ptr<Texture> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0: fill from the left (or bottom); 1: from the right (or top).
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    // Keeps the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    void Populate(SpriteBatch& batch, const RectTransform& rect, Color tint) const override;
};

// Shows any texture, e.g. a camera's render texture (the ship preview), with a texture-coordinate
// rectangle.
class RawImage : public Graphic {
public:
    RawImage();

    std::shared_ptr<Texture> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void Populate(SpriteBatch& batch, const RectTransform& rect, Color tint) const override;
};

} // namespace engine
