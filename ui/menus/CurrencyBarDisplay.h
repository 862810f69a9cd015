#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>

namespace ui {

// The hub's trophy and credit counts. Shows the wallet when the screen opens and counts to each change
// announced through CurrencyChangedSignal with a punch of the icon; the race screen's currency bar with its
// flying tokens can take these same widgets over.
class CurrencyBarDisplay : public engine::Component {
public:
    static constexpr float kCountSeconds = 0.2f;

    engine::Image* TrophyImage = nullptr;
    engine::Image* CreditsImage = nullptr;
    engine::Text* TrophyCount = nullptr;
    engine::Text* CreditCount = nullptr;

    int shownTrophies() const { return _trophyCount; }
    int shownCredits() const { return _creditCount; }

    void Start() override;

private:
    int _trophyCount = 0;
    int _creditCount = 0;
};

} // namespace ui
