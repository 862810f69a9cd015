#pragma once

#include <engine/core/Component.h>

namespace ui {

// Development tool of the test scene: R reloads "TestTrack", P pauses and resumes.
class ResetScene : public engine::Component {
public:
    static constexpr const char* kTestTrackScene = "TestTrack";
    // Off where something else in the scene already pauses on P (the race HUD does), so that one press
    // does not pause and resume in the same frame.
    bool pauseOnP = true;
    void Update() override;
};

} // namespace ui
