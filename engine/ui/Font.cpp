/*
 * Loads TrueType fonts and turns their glyphs into textures through stb_truetype. AtlasFor
 * collects the characters a size still lacks and has Pack rebuild that size's whole atlas, parking
 * the old texture in a list so that quads already pointing at it stay valid. ReleaseIdle advances
 * a frame counter shared by all fonts, drops the parked textures and erases atlases that have gone
 * unrequested too long. MeasureWidth bypasses the atlases and reads the advances straight from the
 * font data. The registry, counter and default font are plain globals without locking, so calls
 * must not overlap across threads.
 */
#include <engine/ui/Font.h>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

namespace {

std::shared_ptr<Font>& DefaultSlot() {
    static std::shared_ptr<Font> font;
    return font;
}

constexpr std::uint32_t kFirstAscii = 32;
constexpr std::uint32_t kAsciiCount = 95;
constexpr std::uint32_t kFirstLatin = 160;
constexpr std::uint32_t kLatinCount = 96;

// Sizes up to this many pixels hold all of printable ASCII (see AtlasFor).
constexpr int kWholeAsciiSize = 40;

// Accepts 32 to 126 and 160 to 255; the control codes between the two ranges are left out.
bool Packable(std::uint32_t codepoint) {
    return (codepoint >= kFirstAscii && codepoint < kFirstAscii + kAsciiCount) ||
           (codepoint >= kFirstLatin && codepoint < kFirstLatin + kLatinCount);
}

// Counts the frames ReleaseIdle has seen, for the atlases' last use.
std::uint64_t gFrame = 0;

// Every font alive, so that ReleaseIdle reaches the ones labels own as well as the default.
std::vector<engine::Font*>& LiveFonts() {
    // Never destroyed: the default font may outlive any static list at exit.
    static auto* fonts = new std::vector<engine::Font*>();
    return *fonts;
}

} // namespace

// `info` keeps a pointer into `data`, so the bytes must not be resized or replaced once the font
// is initialised. Moving the unique_ptr that owns both leaves them in place.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Font::Font() {
    LiveFonts().push_back(this);
}

Font::~Font() {
    std::erase(LiveFonts(), this);
}

// `at` must be below text.size(). The lead byte's high bits give the number of continuation bytes,
// each adding six bits: for C3 A9, `extra` is 1, the lead leaves 3, and 3 * 64 + 41 is 233 (é).
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++at;
        return lead;
    }
    // A bad lead byte or a sequence cut off by the end of the text consumes a single byte, so the
    // caller's loop moves on and decoding can pick up again at the next valid character.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return '?';
    }
    std::uint32_t codepoint = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return '?';
        }
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return codepoint;
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path.string() + ": font file not found");
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (impl->data.empty() || offset < 0 || stbtt_InitFont(&impl->info, impl->data.data(), offset) == 0) {
        throw std::runtime_error(path.string() + ": not a TrueType font");
    }
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Font> font(new Font());
    font->_impl = std::move(impl);
    font->_name = path.stem().string();
    return font;
}

std::vector<std::filesystem::path> Font::DefaultSearchPaths() {
    std::vector<std::filesystem::path> paths;
    // A non-empty variable becomes the sole candidate: if that file is absent, Default throws
    // instead of falling back to the other places.
    if (const char* chosen = std::getenv("HALVANE_FONT"); chosen != nullptr && *chosen != '\0') {
        paths.emplace_back(chosen);
        return paths;
    }
#ifdef HALVANE_ASSETS_DIR
    paths.emplace_back(std::filesystem::path(HALVANE_ASSETS_DIR) / "fonts" / "DejaVuSans.ttf");
#endif
    paths.emplace_back("assets/fonts/DejaVuSans.ttf");
    paths.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return paths;
}

