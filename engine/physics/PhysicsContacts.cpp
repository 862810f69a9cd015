/*
 * Turns the touches of one physics step into enter, stay and exit calls on components.
 * CollectContacts appends Bullet's solid contacts to `current`; DeliverEvents then sorts that
 * list, thins it to one touch per pair and merges it with `previous`, the list of the step before.
 * What is in one list and not the other becomes an enter or an exit. The events are all queued and
 * the lists swapped before the first hook runs, so nothing a hook does can disturb the merge.
 * CollectContacts has to run before DeliverEvents, or the solid pairs would seem to have ended.
 */
#include <engine/core/GameObject.h>
#include <engine/physics/PhysicsWorldImpl.h>

#include <algorithm>

namespace engine {

namespace {

// Resting solid contacts hover around zero distance; a small slack keeps them from flickering between
// enter and exit.
constexpr float kSolidTouchSlack = 0.01f;

// Solid pairs have no stay kind: a collision that lasts is silent between its enter and its exit,
// while a trigger pair gets a stay in each step, the first included.
enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

// Holds weak references because hooks run between one event and the next, and a hook may destroy a
// collider that a later event names.
struct Event {
    EventKind kind;
    WeakRef<Collider> a;
    WeakRef<Collider> b;
    // A copy, as the touch lists are swapped and cleared before delivery. Its raw collider
    // pointers may be stale by then, so delivery reads just the point, normal and velocity from
    // it.
    detail::Touch touch;
};

// Velocity of the body at a world-space point, its spin included. Bullet wants the offset from the
// centre of mass, hence the subtraction: a body spinning at 2 rad/s moves at speed 2 at a point 1
// unit from its axis, even if its centre stands still.
Vector3 PointVelocity(const btRigidBody& body, const btVector3& point) {
    if (body.isStaticObject()) {
        return Vector3::Zero();
    }
    return detail::FromBullet(body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition()));
}

// The objects that hear about a collider's contacts: its own, and its body's when that is another one.
// `listeners` is room for the snapshot of an object's components, kept between calls.
void ForEachListener(Collider& collider, std::vector<WeakRef<Component>>& listeners,
                     const std::function<void(Component&)>& call) {
    // The second slot stays null when there is no body or the body shares the collider's object;
    // otherwise the same components would be called twice.
    GameObject* objects[2] = {&collider.gameObject(), nullptr};
    if (Rigidbody* rigidbody = collider.AttachedRigidbody();
        rigidbody != nullptr && &rigidbody->gameObject() != objects[0]) {
        objects[1] = &rigidbody->gameObject();
    }
    // Activity is checked when an object's turn comes, so a hook on the first object can silence
    // the second by deactivating it.
    for (GameObject* object : objects) {
        if (object == nullptr || !object->activeInHierarchy()) {
            continue;
        }
        // Snapshot: a hook may add or destroy components.
        listeners.clear();
        for (const auto& component : object->Components()) {
            listeners.emplace_back(component.get());
        }
        for (const WeakRef<Component>& listener : listeners) {
            // Weak references are resolved right before the call, which skips components that
            // earlier hooks destroyed. Once the object's own destruction is requested, the rest of
            // its components hear nothing more.
            if (Component* component = listener.Get(); component != nullptr && !object->IsDestroyRequested()) {
                call(*component);
            }
        }
    }
}

// A touch is stored as seen from its collider a, so b's view needs both vectors negated. If a
// rests on b, a gets the normal (0, 1, 0), pointing towards itself, and b gets (0, -1, 0).
Collision MakeCollision(Collider& self, Collider& other, const detail::Touch& touch, bool selfIsA) {
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.AttachedRigidbody();
    collision.thisCollider = &self;
    collision.point = touch.point;
    collision.normal = selfIsA ? touch.normal : -touch.normal;
    collision.relativeVelocity = selfIsA ? touch.relativeVelocity : -touch.relativeVelocity;
    return collision;
}

} // namespace

// Adds a touch per contact point, not per pair: a box lying on four points gives four touches,
// which DeliverEvents reduces to one.
void PhysicsWorld::Impl::CollectContacts() {
    int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        int contacts = manifold->getNumContacts();
        if (contacts == 0) {
            continue;
        }
        // These casts are unchecked: both objects of a manifold must be btRigidBody instances
        // whose user pointer is a PhysicsBody.
        const auto* object0 = static_cast<const btRigidBody*>(manifold->getBody0());
        const auto* object1 = static_cast<const btRigidBody*>(manifold->getBody1());
        const auto* body0 = static_cast<const detail::PhysicsBody*>(object0->getUserPointer());
        const auto* body1 = static_cast<const detail::PhysicsBody*>(object1->getUserPointer());
        // Only solid pairs make manifolds; trigger touches were noted as the pairs were dispatched.
        for (int c = 0; c < contacts; ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            // Looked up for each point because the bodies are compounds: the point's indices name
            // the children that met, and points of one manifold may belong to different colliders.
            Collider* collider0 = body0->ChildCollider(point.m_index0);
            Collider* collider1 = body1->ChildCollider(point.m_index1);
            // Bullet keeps points that have drifted slightly apart. A distance of 0.004 or any
            // penetration (a negative distance) still counts as touching; 0.02 does not.
            if (collider0 == nullptr || collider1 == nullptr || point.getDistance() > kSolidTouchSlack) {
                continue;
            }
            detail::Touch touch;
            // The lower instance ID becomes a, whichever order Bullet lists the bodies in: IDs 7
            // and 3 give a = 3, b = 7. Without this a lasting pair could look like a different one
            // in the next step.
            bool swap = collider1->GetInstanceID() < collider0->GetInstanceID();
            touch.a = swap ? collider1 : collider0;
            touch.b = swap ? collider0 : collider1;
            touch.idA = touch.a->GetInstanceID();
            touch.idB = touch.b->GetInstanceID();
            touch.trigger = false;
            // Bullet's normal points from body 1 to body 0.
            btVector3 position = point.getPositionWorldOnB();
            Vector3 normalTowards0 = detail::FromBullet(point.m_normalWorldOnB);
            Vector3 velocity0 = PointVelocity(*object0, position);
            Vector3 velocity1 = PointVelocity(*object1, position);
            touch.point = detail::FromBullet(position);
            touch.normal = swap ? -normalTowards0 : normalTowards0;
            // Velocity of a minus velocity of b, so it has to swap together with the normal.
            touch.relativeVelocity = swap ? velocity1 - velocity0 : velocity0 - velocity1;
            current.push_back(touch);
        }
    }
}

