/*
 * Builds a banner that mirrors the pending flag of SaveLoad and drives the retries. Create
 * assembles the canvas, strip and text once; from then on Update polls the flag each frame, saves
 * again at intervals and shows or hides the strip to match. The component sits on the root, not on
 * the strip, so hiding the strip does not stop the polling.
 */
#include <engine/core/World.h>
#include <engine/time/Time.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>
#include <game/SaveFailureNotice.h>
#include <game/SaveLoad.h>

namespace game {

SaveFailureNotice& SaveFailureNotice::Create() {
    engine::GameObject* root = engine::GameObject::Create("SaveFailureNotice");
    engine::Canvas* canvas = root->AddComponent<engine::Canvas>();
    // Below the loading overlay (1000), above every screen.
    canvas->sortingOrder = 900;
    root->AddComponent<engine::RectTransform>()->SetFillParent();
    SaveFailureNotice* notice = root->AddComponent<SaveFailureNotice>();

    // A strip at the top centre, clear of the corners where the screens keep their counters.
    engine::GameObject* panel = engine::GameObject::Create("Panel", &root->transform());
    auto* bar = panel->AddComponent<engine::RectTransform>();
    bar->anchorMin = engine::Vector2{0.5f, 1.0f};
    bar->anchorMax = engine::Vector2{0.5f, 1.0f};
    bar->pivot = engine::Vector2{0.5f, 1.0f};
    // Anchor and pivot are both the top centre, so this leaves a gap of 6 units above the strip.
    bar->anchoredPosition = engine::Vector2{0.0f, -6.0f};
    bar->sizeDelta = engine::Vector2{600.0f, 40.0f};
    panel->AddComponent<engine::Image>()->color = engine::Color{0.55f, 0.05f, 0.1f, 0.92f};

    engine::GameObject* label = engine::GameObject::Create("Message", &panel->transform());
    label->AddComponent<engine::RectTransform>()->SetFillParent();
    engine::Text* text = label->AddComponent<engine::Text>();
    text->text = kMessage;
    text->fontSize = 19.0f;
    text->alignment = engine::Text::Alignment::MiddleCenter;
    text->color = engine::Color{1.0f, 0.95f, 0.9f, 1.0f};

    notice->panel = panel;
    panel->SetActive(SaveLoad::SavePending());
    engine::DontDestroyOnLoad(root);
    return *notice;
}

void SaveFailureNotice::Update() {
    bool pending = SaveLoad::SavePending();
    if (pending) {
        _sinceAttempt += engine::Time::UnscaledDeltaTime();
        if (_sinceAttempt >= kRetrySeconds) {
            // Cleared before the attempt, so a failed save waits the full interval again instead
            // of retrying every frame.
            _sinceAttempt = 0.0f;
            // Taking the result here hides the strip in the same frame a retry succeeds.
            pending = !SaveLoad::Save();
        }
    } else {
        _sinceAttempt = 0.0f;
    }
    if (panel != nullptr && panel->activeSelf() != pending) {
        panel->SetActive(pending);
    }
}

bool SaveFailureNotice::IsShowing() const {
    return panel != nullptr && panel->activeSelf();
}

} // namespace game
