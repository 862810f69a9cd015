#pragma once

#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <engine/render/Camera.h>
#include <engine/render/Material.h>
#include <engine/render/Mesh.h>

#include <glm/mat4x4.hpp>

#include <memory>
#include <vector>

namespace engine {

class ParticleSystem;

// One draw of one sub-mesh with one material.
struct DrawItem {
    const Mesh* mesh;
    const Material* material;
    int subMesh;
    glm::mat4 model;
    // Multiplies the material's colour (blob shadows carry their opacity here).
    Color tint;
    // Distance along the camera's view axis, for back-to-front blending.
    float viewDepth;
};

// Everything one camera draws this frame, sorted: queues in order; opaque draws grouped by material
// and then mesh so that state changes happen once per material; blended draws back to front.
struct CameraPass {
    Camera* camera;
    PixelRect viewport;
    glm::mat4 view;
    glm::mat4 projection;
    Vector3 cameraPosition;
    std::vector<DrawItem> items;
    std::vector<const ParticleSystem*> particleSystems;
    // How often the material (and the mesh) changes from one draw to the next.
    int materialChanges = 0;
    int meshChanges = 0;
    // Runs of consecutive draws with the same mesh, sub-mesh and material (one instanced call each).
    int batches = 0;
};

// The CPU half of a frame: finds what every camera sees and orders it. The GPU renderer executes it;
// the null renderer only builds it, so that headless runs and tests see the same draw list. Cameras,
// renderers, shadows and emitters are found through process-wide lists of the live components, so
// every live world is drawn: a run has one, and tests keep one alive at a time.
class RenderQueue {
public:
    // Cameras with a target texture come first (their pictures may be shown by later ones), each group
    // by depth. Objects outside a camera's view or culling mask are left out.
    void Build();
    const std::vector<CameraPass>& passes() const { return _passes; }
    int DrawItemCount() const;

    // Built-in pieces the GPU renderer draws with.
    static const std::shared_ptr<Mesh>& ShadowQuad();
    static const std::shared_ptr<Material>& ShadowMaterial();

private:
    void BuildPass(CameraPass& pass);
    std::vector<CameraPass> _passes;
};

} // namespace engine
