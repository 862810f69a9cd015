#pragma once

#include <engine/physics/Collider.h>

namespace engine {

class SphereCollider final : public Collider {
public:
    Shape ShapeType() const override { return Shape::Sphere; }
    // Scaled by the largest of the object's scale components.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    static void RegisterType();

private:
    float _radius = 0.5f;
};

} // namespace engine
