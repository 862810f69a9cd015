#include "HubSession.h"
#include "support/OffscreenGl.h"

#include <engine/render/Renderer.h>
#include <game/CupDefinitionUtils.h>
#include <race/LapRecords.h>
#include <ui/menus/CarHolder.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/CarSelectBar.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/ShipPictureCache.h>
#include <ui/menus/TrackThumbnailCache.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace ui {
namespace {

using halvane::test_support::OffscreenGl;

using testing::HubSession;
using testing::kHeight;
using testing::kWidth;
using testing::RaceSelectSceneTest;

// Offscreen pictures of the hub, written to the test folder (HALVANE_SCREENSHOT_DIR overrides) and checked
// for content: the map, the panels and the currency bar must be drawn, not a blank or single-colour frame.
class RaceSelectScreenshotTest : public RaceSelectSceneTest {
protected:
    static void SetUpTestSuite() {
        renderer = OffscreenGl::Renderer();
        if (renderer != nullptr) {
            // The race thumbnails as a first start of the game films them.
            engine::World world;
            engine::FrameLoop loop(world);
            loop.AddSystem(engine::FrameLoop::Phase::Render, [] { renderer->Render(); });
            // A folder of this test program's own: the picture tests may run side by side.
            TrackThumbnailCache::Refresh(loop, *renderer,
                                         std::filesystem::path(::testing::TempDir()) /
                                             ("halvane_hub_thumbnails_" + std::to_string(getpid())));
        }
    }
    static void TearDownTestSuite() { MenuSprites::SetGeneratedFolder({}); }
    void SetUp() override {
        RaceSelectSceneTest::SetUp();
        if (renderer == nullptr) {
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
    }

    engine::Texture Shoot(HubSession& session, const std::string& name, int frames = 40) {
        engine::RenderTexture target(kWidth, kHeight);
        engine::FrameLoop::SystemId drawing = session.loop.AddSystem(engine::FrameLoop::Phase::Render, [&] {
            session.ui.Draw(renderer->overlay());
            renderer->Render(&target);
        });
        session.RunFrames(frames);
        engine::Texture picture = renderer->ReadPixels(target);
        session.loop.RemoveSystem(drawing);
        std::string path = OffscreenGl::PicturePath(name + ".png");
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

    static inline engine::Renderer* renderer = nullptr;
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
    // A cup track of an area still locked: its lock and the hint that says which area opens it.
    session.Find<RaceSelect>()->TrackSelect->ButtonClicked(3);
    EXPECT_GT(DistinctColours(Shoot(session, "halvane_hub_locked_cup_track", 10)), 200u);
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

    // The notice of a newly unlocked ship, over everything.
    const game::CarData& unlocked = data.cars[1];
    engine::Signals::Get<CarUnlockedSignal>().Dispatch(unlocked);
    engine::Texture notice = Shoot(session, "halvane_hub_ship_unlocked", 20);
    EXPECT_TRUE(hub->CarUnlockedUi->gameObject().activeInHierarchy());
    EXPECT_GT(DistinctColours(notice), 100u);
}

TEST_F(RaceSelectScreenshotTest, TheShipBarShowsPicturesFilmedFromTheModels) {
    HubSession session;
    std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "halvane_hub_ship_pictures";
    std::filesystem::remove_all(root);
    // As at start-up: the frame is rendered, the game data not installed yet.
    engine::FrameLoop::SystemId drawing =
        session.loop.AddSystem(engine::FrameLoop::Phase::Render, [] { renderer->Render(nullptr); });
    ShipPictureCache::Report report = ShipPictureCache::Refresh(session.loop, *renderer, root);
    session.loop.RemoveSystem(drawing);
    session.OpenHub();
    const std::vector<game::CarData>& cars = game::GameData::Current().cars;
    ASSERT_EQ(report.filmed, static_cast<int>(cars.size()));

    // The filmed ship stands on a clear background, so the bar's button shows around it.
    std::shared_ptr<engine::Texture> kestrel = ShipPictureCache::Find("kestrel_01");
    ASSERT_NE(kestrel, nullptr);
    EXPECT_EQ(kestrel->width(), CarPreviewGenerator::kThumbnailSize);
    EXPECT_LT(kestrel->GetPixel(2, 2).a, 0.01f);
    int shipPixels = 0;
    for (int y = 0; y < kestrel->height(); y += 4) {
        for (int x = 0; x < kestrel->width(); x += 4) {
            shipPixels += kestrel->GetPixel(x, y).a > 0.9f ? 1 : 0;
        }
    }
    EXPECT_GT(shipPixels, 200);
    // Every holder of the bar shows its own ship's picture.
    std::vector<CarHolder*> holders = session.Find<RaceSelect>()->CarSelectBar->Cars;
    ASSERT_EQ(holders.size(), cars.size());
    for (std::size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        std::shared_ptr<engine::Texture> filmed =
            ShipPictureCache::Find(game::CupDefinitionUtils::GetCarResourceID(cars[i], 1));
        ASSERT_NE(holders[i]->CarImage->sprite, nullptr);
        EXPECT_EQ(holders[i]->CarImage->sprite->pixels(), filmed->pixels());
    }
    RaceSelect* hub = session.Find<RaceSelect>();
    hub->OnCarSelectActivated();
    Shoot(session, "halvane_hub_filmed_ships");
    ShipPictureCache::Reset();
    MenuSprites::ClearCache();
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// The race buttons with lap records: the record on the buttons, and the selected one's race and time trial.
TEST_F(RaceSelectScreenshotTest, RaceButtonsShowTheirLapRecords) {
    HubSession session;
    session.Manager();
    race::LapRecords::ResetShared();
    const game::MapArea& area = game::GameData::Current().mapAreas[0];
    race::LapRecords::Shared().OfferLap(area.raceNodes[0].trackId, "ship_01", 59.099f);
    race::LapRecords::Shared().OfferLap(area.raceNodes[1].trackId, "ship_01", 61.5f);
    session.OpenHub();
    std::vector<RaceButton*> races = session.Find<RaceSelect>()->MapAreas[0]->GetComponentsInChildren<RaceButton>();
    ASSERT_GE(races.size(), 3u);
    session.Tap(*races[1]);
    engine::Texture picture = Shoot(session, "halvane_hub_lap_records");
    EXPECT_GT(DistinctColours(picture), 200u);
    race::LapRecords::ResetShared();
}

} // namespace
} // namespace ui
