/*
 * Keeps the table of which layers meet and forwards casts to the current physics world. Each layer
 * has a mask in which bit b is set when it meets layer b; edits go to both layers' masks so the
 * table stays symmetric. A change also raises a counter that others can compare with the value
 * they last saw. Casts hold no state here and report no hit when there is no world.
 */
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>

#include <array>

namespace engine {

namespace {

// Filled on first use, so it is ready even for a call made during static initialisation.
std::array<std::uint32_t, Layers::kCount>& Matrix() {
    static std::array<std::uint32_t, Layers::kCount> masks = [] {
        std::array<std::uint32_t, Layers::kCount> all{};
        all.fill(Physics::kAllLayers);
        return all;
    }();
    return masks;
}

std::uint64_t gMatrixChanges = 0;

// Must pass before a layer is used as an array index or a shift count.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

} // namespace

GameObject& Collision::gameObject() const {
    // Needs a non-null collider, unlike RaycastHit::rigidbody() below, which returns null for a
    // hit without one.
    return collider->gameObject();
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider != nullptr ? collider->AttachedRigidbody() : nullptr;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        return;
    }
    auto& masks = Matrix();
    std::uint32_t bitA = 1u << layerA;
    std::uint32_t bitB = 1u << layerB;
    if (ignore) {
        // Ignoring layers 3 and 5 clears bit 5 in masks[3] and bit 3 in masks[5]. When both layers
        // are the same, the two lines edit the same bit.
        masks[static_cast<std::size_t>(layerA)] &= ~bitB;
        masks[static_cast<std::size_t>(layerB)] &= ~bitA;
    } else {
        masks[static_cast<std::size_t>(layerA)] |= bitB;
        masks[static_cast<std::size_t>(layerB)] |= bitA;
    }
    // Counts each accepted call, even one that leaves the masks as they were; calls with an
    // invalid layer return before this.
    ++gMatrixChanges;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        // An invalid layer is reported as not ignored, whereas LayerCollisionMask() gives it an
        // empty mask.
        return false;
    }
    return (Matrix()[static_cast<std::size_t>(layerA)] & (1u << layerB)) == 0;
}

std::uint32_t Physics::LayerCollisionMask(int layer) {
    return ValidLayer(layer) ? Matrix()[static_cast<std::size_t>(layer)] : 0u;
}

void Physics::ResetLayerCollisionMatrix() {
    Matrix().fill(kAllLayers);
    ++gMatrixChanges;
}

std::uint64_t Physics::MatrixChangeCount() {
    return gMatrixChanges;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world the call is skipped and hit keeps its previous contents, so read it only
    // after a true result.
    return world != nullptr && world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> hits,
                             float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // The count tells how much of hits to read; with no world it is 0 and the span is left
    // untouched.
    return world != nullptr ? world->RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask, triggers) : 0;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr && world->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> hits, float maxDistance, std::uint32_t layerMask,
                                QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr
               ? world->SphereCastNonAlloc(origin, radius, direction, hits, maxDistance, layerMask, triggers)
               : 0;
}

} // namespace engine
