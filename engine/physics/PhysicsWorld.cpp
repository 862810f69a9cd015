/*
 * Mirrors the engine's Rigidbody and Collider components into a Bullet dynamics world and carries
 * the results back. Enabling or changing a component mostly queues work: colliders wait in
 * `awaitingBody`, bodies in `buildQueue`, and Flush empties both before a step. Step then runs
 * SyncToBullet, the solver and WriteBack in that order; the synced pose kept in each PhysicsBody
 * lets the next sync tell a move made by game code from one made by the solver. Touches gathered
 * while the solver runs collect in `current` and are delivered as events last.
 */
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/physics/PhysicsWorldImpl.h>
#include <engine/time/Time.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

namespace engine {

namespace {

// Null while no world exists. Worlds nest like a stack: each remembers the one it replaced and
// puts it back on destruction, so they have to be destroyed in the reverse order of their
// creation.
PhysicsWorld* gCurrentPhysics = nullptr;

} // namespace

namespace detail {

// Compound children carry their collider's layer, so that two bodies whose broadphase proxies meet
// still pair only the children the layer matrix lets meet. Trigger children never reach Bullet's contact
// generation (see TouchingDispatcher).
bool ChildShapesMeet(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    if (shape0->getUserIndex2() == kTriggerChild || shape1->getUserIndex2() == kTriggerChild) {
        return false;
    }
    return LayersMeet(shape0->getUserIndex(), shape1->getUserIndex());
}

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    // Both directions have to agree. A body whose colliders sit on layer 3 has group bit 8, and
    // the other body's mask must contain that 8, and the reverse. Since groups and masks are
    // unions over the colliders, passing here does not mean that a given pair of children may
    // meet; ChildShapesMeet settles that.
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    // Sweep and ray proxies carry no object; they are filtered by their own callbacks.
    if (object0 == nullptr || object1 == nullptr) {
        return true;
    }
    return !object0->isStaticOrKinematicObject() || !object1->isStaticOrKinematicObject();
}

// The walk starts at the object itself, so a Rigidbody beside the collider wins over one on a
// parent. A disabled one is stepped over and the search goes on upwards; null means that a
// collider here has no body to join and becomes static.
Rigidbody* NearestRigidbody(const GameObject& object) {
    for (const Transform* node = &object.transform(); node != nullptr; node = node->Parent()) {
        if (auto* rigidbody = node->gameObject().GetComponent<Rigidbody>();
            rigidbody != nullptr && rigidbody->IsActiveAndEnabled()) {
            return rigidbody;
        }
    }
    return nullptr;
}

} // namespace detail

PhysicsWorld::Impl::Impl() {
    // New pairs are found once per step, tree against tree, instead of by a tree query for every body
    // that moved: in a big field every ship moves every step, and the one pass costs less than the many.
    broadphase.m_deferedcollide = true;
    // SyncToBullet adds gravity to the velocities of the bodies that use it; gravity in Bullet as
    // well would be applied twice.
    world.setGravity(btVector3(0, 0, 0));
    // Static colliders never move by themselves; moved ones get their bounds refreshed when synced.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // These two callbacks are globals of Bullet, shared by all worlds in the process. Setting them
    // again for a nested world is harmless because ChildShapesMeet keeps no state.
    gCompoundChildShapePairCallback = detail::ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = detail::ChildShapesMeet;
    // The dispatcher holds a plain pointer to the vector, so `current` has to be emptied in place
    // and must live in the same Impl.
    dispatcher.triggerTouches = &current;
    seenLayerChanges = Layers::ChangeCount();
    seenMatrixChanges = Physics::MatrixChangeCount();
}

// Bullet keeps raw pointers to the bodies. `bodies` is declared after `world` and so is freed
// before it; without this loop the world's own destructor would walk over freed bodies.
PhysicsWorld::Impl::~Impl() {
    for (auto& body : bodies) {
        if (body->inWorld) {
            world.removeRigidBody(body->body.get());
        }
    }
}

// Makes the record alone: the btRigidBody is still null until the queued build has run, so nothing
// may use it before the next Flush. The returned pointer stays valid while `bodies` grows, because
// the vector holds unique_ptrs. A null `rigidbody` marks the body of a static collider.
detail::PhysicsBody* PhysicsWorld::Impl::CreateBody(Rigidbody* rigidbody, GameObject& owner) {
    auto created = std::make_unique<detail::PhysicsBody>();
    created->rigidbody = rigidbody;
    created->owner = &owner;
    detail::PhysicsBody* body = created.get();
    body->slot = bodies.size();
    bodies.push_back(std::move(created));
    QueueBuild(*body, true);
    return body;
}

