/*
 * Puts materials on a scenery object's mesh, one per sub-mesh, and adds the renderer when it is
 * missing.
 */
#include <engine/core/GameObject.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <mesh/scenery/SceneryRenderer.h>

namespace mesh {

void SceneryRenderer::Show(engine::GameObject& object) {
    auto* filter = object.GetComponent<engine::MeshFilter>();
    if (filter == nullptr || filter->mesh == nullptr || filter->mesh->vertexCount() == 0) {
        return;
    }
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = object.AddComponent<engine::MeshRenderer>();
    }
    // Materials already there are kept, so a look named in the track file wins and a second call
    // changes nothing.
    if (!renderer->sharedMaterials.empty()) {
        return;
    }
    for (int i = 0; i < filter->mesh->subMeshCount(); ++i) {
        renderer->sharedMaterials.push_back(
            engine::Resources::LoadAsset<engine::Material>(i == 0 ? "Scenery" : "SceneryAccent"));
    }
}

} // namespace mesh
