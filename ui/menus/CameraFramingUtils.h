#pragma once

#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/math/Vector3.h>
#include <engine/render/Camera.h>

#include <vector>

namespace ui {

// Places the hangar's cameras so that a ship fills their picture whatever its size: the ships differ by more
// than a third in length, and a fixed camera cut the long ones off and left the short ones small.
class CameraFramingUtils {
public:
    // Moves `camera` along `towardCamera` (a world direction from the points to the camera, the camera's
    // up stays world up) and sideways until every one of `worldPoints` is inside the picture and the
    // outermost ones reach `fill` (0…1) of its half width or half height, the points centred in it. No points:
    // the camera stays where it is.
    static void Frame(engine::Camera& camera, const std::vector<engine::Vector3>& worldPoints,
                      const engine::Vector3& towardCamera, float fill);
    // The vertices of the meshes on `model` itself (not its children), in world space.
    static std::vector<engine::Vector3> MeshPoints(const engine::GameObject& model);
    // The corners of a prism around everything `points` (world space) sweep when `turntable` turns about its own
    // up axis: a full turn of the ship stays inside it.
    static std::vector<engine::Vector3> SweptByTurn(const std::vector<engine::Vector3>& points,
                                                    const engine::Transform& turntable);
};

} // namespace ui
