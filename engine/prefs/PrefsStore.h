#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A stored preference keeps the type it was set with.
using PrefValue = std::variant<int, float, std::string>;

// A key-value preference store. Typed getters return the caller's default when the key is missing or holds
// a value of another type (GetInt on a string key gives the default).
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    bool HasKey(std::string_view key) const { return Read(key).has_value(); }
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value) { Write(key, PrefValue(value)); }
    void SetFloat(std::string_view key, float value) { Write(key, PrefValue(value)); }
    void SetString(std::string_view key, std::string_view value) { Write(key, PrefValue(std::string(value))); }

    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    virtual std::optional<PrefValue> Read(std::string_view key) const = 0;
    // Replaces the key's value and type. A store that keeps preferences on disk has them there when this returns.
    virtual void Write(std::string_view key, const PrefValue& value) = 0;
};

} // namespace engine
