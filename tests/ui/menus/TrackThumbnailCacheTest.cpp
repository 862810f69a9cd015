/*
 * Checks the folder of track pictures that is filled at start-up, with real files on disk and a
 * renderer that needs no display. Refresh compares each track with its picture and stamp, films
 * those that do not fit and reports which were rendered and which reused. The tests first fill the
 * cache, then edit, damage, remove or replace files, and look at the next report, the log and the
 * folder. MenuSprites reads the same folder, so the tests also check what the race buttons would
 * get. The last two tests go below the cache, to the rig that writes the pictures and the step
 * that finishes them.
 */
#include "MenuFixture.h"
#include "support/FileBytes.h"

#include <engine/log/Log.h>
#include <engine/render/Renderer.h>
#include <engine/resources/Resources.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MinimapBuilder.h>
#include <ui/menus/TrackThumbnailCache.h>
#include <ui/menus/TrackThumbnailRig.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui {
namespace {

namespace fs = std::filesystem;

using halvane::test_support::ReadBytes;

// Two shipped tracks copied into assets of the test's own, so that a test can change a track file; the cache in
// a fresh folder beside them.
class TrackThumbnailCacheTest : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Must be read before SetAssetsRoot below, which moves the root to the copies.
        fs::path shipped = engine::Resources::AssetsRoot() / "Tracks";
        // One folder per test: the tests of this program may run side by side.
        _root = fs::path(::testing::TempDir()) / (std::string("halvane_thumbnail_cache_") +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left pictures here, which would make a first start look
        // like a later one.
        fs::remove_all(_root);
        fs::create_directories(_root / "assets" / "Tracks");
        for (const char* id : {"aurora_eights", "tutorial"}) {
            fs::copy_file(shipped / (std::string(id) + ".json"),
                          _root / "assets" / "Tracks" / (std::string(id) + ".json"));
        }
        engine::Resources::SetAssetsRoot(_root / "assets");
        // Assets loaded from the shipped root by an earlier test would otherwise still be served.
        engine::Resources::ClearCache();
    }
    // The asset root, the resource cache and the generated folder are global, so they are put back
    // before the next test in this process.
    void TearDown() override {
        engine::Resources::SetAssetsRoot({});
        engine::Resources::ClearCache();
        MenuSprites::SetGeneratedFolder({});
        MenuFixture::TearDown();
    }

    fs::path CacheRoot() const { return _root / "cache"; }
    fs::path Thumbnails() const { return CacheRoot() / "Thumbnails"; }
    fs::path TrackFile(const std::string& id) const { return _root / "assets" / "Tracks" / (id + ".json"); }
    TrackThumbnailCache::Report Refresh() {
        // Each run of the game builds its minimaps afresh.
        engine::Resources::ClearCache();
        return TrackThumbnailCache::Refresh(loop, renderer, CacheRoot());
    }
    // Covers every entry in the folder, stamps included, so its size also serves as a file count.
    // The folder must exist, or the iterator throws.
    std::map<std::string, fs::file_time_type> PictureTimes() const {
        std::map<std::string, fs::file_time_type> times;
        for (const auto& entry : fs::directory_iterator(Thumbnails())) {
            times[entry.path().filename().string()] = entry.last_write_time();
        }
        return times;
    }

    engine::NullRenderer renderer;

private:
    fs::path _root;
};

using Ids = std::vector<std::string>;

TEST_F(TrackThumbnailCacheTest, TheFirstStartFilmsEveryShippedTrackAndTheNextStartKeepsThem) {
    TrackThumbnailCache::Report first = Refresh();
    EXPECT_EQ(first.rendered, (Ids{"aurora_eights", "tutorial"}));
    EXPECT_TRUE(first.reused.empty());
    for (const char* id : {"aurora_eights", "tutorial"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(fs::is_regular_file(Thumbnails() / (std::string(id) + ".stamp")));
        engine::Texture picture = engine::Texture::LoadFromFile(Thumbnails() / (std::string(id) + ".png"));
        EXPECT_EQ(picture.width(), TrackThumbnailRig::kThumbnailSize);
    }
    // Nothing but the pictures and their stamps is left in the folder.
    EXPECT_EQ(PictureTimes().size(), 4u);
    // The race buttons' path finds the cached picture.
    std::shared_ptr<engine::Texture> shown = MenuSprites::Load("Thumbnails/tutorial");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), TrackThumbnailRig::kThumbnailSize);

    // Comparing names and write times shows that the second start wrote nothing, which its report
    // alone would not prove.
    std::map<std::string, fs::file_time_type> before = PictureTimes();
    TrackThumbnailCache::Report second = Refresh();
    EXPECT_TRUE(second.rendered.empty());
    EXPECT_EQ(second.reused, (Ids{"aurora_eights", "tutorial"}));
    EXPECT_EQ(PictureTimes(), before);
}

