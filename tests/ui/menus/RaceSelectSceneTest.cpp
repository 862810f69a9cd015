#include <engine/core/World.h>
#include <engine/input/Input.h>
#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>
#include <engine/render/Window.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/signals/Signals.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/UiSystem.h>
#include <game/GameData.h>
#include <game/GameManager.h>
#include <game/ProductAnalyticsClient.h>
#include <game/SaveLoad.h>
#include <ui/hud/Hud.h>
#include <ui/menus/CarUnlockButton.h>
#include <ui/menus/MapAreaUi.h>
#include <ui/menus/MenuNavigator.h>
#include <ui/menus/RaceButton.h>
#include <ui/menus/RaceSelect.h>
#include <ui/menus/RaceSelectScene.h>
#include <ui/menus/StatsLineUi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace ui {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// One run of the game from the hub: world, frame loop and UI on fresh preferences, the shipped game data,
// the hub registered and a stand-in race scene that a test finishes by hand.
class HubSession {
public:
    HubSession() : loop(world) {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Signals::RemoveAllListeners();
        game::GameManager::ResetSingletonState();
        game::ProductAnalyticsClient::SharedInstance().Reset();
        game::GameData::Install(nullptr);
        engine::Screen::SetSize(kWidth, kHeight);
        RegisterMenuScenes();
        engine::SceneManager::Register(game::GameManager::kRaceScene,
                                       [] { engine::GameObject::Create("RaceStandIn"); });
        loop.AddSystem(engine::FrameLoop::Phase::Input, [this] { ui.ProcessInput(); });
    }
    ~HubSession() {
        engine::Tweens::KillAll();
        game::GameData::Install(nullptr);
    }

    game::GameManager& Manager() { return *game::GameManager::Instance(); }
    void OpenHub() {
        Manager().LoadLevelSelect();
        RunFrames(2);
    }
    void RunFrames(int frames) { loop.RunHeadlessFrames(frames); }
    const std::string& Scene() const { return engine::SceneManager::ActiveSceneName(); }

    // A tap in the middle of the widget, through the same path as a finger or the mouse.
    void Tap(const engine::Component& widget) {
        ui.Layout();
        auto corners = widget.GetComponent<engine::RectTransform>()->GetWorldCorners();
        engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        ui.PointerDown(engine::Input::kMousePointerId, at);
        ui.PointerUp(engine::Input::kMousePointerId, at);
        RunFrames(1);
    }
    template <typename T>
    static T* Find() {
        return engine::FindObjectOfType<T>();
    }

    engine::World world;
    engine::FrameLoop loop;
    engine::UiSystem ui;
};

class RaceSelectSceneTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::Install(nullptr); }
};

