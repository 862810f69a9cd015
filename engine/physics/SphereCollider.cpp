/*
 * Stores a sphere's radius, marks the collider's shape as changed when a new one is accepted, and
 * registers the type with its radius field.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/physics/SphereCollider.h>

#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    // Zero passes; a refused value leaves both the radius and the shape mark alone.
    if (!std::isfinite(radius) || radius < 0.0f) {
        Log::Error("SphereCollider on '{0}': refused radius {1}", gameObject().name, radius);
        return;
    }
    _radius = radius;
    MarkShapeChanged();
}

void SphereCollider::RegisterType() {
    ComponentRegistry::Instance()
        .Register<SphereCollider>("SphereCollider")
        .Inherits<Collider>()
        .Field("radius", &SphereCollider::_radius);
}

} // namespace engine
