/*
 * Keeps preferences in a map, where a write replaces both value and type and deleting a missing
 * key does nothing.
 */
#include <engine/prefs/MemoryPrefsStore.h>

namespace engine {

void MemoryPrefsStore::DeleteKey(std::string_view key) {
    if (auto found = _values.find(key); found != _values.end()) {
        _values.erase(found);
    }
}

std::optional<PrefValue> MemoryPrefsStore::Read(std::string_view key) const {
    if (auto found = _values.find(key); found != _values.end()) {
        return found->second;
    }
    return std::nullopt;
}

bool MemoryPrefsStore::Write(std::string_view key, const PrefValue& value) {
    // Looking up first means a std::string key is built only for a new entry.
    if (auto found = _values.find(key); found != _values.end()) {
        found->second = value;
    } else {
        _values.emplace(std::string(key), value);
    }
    return true;
}

} // namespace engine
