#pragma once

#include <engine/core/Object.h>
#include <engine/math/Vector3.h>
#include <track/RaceTrackBuild.h>

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace track {
class MasterTrackBuilder;
}

namespace preview {

// The track a designer is editing, built into the current world the way a race start builds it: the
// pieces with their surfaces, barriers, landing boxes, pads, pickup rows, bodies, power lines and
// scenery, the start banner and a launch bay under every grid slot. A rebuild that fails leaves the
// last good build in place and keeps the reason.
class PreviewTrack {
public:
    // The grid the preview lays out: a full race field.
    static constexpr int kGridShips = 30;

    explicit PreviewTrack(std::string file);
    ~PreviewTrack();
    PreviewTrack(const PreviewTrack&) = delete;
    PreviewTrack& operator=(const PreviewTrack&) = delete;

    // Reads and builds the file again. True when the new build replaced the shown one; false when the
    // file does not load, with the shown build (if any) untouched and error() naming the file and the
    // problem.
    bool Rebuild();

    const std::string& file() const { return _file; }
    bool HasBuild() const { return _root.Get() != nullptr; }
    // The error lines of the last rebuild: why it failed, or what the build itself complained about.
    const std::string& error() const { return _error; }
    // Counts the good builds, so that what is drawn from a build knows when to start over.
    int generation() const { return _generation; }

    const track::RaceTrackBuild& start() const { return _start; }
    const std::vector<track::MasterTrackBuilder*>& masters() const { return _masters; }
    // The live track object tree (the file's root object).
    engine::GameObject* root() const { return _root.Get(); }
    // The file's object tree as loaded (never awake): object paths are checked against it.
    engine::GameObject* resource() const { return _resource.Get(); }
    // The box around every piece's centre line.
    engine::Vector3 low() const { return _low; }
    engine::Vector3 high() const { return _high; }

private:
    void DestroyBuild();
    void PlaceGrid();
    void MeasureBounds();

    std::string _file;
    std::string _error;
    int _generation = 0;
    engine::WeakRef<engine::GameObject> _root;
    engine::WeakRef<engine::GameObject> _resource;
    // Every root object the build made outside the track tree (banner, bays, pickups, helpers).
    std::vector<engine::WeakRef<engine::GameObject>> _madeObjects;
    track::RaceTrackBuild _start;
    std::vector<track::MasterTrackBuilder*> _masters;
    engine::Vector3 _low;
    engine::Vector3 _high;
};

} // namespace preview
