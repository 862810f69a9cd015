/*
 * Turns a label's string into coloured quads for the sprite batch. Populate asks LayoutGlyphs for
 * placed characters, which splits the string into coloured codepoints, picks a raster size, breaks
 * lines and positions glyphs; Populate then looks up their texture coordinates in the same atlas.
 * Layout measures with atlas pixels and scales them back to the label's units, so the raster size
 * affects sharpness while the label keeps its font size. preferredWidth takes a separate path that
 * needs no rectangle and no atlas layout.
 */
#include <engine/core/GameObject.h>
#include <engine/ui/RichText.h>
#include <engine/ui/Text.h>
#include <engine/ui/UiComponents.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Character {
    std::uint32_t codepoint;
    Color color;
    bool spanColored;
};

// Flattens the label into one entry per codepoint, so line breaking can work with plain indices
// and never cuts a UTF-8 sequence or meets a tag. DecodeUtf8 advances `at`; the loop has no step
// of its own. A label at alpha 0.5 with an opaque red span gives red at alpha 0.5.
std::vector<Character> Characters(const std::string& text, bool richText, Color own) {
    std::vector<Character> characters;
    auto add = [&](std::string_view part, std::optional<Color> color) {
        for (std::size_t at = 0; at < part.size();) {
            // A span colour replaces the label's colour but keeps its transparency.
            Color shown = color ? Color(color->r, color->g, color->b, color->a * own.a) : own;
            characters.push_back({DecodeUtf8(part, at), shown, color.has_value()});
        }
    };
    if (richText) {
        for (const RichText::Span& span : RichText::Parse(text)) {
            add(span.text, span.color);
        }
    } else {
        add(text, std::nullopt);
    }
    return characters;
}

} // namespace

Text::Text() {
    RegisterUiComponents();
}

int Text::PixelSize(const RectTransform& rect) const {
    // Rasterise at about the size the label has on screen, so glyphs stay crisp at any canvas scale.
    // Larger sizes are rounded to steps, so that a label punched or scaled by a tween reuses a few
    // atlases instead of making one per frame.
    float screenScale = std::fabs(rect.transform().LossyScale().y);
    // The 0.01 floor and the minimum of 1 keep a label scaled to zero from asking for a zero-pixel
    // atlas, which would also make LayoutGlyphs divide by zero.
    int pixels = std::max(1, static_cast<int>(std::lround(fontSize * std::max(screenScale, 0.01f))));
    if (pixels > 64) {
        // Nearest multiple of 8, halves upwards: 70 gives 74 / 8 * 8 = 72, and 65 gives 64. The
        // integer division does the rounding, so the order of operations matters.
        return (pixels + 4) / 8 * 8;
    }
    if (pixels > 24) {
        // Nearest multiple of 4 in the same way: 30 becomes 32 and 25 becomes 24. Sizes up to 24
        // stay exact.
        return (pixels + 2) / 4 * 4;
    }
    return pixels;
}

