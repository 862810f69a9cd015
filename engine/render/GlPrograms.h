#pragma once

#include <engine/render/Material.h>

#include <cstdint>
#include <string>

// The renderer's linked programs (internal to the OpenGL renderer; needs a current context).
namespace engine::gl {

// Compiles and links a program; throws std::runtime_error with the driver's log when it does not.
std::uint32_t LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& programName);

// One look of the mesh program and where its uniforms are (-1: the look has none of that name, and
// setting it does nothing).
struct MeshProgram {
    std::uint32_t id = 0;
    // Set once per camera pass.
    int viewProjection = -1, fogRay = -1, sunDirection = -1, sunColor = -1, ambient = -1, fog = -1;
    // Set per material.
    int albedo = -1, emission = -1, fogColor = -1, uvTransform = -1, amount = -1, hitPosition = -1, wireColor = -1,
        wireColorSide = -1, wireWidth = -1;
    // The renderer's serial of the camera pass whose camera and light the program holds.
    std::uint64_t pass = 0;
};

// The mesh program of one shading, with or without a main texture (read from texture unit 0), lit per
// pixel or (`litAtCorners`, the lit and wireframe looks of meshes with flat facets) per vertex.
MeshProgram LinkMeshProgram(Material::Shading shading, bool textured, bool litAtCorners = false);

} // namespace engine::gl
