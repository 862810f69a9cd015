#include <engine/log/Log.h>
#include <engine/prefs/SqlitePrefsStore.h>

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// How a value's type is recorded next to it; the value column itself has no declared type, so SQLite keeps the
// integer, real or text it was given.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs ("
                                "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Another process holding the database (a second copy of the game) is waited for this long before a statement
// gives up with an error line.
constexpr int kBusyTimeoutMilliseconds = 2000;

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Damage SQLite itself does not call damage: a file too short to hold a database header, which SQLite would
// quietly take for a new empty database, and a header whose file format versions or schema format number no
// SQLite has written (it opens such a file read-only or reports "unsupported file format": every start would
// stop). Nothing when the file is missing or looks sound.
std::optional<std::string> HeaderDamage(const std::filesystem::path& file) {
    constexpr std::size_t kHeaderSize = 100;
    constexpr std::size_t kSchemaFormatOffset = 44;
    constexpr std::uint32_t kNewestSchemaFormat = 4;
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::array<unsigned char, kHeaderSize> header{};
    ssize_t got = 0;
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular) {
        got = ::pread(descriptor, header.data(), header.size(), 0);
    }
    ::close(descriptor);
    if (!regular) {
        return std::nullopt;
    }
    if (got >= 0 && static_cast<std::size_t>(got) < kHeaderSize) {
        return "not a database: only " + std::to_string(got) + (got == 1 ? " byte" : " bytes");
    }
    if (std::string_view(reinterpret_cast<const char*>(header.data()), kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    // The file format's write and read versions: 1 (rollback journal) or 2 (write-ahead log). A higher write
    // version opens read-only, so nothing could ever be saved; a higher read version does not open.
    constexpr std::size_t kWriteVersionOffset = 18;
    for (std::size_t offset : {kWriteVersionOffset, kWriteVersionOffset + 1}) {
        if (header[offset] != 1 && header[offset] != 2) {
            return "unsupported file format (" + std::string(offset == kWriteVersionOffset ? "write" : "read") +
                   " version " + std::to_string(header[offset]) + ")";
        }
    }
    std::uint32_t schemaFormat = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        schemaFormat = (schemaFormat << 8) | header[kSchemaFormatOffset + i];
    }
    if (schemaFormat > kNewestSchemaFormat) {
        return "unsupported file format (schema format " + std::to_string(schemaFormat) + ")";
    }
    return std::nullopt;
}

// The preferences hold the player's profile: only the player may read them. Files of earlier runs, made before
// the game tightened this, are tightened too.
void KeepPrivate(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        ::chmod(companion.c_str(), S_IRUSR | S_IWUSR);
    }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, so an empty view is bound as an empty text.
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Leaves a statement ready for its next use and releases its read snapshot, so the log can be checkpointed.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : _statement(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* _statement;
};

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// Renames the damaged database (and the log and journal that belong to it) out of the way; returns the new name
// of the database file, or empty with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& error) {
    const std::string stamp = ".damaged-" + UtcStamp();
    std::string tag = stamp;
    std::error_code ignored;
    for (int attempt = 2; std::filesystem::exists(WithSuffix(file, tag), ignored); ++attempt) {
        tag = stamp + "-" + std::to_string(attempt);
    }
    const std::filesystem::path aside = WithSuffix(file, tag);
    std::filesystem::rename(file, aside, error);
    if (error) {
        return {};
    }
    for (const char* companion : {"-wal", "-journal"}) {
        if (std::filesystem::exists(WithSuffix(file, companion), ignored)) {
            std::filesystem::rename(WithSuffix(file, companion), WithSuffix(file, std::string(companion) + tag),
                                    ignored);
        }
    }
    // The shared-memory index is rebuilt from the log; a stale one must not meet the fresh database.
    std::filesystem::remove(WithSuffix(file, "-shm"), ignored);
    return aside;
}

} // namespace

namespace detail {

struct SqliteConnection {
    sqlite3* database = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* copy = nullptr;

    SqliteConnection() = default;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection() {
        for (sqlite3_stmt* statement : {select, upsert, erase, eraseAll, copy}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
    }

    std::string Message() const { return sqlite3_errmsg(database); }

    // Runs one statement to its end; `firstValue` receives the first column of the first row, if any.
    int Run(const char* sql, std::string* firstValue = nullptr) const {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
        bool seenRow = false;
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW && !seenRow && firstValue != nullptr) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            }
            seenRow = seenRow || code == SQLITE_ROW;
        }
        sqlite3_finalize(statement);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }
};

} // namespace detail

