/*
 * Casts rays and spheres through the Bullet world and writes the nearest hits to the caller's
 * span. The single-hit calls pass a one-element array to the NonAlloc ones, which validate the
 * input, flush the world, run Bullet's query with a collector and hand the collected hits to
 * CopyNearest. Filtering has two stages: a coarse test per body before its shapes are examined,
 * then an exact one per collider for each reported hit. A span of one slot lets the search narrow
 * to the closest hit; a longer one gathers them all.
 */
#include <engine/core/GameObject.h>
#include <engine/physics/PhysicsWorldImpl.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Hits of one cast, filtered per collider (a body's children may sit on different layers).
struct HitFilter {
    std::uint32_t layerMask;
    Physics::QueryTriggers triggers;

    // Reads the body's filter group as a set of layer bits, where one shared bit is enough. A body
    // with children on layers 2 and 5 needs group 4 + 32 = 36 to be found through either layer;
    // passing here is not yet a hit.
    bool BodyMayHit(const btBroadphaseProxy* proxy) const {
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
    }
    Collider* Accept(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* shapeInfo) const {
        const auto* body = static_cast<const detail::PhysicsBody*>(object->getUserPointer());
        // For a compound Bullet reports the child's index in m_triangleIndex. Without shape info
        // the first child is taken.
        Collider* collider = body->ChildCollider(shapeInfo != nullptr ? shapeInfo->m_triangleIndex : 0);
        // Layer n is bit n of the mask: layer 3 is 1 << 3 = 8, so mask 12 accepts it and mask 4
        // does not. The layer must be below 32 for the shift to be defined.
        if (collider == nullptr || (layerMask & (1u << collider->gameObject().layer())) == 0) {
            return nullptr;
        }
        if (collider->IsTrigger() && triggers == Physics::QueryTriggers::Ignore) {
            return nullptr;
        }
        return collider;
    }
};

struct RayCollector final : btCollisionWorld::RayResultCallback {
    RayCollector(HitFilter filter, bool closestOnly, const btVector3& from, const btVector3& to, float length)
        : _filter(filter), _closestOnly(closestOnly), _from(from), _to(to), _length(length) {}

