#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
#include <engine/resources/JsonNesting.h>
#include <game/GameData.h>
#include <game/JsonFields.h>
#include <game/PrefKeys.h>
#include <game/SaveLoad.h>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdint>

namespace game {

namespace {

using namespace json_fields;

// The profile nests five levels deep; anything far deeper is not a profile, and is refused before parsing.
constexpr int kMaxNesting = 64;

// Counts and times far beyond anything play reaches, yet small enough that no reward or price added to them,
// and no sum of them the screens make, can overflow.
constexpr int kMaxCount = 1'000'000'000;
constexpr int kMaxTrophiesPerNode = 5;
constexpr double kMaxSeconds = 1e9;

// Ordered keys and single-precision floats, so a saved time reads back and writes out as the same text.
using ProfileJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// Read in double precision, so that a number too large for a single-precision time spoils only that field (the
// single-precision reader refuses the whole text); each time is narrowed once it is known to fit.
using ReadJson = nlohmann::json;

User& TheUser() {
    static User user = User::NewProfile();
    return user;
}

bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

// --- Writing ---

ProfileJson ToDocument(const GenericProgress& progress) {
    ProfileJson stats = ProfileJson::array();
    for (const GenericProgressStats& entry : progress.TrackStatsArray) {
        stats.push_back({{"BestFinish", entry.BestFinish}, {"BestTime", entry.BestTime}});
    }
    return {{"TrackId", progress.TrackId}, {"TrackStatsArray", std::move(stats)}};
}

ProfileJson ToDocument(const Ship& ship) {
    return {{"shipId", ship.shipId},
            {"speedUpgradeLevel", ship.speedUpgradeLevel},
            {"accelerationUpgradeLevel", ship.accelerationUpgradeLevel},
            {"boostUpgradeLevel", ship.boostUpgradeLevel},
            {"weaponsUpgradeLevel", ship.weaponsUpgradeLevel}};
}

ProfileJson ToDocument(const AreaProgress& area) {
    ProfileJson tracks = ProfileJson::array();
    for (const TrackProgress& track : area.TrackProgresses) {
        tracks.push_back({{"TrackId", track.TrackId}, {"Trophies", track.Trophies}});
    }
    return {{"AreaId", area.AreaId}, {"TrackProgresses", std::move(tracks)}};
}

template <typename T>
ProfileJson ListDocument(const std::vector<T>& list) {
    ProfileJson array = ProfileJson::array();
    for (const T& entry : list) {
        array.push_back(ToDocument(entry));
    }
    return array;
}

// --- Reading: every field on its own, so one bad value costs only that value ---

class ProfileReader {
public:
    std::vector<std::string> problems;

    // Runs `read`; a missing or mistyped value is noted and leaves the target at its default.
    template <typename Read>
    void Field(Read&& read) {
        try {
            read();
        } catch (const FieldError& error) {
            problems.push_back((error.pointer.empty() ? "(document)" : error.pointer) + ": " + error.problem);
        }
    }

    // Reads the list under `key` element by element; an element that is not an object is noted and dropped.
    template <typename T, typename ReadElement>
    void List(const ReadJson& object, std::string_view key, const std::string& pointer, std::vector<T>& target,
              ReadElement&& readElement) {
        Field([&] {
            const ReadJson& array = Member(object, key, pointer);
            std::string arrayPointer = Child(pointer, key);
            RequireArray(array, arrayPointer);
            target.clear();
            for (std::size_t i = 0; i < array.size(); ++i) {
                std::string elementPointer = Child(arrayPointer, i);
                bool isObject = false;
                Field([&] {
                    RequireObject(array[i], elementPointer);
                    isObject = true;
                });
                if (isObject) {
                    target.push_back(readElement(array[i], elementPointer));
                }
            }
        });
    }

    GenericProgress ReadGenericProgress(const ReadJson& value, const std::string& pointer) {
        GenericProgress progress;
        Field([&] { progress.TrackId = StringField(value, "TrackId", pointer); });
        List(value, "TrackStatsArray", pointer, progress.TrackStatsArray,
             [&](const ReadJson& entry, const std::string& entryPointer) {
                 GenericProgressStats stats;
                 Field([&] { stats.BestFinish = Bounded(entry, "BestFinish", entryPointer, -1, kMaxCount); });
                 Field([&] { stats.BestTime = Seconds(entry, "BestTime", entryPointer); });
                 return stats;
             });
        return progress;
    }

