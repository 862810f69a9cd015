#pragma once

// The wallet-change signals belong to the race (its results announce the trophies and credits won); the
// menus dispatch the same signal when an upgrade spends credits. Header-only: the menus need no race code.
#include <race/CurrencyChangedTransaction.h>

namespace ui {
using race::CurrencyChangedSignal;
using race::CurrencyChangedTransaction;
using race::ShowHudSignal;
} // namespace ui
