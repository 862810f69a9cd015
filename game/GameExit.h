#pragma once

#include <optional>

namespace game {

// The game asks the program to stop through here (the game data could not be read); the program's frame
// loop checks after every frame and returns the code.
class GameExit {
public:
    static void Request(int exitCode);
    static std::optional<int> RequestedCode();
    static void Reset();
};

} // namespace game
