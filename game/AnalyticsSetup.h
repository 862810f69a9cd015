#pragma once

#include <engine/core/Component.h>

namespace game {

// Starts the game-analytics client in the boot scene. Only iOS asks the player for tracking authorisation
// first; on the platforms this build runs on the client starts at once.
class AnalyticsSetup : public engine::Component {
public:
    void Start() override;
};

} // namespace game
