#include <engine/log/Log.h>
#include <engine/prefs/Prefs.h>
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

// Ordered keys and single-precision floats, so a saved time reads back and writes out as the same text.
using ProfileJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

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
    void List(const ProfileJson& object, std::string_view key, const std::string& pointer, std::vector<T>& target,
              ReadElement&& readElement) {
        Field([&] {
            const ProfileJson& array = Member(object, key, pointer);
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

    GenericProgress ReadGenericProgress(const ProfileJson& value, const std::string& pointer) {
        GenericProgress progress;
        Field([&] { progress.TrackId = StringField(value, "TrackId", pointer); });
        List(value, "TrackStatsArray", pointer, progress.TrackStatsArray,
             [&](const ProfileJson& entry, const std::string& entryPointer) {
                 GenericProgressStats stats;
                 Field([&] { stats.BestFinish = IntField(entry, "BestFinish", entryPointer); });
                 Field([&] { stats.BestTime = FloatField(entry, "BestTime", entryPointer); });
                 return stats;
             });
        return progress;
    }

    Ship ReadShip(const ProfileJson& value, const std::string& pointer) {
        Ship ship;
        Field([&] { ship.shipId = StringField(value, "shipId", pointer); });
        Field([&] { ship.speedUpgradeLevel = Level(value, "speedUpgradeLevel", pointer); });
        Field([&] { ship.accelerationUpgradeLevel = Level(value, "accelerationUpgradeLevel", pointer); });
        Field([&] { ship.boostUpgradeLevel = Level(value, "boostUpgradeLevel", pointer); });
        Field([&] { ship.weaponsUpgradeLevel = Level(value, "weaponsUpgradeLevel", pointer); });
        return ship;
    }

    AreaProgress ReadArea(const ProfileJson& value, const std::string& pointer) {
        AreaProgress area;
        Field([&] { area.AreaId = StringField(value, "AreaId", pointer); });
        List(value, "TrackProgresses", pointer, area.TrackProgresses,
             [&](const ProfileJson& entry, const std::string& entryPointer) {
                 TrackProgress track;
                 Field([&] { track.TrackId = StringField(entry, "TrackId", entryPointer); });
                 Field([&] { track.Trophies = IntField(entry, "Trophies", entryPointer); });
                 return track;
             });
        return area;
    }

    User ReadUser(const ProfileJson& root) {
        User user = User::NewProfile();
        Field([&] { RequireObject(root, ""); });
        if (!root.is_object()) {
            return user;
        }
        auto readGeneric = [&](const ProfileJson& v, const std::string& p) { return ReadGenericProgress(v, p); };
        Field([&] { user.Name = StringField(root, "Name", ""); });
        List(root, "TrackProgressArray", "", user.TrackProgressArray, readGeneric);
        List(root, "CupProgressArray", "", user.CupProgressArray, readGeneric);
        List(root, "OwnedShips", "", user.OwnedShips,
             [&](const ProfileJson& v, const std::string& p) { return ReadShip(v, p); });
        List(root, "AreaProgresses", "", user.AreaProgresses,
             [&](const ProfileJson& v, const std::string& p) { return ReadArea(v, p); });
        Field([&] {
            const ProfileJson& wallet = Member(root, "Wallet", "");
            RequireObject(wallet, "/Wallet");
            Field([&] { user.Wallet.credits = IntField(wallet, "credits", "/Wallet"); });
            Field([&] { user.Wallet.trophyCount = IntField(wallet, "trophyCount", "/Wallet"); });
        });
        Field([&] { user.SelectedShipId = StringField(root, "SelectedShipId", ""); });
        return user;
    }

private:
    static int Level(const ProfileJson& value, std::string_view key, const std::string& pointer) {
        int level = IntField(value, key, pointer);
        if (level < 0 || level > GameData::kMaxUpgradeLevel) {
            throw FieldError(Child(pointer, key), fmt::format("expected a level from 0 to 7, got {0}", level));
        }
        return level;
    }
};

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
    ProfileJson root = ProfileJson::parse(text, nullptr, false);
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

void SaveLoad::Load() {
    Loaded() = true;
    if (!engine::Prefs::HasKey(PrefKeys::Data)) {
        TheUser() = User::NewProfile();
        return;
    }
    std::string text = engine::Prefs::GetString(PrefKeys::Data);
    Parsed parsed = FromJson(text);
    // A summary only: the profile holds the player's name and is theirs, not the log's.
    engine::Log::Info("Player data: {0} bytes, {1} credits, {2} trophies, {3} ships", text.size(),
                      parsed.user.Wallet.credits, parsed.user.Wallet.trophyCount, parsed.user.OwnedShips.size());
    if (!parsed.problems.empty()) {
        // Keep what the player had before anything overwrites "Data".
        std::string backupKey = std::string(PrefKeys::DataUnreadablePrefix) + UtcStamp();
        for (int copy = 2; engine::Prefs::HasKey(backupKey); ++copy) {
            backupKey = fmt::format("{0}{1}-{2}", PrefKeys::DataUnreadablePrefix, UtcStamp(), copy);
        }
        engine::Prefs::SetString(backupKey, text);
        std::string more =
            parsed.problems.size() > 1 ? fmt::format(" and {0} more", parsed.problems.size() - 1) : std::string();
        engine::Log::Error("Player data could not be read whole ({0}{1}); the stored text is kept under \"{2}\" "
                           "and the unreadable parts start as in a new profile",
                           parsed.problems.front(), more, backupKey);
    }
    TheUser() = std::move(parsed.user);
}

void SaveLoad::Save() {
    engine::Prefs::SetString(PrefKeys::Data, ToJson(TheUser()));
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