// The solver and the build queue both hold raw pointers to the body and must let go of it before
// it is freed. Callers clear the `_body` pointers of its colliders and Rigidbody themselves, and
// `body` dangles once this returns.
void PhysicsWorld::Impl::DestroyBody(detail::PhysicsBody& body) {
    if (body.inWorld) {
        world.removeRigidBody(body.body.get());
    }
    if (body.queuedForBuild) {
        std::erase(buildQueue, &body);
    }
    // Swap-remove: unloading a scene with thousands of static colliders stays linear.
    std::size_t slot = body.slot;
    // With five bodies and slot 2 going, the body from slot 4 moves to 2 and has its slot
    // corrected; the last body is simply popped.
    if (slot + 1 != bodies.size()) {
        std::swap(bodies[slot], bodies.back());
        bodies[slot]->slot = slot;
    }
    bodies.pop_back();
}

// The flag keeps a collider from being listed twice, and one that already has a body is ignored.
// The list holds weak references because a collider can be destroyed before the next Flush.
void PhysicsWorld::Impl::Await(Collider& collider) {
    if (!collider._awaitingBody && collider._body == nullptr) {
        collider._awaitingBody = true;
        awaitingBody.emplace_back(&collider);
    }
}

void PhysicsWorld::Impl::QueueBuild(detail::PhysicsBody& body, bool shapeChanged) {
    // Once dirty, the shape stays dirty: a collider change followed by a mere Rigidbody change in
    // the same step must still rebuild the shape.
    body.shapeDirty = body.shapeDirty || shapeChanged;
    if (!body.queuedForBuild) {
        body.queuedForBuild = true;
        buildQueue.push_back(&body);
    }
}

// A Rigidbody that is enabled but has no body yet counts as absent here, and the collider gets a
// static body of its own; AddRigidbody moves it over later.
void PhysicsWorld::Impl::Attach(Collider& collider) {
    detail::PhysicsBody* body = nullptr;
    if (Rigidbody* rigidbody = detail::NearestRigidbody(collider.gameObject());
        rigidbody != nullptr && rigidbody->_body != nullptr) {
        body = rigidbody->_body;
    } else {
        body = CreateBody(nullptr, collider.gameObject());
    }
    collider._body = body;
    // The compound's child i stands for `colliders[i]`, so any change to this list has to queue a
    // rebuild with a dirty shape.
    body->colliders.push_back(&collider);
    QueueBuild(*body, true);
}

// A static body goes with its last collider, while the body of a Rigidbody stays even with no
// colliders left. DestroyBody may free the body, so callers must not use an old pointer to a
// static one afterwards.
void PhysicsWorld::Impl::Detach(Collider& collider) {
    detail::PhysicsBody* body = collider._body;
    collider._body = nullptr;
    ForgetCollider(collider);
    if (body == nullptr) {
        return;
    }
    std::erase(body->colliders, &collider);
    if (body->rigidbody == nullptr && body->colliders.empty()) {
        DestroyBody(*body);
    } else {
        QueueBuild(*body, true);
    }
}

// Touches hold raw collider pointers, and those in `previous` outlive the step that made them, so
// both lists are purged before the collider can go away.
void PhysicsWorld::Impl::ForgetCollider(const Collider& collider) {
    auto involves = [&](const detail::Touch& touch) { return touch.a == &collider || touch.b == &collider; };
    std::erase_if(previous, involves);
    std::erase_if(current, involves);
}

void PhysicsWorld::Impl::RefreshFilter(detail::PhysicsBody& body) {
    std::uint32_t group = 0;
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < body.colliders.size(); ++i) {
        int layer = body.colliders[i]->gameObject().layer();
        // Layers have to be 0 to 31 to fit the mask. Colliders on layers 0 and 3 give the group 1
        // | 8 = 9.
        group |= 1u << layer;
        mask |= Physics::LayerCollisionMask(layer);
        if (body.compound != nullptr && static_cast<int>(i) < body.compound->getNumChildShapes()) {
            body.compound->getChildShape(static_cast<int>(i))->setUserIndex(layer);
        }
    }
    int newGroup = static_cast<int>(group);
    int newMask = static_cast<int>(mask);
    // This check comes after the children got their layers. If two colliders on layers 2 and 3
    // swap, the group stays 12 and the body need not be re-added, yet the children have changed.
    if (newGroup == body.group && newMask == body.mask) {
        return;
    }
    body.group = newGroup;
    body.mask = newMask;
    if (body.inWorld) {
        // Re-adding drops the pairs the new filter would not make and lets the broadphase find new ones.
        world.removeRigidBody(body.body.get());
        world.addRigidBody(body.body.get(), body.group, body.mask);
    }
}

