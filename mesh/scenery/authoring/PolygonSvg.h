#pragma once

#include <engine/geometry/Triangulator.h>

#include <filesystem>
#include <string>

namespace mesh {

// A picture of one triangulation for designers: its triangles, its outlines (holes dashed) and its
// free points, in parameter-plane units with y up.
struct PolygonSvg {
    static std::string Draw(const engine::geometry::Polygon& polygon,
                            const engine::geometry::Triangulation& triangulation);
    // Writes Draw's picture to `file` through a temporary file renamed over it. Throws
    // std::runtime_error naming the file when it cannot be written.
    static void Write(const std::filesystem::path& file, const engine::geometry::Polygon& polygon,
                      const engine::geometry::Triangulation& triangulation);
};

} // namespace mesh
