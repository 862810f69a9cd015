#include "HudFixture.h"
#include "support/OffscreenGl.h"

#include <engine/render/Camera.h>
#include <engine/render/Renderer.h>
#include <engine/time/Routine.h>
#include <engine/ui/MenuNavigator.h>
#include <engine/ui/RectTransform.h>
#include <game/SaveLoad.h>
#include <race/RaceNodeResults.h>
#include <ui/hud/GameSettings.h>
#include <ui/hud/Hud.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceUI.h>
#include <ui/hud/SettingsScreen.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace ui {
namespace {

using halvane::test_support::OffscreenGl;

using namespace engine;

// The HUD drawn offscreen at the two phone sizes it must read well at; the pictures are kept in the
// test folder (or HALVANE_SCREENSHOT_DIR) for people to look at.
class RaceHudRenderTest : public testing::HudFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    static void SetUpTestSuite() { renderer = OffscreenGl::Renderer(); }
    void SetUp() override {
        if (renderer == nullptr) {
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
        // The race camera the HUD takes on start, as in a race.
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->AddComponent<Camera>();
    }

    Texture Render(int width, int height, const std::string& name) {
        Screen::SetSize(width, height);
        Input::SetScreenSize(width, height);
        RenderTexture target(width, height);
        FrameLoop::SystemId drawing = loop.AddSystem(FrameLoop::Phase::Render, [&] {
            ui.Draw(renderer->overlay());
            renderer->Render(&target);
        });
        Frames(3);
        loop.RemoveSystem(drawing);
        Texture picture = renderer->ReadPixels(target);
        picture.SavePng(OffscreenGl::PicturePath(name));
        return picture;
    }

    // Share of pixels in a box (fractions of the picture, from the bottom-left) that are near white.
    static float BrightShare(const Texture& picture, float x0, float y0, float x1, float y1) {
        int bright = 0;
        int total = 0;
        for (int y = static_cast<int>(y0 * picture.height()); y < static_cast<int>(y1 * picture.height()); y += 2) {
            for (int x = static_cast<int>(x0 * picture.width()); x < static_cast<int>(x1 * picture.width()); x += 2) {
                Color c = picture.GetPixel(x, y);
                bright += (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) ? 1 : 0;
                ++total;
            }
        }
        return total > 0 ? static_cast<float>(bright) / static_cast<float>(total) : 0.0f;
    }

    static inline Renderer* renderer = nullptr;
};

TEST_P(RaceHudRenderTest, ReadoutsAndControlsSitInTheirCorners) {
    auto [width, height] = GetParam();
    game::SaveLoad::GetUser() = game::User::NewProfile();
    RaceUI& hud = RaceHudLayout::BuildRaceUI();
    RaceHudLayout::BuildCurrencyBar(nullptr, false);
    Frames(1);
    hud.SetLapTotalLapCount(3);
    hud.SetPosition(4, 8);
    hud.SetCountdownText(2);
    for (int i = 0; i < 30; ++i) {
        hud.SetVelocity(210.0f);
    }
    Texture picture =
        Render(width, height, "race_hud_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    ASSERT_EQ(picture.width(), width);
    // White label text: the lap counter top left, the speed readout bottom centre, the steering arrows
    // bottom left; the middle of the sky between them stays clear.
    EXPECT_GT(BrightShare(picture, 0.0f, 0.8f, 0.2f, 1.0f), 0.01f);
    EXPECT_GT(BrightShare(picture, 0.4f, 0.0f, 0.6f, 0.15f), 0.01f);
    EXPECT_LT(BrightShare(picture, 0.3f, 0.3f, 0.4f, 0.5f), 0.01f);
    game::SaveLoad::GetUser() = game::User();
}

// The results card is solid: the final banner under it ("4th Place!", "Tap to continue") changes none of
// the card's pixels.
TEST_P(RaceHudRenderTest, TheResultsCardHidesTheFinalBannerUnderIt) {
    auto [width, height] = GetParam();
    game::SaveLoad::GetUser() = game::User::NewProfile();
    RaceUI& hud = RaceHudLayout::BuildRaceUI();
    race::RaceNodeResults& results = RaceHudLayout::BuildResultsPanel();
    MenuNavigator& navigator = RaceHudLayout::BuildNavigator();
    navigator.AddModal(&results.gameObject(), results.ContinueButton);
    Frames(1);
    results.gameObject().SetActive(true);
    StartRoutine(results, results.Init(4, 2, 4, 250));
    Frames(120);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    Texture alone = Render(width, height, "race_results_card_" + size + ".png");
    // The settled trophy row stands clear above CONTINUE's focus frame (which opens on it).
    ASSERT_TRUE(navigator.Highlight->gameObject().activeSelf());
    const float frameTop = navigator.Highlight->GetWorldCorners()[1].y;
    for (const Image* trophy : results.Trophies) {
        SCOPED_TRACE(trophy->gameObject().name);
        EXPECT_GT(trophy->rectTransform()->GetWorldCorners()[0].y, frameTop + 0.01f * static_cast<float>(height));
    }
    hud.SetFinalPosition(3, 8);
    Texture over = Render(width, height, "race_results_card_over_banner_" + size + ".png");
    ASSERT_TRUE(hud.FinalPlacingHolder->activeSelf());
    // The card's inside, short of its rounded rim.
    Transform* card = results.transform().Find("Card");
    ASSERT_NE(card, nullptr);
    auto corners = card->gameObject().GetComponent<RectTransform>()->GetWorldCorners();
    int differing = 0;
    for (int y = static_cast<int>(corners[0].y) + 20; y < static_cast<int>(corners[2].y) - 20; y += 3) {
        for (int x = static_cast<int>(corners[0].x) + 20; x < static_cast<int>(corners[2].x) - 20; x += 3) {
            differing += alone.GetPixel(x, y) == over.GetPixel(x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);

    // After the tutorial the same card says what the race taught in place of the rewards.
    StartRoutine(results, results.InitTutorial(2));
    Frames(30);
    Texture tutorial = Render(width, height, "race_results_tutorial_" + size + ".png");
    EXPECT_TRUE(results.TutorialMessage->activeInHierarchy());
    EXPECT_FALSE(results.CreditsHolder->activeInHierarchy());
    // A first tutorial race always sets records: their line sits above the lesson's title, not across it.
    Transform* title = results.TutorialMessage->transform().Find("TutorialTitle");
    ASSERT_NE(title, nullptr);
    float titleTop = title->gameObject().GetComponent<RectTransform>()->GetWorldCorners()[1].y;
    float recordBottom = results.RecordText->rectTransform()->GetWorldCorners()[0].y;
    EXPECT_GE(recordBottom, titleTop);
    game::SaveLoad::GetUser() = game::User();
}

// The settings card of the pause panel fits whole on wide, 16:9 and 4:3 screens, with every row of the left column
// (the control scheme too, with a tilt sensor) and the keys and pad buttons of the right.
TEST_P(RaceHudRenderTest, TheSettingsCardFitsWholeWithBothColumns) {
    auto [wide, high] = GetParam();
    Input::SetTiltSensorEmulated(true);
    GameSettings::Current() = GameSettings{};
    GameSettings::Current().BindPad(GameSettings::Action::Boost, 1, GamepadButton::LeftShoulder);
    RaceHudLayout::BuildRaceUI();
    MenuNavigator& navigator = RaceHudLayout::BuildNavigator();
    SettingsScreen& settings = RaceHudLayout::BuildSettingsPanel(navigator);
    Frames(1);
    settings.Open();
    ASSERT_TRUE(settings.ControlsRow->activeSelf());
    EXPECT_EQ(settings.PadConflictLabels[2]->text, "CONFLICT");
    for (std::pair<int, int> size : {std::pair<int, int>{wide, high}, std::pair<int, int>{1024, 768}}) {
        const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second);
        SCOPED_TRACE(name);
        Texture picture = Render(size.first, size.second, "settings_" + name + ".png");
        auto corners = settings.transform().Find("Card")->gameObject().GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_GE(corners[0].x, 0.0f);
        EXPECT_GE(corners[0].y, 0.0f);
        EXPECT_LE(corners[2].x, static_cast<float>(size.first));
        EXPECT_LE(corners[2].y, static_cast<float>(size.second));
        // The white value of the last row on the left and the cyan caption of a pad slot in the right-most column are
        // drawn where their widgets are.
        auto drawn = [&picture](Transform* widget, auto colourOfText) {
            auto box = widget->gameObject().GetComponent<RectTransform>()->GetWorldCorners();
            int hits = 0;
            for (int y = static_cast<int>(box[0].y); y < static_cast<int>(box[2].y); ++y) {
                for (int x = static_cast<int>(box[0].x); x < static_cast<int>(box[2].x); ++x) {
                    hits += colourOfText(picture.GetPixel(x, y)) ? 1 : 0;
                }
            }
            return hits;
        };
        Transform* controls = settings.transform().Find("Card/ControlsRow/ControlSchemeValue");
        Transform* padSlot = settings.transform().Find("Card/Pad1Slot1");
        ASSERT_NE(controls, nullptr);
        ASSERT_NE(padSlot, nullptr);
        EXPECT_GT(drawn(controls, [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }), 20);
        EXPECT_GT(drawn(padSlot, [](Color c) { return c.r < 0.4f && c.g > 0.6f && c.b > 0.7f; }), 20);
    }
    Input::SetTiltSensorEmulated(false);
    GameSettings::Current() = GameSettings{};
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, RaceHudRenderTest,
                         ::testing::Values(std::pair<int, int>{1280, 720}, std::pair<int, int>{2400, 1080}));

} // namespace
} // namespace ui
