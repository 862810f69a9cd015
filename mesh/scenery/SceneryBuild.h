#pragma once

#include <engine/geometry/Triangulator.h>
#include <engine/render/Mesh.h>

#include <memory>
#include <optional>

namespace mesh {

// What one scenery command made: the mesh it put into its object's mesh slot and, for the commands
// that triangulate, the polygon they handed the triangulator with what came back (the designer tools
// draw both as an SVG and count them in their summary).
struct SceneryBuild {
    std::shared_ptr<engine::Mesh> mesh;
    std::optional<engine::geometry::Polygon> polygon;
    engine::geometry::Triangulation triangulation;
};

} // namespace mesh
