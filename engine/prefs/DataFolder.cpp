/*
 * Picks the folder for the player's files and makes it ready. Resolve only works out a path,
 * taking the first source that names one, and creates nothing on disk; Create makes the folder,
 * and Prepare runs the two in that order. Variables are read through a lookup passed in by the
 * caller, so the choice can be tried without touching the real environment.
 */
#include <engine/prefs/DataFolder.h>

#include <fmt/core.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {

std::optional<std::string> DataFolder::ProcessEnvironment(std::string_view name) {
    // The copy supplies the terminating null that getenv needs and a string_view may lack.
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::filesystem::path DataFolder::Resolve(std::string_view dataDirOption, const Environment& lookup) {
    auto environment = [&](std::string_view name) -> std::optional<std::string> {
        std::optional<std::string> value = lookup(name);
        // A variable set to nothing counts as unset, so the search moves on to the next source.
        return value && !value->empty() ? value : std::nullopt;
    };
    auto chosen = [&]() -> std::filesystem::path {
        if (!dataDirOption.empty()) {
            return std::filesystem::path(dataDirOption);
        }
        if (auto overridden = environment("HALVANE_DATA_DIR")) {
            return *overridden;
        }
        // A relative value is skipped, not an error: with XDG_DATA_HOME=data and HOME=/home/p the
        // result is /home/p/.local/share/halvane.
        if (auto xdg = environment("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
            return std::filesystem::path(*xdg) / "halvane";
        }
        if (auto home = environment("HOME")) {
            return std::filesystem::path(*home) / ".local" / "share" / "halvane";
        }
        throw DataFolderError("cannot find the data folder: HOME is not set (pass --data-dir or set HALVANE_DATA_DIR)");
    }();
    // Relative choices start from the current directory: "saves/../data" run in /games gives
    // /games/data.
    return std::filesystem::absolute(chosen).lexically_normal();
}

void DataFolder::Create(const std::filesystem::path& folder) {
    // "/saves/halvane/" names the same folder as "/saves/halvane".
    const std::filesystem::path target = folder.filename().empty() ? folder.parent_path() : folder;
    std::error_code error;
    // Only the parents are made here; the last folder is left to mkdir, which sets its mode as it
    // creates it.
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        throw DataFolderError(fmt::format("data folder {0}: cannot create it: {1}", folder.string(), error.message()));
    }
    // The player's own: nobody else may list or read what the game keeps there.
    if (::mkdir(target.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        throw DataFolderError(
            fmt::format("data folder {0}: cannot create it: {1}", folder.string(), std::strerror(errno)));
    }
    // EEXIST is let through above, and a plain file of that name causes it too, so the kind is
    // checked here.
    if (!std::filesystem::is_directory(folder, error)) {
        throw DataFolderError(fmt::format("data folder {0}: exists but is not a folder", folder.string()));
    }
}

std::filesystem::path DataFolder::Prepare(std::string_view dataDirOption, const Environment& environment) {
    std::filesystem::path folder = Resolve(dataDirOption, environment);
    Create(folder);
    return folder;
}

} // namespace engine
