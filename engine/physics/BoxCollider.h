#pragma once

#include <engine/physics/Collider.h>

namespace engine {

// A box of `Size` around the centre, in the object's own axes.
class BoxCollider final : public Collider {
public:
    Shape ShapeType() const override { return Shape::Box; }
    // Full edge lengths along the object's own axes, before the object's scale.
    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size);

    static void RegisterType();

private:
    Vector3 _size = Vector3::One();
};

} // namespace engine
