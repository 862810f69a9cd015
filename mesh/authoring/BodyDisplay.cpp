/*
 * Finds or creates the child object that shows a segment's body and gives it the mesh with
 * matching materials, so that repeated bakes reuse one child.
 */
#include <engine/core/GameObject.h>
#include <engine/math/Quaternion.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <mesh/BakedBody.h>
#include <mesh/BodyMaterials.h>
#include <mesh/authoring/BodyDisplay.h>

#include <string>

namespace mesh {

void ShowBakedBody(engine::GameObject& segment, std::shared_ptr<engine::Mesh> body) {
    const std::string name(BakedBody::kChildName);
    engine::Transform* child = segment.transform().Find(name);
    engine::GameObject* holder =
        child != nullptr ? &child->gameObject() : engine::GameObject::Create(name, &segment.transform());
    // A reused child may have been moved, which would shift the body away from the curve it was
    // built on.
    holder->transform().SetLocalPosition(engine::Vector3::Zero());
    holder->transform().SetLocalRotation(engine::Quaternion::Identity());
    auto* filter = holder->GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = holder->AddComponent<engine::MeshFilter>();
    }
    auto* renderer = holder->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = holder->AddComponent<engine::MeshRenderer>();
    }
    // A re-bake by another generator may change the body's sub-meshes, and so its look.
    renderer->sharedMaterials = BodyMaterials::For(*body);
    // This comes last because the move empties `body`, which the material choice above still
    // dereferences.
    filter->mesh = std::move(body);
}

} // namespace mesh
