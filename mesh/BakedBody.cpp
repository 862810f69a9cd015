/*
 * Looks for a usable baked body among a segment's direct children and makes sure it can be drawn.
 * Show relies on Find for the choice, then adds only what is missing, a renderer or a material, so
 * calling it again on the same segment leaves an existing look alone.
 */
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedBody.h>
#include <mesh/BodyMaterials.h>

namespace mesh {

engine::MeshFilter* BakedBody::Find(const engine::GameObject& segment) {
    const engine::Transform& transform = segment.transform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        engine::GameObject& child = transform.GetChild(i)->gameObject();
        if (child.name != kChildName) {
            continue;
        }
        auto* filter = child.GetComponent<engine::MeshFilter>();
        // A body that failed to load still has its path but no vertices, so both are checked. A
        // child that does not qualify is passed over and the search goes on.
        if (filter != nullptr && filter->mesh != nullptr && !filter->mesh->assetPath().empty() &&
            filter->mesh->vertexCount() > 0) {
            return filter;
        }
    }
    return nullptr;
}

engine::MeshFilter* BakedBody::Show(const engine::GameObject& segment) {
    engine::MeshFilter* body = Find(segment);
    if (body == nullptr) {
        return nullptr;
    }
    auto* renderer = body->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = body->gameObject().AddComponent<engine::MeshRenderer>();
    }
    if (renderer->sharedMaterial() == nullptr) {
        renderer->sharedMaterials = BodyMaterials::For(*body->mesh);
    }
    return body;
}

} // namespace mesh
