/*
 * Checks how markup in a label's text becomes coloured spans, and how laid-out glyphs are
 * coloured, aligned and wrapped. The parsing test calls RichText directly with no scene. The
 * layout tests each construct a World, build a label on a canvas, set its text and run
 * UiSystem::Layout, then ask the Text for its glyphs. After that one layout they change only text,
 * alignment or wrap and call LayoutGlyphs again, since the rectangle stays the same. Expected
 * positions are relative to the rectangle's centre, with y growing upwards.
 */
#include <engine/core/World.h>
#include <engine/render/Screen.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/RichText.h>
#include <engine/ui/Text.h>
#include <engine/ui/UiSystem.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

using Span = RichText::Span;

// The tests unpack this with `auto [rect, text]`, which binds by position, so the order of the two
// fields matters.
struct Label {
    RectTransform* rect = nullptr;
    Text* text = nullptr;
};

// A label of `size` on a canvas of a 1280×720 screen; the test sets its text, then lays it out.
Label MakeLabel(Vector2 size) {
    Screen::SetSize(1280, 720);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* label = GameObject::Create("Label", &canvas->transform());
    auto* rect = label->AddComponent<RectTransform>();
    rect->sizeDelta = size;
    return {rect, label->AddComponent<Text>()};
}

TEST(RichTextTest, ColourTagsColourOnlyTheirSpanAndMalformedTagsStayText) {
    const Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const Color green = Color::FromBytes(0x00, 0xff, 0x80);
    struct Case {
        const char* markup;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"plain", {{"plain", std::nullopt}}},
        {"1<#ff0000>st</color> place", {{"1", std::nullopt}, {"st", red}, {" place", std::nullopt}}},
        {"<#ff0000>a<#00ff80>b</color>c</color>d", {{"a", red}, {"b", green}, {"c", red}, {"d", std::nullopt}}},
        {"<color=#00ff80>go</color>", {{"go", green}}},
        {"<#FF0000>UP</color>", {{"UP", red}}},
        // Malformed: shown exactly as written.
        {"never <#ff0000>closed", {{"never <#ff0000>closed", std::nullopt}}},
        {"stray</color> close", {{"stray</color> close", std::nullopt}}},
        {"<#ff00>short</color>", {{"<#ff00>short</color>", std::nullopt}}},
        {"<#gg0000>bad</color>", {{"<#gg0000>bad</color>", std::nullopt}}},
        {"<#ff0000 open", {{"<#ff0000 open", std::nullopt}}},
        {"a < b", {{"a < b", std::nullopt}}},
        // The first opening tag has no partner and shows; the inner pair colours its span.
        {"<#ff0000>x<#00ff80>y</color>", {{"<#ff0000>x", std::nullopt}, {"y", green}}},
        {"", {}},
    };
    // Expected spans are compared whole, so a case also fails when plain text is split into more
    // pieces than listed. Empty markup gives no spans at all, not one empty span.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(RichText::Parse(c.markup), c.spans);
    }
    EXPECT_EQ(RichText::StripTags("Lap <#00ff00>1:15.500</color>"), "Lap 1:15.500");
}

TEST(RichTextTest, LabelDrawsTheSpanInItsColourAndTheRestInTheLabelColour) {
    World world;
    auto [rect, text] = MakeLabel({600.0f, 80.0f});
    text->text = "ab<#ff0000>cd</color>ef";
    // Half-transparent on purpose: the tag's red has alpha 1, and the glyphs in the span are
    // expected at 1 × 0.5 = 0.5, so a tag changes the hue but keeps the label's fade.
    text->color = {1.0f, 1.0f, 1.0f, 0.5f};
    UiSystem ui;
    ui.Layout();

    std::vector<Text::PlacedGlyph> glyphs = text->LayoutGlyphs(*rect);
    // Six letters remain once the tags are taken out. The assertion stops the test here on a
    // mismatch, which keeps the indexing of `order` below within range.
    ASSERT_EQ(glyphs.size(), 6u);
    std::string order;
    for (const Text::PlacedGlyph& glyph : glyphs) {
        order += static_cast<char>(glyph.codepoint);
    }
    EXPECT_EQ(order, "abcdef");
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(order[i]);
        bool inSpan = i == 2 || i == 3;
        EXPECT_EQ(glyphs[i].color, inSpan ? Color(1.0f, 0.0f, 0.0f, 0.5f) : Color(1.0f, 1.0f, 1.0f, 0.5f));
        if (i > 0) {
            EXPECT_GT(glyphs[i].min.x, glyphs[i - 1].min.x) << "left to right";
        }
    }

    text->text = "ab<#ff0000>cd";
    glyphs = text->LayoutGlyphs(*rect);
    // Two letters, the nine characters of the tag and two more letters make 13.
    EXPECT_EQ(glyphs.size(), 13u) << "the unclosed tag is drawn as text";
    for (const Text::PlacedGlyph& glyph : glyphs) {
        EXPECT_EQ(glyph.color, text->color);
    }
}

