#pragma once

#include <engine/prefs/PrefsStore.h>

#include <filesystem>
#include <memory>

namespace engine {

// The preference store game code talks to: `Prefs::HasKey("RaceTutorial")`. Until the program installs the
// player's database, an in-memory store answers, so tests and tools never touch the player's files.
class Prefs {
public:
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    // False when the value could not be stored (see PrefsStore::Write).
    static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }

    static PrefsStore& Store();
    // Makes `store` the one game code uses and returns the one it replaces; null installs a fresh in-memory store.
    static std::unique_ptr<PrefsStore> Install(std::unique_ptr<PrefsStore> store);
    // Opens the player's database in the data folder (SqlitePrefsStore::kFileName) and installs it. When it
    // cannot be opened the error is logged, the current store stays and the result is false.
    static bool InstallDatabase(const std::filesystem::path& dataFolder);
};

} // namespace engine
