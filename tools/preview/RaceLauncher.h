#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace preview {

// Starts a race on the previewed track in the game, in its own window with AI ships, and tells when it
// is over. The game runs as a child program (no shell: the track's name is one argument, whatever it holds)
// on a data folder of the preview's own, so that a test race neither touches the player's progress nor
// waits for a game that is already open.
class RaceLauncher {
public:
    // The assets folder a track file belongs to: the folder above "Tracks/"; empty when the file is not
    // in a Tracks folder (the game finds its tracks by name there).
    static std::filesystem::path AssetsFolderOf(const std::filesystem::path& trackFile);
    // `halvane` beside this program's build (../app/halvane from tools/), or `game` when given.
    static std::filesystem::path GameProgram(const std::string& game);

    RaceLauncher() = default;
    ~RaceLauncher();
    RaceLauncher(const RaceLauncher&) = delete;
    RaceLauncher& operator=(const RaceLauncher&) = delete;

    // Starts the race, from the grid or, when `startAt` is a place ("PIECE:DISTANCE"), from there; false with
    // `error` set when it cannot.
    bool Start(const std::filesystem::path& game, const std::filesystem::path& trackFile, const std::string& startAt,
               std::string& error);
    // The game's command line for that race (the program first).
    static std::vector<std::string> Arguments(const std::filesystem::path& game, const std::filesystem::path& trackFile,
                                              const std::filesystem::path& assets,
                                              const std::filesystem::path& dataFolder, const std::string& startAt);
    // Whether the race started last is still running (reaps it once it is over).
    bool Running();
    // How the race that ended last ended: its exit code, or -1 when it was killed (or none has ended).
    int lastExitCode() const { return _lastExitCode; }

private:
    int _pid = -1;
    int _lastExitCode = -1;
    std::filesystem::path _dataFolder;
};

} // namespace preview
