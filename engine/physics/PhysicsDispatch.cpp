// The pairs of bodies the broadphase brings together: trigger colliders are tested against the other
// body's colliders here, shape against shape, without contact points; solid ones go to Bullet.
#include <engine/physics/PhysicsWorldImpl.h>

#include <array>
#include <cmath>

namespace engine::detail {

namespace {

// A compound with more children than this is searched through its bounding-volume tree.
constexpr int kBruteForceChildren = 8;

// Added to the projected radii on the cross axes of the box test, so that two boxes with parallel
// edges (whose cross products vanish) are judged by their face axes alone.
constexpr btScalar kParallelSlack = 1e-6f;

// Room for rounding in the children's bounds: an absolute part and a part of the distance from the
// world origin, where a float's steps grow.
constexpr btScalar kBoundsSlack = 1e-3f;

// The children of a body placed in the world, with their bounds.
struct PlacedChild {
    const btCollisionShape* shape = nullptr;
    btTransform pose;
    btVector3 min;
    btVector3 max;
};

bool SpheresOverlap(const btSphereShape& a, const btTransform& poseA, const btSphereShape& b,
                    const btTransform& poseB) {
    return (poseA.getOrigin() - poseB.getOrigin()).length() <= a.getRadius() + b.getRadius();
}

// The box as Bullet sees it against round shapes: its core (the half extents less the margin) rounded
// off by the margin.
bool SphereBoxOverlap(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                      const btTransform& boxPose) {
    const btVector3 centre = boxPose.invXform(spherePose.getOrigin());
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    btVector3 closest = centre;
    for (int axis = 0; axis < 3; ++axis) {
        closest[axis] = btMax(-half[axis], btMin(half[axis], centre[axis]));
    }
    return (centre - closest).length() <= sphere.getRadius() + box.getMargin();
}

// Separating-axis test of two boxes: their three face axes each and the nine cross products of their edges.
bool BoxesOverlap(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b, const btTransform& poseB) {
    const btVector3& ha = a.getHalfExtentsWithMargin();
    const btVector3& hb = b.getHalfExtentsWithMargin();
    // b's axes and centre in a's frame.
    const btMatrix3x3 r = poseA.getBasis().transposeTimes(poseB.getBasis());
    const btVector3 t = poseA.getBasis().transpose() * (poseB.getOrigin() - poseA.getOrigin());
    btMatrix3x3 absR;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            absR[i][j] = std::fabs(r[i][j]) + kParallelSlack;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(t[i]) > ha[i] + hb.dot(absR[i])) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar projected = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > projected + hb[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const btScalar radiusA = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar radiusB = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > radiusA + radiusB) {
                return false;
            }
        }
    }
    return true;
}

bool ShapesOverlap(const PlacedChild& x, const PlacedChild& y) {
    const bool xBox = x.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool yBox = y.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (xBox && yBox) {
        return BoxesOverlap(static_cast<const btBoxShape&>(*x.shape), x.pose, static_cast<const btBoxShape&>(*y.shape),
                            y.pose);
    }
    if (xBox) {
        return SphereBoxOverlap(static_cast<const btSphereShape&>(*y.shape), y.pose,
                                static_cast<const btBoxShape&>(*x.shape), x.pose);
    }
    if (yBox) {
        return SphereBoxOverlap(static_cast<const btSphereShape&>(*x.shape), x.pose,
                                static_cast<const btBoxShape&>(*y.shape), y.pose);
    }
    return SpheresOverlap(static_cast<const btSphereShape&>(*x.shape), x.pose,
                          static_cast<const btSphereShape&>(*y.shape), y.pose);
}

bool IsTriggerChild(const btCollisionShape& shape) {
    return shape.getUserIndex2() == kTriggerChild;
}

PlacedChild Place(const PhysicsBody& body, int index) {
    PlacedChild child;
    child.shape = body.compound->getChildShape(index);
    child.pose = body.body->getWorldTransform() * body.compound->getChildTransform(index);
    child.shape->getAabb(child.pose, child.min, child.max);
    return child;
}

bool Overlap(const PlacedChild& x, const PlacedChild& y) {
    return TestAabbAgainstAabb2(x.min, x.max, y.min, y.max) && ShapesOverlap(x, y);
}

void AddTriggerTouch(Collider* first, Collider* second, std::vector<Touch>& touches) {
    if (first == nullptr || second == nullptr) {
        return;
    }
    Touch touch;
    const bool swap = second->GetInstanceID() < first->GetInstanceID();
    touch.a = swap ? second : first;
    touch.b = swap ? first : second;
    touch.idA = touch.a->GetInstanceID();
    touch.idB = touch.b->GetInstanceID();
    touch.trigger = true;
    touches.push_back(touch);
}

// Whether the pair of children is one for the trigger test: one of them a trigger, and layers that meet.
bool TriggerPair(const btCollisionShape& x, const btCollisionShape& y) {
    return (IsTriggerChild(x) || IsTriggerChild(y)) && LayersMeet(x.getUserIndex(), y.getUserIndex());
}

// The trigger children of a small body against the children of a large one, found through its tree.
struct TreeLeaves final : btDbvt::ICollide {
    const PlacedChild* child = nullptr;
    Collider* childCollider = nullptr;
    const PhysicsBody* large = nullptr;
    std::vector<Touch>* touches = nullptr;
    void Process(const btDbvtNode* leaf) override {
        const int index = leaf->dataAsInt;
        if (!TriggerPair(*child->shape, *large->compound->getChildShape(index))) {
            return;
        }
        if (Overlap(*child, Place(*large, index))) {
            AddTriggerTouch(childCollider, large->ChildCollider(index), *touches);
        }
    }
};

