#include "TempFolder.h"

#include <engine/log/Log.h>
#include <engine/prefs/SqlitePrefsStore.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace engine {
namespace {

constexpr int kKills = 200;
// Each round writes values from round * kRoundSpan + 1 upwards, so a value tells which round wrote it, and all
// values stay exact as floats (below 2^24).
constexpr int kRoundSpan = 10000;

enum Key { Count, Speed, Profile, Note, KeyCount };
constexpr std::array<const char*, KeyCount> kKeyNames = {"count", "speed", "Data", "note"};

// A ~2 KB profile whose text carries its value at both ends, so a torn write cannot pass for a whole one.
std::string ProfileFor(int value) {
    std::string text = "{\"version\":" + std::to_string(value) + ",\"Ships\":[";
    while (text.size() < 2000) {
        text += "{\"shipId\":\"ship_0" + std::to_string(value % 10) + "\",\"speedUpgradeLevel\":3},";
    }
    return text + "{}],\"check\":" + std::to_string(value) + "}";
}

void WriteValue(PrefsStore& store, Key key, int value) {
    switch (key) {
    case Count:
        store.SetInt(kKeyNames[key], value);
        break;
    case Speed:
        store.SetFloat(kKeyNames[key], static_cast<float>(value) + 0.5f);
        break;
    case Profile:
        store.SetString(kKeyNames[key], ProfileFor(value));
        break;
    case Note:
        store.SetString(kKeyNames[key], std::to_string(value));
        break;
    case KeyCount:
        break;
    }
}

bool Holds(const PrefsStore& store, Key key, int value) {
    switch (key) {
    case Count:
        return store.GetInt(kKeyNames[key], -1) == value;
    case Speed:
        return store.GetFloat(kKeyNames[key], -1.0f) == static_cast<float>(value) + 0.5f;
    case Profile:
        return store.GetString(kKeyNames[key]) == ProfileFor(value);
    case Note:
        return store.GetString(kKeyNames[key]) == std::to_string(value);
    case KeyCount:
        break;
    }
    return false;
}

struct Report {
    std::int32_t key;
    std::int32_t value;
};

// The child: writes every key in turn with increasing values and reports each write through the pipe once the
// store has returned from it, i.e. once it is committed. It runs until it is killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int round, int reportFd) {
    auto store = SqlitePrefsStore::Open(file);
    if (store == nullptr) {
        _exit(3);
    }
    for (int value = round * kRoundSpan + 1; value < (round + 1) * kRoundSpan; ++value) {
        for (int key = 0; key < KeyCount; ++key) {
            WriteValue(*store, static_cast<Key>(key), value);
            const Report report{key, value};
            if (write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
                _exit(4);
            }
        }
    }
    for (;;) {
        pause();
    }
}

TEST(KilledWriterTest, EveryKeyHoldsItsLastOrInFlightValueAfterSigkill) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
    std::mt19937 random(20261223);
    // What the parent knows is committed per key, across rounds.
    std::array<std::optional<int>, KeyCount> committed{};
    int roundsWithCommits = 0;

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(file, round, fds[1]);
        }
        close(fds[1]);

        std::array<std::optional<int>, KeyCount> reportedThisRound{};
        auto note = [&](const Report& report) {
            committed[static_cast<std::size_t>(report.key)] = report.value;
            reportedThisRound[static_cast<std::size_t>(report.key)] = report.value;
        };
        // Half the kills come at any moment from the start (opening included); the others once the child has
        // committed something, at a random point of its writing.
        Report report{};
        if (round % 2 == 1 && read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            note(report);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        while (read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            note(report);
        }
        close(fds[0]);
        roundsWithCommits += reportedThisRound[Count].has_value() ? 1 : 0;

        LogCapture capture;
        auto store = SqlitePrefsStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(capture.Lines().empty()) << capture.Lines()[0].message;
        for (int key = 0; key < KeyCount; ++key) {
            const auto index = static_cast<std::size_t>(key);
            // The write in flight at the kill is this round's next value for the key; it may or may not be on disk.
            const int inFlight = reportedThisRound[index].value_or(round * kRoundSpan) + 1;
            const bool holdsCommitted = committed[index].has_value()
                                            ? Holds(*store, static_cast<Key>(key), *committed[index])
                                            : !store->HasKey(kKeyNames[index]);
            const bool holdsInFlight = Holds(*store, static_cast<Key>(key), inFlight);
            ASSERT_TRUE(holdsCommitted || holdsInFlight) << "key \"" << kKeyNames[index] << "\": expected "
                                                         << committed[index].value_or(-1) << " or " << inFlight;
            if (holdsInFlight) {
                committed[index] = inFlight;
            }
        }
    }
    // Not a speed figure: without rounds that got as far as writing, the test would prove nothing.
    EXPECT_GT(roundsWithCommits, kKills / 4);
}

// A first start killed while making its store leaves only the half-made new store beside the name, never an empty
// prefs.db that the next start would have to call damaged.
TEST(KilledWriterTest, AFirstStartKilledWhileMakingTheStoreLeavesNothingToCallDamaged) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
    std::filesystem::path leftover = file;
    leftover += ".new";
    { std::ofstream(leftover).put('x'); }

    LogCapture capture;
    auto store = SqlitePrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines()[0].message;
    EXPECT_TRUE(store->SetInt("RaceTutorial", 1));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_GE(std::filesystem::file_size(file), 100u) << "the store is in place with its header written";
}

} // namespace
} // namespace engine
