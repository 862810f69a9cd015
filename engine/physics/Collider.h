#pragma once

#include <engine/core/Component.h>
#include <engine/math/Vector3.h>

namespace engine {

class Rigidbody;

namespace detail {
struct PhysicsBody;
}

// A collision volume. It belongs to the nearest Rigidbody on its object or up the hierarchy; without
// one it is a static collider of its own. A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never
// blocks; a solid collider collides and reports OnCollisionEnter/Exit.
//
// The volume is placed from its object's pose and scale relative to its body when the body is (re)built,
// which happens at the next physics step after any collider of the body is enabled, disabled or changed
// through its setters. Moving a collider's object relative to its body afterwards is not followed.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere };

    virtual Shape ShapeType() const = 0;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    // Offset of the volume's centre in the object's own axes.
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);
    // The body this collider belongs to, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;

    // The engine's hooks.
    void OnEnable() override;
    void OnDisable() override;

    static void RegisterType();

protected:
    Collider() = default;
    void MarkShapeChanged();
    bool RefuseNonFinite(const char* what, const Vector3& value) const;

private:
    friend class PhysicsWorld;

    bool _isTrigger = false;
    Vector3 _center;

    detail::PhysicsBody* _body = nullptr;
    // Enabled, waiting for the next step to find its body (so that a body added right after its
    // colliders, as track pieces are built, takes them without any of them being placed twice).
    bool _awaitingBody = false;
};

} // namespace engine
