#include "MenuFixture.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include <engine/log/Log.h>
#include <engine/render/RenderSettings.h>
#include <engine/render/Renderer.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/ShipPictureCache.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace ui {
namespace {

using halvane::test_support::FullDisk;
using halvane::test_support::ReadBytes;
using halvane::test_support::WriteBytes;

class ShipPictureCacheTest : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ShipPictureCache::Reset();
        // A folder per test: the tests of this suite may run at the same time.
        root =
            std::filesystem::path(::testing::TempDir()) /
            (std::string("halvane_ship_pictures_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        ShipPictureCache::Reset();
        MenuFixture::TearDown();
    }

    ShipPictureCache::Report Refresh() { return ShipPictureCache::Refresh(loop, renderer, root); }
    // Every file under the cache root, relative to it.
    std::set<std::string> Files() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                files.insert(std::filesystem::relative(entry.path(), root).generic_string());
            }
        }
        return files;
    }

    engine::NullRenderer renderer;
    std::filesystem::path root;
};

TEST_F(ShipPictureCacheTest, FilmsEveryShipOnceAndFilmsAgainOnlyWhenTheStampOrAPictureIsWrong) {
    const engine::RenderSettings scene = engine::RenderSettings::Current();
    ShipPictureCache::Report first = Refresh();
    // The filming's studio light is gone again: the scenes keep their own.
    EXPECT_EQ(engine::RenderSettings::Current().ambientLight, scene.ambientLight);
    EXPECT_EQ(engine::RenderSettings::Current().sunColor, scene.sunColor);
    EXPECT_EQ(engine::RenderSettings::Current().fog, scene.fog);
    EXPECT_EQ(first.filmed, 10);
    EXPECT_FALSE(first.reused);
    // One picture per ship (its resource id for colour 1) and the stamp, all inside ShipImages.
    std::set<std::string> files = Files();
    EXPECT_EQ(files.size(), 11u);
    EXPECT_TRUE(files.contains("ShipImages/model1_01.png"));
    EXPECT_TRUE(files.contains("ShipImages/model10_01.png"));
    EXPECT_TRUE(files.contains("ShipImages/ships.stamp"));
    EXPECT_NE(ShipPictureCache::Find("model4_01"), nullptr);
    // Only ship pictures of the cache: no other colour, nothing outside the folder.
    EXPECT_EQ(ShipPictureCache::Find("model4_02"), nullptr);
    EXPECT_EQ(ShipPictureCache::Find("../ShipImages/model4_01"), nullptr);
    EXPECT_EQ(ShipPictureCache::Find("Thumbnails/loop"), nullptr);
    // The ships are filmed with the game data as it was; nothing of the filming stays behind.
    EXPECT_EQ(game::GameData::Current().cars.size(), 10u);
    EXPECT_EQ(engine::GameObject::Find("ShipPictureRig"), nullptr);

    // A later start finds them current.
    ShipPictureCache::Reset();
    ShipPictureCache::Report second = Refresh();
    EXPECT_TRUE(second.reused);
    EXPECT_EQ(second.filmed, 0);
    EXPECT_NE(ShipPictureCache::Find("model4_01"), nullptr);

    struct Case {
        const char* name;
        std::string file;
        std::string content;
    };
    const Case cases[] = {
        {"a damaged picture", "ShipImages/model2_01.png", "not a png"},
        {"a stamp from older models", "ShipImages/ships.stamp", "ship pictures: models 0, 256 px\n"},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.name);
        WriteBytes(root / damage.file, damage.content);
        ShipPictureCache::Report again = Refresh();
        EXPECT_FALSE(again.reused);
        EXPECT_EQ(again.filmed, 10);
        EXPECT_TRUE(Refresh().reused);
    }

    // Other ships in the game data (a ship added by an update) make the pictures stale too.
    game::GameData data = testing::SmallGameData();
    data.cars.pop_back();
    game::GameData::Install(std::make_shared<const game::GameData>(data));
    EXPECT_EQ(Refresh().filmed, 9);
}

TEST_F(ShipPictureCacheTest, WritesNothingOutsideItsFolderAndReportsAFolderItCannotMake) {
    // A ship whose resource id climbs out of the folder: nothing is filmed, one error line.
    game::GameData data = testing::SmallGameData();
    data.cars[3].resource_id = "../escape_";
    game::GameData::Install(std::make_shared<const game::GameData>(data));
    {
        engine::LogCapture log;
        EXPECT_EQ(Refresh().filmed, 0);
        EXPECT_EQ(log.Count(engine::Log::Level::Error, "not a plain file name"), 1);
    }
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(std::filesystem::exists(root / "escape_01.png"));
    EXPECT_EQ(ShipPictureCache::Find("model1_01"), nullptr);

    // The cache folder's place is taken by a file.
    game::GameData::Install(std::make_shared<const game::GameData>(testing::SmallGameData()));
    std::ofstream(root / "ShipImages") << "in the way";
    engine::LogCapture log;
    EXPECT_EQ(Refresh().filmed, 0);
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "cannot make the folder"), 1);
    EXPECT_EQ(ShipPictureCache::Find("model1_01"), nullptr);
}

TEST_F(ShipPictureCacheTest, APlantedLinkIsReplacedAndAnOversizedPictureFilmedAgain) {
    ASSERT_EQ(Refresh().filmed, 10);
    const std::filesystem::path folder = root / ShipPictureCache::kFolder;
    const std::filesystem::path outside = root / "victim.txt";
    std::ofstream(outside) << "not the game's";
    std::filesystem::remove(folder / "model1_01.png");
    std::filesystem::create_symlink(outside, folder / "model1_01.png");
    // As small on disk as a ship picture, but 2048 pixels square.
    std::filesystem::copy_file(std::filesystem::path(HALVANE_HOSTILE_DIR) / "cache" / "oversized_2048.png",
                               folder / "model2_01.png", std::filesystem::copy_options::overwrite_existing);
    ShipPictureCache::Reset();
    ShipPictureCache::Report report = Refresh();
    EXPECT_FALSE(report.reused);
    EXPECT_EQ(report.filmed, 10);
    EXPECT_EQ(ReadBytes(outside), "not the game's");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "model1_01.png"));
    for (const char* id : {"model1_01", "model2_01"}) {
        std::shared_ptr<engine::Texture> picture = ShipPictureCache::Find(id);
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_EQ(picture->width(), CarPreviewGenerator::kThumbnailSize);
    }
}

TEST_F(ShipPictureCacheTest, AFullDiskFilmsNothingAndSaysSoWithoutLeavingEmptyPictures) {
    engine::LogCapture log;
    ShipPictureCache::Report report;
    {
        FullDisk full;
        report = Refresh();
    }
    EXPECT_EQ(report.filmed, 0);
    EXPECT_EQ(log.Count(engine::Log::Level::Info, "filmed in"), 0) << "no success is reported";
    EXPECT_GE(log.Count(engine::Log::Level::Error, "only 0 of 10 ships filmed"), 1);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " left behind";
    }
    EXPECT_EQ(ShipPictureCache::Find("model1_01"), nullptr);
    // Once there is room again, the next start films them.
    EXPECT_EQ(Refresh().filmed, 10);
}

} // namespace
} // namespace ui
