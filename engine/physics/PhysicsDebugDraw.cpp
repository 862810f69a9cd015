/*
 * Rebuilds the list of coloured line segments that outline the colliders of the bodies in the
 * world. Each call empties the list and walks every body's compound shape child by child, giving a
 * box its twelve edges and a sphere three circles. Poses come from the Bullet bodies, so the lines
 * show where the simulation has the shapes at the time of the call.
 */
#include <engine/physics/PhysicsWorldImpl.h>

#include <array>
#include <cmath>

namespace engine {

namespace {

// Each chord spans 22.5 degrees, and a sphere costs 3 * 16 = 48 lines.
constexpr int kCircleSegments = 16;

// Being a trigger outranks the kind of body: a trigger on a dynamic body is yellow, not green.
Color OutlineColor(const detail::PhysicsBody& body, const Collider& collider) {
    if (collider.IsTrigger()) {
        return Color::Yellow();
    }
    return body.dynamic ? Color::Green() : Color::Grey();
}

} // namespace

void PhysicsWorld::RebuildDebugLines() {
    _debugLines.clear();
    for (const auto& owned : _impl->bodies) {
        const detail::PhysicsBody& body = *owned;
        if (!body.inWorld) {
            continue;
        }
        const btTransform& pose = body.body->getWorldTransform();
        for (int i = 0; i < body.compound->getNumChildShapes(); ++i) {
            btTransform child = pose * body.compound->getChildTransform(i);
            // Relies on `colliders` and the compound's children having the same order and length.
            Color color = OutlineColor(body, *body.colliders[static_cast<std::size_t>(i)]);
            const btCollisionShape& shape = *body.compound->getChildShape(i);
            auto world = [&](const btVector3& local) { return detail::FromBullet(child * local); };
            if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
                btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
                std::array<Vector3, 8> corners;
                for (int c = 0; c < 8; ++c) {
                    // Bits 0, 1 and 2 of the index pick the sign on x, y and z: corner 5 (binary
                    // 101) is (+x, -y, +z).
                    corners[static_cast<std::size_t>(c)] =
                        world(btVector3(c & 1 ? h.x() : -h.x(), c & 2 ? h.y() : -h.y(), c & 4 ? h.z() : -h.z()));
                }
                // The twelve edges join corners that differ in one axis bit.
                for (int c = 0; c < 8; ++c) {
                    for (int bit = 1; bit < 8; bit <<= 1) {
                        // Starting just from the corner whose bit is clear adds each edge once:
                        // 0-1 comes from corner 0 and not again from 1.
                        if ((c & bit) == 0) {
                            _debugLines.push_back({corners[static_cast<std::size_t>(c)],
                                                   corners[static_cast<std::size_t>(c | bit)], color});
                        }
                    }
                }
            } else {
                // Whatever is not a box is taken for a sphere without a check, so a new shape type
                // needs its own branch before this one.
                float r = static_cast<const btSphereShape&>(shape).getRadius();
                for (int axis = 0; axis < 3; ++axis) {
                    auto onCircle = [&](int k) {
                        float angle = 6.2831853f * static_cast<float>(k) / kCircleSegments;
                        float u = r * std::cos(angle);
                        float v = r * std::sin(angle);
                        // The circle lies in the plane perpendicular to `axis`.
                        btVector3 local =
                            axis == 0 ? btVector3(0, u, v) : (axis == 1 ? btVector3(u, 0, v) : btVector3(u, v, 0));
                        return world(local);
                    };
                    for (int k = 0; k < kCircleSegments; ++k) {
                        _debugLines.push_back({onCircle(k), onCircle(k + 1), color});
                    }
                }
            }
        }
    }
}

} // namespace engine
