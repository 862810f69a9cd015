/*
 * Runs the game as a child process and follows that one child by its process id. Start refuses
 * while a race runs, finds the assets folder, makes the data folder on first use, and then spawns
 * the command line that Arguments builds. Running is the one place that collects an ended child,
 * stores its exit code and clears the id, so lastExitCode() learns of an ended race only through a
 * call to it.
 */
#include "RaceLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

extern char** environ;

namespace preview {

// The path is made absolute first, because a bare file name has no parent folder to inspect.
// /a/Tracks/x.json gives /a; the folder name must match exactly, case included.
std::filesystem::path RaceLauncher::AssetsFolderOf(const std::filesystem::path& trackFile) {
    const std::filesystem::path folder = std::filesystem::absolute(trackFile).parent_path();
    return folder.filename() == "Tracks" ? folder.parent_path() : std::filesystem::path{};
}

// From /b/tools/preview the two parent steps reach /b, which gives /b/app/halvane. When the link
// cannot be read the bare name remains, and posix_spawn takes that relative to the working
// directory, without searching PATH.
std::filesystem::path RaceLauncher::GameProgram(const std::string& game) {
    if (!game.empty()) {
        return game;
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("halvane") : self.parent_path().parent_path() / "app" / "halvane";
}

RaceLauncher::~RaceLauncher() {
    // A race still running keeps its window and its folder; the preview closing does not take it down.
    if (!Running() && !_dataFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_dataFolder, ignored);
    }
}

std::vector<std::string> RaceLauncher::Arguments(const std::filesystem::path& game,
                                                 const std::filesystem::path& trackFile,
                                                 const std::filesystem::path& assets,
                                                 const std::filesystem::path& dataFolder, const std::string& startAt) {
    std::vector<std::string> words{game.string(), "--race",     trackFile.stem().string(), "--assets", assets.string(),
                                   "--dev",       "--data-dir", dataFolder.string()};
    if (!startAt.empty()) {
        words.insert(words.end(), {"--start-at", startAt});
    }
    return words;
}

bool RaceLauncher::Start(const std::filesystem::path& game, const std::filesystem::path& trackFile,
                         const std::string& startAt, std::string& error) {
    if (Running()) {
        error = "a race is already running";
        return false;
    }
    const std::filesystem::path assets = AssetsFolderOf(trackFile);
    if (assets.empty()) {
        error = trackFile.string() + ": a race needs the track in a Tracks folder of an assets folder";
        return false;
    }
    if (_dataFolder.empty()) {
        // Made by mkdtemp: a fresh folder only this user can enter, kept for the races of this preview.
        std::error_code noTemp;
        std::string pattern = (std::filesystem::temp_directory_path(noTemp) / "halvane-preview-race-XXXXXX").string();
        if (noTemp || mkdtemp(pattern.data()) == nullptr) {
            error = "no folder for the race's progress in the temporary folder: " + std::string(std::strerror(errno));
            return false;
        }
        // Set only once the folder exists, so a failed attempt is tried again at the next Start.
        _dataFolder = pattern;
    }
    std::vector<std::string> words = Arguments(game, trackFile, assets, _dataFolder, startAt);
    std::vector<char*> argv;
    // argv points into the strings of words, so the vector must stay alive and unchanged until the
    // spawn returns.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (const int failed = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); failed != 0) {
        error = "cannot start " + game.string() + ": " + std::strerror(failed);
        return false;
    }
    _pid = pid;
    return true;
}

bool RaceLauncher::Running() {
    if (_pid <= 0) {
        return false;
    }
    int status = 0;
    const pid_t done = waitpid(_pid, &status, WNOHANG);
    if (done == 0) {
        return true;
    }
    // A child ended by a signal or a failed wait gives -1; a normal exit with status 3 gives 3.
    _lastExitCode = done == _pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The system may reuse the id of a collected child, so it must not be waited on again.
    _pid = -1;
    return false;
}

} // namespace preview
