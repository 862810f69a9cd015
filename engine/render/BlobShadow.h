#pragma once

#include <engine/core/Component.h>

#include <vector>

namespace engine {

// A soft dark disc under a ship: drawn flat in its object's own x-z plane (the object is placed on
// the surface below the ship by whoever owns it), blended over the ground.
class BlobShadow : public Component {
public:
    BlobShadow();
    ~BlobShadow() override;

    // Diameter in world units along the object's x and z.
    float width = 3.0f;
    float length = 5.0f;
    // Darkness at the centre, 0 to 1.
    float opacity = 0.6f;

    static const std::vector<BlobShadow*>& All();
};

} // namespace engine
