#include <engine/core/World.h>
#include <engine/render/Screen.h>
#include <engine/render/SpriteBatch.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Font.h>
#include <engine/ui/Text.h>
#include <engine/ui/UiSystem.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
namespace {

std::vector<std::uint32_t> Codepoints(std::string_view text) {
    std::vector<std::uint32_t> codepoints;
    for (std::size_t at = 0; at < text.size();) {
        codepoints.push_back(DecodeUtf8(text, at));
    }
    return codepoints;
}

// A font of its own for each test, so that atlases the other tests (or the default font) made do not count.
std::shared_ptr<Font> FreshFont() {
    for (const std::filesystem::path& path : Font::DefaultSearchPaths()) {
        if (std::filesystem::is_regular_file(path)) {
            return Font::Load(path);
        }
    }
    return nullptr;
}

// The coverage (alpha) of one glyph's rectangle in its atlas, row by row.
std::vector<std::uint8_t> GlyphCoverage(const Font::Atlas& atlas, std::uint32_t codepoint) {
    const Font::Glyph& glyph = atlas.Find(codepoint);
    const Texture& texture = *atlas.texture;
    int x0 = static_cast<int>(std::lround(glyph.u0 * static_cast<float>(texture.width())));
    int x1 = static_cast<int>(std::lround(glyph.u1 * static_cast<float>(texture.width())));
    int y0 = static_cast<int>(std::lround(glyph.v0 * static_cast<float>(texture.height())));
    int y1 = static_cast<int>(std::lround(glyph.v1 * static_cast<float>(texture.height())));
    std::vector<std::uint8_t> coverage;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            coverage.push_back(texture.pixels()[(static_cast<std::size_t>(y) * texture.width() + x) * 4 + 3]);
        }
    }
    return coverage;
}

TEST(FontTest, ALargeSizeHoldsOnlyTheGlyphsItsLabelsShowAndDrawsThemAsTheFullSetWould) {
    std::shared_ptr<Font> countdown = FreshFont();
    std::shared_ptr<Font> everything = FreshFont();
    ASSERT_NE(countdown, nullptr);
    std::vector<std::uint32_t> digits = Codepoints("321GO!");
    const Font::Atlas& small = countdown->AtlasFor(170, digits);
    // Every printable ASCII and Latin-1 character, as a label might show them all.
    std::vector<std::uint32_t> all;
    for (std::uint32_t c = 32; c < 256; ++c) {
        all.push_back(c);
    }
    const Font::Atlas& full = everything->AtlasFor(170, all);

    EXPECT_LE(countdown->AtlasBytes() * 16, everything->AtlasBytes())
        << "a 170 px countdown needs a few glyphs, not the whole character set";
    for (std::uint32_t c : Codepoints("321GO!?")) {
        SCOPED_TRACE(testing::Message() << "character " << static_cast<char>(c));
        const Font::Glyph& mine = small.Find(c);
        const Font::Glyph& theirs = full.Find(c);
        EXPECT_FLOAT_EQ(mine.advance, theirs.advance);
        EXPECT_FLOAT_EQ(mine.x0, theirs.x0);
        EXPECT_FLOAT_EQ(mine.y1, theirs.y1);
        EXPECT_EQ(GlyphCoverage(small, c), GlyphCoverage(full, c)) << "the same pixels wherever it is packed";
    }
    EXPECT_EQ(small.Find(0x4E2D).advance, small.Find('?').advance) << "a character the font lacks shows as '?'";

    // Measuring a line gives the width its glyphs are laid out at, without an atlas of its own.
    float laidOut = 0.0f;
    for (std::uint32_t c : Codepoints("GO! 321 \u00e9\u4e2d")) {
        laidOut += full.Find(c).advance;
    }
    EXPECT_FLOAT_EQ(countdown->MeasureWidth("GO! 321 \u00e9\u4e2d", 170), laidOut);
}

TEST(FontTest, AddedGlyphsKeepTheTextureOfThisFrameUntilTheNextFrame) {
    std::shared_ptr<Font> font = FreshFont();
    ASSERT_NE(font, nullptr);
    std::vector<std::uint32_t> lap = Codepoints("Lap 1");
    std::vector<std::uint32_t> time = Codepoints("0:12.345");
    std::weak_ptr<Texture> before = font->AtlasFor(64, lap).texture;
    const Font::Atlas& grown = font->AtlasFor(64, time);

    EXPECT_NE(grown.texture, before.lock()) << "new glyphs, new texture";
    EXPECT_FALSE(before.expired()) << "a quad batched earlier in the frame still draws from it";
    for (std::uint32_t c : lap) {
        EXPECT_TRUE(grown.glyphs.contains(c)) << "the glyphs packed before stay";
    }
    Font::ReleaseIdle();
    EXPECT_TRUE(before.expired());
    EXPECT_EQ(font->AtlasCount(), 1);

    // A label-sized atlas has every ASCII character from the start: a screen's labels do not repack it letter by
    // letter.
    std::shared_ptr<Texture> small = font->AtlasFor(18, lap).texture;
    EXPECT_EQ(font->AtlasFor(18, time).texture, small);
}

// A label punched and scaled by a tween passes through many pixel sizes; once it settles, the sizes it
// passed through are freed instead of kept for the rest of the session.
TEST(FontTest, SizesNoLabelUsesAnyMoreAreFreedAndTheOnesInUseKept) {
    World world;
    Screen::SetSize(1280, 720);
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    GameObject* label = GameObject::Create("Countdown", &canvasObject->transform());
    label->AddComponent<RectTransform>()->sizeDelta = {600.0f, 200.0f};
    Text* text = label->AddComponent<Text>();
    text->font = FreshFont();
    ASSERT_NE(text->font, nullptr);
    text->text = "3";
    text->fontSize = 100.0f;
    GameObject* caption = GameObject::Create("Caption", &canvasObject->transform());
    caption->AddComponent<RectTransform>()->sizeDelta = {300.0f, 40.0f};
    Text* steady = caption->AddComponent<Text>();
    steady->font = text->font;
    steady->text = "km/h";
    UiSystem ui;
    SpriteBatch batch;
    auto drawFrame = [&] {
        batch.Clear();
        ui.Draw(batch);
    };

    for (int frame = 0; frame < 40; ++frame) {
        float scale = 1.0f + 1.5f * static_cast<float>(frame) / 40.0f;
        label->transform().SetLocalScale({scale, scale, 1.0f});
        drawFrame();
    }
    int duringTheTween = text->font->AtlasCount();
    EXPECT_GT(duringTheTween, 10) << "the tween passed through many sizes";
    label->SetActive(false);
    for (int frame = 0; frame <= Font::kIdleFrames + 1; ++frame) {
        drawFrame();
    }
    EXPECT_EQ(text->font->AtlasCount(), 1) << "only the caption's size is left";
    EXPECT_FALSE(batch.batches().empty()) << "and the caption still draws";
}

} // namespace
} // namespace engine
