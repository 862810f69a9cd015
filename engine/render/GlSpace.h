#pragma once

#include <engine/core/Transform.h>

#include <glm/mat4x4.hpp>

namespace engine {

class Camera;

// The one place where the game's left-handed frame (+x right, +y up, +z forward, triangles seen from
// the side their (b − a) × (c − a) normal points to) meets OpenGL's clip space. World and view space
// stay left-handed; the projection maps view +z into the screen, and the facing rule becomes
// clockwise-is-front on screen.
struct GlSpace {
    static constexpr bool kFrontFacesClockwise = true;

    static glm::mat4 ModelMatrix(const Transform& transform);
    static glm::mat4 ModelMatrix(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static glm::mat4 ViewMatrix(const Transform& camera);
    static glm::mat4 ProjectionMatrix(const Camera& camera);
};

} // namespace engine
