/*
 * Keeps a table from C++ type to a pair of functions that read a field from JSON and write it
 * back. The table fills itself with the built-in types, and a list of each, on first use; Register
 * adds or replaces entries and Find looks them up. Fields travel as void pointers, so a converter
 * must be given a field of exactly the type it was found under. Built-in readers assign the field
 * only after the value has passed its checks, and otherwise return false with a message and a
 * pointer to the offending element.
 */
#include <engine/math/Color.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <engine/resources/FieldConverters.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace engine {

namespace {

using nlohmann::json;

// Does not touch error on success, so callers look at it only after a false result.
bool ReadDouble(const json& value, double& out, FieldReadError& error) {
    if (!value.is_number()) {
        error = {"", "expected a number, got " + FieldConverters::Describe(value)};
        return false;
    }
    out = value.get<double>();
    if (!std::isfinite(out)) {
        error = {"", "expected a finite number, got " + FieldConverters::Describe(value)};
        return false;
    }
    return true;
}

bool ReadFloat(const json& value, float& out, FieldReadError& error) {
    double number = 0.0;
    if (!ReadDouble(value, number, error)) {
        return false;
    }
    // Checked while still a double, since converting a value beyond the float range is undefined.
    // 1e39 is refused here, while a tiny 1e-50 passes and becomes 0.
    if (std::abs(number) > std::numeric_limits<float>::max()) {
        error = {"", "number " + FieldConverters::Describe(value) + " is too large for a float"};
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

// The shortest decimal that reads back as the same float: 0.1f is written 0.1, not 0.10000000149.
json FloatToJson(float value) {
    // Whole numbers as integers ("2", not "2.0"), and no "-0".
    if (value == std::trunc(value) && std::abs(value) < 1e9f) {
        return static_cast<long long>(value);
    }
    // Widening 0.1f directly would keep its float rounding error as extra digits. Printing it as a
    // float gives "0.1", and parsing that as a double gives the value JSON prints as 0.1.
    char text[32];
    auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    if (failure != std::errc{}) {
        // The plain widening still reads back as the same float, only with more digits.
        return static_cast<double>(value);
    }
    double widened = 0.0;
    std::from_chars(text, end, widened);
    return widened;
}

bool ReadFloats(const json& value, float* out, std::size_t count, const char* what, FieldReadError& error) {
    if (!value.is_array() || value.size() != count) {
        error = {"", std::string("expected ") + what + ", got " + FieldConverters::Describe(value)};
        return false;
    }
    // Room for four numbers, so count must not exceed 4. Parsing goes here first so that a bad
    // third element does not leave two new values in out.
    float parsed[4] = {};
    for (std::size_t i = 0; i < count; ++i) {
        if (!ReadFloat(value[i], parsed[i], error)) {
            // Plain assignment is enough, because ReadFloat reports its errors with an empty
            // pointer. A bad second element gives "/1".
            error.pointer = "/" + std::to_string(i);
            return false;
        }
    }
    std::copy(parsed, parsed + count, out);
    return true;
}

void WriteFloats(const float* values, std::size_t count, json& out) {
    out = json::array();
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(FloatToJson(values[i]));
    }
}

// Nothing checks the cast: T must be the type the field really has, which holds when the converter
// was found by that field's own typeid.
template <typename T>
const T& As(const void* field) {
    return *static_cast<const T*>(field);
}
template <typename T>
T& As(void* field) {
    return *static_cast<T*>(field);
}

// Fills the table passed in and must not call Table() or Register, because it runs while Table()'s
// static is still being built.
void RegisterBuiltIns(std::unordered_map<std::type_index, FieldConverter>& table) {
    // Each call makes two entries, one for T and one for std::vector<T>. Lists of lists are not
    // covered.
    auto add = [&table]<typename T>(FieldConverter converter) {
        table[typeid(T)] = converter;
        // Lists of built-in types, through the same element converter.
        FieldConverter list;
        // The element converter is captured by value, as the parameter is gone by the time the
        // list converter runs.
        list.read = [converter](const json& value, void* field, FieldReadError& error) {
            if (!value.is_array()) {
                error = {"", "expected a list, got " + FieldConverters::Describe(value)};
                return false;
            }
            std::vector<T> items;
            items.reserve(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Each element is read into a local T and then moved in. That also suits
                // std::vector<bool>, whose packed elements have no address to pass as a field.
                T item{};
                if (!converter.read(value[i], &item, error)) {
                    // The index goes in front of what the element reported: a bad y in the third
                    // Vector2 arrives as "/1" and becomes "/2/1".
                    error.pointer = "/" + std::to_string(i) + error.pointer;
                    return false;
                }
                items.push_back(std::move(item));
            }
            As<std::vector<T>>(field) = std::move(items);
            return true;
        };
        list.write = [converter](const void* field, json& out) {
            out = json::array();
            for (const T& item : As<std::vector<T>>(field)) {
                json element;
                converter.write(&item, element);
                out.push_back(std::move(element));
            }
        };
        table[typeid(std::vector<T>)] = list;
    };

    add.operator()<bool>({[](const json& value, void* field, FieldReadError& error) {
                              if (!value.is_boolean()) {
                                  error = {"", "expected true or false, got " + FieldConverters::Describe(value)};
                                  return false;
                              }
                              As<bool>(field) = value.get<bool>();
                              return true;
                          },
                          [](const void* field, json& out) { out = As<bool>(field); }});
    // Accepts 3 and 3.0 alike, and refuses 3.5. A value that is no number, or not finite, gets the
    // whole-number message too, replacing the one from ReadDouble.
    add.operator()<int>({[](const json& value, void* field, FieldReadError& error) {
                             double number = 0.0;
                             if (!value.is_number() || !ReadDouble(value, number, error) ||
                                 number != std::floor(number)) {
                                 error = {"", "expected a whole number, got " + FieldConverters::Describe(value)};
                                 return false;
                             }
                             // A double holds every int exactly, so the comparison has no
                             // rounding, and it comes before the conversion, which would otherwise
                             // go wrong for a value such as 3000000000.
                             if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                                 error = {"", "number " + FieldConverters::Describe(value) + " is out of range"};
                                 return false;
                             }
                             As<int>(field) = value.is_number_integer() ? value.get<int>() : static_cast<int>(number);
                             return true;
                         },
                         [](const void* field, json& out) { out = As<int>(field); }});
    add.operator()<float>({[](const json& value, void* field, FieldReadError& error) {
                               return ReadFloat(value, As<float>(field), error);
                           },
                           [](const void* field, json& out) { out = FloatToJson(As<float>(field)); }});
    // Doubles are written as they are, without FloatToJson, so a whole 2 comes out as 2.0 where a
    // float field gives 2.
    add.operator()<double>({[](const json& value, void* field, FieldReadError& error) {
                                return ReadDouble(value, As<double>(field), error);
                            },
                            [](const void* field, json& out) { out = As<double>(field); }});
    add.operator()<std::string>({[](const json& value, void* field, FieldReadError& error) {
                                     if (!value.is_string()) {
                                         error = {"", "expected a string, got " + FieldConverters::Describe(value)};
                                         return false;
                                     }
                                     As<std::string>(field) = value.get<std::string>();
                                     return true;
                                 },
                                 [](const void* field, json& out) { out = As<std::string>(field); }});
    add.operator()<Vector2>({[](const json& value, void* field, FieldReadError& error) {
                                 Vector2& v = As<Vector2>(field);
                                 float parsed[2];
                                 if (!ReadFloats(value, parsed, 2, "[x, y]", error)) {
                                     return false;
                                 }
                                 v = {parsed[0], parsed[1]};
                                 return true;
                             },
                             [](const void* field, json& out) {
                                 const Vector2& v = As<Vector2>(field);
                                 const float values[2] = {v.x, v.y};
                                 WriteFloats(values, 2, out);
                             }});
    add.operator()<Vector3>({[](const json& value, void* field, FieldReadError& error) {
                                 float parsed[3];
                                 if (!ReadFloats(value, parsed, 3, "[x, y, z]", error)) {
                                     return false;
                                 }
                                 As<Vector3>(field) = {parsed[0], parsed[1], parsed[2]};
                                 return true;
                             },
                             [](const void* field, json& out) {
                                 const Vector3& v = As<Vector3>(field);
                                 const float values[3] = {v.x, v.y, v.z};
                                 WriteFloats(values, 3, out);
                             }});
    // The scalar part w comes last, in reading and in writing.
    add.operator()<Quaternion>({[](const json& value, void* field, FieldReadError& error) {
                                    float parsed[4];
                                    if (!ReadFloats(value, parsed, 4, "[x, y, z, w]", error)) {
                                        return false;
                                    }
                                    As<Quaternion>(field) = {parsed[0], parsed[1], parsed[2], parsed[3]};
                                    return true;
                                },
                                [](const void* field, json& out) {
                                    const Quaternion& q = As<Quaternion>(field);
                                    const float values[4] = {q.x, q.y, q.z, q.w};
                                    WriteFloats(values, 4, out);
                                }});
    add.operator()<Color>({[](const json& value, void* field, FieldReadError& error) {
                               if (value.is_string()) {
                                   const std::string& text = value.get_ref<const std::string&>();
                                   // Text without a leading # is refused before FromHex sees it,
                                   // and gets the same message as a malformed code.
                                   std::optional<Color> parsed =
                                       text.starts_with('#') ? Color::FromHex(text) : std::nullopt;
                                   if (!parsed) {
                                       error = {"", "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " +
                                                        FieldConverters::Describe(value)};
                                       return false;
                                   }
                                   As<Color>(field) = *parsed;
                                   return true;
                               }
                               // Alpha starts at 1 and ReadFloats copies only count numbers, so
                               // [1, 0, 0] gives 1, 0, 0, 1.
                               float parsed[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                               // Anything but a list of three is read as four, so wrong lengths
                               // and other JSON types fail inside ReadFloats with the message for
                               // colours.
                               std::size_t count = value.is_array() && value.size() == 3 ? 3 : 4;
                               if (!ReadFloats(value, parsed, count, "[r, g, b, a] or \"#rrggbb\"", error)) {
                                   return false;
                               }
                               As<Color>(field) = {parsed[0], parsed[1], parsed[2], parsed[3]};
                               return true;
                           },
                           [](const void* field, json& out) {
                               // Written as four numbers even if it was read from a hex string or
                               // from three numbers.
                               const Color& c = As<Color>(field);
                               const float values[4] = {c.r, c.g, c.b, c.a};
                               WriteFloats(values, 4, out);
                           }});
}

std::unordered_map<std::type_index, FieldConverter>& Table() {
    // Built on the first call, so Register also works from static initialisers in other source
    // files, whatever order they run in.
    static std::unordered_map<std::type_index, FieldConverter> table = [] {
        std::unordered_map<std::type_index, FieldConverter> built;
        RegisterBuiltIns(built);
        return built;
    }();
    return table;
}

} // namespace

// A second registration replaces the first, built-in types included. Only the given type is
// entered: a list of it needs its own registration.
void FieldConverters::Register(std::type_index type, FieldConverter converter) {
    Table()[type] = std::move(converter);
}

// Null means the type has no converter. The pointer stays valid as the table grows, since
// unordered_map does not move its elements and nothing here erases them; registering the type
// again changes the converter it points to.
const FieldConverter* FieldConverters::Find(std::type_index type) {
    auto& table = Table();
    auto found = table.find(type);
    return found != table.end() ? &found->second : nullptr;
}

std::string FieldConverters::Describe(const json& value) {
    constexpr std::size_t kLongest = 40;
    // One line without indentation, for use inside messages. Invalid UTF-8 is replaced, because
    // the default handling would throw while an error is being reported.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kLongest) {
        text = text.substr(0, kLongest) + "...";
    }
    return text;
}

bool FieldConverters::IsArray(const json& value) {
    return value.is_array();
}

// Follows the JSON library: null has size 0, a single number or string 1, and an object its member
// count. Ask IsArray first when a list is meant.
std::size_t FieldConverters::Size(const json& value) {
    return value.size();
}

// Throws if the index is past the end or the value is not an array.
const json& FieldConverters::At(const json& array, std::size_t index) {
    return array.at(index);
}

void FieldConverters::MakeArray(json& out) {
    out = json::array();
}

// The new element is null until the caller fills it. The reference holds only until the next
// Append, which may move the elements. A null value passed in becomes an array first.
json& FieldConverters::Append(json& array) {
    array.push_back(nullptr);
    return array.back();
}

} // namespace engine