std::shared_ptr<Font> Font::Default() {
    std::shared_ptr<Font>& slot = DefaultSlot();
    if (slot != nullptr) {
        return slot;
    }
    std::string tried;
    for (const auto& path : DefaultSearchPaths()) {
        // The error_code overload reports an unreadable path as false instead of throwing. A file
        // that exists but does not load ends the search with Load's exception, and the slot stays
        // empty for the next call.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            slot = Load(path);
            return slot;
        }
        tried += (tried.empty() ? "" : ", ") + path.string();
    }
    throw std::runtime_error("font DejaVuSans.ttf not found (looked in " + tried + ")");
}

void Font::SetDefault(std::shared_ptr<Font> font) {
    DefaultSlot() = std::move(font);
}

const Font::Glyph& Font::Atlas::Find(std::uint32_t codepoint) const {
    auto found = glyphs.find(codepoint);
    if (found == glyphs.end()) {
        // Dereferencing this result relies on AtlasFor having put '?' into every atlas it packs.
        found = glyphs.find('?');
    }
    return found->second;
}

const Font::Atlas& Font::AtlasFor(int pixelSize, std::span<const std::uint32_t> codepoints) {
    // Sizes outside 4 to 256 share the atlas of the nearest limit.
    pixelSize = std::clamp(pixelSize, 4, 256);
    // Map nodes do not move, so the reference handed out survives the adding of other sizes; it
    // ends when ReleaseIdle erases this entry.
    Sized& sized = _atlases[pixelSize];
    sized.lastUsedFrame = gFrame;
    std::vector<std::uint32_t> missing;
    auto need = [&](std::uint32_t codepoint) {
        if (Packable(codepoint) && !std::binary_search(sized.codepoints.begin(), sized.codepoints.end(), codepoint)) {
            missing.push_back(codepoint);
        }
    };
    // Every atlas has the stand-in for characters the font has no glyph for.
    need('?');
    for (std::uint32_t codepoint : codepoints) {
        need(codepoint);
    }
    // Small sizes take every printable ASCII character at once: a few hundred KB, and the labels of a screen then
    // add to it rarely instead of repacking it with each new letter.
    if (!missing.empty() && pixelSize <= kWholeAsciiSize) {
        for (std::uint32_t codepoint = kFirstAscii; codepoint < kFirstAscii + kAsciiCount; ++codepoint) {
            need(codepoint);
        }
    }
    if (!missing.empty()) {
        sized.codepoints.insert(sized.codepoints.end(), missing.begin(), missing.end());
        std::sort(sized.codepoints.begin(), sized.codepoints.end());
        sized.codepoints.erase(std::unique(sized.codepoints.begin(), sized.codepoints.end()), sized.codepoints.end());
        if (sized.atlas.texture != nullptr) {
            _replaced.push_back(std::move(sized.atlas.texture));
        }
        Pack(pixelSize, sized);
    }
    return sized.atlas;
}

