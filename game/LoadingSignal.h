#pragma once

#include <engine/signals/Signal.h>

namespace game {

// true: a scene load begins (the loading overlay shows); false: the new scene is ready (it hides).
class LoadingSignal : public engine::Signal<bool> {};

} // namespace game