// The order matters: attaching colliders queues their bodies, so building comes last and handles
// both old and new entries in one pass.
void PhysicsWorld::Impl::Flush() {
    std::uint64_t layerChanges = Layers::ChangeCount();
    std::uint64_t matrixChanges = Physics::MatrixChangeCount();
    if (layerChanges != seenLayerChanges || matrixChanges != seenMatrixChanges) {
        seenLayerChanges = layerChanges;
        seenMatrixChanges = matrixChanges;
        for (auto& body : bodies) {
            if (!body->queuedForBuild) {
                RefreshFilter(*body);
            }
        }
    }
    // Working on a swapped-out list means that a collider queued during the loop lands in the
    // emptied member for the next Flush and does not disturb the iteration.
    std::vector<WeakRef<Collider>> waiting;
    waiting.swap(awaitingBody);
    for (const WeakRef<Collider>& entry : waiting) {
        if (Collider* collider = entry.Get(); collider != nullptr && collider->_awaitingBody) {
            collider->_awaitingBody = false;
            if (collider->_body == nullptr) {
                Attach(*collider);
            }
        }
    }
    std::vector<detail::PhysicsBody*> queue;
    queue.swap(buildQueue);
    for (detail::PhysicsBody* body : queue) {
        Build(*body);
    }
}

