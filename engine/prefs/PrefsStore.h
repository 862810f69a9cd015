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

    // False when the value could not be stored (a full disk): the store keeps what it had.
    bool SetInt(std::string_view key, int value) { return Write(key, PrefValue(value)); }
    bool SetFloat(std::string_view key, float value) { return Write(key, PrefValue(value)); }
    bool SetString(std::string_view key, std::string_view value) { return Write(key, PrefValue(std::string(value))); }

    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    virtual std::optional<PrefValue> Read(std::string_view key) const = 0;
    // Replaces the key's value and type. A store that keeps preferences on disk has them there when this returns
    // true; false (after one error line) leaves the old value in place.
    virtual bool Write(std::string_view key, const PrefValue& value) = 0;

    // What is stored under `key` when Read cannot return it (a value written by another program, such as a BLOB):
    // a short description of it ("a BLOB of 812 bytes"); nothing when the key is absent or readable.
    virtual std::optional<std::string> DescribeUnreadable(std::string_view /*key*/) const { return std::nullopt; }
    // Stores a byte-for-byte copy of whatever `key` holds, readable or not, under `copyKey`; false when `key` is
    // absent or the copy could not be stored.
    virtual bool CopyUnchanged(std::string_view key, std::string_view copyKey);
};

} // namespace engine