void FindTriggerTouchesInTree(const PhysicsBody& small, const PhysicsBody& large, std::vector<Touch>& touches) {
    const btDbvt* tree = large.compound->getDynamicAabbTree();
    if (tree == nullptr || tree->m_root == nullptr) {
        return;
    }
    const btTransform toLarge = large.body->getWorldTransform().inverse();
    for (int i = 0; i < small.compound->getNumChildShapes(); ++i) {
        const PlacedChild child = Place(small, i);
        btVector3 min, max;
        child.shape->getAabb(toLarge * child.pose, min, max);
        TreeLeaves leaves;
        leaves.child = &child;
        leaves.childCollider = small.ChildCollider(i);
        leaves.large = &large;
        leaves.touches = &touches;
        tree->collideTV(tree->m_root, btDbvtVolume::FromMM(min, max), leaves);
    }
}

// Bounds that hold the child's shape with room for rounding: a pair of children whose bounds here do not
// meet has no overlap, and neither would Bullet's own bounds of them.
const std::vector<ChildBounds>& BoundsOf(const PhysicsBody& body, std::uint64_t dispatch) {
    if (body.boundsDispatch == dispatch) {
        return body.childBounds;
    }
    body.boundsDispatch = dispatch;
    const btCompoundShape& compound = *body.compound;
    const btTransform& world = body.body->getWorldTransform();
    body.childBounds.resize(static_cast<std::size_t>(compound.getNumChildShapes()));
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape& shape = *compound.getChildShape(i);
        const btTransform& local = compound.getChildTransform(i);
        const btVector3 centre = world(local.getOrigin());
        btVector3 extent;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3& half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btMatrix3x3 basis = world.getBasis() * local.getBasis();
            extent =
                btVector3(basis[0].absolute().dot(half), basis[1].absolute().dot(half), basis[2].absolute().dot(half));
        } else {
            const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
            extent = btVector3(radius, radius, radius);
        }
        const btVector3 magnitude = centre.absolute();
        const btScalar slack = kBoundsSlack * (1.0f + btMax(magnitude.x(), btMax(magnitude.y(), magnitude.z())));
        extent += btVector3(slack, slack, slack);
        body.childBounds[static_cast<std::size_t>(i)] = {centre - extent, centre + extent};
    }
    return body.childBounds;
}

// Two bodies of a few children each: notes their trigger touches and says whether some pair of solid
// children whose layers meet may touch, the only case in which Bullet's contact generation has anything
// to do.
bool TestSmallPair(const PhysicsBody& body0, const PhysicsBody& body1, std::uint64_t dispatch,
                   std::vector<Touch>& touches) {
    const std::vector<ChildBounds>& bounds0 = BoundsOf(body0, dispatch);
    const std::vector<ChildBounds>& bounds1 = BoundsOf(body1, dispatch);
    bool solidsMayTouch = false;
    for (std::size_t i = 0; i < bounds0.size(); ++i) {
        const btCollisionShape& x = *body0.compound->getChildShape(static_cast<int>(i));
        for (std::size_t j = 0; j < bounds1.size(); ++j) {
            const btCollisionShape& y = *body1.compound->getChildShape(static_cast<int>(j));
            if (!TestAabbAgainstAabb2(bounds0[i].min, bounds0[i].max, bounds1[j].min, bounds1[j].max) ||
                !LayersMeet(x.getUserIndex(), y.getUserIndex())) {
                continue;
            }
            if (!IsTriggerChild(x) && !IsTriggerChild(y)) {
                solidsMayTouch = true;
            } else if (ShapesOverlap(Place(body0, static_cast<int>(i)), Place(body1, static_cast<int>(j)))) {
                AddTriggerTouch(body0.ChildCollider(static_cast<int>(i)), body1.ChildCollider(static_cast<int>(j)),
                                touches);
            }
        }
    }
    return solidsMayTouch;
}

// Bullet's own gate for a pair of compounds: while no solid children's bounds meet, it keeps nothing
// for the pair but its bookkeeping; dropping the pair's algorithm leaves the same (no contact points).
void DropAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    if (pair.m_algorithm != nullptr) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
}

} // namespace

TouchingDispatcher::TouchingDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
    setNearCallback(NearCallback);
}

void TouchingDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                   btDispatcher* dispatcher) {
    ++_dispatch;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
}

void TouchingDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info) {
    const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const auto& body0 = *static_cast<const PhysicsBody*>(object0->getUserPointer());
    const auto& body1 = *static_cast<const PhysicsBody*>(object1->getUserPointer());
    auto& self = static_cast<TouchingDispatcher&>(dispatcher);
    std::vector<Touch>& touches = *self.triggerTouches;
    const int count0 = body0.compound->getNumChildShapes();
    const int count1 = body1.compound->getNumChildShapes();
    if (count0 <= kBruteForceChildren && count1 <= kBruteForceChildren) {
        if (TestSmallPair(body0, body1, self._dispatch, touches)) {
            defaultNearCallback(pair, dispatcher, info);
        } else {
            DropAlgorithm(pair, dispatcher);
        }
        return;
    }
    if (body0.anySolid && body1.anySolid) {
        defaultNearCallback(pair, dispatcher, info);
    }
    if (body0.anyTrigger || body1.anyTrigger) {
        const bool firstSmaller = count0 <= count1;
        FindTriggerTouchesInTree(firstSmaller ? body0 : body1, firstSmaller ? body1 : body0, touches);
    }
}

} // namespace engine::detail
