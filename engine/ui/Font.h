#pragma once

#include <engine/math/Vector2.h>
#include <engine/render/Texture.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A TrueType font, rasterised on demand into one glyph atlas per pixel size (printable ASCII and
// Latin-1; other characters show as '?').
class Font {
public:
    struct Glyph {
        // Quad relative to the pen on the baseline, in pixels, y up.
        float x0, y0, x1, y1;
        // Atlas texture coordinates (v up).
        float u0, v0, u1, v1;
        float advance;
    };
    struct Atlas {
        std::shared_ptr<Texture> texture;
        std::map<std::uint32_t, Glyph> glyphs;
        float ascent;
        float descent;
        float lineGap;
        const Glyph& Find(std::uint32_t codepoint) const;
    };

    // Reads a font file; throws std::runtime_error naming the file when it is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path);
    // The game's label font (DejaVu Sans): from HALVANE_FONT, the assets folder, or the system's
    // fonts-dejavu-core; throws std::runtime_error listing the places tried when none has it.
    static std::shared_ptr<Font> Default();
    // Where Default() looks, in order.
    static std::vector<std::filesystem::path> DefaultSearchPaths();
    // Replaces the font Default() returns (tests, programs that choose another font).
    static void SetDefault(std::shared_ptr<Font> font);

    ~Font();
    const std::string& name() const { return _name; }
    const Atlas& AtlasFor(int pixelSize);
    // Width in pixels of one line at this size.
    float MeasureWidth(std::string_view text, int pixelSize);

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _name;
    std::map<int, Atlas> _atlases;
};

// Next code point of UTF-8 text at `at` (advanced); invalid bytes read as '?'.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& at);

} // namespace engine
