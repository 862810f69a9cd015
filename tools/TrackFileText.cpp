#include "TrackFileText.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace tools {

namespace {

using nlohmann::ordered_json;

// Walks the JSON text without building it, to find where a value begins and ends. The text has
// already been parsed successfully, so it is well-formed.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _text(text) {}

    std::size_t pos = 0;

    void SkipSpace() {
        while (pos < _text.size() &&
               (_text[pos] == ' ' || _text[pos] == '\n' || _text[pos] == '\r' || _text[pos] == '\t')) {
            ++pos;
        }
    }
    char Peek() {
        SkipSpace();
        return pos < _text.size() ? _text[pos] : '\0';
    }
    // The raw text of a string (escapes left as they are), the cursor after its closing quote.
    std::string_view String() {
        SkipSpace();
        const std::size_t start = ++pos;
        while (pos < _text.size() && _text[pos] != '"') {
            pos += _text[pos] == '\\' ? 2 : 1;
        }
        return _text.substr(start, pos++ - start);
    }
    void SkipValue() {
        const char c = Peek();
        if (c == '"') {
            String();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++pos;
            if (Peek() == close) {
                ++pos;
                return;
            }
            while (true) {
                if (c == '{') {
                    String();
                    Expect(':');
                }
                SkipValue();
                if (Peek() == ',') {
                    ++pos;
                    continue;
                }
                Expect(close);
                return;
            }
        } else {
            while (pos < _text.size() && std::string_view(",}] \n\r\t").find(_text[pos]) == std::string_view::npos) {
                ++pos;
            }
        }
    }
    void Expect(char c) {
        if (Peek() == c) {
            ++pos;
        }
    }
    // From the start of an object: the cursor at the value of `key`; false when it has none.
    bool EnterMember(std::string_view key) {
        Expect('{');
        if (Peek() == '}') {
            return false;
        }
        while (true) {
            const std::string_view name = String();
            Expect(':');
            if (name == key) {
                SkipSpace();
                return true;
            }
            SkipValue();
            if (Peek() != ',') {
                return false;
            }
            ++pos;
        }
    }
    // From the start of an array: the cursor at element `index`; false when it is shorter.
    bool EnterElement(int index) {
        Expect('[');
        if (Peek() == ']') {
            return false;
        }
        for (int i = 0; i < index; ++i) {
            SkipValue();
            if (Peek() != ',') {
                return false;
            }
            ++pos;
        }
        SkipSpace();
        return true;
    }

private:
    std::string_view _text;
};

// The indent unit of a pretty-printed file: the spaces before the first key on its second line; -1
// for a file on one line.
int IndentUnit(const std::string& text) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos || newline + 1 >= text.size()) {
        return -1;
    }
    const std::size_t first = text.find_first_not_of(' ', newline + 1);
    return first == std::string::npos ? 1 : static_cast<int>(first - newline - 1);
}

// A float as python's repr writes it: the shortest digits that read back as the same number, in fixed
// notation from 1e-4 up to 1e16 and with an exponent of at least two digits outside that range.
std::string PythonFloat(double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = std::stoi(scientific.substr(e + 1));
    std::string sign;
    if (mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    const int count = static_cast<int>(digits.size());
    const int point = exponent + 1; // digits are 0.d1d2... × 10^point
    if (point <= -4 || point > 16) {
        std::string text = sign + digits.substr(0, 1);
        if (count > 1) {
            text += "." + digits.substr(1);
        }
        const int shown = point - 1;
        const std::string magnitude = std::to_string(shown < 0 ? -shown : shown);
        return text + (shown < 0 ? "e-" : "e+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
    }
    if (point <= 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    }
    if (point >= count) {
        return sign + digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
    }
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
}

// Written as python's json.dump(value, indent=indentUnit) writes it (a negative unit: on one line with
// its default separators), non-ASCII characters escaped.
void Print(const ordered_json& value, int indentUnit, int depth, std::string& out) {
    const bool pretty = indentUnit >= 0;
    auto newline = [&](int level) {
        if (pretty) {
            out += '\n';
            out.append(static_cast<std::size_t>(indentUnit * level), ' ');
        }
    };
    if (value.is_object() && !value.empty()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += first ? "" : (pretty ? "," : ", ");
            first = false;
            newline(depth + 1);
            out += ordered_json(key).dump(-1, ' ', true) + ": ";
            Print(item, indentUnit, depth + 1, out);
        }
        newline(depth);
        out += '}';
    } else if (value.is_array() && !value.empty()) {
        out += '[';
        bool first = true;
        for (const ordered_json& item : value) {
            out += first ? "" : (pretty ? "," : ", ");
            first = false;
            newline(depth + 1);
            Print(item, indentUnit, depth + 1, out);
        }
        newline(depth);
        out += ']';
    } else if (value.is_number_float()) {
        out += PythonFloat(value.get<double>());
    } else {
        out += value.dump(-1, ' ', true);
    }
}

} // namespace

std::string TrackFileText::Dump(const ordered_json& value, int indentUnit) {
    std::string out;
    Print(value, indentUnit, 0, out);
    return out;
}

TrackFileText TrackFileText::Read(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw TrackFileError("cannot be read");
    }
    std::stringstream text;
    text << stream.rdbuf();
    TrackFileText result;
    result._file = file;
    result._text = text.str();
    if (!ordered_json::accept(result._text)) {
        throw TrackFileError("is not valid JSON");
    }
    result._indentUnit = IndentUnit(result._text);
    return result;
}

TrackFileText::Range TrackFileText::Find(const std::vector<int>& childIndices) const {
    Scanner scanner(_text);
    for (int index : childIndices) {
        if (scanner.Peek() != '{' || !scanner.EnterMember("children") || scanner.Peek() != '[' ||
            !scanner.EnterElement(index)) {
            throw TrackFileError("the object tree has no child " + std::to_string(index) +
                                 " where the loaded track has one");
        }
    }
    Range range;
    range.begin = scanner.pos;
    scanner.SkipValue();
    range.end = scanner.pos;
    return range;
}

ordered_json TrackFileText::Object(const std::vector<int>& childIndices) const {
    const Range range = Find(childIndices);
    return ordered_json::parse(std::string_view(_text).substr(range.begin, range.end - range.begin));
}

void TrackFileText::ReplaceObject(const std::vector<int>& childIndices, const ordered_json& object) {
    const Range range = Find(childIndices);
    std::string replacement = Dump(object, _indentUnit);
    if (_indentUnit >= 0) {
        // Every line after the first moves to the object's own depth.
        const std::size_t lineStart = _text.rfind('\n', range.begin);
        const std::size_t column = lineStart == std::string::npos ? range.begin : range.begin - lineStart - 1;
        const std::string margin(column, ' ');
        std::string indented;
        for (char c : replacement) {
            indented += c;
            if (c == '\n') {
                indented += margin;
            }
        }
        replacement = std::move(indented);
    }
    _text.replace(range.begin, range.end - range.begin, replacement);
}

void TrackFileText::Write() const {
    const std::filesystem::path temporary =
        _file.parent_path() / ("." + _file.filename().string() + ".tmp" + std::to_string(::getpid()));
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << _text;
        stream.flush();
        if (!stream) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw TrackFileError("cannot write " + temporary.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, _file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw TrackFileError("cannot replace the file: " + error.message());
    }
}

} // namespace tools
