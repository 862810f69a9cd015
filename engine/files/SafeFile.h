#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reading and writing the files the game keeps for itself (caches, its event log, its settings) so that nothing
// planted under their names can redirect or stall it: a symbolic link is never followed (unless asked, for files
// the player chose), a FIFO or device is never waited on, and only regular files are read or written.
class SafeFile {
public:
    struct ReadOptions {
        // Refuse files larger than this.
        std::size_t maxBytes = 64u * 1024u * 1024u;
        // Follow a link in the last component of the name (for files the player or the assets name).
        bool followLinks = false;
    };

    // The bytes of the regular file at `file`; nothing, with `problem` saying why when given, for anything else
    // (missing, a link, a FIFO, a folder, too large, unreadable).
    static std::optional<std::string> Read(const std::filesystem::path& file, const ReadOptions& options,
                                           std::string* problem = nullptr);
    static std::optional<std::string> Read(const std::filesystem::path& file, std::string* problem = nullptr) {
        return Read(file, ReadOptions{}, problem);
    }

    // Replaces `file` with `bytes`: written whole to a new file beside it (made exclusively, then given `mode`) and
    // renamed over it. A link, FIFO or device under the name is replaced, never written through, and a write that
    // fails (a full disk) leaves what was there and no partial file. Throws std::runtime_error naming the file.
    static void Replace(const std::filesystem::path& file, std::string_view bytes, unsigned mode = 0600);

    // Appends `bytes` to the regular file at `file`, made (mode 0600) when missing. A link or special file under
    // the name is removed and a regular file made in its place; a folder there is left alone. False, with `problem`
    // set when given, when the bytes could not all be written.
    static bool Append(const std::filesystem::path& file, std::string_view bytes, std::string* problem = nullptr);

    // The size of the regular file at `file` (links not followed); nothing for anything else.
    static std::optional<std::uintmax_t> RegularFileSize(const std::filesystem::path& file);
};

} // namespace engine
