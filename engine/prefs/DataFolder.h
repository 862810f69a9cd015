#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The folder that holds the player's files (preferences, the analytics log).
class DataFolder {
public:
    // Looks up an environment variable; unset and empty both read as no value.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    // The folder named by the --data-dir option (empty: not given), else by HALVANE_DATA_DIR, else
    // $XDG_DATA_HOME/halvane (only when absolute, as the XDG rules ask), else $HOME/.local/share/halvane. The
    // result is absolute. Throws DataFolderError when none of them names a folder.
    static std::filesystem::path Resolve(std::string_view dataDirOption,
                                         const Environment& environment = ProcessEnvironment);
    // Makes the folder (mode 0700: the player's alone) and its missing parents; throws DataFolderError naming the
    // folder and the reason. A folder that exists keeps its mode.
    static void Create(const std::filesystem::path& folder);
    // Resolve, then Create.
    static std::filesystem::path Prepare(std::string_view dataDirOption,
                                         const Environment& environment = ProcessEnvironment);

    static std::optional<std::string> ProcessEnvironment(std::string_view name);
};

class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
