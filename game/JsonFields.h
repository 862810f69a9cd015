#pragma once

// Field readers shared by the loaders of the game-data document and the profile. JSON stays in the loaders'
// translation units: include this from .cpp files only.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::json_fields {

// A field that is missing or holds the wrong kind of value: `pointer` is its JSON pointer ("/cars/3/speed").
class FieldError : public std::runtime_error {
public:
    FieldError(std::string fieldPointer, std::string fieldProblem)
        : std::runtime_error(fieldPointer + ": " + fieldProblem), pointer(std::move(fieldPointer)),
          problem(std::move(fieldProblem)) {}
    std::string pointer;
    std::string problem;
};

inline std::string Child(std::string_view pointer, std::string_view key) {
    std::string result(pointer);
    result += '/';
    for (char c : key) {
        if (c == '~') {
            result += "~0";
        } else if (c == '/') {
            result += "~1";
        } else {
            result += c;
        }
    }
    return result;
}

inline std::string Child(std::string_view pointer, std::size_t index) {
    return std::string(pointer) + '/' + std::to_string(index);
}

// How a wrong value is quoted in a message: its JSON text, cut short. Written out by hand, one bracket at a
// time, and only as far as is shown: a hostile value nested a hundred thousand levels deep costs no more than
// a flat one (the library's own writer recurses per level).
inline constexpr std::size_t kDescribedLength = 40;

template <typename Json>
std::string Describe(const Json& value) {
    constexpr std::size_t kShown = kDescribedLength;
    using Error = typename Json::error_handler_t;
    std::string text;
    // Scalars through the library, a string only by its head: a quoted value is cut anyway.
    auto scalar = [&text](const Json& item) {
        if (item.is_string()) {
            const auto& whole = item.template get_ref<const typename Json::string_t&>();
            Json head = whole.substr(0, std::min(whole.size(), kDescribedLength));
            text += head.dump(-1, ' ', false, Error::replace);
            if (whole.size() > kShown) {
                text.insert(text.size() - 1, "...");
            }
        } else {
            text += item.dump(-1, ' ', false, Error::replace);
        }
    };
    struct Open {
        typename Json::const_iterator next;
        typename Json::const_iterator end;
        bool isObject;
        bool first;
    };
    std::vector<Open> open;
    auto enter = [&](const Json& item) {
        if (!item.is_structured()) {
            scalar(item);
            return;
        }
        text += item.is_object() ? '{' : '[';
        open.push_back(Open{item.cbegin(), item.cend(), item.is_object(), true});
    };
    enter(value);
    while (!open.empty() && text.size() <= kShown) {
        Open& top = open.back();
        if (top.next == top.end) {
            text += top.isObject ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (!top.first) {
            text += ',';
        }
        top.first = false;
        auto item = top.next++;
        if (top.isObject) {
            text += Json(item.key()).dump(-1, ' ', false, Error::replace);
            text += ':';
        }
        enter(*item);
    }
    if (text.size() > kShown) {
        text = text.substr(0, kShown) + "...";
    }
    return text;
}

template <typename Json>
[[noreturn]] void Expected(std::string_view pointer, std::string_view what, const Json& found) {
    throw FieldError(std::string(pointer), "expected " + std::string(what) + ", got " + Describe(found));
}

template <typename Json>
const Json& Member(const Json& object, std::string_view key, std::string_view pointer) {
    auto found = object.find(key);
    if (found == object.end()) {
        throw FieldError(Child(pointer, key), "missing key");
    }
    return *found;
}

template <typename Json>
void RequireObject(const Json& value, std::string_view pointer) {
    if (!value.is_object()) {
        Expected(pointer, "an object", value);
    }
}

template <typename Json>
void RequireArray(const Json& value, std::string_view pointer) {
    if (!value.is_array()) {
        Expected(pointer, "an array", value);
    }
}

template <typename Json>
std::string String(const Json& value, std::string_view pointer) {
    if (!value.is_string()) {
        Expected(pointer, "a string", value);
    }
    return value.template get<std::string>();
}

// A whole number that fits 32 bits; 3.9 is refused rather than read as 3.
template <typename Json>
int Int(const Json& value, std::string_view pointer) {
    if (!value.is_number_integer()) {
        Expected(pointer, "an integer", value);
    }
    if (value.is_number_unsigned()) {
        if (value.template get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            Expected(pointer, "a 32-bit integer", value);
        }
        return static_cast<int>(value.template get<std::uint64_t>());
    }
    auto number = value.template get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        Expected(pointer, "a 32-bit integer", value);
    }
    return static_cast<int>(number);
}

template <typename Json>
float Float(const Json& value, std::string_view pointer) {
    if (!value.is_number()) {
        Expected(pointer, "a number", value);
    }
    return static_cast<float>(value.template get<double>());
}

template <typename Json>
std::string StringField(const Json& object, std::string_view key, std::string_view pointer) {
    return String(Member(object, key, pointer), Child(pointer, key));
}

template <typename Json>
int IntField(const Json& object, std::string_view key, std::string_view pointer) {
    return Int(Member(object, key, pointer), Child(pointer, key));
}

template <typename Json>
float FloatField(const Json& object, std::string_view key, std::string_view pointer) {
    return Float(Member(object, key, pointer), Child(pointer, key));
}

// Reads every element of the array under `key` with `read(element, elementPointer)`.
template <typename T, typename Json, typename Read>
std::vector<T> ArrayField(const Json& object, std::string_view key, std::string_view pointer, Read&& read) {
    const Json& array = Member(object, key, pointer);
    std::string arrayPointer = Child(pointer, key);
    RequireArray(array, arrayPointer);
    std::vector<T> result;
    result.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        result.push_back(read(array[i], Child(arrayPointer, i)));
    }
    return result;
}

} // namespace game::json_fields
