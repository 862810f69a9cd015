#include "GhostTestData.h"
#include "RecordsTestFolder.h"

#include <engine/log/Log.h>
#include <race/GhostStore.h>
#include <race/LapRecords.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

namespace race {
namespace {

// A child process keeps beating its own records and ghost, each written at once, until it is killed at a random
// moment. Whatever the moment, what the next start reads is a whole record and a whole ghost: the last one written
// or the one before, never a damaged file and never nothing once something was there.
TEST(RecordCrashTest, AKillDuringAWriteLeavesTheLastOrThePreviousRecord) {
    testing::TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // Something to lose before the first kill.
    {
        LapRecords records = LapRecords::Open(folder.path());
        ASSERT_TRUE(records.OfferLap("harbour_loop", "ship_04", 100.0f));
        ASSERT_TRUE(GhostStore::Offer(folder.path(), testing::OvalLap(100.0f)));
    }
    std::mt19937 random(21);
    std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
    float best = 100.0f;
    constexpr int kKills = 40;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LapRecords records = LapRecords::Open(folder.path());
            float lap = *records.BestLap("harbour_loop");
            Ghost ghost = testing::OvalLap(lap);
            for (int i = 0; i < 100000; ++i) {
                lap -= 0.001f;
                records.OfferLap("harbour_loop", "ship_04", lap);
                ghost.lapTime = lap;
                GhostStore::Offer(folder.path(), ghost);
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        engine::LogCapture log;
        LapRecords records = LapRecords::Open(folder.path());
        ASSERT_TRUE(records.BestLap("harbour_loop")) << "the record was lost";
        EXPECT_LE(*records.BestLap("harbour_loop"), best) << "a record went backwards";
        best = *records.BestLap("harbour_loop");
        Ghost ghost;
        ASSERT_EQ(GhostStore::Load(folder.path(), "harbour_loop", testing::OvalLap(1.0f).fingerprint, ghost),
                  GhostStore::LoadResult::Loaded);
        EXPECT_FALSE(ghost.poses.empty());
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 0) << "a damaged file after a kill";
    }
}

} // namespace
} // namespace race