TEST(RichTextTest, AlignmentPlacesTheLineInsideTheRectangle) {
    World world;
    auto [rect, text] = MakeLabel({400.0f, 100.0f});
    text->text = "1st";
    text->fontSize = 30.0f;
    UiSystem ui;
    ui.Layout();
    struct Case {
        Text::Alignment alignment;
        const char* name;
    };
    for (auto [alignment, name] :
         {Case{Text::Alignment::UpperLeft, "upper left"}, Case{Text::Alignment::MiddleCenter, "middle centre"},
          Case{Text::Alignment::LowerRight, "lower right"}}) {
        SCOPED_TRACE(name);
        text->alignment = alignment;
        auto glyphs = text->LayoutGlyphs(*rect);
        ASSERT_FALSE(glyphs.empty());
        float left = glyphs.front().min.x;
        float right = glyphs.back().max.x;
        float top = glyphs.front().max.y;
        float bottom = glyphs.front().min.y;
        // Relies on the alignments being numbered row by row, three to a row: a value of 4 gives
        // column 1 and row 1, the middle centre.
        int column = static_cast<int>(alignment) % 3;
        int row = static_cast<int>(alignment) / 3;
        if (column == 0) {
            // The rectangle is 400 wide around its centre, so its edges lie at -200 and 200. The 3
            // units of tolerance leave room for the gap between a glyph's box and the line's edge.
            EXPECT_NEAR(left, -200.0f, 3.0f);
        } else if (column == 1) {
            EXPECT_NEAR((left + right) * 0.5f, 0.0f, 3.0f);
        } else {
            EXPECT_NEAR(right, 200.0f, 3.0f);
        }
        if (row == 0) {
            EXPECT_LE(top, 50.0f);
            // Within one font size of the top edge: for a height of 100 the top must lie above 20
            // and at most at 50.
            EXPECT_GT(top, 50.0f - 30.0f);
        } else if (row == 1) {
            EXPECT_NEAR((top + bottom) * 0.5f, 0.0f, 8.0f);
        } else {
            EXPECT_GE(bottom, -50.0f);
            EXPECT_LT(bottom, -50.0f + 30.0f);
        }
    }
}

TEST(TextTest, LongLinesWrapAtSpacesInsideTheRectangle) {
    World world;
    auto [rect, text] = MakeLabel({110.0f, 200.0f});
    text->fontSize = 20.0f;
    text->text = "Tilt to steer, tap both sides to fire";
    UiSystem ui;
    ui.Layout();
    auto glyphs = text->LayoutGlyphs(*rect);
    // The sentence has 30 characters besides its spaces, so spaces produce no glyph, whether
    // inside a line or at a break.
    ASSERT_EQ(glyphs.size(), 30u);
    float top = glyphs.front().max.y;
    int lines = 1;
    for (std::size_t i = 1; i < glyphs.size(); ++i) {
        EXPECT_LE(glyphs[i].max.x, 55.0f + 0.5f) << "inside the right edge";
        // Within a line x only grows, so a step back to the left marks the first glyph of the next
        // line.
        if (glyphs[i].min.x < glyphs[i - 1].min.x) {
            ++lines;
            EXPECT_NEAR(glyphs[i].min.x, glyphs.front().min.x, 2.0f) << "a new line starts at the left";
        }
    }
    EXPECT_GE(lines, 3);
    // Three lines mean at least two steps down, each expected to be at least about the font size
    // of 20, so the last glyph sits more than 40 below the first.
    EXPECT_LT(glyphs.back().max.y, top - 2.0f * 20.0f);
    text->wrap = false;
    glyphs = text->LayoutGlyphs(*rect);
    EXPECT_GT(glyphs.back().max.x, 55.0f) << "without wrapping the line runs on";
}

} // namespace
} // namespace engine
