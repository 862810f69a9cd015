/*
 * Gathers the analytics switch and API key from environment variables and a small key=value file
 * in the data folder. Read asks the environment first and falls back to the file for each setting
 * separately. Analytics stays enabled unless a value plainly says off, and a key is accepted only
 * after its format has been checked.
 */
#include <engine/files/SafeFile.h>
#include <engine/log/Log.h>
#include <game/AnalyticsSettings.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace game {

namespace {

// Spaces inside the text stay. Dropping '\r' lets files with Windows line endings work, as getline
// removes just the '\n'.
std::string Trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

std::map<std::string, std::string> ReadSettingsFile(const std::filesystem::path& file) {
    std::map<std::string, std::string> values;
    // The player's own file, so a link is followed; but a FIFO or device there must not stall the start.
    engine::SafeFile::ReadOptions options;
    options.maxBytes = 1024 * 1024;
    options.followLinks = true;
    // A file that cannot be read counts as empty, which leaves the defaults in place.
    std::istringstream stream(engine::SafeFile::Read(file, options).value_or(std::string()));
    std::string line;
    while (std::getline(stream, line)) {
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        auto equals = trimmed.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string_view view(trimmed);
        // Splits at the first '=', so "a = b=c" stores "b=c" under "a". A repeated name keeps its
        // last value.
        values[Trim(view.substr(0, equals))] = Trim(view.substr(equals + 1));
    }
    return values;
}

// Ignores case; an unknown word counts as on. The unsigned char parameter matters, since tolower
// is undefined for negative values other than EOF.
bool IsOff(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value == "off" || value == "0" || value == "false" || value == "no";
}

} // namespace

bool AnalyticsSettings::IsWellFormedKey(std::string_view key) {
    return key.size() == 32 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

AnalyticsSettings AnalyticsSettings::Read(const std::filesystem::path& dataFolder, const Environment& environment) {
    AnalyticsSettings settings;
    settings.dataFolder = dataFolder;
    std::map<std::string, std::string> file;
    if (!dataFolder.empty()) {
        file = ReadSettingsFile(dataFolder / kFileName);
    }

    std::optional<std::string> switchValue = environment ? environment(kSwitchVariable) : std::nullopt;
    // The file is consulted only when the variable is unset: "on" in the environment beats "off"
    // in the file.
    if (!switchValue && file.contains("analytics")) {
        switchValue = file["analytics"];
    }
    settings.enabled = !(switchValue && IsOff(*switchValue));

    std::optional<std::string> key = environment ? environment(kKeyVariable) : std::nullopt;
    if (!key && file.contains("analytics_key")) {
        key = file["analytics_key"];
    }
    if (key && !key->empty()) {
        // A malformed key from the environment is dropped with a warning, without trying the
        // file's key instead.
        if (IsWellFormedKey(*key)) {
            settings.apiKey = *key;
        } else {
            engine::Log::Warning("Product analytics: the API key set is not 32 hexadecimal characters; it is ignored");
        }
    }
    return settings;
}

} // namespace game
