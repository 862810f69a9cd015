#pragma once

// The wallet-change signals belong to the race (its results announce the trophies and credits won); the
// menus dispatch the same signal when an upgrade spends credits.
#if __has_include(<race/CurrencyChangedTransaction.h>)
#include <race/CurrencyChangedTransaction.h>

namespace ui {
using race::CurrencyChangedSignal;
using race::CurrencyChangedTransaction;
using race::ShowHudSignal;
} // namespace ui
#else
#include <engine/math/Vector3.h>
#include <engine/signals/Signal.h>

namespace ui {

// One change of the wallet, for the currency bar to animate: what changed, by how much (signed), and the
// point in the UI the tokens fly from (a gain) or to (a spending).
struct CurrencyChangedTransaction {
    enum class CurrencyType { Trophy = 0, Credits = 1 };

    CurrencyType currencyType = CurrencyType::Credits;
    int value = 0;
    engine::Vector3 transactionPoint;
};

class CurrencyChangedSignal : public engine::Signal<CurrencyChangedTransaction> {};
class ShowHudSignal : public engine::Signal<> {};

} // namespace ui
#endif
