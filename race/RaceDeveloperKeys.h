#pragma once

#include <engine/core/Component.h>

namespace race {

class RaceController;

// Keys for the developers, on the race controller's object of a race started with --dev: E ends the
// race at once for the first local player with the standing as it is. A player's race has no such keys.
class RaceDeveloperKeys : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    static void RegisterType();

private:
    RaceController* _race = nullptr;
};

} // namespace race
