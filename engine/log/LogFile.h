#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The game's log file in the data folder: every line the log writes, whatever the console shows, with its time
// and level. Each start keeps the last runs' files as "halvane.1.log" and "halvane.2.log"; a file that grows
// past kMaxBytes moves aside the same way, so the log never takes more than three times that.
class LogFile {
public:
    static constexpr std::string_view kFileName = "halvane.log";
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;
    // Older copies kept beside the current file.
    static constexpr int kOlderCopies = 2;

    // Starts logging into `folder` (closing a file already open). False, with the reason, when the file cannot
    // be opened; the game then logs to the console only.
    static bool Open(const std::filesystem::path& folder, std::string* reason = nullptr);
    static void Close();
    static bool IsOpen();
    static std::filesystem::path Path();
    // The path of an older copy (1: the last run).
    static std::filesystem::path OlderCopy(const std::filesystem::path& folder, int age);

    // One line, as the log hands it over (already without its newline).
    static void Write(std::string_view level, std::string_view message);
};

} // namespace engine
