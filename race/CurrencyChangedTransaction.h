#pragma once

#include <engine/math/Vector3.h>
#include <engine/signals/Signal.h>

namespace race {

// One change of the wallet, for the currency bar to animate: what changed, by how much (signed), and the
// point in the UI the tokens fly from (a gain) or to (a spending), e.g. the upgrade panel that spent them.
// Lives with the race because the race results announce the trophies and credits won; the menus
// announce what an upgrade spent through the same signal.
struct CurrencyChangedTransaction {
    enum class CurrencyType { Trophy = 0, Credits = 1 };

    CurrencyType currencyType = CurrencyType::Credits;
    int value = 0;
    engine::Vector3 transactionPoint;
};

class CurrencyChangedSignal : public engine::Signal<CurrencyChangedTransaction> {};
// The results screen asks a hidden currency bar to show itself.
class ShowHudSignal : public engine::Signal<> {};

} // namespace race