// Needs Flush to have run first, since each body's btRigidBody is used without a null check. Poses
// are handled for every body, velocities for dynamic ones alone.
void PhysicsWorld::Impl::SyncToBullet() {
    const float dt = Time::kFixedDeltaTime;
    for (auto& owned : bodies) {
        detail::PhysicsBody& body = *owned;
        btRigidBody& solverBody = *body.body;
        Transform& placement = body.owner->transform();
        Rigidbody* rigidbody = body.rigidbody;
        // A requested pose goes into the Transform first, so that it passes through the same
        // comparison and finiteness check as a direct move.
        if (rigidbody != nullptr && rigidbody->_hasPendingPosition) {
            rigidbody->_hasPendingPosition = false;
            placement.SetPosition(rigidbody->_pendingPosition);
        }
        if (rigidbody != nullptr && rigidbody->_hasPendingRotation) {
            rigidbody->_hasPendingRotation = false;
            placement.SetRotation(rigidbody->_pendingRotation);
        }
        Vector3 position = placement.Position();
        Quaternion rotation = placement.Rotation();
        if (position != body.syncedPosition || rotation != body.syncedRotation) {
            if (!position.IsFinite() || !rotation.IsFinite()) {
                Log::Error("Physics: '{0}' was moved to a non-finite pose; the body stays where it was",
                           body.owner->name);
                placement.SetPositionAndRotation(body.syncedPosition, body.syncedRotation);
            } else {
                btTransform pose(detail::ToBullet(rotation.Normalized()), detail::ToBullet(position));
                solverBody.setWorldTransform(pose);
                // A kinematic body keeps its old interpolation pose, so Bullet gives it the velocity of the
                // move and it pushes what it meets; everything else is teleported.
                if (rigidbody == nullptr || !rigidbody->IsKinematic()) {
                    solverBody.setInterpolationWorldTransform(pose);
                }
                // The world-space inertia depends on the rotation, and the angular impulse below
                // is turned into a velocity with it in this same step.
                solverBody.updateInertiaTensor();
                world.updateSingleAabb(&solverBody);
                body.syncedPosition = position;
                body.syncedRotation = rotation;
            }
        }
        // Below this point `rigidbody` is used unchecked: a body marked dynamic must have one.
        if (!body.dynamic) {
            continue;
        }
        Vector3 velocity = rigidbody->_velocity + rigidbody->_pendingVelocityChange;
        if (rigidbody->_useGravity) {
            velocity += Physics::kGravity * dt;
        }
        // Dividing keeps the direction for any non-negative drag. With a step of 0.02, drag 0.5
        // turns 10 into 10 / 1.01, about 9.9; drag 100 divides by 3, where multiplying by 1 - 100
        // * 0.02 would reverse the motion.
        velocity /= 1.0f + rigidbody->_drag * dt;

        btVector3 angularImpulse = detail::ToBullet(rigidbody->_pendingAngularImpulse);
        // An impulse is weighed by the body's inertia, whereas a pending velocity change is added
        // as it is.
        Vector3 angularVelocity = rigidbody->_angularVelocity + rigidbody->_pendingAngularVelocityChange +
                                  detail::FromBullet(solverBody.getInvInertiaTensorWorld() * angularImpulse);
        angularVelocity /= 1.0f + rigidbody->_angularDrag * dt;
        angularVelocity = Vector3::ClampMagnitude(angularVelocity, rigidbody->_maxAngularVelocity);

        // Pending changes count for one step. They are cleared before the finiteness check, so a
        // bad value cannot return in the next one.
        rigidbody->_pendingVelocityChange = Vector3::Zero();
        rigidbody->_pendingAngularImpulse = Vector3::Zero();
        rigidbody->_pendingAngularVelocityChange = Vector3::Zero();
        if (!velocity.IsFinite() || !angularVelocity.IsFinite()) {
            Log::Error("Physics: '{0}' reached a non-finite velocity; it is stopped", body.owner->name);
            velocity = Vector3::Zero();
            angularVelocity = Vector3::Zero();
        }
        rigidbody->_velocity = velocity;
        rigidbody->_angularVelocity = angularVelocity;
        solverBody.setLinearVelocity(detail::ToBullet(velocity));
        solverBody.setAngularVelocity(detail::ToBullet(angularVelocity));
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& owned : bodies) {
        detail::PhysicsBody& body = *owned;
        if (!body.dynamic) {
            continue;
        }
        btRigidBody& solverBody = *body.body;
        Rigidbody& rigidbody = *body.rigidbody;
        const btTransform& pose = solverBody.getWorldTransform();
        Vector3 position = detail::FromBullet(pose.getOrigin());
        Quaternion rotation = detail::FromBullet(pose.getRotation());
        Vector3 velocity = detail::FromBullet(solverBody.getLinearVelocity());
        Vector3 angularVelocity = detail::FromBullet(solverBody.getAngularVelocity());
        // The Transform has not been touched yet and still shows the last good pose, which the
        // solver body is put back to. The next SyncToBullet overwrites the solver's velocities
        // from the zeroed Rigidbody ones.
        if (!position.IsFinite() || !rotation.IsFinite() || !velocity.IsFinite() || !angularVelocity.IsFinite()) {
            Log::Error("Physics: the solver gave '{0}' a non-finite state; it is put back and stopped",
                       body.owner->name);
            rigidbody._velocity = Vector3::Zero();
            rigidbody._angularVelocity = Vector3::Zero();
            btTransform back(detail::ToBullet(body.syncedRotation), detail::ToBullet(body.syncedPosition));
            solverBody.setWorldTransform(back);
            solverBody.setInterpolationWorldTransform(back);
            continue;
        }
        rigidbody._velocity = velocity;
        // Contacts may have spun the body past its limit; the limit holds after the step too.
        Vector3 clamped = Vector3::ClampMagnitude(angularVelocity, rigidbody._maxAngularVelocity);
        if (clamped != angularVelocity) {
            solverBody.setAngularVelocity(detail::ToBullet(clamped));
        }
        rigidbody._angularVelocity = clamped;
        Transform& placement = body.owner->transform();
        placement.SetPositionAndRotation(position, rotation);
        // Read back from the Transform instead of using the solver's values: converting to local
        // space and back may round, and the exact comparison in SyncToBullet would take the
        // difference for a move by game code.
        body.syncedPosition = placement.Position();
        body.syncedRotation = placement.Rotation();
    }
}

PhysicsWorld::PhysicsWorld(FrameLoop& loop) : PhysicsWorld() {
    _loop = &loop;
    _system = loop.AddSystem(FrameLoop::Phase::FixedStep, [this] { Step(); });
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()), _previous(gCurrentPhysics) {
    Rigidbody::RegisterType();
    Collider::RegisterType();
    BoxCollider::RegisterType();
    SphereCollider::RegisterType();
    // Bullet calls this from inside stepSimulation, so solid contacts are collected while Step is
    // still in its solver call.
    _impl->world.beforeSolve = [this] { _impl->CollectContacts(); };
    gCurrentPhysics = this;
    Adopt();
}

// Components can outlive the world, so their pointers into it are cleared. The step callback
// captures `this` and goes first. The waiting flags are reset because Await in a later world would
// otherwise turn those colliders away.
PhysicsWorld::~PhysicsWorld() {
    if (_loop != nullptr) {
        _loop->RemoveSystem(_system);
    }
    for (const WeakRef<Collider>& entry : _impl->awaitingBody) {
        if (Collider* collider = entry.Get()) {
            collider->_awaitingBody = false;
        }
    }
    for (auto& body : _impl->bodies) {
        if (body->rigidbody != nullptr) {
            body->rigidbody->_body = nullptr;
        }
        for (Collider* collider : body->colliders) {
            collider->_body = nullptr;
        }
    }
    gCurrentPhysics = _previous;
}

