#pragma once

namespace engine {

// Registers the render components (MeshFilter, MeshRenderer, Camera, ParticleSystem, BlobShadow) and
// their designer fields with the ComponentRegistry, so that data files can name them and Instantiate
// copies them. Creating one of them registers them all too; calling it again does nothing.
void RegisterRenderComponents();

} // namespace engine
