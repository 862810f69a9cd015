/*
 * Keeps the trophy and credit labels in step with the wallet. Start copies the wallet's counts
 * once and then listens for changes; from there each change is added to the cached count, and the
 * wallet is not read again.
 */
#include <engine/core/GameObject.h>
#include <engine/signals/Signals.h>
#include <engine/tween/Tweens.h>
#include <game/SaveLoad.h>
#include <ui/menus/CurrencyBarDisplay.h>
#include <ui/menus/CurrencyChangedTransaction.h>

#include <fmt/format.h>

#include <cmath>

namespace ui {

namespace {

void Count(engine::Text* label, engine::Image* icon, int& cached, int change, const engine::Object& owner) {
    int from = cached;
    // The cached count jumps to the new total at once while the label catches up. With 100 shown,
    // +25 counts from 100 to 125, and a further +10 arriving meanwhile counts from 125 to 135.
    cached += change;
    if (label != nullptr) {
        engine::Tweens::Value(static_cast<float>(from), static_cast<float>(cached), CurrencyBarDisplay::kCountSeconds,
                              [label](float value) { label->text = fmt::format("{0}", std::lround(value)); })
            .SetTarget(owner);
    }
    if (icon != nullptr) {
        engine::Tweens::PunchScale(icon->transform(), 0.1f, 0.1f, 10, 1.0f);
    }
}

} // namespace

void CurrencyBarDisplay::Start() {
    const game::Wallet& wallet = game::SaveLoad::GetUser().Wallet;
    _trophyCount = wallet.trophyCount;
    _creditCount = wallet.credits;
    if (TrophyCount != nullptr) {
        TrophyCount->text = fmt::format("{0}", _trophyCount);
    }
    if (CreditCount != nullptr) {
        CreditCount->text = fmt::format("{0}", _creditCount);
    }
    engine::Signals::Get<CurrencyChangedSignal>().AddListener(*this, [this](const CurrencyChangedTransaction& change) {
        if (change.currencyType == CurrencyChangedTransaction::CurrencyType::Trophy) {
            Count(TrophyCount, TrophyImage, _trophyCount, change.value, *this);
        } else {
            // Every currency type other than Trophy is counted as credits.
            Count(CreditCount, CreditsImage, _creditCount, change.value, *this);
        }
    });
}

} // namespace ui
