#pragma once

#include <engine/math/Vector2.h>

namespace mesh {

// The underside of a track piece's cross-section: how far the keel corners sit in from the edges (x)
// and along the surface normal (y). The strip mesh puts V1 under the left edge and V2 under the right;
// furniture on the lower faces uses the mirrored layout.
struct TrackBody {
    static constexpr engine::Vector2 V1{12.0f, -26.0f};
    static constexpr engine::Vector2 V2{-6.0f, -8.0f};
};

} // namespace mesh