    Ship ReadShip(const ReadJson& value, const std::string& pointer) {
        Ship ship;
        Field([&] { ship.shipId = StringField(value, "shipId", pointer); });
        Field([&] { ship.speedUpgradeLevel = Level(value, "speedUpgradeLevel", pointer); });
        Field([&] { ship.accelerationUpgradeLevel = Level(value, "accelerationUpgradeLevel", pointer); });
        Field([&] { ship.boostUpgradeLevel = Level(value, "boostUpgradeLevel", pointer); });
        Field([&] { ship.weaponsUpgradeLevel = Level(value, "weaponsUpgradeLevel", pointer); });
        return ship;
    }

    AreaProgress ReadArea(const ReadJson& value, const std::string& pointer) {
        AreaProgress area;
        Field([&] { area.AreaId = StringField(value, "AreaId", pointer); });
        List(value, "TrackProgresses", pointer, area.TrackProgresses,
             [&](const ReadJson& entry, const std::string& entryPointer) {
                 TrackProgress track;
                 Field([&] { track.TrackId = StringField(entry, "TrackId", entryPointer); });
                 Field([&] { track.Trophies = Bounded(entry, "Trophies", entryPointer, 0, kMaxTrophiesPerNode); });
                 return track;
             });
        return area;
    }

    User ReadUser(const ReadJson& root) {
        User user = User::NewProfile();
        Field([&] { RequireObject(root, ""); });
        if (!root.is_object()) {
            return user;
        }
        auto readGeneric = [&](const ReadJson& v, const std::string& p) { return ReadGenericProgress(v, p); };
        Field([&] { user.Name = StringField(root, "Name", ""); });
        List(root, "TrackProgressArray", "", user.TrackProgressArray, readGeneric);
        List(root, "CupProgressArray", "", user.CupProgressArray, readGeneric);
        List(root, "OwnedShips", "", user.OwnedShips,
             [&](const ReadJson& v, const std::string& p) { return ReadShip(v, p); });
        List(root, "AreaProgresses", "", user.AreaProgresses,
             [&](const ReadJson& v, const std::string& p) { return ReadArea(v, p); });
        Field([&] {
            const ReadJson& wallet = Member(root, "Wallet", "");
            RequireObject(wallet, "/Wallet");
            Field([&] { user.Wallet.credits = Bounded(wallet, "credits", "/Wallet", -kMaxCount, kMaxCount); });
            Field([&] { user.Wallet.trophyCount = Bounded(wallet, "trophyCount", "/Wallet", 0, kMaxCount); });
        });
        Field([&] { user.SelectedShipId = StringField(root, "SelectedShipId", ""); });
        return user;
    }

private:
    static int Level(const ReadJson& value, std::string_view key, const std::string& pointer) {
        int level = IntField(value, key, pointer);
        if (level < 0 || level > GameData::kMaxUpgradeLevel) {
            throw FieldError(Child(pointer, key), fmt::format("expected a level from 0 to 7, got {0}", level));
        }
        return level;
    }

    static int Bounded(const ReadJson& value, std::string_view key, const std::string& pointer, int least, int most) {
        int number = IntField(value, key, pointer);
        if (number < least || number > most) {
            throw FieldError(Child(pointer, key),
                             fmt::format("expected an integer from {0} to {1}, got {2}", least, most, number));
        }
        return number;
    }

