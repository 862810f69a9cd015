#pragma once

#include <engine/math/Vector2.h>
#include <engine/render/Texture.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A TrueType font, rasterised on demand into one glyph atlas per pixel size (printable ASCII and
// Latin-1; other characters show as '?'). An atlas holds only the characters its labels have shown, so a
// countdown digit at 170 px costs a few glyphs instead of the whole character set at that size.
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

    // Frames an atlas may go unused before ReleaseIdle frees it.
    static constexpr int kIdleFrames = 600;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    const std::string& name() const { return _name; }
    // The atlas of that size with at least the glyphs of `codepoints` and '?'. Adding glyphs makes a new
    // texture: the one a quad of this frame already points at stays alive until the next ReleaseIdle.
    const Atlas& AtlasFor(int pixelSize, std::span<const std::uint32_t> codepoints = {});
    // Width in pixels of one line at this size.
    float MeasureWidth(std::string_view text, int pixelSize);

    // Between frames, once the last frame's text is drawn (the UI calls it before it fills the next one): frees,
    // in every font, the atlas textures replaced since and the atlases no label has used for kIdleFrames frames,
    // so that the sizes a scene or window size needed do not outlive it.
    static void ReleaseIdle();
    // The atlases held now, and their pixels in bytes (what a long session must keep bounded).
    int AtlasCount() const { return static_cast<int>(_atlases.size()); }
    std::size_t AtlasBytes() const;

private:
    Font();
    struct Impl;
    struct Sized {
        Atlas atlas;
        // Sorted code points packed into the atlas.
        std::vector<std::uint32_t> codepoints;
        std::uint64_t lastUsedFrame = 0;
    };
    void Pack(int pixelSize, Sized& sized);

    std::unique_ptr<Impl> _impl;
    std::string _name;
    std::map<int, Sized> _atlases;
    // Textures replaced by a bigger atlas during this frame: quads already batched still draw from them.
    std::vector<std::shared_ptr<Texture>> _replaced;
};

// Next code point of UTF-8 text at `at` (advanced); invalid bytes read as '?'.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& at);

} // namespace engine