void PhysicsWorld::Impl::DeliverEvents() {
    // The sort must bring touches of the same pair together, since unique removes neighbours only.
    // Being stable, it leaves the first collected of equal touches in front, and that is the one
    // kept.
    std::stable_sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end(),
                              [](const detail::Touch& x, const detail::Touch& y) { return x.SamePair(y); }),
                  current.end());

    std::vector<Event> events;
    auto add = [&](EventKind kind, const detail::Touch& touch) {
        events.push_back({kind, WeakRef<Collider>(touch.a), WeakRef<Collider>(touch.b), touch});
    };
    // Merge of two sorted lists; `previous` is sorted because it was `current` in the last call.
    // With pairs ordered by ID, previous (1,2), (3,4) against current (3,4), (3,5) ends (1,2),
    // continues (3,4) and begins (3,5).
    std::size_t p = 0;
    std::size_t c = 0;
    while (p < previous.size() || c < current.size()) {
        // The size checks come first so that no element past an end is read. If neither flag is
        // set, both fronts compare equal and are the same pair.
        bool takePrevious = c == current.size() || (p < previous.size() && previous[p] < current[c]);
        bool takeCurrent = p == previous.size() || (c < current.size() && current[c] < previous[p]);
        if (takePrevious) {
            // Copied because the exit velocity is written into it; point and normal remain those
            // of the last touch.
            detail::Touch ended = previous[p++];
            if (ended.trigger) {
                add(EventKind::TriggerExit, ended);
            } else {
                // Exit speeds are the bodies' velocities now.
                if (Rigidbody* ra = ended.a->AttachedRigidbody()) {
                    // Measured at the old contact point. A collider without a rigidbody counts as
                    // standing still.
                    ended.relativeVelocity = ra->GetPointVelocity(ended.point);
                } else {
                    ended.relativeVelocity = Vector3::Zero();
                }
                if (Rigidbody* rb = ended.b->AttachedRigidbody()) {
                    ended.relativeVelocity -= rb->GetPointVelocity(ended.point);
                }
                add(EventKind::CollisionExit, ended);
            }
        } else if (takeCurrent) {
            const detail::Touch& began = current[c++];
            if (began.trigger) {
                add(EventKind::TriggerEnter, began);
                add(EventKind::TriggerStay, began);
            } else {
                add(EventKind::CollisionEnter, began);
            }
        } else {
            // The same pair both steps; a pair that turned from solid to trigger (or back) ends and begins.
            const detail::Touch& before = previous[p++];
            const detail::Touch& now = current[c++];
            if (before.trigger != now.trigger) {
                add(before.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, before);
                add(now.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, now);
            }
            if (now.trigger) {
                add(EventKind::TriggerStay, now);
            }
        }
    }
    // Done before any hook is called, so the record for the next step is already complete while
    // hooks run.
    previous.swap(current);
    current.clear();

    std::vector<WeakRef<Component>> listeners;
    for (const Event& event : events) {
        for (int side = 0; side < 2; ++side) {
            // Resolved anew for each side, because a hook called for side 0 may have destroyed
            // either collider before side 1 is told.
            Collider* self = (side == 0 ? event.a : event.b).Get();
            Collider* other = (side == 0 ? event.b : event.a).Get();
            if (self == nullptr || other == nullptr) {
                continue;
            }
            bool selfIsA = side == 0;
            switch (event.kind) {
            case EventKind::TriggerEnter:
                ForEachListener(*self, listeners, [&](Component& listener) { listener.OnTriggerEnter(*other); });
                break;
            case EventKind::TriggerStay:
                ForEachListener(*self, listeners, [&](Component& listener) { listener.OnTriggerStay(*other); });
                break;
            case EventKind::TriggerExit:
                ForEachListener(*self, listeners, [&](Component& listener) { listener.OnTriggerExit(*other); });
                break;
            case EventKind::CollisionEnter: {
                Collision collision = MakeCollision(*self, *other, event.touch, selfIsA);
                ForEachListener(*self, listeners, [&](Component& listener) { listener.OnCollisionEnter(collision); });
                break;
            }
            case EventKind::CollisionExit: {
                Collision collision = MakeCollision(*self, *other, event.touch, selfIsA);
                ForEachListener(*self, listeners, [&](Component& listener) { listener.OnCollisionExit(collision); });
                break;
            }
            }
        }
    }
}

} // namespace engine
