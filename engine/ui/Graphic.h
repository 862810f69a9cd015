#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/render/SpriteBatch.h>
#include <engine/ui/RectTransform.h>

namespace engine {

// A drawn UI element. Graphics draw in hierarchy order (later ones on top) with their colour times
// the alpha of the fade groups above them; a raycast target is what pointer presses land on.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // The colour's alpha, in the form fade tweens take (Tweens::Fade(graphic, …)).
    float alpha() const { return color.a; }
    void SetAlpha(float value) { color.a = value; }
    // Adds this graphic's quads, its colour multiplied by `tint` (fade-group alpha, button state).
    virtual void Populate(SpriteBatch& batch, const RectTransform& rect, Color tint) const = 0;

protected:
    static void AddRectQuad(SpriteBatch& batch, const RectTransform& rect, const Texture* texture, Rect local,
                            Vector2 uvMin, Vector2 uvMax, Color color);
};

} // namespace engine
