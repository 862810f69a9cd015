/*
 * Draws the race scene and its result cards into an offscreen texture and checks that the pictures
 * hold enough different colours to be more than a blank frame. SetUp adds a render step to the
 * frame loop; a test builds a scene, lets time run and calls Save() to read back the latest frame.
 * The renderer is shared by the suite, while the target texture belongs to one test.
 */
#include "HudFixture.h"
#include "support/OffscreenGl.h"

#include <engine/physics/PhysicsWorld.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Renderer.h>
#include <engine/resources/Resources.h>
#include <engine/time/Routine.h>
#include <game/GameData.h>
#include <game/SaveLoad.h>
#include <race/RaceController.h>
#include <race/RankingEntryUtils.h>
#include <race/Results.h>
#include <ship/CarController.h>
#include <ui/hud/RaceHudLayout.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace ui {
namespace {

using halvane::test_support::OffscreenGl;

using namespace engine;

// The race scene on the tutorial track drawn offscreen: the countdown over the track, and the results
// card over the race. The pictures are kept in the test folder (or HALVANE_SCREENSHOT_DIR).
class RaceSceneRenderTest : public testing::HudFixture {
protected:
    // Asked for once for the whole suite. The pointer is null where no offscreen drawing is
    // available, and SetUp turns that into a skip with the reason.
    static void SetUpTestSuite() { renderer = OffscreenGl::Renderer(); }
    void SetUp() override {
        if (renderer == nullptr) {
            // A skip in SetUp keeps the test body from running, so the bodies can use the renderer
            // and the target without testing them. TearDown still runs, and it touches nothing
            // that was left unmade.
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
        Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        RaceScene::Register();
        game::SaveLoad::GetUser() = game::User::NewProfile();
        // Screen, Input and the target all get the same size, so the UI is laid out for exactly
        // the picture that is read back.
        Screen::SetSize(kWidth, kHeight);
        Input::SetScreenSize(kWidth, kHeight);
        target = std::make_unique<RenderTexture>(kWidth, kHeight);
        // The UI is drawn into the overlay before Render runs, so that it is part of the same
        // frame's picture. The step runs with every frame, and the target holds the last one.
        loop.AddSystem(FrameLoop::Phase::Render, [this] {
            ui.Draw(renderer->overlay());
            renderer->Render(target.get());
        });
    }
    void TearDown() override { game::SaveLoad::GetUser() = game::User(); }

    // The file is written before the caller judges the colours, so the picture is there to look at
    // when a check fails.
    Texture Save(const std::string& name) {
        Texture picture = renderer->ReadPixels(*target);
        picture.SavePng(OffscreenGl::PicturePath(name));
        return picture;
    }
    // Distinct colours in a coarse sample: a blank or single-colour frame has a handful.
    static int Variety(const Texture& picture) {
        std::vector<int> seen;
        for (int y = 0; y < picture.height(); y += 16) {
            for (int x = 0; x < picture.width(); x += 16) {
                Color c = picture.GetPixel(x, y);
                // Brings each channel down to 0..15 and packs the three into one number, so nearly
                // equal shades count once. Red 1.0, green 0.5 and blue 0 give 15, 7 and 0, and so
                // 15 * 256 + 7 * 16 + 0 = 3952. At 1280 by 720 the grid takes 80 * 45 = 3600
                // samples.
                int key = static_cast<int>(c.r * 15.0f) * 256 + static_cast<int>(c.g * 15.0f) * 16 +
                          static_cast<int>(c.b * 15.0f);
                if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                    seen.push_back(key);
                }
            }
        }
        return static_cast<int>(seen.size());
    }

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static inline Renderer* renderer = nullptr;
    PhysicsWorld physics{loop};
    std::unique_ptr<RenderTexture> target;
};

TEST_F(RaceSceneRenderTest, CountdownOverTheTrackThenTheResultsCard) {
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 8;
    settings.laps = 2;
    race::RaceController& controller = RaceScene::Build(settings);
    // Long enough for the race to be set up and short enough to be still in the countdown; the
    // three seconds further on carry it into play.
    Seconds(0.5f);
    ASSERT_TRUE(controller.IsInit());
    ASSERT_NE(controller.startCurveDefinition(), nullptr) << "the tutorial track has a start piece";
    Texture countdown = Save("race_scene_countdown.png");
    EXPECT_GT(Variety(countdown), 20);

    // Mid-race: the player's ship flown by the AI driver behind the pack, markers over the ships ahead.
    engine::Prefs::SetInt("RaceTutorial", 1);
    Seconds(3.0f);
    ASSERT_TRUE(controller.IsInPlay());
    for (ship::CarController* car : controller.playerCars) {
        car->SetRaceOver();
    }
    Seconds(6.0f);
    Texture racing = Save("race_scene_racing.png");
    EXPECT_GT(Variety(racing), 20);

    race::RaceNodeResults* results = controller.raceNodeResults;
    ASSERT_NE(results, nullptr);
    results->gameObject().SetActive(true);
    // The card is shown and filled by hand in mid-race, which saves racing to the finish. Init
    // runs as a routine over several frames, so the picture is taken after a wait.
    StartRoutine(*results, results->Init(2, 1, 3, 287));
    Seconds(1.6f);
    Texture card = Save("race_scene_results.png");
    EXPECT_GT(Variety(card), 20);
}

TEST_F(RaceSceneRenderTest, TheCupResultsShowBothStandingsTables) {
    RaceScene::Settings settings;
    settings.trackName = "tutorial";
    settings.cars = 4;
    race::RaceController& controller = RaceScene::Build(settings);
    Seconds(0.5f);
    race::Results* results = controller.cupResults;
    ASSERT_NE(results, nullptr);
    std::vector<race::RankingEntryDefinition> raceRows;
    std::vector<race::RankingEntryDefinition> cupRows;
    // The rows are made up and do not depend on the four ships in the scene. The times behind rise
    // by 0.4 a row, up to 11.6 in the last; the totals fall from 40 to 11, with 8 down to 1 race
    // points for the first eight rows and 0 after them. The second rank passed for the cup wraps
    // round: row 27 gets 29 and row 28 gets 0.
    for (int k = 0; k < 30; ++k) {
        std::string place = race::RankingEntryUtils::GetRankingString(k, -1);
        raceRows.emplace_back(place, "Driver " + std::to_string(k),
                              race::RankingEntryUtils::GetTimeDeltaString(0.4f * static_cast<float>(k)), k == 3);
        cupRows.emplace_back(race::RankingEntryUtils::GetRankingString(k, (k + 2) % 30), "Driver " + std::to_string(k),
                             race::RankingEntryUtils::GenerateRacePointsString(40 - k, k < 8 ? 8 - k : 0), k == 3);
    }
    results->gameObject().SetActive(true);
    results->Init(raceRows, cupRows, 1, "Harbour Cup");
    Seconds(0.8f);
    EXPECT_GT(Variety(Save("race_scene_cup_results_race.png")), 8);
    // Turns from the race's table to the cup's by calling the button's handler, as this fixture
    // injects no input.
    results->OnNextClicked();
    Seconds(0.8f);
    EXPECT_GT(Variety(Save("race_scene_cup_results_cup.png")), 8);
}

} // namespace
} // namespace ui
