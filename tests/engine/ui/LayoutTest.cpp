/*
 * Tests the path from canvas units to screen pixels, and from there to drawn quads and pointer
 * hits. Most cases share a fixture with one canvas on a 2560×1440 screen; those that measure
 * something add widgets below it, set their fields and run a layout or draw pass before reading
 * corners, vertices or raycast results. The fields are inputs and the pixel positions come from
 * the pass, so after a change to a field or to the screen size the pass has to run again. Corner 0
 * is the bottom left and corner 2 the top right, with y growing upwards.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/World.h>
#include <engine/render/Screen.h>
#include <engine/render/SpriteBatch.h>
#include <engine/ui/Button.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>
#include <engine/ui/UiComponents.h>
#include <engine/ui/UiSystem.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CanvasTest, ScaleFactorBlendsWidthAndHeightRatios) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // On a 640×720 screen the width ratio is 640 / 1280 = 0.5 and the height ratio 720 / 720 = 1.
    // Match 0 takes the first and match 1 the second. Halfway, the expected value is the geometric
    // mean, √(0.5 × 1) ≈ 0.7071, so a plain average of 0.75 would fail.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f}, {{2560, 1440}, 0.5f, 2.0f},      {{640, 720}, 0.0f, 0.5f},
        {{640, 720}, 1.0f, 1.0f},  {{640, 720}, 0.5f, 0.70710678f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, {1280, 720}, c.match), c.scale, 1e-5f);
    }
}

class LayoutTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the world already exists when the canvas
    // object is created. The screen is twice 1280×720 in both directions, which gives scale 2
    // whatever the match value is.
    LayoutTest() {
        Screen::SetSize(2560, 1440);
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
    }
    Image* AddImage(const char* name, Transform* parent) {
        GameObject* object = GameObject::Create(name, parent);
        object->AddComponent<RectTransform>();
        return object->AddComponent<Image>();
    }

    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    UiSystem ui;
};

TEST_F(LayoutTest, AnchorsAndPivotsPlaceRectanglesInScreenPixels) {
    // At twice the reference resolution every canvas unit is two pixels.
    Image* corner = AddImage("corner", &canvasObject->transform());
    RectTransform* rect = corner->rectTransform();
    // With both anchors on one point, sizeDelta is the whole size. The pivot lands 10 units left
    // of and 20 above the bottom right corner, at pixel (2540, 40). The 200×100 pixel rectangle
    // extends left and up from there, to x 2340…2540 and y 40…140.
    rect->anchorMin = rect->anchorMax = {1.0f, 0.0f};
    rect->pivot = {1.0f, 0.0f};
    rect->anchoredPosition = {-10.0f, 20.0f};
    rect->sizeDelta = {100.0f, 50.0f};
    Image* bar = AddImage("bar", &canvasObject->transform());
    RectTransform* barRect = bar->rectTransform();
    barRect->anchorMin = {0.0f, 1.0f};
    barRect->anchorMax = {1.0f, 1.0f};
    barRect->pivot = {0.5f, 1.0f};
    // Across the stretched axis sizeDelta is added to the parent's width: 1280 - 40 = 1240 units,
    // or 2480 pixels, centred as 40…2520. The vertical anchors coincide, so 30 is the full height
    // and the bar hangs from 1440 down to 1380.
    barRect->sizeDelta = {-40.0f, 30.0f};
    ui.Layout();

    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    auto corners = rect->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 2560.0f - 20.0f - 200.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 40.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 2560.0f - 20.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 140.0f, 1e-3f);
    EXPECT_NEAR(rect->transform().Position().x, 2540.0f, 1e-3f) << "the transform sits at the pivot";

    auto barCorners = barRect->GetWorldCorners();
    EXPECT_NEAR(barCorners[0].x, 40.0f, 1e-3f) << "stretched: 20 units in from each side";
    EXPECT_NEAR(barCorners[2].x, 2520.0f, 1e-3f);
    EXPECT_NEAR(barCorners[2].y, 1440.0f, 1e-3f);
    EXPECT_NEAR(barCorners[0].y, 1380.0f, 1e-3f);

    // The position is given in pixels and applies to the pivot. Another layout pass follows
    // because the new place must survive it: a position that the pass recomputed from the old
    // anchoredPosition would fail here.
    rect->SetScreenPosition({1280.0f, 720.0f});
    ui.Layout();
    EXPECT_NEAR(rect->transform().Position().x, 1280.0f, 1e-3f);
    EXPECT_NEAR(rect->transform().Position().y, 720.0f, 1e-3f);
}

TEST_F(LayoutTest, ExpandCanvasKeepsAReferenceSizedLayoutWholeOnWideAndTallScreens) {
    // A hub-like screen: one reference-sized box in the middle, a bar along its top and a panel along its bottom.
    canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    GameObject* layout = GameObject::Create("Layout", &canvasObject->transform());
    RectTransform* layoutRect = layout->AddComponent<RectTransform>();
    layoutRect->sizeDelta = {1280.0f, 720.0f};
    RectTransform* top = AddImage("topBar", &layout->transform())->rectTransform();
    top->anchorMin = {0.0f, 1.0f};
    top->anchorMax = {1.0f, 1.0f};
    top->pivot = {0.5f, 1.0f};
    top->sizeDelta = {0.0f, 72.0f};
    RectTransform* bottom = AddImage("hangar", &layout->transform())->rectTransform();
    bottom->anchorMin = {0.0f, 0.0f};
    bottom->anchorMax = {1.0f, 0.0f};
    bottom->pivot = {0.5f, 0.0f};
    bottom->sizeDelta = {0.0f, 90.0f};

    struct Case {
        int width;
        int height;
        float scale;
    };
    // Expand uses the smaller of the two ratios, so the reference area fits in both directions.
    // For 1000×500 they are 0.781 and 0.694, and the height wins; for 960×720 they are 0.75 and 1,
    // and the width wins.
    const Case cases[] = {{1000, 500, 500.0f / 720.0f},
                          {2560, 1080, 1.5f},
                          {960, 720, 0.75f},
                          {1280, 720, 1.0f},
                          {720, 1280, 720.0f / 1280.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen::SetSize(c.width, c.height);
        ui.Layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        for (RectTransform* panel : {top, bottom}) {
            auto corners = panel->GetWorldCorners();
            // The panels may lie exactly on a screen edge, as the top bar does at 1000×500, so the
            // tolerance only absorbs float rounding.
            EXPECT_GE(corners[0].x, -1e-2f);
            EXPECT_GE(corners[0].y, -1e-2f);
            EXPECT_LE(corners[2].x, c.width + 1e-2f);
            EXPECT_LE(corners[2].y, c.height + 1e-2f);
        }
        // Staying on the screen is not enough, since a layout shrunk too far would pass that as
        // well. The box must also keep its full 720 units at the expected scale.
        EXPECT_NEAR(layoutRect->GetWorldCorners()[2].y - layoutRect->GetWorldCorners()[0].y, 720.0f * c.scale, 1e-2f);
    }

    // The blended scale would push the top bar off a 2:1 window; this is what Expand is for.
    canvas->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    // With equal weights the scale is √(0.781 × 0.694) ≈ 0.737, which makes the box about 530
    // pixels high. Centred on a 500 pixel screen, its top edge lies near 515.
    Screen::SetSize(1000, 500);
    ui.Layout();
    EXPECT_GT(top->GetWorldCorners()[2].y, 500.0f);
}

TEST_F(LayoutTest, CanvasUnderASceneObjectAndNestedCanvasesStillFillTheScreen) {
    GameObject* holder = GameObject::Create("UI");
    // An offset and a scale that would show up in every corner if the canvas inherited them from
    // its parent. The expected corners are those of a canvas at the root.
    holder->transform().SetPosition({5.0f, -3.0f, 2.0f});
    holder->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    canvasObject->transform().SetParent(&holder->transform());
    GameObject* inner = GameObject::Create("Inner", &canvasObject->transform());
    inner->AddComponent<RectTransform>()->SetFillParent();
    inner->AddComponent<Canvas>();
    Image* corner = AddImage("corner", &inner->transform());
    RectTransform* rect = corner->rectTransform();
    rect->anchorMin = rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {1.0f, 1.0f};
    rect->sizeDelta = {10.0f, 10.0f};
    ui.Layout();
    auto corners = rect->GetWorldCorners();
    EXPECT_NEAR(corners[2].x, 2560.0f, 1e-2f);
    EXPECT_NEAR(corners[2].y, 1440.0f, 1e-2f);
    // The nested canvas must not apply the scale a second time, which would make this edge 40
    // pixels long instead of 20.
    EXPECT_NEAR(corners[0].x, 2540.0f, 1e-2f) << "10 units at scale 2";
    EXPECT_EQ(ui.Raycast({2550.0f, 1430.0f}), corner);
}

TEST_F(LayoutTest, FadeGroupAlphaMultipliesChildrenAndZeroHidesThem) {
    GameObject* panel = GameObject::Create("panel", &canvasObject->transform());
    panel->AddComponent<RectTransform>()->SetFillParent();
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    Image* child = AddImage("child", &panel->transform());
    child->color = {1.0f, 1.0f, 1.0f, 0.8f};
    Image* grandchild = AddImage("grandchild", &child->transform());
    grandchild->rectTransform()->sizeDelta = {20.0f, 20.0f};

    auto alphas = [&] {
        SpriteBatch batch;
        ui.Draw(batch);
        std::vector<float> found;
        // Each quad has four vertices, so taking every fourth one gives one alpha per drawn image,
        // in drawing order with the parent before its child.
        for (std::size_t v = 0; v < batch.vertices().size(); v += 4) {
            found.push_back(batch.vertices()[v].color.a);
        }
        return found;
    };
    group->alpha = 0.5f;
    std::vector<float> half = alphas();
    ASSERT_EQ(half.size(), 2u);
    // The child gets 0.8 × 0.5 = 0.4. The grandchild gets 0.5 and not 0.4: the group's alpha
    // passes down the hierarchy, but the alpha of an image's own colour does not.
    EXPECT_FLOAT_EQ(half[0], 0.4f);
    EXPECT_FLOAT_EQ(half[1], 0.5f);
    // The point is the middle of the screen, where the grandchild covers 40×40 pixels. It is drawn
    // last, so it is the one hit.
    EXPECT_EQ(ui.Raycast({1280.0f, 720.0f}), grandchild);

    group->alpha = 0.0f;
    EXPECT_TRUE(alphas().empty()) << "nothing below a fade group at 0 is drawn";
    EXPECT_EQ(ui.Raycast({1280.0f, 720.0f}), nullptr) << "nor hit";

    group->alpha = 1.0f;
    child->gameObject().SetActive(false);
    EXPECT_TRUE(alphas().empty()) << "hiding an object hides its children";
    child->gameObject().SetActive(true);
    EXPECT_EQ(alphas().size(), 2u);
}

TEST_F(LayoutTest, FilledImageShowsOnlyItsFillAmount) {
    Image* bar = AddImage("speed", &canvasObject->transform());
    bar->rectTransform()->sizeDelta = {200.0f, 10.0f};
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.25f;
    SpriteBatch batch;
    ui.Draw(batch);
    ASSERT_EQ(batch.vertices().size(), 4u);
    // Vertices 0 and 1 span the quad's width. No separate layout call is made, yet the width must
    // already include the canvas scale: 0.25 × 200 units × 2 = 100 pixels.
    float width = batch.vertices()[1].position.x - batch.vertices()[0].position.x;
    EXPECT_NEAR(width, 0.25f * 200.0f * 2.0f, 1e-3f);
    // The texture is cut off at the fill amount, not squeezed into the narrower quad.
    EXPECT_NEAR(batch.vertices()[1].uv.x, 0.25f, 1e-6f);
    bar->fillAmount = 0.0f;
    // Emptied first so that the four vertices of the earlier draw cannot count. An amount of zero
    // must add no quad at all, not one of zero width.
    batch.Clear();
    ui.Draw(batch);
    EXPECT_TRUE(batch.vertices().empty());
}

TEST_F(LayoutTest, InstantiatedWidgetsKeepTheirDesignerFields) {
    RegisterUiComponents();
    for (const char* type : {"RectTransform", "Canvas", "CanvasGroup", "Image", "RawImage", "Text", "Button"}) {
        EXPECT_NE(ComponentRegistry::Instance().Find(type), nullptr) << type;
    }
    // The source is a template, and the copy is placed below the live canvas. A designer field
    // that the copying leaves out shows up as a mismatch in the checks below.
    GameObject* holder = GameObject::CreateTemplate("CarHolder");
    auto* rect = holder->AddComponent<RectTransform>();
    rect->anchorMin = {0.0f, 1.0f};
    rect->sizeDelta = {220.0f, 90.0f};
    holder->AddComponent<CanvasGroup>()->alpha = 0.25f;
    auto* image = holder->AddComponent<Image>();
    image->color = Color::Magenta();
    image->type = Image::Type::Filled;
    image->fillAmount = 0.3f;
    holder->AddComponent<Button>()->interactable = false;
    GameObject* label = GameObject::Create("Name", &holder->transform());
    label->AddComponent<RectTransform>();
    auto* text = label->AddComponent<Text>();
    text->text = "<#00ff00>ship_01</color>";
    text->fontSize = 31.0f;
    text->alignment = Text::Alignment::MiddleRight;

    GameObject* copy = Instantiate(*holder, &canvasObject->transform());
    EXPECT_EQ(copy->GetComponent<RectTransform>()->anchorMin, Vector2(0.0f, 1.0f));
    EXPECT_EQ(copy->GetComponent<RectTransform>()->sizeDelta, Vector2(220.0f, 90.0f));
    EXPECT_FLOAT_EQ(copy->GetComponent<CanvasGroup>()->alpha, 0.25f);
    EXPECT_EQ(copy->GetComponent<Image>()->color, Color::Magenta());
    EXPECT_EQ(copy->GetComponent<Image>()->type, Image::Type::Filled);
    EXPECT_FLOAT_EQ(copy->GetComponent<Image>()->fillAmount, 0.3f);
    EXPECT_FALSE(copy->GetComponent<Button>()->interactable);
    // The text sits on a child object, so finding it shows that the copy includes the hierarchy
    // and not just the root's components. The string is compared with its colour tags still in it.
    auto* copiedText = copy->GetComponentInChildren<Text>();
    ASSERT_NE(copiedText, nullptr);
    EXPECT_EQ(copiedText->text, text->text);
    EXPECT_FLOAT_EQ(copiedText->fontSize, 31.0f);
    EXPECT_EQ(copiedText->alignment, Text::Alignment::MiddleRight);
}

} // namespace
} // namespace engine
