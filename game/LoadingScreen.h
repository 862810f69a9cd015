#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/tween/Tween.h>
#include <engine/ui/Image.h>

namespace game {

// The loading overlay of the boot scene: shown from each LoadingSignal(true) until the next scene
// dispatches LoadingSignal(false), with a spinner that pulses and turns while it waits.
class LoadingScreen : public engine::Component {
public:
    // Designer fields: what shows and hides, and the spinner image inside it.
    engine::GameObject* overlay = nullptr;
    engine::Image* spinner = nullptr;

    static constexpr float kSpinnerFadeAlpha = 0.6f;
    static constexpr float kSpinnerFadeSeconds = 0.3f;
    static constexpr float kSpinnerTurnSeconds = 2.0f;

    // Once, from Bootstrap: keep the overlay across scene loads, start the spinner, listen to LoadingSignal.
    void Init();
    void OnLoading(bool started);

    bool IsShowing() const;
    const engine::Tween& FadeTween() const { return _fade; }
    const engine::Tween& TurnTween() const { return _turn; }

private:
    engine::Tween _fade;
    engine::Tween _turn;
};

} // namespace game
