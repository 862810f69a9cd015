// Preference files no run of the game leaves behind: hand-damaged headers, truncated files, rows written by
// other tools, a disk that fills up.

#include "DamagedCopies.h"
#include "TempFolder.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include <engine/log/Log.h>
#include <engine/prefs/SqlitePrefsStore.h>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using halvane::test_support::FullDisk;
using halvane::test_support::ReadBytes;
using testing::DamagedCopies;

const std::filesystem::path kHostile = std::filesystem::path(HALVANE_HOSTILE_DIR) / "prefs";

// The raw bytes of a row's value, straight from SQLite.
std::string RawValue(const std::filesystem::path& file, const std::string& key) {
    sqlite3* database = nullptr;
    std::string value;
    // A failed open and a missing key both give an empty string, so a caller that needs the row
    // has to rule that out, as the blob test does.
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // The pointer is valid only until the statement is stepped or finalized, so the bytes
            // are copied here. The explicit length keeps any NUL bytes inside the value.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            value.assign(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    // SQLite usually hands back a handle even when opening fails, so the close stands outside the
    // if; closing a null handle does nothing.
    sqlite3_close(database);
    return value;
}

// Each fixture is opened twice under the same name. The first open must log one error with the
// reason, keep the damaged file as a copy and return a working store. The second must find the
// value written in between and log nothing, which shows that the replacement is a sound database.
TEST(HostileDatabaseTest, DamageSqliteDoesNotCallDamageIsMovedAsideToo) {
    struct Case {
        const char* fixture;
        const char* reason;
    };
    for (const Case& c : {Case{"header_byte47.db", "unsupported file format (schema format 47)"},
                          // Found by the fuzzing run: a write version of 17 opens read-only.
                          Case{"header_write_version.db", "unsupported file format (write version 17)"},
                          Case{"empty.db", "only 0 bytes"}, Case{"one_byte.db", "only 1 byte"}}) {
        SCOPED_TRACE(c.fixture);
        testing::TempFolder folder;
        const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
        std::filesystem::copy_file(kHostile / c.fixture, file);
        // Read before Open, because afterwards this name belongs to the new store.
        const std::string damagedBytes = ReadBytes(file);

        LogCapture capture;
        auto store = SqlitePrefsStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, Log::Level::Error);
        EXPECT_NE(capture.Lines()[0].message.find(c.reason), std::string::npos) << capture.Lines()[0].message;
        const auto copies = DamagedCopies(folder.Path());
        ASSERT_EQ(copies.size(), 1u);
        // A plain comparison inside EXPECT_TRUE keeps binary content out of the failure message.
        EXPECT_TRUE(ReadBytes(copies[0]) == damagedBytes);

        EXPECT_TRUE(store->SetInt("RaceTutorial", 1));
        store.reset();
        // The error from the first open is still captured, and would fail the check for silence
        // below.
        capture.Clear();
        store = SqlitePrefsStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("RaceTutorial"), 1);
        EXPECT_TRUE(capture.Lines().empty());
    }
}

// A row can be in the table without counting as a key: HasKey denies it and only
// DescribeUnreadable tells of it. A nullopt from DescribeUnreadable covers both a readable value
// and a missing row, so it does not prove that a key exists.
TEST(HostileDatabaseTest, ARowOfAKindTheGameNeverWritesIsDescribedAndCopiedUnchanged) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
    std::filesystem::copy_file(kHostile / "data_blob.db", file);
    const std::string blob = RawValue(file, "Data");
    ASSERT_FALSE(blob.empty());

    auto store = SqlitePrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("Data"));
    EXPECT_EQ(store->DescribeUnreadable("Data"),
              "a BLOB of " + std::to_string(blob.size()) + " bytes stored as kind 2");
    EXPECT_EQ(store->DescribeUnreadable("RaceTutorial"), std::nullopt) << "a readable value";
    EXPECT_EQ(store->DescribeUnreadable("Missing"), std::nullopt);

    // The copy has to come before SetString, which replaces the row and with it the only other
    // instance of these bytes.
    EXPECT_TRUE(store->CopyUnchanged("Data", "Data.unreadable.x"));
    EXPECT_FALSE(store->CopyUnchanged("Missing", "Elsewhere"));
    EXPECT_TRUE(store->SetString("Data", "{}"));
    store.reset();
    EXPECT_TRUE(RawValue(file, "Data.unreadable.x") == blob);
    EXPECT_EQ(RawValue(file, "Data"), "{}");
}

TEST(HostileDatabaseTest, OnlyThePlayerCanReadTheStore) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
    // A store of an earlier run, readable by everyone.
    ASSERT_NE(SqlitePrefsStore::Open(file), nullptr);
    // No store is open at this point: the one in the assertion above was a temporary, closed at
    // the end of that statement. The next Open therefore meets a file with mode 0644 and has to
    // tighten it.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    auto store = SqlitePrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    // The write makes sure the -wal and -shm files exist. The store stays open during the checks
    // because SQLite normally deletes both when the last connection closes.
    ASSERT_TRUE(store->SetString("Data", "{}"));
    for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
        SCOPED_TRACE(name);
        struct stat status {};
        ASSERT_EQ(::stat((folder / name).c_str(), &status), 0);
        // st_mode also holds the file type, so a regular file reads 0100600 and the mask leaves
        // 0600.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

TEST(HostileDatabaseTest, AWriteToAFullDiskSaysSoAndKeepsTheOldValue) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / SqlitePrefsStore::kFileName;
    auto store = SqlitePrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("Data", "before"));
    {
        FullDisk full;
        LogCapture capture;
        // SQLite pages hold at most 65,536 bytes, so this value cannot fit in one and the write
        // needs several.
        EXPECT_FALSE(store->SetString("Data", std::string(100'000, 'x')));
        EXPECT_EQ(capture.Count(Log::Level::Error), 1);
    }
    EXPECT_EQ(store->GetString("Data"), "before");
    // The same open store must work again once the disk has room, so the failed write may not
    // leave a transaction hanging. The reopening below shows that this value reached the file.
    EXPECT_TRUE(store->SetString("Data", "after"));
    store.reset();
    store = SqlitePrefsStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetString("Data"), "after");
}

} // namespace
} // namespace engine
