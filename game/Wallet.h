#pragma once

namespace game {

struct Wallet {
    // Spendable currency: upgrades cost credits.
    int credits = 0;
    // Trophies won in total; never spent, only compared with unlock requirements.
    int trophyCount = 0;
};

} // namespace game
