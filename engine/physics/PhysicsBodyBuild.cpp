// Building one body of the solver from its Rigidbody and colliders: the compound shape, the mass and
// inertia, the collision flags, continuous detection and the starting pose.
#include <engine/core/GameObject.h>
#include <engine/physics/PhysicsWorldImpl.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Compounds with more children than this get them in a spread-out order (below).
constexpr int kRebalanceChildCount = 16;

// A sphere's volume over its radius cubed (4/3 π).
constexpr float kSphereVolumePerCubedRadius = 4.18879f;

// Boxes made along the track arrive in track order, and inserting them in that order builds the
// compound's bounding-volume tree as a long lopsided chain (quadratic to build, slow to query). Taken by
// creation order with the index bits reversed, every insertion lands far from the previous ones and
// the tree stays shallow. The order is a pure function of the colliders, so rebuilds are repeatable.
void SpreadInsertionOrder(std::vector<Collider*>& colliders) {
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider* x, const Collider* y) { return x->GetInstanceID() < y->GetInstanceID(); });
    unsigned bits = 0;
    while ((1u << bits) < colliders.size()) {
        ++bits;
    }
    std::vector<Collider*> spread;
    spread.reserve(colliders.size());
    for (unsigned i = 0; i < (1u << bits); ++i) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < bits; ++bit) {
            reversed |= ((i >> bit) & 1u) << (bits - 1 - bit);
        }
        if (reversed < colliders.size()) {
            spread.push_back(colliders[reversed]);
        }
    }
    colliders.swap(spread);
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float MaxComponent(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// The collider's shape at its world size, with the collider's layer for the child-pair filter.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider) {
    const Vector3 scale = collider.transform().LossyScale();
    std::unique_ptr<btCollisionShape> shape;
    if (collider.ShapeType() == Collider::Shape::Box) {
        const Vector3 size = Abs(Vector3::Scale(static_cast<const BoxCollider&>(collider).Size(), scale));
        shape = std::make_unique<btBoxShape>(detail::ToBullet(size * 0.5f));
    } else {
        const float radius = static_cast<const SphereCollider&>(collider).Radius() * MaxComponent(scale);
        shape = std::make_unique<btSphereShape>(radius);
    }
    shape->setUserIndex(collider.gameObject().layer());
    shape->setUserIndex2(collider.IsTrigger() ? detail::kTriggerChild : 0);
    return shape;
}

// One compound child per collider, placed relative to the body's owner.
void BuildShape(detail::PhysicsBody& body, const Vector3& ownerPosition, const Quaternion& ownerRotation) {
    const int count = static_cast<int>(body.colliders.size());
    if (count > kRebalanceChildCount) {
        SpreadInsertionOrder(body.colliders);
    }
    const Quaternion toOwner = Quaternion::Inverse(ownerRotation);
    auto compound = std::make_unique<btCompoundShape>(true, count);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    shapes.reserve(body.colliders.size());
    for (const Collider* collider : body.colliders) {
        const Transform& placement = collider->transform();
        const Quaternion rotation = placement.Rotation();
        const Vector3 worldCenter =
            placement.Position() + rotation * Vector3::Scale(collider->Center(), placement.LossyScale());
        std::unique_ptr<btCollisionShape> shape = MakeShape(*collider);
        const btTransform local(detail::ToBullet(toOwner * rotation),
                                detail::ToBullet(toOwner * (worldCenter - ownerPosition)));
        compound->addChildShape(local, shape.get());
        shapes.push_back(std::move(shape));
    }
    if (body.body != nullptr) {
        body.body->setCollisionShape(compound.get());
    }
    body.compound = std::move(compound);
    body.shapes = std::move(shapes);
}

float VolumeOf(const btCollisionShape& shape) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return 8.0f * half.x() * half.y() * half.z();
    }
    const float radius = static_cast<const btSphereShape&>(shape).getRadius();
    return kSphereVolumePerCubedRadius * radius * radius * radius;
}

// The inertia of the solid colliders (all of them when there are only triggers), the mass spread by
// volume, about the body's origin and axes; a unit cube's when there is no volume to go by.
btVector3 InertiaOf(const detail::PhysicsBody& body, float mass) {
    const bool anySolid = body.anySolid;
    const btCompoundShape& compound = *body.compound;
    auto counts = [&](int child) { return !anySolid || !body.colliders[static_cast<std::size_t>(child)]->IsTrigger(); };
    float totalVolume = 0.0f;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (counts(i)) {
            totalVolume += VolumeOf(*compound.getChildShape(i));
        }
    }
    btMatrix3x3 tensor;
    tensor.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < compound.getNumChildShapes() && totalVolume > 0.0f; ++i) {
        if (!counts(i)) {
            continue;
        }
        const btCollisionShape& shape = *compound.getChildShape(i);
        const float childMass = mass * VolumeOf(shape) / totalVolume;
        btVector3 childInertia;
        shape.calculateLocalInertia(childMass, childInertia);
        const btTransform& local = compound.getChildTransform(i);
        const btMatrix3x3 rotated = local.getBasis().scaled(childInertia) * local.getBasis().transpose();
        // The parallel-axis shift of the child's mass to the body's origin.
        const btVector3 d = local.getOrigin();
        const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                                d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                                d.dot(d) - d.z() * d.z());
        for (int r = 0; r < 3; ++r) {
            tensor[r] += rotated[r] + shift[r] * childMass;
        }
    }
    const btVector3 inertia(tensor[0][0], tensor[1][1], tensor[2][2]);
    if (totalVolume <= 0.0f || inertia.x() <= 0.0f || inertia.y() <= 0.0f || inertia.z() <= 0.0f) {
        return {mass / 6.0f, mass / 6.0f, mass / 6.0f};
    }
    return inertia;
}

