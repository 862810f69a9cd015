#pragma once

#include <engine/prefs/PrefsStore.h>

#include <filesystem>
#include <memory>

namespace engine {

namespace detail {
struct SqliteConnection;
} // namespace detail

// The player's preferences in an SQLite database file. Every Write and Delete is its own transaction, on disk
// before the call returns: the database runs with a write-ahead log and synchronous FULL, so a commit costs one
// fsync of the log and survives the game being killed or the machine losing power straight after.
class SqlitePrefsStore final : public PrefsStore {
public:
    // The file's name inside the data folder.
    static constexpr const char* kFileName = "prefs.db";

    // Opens the database, creating it when missing; only the player can read it (mode 0600). A file that is not
    // a database, is corrupt, is too short to be one (0 or 1 byte) or has a header no SQLite understands is
    // renamed to "<file>.damaged-<UTC time>" with one error line naming both, and a fresh database takes its
    // place. Returns null, after an error line, when no database can be opened there (missing folder, no
    // permission).
    static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& file);

    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    const std::filesystem::path& File() const { return _file; }

    // A failing statement (disk full, I/O error) is one error line; the game goes on without the change.
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::optional<PrefValue> Read(std::string_view key) const override;
    bool Write(std::string_view key, const PrefValue& value) override;
    std::optional<std::string> DescribeUnreadable(std::string_view key) const override;
    bool CopyUnchanged(std::string_view key, std::string_view copyKey) override;

private:
    SqlitePrefsStore(std::filesystem::path file, std::unique_ptr<detail::SqliteConnection> connection);
    void ReportFailure(std::string_view action, std::string_view key) const;

    std::filesystem::path _file;
    std::unique_ptr<detail::SqliteConnection> _connection;
};

} // namespace engine
