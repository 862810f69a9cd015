/*
 * Builds the typed getters and the plain copy on the virtual Read and Write, so a concrete store
 * supplies only the raw access.
 */
#include <engine/prefs/PrefsStore.h>

namespace engine {

namespace {

template <typename T, typename Default>
T ValueOr(const std::optional<PrefValue>& stored, Default&& defaultValue) {
    if (stored.has_value()) {
        // The type must match exactly and nothing is converted: an int 3 read through GetFloat
        // gives the default.
        if (const T* value = std::get_if<T>(&*stored)) {
            return *value;
        }
    }
    return T(std::forward<Default>(defaultValue));
}

} // namespace

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    return ValueOr<int>(Read(key), defaultValue);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    return ValueOr<float>(Read(key), defaultValue);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return ValueOr<std::string>(Read(key), defaultValue);
}

bool PrefsStore::CopyUnchanged(std::string_view key, std::string_view copyKey) {
    std::optional<PrefValue> value = Read(key);
    // A missing key stops before Write, leaving copyKey as it was.
    return value.has_value() && Write(copyKey, *value);
}

} // namespace engine
