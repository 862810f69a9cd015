#pragma once

// Private to engine/physics: the Bullet side of PhysicsWorld. Nothing outside this folder includes it.

#include <engine/core/Object.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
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

// The dynamics world with one hook: contacts are read (and trigger contacts removed) after the
// narrowphase and before the solver, so that an impact is seen with its speed before it is resolved.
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

} // namespace detail

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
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
