/*
 * Turns a rectangle, a texture and a colour into one quad for the sprite batch. Both Populate
 * methods end in AddRectQuad, which takes the rectangle in the object's own units and maps its
 * corners through the Transform, so position, rotation and scale come in there. Image first
 * shrinks the rectangle to the sprite's proportions and then cuts it to the filled part, while
 * RawImage passes its rectangle and texture coordinates on unchanged.
 */
#include <engine/core/GameObject.h>
#include <engine/ui/Image.h>
#include <engine/ui/UiComponents.h>

#include <algorithm>

namespace engine {

void Graphic::AddRectQuad(SpriteBatch& batch, const RectTransform& rect, const Texture* texture, Rect local,
                          Vector2 uvMin, Vector2 uvMax, Color color) {
    const Transform& t = rect.transform();
    Vector3 corners3[4] = {t.TransformPoint({local.x, local.y, 0.0f}),
                           t.TransformPoint({local.x + local.width, local.y, 0.0f}),
                           t.TransformPoint({local.x + local.width, local.y + local.height, 0.0f}),
                           t.TransformPoint({local.x, local.y + local.height, 0.0f})};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {corners3[i].x, corners3[i].y};
    }
    // Must list the corners in the same order as above, or the texture would come out twisted.
    Vector2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    batch.AddQuad(texture, corners, uvs, color);
}

Image::Image() {
    RegisterUiComponents();
}

void Image::Populate(SpriteBatch& batch, const RectTransform& rect, Color tint) const {
    Rect local = rect.rect();
    Vector2 uvMin{0.0f, 0.0f};
    Vector2 uvMax{1.0f, 1.0f};
    // The size tests keep both divisions away from zero. A 64x64 sprite in a 200x100 rectangle has
    // aspect 1 against 2, so the width drops to 100 and x moves by 50 to centre it.
    if (preserveAspect && sprite != nullptr && sprite->width() > 0 && sprite->height() > 0 && local.width > 0.0f &&
        local.height > 0.0f) {
        float spriteAspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
        float rectAspect = local.width / local.height;
        if (spriteAspect > rectAspect) {
            float height = local.width / spriteAspect;
            local.y += (local.height - height) * 0.5f;
            local.height = height;
        } else {
            float width = local.height * spriteAspect;
            local.x += (local.width - width) * 0.5f;
            local.width = width;
        }
    }
    if (type == Type::Filled) {
        float amount = Mathf::Clamp01(fillAmount);
        if (amount <= 0.0f) {
            return;
        }
        // Rectangle and texture coordinates lose the same share, so the sprite is cropped, not
        // squeezed: width 100, amount 0.25 and origin 1 give x + 75, width 25 and uvMin.x 0.75.
        if (fillMethod == FillMethod::Horizontal) {
            float width = local.width * amount;
            if (fillOrigin == 1) {
                local.x += local.width - width;
                uvMin.x = 1.0f - amount;
            } else {
                uvMax.x = amount;
            }
            local.width = width;
        } else {
            float height = local.height * amount;
            if (fillOrigin == 1) {
                local.y += local.height - height;
                uvMin.y = 1.0f - amount;
            } else {
                uvMax.y = amount;
            }
            local.height = height;
        }
    }
    Color tinted = color * tint;
    AddRectQuad(batch, rect, sprite.get(), local, uvMin, uvMax, tinted);
}

RawImage::RawImage() {
    RegisterUiComponents();
}

void RawImage::Populate(SpriteBatch& batch, const RectTransform& rect, Color tint) const {
    Color tinted = color * tint;
    AddRectQuad(batch, rect, texture.get(), rect.rect(), uvRect.min(), uvRect.max(), tinted);
}

} // namespace engine
