/*
 * Exercises the log file against a real folder on disk: which levels reach it, how earlier runs
 * are kept beside it, how its size stays bounded, and what opening does when something else
 * already sits under its name. The fixture hands each test an empty folder; the test opens the log
 * there, writes through Log and reads the bytes back. The open file is shared state behind static
 * calls, so it has to be closed before the folder goes or another run is opened.
 */
#include "support/FileBytes.h"

#include <engine/log/Log.h>
#include <engine/log/LogFile.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

using halvane::test_support::ReadBytes;
using halvane::test_support::WriteBytes;

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        folder = fs::path(::testing::TempDir()) / ("halvane-log-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left files here, which would count as older
        // runs.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Some tests leave the log open and others have closed it already, so Close has to accept
        // both.
        LogFile::Close();
        fs::remove_all(folder);
    }
    fs::path Current() const { return folder / LogFile::kFileName; }

    // Built with the fixture and destroyed after TearDown, so the console level holds for the
    // whole test.
    const ScopedConsoleLevel consoleLevel{Log::Level::Warning};
    fs::path folder;
};

TEST_F(LogFileTest, TheFileHasEveryLevelWhileTheConsoleShowsWarningsAndCapturesStillHearAll) {
    ASSERT_TRUE(LogFile::Open(folder));
    EXPECT_EQ(LogFile::Path(), Current());
    LogCapture capture;
    testing::internal::CaptureStderr();
    Log::Info("Curve sampled: {0} points", 42);
    Log::Warning("Gamepad {0} could not be opened", 1);
    Log::Error("Track missing: {0}", "canyon");
    std::string console = testing::internal::GetCapturedStderr();
    // Comparing the whole text also proves that the info line stayed off the console.
    EXPECT_EQ(console, "warning: Gamepad 1 could not be opened\nerror: Track missing: canyon\n");
    EXPECT_EQ(capture.Lines().size(), 3u);

    // The log is still open here, so lines must reach the file without waiting for Close.
    std::string file = ReadBytes(Current());
    EXPECT_NE(file.find(" info: Curve sampled: 42 points\n"), std::string::npos) << file;
    EXPECT_NE(file.find(" warning: Gamepad 1 could not be opened\n"), std::string::npos) << file;
    EXPECT_NE(file.find(" error: Track missing: canyon\n"), std::string::npos) << file;
    // Only the player reads it.
    struct stat info {};
    ASSERT_EQ(::stat(Current().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LogFileTest, EachStartKeepsTheLastTwoRunsBesideIt) {
    // After run 4 the current file holds run 4, copy 1 run 3 and copy 2 run 2; run 1 has been
    // dropped.
    for (int run = 1; run <= 4; ++run) {
        ASSERT_TRUE(LogFile::Open(folder));
        Log::Info("run {0}", run);
        LogFile::Close();
    }
    EXPECT_NE(ReadBytes(Current()).find("run 4"), std::string::npos);
    EXPECT_NE(ReadBytes(LogFile::OlderCopy(folder, 1)).find("run 3"), std::string::npos);
    EXPECT_NE(ReadBytes(LogFile::OlderCopy(folder, 2)).find("run 2"), std::string::npos);
    EXPECT_FALSE(fs::exists(LogFile::OlderCopy(folder, 3)));
}

TEST_F(LogFileTest, ALongRunNeverGrowsTheLogPastThreeFilesOfTheMaximumSize) {
    ASSERT_TRUE(LogFile::Open(folder));
    const std::string line(1000, 'x');
    for (int i = 0; i < 3500; ++i) {
        Log::Info("{0} {1}", i, line);
    }
    // One line longer than a whole file is cut rather than overflowing it.
    Log::Info("{0}", std::string(LogFile::kMaxBytes + 10, 'y'));
    Log::Info("last line");
    for (const fs::path& path : {Current(), LogFile::OlderCopy(folder, 1), LogFile::OlderCopy(folder, 2)}) {
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(fs::exists(path));
        EXPECT_LE(fs::file_size(path), LogFile::kMaxBytes);
    }
    EXPECT_NE(ReadBytes(Current()).find("last line"), std::string::npos);
    // Counting the folder's entries catches a stray file under a name the loop above does not ask
    // for.
    int files = static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    EXPECT_EQ(files, 1 + LogFile::kOlderCopies);
}

TEST_F(LogFileTest, WhatIsNotAPlainFileUnderTheNameIsReplacedNeverWrittenThrough) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& log, const fs::path& dir);
    };
    const Case cases[] = {
        {"link to another file",
         [](const fs::path& log, const fs::path& dir) {
             WriteBytes(dir / "victim.txt", "keep me");
             fs::create_symlink(dir / "victim.txt", log);
         }},
        {"dangling link",
         [](const fs::path& log, const fs::path& dir) { fs::create_symlink(dir / "nowhere" / "file", log); }},
        // Opening a pipe for writing would wait for a reader forever.
        {"named pipe", [](const fs::path& log, const fs::path&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log and the planted files of the previous case.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.plant(Current(), folder);
        ASSERT_TRUE(LogFile::Open(folder));
        Log::Info("written safely");
        LogFile::Close();
        // symlink_status looks at the entry itself; following a link would accept one that points
        // to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Current())));
        EXPECT_NE(ReadBytes(Current()).find("written safely"), std::string::npos);
        if (fs::exists(folder / "victim.txt")) {
            EXPECT_EQ(ReadBytes(folder / "victim.txt"), "keep me");
        }
        EXPECT_FALSE(fs::exists(folder / "nowhere"));
    }

    // A folder in the way is left alone: no log file, and the reason names it.
    fs::remove_all(folder);
    // The child folder shows whether the contents survived the refused open.
    fs::create_directories(Current() / "inside");
    std::string reason;
    EXPECT_FALSE(LogFile::Open(folder, &reason));
    EXPECT_FALSE(LogFile::IsOpen());
    EXPECT_NE(reason.find(Current().string()), std::string::npos) << reason;
    EXPECT_TRUE(fs::exists(Current() / "inside"));
}

} // namespace
} // namespace engine
