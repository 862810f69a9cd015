#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// How analytics run on this machine. The API key comes from the environment (HALVANE_ANALYTICS_KEY) or from
// the settings file in the data folder, never from the code; "analytics=off" (in the file, or
// HALVANE_ANALYTICS=off) records nothing at all.
//
// The settings file holds "name=value" lines; blank lines and lines starting with '#' are skipped:
//     analytics_key=0123456789abcdef0123456789abcdef
//     analytics=off
struct AnalyticsSettings {
    static constexpr const char* kFileName = "settings.cfg";
    static constexpr const char* kKeyVariable = "HALVANE_ANALYTICS_KEY";
    static constexpr const char* kSwitchVariable = "HALVANE_ANALYTICS";

    bool enabled = true;
    // Empty when no key is set, or the one set is not 32 hexadecimal characters.
    std::string apiKey;
    // Where the events file goes; empty keeps events in memory only.
    std::filesystem::path dataFolder;

    using Environment = std::function<std::optional<std::string>(std::string_view name)>;
    // The environment wins over the file. A key of the wrong form is dropped with a warning that does not
    // repeat it.
    static AnalyticsSettings Read(const std::filesystem::path& dataFolder, const Environment& environment);
    static bool IsWellFormedKey(std::string_view key);
};

} // namespace game
