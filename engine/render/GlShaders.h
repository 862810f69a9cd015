#pragma once

// GLSL sources of the renderer's programs (internal to the OpenGL renderer).
namespace engine::gl {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

} // namespace engine::gl
