#pragma once

#include <engine/math/Color.h>
#include <engine/render/Mesh.h>

#include <memory>

namespace engine {

// Flat-shaded building blocks: every facet has its own vertices carrying the facet's normal, and
// triangles face the side their (b − a) × (c − a) normal points to.
struct Primitives {
    // A box centred on the origin.
    static std::shared_ptr<Mesh> Box(const Vector3& size);
    // A square in the x-z plane facing up, `cells` × `cells` quads.
    static std::shared_ptr<Mesh> Plane(float size, int cells = 1);
    // A pyramid with a square base of `width` on y = 0 and its apex at `height`.
    static std::shared_ptr<Mesh> Pyramid(float width, float height);
    // A ribbon standing on the x axis from 0 to `length`, `height` tall, visible from both sides; the
    // vertex colour's red channel carries the distance along it and v runs 0 (bottom) to 1 (top),
    // the layout a neon barrier material expects.
    static std::shared_ptr<Mesh> Ribbon(float length, float height, int segments);
};

} // namespace engine
