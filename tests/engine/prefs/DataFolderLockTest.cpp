/*
 * Takes locks on real temporary folders and checks what can be seen from outside: the error a
 * second holder gets, what became of a planted lock file, and the permission bits of a new folder.
 * A lock lasts as long as its object, so the tests end one by resetting an optional or by leaving
 * a scope. The temporary folder is declared first in each test and so outlives any lock on it.
 */
#include "TempFolder.h"
#include "support/FileBytes.h"

#include <engine/prefs/DataFolder.h>
#include <engine/prefs/DataFolderLock.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

namespace engine {
namespace {

using halvane::test_support::ReadBytes;

TEST(DataFolderLockTest, ASecondCopyOnTheSameFolderIsRefusedUntilTheFirstLetsGo) {
    testing::TempFolder temp;
    std::optional<DataFolderLock> first;
    first.emplace(temp.Path());
    try {
        DataFolderLock second(temp.Path());
        FAIL() << "expected DataFolderError";
    } catch (const DataFolderError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(temp.Path().string()), std::string::npos) << message;
        EXPECT_NE(message.find("in use by another copy of the game"), std::string::npos) << message;
        // Both locks belong to this one process, so the holder named in the message is the test's
        // own process id.
        EXPECT_NE(message.find("process " + std::to_string(::getpid())), std::string::npos) << message;
    }
    first.reset();
    EXPECT_NO_THROW(DataFolderLock again(temp.Path()));
}

TEST(DataFolderLockTest, ALinkOrFifoPlantedAsTheLockFileIsReplacedNotFollowed) {
    testing::TempFolder temp;
    const std::filesystem::path lockFile = temp / DataFolderLock::kFileName;
    const std::filesystem::path victim = temp / "victim.txt";
    std::ofstream(victim) << "keep me";
    std::filesystem::create_symlink(victim, lockFile);
    {
        DataFolderLock lock(temp.Path());
        EXPECT_FALSE(std::filesystem::is_symlink(lockFile));
        // Opening the lock file through the link would touch this text.
        EXPECT_EQ(ReadBytes(victim), "keep me");
    }
    // mkfifo fails on a name that exists, so the regular file left by the first lock has to go
    // first.
    std::filesystem::remove(lockFile);
    ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
    DataFolderLock lock(temp.Path());
    EXPECT_TRUE(std::filesystem::is_regular_file(lockFile));
}

TEST(DataFolderLockTest, ANewDataFolderIsThePlayersAlone) {
    testing::TempFolder temp;
    // With the trailing slash the path's last element is empty and its parent_path is the folder
    // itself, which a step-by-step creation must cope with.
    for (const std::filesystem::path& folder : {temp / "a" / "halvane", temp / "b" / "halvane/"}) {
        SCOPED_TRACE(folder.string());
        DataFolder::Create(folder);
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
}

} // namespace
} // namespace engine
