#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace track {
class MasterTrackBuilder;
}

namespace tools {

struct LoadedTrack {
    // The track resource as the file describes it (a template, never awake).
    engine::GameObject* resource = nullptr;
    // A live copy of it, ready to build.
    engine::GameObject* root = nullptr;
    double loadMilliseconds = 0.0;
};

// Reads a track file into the current world with the race's layers named and the track components
// registered, and checks its structure; nothing, after error lines naming the file, when it cannot be
// read, parsed or used.
std::optional<LoadedTrack> LoadTrack(const std::string& file);
// The track objects a race builds (MasterTrackBuilders tagged "racetrack"), in hierarchy order.
std::vector<track::MasterTrackBuilder*> RaceTracks(engine::GameObject& root);

} // namespace tools
