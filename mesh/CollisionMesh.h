#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Component.h>

namespace engine {
class GameObject;
}

namespace mesh {

// The landing volumes of one track segment: a chain of box triggers, one per pair of consecutive curve
// points, spanning the full width and 2.5 units above and below the surface line. A ship in free
// flight that enters one has landed on the piece the segment belongs to.
class CollisionMesh : public engine::Component {
public:
    static constexpr const char* kHolderName = "collision holder";
    static constexpr const char* kBoxName = "boxCollider";
    static constexpr const char* kLayerName = "TrackCarCollision";
    // Height of every box along the surface normal.
    static constexpr float kBoxHeight = 5.0f;

    // `curvePoints` in this object's own space (the segment's, before the piece goes to world space).
    // Replaces the boxes of any earlier build.
    void Init(const curves::CurvePointList& curvePoints);
    void GenerateCollider(const curves::CurvePointPtr& cp1, const curves::CurvePointPtr& cp2);

    engine::GameObject* CollisionHolder() const { return _collisionHolder; }

private:
    engine::GameObject* _collisionHolder = nullptr;
};

// The physics layer of the landing boxes; 0 ("Default", with one warning) while the game has not named it.
int TrackCarCollisionLayer();

} // namespace mesh
