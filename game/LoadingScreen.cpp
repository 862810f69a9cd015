/*
 * Keeps the overlay alive across scene loads and ties its visibility to LoadingSignal. Init starts
 * two looping tweens on the spinner and subscribes OnLoading, which from then on only switches the
 * overlay object on or off.
 */
#include <engine/core/Transform.h>
#include <engine/core/World.h>
#include <engine/signals/Signals.h>
#include <engine/tween/Tweens.h>
#include <game/LoadingScreen.h>
#include <game/LoadingSignal.h>

namespace game {

void LoadingScreen::Init() {
    engine::GameObject* root = &gameObject();
    // Climbs to the topmost ancestor, so the whole hierarchy around this component is kept.
    while (root->transform().Parent() != nullptr) {
        root = &root->transform().Parent()->gameObject();
    }
    engine::DontDestroyOnLoad(root);
    if (spinner != nullptr) {
        // The lambdas below outlive this call; through this reference they reach the Image itself,
        // not the local pointer. One fade there and back takes 0.6 seconds.
        engine::Image& image = *spinner;
        _fade = engine::Tweens::FadeColor([&image] { return image.color; },
                                          [&image](const engine::Color& color) { image.color = color; },
                                          kSpinnerFadeAlpha, kSpinnerFadeSeconds)
                    .SetEase(engine::Ease::InCirc)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetTarget(image);
        // Each turn restarts from the start angle; no easing is chosen, so the library's default applies.
        _turn = engine::Tweens::LocalRotate(spinner->transform(), engine::Vector3{0.0f, 0.0f, -360.0f},
                                            kSpinnerTurnSeconds, engine::RotateMode::FastBeyond360)
                    .SetLoops(-1, engine::LoopType::Restart);
    }
    engine::Signals::Get<LoadingSignal>().AddListener(*this, [this](const bool& started) { OnLoading(started); });
}

void LoadingScreen::OnLoading(bool started) {
    if (overlay != nullptr) {
        overlay->SetActive(started);
    }
}

bool LoadingScreen::IsShowing() const {
    return overlay != nullptr && overlay->activeSelf();
}

} // namespace game
