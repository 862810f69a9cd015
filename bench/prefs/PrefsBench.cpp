// Durable preference writes. Run from a folder on the disk the game's data folder lives on (the build folder
// is fine; a RAM-backed /tmp would make every fsync free): the databases are made in the current folder.
#include <engine/prefs/SqlitePrefsStore.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Lives for one run of a benchmark function. The benchmarks declare it before the store or
// statement that uses its files, so it is destroyed after them.
class BenchFolder {
public:
    // The process id keeps two runs started in the same folder apart. Within one process the name
    // repeats, so each folder must be gone before the next is made, or the plain CREATE TABLE
    // further down would meet an existing table.
    BenchFolder() : _path(std::filesystem::current_path() / ("prefs-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(_path);
    }
    // Removing the whole folder also takes the journal files SQLite may leave beside the database.
    ~BenchFolder() { std::filesystem::remove_all(_path); }
    // A copy's destructor would remove the folder while the other object still uses it.
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    std::filesystem::path File() const { return _path / engine::SqlitePrefsStore::kFileName; }

private:
    std::filesystem::path _path;
};

// About the size of a profile with a few ships and areas unlocked.
std::string ProfileText() {
    std::string text = R"({"Wallet":{"Credits":12500,"Trophies":42},"SelectedShipId":"ship_04","Ships":[)";
    for (int ship = 1; text.size() < 1900; ++ship) {
        // One digit keeps the entries equally long; the ids repeat from ship 11, which is ship_1
        // again.
        text += R"({"shipId":"ship_)" + std::to_string(ship % 10) +
                R"(","speedUpgradeLevel":3,"accelerationUpgradeLevel":2,"boostUpgradeLevel":1},)";
    }
    // Each entry ends in a comma, so an empty object closes the list and keeps the JSON valid.
    return text + R"({}],"AreaProgresses":[{"AreaId":"area_01","TrackProgressArray":[]}]})";
}

// Google Benchmark reports the mean; a durable write's cost is better told by its median and its tail.
template <typename Write>
void TimeEachWrite(benchmark::State& state, Write&& write) {
    std::vector<double> microseconds;
    // Reserved up front so that the vector does not reallocate between samples.
    microseconds.reserve(static_cast<std::size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Values count up from 1, so a write can always differ from the one before it.
        write(++value);
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Sorted after the timed loop. Of 1000 samples the median is then the one at index 500 and the
    // 90th percentile the one at index 900; at least one sample is needed.
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p90_us"] = microseconds[microseconds.size() * 9 / 10];
}

void BM_DurableSetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = engine::SqlitePrefsStore::Open(folder.File());
    TimeEachWrite(state, [&](int value) { store->SetInt("num_time_tilt_seen", value); });
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_DurableSetProfileString(benchmark::State& state) {
    BenchFolder folder;
    auto store = engine::SqlitePrefsStore::Open(folder.File());
    std::string profile = ProfileText();
    state.counters["bytes"] = static_cast<double>(profile.size());
    TimeEachWrite(state, [&](int value) {
        // Changes a single byte, so consecutive writes differ while the size reported above stays
        // true.
        profile[20] = static_cast<char>('0' + value % 10);
        store->SetString("Data", profile);
    });
}
BENCHMARK(BM_DurableSetProfileString)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_GetString(benchmark::State& state) {
    BenchFolder folder;
    auto store = engine::SqlitePrefsStore::Open(folder.File());
    store->SetString("Data", ProfileText());
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetString("Data"));
    }
}
BENCHMARK(BM_GetString)->Unit(benchmark::kMicrosecond);

// A launch: open (with its integrity check) and read the profile of a store holding the game's keys.
void BM_OpenAndReadProfile(benchmark::State& state) {
    BenchFolder folder;
    {
        // The inner scope ends this store's life before the first timed open. In the loop below,
        // each pass also pays for destroying its store.
        auto store = engine::SqlitePrefsStore::Open(folder.File());
        store->SetString("Data", ProfileText());
        for (const char* key : {"RaceTutorial", "WeaponTutorial", "TutorialRaceComplete", "MainMenu", "tilt_control",
                                "num_time_tilt_seen", "audio_on"}) {
            store->SetInt(key, 1);
        }
    }
    for (auto _ : state) {
        auto store = engine::SqlitePrefsStore::Open(folder.File());
        benchmark::DoNotOptimize(store->GetString("Data"));
    }
}
BENCHMARK(BM_OpenAndReadProfile)->Unit(benchmark::kMicrosecond);

// The same upsert of the ~2 KB profile under other journal and synchronous settings, to show why the store
// runs WAL + FULL.
struct Settings {
    const char* journal;
    const char* synchronous;
    // Run last in the setup script; may be empty.
    const char* more;
};
constexpr Settings kSettings[] = {
    {"WAL", "FULL", ""},
    {"WAL", "FULL", "PRAGMA journal_size_limit=1048576"},
    {"WAL", "FULL", "PRAGMA wal_autocheckpoint=100"},
    {"WAL", "NORMAL", ""},
    {"DELETE", "FULL", ""},
    {"TRUNCATE", "FULL", ""},
    {"PERSIST", "FULL", ""},
};

void BM_UpsertWithSettings(benchmark::State& state) {
    const Settings& settings = kSettings[state.range(0)];
    state.SetLabel(std::string(settings.journal) + " + " + settings.synchronous + " " + settings.more);
    BenchFolder folder;
    sqlite3* database = nullptr;
    sqlite3_open(folder.File().c_str(), &database);
    // Row 1 gives journal_mode=WAL, synchronous=FULL, the table, then the journal size limit. The
    // table must exist before the upsert is prepared.
    const std::string pragmas = std::string("PRAGMA journal_mode=") + settings.journal +
                                "; PRAGMA synchronous=" + settings.synchronous +
                                "; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                "value) WITHOUT ROWID; " +
                                settings.more;
    sqlite3_exec(database, pragmas.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    // The key is fixed, so the first step inserts the row and the later ones update it.
    sqlite3_prepare_v2(database,
                       "INSERT INTO prefs (key, kind, value) VALUES ('Data', 2, ?1) "
                       "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    std::string profile = ProfileText();
    TimeEachWrite(state, [&](int value) {
        profile[20] = static_cast<char>('0' + value % 10);
        // SQLITE_STATIC makes SQLite read the caller's buffer without copying it, so the profile
        // may change only between one finished step and the next bind.
        sqlite3_bind_text(upsert, 1, profile.data(), static_cast<int>(profile.size()), SQLITE_STATIC);
        // No transaction is open, so each step commits on its own and the sample includes the
        // commit.
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(database));
        }
        // Without the reset the next bind would be refused.
        sqlite3_reset(upsert);
    });
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(upsert);
    sqlite3_close(database);
}
// The range includes both ends, 0 to 6 for the seven rows, and follows the table when a row is
// added.
BENCHMARK(BM_UpsertWithSettings)->DenseRange(0, std::size(kSettings) - 1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