    // Replaces Bullet's own group and mask test, so the filter fields of the base callback play no
    // part.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.BodyMayHit(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* collider = _filter.Accept(result.m_collisionObject, result.m_localShapeInfo);
        if (collider == nullptr) {
            // The returned fraction tells Bullet how far along the ray hits still matter. Leaving
            // it unchanged keeps a rejected collider from hiding those behind it.
            return m_closestHitFraction;
        }
        // Bullet may give the normal in the object's space; only the rotation is applied, since a
        // direction has no position.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = collider;
        hit.point = detail::FromBullet(_from.lerp(_to, result.m_hitFraction));
        hit.normal = detail::FromBullet(normal.normalized());
        // The fraction runs from 0 at the start to 1 at the end of the cast: 0.25 of a length of
        // 20 is a distance of 5.
        hit.distance = result.m_hitFraction * _length;
        hits.push_back(hit);
        m_collisionObject = result.m_collisionObject;
        // Narrowing the ray lets Bullet skip farther shapes, but a farther hit reported earlier
        // stays in `hits`, so the list still needs sorting. When all hits are wanted the fraction
        // must stay at 1, or hits beyond the first would be lost.
        if (_closestOnly) {
            m_closestHitFraction = result.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    std::vector<RaycastHit> hits;

private:
    HitFilter _filter;
    bool _closestOnly;
    btVector3 _from;
    btVector3 _to;
    float _length;
};

// Works as RayCollector does, except that the hit point comes from Bullet: it lies on the surface
// touched, not on the path of the sphere's centre. The distance is how far the centre travels
// before contact.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    SweepCollector(HitFilter filter, bool closestOnly, float length)
        : _filter(filter), _closestOnly(closestOnly), _length(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return _filter.BodyMayHit(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // A sphere that starts inside a collider does not hit it.
        if (result.m_hitFraction <= 0.0f) {
            // Returning the hit's zero fraction would end the sweep at its start; the unchanged
            // one lets colliders farther on be found.
            return m_closestHitFraction;
        }
        Collider* collider = _filter.Accept(result.m_hitCollisionObject, result.m_localShapeInfo);
        if (collider == nullptr) {
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = collider;
        hit.point = detail::FromBullet(result.m_hitPointLocal);
        hit.normal = detail::FromBullet(normal.normalized());
        hit.distance = result.m_hitFraction * _length;
        hits.push_back(hit);
        if (_closestOnly) {
            m_closestHitFraction = result.m_hitFraction;
        }
        return m_closestHitFraction;
    }

    std::vector<RaycastHit> hits;

private:
    HitFilter _filter;
    bool _closestOnly;
    float _length;
};

// The direction may have any length as long as it can be normalised. An infinite maxDistance is
// refused too, because the cast needs a finite end point.
bool ValidCast(const Vector3& origin, const Vector3& direction, float maxDistance) {
    return origin.IsFinite() && direction.IsFinite() && std::isfinite(maxDistance) && maxDistance > 0.0f &&
           direction.Normalized() != Vector3::Zero();
}

// Returns how many hits were written. Five found hits and three slots give the nearest three; with
// fewer hits than slots, the slots left over keep their old contents.
int CopyNearest(std::vector<RaycastHit>& found, std::span<RaycastHit> hits) {
    std::stable_sort(found.begin(), found.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) {
            return x.distance < y.distance;
        }
        // Breaks ties between equal distances, so the result does not depend on the order in which
        // Bullet visits the colliders.
        return x.collider->GetInstanceID() < y.collider->GetInstanceID();
    });
    std::size_t count = std::min(found.size(), hits.size());
    std::copy_n(found.begin(), count, hits.begin());
    return static_cast<int>(count);
}

} // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, Physics::QueryTriggers triggers) {
    // One slot puts RaycastNonAlloc into its closest-only mode. On a miss the caller's `hit` is
    // left untouched.
    RaycastHit nearest[1];
    if (RaycastNonAlloc(origin, direction, nearest, maxDistance, layerMask, triggers) == 0) {
        return false;
    }
    hit = nearest[0];
    return true;
}

int PhysicsWorld::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> hits,
                                  float maxDistance, std::uint32_t layerMask, Physics::QueryTriggers triggers) {
    if (hits.empty() || !ValidCast(origin, direction, maxDistance)) {
        return 0;
    }
    _impl->Flush();
    btVector3 from = detail::ToBullet(origin);
    // Normalising makes maxDistance a true length: direction (0, 0, 5) with maxDistance 10 ends 10
    // units away, not 50. The collector's distances depend on this.
    btVector3 to = detail::ToBullet(origin + direction.Normalized() * maxDistance);
    RayCollector collector({layerMask, triggers}, hits.size() == 1, from, to, maxDistance);
    _impl->world.rayTest(from, to, collector);
    return CopyNearest(collector.hits, hits);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, std::uint32_t layerMask, Physics::QueryTriggers triggers) {
    RaycastHit nearest[1];
    if (SphereCastNonAlloc(origin, radius, direction, nearest, maxDistance, layerMask, triggers) == 0) {
        return false;
    }
    hit = nearest[0];
    return true;
}

int PhysicsWorld::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                     std::span<RaycastHit> hits, float maxDistance, std::uint32_t layerMask,
                                     Physics::QueryTriggers triggers) {
    // The finiteness test is needed for NaN, which would slip past `radius <= 0.0f`.
    if (hits.empty() || !ValidCast(origin, direction, maxDistance) || !std::isfinite(radius) || radius <= 0.0f) {
        return 0;
    }
    _impl->Flush();
    // The sphere is never added to the world, so it can live on the stack for the length of the
    // query. Its rotation makes no difference, hence the identity at both ends.
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), detail::ToBullet(origin));
    btTransform to(btQuaternion::getIdentity(), detail::ToBullet(origin + direction.Normalized() * maxDistance));
    SweepCollector collector({layerMask, triggers}, hits.size() == 1, maxDistance);
    _impl->world.convexSweepTest(&sphere, from, to, collector);
    return CopyNearest(collector.hits, hits);
}

} // namespace engine
