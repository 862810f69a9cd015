#pragma once

#include <engine/render/Mesh.h>

#include <memory>

namespace engine {
class GameObject;
}

namespace mesh {

// Shows a freshly baked body on `segment` the way a race shows one read from its file: in the
// segment's child "TrackBody", at the segment's origin, drawn with the wireframe look.
void ShowBakedBody(engine::GameObject& segment, std::shared_ptr<engine::Mesh> body);

} // namespace mesh
