#pragma once

#include <engine/ui/Font.h>
#include <engine/ui/Graphic.h>

#include <memory>
#include <string>

namespace engine {

// A label: text in a TrueType font at a size in canvas units, aligned inside its rectangle, wrapped
// at spaces when a line is wider than the rectangle, and coloured by the rich-text colour tag
// (see RichText) when `richText` is on.
class Text : public Graphic {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    // One drawn character, for hit tests and for tests of the layout.
    struct PlacedGlyph {
        std::uint32_t codepoint;
        // Lower-left and upper-right in the label's own units.
        Vector2 min;
        Vector2 max;
        Color color;
    };

    Text();

    std::string text;
    float fontSize = 24.0f;
    Alignment alignment = Alignment::UpperLeft;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Null: Font::Default().
    std::shared_ptr<Font> font;

    void Populate(SpriteBatch& batch, const RectTransform& rect, Color tint) const override;
    // The characters as Populate places them (spaces left out), with their colours before fading.
    std::vector<PlacedGlyph> LayoutGlyphs(const RectTransform& rect) const;
    // Width of the text's widest line in canvas units (tags excluded).
    float preferredWidth() const;

private:
    int PixelSize(const RectTransform& rect) const;
};

} // namespace engine
