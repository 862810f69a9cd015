#pragma once

#include <engine/core/Component.h>

namespace ui {

// Development tool of the test scene: R reloads "TestTrack", P pauses and resumes.
class ResetScene : public engine::Component {
public:
    static constexpr const char* kTestTrackScene = "TestTrack";
    void Update() override;
};

} // namespace ui