TEST_F(TrackThumbnailCacheTest, APictureIsFilmedAgainWhenItsTrackChangesOrItIsDamagedOrMissing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& picture, const fs::path& stamp, const fs::path& track)> change;
        // A warning naming the picture file.
        bool damaged;
    };
    // Each row breaks one link between track, picture and stamp. The added line break leaves the
    // track valid JSON, so only the changed file content can make its picture stale. Missing files
    // are an ordinary reason to film and give no warning; unreadable pictures give one.
    const std::vector<Case> cases{
        {"track file edited",
         [](const fs::path&, const fs::path&, const fs::path& track) { std::ofstream(track, std::ios::app) << "\n"; },
         false},
        {"picture not a PNG",
         [](const fs::path& picture, const fs::path&, const fs::path&) {
             std::ofstream(picture, std::ios::trunc) << "not a picture";
         },
         true},
        {"picture cut short",
         [](const fs::path& picture, const fs::path&, const fs::path&) { fs::resize_file(picture, 40); }, true},
        {"picture gone", [](const fs::path& picture, const fs::path&, const fs::path&) { fs::remove(picture); }, false},
        {"stamp gone", [](const fs::path&, const fs::path& stamp, const fs::path&) { fs::remove(stamp); }, false},
        {"stamp of another track file",
         [](const fs::path&, const fs::path& stamp, const fs::path&) {
             std::ofstream(stamp, std::ios::trunc) << "0123456789abcdef\n";
         },
         false},
    };
    Refresh();
    // Rows share one cache: the refresh that ends a row leaves it current, so the next row starts
    // with a single thing wrong.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        fs::path picture = Thumbnails() / "tutorial.png";
        row.change(picture, Thumbnails() / "tutorial.stamp", TrackFile("tutorial"));
        engine::LogCapture log;
        TrackThumbnailCache::Report report = Refresh();
        EXPECT_EQ(report.rendered, Ids{"tutorial"});
        // The untouched track must be reused, which shows that staleness is judged per track and
        // not for the whole folder.
        EXPECT_EQ(report.reused, Ids{"aurora_eights"});
        EXPECT_EQ(log.Count(engine::Log::Level::Warning, picture.string()), row.damaged ? 1 : 0);
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
        // LoadFromFile throws on a file it cannot decode, so this proves that the damaged picture
        // was really replaced.
        EXPECT_NO_THROW(engine::Texture::LoadFromFile(picture));
        EXPECT_TRUE(Refresh().rendered.empty());
    }
}

const fs::path kHostile = fs::path(HALVANE_HOSTILE_DIR) / "cache";