void Font::Pack(int pixelSize, Sized& sized) {
    std::vector<int> codepoints(sized.codepoints.begin(), sized.codepoints.end());
    std::vector<stbtt_packedchar> packed(codepoints.size());
    int side = 32;
    std::vector<unsigned char> coverage;
    // Grow the atlas until every glyph fits.
    for (;; side *= 2) {
        // Each attempt starts from a cleared bitmap, as a failed one may have left glyphs in it.
        coverage.assign(static_cast<std::size_t>(side) * side, 0);
        stbtt_pack_context pack;
        // Stride 0 means tightly packed rows; the one texel of padding keeps neighbouring glyphs
        // from bleeding into each other when filtered.
        stbtt_PackBegin(&pack, coverage.data(), side, side, 0, 1, nullptr);
        stbtt_PackSetOversampling(&pack, 1, 1);
        stbtt_pack_range range = {};
        range.font_size = static_cast<float>(pixelSize);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        int fitted = stbtt_PackFontRanges(&pack, _impl->data.data(), 0, &range, 1);
        stbtt_PackEnd(&pack);
        // The packer returns 0 when some glyph did not fit; the side then doubles, up to 4096.
        if (fitted != 0 || side >= 4096) {
            break;
        }
    }
    Atlas atlas;
    float scale = stbtt_ScaleForPixelHeight(&_impl->info, static_cast<float>(pixelSize));
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&_impl->info, &ascent, &descent, &lineGap);
    atlas.ascent = static_cast<float>(ascent) * scale;
    atlas.descent = static_cast<float>(descent) * scale;
    atlas.lineGap = static_cast<float>(lineGap) * scale;

    // White texels whose alpha is the glyph coverage; rows flipped to our bottom-up order.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // With a side of 64, coverage row 0 lands in texture row 63; the + 3 picks the alpha
            // byte.
            rgba[(static_cast<std::size_t>(side - 1 - y) * side + x) * 4 + 3] =
                coverage[static_cast<std::size_t>(y) * side + x];
        }
    }
    atlas.texture = std::make_shared<Texture>();
    atlas.texture->SetPixels(side, side, std::move(rgba));
    atlas.texture->name = _name + " " + std::to_string(pixelSize) + "px";
    atlas.texture->wrapMode = Texture::WrapMode::Clamp;

    auto size = static_cast<float>(side);
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& c = packed[i];
        Glyph glyph{};
        // stb measures y downwards from the baseline; ours goes up.
        glyph.x0 = c.xoff;
        glyph.x1 = c.xoff2;
        // The sign change also swaps top and bottom: yoff -10 and yoff2 2 become y1 10 and y0 -2.
        glyph.y0 = -c.yoff2;
        glyph.y1 = -c.yoff;
        glyph.u0 = static_cast<float>(c.x0) / size;
        glyph.u1 = static_cast<float>(c.x1) / size;
        // Follows the row flip above, so the glyph's lower edge, y1 in stb's terms, gets the
        // smaller v.
        glyph.v0 = 1.0f - static_cast<float>(c.y1) / size;
        glyph.v1 = 1.0f - static_cast<float>(c.y0) / size;
        glyph.advance = c.xadvance;
        // `packed` runs parallel to the sorted code points, so the same index serves both.
        atlas.glyphs[sized.codepoints[i]] = glyph;
    }
    sized.atlas = std::move(atlas);
}

float Font::MeasureWidth(std::string_view text, int pixelSize) {
    // The advances an atlas of that size would hold, without rasterising one.
    float scale = stbtt_ScaleForPixelHeight(&_impl->info, static_cast<float>(std::clamp(pixelSize, 4, 256)));
    float width = 0.0f;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codepoint = DecodeUtf8(text, at);
        // Uses the same '?' substitution and size clamp as the atlases, so measured widths agree
        // with the glyphs drawn.
        int glyph = stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(Packable(codepoint) ? codepoint : '?'));
        int advance = 0;
        int leftBearing = 0;
        stbtt_GetGlyphHMetrics(&_impl->info, glyph, &advance, &leftBearing);
        width += scale * static_cast<float>(advance);
    }
    return width;
}

std::size_t Font::AtlasBytes() const {
    std::size_t bytes = 0;
    for (const auto& [size, sized] : _atlases) {
        if (sized.atlas.texture != nullptr) {
            bytes += sized.atlas.texture->pixels().size();
        }
    }
    // Parked textures still occupy memory until the next ReleaseIdle, so they count too.
    for (const std::shared_ptr<Texture>& texture : _replaced) {
        bytes += texture->pixels().size();
    }
    return bytes;
}

void Font::ReleaseIdle() {
    ++gFrame;
    for (Font* font : LiveFonts()) {
        font->_replaced.clear();
        // An atlas last requested at frame 100 survives frame 700 and goes at 701, when the
        // difference first exceeds 600.
        std::erase_if(font->_atlases,
                      [](const auto& entry) { return gFrame - entry.second.lastUsedFrame > kIdleFrames; });
    }
}

} // namespace engine