PhysicsWorld* PhysicsWorld::Current() {
    return gCurrentPhysics;
}

// Takes in components enabled before this world existed. Those that already have a body in another
// world are passed over by AddRigidbody and Await and stay there.
void PhysicsWorld::Adopt() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return;
    }
    // Bodies first, so that colliders find them.
    for (Rigidbody* rigidbody : world->FindObjectsOfType<Rigidbody>()) {
        if (rigidbody->IsActiveAndEnabled()) {
            AddRigidbody(*rigidbody);
        }
    }
    for (Collider* collider : world->FindObjectsOfType<Collider>()) {
        if (collider->IsActiveAndEnabled()) {
            AddCollider(*collider);
        }
    }
}

void PhysicsWorld::AddRigidbody(Rigidbody& rigidbody) {
    if (rigidbody._body != nullptr) {
        return;
    }
    rigidbody._body = _impl->CreateBody(&rigidbody, rigidbody.gameObject());
    // Placed colliders below that had no nearer body (or were static) now belong to this one; colliders
    // still waiting find it at the next step.
    for (Collider* collider : rigidbody.gameObject().GetComponentsInChildren<Collider>()) {
        // Colliders under a nearer enabled Rigidbody fail the last test and keep their body.
        // Detaching a lone static collider also destroys its old static body.
        if (collider->_body != nullptr && collider->_body != rigidbody._body &&
            detail::NearestRigidbody(collider->gameObject()) == &rigidbody) {
            _impl->Detach(*collider);
            _impl->Await(*collider);
        }
    }
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& rigidbody) {
    detail::PhysicsBody* body = rigidbody._body;
    if (body == nullptr) {
        return;
    }
    // A copy, because Detach erases from the body's own list while this loop runs.
    std::vector<Collider*> orphans = body->colliders;
    for (Collider* collider : orphans) {
        _impl->Detach(*collider);
    }
    rigidbody._body = nullptr;
    _impl->DestroyBody(*body);
    // The colliders go to the next body up the hierarchy, or become static.
    for (Collider* collider : orphans) {
        // Disabled colliders are left without a body. For the others the search for a new one
        // waits until the next Flush.
        if (collider->IsActiveAndEnabled()) {
            _impl->Await(*collider);
        }
    }
}

void PhysicsWorld::AddCollider(Collider& collider) {
    _impl->Await(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    _impl->Detach(collider);
}

// A Rigidbody without a body needs nothing here, as CreateBody queues a full build anyway. The
// shape is kept, since the colliders have not changed.
void PhysicsWorld::MarkChanged(Rigidbody& rigidbody) {
    if (rigidbody._body != nullptr) {
        _impl->QueueBuild(*rigidbody._body, false);
    }
}

// A collider still waiting for its body is skipped; Attach will queue the rebuild.
void PhysicsWorld::MarkChanged(Collider& collider) {
    if (collider._body != nullptr) {
        _impl->QueueBuild(*collider._body, true);
    }
}

void PhysicsWorld::Step() {
    _impl->Flush();
    _impl->SyncToBullet();
    // Emptied right before the solver call, which fills it again through the dispatcher and the
    // `beforeSolve` hook.
    _impl->current.clear();
    // Zero as the substep limit makes Bullet advance by exactly the time given, in one step,
    // without saving up a remainder for later calls.
    _impl->world.stepSimulation(Time::kFixedDeltaTime, 0, Time::kFixedDeltaTime);
    _impl->WriteBack();
    // Events come after WriteBack, so handlers see the poses and velocities of this step, and the
    // loop over `bodies` is over when they add or remove components.
    _impl->DeliverEvents();
    if (_debugDraw) {
        RebuildDebugLines();
    }
}

// A body still waiting for its build is not counted until a Flush has put it into the solver.
int PhysicsWorld::BodyCount() const {
    return _impl->world.getNumCollisionObjects();
}

void PhysicsWorld::SetDebugDrawEnabled(bool enabled) {
    _debugDraw = enabled;
    if (enabled) {
        // Builds what is waiting, so that the outlines are right at once and not from the next
        // step on.
        _impl->Flush();
        RebuildDebugLines();
    } else {
        _debugLines.clear();
    }
}

} // namespace engine
