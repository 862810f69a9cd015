#include <game/GameExit.h>

namespace game {

namespace {
std::optional<int> requested;
} // namespace

void GameExit::Request(int exitCode) {
    // The first reason to stop is the one reported.
    if (!requested) {
        requested = exitCode;
    }
}

std::optional<int> GameExit::RequestedCode() {
    return requested;
}

void GameExit::Reset() {
    requested.reset();
}

} // namespace game