TEST_F(TrackThumbnailCacheTest, WhatIsPlantedInTheCacheIsReplacedNeverWrittenThroughOrWaitedOn) {
    Refresh();
    // Lies beside the test's own folder and not in it, so SetUp never clears it and the test
    // removes it itself.
    const fs::path outside = fs::path(::testing::TempDir()) / "halvane_thumbnail_victim.txt";
    struct Case {
        const char* name;
        // Plants something at `file` (under the cache folder) in place of what the game wrote.
        std::string file;
        // True plants a symbolic link to the outside file, false a FIFO.
        bool link;
    };
    const Case cases[] = {
        {"a link as the picture", "tutorial.png", true},
        {"a link at the name a finished picture was once written to first", "tutorial.png.part", true},
        {"a FIFO as the picture", "tutorial.png", false},
        {"a FIFO as the stamp", "tutorial.stamp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each row, so that a change can only come from that row.
        std::ofstream(outside, std::ios::trunc) << "not the game's";
        const fs::path planted = Thumbnails() / c.file;
        // Removing a name that does not exist is no error, which the ".part" row relies on.
        fs::remove(planted);
        if (c.link) {
            fs::create_symlink(outside, planted);
            // Filmed again, so that the game writes where the link is.
            fs::remove(Thumbnails() / "tutorial.stamp");
        } else {
            // Opening a FIFO for reading normally blocks until someone opens it for writing. Code
            // that simply opened the picture or the stamp would hang here, so reaching the next
            // checks is part of the test.
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
        }
        TrackThumbnailCache::Report report = Refresh();
        EXPECT_EQ(report.rendered, Ids{"tutorial"});
        // Writing through the link would have put picture data into this file.
        EXPECT_EQ(ReadBytes(outside), "not the game's");
        EXPECT_FALSE(fs::is_symlink(Thumbnails() / "tutorial.png"));
        EXPECT_EQ(engine::Texture::LoadFromFile(Thumbnails() / "tutorial.png").width(),
                  TrackThumbnailRig::kThumbnailSize);
        EXPECT_TRUE(Refresh().rendered.empty());
        if (c.file != "tutorial.png") {
            fs::remove(planted);
        }
    }
    fs::remove(outside);
}

TEST_F(TrackThumbnailCacheTest, APictureLargerThanTheCacheWritesIsFilmedAgainUndecoded) {
    Refresh();
    // 2048 pixels square, as small on disk as a thumbnail: decoding it would cost 16 MB (16000 square: 1 GB).
    fs::copy_file(kHostile / "oversized_2048.png", Thumbnails() / "tutorial.png", fs::copy_options::overwrite_existing);
    engine::LogCapture log;
    // Stale only names the tracks that need filming. It is asked first, so that the verdict is
    // seen before Refresh replaces the file.
    EXPECT_EQ(TrackThumbnailCache::Stale(Thumbnails(), {"aurora_eights", "tutorial"}), Ids{"tutorial"});
    EXPECT_EQ(Refresh().rendered, Ids{"tutorial"});
    EXPECT_EQ(engine::Texture::LoadFromFile(Thumbnails() / "tutorial.png").width(), TrackThumbnailRig::kThumbnailSize);

    // Should it stay (the cache could not be written), the race buttons refuse it too.
    fs::copy_file(kHostile / "oversized_2048.png", Thumbnails() / "tutorial.png", fs::copy_options::overwrite_existing);
    // Refresh is not called this time, since it would replace the big picture; the folder is
    // therefore set by hand.
    MenuSprites::SetGeneratedFolder(CacheRoot());
    EXPECT_EQ(MenuSprites::Load("Thumbnails/tutorial"), nullptr);
    // The refusal names the picture's dimensions, so the log tells why a button stays empty.
    EXPECT_TRUE(log.Contains("2048x2048"));
}

TEST_F(TrackThumbnailCacheTest, ACacheThatCannotBeWrittenLeavesTheButtonsWithoutPicturesAndSaysWhy) {
    fs::create_directories(CacheRoot());
    // Only the parent folder exists, and a regular file takes the name Thumbnails, so the folder
    // cannot be created.
    std::ofstream(Thumbnails()) << "a file where the folder should be";
    engine::LogCapture log;
    TrackThumbnailCache::Report report = Refresh();
    EXPECT_TRUE(report.rendered.empty());
    // One line naming the path for the whole refresh, not one for each track.
    EXPECT_EQ(log.Count(engine::Log::Level::Error, Thumbnails().string()), 1);
    EXPECT_EQ(MenuSprites::Load("Thumbnails/tutorial"), nullptr);
}

TEST_F(TrackThumbnailCacheTest, ABrokenTrackFileGetsNoPictureAndTheOthersAreFilmed) {
    // The array and the object are never closed, so parsing fails at the end of the file.
    std::ofstream(TrackFile("broken")) << "{ \"name\": \"broken\", \"children\": [";
    engine::LogCapture log;
    TrackThumbnailCache::Report report = Refresh();
    EXPECT_EQ(report.rendered, (Ids{"aurora_eights", "tutorial"}));
    EXPECT_GE(log.Count(engine::Log::Level::Error, "broken"), 1);
    // Without a stamp the track stays stale, which is what brings it up again at the next start.
    EXPECT_FALSE(fs::exists(Thumbnails() / "broken.stamp"));
    EXPECT_EQ(MenuSprites::Load("Thumbnails/broken"), nullptr);
    // Tried again at the next start, in case the file has been mended.
    EXPECT_EQ(TrackThumbnailCache::Stale(Thumbnails(), {"broken", "tutorial"}), Ids{"broken"});
}

TEST_F(TrackThumbnailCacheTest, TheThumbnailWriterWritesOnlyPlainNamesInsideItsFolder) {
    // Gives the bad name a real mesh, a single triangle, so that the name itself is the reason for
    // the refusal and not a missing minimap.
    engine::Resources::RegisterAsset<engine::Mesh>(std::string(MinimapBuilder::kFolder) + "../escape", [] {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}});
        mesh->SetTriangles({0, 1, 2});
        return mesh;
    });
    MinimapBuilder::Register("tutorial");
    fs::create_directories(Thumbnails());
    TrackThumbnailGenerator& generator = TrackThumbnailRig::Build(renderer, Thumbnails(), {"../escape", "tutorial"});
    // The rig starts working when its object is activated, so the capture must be in place before
    // that.
    engine::LogCapture log;
    generator.gameObject().SetActive(true);
    RunFrames(10);
    ASSERT_TRUE(generator.IsComplete());
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "not a plain file name"), 1);
    std::vector<std::string> written;
    // Walks the cache root and not just Thumbnails: "../escape" would land one level up, directly
    // in the root, and would show up in this list.
    for (const auto& entry : fs::recursive_directory_iterator(CacheRoot())) {
        written.push_back(fs::relative(entry.path(), CacheRoot()).string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (Ids{"Thumbnails", "Thumbnails/tutorial.png"}));
}

