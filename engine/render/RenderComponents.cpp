/*
 * Describes the render components to the component registry by name, with the fields that data
 * files and copies may carry. The constructors of MeshFilter, MeshRenderer and ParticleSystem call
 * in here, so the table is filled by the time one of them exists.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/render/BlobShadow.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/RenderComponents.h>

namespace engine {

void RegisterRenderComponents() {
    // A function-local static is initialised once, even with several threads, so later calls skip
    // the lambda. Its initialisation must not be entered again while it runs, so nothing in the
    // lambda may create a component whose constructor calls this function.
    static const bool registered = [] {
        // The strings are the names that data files use; renaming a C++ member leaves them alone,
        // but changing a string breaks files that hold the old one.
        ComponentRegistry::Instance().Register<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
        ComponentRegistry::Instance()
            .Register<MeshRenderer>("MeshRenderer")
            .Field("sharedMaterials", &MeshRenderer::sharedMaterials)
            .Field("sortingOrder", &MeshRenderer::sortingOrder);
        ComponentRegistry::Instance()
            .Register<Camera>("Camera")
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("rect", &Camera::rect)
            .Field("clearFlags", &Camera::clearFlags, {"Sky", "SolidColor", "Depth", "Nothing"})
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("depth", &Camera::depth)
            .Field("cullingMask", &Camera::cullingMask)
            .Field("targetTexture", &Camera::targetTexture);
        // Only settings are listed. Running state, such as the living particles, the emission debt
        // and whether it is playing, is not registered. The shape labels stand in the order of the
        // ShapeType values.
        ComponentRegistry::Instance()
            .Register<ParticleSystem>("ParticleSystem")
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Field("shapeType", &ParticleSystem::shapeType, {"Point", "Mesh"})
            .Field("shapeMesh", &ParticleSystem::shapeMesh)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("gravityModifier", &ParticleSystem::gravityModifier)
            // Every particle is kept in memory from the start.
            .Field("maxParticles", &ParticleSystem::maxParticles, FieldRange{0, 100000})
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("material", &ParticleSystem::material);
        ComponentRegistry::Instance()
            .Register<BlobShadow>("BlobShadow")
            .Field("width", &BlobShadow::width)
            .Field("length", &BlobShadow::length)
            .Field("opacity", &BlobShadow::opacity);
        return true;
    }();
    (void)registered;
}

} // namespace engine
