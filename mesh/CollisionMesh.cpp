/*
 * Turns a segment's curve points into a chain of trigger boxes under one holder object. Init picks
 * the layer, drops the holder of an earlier build, makes a new one and calls GenerateCollider for
 * each neighbouring pair. GenerateCollider takes parent and layer from the holder, so Init has to
 * come first.
 */
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/Transform.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>
#include <engine/physics/BoxCollider.h>
#include <mesh/CollisionMesh.h>

namespace mesh {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

int TrackCarCollisionLayer() {
    int layer = engine::Layers::NameToLayer(CollisionMesh::kLayerName);
    if (layer < 0) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::Log::Warning("Physics layer \"{0}\" is not defined; landing boxes stay on Default",
                                 CollisionMesh::kLayerName);
        }
        return 0;
    }
    return layer;
}

void CollisionMesh::Init(const curves::CurvePointList& curvePoints) {
    const int layer = TrackCarCollisionLayer();
    gameObject().SetLayer(layer);
    // The old holder is found by name, so it must go before a new one of the same name is made.
    if (engine::Transform* previous = transform().Find(kHolderName)) {
        engine::DestroyImmediate(&previous->gameObject());
    }
    _collisionHolder = GameObject::Create(kHolderName);
    _collisionHolder->transform().SetParent(&transform(), true);
    _collisionHolder->SetLayer(layer);
    // n points give n - 1 boxes; an empty list or a single point leaves the holder empty.
    for (std::size_t i = 1; i < curvePoints.size(); ++i) {
        GenerateCollider(curvePoints[i - 1], curvePoints[i]);
    }
}

void CollisionMesh::GenerateCollider(const curves::CurvePointPtr& cp1, const curves::CurvePointPtr& cp2) {
    GameObject* box = GameObject::Create(kBoxName, &_collisionHolder->transform());
    box->SetLayer(_collisionHolder->layer());

    curves::CurvePointPtr mid = curves::FormulaicCurveUtils::InterpolateBetweenTwoPoints(cp1, cp2, 0.5f);
    // The holder sits at the world origin without rotation, so these are the box's world pose.
    Vector3 forward = transform().TransformDirection(cp2->position - cp1->position);
    Vector3 up = transform().TransformDirection(mid->up);
    box->transform().SetLocalPosition(transform().TransformPoint(mid->position));
    box->transform().SetLocalRotation(Quaternion::LookRotation(forward, up));

    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->SetIsTrigger(true);
    collider->SetSize({mid->leftWidth + mid->rightWidth, kBoxHeight, Vector3::Distance(cp1->position, cp2->position)});
    // Uneven widths shift the box sideways, as its origin lies on the curve. With 4 left and 6
    // right it is 10 wide and centred at x = 1, so it spans -4 to 6.
    collider->SetCenter({(mid->rightWidth - mid->leftWidth) * 0.5f, 0.0f, 0.0f});
}

} // namespace mesh