TEST_F(TrackThumbnailCacheTest, TheFinishedThumbnailIsAveragedDownGlowsAndHasRoundedCorners) {
    // A filmed picture: black with one bright cyan line, 8 filmed pixels wide, across the middle.
    constexpr int kFilmed = TrackThumbnailRig::kRenderSize;
    engine::Texture filmed(kFilmed, kFilmed, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    // Rows from kFilmed / 2 - 4 up to kFilmed / 2 + 3, eight in all, so the line still covers the
    // centre after the picture is scaled down.
    for (int y = kFilmed / 2 - 4; y < kFilmed / 2 + 4; ++y) {
        for (int x = 0; x < kFilmed; ++x) {
            filmed.SetPixel(x, y, engine::Color{0.2f, 0.9f, 1.0f, 1.0f});
        }
    }
    engine::Texture thumbnail = TrackThumbnailRig::Finish(filmed);
    constexpr int kSize = TrackThumbnailRig::kThumbnailSize;
    ASSERT_EQ(thumbnail.width(), kSize);
    int middle = kSize / 2;
    engine::Color onLine = thumbnail.GetPixel(middle, middle);
    // Samples straight up from the line, in thumbnail pixels: 3 away is still in the glow, 30 away
    // is background.
    engine::Color glow = thumbnail.GetPixel(middle, middle + 3);
    engine::Color far = thumbnail.GetPixel(middle, middle + 30);
    EXPECT_GT(onLine.b, 0.95f);
    EXPECT_GT(onLine.g, 0.85f);
    // The glow falls off away from the line onto the dark background.
    EXPECT_GT(glow.b, far.b + 0.1f);
    EXPECT_LT(far.b, 0.25f);
    EXPECT_FLOAT_EQ(far.a, 1.0f);
    // The filmed picture is opaque everywhere, so transparent corners can only come from Finish.
    // Two opposite corners are sampled.
    EXPECT_LT(thumbnail.GetPixel(0, 0).a, 0.05f);
    EXPECT_LT(thumbnail.GetPixel(kSize - 1, kSize - 1).a, 0.05f);
}

} // namespace
} // namespace ui
