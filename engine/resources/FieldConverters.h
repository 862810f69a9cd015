#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// What went wrong reading one field value: `pointer` locates the bad part below the field ("/3" for
// the fourth element of a list, empty for the value itself), `message` says what was expected and what
// was found ("expected a number, got \"10\"").
struct FieldReadError {
    std::string pointer;
    std::string message;
};

// Reads and writes one C++ field type as JSON for object-tree files. `field` points at the member
// (FieldInfo::address); `read` leaves the field untouched when it fails.
struct FieldConverter {
    std::function<bool(const nlohmann::json& value, void* field, FieldReadError& error)> read;
    std::function<void(const void* field, nlohmann::json& out)> write;
};

// The converters of designer field types, by C++ type. Built in: bool, int, float, double,
// std::string, Vector2, Vector3, Quaternion, Color and std::vector of each. Other parts register their
// own types from a .cpp that includes <nlohmann/json.hpp>; this header only forward-declares the JSON
// type, so including it stays cheap.
class FieldConverters {
public:
    static void Register(std::type_index type, FieldConverter converter);
    // Registers T and std::vector<T> (a JSON array of T).
    template <typename T>
    static void RegisterWithList(FieldConverter element) {
        Register(typeid(T), element);
        Register(typeid(std::vector<T>), ListOf<T>(std::move(element)));
    }
    static const FieldConverter* Find(std::type_index type);

    // Short text of a JSON value for messages: `"10"`, `[1,2]`, `null` (long values are cut).
    static std::string Describe(const nlohmann::json& value);
    // Array access for converters written against this header alone.
    static bool IsArray(const nlohmann::json& value);
    static std::size_t Size(const nlohmann::json& value);
    static const nlohmann::json& At(const nlohmann::json& array, std::size_t index);
    static void MakeArray(nlohmann::json& out);
    static nlohmann::json& Append(nlohmann::json& array);

private:
    template <typename T>
    static FieldConverter ListOf(FieldConverter element) {
        FieldConverter list;
        list.read = [element](const nlohmann::json& value, void* field, FieldReadError& error) {
            if (!IsArray(value)) {
                error = {"", "expected a list, got " + Describe(value)};
                return false;
            }
            std::vector<T> items;
            items.reserve(Size(value));
            for (std::size_t i = 0; i < Size(value); ++i) {
                // Through a local: std::vector<bool> has no addressable elements.
                T item{};
                if (!element.read(At(value, i), &item, error)) {
                    error.pointer = "/" + std::to_string(i) + error.pointer;
                    return false;
                }
                items.push_back(std::move(item));
            }
            *static_cast<std::vector<T>*>(field) = std::move(items);
            return true;
        };
        list.write = [element](const void* field, nlohmann::json& out) {
            MakeArray(out);
            for (const T& item : *static_cast<const std::vector<T>*>(field)) {
                element.write(&item, Append(out));
            }
        };
        return list;
    }
};

} // namespace engine
