#pragma once

#include "HudFixture.h"

#include <engine/audio/AudioSystem.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/Resources.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <race/RaceController.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceUI.h>

namespace ui::testing {

// A new run of the game on the shipped assets, silent, with physics and the race scene registered: the
// ground for whole races played headless.
class RaceSceneFixture : public HudFixture {
protected:
    RaceSceneFixture() {
        // Each test is a run of its own: the game manager of an earlier test's world is gone with it.
        game::GameManager::ResetSingletonState();
        engine::Resources::SetAssetsRoot(HALVANE_ASSETS_DIR);
        engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
        game::RegisterGame(game::GameOptions{});
        RaceScene::Register();
    }
    ~RaceSceneFixture() override { engine::AudioSystem::Shutdown(); }

    static race::RaceController* Race() { return race::RaceController::Instance(); }
    static RaceUI* Hud() { return Race() != nullptr ? dynamic_cast<RaceUI*>(Race()->raceUI) : nullptr; }
    // Runs frames until a race has left its grid and countdown behind (ten seconds at the most).
    bool RunUntilInPlay() {
        return RunUntil([] { return Race() != nullptr && Race()->IsInPlay(); }, 10.0f);
    }

    engine::PhysicsWorld physics{loop};
};

} // namespace ui::testing
