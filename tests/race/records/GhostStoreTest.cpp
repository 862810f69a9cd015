/*
 * Drives GhostStore against real files in a temporary folder: Offer keeps a lap if it beats the
 * stored one, and Load sorts what it finds into none, loaded, other track or refused. The
 * fingerprint stands for the version of the track, so laps compete only under the same one. A file
 * that cannot be used is moved aside under a suffix, which frees its name for the next Offer.
 */
#include "GhostTestData.h"
#include "RecordsTestFolder.h"

#include <engine/log/Log.h>
#include <race/GhostStore.h>

#include <gtest/gtest.h>

#include <fstream>

namespace race {
namespace {

using testing::OvalLap;
using testing::TemporaryFolder;

TEST(GhostStoreTest, KeepsTheFastestLapOfEachTrackVersion) {
    TemporaryFolder folder;
    Ghost loaded;
    // Nothing has been written yet, and a missing file has a result of its own, apart from a
    // refusal.
    EXPECT_EQ(GhostStore::Load(folder.path(), "harbour_loop", 7, loaded), GhostStore::LoadResult::None);
    EXPECT_TRUE(GhostStore::Offer(folder.path(), OvalLap(62.0f, 7)));
    EXPECT_FALSE(GhostStore::Offer(folder.path(), OvalLap(63.0f, 7)));
    EXPECT_TRUE(GhostStore::Offer(folder.path(), OvalLap(61.0f, 7)));
    ASSERT_EQ(GhostStore::Load(folder.path(), "harbour_loop", 7, loaded), GhostStore::LoadResult::Loaded);
    EXPECT_FLOAT_EQ(loaded.lapTime, 61.0f);
    // The fingerprint is left at its default here, since the number of poses depends on the
    // seconds alone.
    EXPECT_EQ(loaded.poses.size(), OvalLap(61.0f).poses.size());
}

TEST(GhostStoreTest, AGhostOfAChangedTrackIsKeptAsideAndNotShown) {
    TemporaryFolder folder;
    ASSERT_TRUE(GhostStore::Offer(folder.path(), OvalLap(62.0f, 7)));
    const std::filesystem::path file = GhostStore::FileOf(folder.path(), "harbour_loop");
    Ghost loaded;
    engine::LogCapture log;
    // The file holds fingerprint 7 and 8 is asked for. This Load also does the moving aside that
    // the next checks look for.
    EXPECT_EQ(GhostStore::Load(folder.path(), "harbour_loop", 8, loaded), GhostStore::LoadResult::OtherTrack);
    EXPECT_TRUE(loaded.poses.empty());
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".other-track-1"));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0) << "a changed track is no damage";
    // The changed track gets a ghost of its own, even a slower one.
    EXPECT_TRUE(GhostStore::Offer(folder.path(), OvalLap(70.0f, 8)));
    EXPECT_EQ(GhostStore::Load(folder.path(), "harbour_loop", 8, loaded), GhostStore::LoadResult::Loaded);
}

TEST(GhostStoreTest, AHostileGhostFileIsRefusedWithOneErrorLine) {
    const std::string good = testing::WithChecksum(race::GhostCodec::Encode(OvalLap(3.0f, 7)));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"garbage", std::string(5000, '\x7f')},
        {"another track's ghost under this name",
         [] {
             // A well-formed file with the right fingerprint: the track name inside is all that
             // differs, so the refusal has to come from comparing it with the name asked for.
             Ghost other = OvalLap(3.0f, 7);
             other.track = "canyon_helix";
             return GhostCodec::Encode(other);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the numbered suffix at 1.
        TemporaryFolder folder;
        const std::filesystem::path file = GhostStore::FileOf(folder.path(), "harbour_loop");
        // An ofstream does not create missing folders; without this the write would fail silently
        // and Load would find no file.
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before Load runs.
        std::ofstream(file, std::ios::binary) << c.bytes;
        engine::LogCapture log;
        Ghost loaded;
        EXPECT_EQ(GhostStore::Load(folder.path(), "harbour_loop", 7, loaded), GhostStore::LoadResult::Refused);
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged-1"));
        EXPECT_TRUE(loaded.poses.empty());
    }
}

TEST(GhostStoreTest, TrackIdsThatAreNotPlainNamesHaveNoGhostFile) {
    for (const char* track : {"", "../profile", "a/b", ".hidden"}) {
        SCOPED_TRACE(track);
        // The empty name, a step to the parent folder, a separator and a leading dot each give an
        // empty path instead of one outside the ghosts' place.
        EXPECT_TRUE(GhostStore::FileOf("/tmp/data", track).empty());
    }
}

} // namespace
} // namespace race
