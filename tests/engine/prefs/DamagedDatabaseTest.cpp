/*
 * Checks that opening an unusable preference file moves it aside, logs one error and still yields
 * a working, empty store. The helpers write the damage, SqlitePrefsStore::Open or the Prefs facade
 * meets it, and DamagedCopies finds what was set aside. Tests work in a temporary folder of their
 * own and start capturing the log before the open, since that is when the error is written.
 */
#include "DamagedCopies.h"
#include "TempFolder.h"
#include "support/FileBytes.h"

#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/prefs/SqlitePrefsStore.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

using halvane::test_support::ReadBytes;
using halvane::test_support::WriteBytes;
using testing::DamagedCopies;

// The fixed seed gives the same bytes on every run, so a failure can be repeated; a shorter result
// is the start of a longer one.
std::string Garbage(std::size_t size) {
    std::mt19937 generator(1234);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xff);
    }
    return bytes;
}

// A real preference database with enough keys to span many pages, then pages 2-5 overwritten.
void WriteCorruptDatabase(const std::filesystem::path& file) {
    {
        // The inner block ends the store's life before the file is read and rewritten as plain
        // bytes below.
        auto store = SqlitePrefsStore::Open(file);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 200; ++i) {
            // 200 values of 500 bytes are about 100,000 bytes, well past the 20,480 required
            // below.
            store->SetString("key" + std::to_string(i), std::string(500, static_cast<char>('a' + i % 26)));
        }
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 5u * 4096u);
    // Starting at 4096 spares the first page and its SQLite header, so the file still passes for a
    // database at first sight.
    bytes.replace(4096, 4 * 4096, Garbage(4 * 4096));
    WriteBytes(file, bytes);
}

void WriteForeignDatabase(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    // A sound SQLite file whose table has the right name but other columns. EXPECT rather than
    // ASSERT, so that the close below is still reached.
    EXPECT_EQ(sqlite3_exec(database, "CREATE TABLE prefs (name TEXT, setting BLOB)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
}

TEST(DamagedDatabaseTest, IsMovedAsideWithOneErrorLineAndAFreshStoreTakesOver) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage bytes", [](const auto& file) { WriteBytes(file, Garbage(8192)); }, "not a database"},
        {"short text", [](const auto& file) { WriteBytes(file, "this is not a database\n"); }, "not a database"},
        {"corrupt pages", WriteCorruptDatabase, ""},
        {"foreign table", WriteForeignDatabase, "unexpected preference table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
        c.damage(file);
        // A failed ASSERT inside a helper leaves only that helper, so the test has to stop itself
        // here.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const std::string damagedBytes = ReadBytes(file);

        LogCapture capture;
        auto store = SqlitePrefsStore::Open(file);
        ASSERT_NE(store, nullptr);
        const auto copies = DamagedCopies(folder.Path());
        ASSERT_EQ(copies.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
        EXPECT_TRUE(ReadBytes(copies[0]) == damagedBytes) << "the damaged file is kept as it was";
        ASSERT_EQ(capture.Lines().size(), 1u);
        const LogLine& line = capture.Lines()[0];
        EXPECT_EQ(line.level, Log::Level::Error);
        EXPECT_NE(line.message.find(file.string()), std::string::npos) << line.message;
        EXPECT_NE(line.message.find(copies[0].string()), std::string::npos) << line.message;
        EXPECT_NE(line.message.find(c.reason), std::string::npos) << line.message;

        // The corrupt database did hold key1, so this also shows that no old data comes through.
        EXPECT_FALSE(store->HasKey("key1"));
        store->SetInt("RaceTutorial", 1);
        // Closed and opened again, so the value has to come from the file and not from memory.
        store.reset();
        capture.Clear();
        store = SqlitePrefsStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("RaceTutorial"), 1);
        EXPECT_TRUE(capture.Lines().empty()) << "the fresh database is not damaged";
    }
}

TEST(DamagedDatabaseTest, AnEarlierDamagedCopyIsNotOverwritten) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
    LogCapture capture;
    for (const char* bytes : {"first damage", "second damage"}) {
        WriteBytes(file, bytes);
        // The returned store is a temporary and is gone when this statement ends, before the next
        // round overwrites the file. The two opens follow closely, so the copies need different
        // names even if their times are equal.
        ASSERT_NE(SqlitePrefsStore::Open(file), nullptr);
    }
    const auto copies = DamagedCopies(folder.Path());
    ASSERT_EQ(copies.size(), 2u);
    // Directory order is unspecified, so this only asks that the two differ, not which comes
    // first.
    EXPECT_TRUE(ReadBytes(copies[0]) != ReadBytes(copies[1]));
    EXPECT_EQ(capture.Count(Log::Level::Error), 2);
}

TEST(DamagedDatabaseTest, ItsLeftoverLogAndIndexDoNotReachTheFreshDatabase) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
    WriteBytes(file, Garbage(4096));
    // SQLite looks for these names beside prefs.db, so if they stayed, the fresh database would
    // meet a log that is not its own.
    WriteBytes(folder / "prefs.db-wal", Garbage(8192));
    WriteBytes(folder / "prefs.db-shm", Garbage(32768));
    LogCapture capture;
    auto store = SqlitePrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    store->SetInt("RaceTutorial", 1);
    store.reset();
    store = SqlitePrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("RaceTutorial"), 1);
    // One line for both opens together: the second must find nothing to report.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(DamagedDatabaseTest, TheGameGoesOnThroughTheFacade) {
    testing::TempFolder folder;
    WriteBytes(folder / SqlitePrefsStore::kFileName, Garbage(100));
    LogCapture capture;
    ASSERT_TRUE(Prefs::InstallDatabase(folder.Path()));
    EXPECT_FALSE(Prefs::HasKey("RaceTutorial"));
    Prefs::SetString("Data", "{}");
    EXPECT_EQ(Prefs::GetString("Data"), "{}");
    EXPECT_EQ(capture.Count(Log::Level::Error), 1);
    // Prefs is reached through static calls, so what is installed would outlast this test; it is
    // replaced while the folder is still in scope.
    Prefs::Install(nullptr);
}

} // namespace
} // namespace engine