namespace {

struct OpenOutcome {
    std::unique_ptr<detail::SqliteConnection> connection;
    bool damaged = false;
    std::string reason;
};

OpenOutcome TryOpen(const std::filesystem::path& file) {
    OpenOutcome outcome;
    auto connection = std::make_unique<detail::SqliteConnection>();
    auto fail = [&](int code, std::string reason) {
        outcome.damaged = IsDamage(code);
        outcome.reason = std::move(reason);
        return std::move(outcome);
    };

    const int openCode =
        sqlite3_open_v2(file.c_str(), &connection->database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (openCode != SQLITE_OK) {
        return fail(openCode, connection->database != nullptr ? connection->Message() : sqlite3_errstr(openCode));
    }
    sqlite3_busy_timeout(connection->database, kBusyTimeoutMilliseconds);
    KeepPrivate(file);

    std::string verdict;
    if (const int code = connection->Run("PRAGMA quick_check", &verdict); code != SQLITE_OK) {
        // The check is a fixed statement: a plain error from it ("unsupported file format", a schema it cannot
        // parse) comes from the file's contents.
        return fail((code & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : code, connection->Message());
    }
    if (verdict != "ok") {
        return fail(SQLITE_CORRUPT, verdict);
    }
    if (const int code = connection->Run(kSchema); code != SQLITE_OK) {
        return fail(code, connection->Message());
    }

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&connection->select, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&connection->upsert, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&connection->erase, "DELETE FROM prefs WHERE key = ?1"},
        {&connection->eraseAll, "DELETE FROM prefs"},
        {&connection->copy, "INSERT INTO prefs (key, kind, value) SELECT ?2, kind, value FROM prefs WHERE key = ?1 "
                            "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
    };
    for (const auto& [statement, sql] : statements) {
        if (const int code = sqlite3_prepare_v2(connection->database, sql, -1, statement, nullptr); code != SQLITE_OK) {
            // A "prefs" table of some other layout is no store we can use: as damaged as garbage bytes.
            return fail((code & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : code,
                        "unexpected preference table: " + connection->Message());
        }
    }
    // Only now that the file is known to be ours is anything about it changed.
    // WAL + synchronous FULL: a commit appends to the log and fsyncs it once (about 0.2 ms here, against about
    // 1 ms for a rollback journal, which syncs journal and database); FULL rather than NORMAL so that a commit
    // that returned also survives a power loss. Checkpoints every 100 pages keep the log under half a megabyte;
    // the log is rewritten in place rather than truncated (journal_size_limit), which would make every append
    // grow the file again and cost about half as much once more per commit.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA wal_autocheckpoint=100"}) {
        if (const int code = connection->Run(pragma); code != SQLITE_OK) {
            return fail(code, connection->Message());
        }
    }
    outcome.connection = std::move(connection);
    return outcome;
}

bool Exists(const std::filesystem::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 || errno != ENOENT;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// A new store is made whole under a name of its own (table and write-ahead mode committed, the log folded back
// in on close) and only then renamed into place: a game killed during its very first start leaves no empty
// prefs.db behind, so an empty or truncated prefs.db is always damage and is reported as such.
OpenOutcome CreateFresh(const std::filesystem::path& file) {
    const std::filesystem::path fresh = WithSuffix(file, ".new");
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(WithSuffix(fresh, suffix), ignored);
    }
    OpenOutcome made = TryOpen(fresh);
    if (made.connection == nullptr) {
        return made;
    }
    made.connection.reset();
    std::error_code error;
    std::filesystem::rename(fresh, file, error);
    if (error) {
        OpenOutcome failed;
        failed.reason = "cannot move the new store into place: " + error.message();
        return failed;
    }
    SyncFolder(file.parent_path());
    return TryOpen(file);
}

OpenOutcome OpenOrCreate(const std::filesystem::path& file) {
    return Exists(file) ? TryOpen(file) : CreateFresh(file);
}

} // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::filesystem::path& file) {
    OpenOutcome outcome;
    if (std::optional<std::string> damage = HeaderDamage(file)) {
        outcome.damaged = true;
        outcome.reason = std::move(*damage);
    } else {
        outcome = OpenOrCreate(file);
    }
    if (outcome.damaged) {
        outcome.connection.reset();
        std::error_code error;
        const std::filesystem::path aside = MoveAside(file, error);
        if (error) {
            Log::Error("Preferences: {0} is damaged ({1}) and could not be moved aside: {2}", file.string(),
                       outcome.reason, error.message());
            return nullptr;
        }
        Log::Error("Preferences: {0} is damaged ({1}); moved it to {2} and started with empty preferences",
                   file.string(), outcome.reason, aside.string());
        outcome = CreateFresh(file);
    }
    if (outcome.connection == nullptr) {
        Log::Error("Preferences: cannot open {0}: {1}", file.string(), outcome.reason);
        return nullptr;
    }
    return std::unique_ptr<SqlitePrefsStore>(new SqlitePrefsStore(file, std::move(outcome.connection)));
}

SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path file, std::unique_ptr<detail::SqliteConnection> connection)
    : _file(std::move(file)), _connection(std::move(connection)) {}

SqlitePrefsStore::~SqlitePrefsStore() = default;

void SqlitePrefsStore::ReportFailure(std::string_view action, std::string_view key) const {
    Log::Error("Preferences: could not {0} \"{1}\" in {2}: {3}", action, key, _file.string(), _connection->Message());
}

namespace {

// The value of the selected row as the game wrote it; nothing for a row edited outside the game into something
// the game never writes.
std::optional<PrefValue> Convert(sqlite3_stmt* statement) {
    const int type = sqlite3_column_type(statement, 1);
    switch (static_cast<Kind>(sqlite3_column_int(statement, 0))) {
    case Kind::Int:
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
                return PrefValue(static_cast<int>(value));
            }
        }
        break;
    case Kind::Float:
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            return PrefValue(static_cast<float>(sqlite3_column_double(statement, 1)));
        }
        // SQLite stores a NaN as NULL.
        if (type == SQLITE_NULL) {
            return PrefValue(std::numeric_limits<float>::quiet_NaN());
        }
        break;
    case Kind::String:
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            return PrefValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
        }
        break;
    }
    return std::nullopt;
}

std::string DescribeColumn(sqlite3_stmt* statement) {
    const int kind = sqlite3_column_int(statement, 0);
    const int bytes = sqlite3_column_bytes(statement, 1);
    std::string what;
    switch (sqlite3_column_type(statement, 1)) {
    case SQLITE_BLOB:
        what = "a BLOB of " + std::to_string(bytes) + " bytes";
        break;
    case SQLITE_TEXT:
        what = "a text of " + std::to_string(bytes) + " bytes";
        break;
    case SQLITE_INTEGER:
        what = "the integer " + std::to_string(sqlite3_column_int64(statement, 1));
        break;
    case SQLITE_FLOAT:
        what = "a real number";
        break;
    default:
        what = "NULL";
        break;
    }
    return what + " stored as kind " + std::to_string(kind);
}

} // namespace

std::optional<PrefValue> SqlitePrefsStore::Read(std::string_view key) const {
    sqlite3_stmt* statement = _connection->select;
    ResetOnExit reset(statement);
    BindText(statement, 1, key);
    const int code = sqlite3_step(statement);
    if (code != SQLITE_ROW) {
        if (code != SQLITE_DONE) {
            ReportFailure("read", key);
        }
        return std::nullopt;
    }
    return Convert(statement);
}

std::optional<std::string> SqlitePrefsStore::DescribeUnreadable(std::string_view key) const {
    sqlite3_stmt* statement = _connection->select;
    ResetOnExit reset(statement);
    BindText(statement, 1, key);
    if (sqlite3_step(statement) != SQLITE_ROW || Convert(statement).has_value()) {
        return std::nullopt;
    }
    return DescribeColumn(statement);
}

bool SqlitePrefsStore::CopyUnchanged(std::string_view key, std::string_view copyKey) {
    sqlite3_stmt* statement = _connection->copy;
    ResetOnExit reset(statement);
    BindText(statement, 1, key);
    BindText(statement, 2, copyKey);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ReportFailure("copy", key);
        return false;
    }
    return sqlite3_changes(_connection->database) > 0;
}

bool SqlitePrefsStore::Write(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* statement = _connection->upsert;
    ResetOnExit reset(statement);
    BindText(statement, 1, key);
    if (const int* integer = std::get_if<int>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int(statement, 3, *integer);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
        sqlite3_bind_double(statement, 3, static_cast<double>(*real));
    } else {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::String));
        BindText(statement, 3, std::get<std::string>(value));
    }
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ReportFailure("save", key);
        return false;
    }
    return true;
}

void SqlitePrefsStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* statement = _connection->erase;
    ResetOnExit reset(statement);
    BindText(statement, 1, key);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ReportFailure("delete", key);
    }
}

void SqlitePrefsStore::DeleteAll() {
    sqlite3_stmt* statement = _connection->eraseAll;
    ResetOnExit reset(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Log::Error("Preferences: could not delete every key in {0}: {1}", _file.string(), _connection->Message());
    }
}

} // namespace engine
