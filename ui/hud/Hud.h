#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/time/Routine.h>
#include <engine/tween/Tween.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>
#include <race/CurrencyChangedTransaction.h>

namespace ui {

// The currency bar: trophies and credits, and every change animated as tokens that fly between the
// place of the change and the icon before the count ticks over.
class Hud : public engine::Component {
public:
    // More tokens than this read as a cloud, not as a count.
    static constexpr int kMaxTokens = 15;
    static constexpr float kScatterSeconds = 0.3f;
    static constexpr float kScatterGainRadius = 20.0f;
    static constexpr float kScatterSpendRadius = 3.0f;
    static constexpr float kPauseSeconds = 0.1f;
    static constexpr float kFlightSeconds = 0.4f;
    static constexpr float kTokenEndScale = 0.3f;
    static constexpr float kCountSeconds = 0.2f;

    // --- Designer fields ---
    engine::Image* TrophyImage = nullptr;
    engine::Image* CreditsImage = nullptr;
    engine::Text* TrophyCount = nullptr;
    engine::Text* CreditCount = nullptr;
    engine::GameObject* trophyTokenTemplate = nullptr;
    engine::GameObject* creditTokenTemplate = nullptr;
    bool HideOnStart = false;

    void Start() override;

    void OnCurrencyChanged(const race::CurrencyChangedTransaction& transaction);
    void OnShowHud();

    int trophyCount() const { return _trophyCount; }
    int creditCount() const { return _creditCount; }
    // Tokens still flying.
    int liveTokenCount() const { return _liveTokens; }

private:
    engine::Routine ShowAfterFirstFrame();
    // Puts a token's pivot on a screen point (the canvas is screen-space: world points are pixels).
    void PlaceToken(engine::RectTransform& token, const engine::Vector3& screenPoint) const;
    engine::Tween MoveToken(engine::RectTransform& token, const engine::Vector3& from, const engine::Vector3& to,
                            float duration) const;

    int _trophyCount = 0;
    int _creditCount = 0;
    int _liveTokens = 0;
};

} // namespace ui
