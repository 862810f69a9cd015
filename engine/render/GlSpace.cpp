#include <engine/core/GameObject.h>
#include <engine/render/Camera.h>
#include <engine/render/GlSpace.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

glm::mat4 RotationMatrix(const Quaternion& q) {
    // glm's quaternion is (w, x, y, z); the Hamilton product and rotation of vectors are the same.
    return glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
}

} // namespace

glm::mat4 GlSpace::ModelMatrix(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z));
    model = model * RotationMatrix(rotation);
    return glm::scale(model, glm::vec3(scale.x, scale.y, scale.z));
}

glm::mat4 GlSpace::ModelMatrix(const Transform& transform) {
    return ModelMatrix(transform.Position(), transform.Rotation(), transform.LossyScale());
}

glm::mat4 GlSpace::ViewMatrix(const Transform& camera) {
    // The inverse of the camera's pose, ignoring its scale: view space is the camera's own axes.
    Quaternion inverse = Quaternion::Inverse(camera.Rotation());
    Vector3 position = camera.Position();
    glm::mat4 view = RotationMatrix(inverse);
    return glm::translate(view, glm::vec3(-position.x, -position.y, -position.z));
}

glm::mat4 GlSpace::ProjectionMatrix(const Camera& camera) {
    // Left-handed perspective: view-space +z (forward) goes into the screen, depth −1 … 1.
    return glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), camera.aspect(), camera.nearClipPlane,
                                 camera.farClipPlane);
}

} // namespace engine