std::vector<Text::PlacedGlyph> Text::LayoutGlyphs(const RectTransform& rect) const {
    std::vector<PlacedGlyph> placed;
    Font& face = font != nullptr ? *font : *Font::Default();
    int pixelSize = PixelSize(rect);
    std::vector<Character> characters = Characters(text, richText, color);
    std::vector<std::uint32_t> codepoints;
    codepoints.reserve(characters.size());
    for (const Character& character : characters) {
        codepoints.push_back(character.codepoint);
    }
    // The codepoints go in with the request so that the advances and boxes read below exist for
    // the whole label.
    const Font::Atlas& atlas = face.AtlasFor(pixelSize, codepoints);
    // Atlas pixels → the label's units.
    float toLocal = fontSize / static_cast<float>(pixelSize);
    Rect area = rect.rect();

    // Break into lines: at newlines, and (when wrapping) at the last space before the edge.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    float width = 0.0f;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        std::uint32_t c = characters[i].codepoint;
        if (c == '\n') {
            lines.emplace_back(lineStart, i);
            lineStart = i + 1;
            lastSpace = std::string::npos;
            width = 0.0f;
            continue;
        }
        if (c == ' ') {
            lastSpace = i;
        }
        width += atlas.Find(c).advance * toLocal;
        // The lastSpace > lineStart test keeps a leading space from producing an empty line. A
        // word wider than the area has no space to break at and runs past the edge.
        if (wrap && width > area.width && lastSpace != std::string::npos && lastSpace > lineStart) {
            lines.emplace_back(lineStart, lastSpace);
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
            width = 0.0f;
            // The characters after the break were already counted on the old line, so the new
            // line's width is summed again up to and including i. If i is the breaking space
            // itself, the loop is empty and the width stays 0.
            for (std::size_t j = lineStart; j <= i; ++j) {
                width += atlas.Find(characters[j].codepoint).advance * toLocal;
            }
        }
    }
    lines.emplace_back(lineStart, characters.size());

    float lineHeight = (atlas.ascent - atlas.descent + atlas.lineGap) * toLocal * lineSpacing;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Relies on the order of Alignment, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    float top = area.y + area.height;
    if (row == 1) {
        // y grows upwards and `top` is the block's upper edge. With area.y 0, height 100 and a
        // block of 40, top is 70 and the text fills 30 to 70.
        top = area.y + (area.height + blockHeight) * 0.5f;
    } else if (row == 2) {
        top = area.y + blockHeight;
    }
    for (std::size_t line = 0; line < lines.size(); ++line) {
        auto [first, last] = lines[line];
        float lineWidth = 0.0f;
        for (std::size_t i = first; i < last; ++i) {
            lineWidth += atlas.Find(characters[i].codepoint).advance * toLocal;
        }
        float x = area.x;
        if (column == 1) {
            x = area.x + (area.width - lineWidth) * 0.5f;
        } else if (column == 2) {
            x = area.x + area.width - lineWidth;
        }
        float baseline = top - static_cast<float>(line) * lineHeight - atlas.ascent * toLocal;
        for (std::size_t i = first; i < last; ++i) {
            const Font::Glyph& glyph = atlas.Find(characters[i].codepoint);
            // Spaces and glyphs without width yield no quad but still advance x below.
            if (characters[i].codepoint != ' ' && glyph.x1 > glyph.x0) {
                placed.push_back({characters[i].codepoint,
                                  {x + glyph.x0 * toLocal, baseline + glyph.y0 * toLocal},
                                  {x + glyph.x1 * toLocal, baseline + glyph.y1 * toLocal},
                                  characters[i].color});
            }
            x += glyph.advance * toLocal;
        }
    }
    return placed;
}

void Text::Populate(SpriteBatch& batch, const RectTransform& rect, Color tint) const {
    if (text.empty()) {
        return;
    }
    Font& face = font != nullptr ? *font : *Font::Default();
    // After the layout, which adds the label's characters to the atlas.
    std::vector<PlacedGlyph> placed = LayoutGlyphs(rect);
    // PixelSize must give the same size here as in LayoutGlyphs, or the texture coordinates would
    // come from a different atlas than the placed boxes.
    const Font::Atlas& atlas = face.AtlasFor(PixelSize(rect));
    for (const PlacedGlyph& glyph : placed) {
        const Font::Glyph& source = atlas.Find(glyph.codepoint);
        Color tinted = glyph.color * tint;
        AddRectQuad(batch, rect, atlas.texture.get(),
                    {glyph.min.x, glyph.min.y, glyph.max.x - glyph.min.x, glyph.max.y - glyph.min.y},
                    {source.u0, source.v0}, {source.u1, source.v1}, tinted);
    }
}

// Measures at a fixed 64 pixels and scales down, so the result does not depend on canvas scale: a
// line measuring 320 at font size 24 gives 120. Only newlines split lines here; wrapping is not
// applied.
float Text::preferredWidth() const {
    Font& face = font != nullptr ? *font : *Font::Default();
    constexpr int kMeasureSize = 64;
    std::string plain = richText ? RichText::StripTags(text) : text;
    float widest = 0.0f;
    std::size_t start = 0;
    // `<=` lets a trailing newline yield one last empty line; the break on npos ends the loop.
    while (start <= plain.size()) {
        std::size_t end = plain.find('\n', start);
        std::string_view line =
            std::string_view(plain).substr(start, end == std::string::npos ? std::string::npos : end - start);
        widest = std::max(widest, face.MeasureWidth(line, kMeasureSize) * fontSize / kMeasureSize);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return widest;
}

} // namespace engine
