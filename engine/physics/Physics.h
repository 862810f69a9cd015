#pragma once

#include <engine/math/Vector3.h>
#include <engine/physics/Collision.h>

#include <cstdint>
#include <span>

namespace engine {

// Project-wide physics settings (the layer-vs-layer matrix) and shorthands for casts into the current
// PhysicsWorld.
//
// The matrix decides, for every pair of layers, whether their colliders meet at all: a pair that does
// not meet never collides, never reports trigger contacts and costs nothing after the broadphase. It
// starts with every pair meeting; the game sets its own pairs at start-up.
class Physics {
public:
    static constexpr Vector3 kGravity{0.0f, -9.81f, 0.0f};
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    enum class QueryTriggers { Collide, Ignore };

    // Symmetric: ignoring (a, b) also ignores (b, a).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Mask of the layers that `layer` meets.
    static std::uint32_t LayerCollisionMask(int layer);
    // Every pair meets again.
    static void ResetLayerCollisionMatrix();
    // Counts matrix changes, so that worlds refresh their filters when it changes.
    static std::uint64_t MatrixChangeCount();

    // Casts into the current PhysicsWorld; without one they hit nothing. See PhysicsWorld.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> hits,
                               float maxDistance, std::uint32_t layerMask = kAllLayers,
                               QueryTriggers triggers = QueryTriggers::Collide);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask = kAllLayers,
                           QueryTriggers triggers = QueryTriggers::Collide);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> hits, float maxDistance, std::uint32_t layerMask = kAllLayers,
                                  QueryTriggers triggers = QueryTriggers::Collide);
};

} // namespace engine
