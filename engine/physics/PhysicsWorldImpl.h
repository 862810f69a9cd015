#pragma once

// Private to engine/physics: the Bullet side of PhysicsWorld. Nothing outside this folder includes it.

#include <engine/core/Object.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/physics/SphereCollider.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;

namespace detail {

inline btVector3 ToBullet(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// World bounds of one compound child, a little generous (see TouchingDispatcher).
struct ChildBounds {
    btVector3 min;
    btVector3 max;
};

// One body in the solver: a Rigidbody with its colliders, or a single static collider. Its shape is
// always a compound whose child i is colliders[i].
struct PhysicsBody {
    Rigidbody* rigidbody = nullptr;
    GameObject* owner = nullptr;
    std::vector<Collider*> colliders;

    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool shapeDirty = true;
    bool queuedForBuild = false;
    bool dynamic = false;
    // Whether some collider is solid, and whether some is a trigger (see TouchingDispatcher).
    bool anySolid = false;
    bool anyTrigger = false;
    // The children's bounds in the dispatch they were last worked out for.
    mutable std::vector<ChildBounds> childBounds;
    mutable std::uint64_t boundsDispatch = 0;
    // Index in PhysicsWorld::Impl::bodies.
    std::size_t slot = 0;
    int group = 0;
    int mask = 0;
    // The pose last written to or read from the owner's Transform; a difference means game code moved it.
    Vector3 syncedPosition;
    Quaternion syncedRotation;

    Collider* ChildCollider(int childIndex) const {
        return childIndex >= 0 && childIndex < static_cast<int>(colliders.size())
                   ? colliders[childIndex]
                   : (colliders.empty() ? nullptr : colliders[0]);
    }
};

// The dynamics world with one hook: solid contacts are read after the narrowphase and before the
// solver, so that an impact is seen with its speed before it is resolved.
class SteppingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void()> beforeSolve;
    void solveConstraints(btContactSolverInfo& solverInfo) override {
        if (beforeSolve) {
            beforeSolve();
        }
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }

protected:
    // Bullet's prediction of where each moving body goes, without its damping step for bodies that have
    // no damping: the engine applies drag itself, and Bullet would still raise 1 to the power of the step
    // twice per body and step to scale the velocities by one.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            if (body.isStaticOrKinematicObject()) {
                continue;
            }
            if (body.getLinearDamping() != 0.0f || body.getAngularDamping() != 0.0f) {
                body.applyDamping(timeStep);
            }
            body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
        }
    }
};

// Pairs meet when the layer matrix lets some collider of one meet some collider of the other (the
// groups and masks are unions over the colliders), and when at least one side is a dynamic body.
struct LayerPairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// A contact seen in this step, with the colliders in instance-id order (a before b).
struct Touch {
    Collider* a = nullptr;
    Collider* b = nullptr;
    InstanceId idA = 0;
    InstanceId idB = 0;
    bool trigger = false;
    Vector3 point;
    // From b towards a.
    Vector3 normal;
    // Velocity of a minus b at the point.
    Vector3 relativeVelocity;

    bool operator<(const Touch& other) const { return idA != other.idA ? idA < other.idA : idB < other.idB; }
    bool SamePair(const Touch& other) const { return idA == other.idA && idB == other.idB; }
};

// Pairs of bodies go to Bullet's contact generation only for their solid colliders; where a trigger
// takes part, the overlap of the two shapes is tested here and noted as a touch. A trigger needs no
// contact points, and Bullet would make, keep and clear a manifold for every overlapping trigger pair
// of every step.
class TouchingDispatcher final : public btCollisionDispatcher {
public:
    explicit TouchingDispatcher(btCollisionConfiguration* configuration);
    // Where the trigger touches of the step go.
    std::vector<Touch>* triggerTouches = nullptr;

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    // Counts the dispatches, so that each body's child bounds are worked out once in each.
    std::uint64_t _dispatch = 0;

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
};

// A compound child's user index is its collider's layer; its second user index says whether the
// collider is a trigger.
inline constexpr int kTriggerChild = 1;

// Whether the layer matrix lets colliders on these layers meet (a child without a layer meets all).
inline bool LayersMeet(int layer0, int layer1) {
    return layer0 < 0 || layer1 < 0 || (Physics::LayerCollisionMask(layer0) & (1u << layer1)) != 0;
}

// The filter of Bullet's compound contact generation: solid children whose layers meet.
bool ChildShapesMeet(const btCollisionShape* shape0, const btCollisionShape* shape1);

} // namespace detail

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration configuration;
    detail::TouchingDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::SteppingWorld world{&dispatcher, &broadphase, &solver, &configuration};
    detail::LayerPairFilter filter;

    std::vector<std::unique_ptr<detail::PhysicsBody>> bodies;
    std::vector<detail::PhysicsBody*> buildQueue;
    std::vector<WeakRef<Collider>> awaitingBody;
    std::uint64_t seenLayerChanges = 0;
    std::uint64_t seenMatrixChanges = 0;

    std::vector<detail::Touch> current;
    std::vector<detail::Touch> previous;

    detail::PhysicsBody* CreateBody(Rigidbody* rigidbody, GameObject& owner);
    void DestroyBody(detail::PhysicsBody& body);
    void QueueBuild(detail::PhysicsBody& body, bool shapeChanged);
    void Await(Collider& collider);
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void Build(detail::PhysicsBody& body);
    void RefreshFilter(detail::PhysicsBody& body);
    void Flush();
    void SyncToBullet();
    void WriteBack();
    void CollectContacts();
    void DeliverEvents();
    void ForgetCollider(const Collider& collider);
};

namespace detail {
Rigidbody* NearestRigidbody(const GameObject& object);
} // namespace detail

} // namespace engine
