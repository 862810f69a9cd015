#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// A problem reading, editing or writing a track file; the caller names the file before the message.
class TrackFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a track file, edited one object at a time so that a command changes nothing else in
// it: an edited object's text is replaced by the object written in the file's own layout (its indent
// unit, at the object's depth), and every other byte stays as it was.
class TrackFileText {
public:
    // Throws TrackFileError when the file cannot be read or is not JSON.
    static TrackFileText Read(const std::filesystem::path& file);

    // The object reached from the root through "children" lists by these indices (the sibling indices
    // of the loaded objects, which keep the file's order). Throws TrackFileError when there is none.
    nlohmann::ordered_json Object(const std::vector<int>& childIndices) const;
    void ReplaceObject(const std::vector<int>& childIndices, const nlohmann::ordered_json& object);

    const std::string& text() const { return _text; }
    const std::filesystem::path& file() const { return _file; }
    // The whole text, written to a temporary file beside the track and renamed over it, so that a
    // failure leaves the old file intact. Throws TrackFileError.
    void Write() const;

    // `text` written in the layout of python's json.dump(indent = indentUnit), the shipped tracks' layout.
    static std::string Dump(const nlohmann::ordered_json& value, int indentUnit);

private:
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    Range Find(const std::vector<int>& childIndices) const;

    std::filesystem::path _file;
    std::string _text;
    int _indentUnit = 1;
};

} // namespace tools
