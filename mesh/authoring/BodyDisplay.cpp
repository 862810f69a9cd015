#include <engine/core/GameObject.h>
#include <engine/math/Quaternion.h>
#include <engine/render/MeshFilter.h>
#include <mesh/authoring/BodyDisplay.h>

#include <string>

namespace mesh {

namespace {

constexpr const char* kBodyChildName = "TrackBody";

} // namespace

void ShowBakedBody(engine::GameObject& segment, std::shared_ptr<engine::Mesh> body) {
    engine::Transform* child = segment.transform().Find(kBodyChildName);
    engine::GameObject* holder =
        child != nullptr ? &child->gameObject() : engine::GameObject::Create(kBodyChildName, &segment.transform());
    holder->transform().SetLocalPosition(engine::Vector3::Zero());
    holder->transform().SetLocalRotation(engine::Quaternion::Identity());
    auto* filter = holder->GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = holder->AddComponent<engine::MeshFilter>();
    }
    filter->mesh = std::move(body);
}

} // namespace mesh