    // A time in seconds, −1 for none: read as a double first, so that a number beyond single precision is
    // refused rather than turned into infinity.
    static float Seconds(const ReadJson& value, std::string_view key, const std::string& pointer) {
        const ReadJson& number = Member(value, key, pointer);
        std::string numberPointer = Child(pointer, key);
        if (!number.is_number()) {
            Expected(numberPointer, "a number", number);
        }
        double seconds = number.get<double>();
        if (!(seconds >= -1.0 && seconds <= kMaxSeconds)) {
            throw FieldError(numberPointer, fmt::format("expected a time from -1 to {0} seconds, got {1}", kMaxSeconds,
                                                        Describe(number)));
        }
        return static_cast<float>(seconds);
    }
};

// Whether the profile in memory is ahead of the stored one, and how many saves have failed since it was last written.
struct SaveState {
    bool pending = false;
    int failures = 0;
};

SaveState& TheSaveState() {
    static SaveState state;
    return state;
}

std::string UtcStamp() {
    auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    return fmt::format("{:%Y%m%dT%H%M%SZ}", now);
}

} // namespace

std::string SaveLoad::ToJson(const User& user) {
    ProfileJson document = {{"Name", user.Name},
                            {"TrackProgressArray", ListDocument(user.TrackProgressArray)},
                            {"CupProgressArray", ListDocument(user.CupProgressArray)},
                            {"OwnedShips", ListDocument(user.OwnedShips)},
                            {"AreaProgresses", ListDocument(user.AreaProgresses)},
                            {"Wallet", {{"credits", user.Wallet.credits}, {"trophyCount", user.Wallet.trophyCount}}},
                            {"SelectedShipId", user.SelectedShipId}};
    return document.dump();
}

SaveLoad::Parsed SaveLoad::FromJson(std::string_view text) {
    Parsed parsed;
    if (engine::JsonNestingDepth(text) > kMaxNesting) {
        parsed.user = User::NewProfile();
        parsed.problems.push_back(fmt::format("(document): nested deeper than {0} levels", kMaxNesting));
        return parsed;
    }
    ReadJson root = ReadJson::parse(text, nullptr, false);
    if (root.is_discarded()) {
        parsed.user = User::NewProfile();
        parsed.problems.push_back("(document): not valid JSON");
        return parsed;
    }
    ProfileReader reader;
    parsed.user = reader.ReadUser(root);
    parsed.problems = std::move(reader.problems);
    return parsed;
}

namespace {

// A free key for a copy of the stored profile: the prefix, the UTC time, and a count when that one is taken.
std::string BackupKey() {
    std::string backupKey = std::string(PrefKeys::DataUnreadablePrefix) + UtcStamp();
    for (int copy = 2;
         engine::Prefs::Store().HasKey(backupKey) || engine::Prefs::Store().DescribeUnreadable(backupKey).has_value();
         ++copy) {
        backupKey = fmt::format("{0}{1}-{2}", PrefKeys::DataUnreadablePrefix, UtcStamp(), copy);
    }
    return backupKey;
}

std::string KindName(const engine::PrefValue& value) {
    return std::holds_alternative<int>(value) ? "an integer" : "a real number";
}

} // namespace

void SaveLoad::Load() {
    Loaded() = true;
    TheSaveState() = SaveState{};
    engine::PrefsStore& store = engine::Prefs::Store();
    std::optional<engine::PrefValue> stored = store.Read(PrefKeys::Data);
    std::optional<std::string> unreadable;
    if (!stored) {
        unreadable = store.DescribeUnreadable(PrefKeys::Data);
    } else if (!std::holds_alternative<std::string>(*stored)) {
        unreadable = KindName(*stored);
    }
    if (unreadable) {
        // Not text at all (a BLOB written with another tool, a number): kept as it is before the first save
        // overwrites "Data", and the player starts afresh.
        std::string backupKey = BackupKey();
        bool kept = store.CopyUnchanged(PrefKeys::Data, backupKey);
        engine::Log::Error("Player data could not be read ({0}, not text); {1} and a new profile starts", *unreadable,
                           kept ? fmt::format("the stored value is kept under \"{0}\"", backupKey)
                                : std::string("the stored value could not be copied aside"));
        TheUser() = User::NewProfile();
        return;
    }
    if (!stored) {
        TheUser() = User::NewProfile();
        return;
    }
    std::string text = std::get<std::string>(std::move(*stored));
    Parsed parsed = FromJson(text);
    // A summary only: the profile holds the player's name and is theirs, not the log's.
    engine::Log::Info("Player data: {0} bytes, {1} credits, {2} trophies, {3} ships", text.size(),
                      parsed.user.Wallet.credits, parsed.user.Wallet.trophyCount, parsed.user.OwnedShips.size());
    if (!parsed.problems.empty()) {
        // Keep what the player had before anything overwrites "Data".
        std::string backupKey = BackupKey();
        engine::Prefs::SetString(backupKey, text);
        std::string more =
            parsed.problems.size() > 1 ? fmt::format(" and {0} more", parsed.problems.size() - 1) : std::string();
        engine::Log::Error("Player data could not be read whole ({0}{1}); the stored text is kept under \"{2}\" "
                           "and the unreadable parts start as in a new profile",
                           parsed.problems.front(), more, backupKey);
    }
    TheUser() = std::move(parsed.user);
}

bool SaveLoad::Save() {
    SaveState& state = TheSaveState();
    bool saved = engine::Prefs::SetString(PrefKeys::Data, ToJson(TheUser()));
    if (!saved) {
        if (!state.pending) {
            engine::Log::Error("Player data: progress could not be saved; the game keeps it and tries again");
        }
        state.pending = true;
        ++state.failures;
    } else if (state.pending) {
        engine::Log::Info("Player data: progress saved again after {0} failed attempts", state.failures);
        state = SaveState{};
    }
    return saved;
}

bool SaveLoad::SavePending() {
    return TheSaveState().pending;
}

bool SaveLoad::WasLoaded() {
    return Loaded();
}

void SaveLoad::SaveBeforeQuit() {
    // Before Load the profile in memory is a blank one, which must never overwrite the player's.
    if (Loaded() && engine::Prefs::HasKey(PrefKeys::Data)) {
        Save();
        engine::Log::Info("Player data saved before quitting");
    }
}

User& SaveLoad::GetUser() {
    return TheUser();
}

} // namespace game