void MakeOrUpdateSolverBody(detail::PhysicsBody& body, float mass, const btVector3& inertia) {
    if (body.body == nullptr) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.compound.get(), inertia);
        body.body = std::make_unique<btRigidBody>(info);
        body.body->setUserPointer(&body);
    } else {
        body.body->setMassProps(mass, inertia);
    }
}

// Static without a Rigidbody, kinematic as the Rigidbody says, and no contact response when every
// collider is a trigger. The engine integrates gravity and drag itself (see Rigidbody); Bullet adds
// neither, and no body ever sleeps.
void SetSolverFlags(detail::PhysicsBody& body) {
    btRigidBody& solverBody = *body.body;
    int flags = solverBody.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.rigidbody == nullptr) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (body.rigidbody->IsKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (!body.anySolid) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    solverBody.setCollisionFlags(flags);
    solverBody.setGravity(btVector3(0, 0, 0));
    solverBody.setDamping(0, 0);
    solverBody.setFlags(solverBody.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    solverBody.setActivationState(DISABLE_DEACTIVATION);
}

// A continuous body sweeps when a step moves it by half its thinnest extent.
void SetContinuousDetection(detail::PhysicsBody& body) {
    btRigidBody& solverBody = *body.body;
    const Rigidbody* rigidbody = body.rigidbody;
    if (rigidbody == nullptr || rigidbody->CollisionDetection() != Rigidbody::CollisionDetectionMode::Continuous ||
        body.compound->getNumChildShapes() == 0) {
        solverBody.setCcdMotionThreshold(0);
        return;
    }
    btVector3 min, max;
    body.compound->getAabb(btTransform::getIdentity(), min, max);
    const btVector3 extent = max - min;
    const btScalar smallest = extent[extent.minAxis()];
    solverBody.setCcdMotionThreshold(smallest * 0.5f);
    solverBody.setCcdSweptSphereRadius(smallest * 0.4f);
}

// At the owner's pose, at rest.
void PlaceAtRest(detail::PhysicsBody& body, const Vector3& position, const Quaternion& rotation) {
    btRigidBody& solverBody = *body.body;
    const btTransform pose(detail::ToBullet(rotation), detail::ToBullet(position));
    solverBody.setWorldTransform(pose);
    solverBody.setInterpolationWorldTransform(pose);
    solverBody.setLinearVelocity(btVector3(0, 0, 0));
    solverBody.setAngularVelocity(btVector3(0, 0, 0));
    solverBody.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    solverBody.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    solverBody.updateInertiaTensor();
    body.syncedPosition = position;
    body.syncedRotation = rotation;
}

} // namespace

void PhysicsWorld::Impl::Build(detail::PhysicsBody& body) {
    body.queuedForBuild = false;
    if (body.inWorld) {
        world.removeRigidBody(body.body.get());
        body.inWorld = false;
    }
    const Transform& ownerTransform = body.owner->transform();
    const Vector3 ownerPosition = ownerTransform.Position();
    const Quaternion ownerRotation = ownerTransform.Rotation();
    if (body.shapeDirty || body.compound == nullptr) {
        body.shapeDirty = false;
        BuildShape(body, ownerPosition, ownerRotation);
    }
    body.anySolid = std::any_of(body.colliders.begin(), body.colliders.end(),
                                [](const Collider* collider) { return !collider->IsTrigger(); });
    body.anyTrigger = std::any_of(body.colliders.begin(), body.colliders.end(),
                                  [](const Collider* collider) { return collider->IsTrigger(); });
    body.dynamic = body.rigidbody != nullptr && !body.rigidbody->IsKinematic();
    const float mass = body.dynamic ? body.rigidbody->Mass() : 0.0f;
    const btVector3 inertia = body.dynamic ? InertiaOf(body, mass) : btVector3(0, 0, 0);
    MakeOrUpdateSolverBody(body, mass, inertia);
    SetSolverFlags(body);
    SetContinuousDetection(body);
    PlaceAtRest(body, ownerPosition, ownerRotation);

    body.group = -1; // forces RefreshFilter to compute
    body.mask = -1;
    RefreshFilter(body);
    world.addRigidBody(body.body.get(), body.group, body.mask);
    body.inWorld = true;
}

} // namespace engine
