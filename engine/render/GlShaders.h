#pragma once

#include <engine/render/Material.h>

#include <string>

// GLSL sources of the renderer's programs (internal to the OpenGL renderer).
namespace engine::gl {

// Where each attribute reaches the mesh program: the mesh's own lists, then per instance the draw's
// model matrix (four columns, slots 4 to 7) and tint.
enum MeshSlot : unsigned {
    kPositionSlot = 0,
    kNormalSlot = 1,
    kColorSlot = 2,
    kUvSlot = 3,
    kModelSlot = 4,
    kModelColumns = 4,
    kInstanceTintSlot = 8,
    // Texture-coordinate sets 1 to 3; set 3 holds the wireframe look's barycentric corners.
    kUv1Slot = 9,
};
// The slot of texture-coordinate set `set` (0 to Mesh::kMaxUvSets − 1).
unsigned UvSlot(int set);

// Where the sprite and line programs read their vertices.
enum ScreenSlot : unsigned {
    kSpritePositionSlot = 0,
    kSpriteUvSlot = 1,
    kSpriteColorSlot = 2,
    kLinePositionSlot = 0,
    kLineColorSlot = 1,
    kLineUvSlot = 2,
};

// The mesh program for one shading, with or without a main texture. Each look is a program of its own so
// that a pixel pays only for the look it has: one program that branched on the look and on the texture
// made every pixel of a race frame cost nearly all of them on the software rasteriser. The sources start
// with the defines that pick the look and name the slots. `litAtCorners` (the lit and wireframe looks) works the
// sun and ambient light out per vertex instead of per pixel: exact for meshes with flat facets.
std::string MeshVertexSource(Material::Shading shading, bool textured, bool litAtCorners = false);
std::string MeshFragmentSource(Material::Shading shading, bool textured, bool litAtCorners = false);

extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

} // namespace engine::gl
