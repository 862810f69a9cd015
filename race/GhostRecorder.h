#pragma once

#include <engine/core/Component.h>
#include <race/Ghost.h>

#include <optional>
#include <vector>

namespace ship {
class CarController;
}

namespace race {

// Sits on a ship and keeps its pose at every fixed step, lap by lap: when the ship completes a lap, the poses
// since the lap before become that lap's recording, ready to be taken as a ghost.
class GhostRecorder : public engine::Component {
public:
    struct Lap {
        // 0 for the lap from the grid, which starts past the line; later laps start on it.
        int index = 0;
        float lapTime = 0.0f;
        std::vector<GhostPose> poses;
    };

    // The ship whose laps are kept (the one the recorder sits on).
    void Follow(const ship::CarController& car);
    // The lap completed last, once; none when no lap has completed since the last call (also between fixed steps:
    // a lap that ended in the last step is closed here).
    std::optional<Lap> TakeCompletedLap();

    // Every fixed step: a lap completed since the last step closes the recording; then the pose is kept. Reads the
    // ship only, so a recorded race flies exactly as an unrecorded one.
    void FixedUpdate() override;

    // The pose of this step, kept for the lap in progress (what FixedUpdate does once the lap is settled).
    void Record(const GhostPose& pose);

private:
    // A lap the ship has completed since the last look becomes the completed recording.
    void CloseCompletedLap();

    const ship::CarController* _car = nullptr;
    int _lapCount = 0;
    std::vector<GhostPose> _poses;
    std::optional<Lap> _completed;
};

} // namespace race
