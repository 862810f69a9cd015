#pragma once

#include <filesystem>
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

// While a command runs on a track file in an assets tree of its own (".../Tracks/<id>.json"), the
// resources it names (its baked bodies, "Tracks/<id>/<object>.glb") are looked up in that tree, so that
// a designer's copy of a track sees its own bakes; elsewhere the game's assets folder stays in use.
class AssetsOfTrack {
public:
    explicit AssetsOfTrack(const std::string& trackFile);
    ~AssetsOfTrack();
    AssetsOfTrack(const AssetsOfTrack&) = delete;
    AssetsOfTrack& operator=(const AssetsOfTrack&) = delete;

private:
    std::filesystem::path _previous;
};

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