TEST_F(RaceSelectSceneTest, ANewProfileRacesWinsUpgradesAndUnlocksAShipFromTheHub) {
    HubSession session;
    session.OpenHub();
    ASSERT_EQ(session.Scene(), "RaceSelect");
    std::vector<MapAreaUi*> areas = session.Find<RaceSelect>()->MapAreas;
    ASSERT_EQ(areas.size(), game::GameData::Current().mapAreas.size());
    EXPECT_TRUE(game::SaveLoad::GetUser().AreaUnlocked(areas[0]->mapArea().id));
    EXPECT_TRUE(areas[1]->LockedArea->gameObject().activeInHierarchy());

    // The first race of the first area: tap it, then its start button.
    std::vector<RaceButton*> races = areas[0]->GetComponentsInChildren<RaceButton>();
    ASSERT_FALSE(races.empty());
    session.Tap(*races[0]);
    ASSERT_TRUE(races[0]->IsSelected());
    session.Tap(*races[0]->StartButton);
    session.RunFrames(1);
    ASSERT_EQ(session.Scene(), game::GameManager::kRaceScene);
    ASSERT_TRUE(session.Manager().RaceNode().has_value());

    // The race itself belongs to the race scene; here it is won and the player returns.
    game::RaceResult result = game::SaveLoad::GetUser().RaceComplete(*session.Manager().MapArea(),
                                                                     *session.Manager().RaceNode(), 1, 95.0f, 0);
    EXPECT_EQ(result.trophiesGained, 5);
    session.Manager().LoadLevelSelect();
    session.RunFrames(2);
    ASSERT_EQ(session.Scene(), "RaceSelect");
    races = session.Find<RaceSelect>()->MapAreas[0]->GetComponentsInChildren<RaceButton>();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(races[0]->Trophies[static_cast<std::size_t>(i)]->color, RaceButton::kTrophyWon);
    }
    EXPECT_EQ(races[1]->Trophies[0]->color, RaceButton::kTrophyOpen);
    auto* wallet = session.Find<Hud>();
    EXPECT_EQ(wallet->CreditCount->text, "508");
    EXPECT_EQ(wallet->TrophyCount->text, "5");

    // An upgrade of the shown ship: credits fall and the first speed pip fills.
    RaceSelect* hub = session.Find<RaceSelect>();
    session.Tap(*engine::GameObject::Find("Garage")->GetComponent<engine::Button>());
    session.RunFrames(30);
    std::vector<StatsLineUi*> lines = hub->StatsUi->GetComponentsInChildren<StatsLineUi>();
    ASSERT_EQ(lines.size(), 4u);
    int price = game::GameData::Current().upgradeCosts[0];
    session.Tap(*lines[0]->UpgradeButton);
    // The credits fly from the panel to the bar, then the count ticks over.
    session.RunFrames(80);
    EXPECT_EQ(game::SaveLoad::GetUser().Wallet.credits, 508 - price);
    EXPECT_EQ(wallet->CreditCount->text, std::to_string(508 - price));
    EXPECT_EQ(lines[0]->PipHolder->GetChild(0)->gameObject().GetComponent<engine::Image>()->color, lines[0]->PipOn);
    EXPECT_EQ(lines[0]->PipHolder->GetChild(1)->gameObject().GetComponent<engine::Image>()->color, lines[0]->PipOff);

    // Five trophies are enough for the area's first ship: unlock it, confirm the notice, and race with it.
    session.Tap(*hub->StartButtonText->GetComponentInParent<engine::Button>());
    session.RunFrames(30);
    CarUnlockButton* unlock = hub->MapAreas[0]->GetComponentInChildren<CarUnlockButton>();
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(unlock->ConfirmButton->gameObject().activeInHierarchy());
    std::string shipId = game::GameData::Current().mapAreas[0].carUnlocks[0].carId;
    session.Tap(*unlock->ConfirmButton);
    EXPECT_TRUE(game::User::CarIdOwned(shipId));
    ASSERT_TRUE(hub->CarUnlockedUi->gameObject().activeInHierarchy());
    session.Tap(*hub->CarUnlockedUi->ConfirmButton);
    EXPECT_EQ(game::SaveLoad::GetUser().SelectedShipId, shipId);
    EXPECT_EQ(hub->selectMode(), RaceSelect::SelectMode::Car);
    EXPECT_FALSE(hub->CarSelectBar->Cars[1]->IsLocked());
}

TEST_F(RaceSelectSceneTest, TheKeyboardAndGamepadReachTheButtonsAndPressThem) {
    HubSession session;
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    MenuNavigator* navigator = session.Find<MenuNavigator>();
    ASSERT_NE(navigator, nullptr);
    session.ui.Layout();

    engine::Input::InjectKeyDown(engine::KeyCode::RightArrow);
    session.RunFrames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::RightArrow);
    session.RunFrames(1);
    ASSERT_NE(navigator->focused(), nullptr);
    EXPECT_TRUE(navigator->Highlight->gameObject().activeSelf());

    // Walk to the garage button and press it with the gamepad's A.
    engine::Button* garage = engine::GameObject::Find("Garage")->GetComponent<engine::Button>();
    navigator->Focus(garage);
    engine::Input::InjectGamepadConnected(7);
    engine::Input::InjectGamepadButton(7, engine::GamepadButton::A, true);
    session.RunFrames(1);
    engine::Input::InjectGamepadButton(7, engine::GamepadButton::A, false);
    session.RunFrames(30);
    EXPECT_EQ(hub->selectMode(), RaceSelect::SelectMode::Car);
    // Only the ship chooser's buttons are live now: the track chooser's are out of reach.
    for (engine::Button* candidate : navigator->Candidates()) {
        EXPECT_FALSE(candidate->transform().IsChildOf(hub->TrackPanel->transform()));
    }
    engine::Input::InjectKeyDown(engine::KeyCode::E);
    session.RunFrames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::E);
    EXPECT_EQ(hub->carNo(), 1);
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    session.RunFrames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    EXPECT_EQ(hub->selectMode(), RaceSelect::SelectMode::Track);
}

