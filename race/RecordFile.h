#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace race {

// The files the game keeps of the player's records and ghosts, in the data folder. A write is either all there or
// not at all, also after a crash or a power cut in the middle of it: the bytes go to a new file beside the old one,
// reach the disk, and are then renamed over it. Nothing planted under the names (a link, a FIFO, a folder) is
// followed or waited on.
class RecordFile {
public:
    // The bytes of the regular file at `file`, at most `maxBytes` of them. Nothing when the file is missing (then
    // `problem` stays empty) or is not a readable regular file within the limit (then `problem` says why).
    static std::optional<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& problem);

    // Replaces `file` with `bytes` durably (see above), making its folder if needed. False, with `problem` naming the
    // file and the reason, when it could not; the file then holds what it held before.
    static bool Write(const std::filesystem::path& file, std::string_view bytes, std::string& problem);

    // Moves a damaged file out of the way under a name of its own beside it ("<name>.damaged-<n>"), so that a new
    // one can be written while the old bytes stay for whoever wants to look. The new name, or empty when it failed.
    static std::filesystem::path KeepAside(const std::filesystem::path& file, std::string_view why);
};

} // namespace race
