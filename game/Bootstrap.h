#pragma once

#include <engine/core/Component.h>

namespace game {

class LoadingScreen;

// The start-up of the boot scene: frame-rate cap, product analytics, the loading overlay, then the tutorial
// race on a first launch or "RaceSelect" otherwise.
class Bootstrap : public engine::Component {
public:
    static constexpr int kTargetFrameRate = 60;

    // Designer field: the overlay of the boot scene.
    LoadingScreen* loadingScreen = nullptr;

    // Runs once, before the boot scene's first frame, when every designer field is set.
    void Start() override;
};

} // namespace game