// Offscreen pictures of the hub, written to the test folder (HALVANE_SCREENSHOT_DIR overrides) and checked
// for content: the map, the panels and the currency bar must be drawn, not a blank or single-colour frame.
class RaceSelectScreenshotTest : public RaceSelectSceneTest {
protected:
    static void SetUpTestSuite() {
        try {
            engine::Window::Settings settings;
            settings.width = kWidth;
            settings.height = kHeight;
            settings.offscreen = true;
            window = engine::Window::Open(settings).release();
            renderer = engine::CreateGlRenderer().release();
        } catch (const std::exception& error) {
            unavailable = error.what();
        }
    }
    static void TearDownTestSuite() {
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        RaceSelectSceneTest::SetUp();
        if (renderer == nullptr) {
            GTEST_SKIP() << "OpenGL is not available here: " << unavailable;
        }
    }

    engine::Texture Shoot(HubSession& session, const std::string& name, int frames = 40) {
        engine::RenderTexture target(kWidth, kHeight);
        session.loop.AddSystem(engine::FrameLoop::Phase::Render, [&] {
            session.ui.Draw(renderer->overlay());
            renderer->Render(&target);
        });
        session.RunFrames(frames);
        engine::Texture picture = renderer->ReadPixels(target);
        const char* folder = std::getenv("HALVANE_SCREENSHOT_DIR");
        std::string path = (folder != nullptr ? std::string(folder) + "/" : ::testing::TempDir()) + name + ".png";
        picture.SavePng(path);
        std::printf("hub screenshot: %s\n", path.c_str());
        return picture;
    }
    static std::size_t DistinctColours(const engine::Texture& picture) {
        std::set<std::uint32_t> colours;
        const auto& pixels = picture.pixels();
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4 * 7) {
            colours.insert(static_cast<std::uint32_t>(pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 |
                           (pixels[i + 2] >> 3));
        }
        return colours.size();
    }

    static inline engine::Window* window = nullptr;
    static inline engine::Renderer* renderer = nullptr;
    static inline std::string unavailable;
};

TEST_F(RaceSelectScreenshotTest, ANewProfilesHubIsDrawnWhole) {
    HubSession session;
    session.OpenHub();
    engine::Texture picture = Shoot(session, "halvane_hub_new_profile");
    ASSERT_EQ(picture.width(), kWidth);
    EXPECT_GT(DistinctColours(picture), 200u);
    // The START button's magenta, bottom right above the ship bar.
    engine::Color start = picture.GetPixel(kWidth - 120, 175);
    EXPECT_GT(start.r, 0.6f);
    EXPECT_LT(start.g, 0.4f);
}

TEST_F(RaceSelectScreenshotTest, AProfileHalfwayThroughTheGameShowsItsProgress) {
    HubSession session;
    game::User& user = game::SaveLoad::GetUser();
    session.Manager();
    const game::GameData& data = game::GameData::Current();
    user.Wallet.trophyCount = 19;
    user.Wallet.credits = 2740;
    for (std::size_t a = 0; a < 2 && a < data.mapAreas.size(); ++a) {
        user.AreaProgresses.emplace_back(data.mapAreas[a]);
    }
    const int won[] = {5, 4, 3, 4, 3, 0};
    int index = 0;
    for (game::AreaProgress& area : user.AreaProgresses) {
        for (game::TrackProgress& track : area.TrackProgresses) {
            track.Trophies = won[index++ % 6];
        }
    }
    for (const char* ship : {"ship_02", "ship_03", "ship_05"}) {
        user.OwnedShips.emplace_back(ship);
    }
    user.OwnedShips[0].speedUpgradeLevel = 4;
    user.OwnedShips[0].accelerationUpgradeLevel = 7;
    user.OwnedShips[0].boostUpgradeLevel = 2;
    user.SelectedShipId = "ship_03";
    user.SetCupProgress(data.cups[0].name, 0, 2, 300.0f);
    session.OpenHub();
    RaceSelect* hub = session.Find<RaceSelect>();
    hub->TrackSelect->ButtonClicked(1);
    session.Tap(*hub->MapAreas[1]->GetComponentsInChildren<RaceButton>()[0]);
    engine::Texture picture = Shoot(session, "halvane_hub_halfway");
    EXPECT_GT(DistinctColours(picture), 200u);

    hub->OnCarSelectActivated();
    hub->ShowCar(0, false);
    Shoot(session, "halvane_hub_ship_chooser");
}

} // namespace
} // namespace ui
