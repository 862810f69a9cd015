/*
 * Owns the single store behind the static Prefs calls and swaps it on request.
 */
#include <engine/prefs/MemoryPrefsStore.h>
#include <engine/prefs/Prefs.h>
#include <engine/prefs/SqlitePrefsStore.h>

#include <utility>

namespace engine {

namespace {

// Created at the first call, so it is ready however early that comes.
std::unique_ptr<PrefsStore>& Installed() {
    static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
    return store;
}

} // namespace

PrefsStore& Prefs::Store() {
    return *Installed();
}

// The caller owns the returned store, and dropping it destroys it: do not keep a reference from
// Store() across this call.
std::unique_ptr<PrefsStore> Prefs::Install(std::unique_ptr<PrefsStore> store) {
    if (store == nullptr) {
        store = std::make_unique<MemoryPrefsStore>();
    }
    return std::exchange(Installed(), std::move(store));
}

bool Prefs::InstallDatabase(const std::filesystem::path& dataFolder) {
    std::unique_ptr<SqlitePrefsStore> database = SqlitePrefsStore::Open(dataFolder / SqlitePrefsStore::kFileName);
    if (database == nullptr) {
        return false;
    }
    Install(std::move(database));
    return true;
}

} // namespace engine
