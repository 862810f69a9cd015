/*
 * Stores a new box size only when it is finite, then marks the shape changed so the body is
 * rebuilt, and registers the size as a field.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/physics/BoxCollider.h>

namespace engine {

void BoxCollider::SetSize(const Vector3& size) {
    if (RefuseNonFinite("size", size)) {
        return;
    }
    _size = size;
    MarkShapeChanged();
}

void BoxCollider::RegisterType() {
    ComponentRegistry::Instance()
        .Register<BoxCollider>("BoxCollider")
        .Inherits<Collider>()
        .Field("size", &BoxCollider::_size);
}

} // namespace engine
