#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>

namespace game {

// Tells the player, over every screen, that progress could not be saved (a full disk), and keeps trying to save
// it until a save succeeds; then the notice goes. Built once with the game-wide GameManager and kept for the run.
class SaveFailureNotice : public engine::Component {
public:
    static constexpr const char* kMessage = "Progress could not be saved. Is the disk full? Retrying...";
    // Real seconds between attempts, paused or not.
    static constexpr float kRetrySeconds = 5.0f;

    // The notice on a canvas of its own above everything but the loading overlay, kept across scene loads.
    static SaveFailureNotice& Create();

    // Designer field: what shows while progress is unsaved.
    engine::GameObject* panel = nullptr;

    void Update() override;
    bool IsShowing() const;

private:
    float _sinceAttempt = 0.0f;
};

} // namespace game
