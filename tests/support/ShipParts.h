#pragma once

#include <engine/core/GameObject.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <ship/CarController.h>
#include <ship/CurveFollowController.h>
#include <ship/GenericInputController.h>

#include <memory>

namespace support {

// Gives a test's ship object (its body and collider already on it) the parts every ship template has —
// a curve follower (left alone when the object has one), the force applier, a model, trails and a drop
// shadow — and then the race state, which wakes with all of them. Init is left to the test.
inline ship::CarController* AddRaceState(engine::GameObject& object) {
    if (object.GetComponent<ship::CurveFollowController>() == nullptr) {
        object.AddComponent<ship::CurveFollowController>();
    }
    object.AddComponent<ship::GenericInputController>();
    engine::GameObject* model = engine::GameObject::Create("model", &object.transform());
    engine::GameObject* trails = engine::GameObject::Create("trails", &object.transform());
    engine::GameObject* shadow = engine::GameObject::Create("shadow", &object.transform());
    shadow->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("shadow"));
    // Fields are set before the race state wakes, as a template's would be.
    auto component = std::make_unique<ship::CarController>();
    component->CarChild = model;
    component->Trails = trails;
    component->BlobShadow = shadow;
    return static_cast<ship::CarController*>(object.AddComponent(std::move(component)));
}

} // namespace support
