/*
 * Renders the shipped tracks' thumbnails into a scratch folder with an offscreen OpenGL renderer,
 * counts coloured pixels in the saved pictures, then opens the hub and checks that its first race
 * button shows such a picture. The session's frame loop drives both halves: one Render-phase
 * system draws while the cache refreshes, and is later swapped for one that draws the hub's UI
 * into a target. The closing screenshot is for a person to look at; nothing is asserted about it.
 */
#include "HubSession.h"
#include "support/OffscreenGl.h"

#include <engine/render/Renderer.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/TrackThumbnailCache.h>
#include <ui/menus/TrackThumbnailRig.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace ui {
namespace {

using halvane::test_support::OffscreenGl;
using testing::HubSession;
using testing::kHeight;
using testing::kWidth;

// The race thumbnails filmed with OpenGL as a first start does, and the hub showing them.
class TrackThumbnailRenderTest : public testing::RaceSelectSceneTest {
protected:
    void SetUp() override {
        RaceSelectSceneTest::SetUp();
        renderer = OffscreenGl::Renderer();
        // Skipping here also skips the test body, but TearDown still runs.
        if (renderer == nullptr) {
            GTEST_SKIP() << OffscreenGl::Unavailable();
        }
        // The process id keeps parallel runs apart. Ids get reused, so a leftover folder is
        // removed: the test expects every shipped track to be rendered anew.
        cacheRoot =
            std::filesystem::path(::testing::TempDir()) / ("halvane_thumbnail_render_" + std::to_string(getpid()));
        std::filesystem::remove_all(cacheRoot);
    }
    void TearDown() override { MenuSprites::SetGeneratedFolder({}); }

    engine::Renderer* renderer = nullptr;
    std::filesystem::path cacheRoot;
};

struct Counts {
    int road = 0;
    int marker = 0;
};

// Cyan road pixels and magenta start-marker pixels of a thumbnail.
Counts CountColours(const engine::Texture& picture) {
    Counts counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            engine::Color c = picture.GetPixel(x, y);
            // The red limits keep the two counts apart: (0.3, 0.8, 1.0) is road, (1.0, 0.3, 0.9)
            // is marker, and white is neither, having too much red for one and too much green for
            // the other.
            counts.road += c.b > 0.8f && c.g > 0.6f && c.r < 0.6f ? 1 : 0;
            counts.marker += c.r > 0.8f && c.b > 0.6f && c.g < 0.7f ? 1 : 0;
        }
    }
    return counts;
}

TEST_F(TrackThumbnailRenderTest, TheRaceButtonsShowTheFilmedTracksWithTheirStartMarkers) {
    HubSession session;
    engine::FrameLoop::SystemId drawing =
        session.loop.AddSystem(engine::FrameLoop::Phase::Render, [this] { renderer->Render(); });
    TrackThumbnailCache::Report report = TrackThumbnailCache::Refresh(session.loop, *renderer, cacheRoot);
    EXPECT_EQ(report.rendered, TrackThumbnailCache::ShippedTracks());
    for (const std::string& id : report.rendered) {
        SCOPED_TRACE(id);
        engine::Texture picture = engine::Texture::LoadFromFile(cacheRoot / "Thumbnails" / (id + ".png"));
        Counts counts = CountColours(picture);
        // A track is a line through the picture, not a blob and not nothing.
        EXPECT_GT(counts.road, 150);
        EXPECT_LT(counts.road, picture.width() * picture.height() / 3);
        EXPECT_GE(counts.marker, 4);
    }

    session.OpenHub();
    RaceButton* button = session.Find<MapAreaUi>()->GetComponentsInChildren<RaceButton>().front();
    ASSERT_NE(button->TrackPreview->sprite, nullptr);
    EXPECT_EQ(button->TrackPreview->sprite->width(), TrackThumbnailRig::kThumbnailSize);
    EXPECT_GE(CountColours(*button->TrackPreview->sprite).marker, 4);

    engine::RenderTexture target(kWidth, kHeight);
    // The first system has to go, or each frame would be rendered twice, once without the target.
    session.loop.RemoveSystem(drawing);
    session.loop.AddSystem(engine::FrameLoop::Phase::Render, [&] {
        session.ui.Draw(renderer->overlay());
        renderer->Render(&target);
    });
    session.RunFrames(30);
    std::string path = OffscreenGl::PicturePath("halvane_hub_track_thumbnails.png");
    renderer->ReadPixels(target).SavePng(path);
    std::printf("hub screenshot: %s\n", path.c_str());
}

} // namespace
} // namespace ui
