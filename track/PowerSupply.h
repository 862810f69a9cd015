#pragma once

#include <engine/core/Component.h>

namespace track {

// Marks the object the power-line cables of a track run to (see PowerLine2); it does nothing itself.
class PowerSupply : public engine::Component {};

} // namespace track
