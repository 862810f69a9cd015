/*
 * Builds one track segment from the profile and shape components on its object. Init samples the
 * curve points, applies explicit roll and barrier flags, stores them in a new definition, and then
 * feeds the same points to the surface mesh and the landing boxes. DestroyColliders takes away
 * just the landing boxes, and a later Init makes them again.
 */
#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>
#include <mesh/BakedBody.h>
#include <mesh/CollisionMesh.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <track/BuildStages.h>
#include <track/Curve.h>

#include <memory>
#include <optional>

namespace track {

using curves::FormulaicCurveUtils;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The surface is meshed at this spacing whatever the caller's separation.
constexpr float kMeshPointSeparation = 10.0f;
constexpr const char* kCollisionMeshName = "collisionMesh";

} // namespace

// Looks the profile up on first use, so it can be asked for before Init has run. Init searches
// again and so picks up a profile that was replaced.
curves::IFormulaicWidth* Curve::GetWidthFormula() {
    if (_widthFormula == nullptr) {
        _widthFormula = GetComponent<curves::IFormulaicWidth>();
    }
    return _widthFormula;
}

void Curve::Init(float /*pointSeparation*/) {
    // One optional timer covers the stages in turn: emplace destroys the old timer, which books
    // its time, before the next one starts. An early return would still book the stage in
    // progress.
    std::optional<ScopedStage> stage{std::in_place, BuildStages::Stage::Sampling};
    _widthFormula = GetComponent<curves::IFormulaicWidth>();
    auto* explicitRotation = GetComponent<curves::RotationExplicit>();
    if (explicitRotation != nullptr) {
        // The explicit rotation replaces the sampled ups afterwards, so sampling runs unrolled. One
        // identity profile serves every later build too.
        auto* identity = GetComponent<curves::RotationIdentity>();
        _rotationFormula = identity != nullptr ? identity : gameObject().AddComponent<curves::RotationIdentity>();
    }

    // Stays empty when a component is missing. The build then logs the error and carries on, so a
    // definition exists after Init even though it may hold no points.
    curves::CurvePointList points;
    if (_widthFormula == nullptr) {
        engine::Log::Error("Curve {0} has no width profile", gameObject().name);
    } else if (explicitCurve) {
        if (auto* formula = GetComponent<curves::IExplicitCurve>()) {
            formula->Init();
            points = FormulaicCurveUtils::ComputeAllVectorsExplicit(*formula, *_widthFormula);
        } else {
            engine::Log::Error("Curve {0} is marked explicit but has no explicit shape formula", gameObject().name);
        }
    } else {
        _curveFormula = GetComponent<curves::IFormulaicCurve>();
        _rotationFormula = GetComponent<curves::IFormulaicRotation>();
        if (_curveFormula == nullptr || _rotationFormula == nullptr) {
            engine::Log::Error("Curve {0} needs a shape formula and a roll profile", gameObject().name);
        } else {
            // The shape formula is initialized before it is sampled, as in the explicit branch.
            _curveFormula->Init();
            points = FormulaicCurveUtils::ComputeAllVectors(*_curveFormula, *_rotationFormula, *_widthFormula);
        }
    }

    if (explicitRotation != nullptr) {
        for (const auto& point : points) {
            point->up = explicitRotation->GetQuaternionAtFraction(point->dist) * Vector3::Up();
            // The left vector must be recomputed from the new up, or it would keep the roll used
            // while sampling and no longer be square to it.
            point->left = Vector3::Cross(point->tangent, point->up);
        }
    }
    for (const auto& point : points) {
        point->hasLeftBarriers = HasLeftBarriers;
        point->hasRightBarriers = HasRightBarriers;
    }
    // Each build makes a new definition object instead of refilling the old one, so a pointer
    // taken before Init does not lead to the new points.
    _curveDef = std::make_shared<curves::CurveDefinition>();
    _curveDef->curvePoints = std::move(points);

    stage.emplace(BuildStages::Stage::SurfaceMesh);
    if (auto* strips = GetComponent<mesh::MeshGeneratorTriangleStrips>()) {
        strips->GenerateMesh(_curveDef->curvePoints, true, nullptr, kMeshPointSeparation, false);
    } else {
        // A segment drawn by its baked body alone (the strip builder does this for the others).
        mesh::BakedBody::Show(gameObject());
    }

    stage.emplace(BuildStages::Stage::LandingBoxes);
    // A collision mesh from an earlier build or from the track file is reused, so rebuilding does
    // not add a second holder.
    auto* collisionMesh = GetComponentInChildren<mesh::CollisionMesh>(true);
    if (collisionMesh == nullptr) {
        engine::GameObject* holder = engine::GameObject::Create(kCollisionMeshName, &transform());
        collisionMesh = holder->AddComponent<mesh::CollisionMesh>();
    }
    // The holder is put exactly on the segment, whatever local placement it had before.
    collisionMesh->transform().SetLocalPosition(Vector3::Zero());
    collisionMesh->transform().SetLocalRotation(Quaternion::Identity());
    collisionMesh->Init(_curveDef->curvePoints);
    _collisionMesh = collisionMesh;
}

void Curve::DestroyColliders() {
    ScopedStage stage(BuildStages::Stage::LandingBoxes);
    mesh::CollisionMesh* collisionMesh = _collisionMesh.Get();
    // Forgotten before anything is destroyed, so a second call finds nothing to do.
    _collisionMesh = nullptr;
    if (collisionMesh == nullptr) {
        return;
    }
    // The mesh has a holder object of its own, so destroying that object takes the component and
    // everything below it along.
    if (&collisionMesh->gameObject() != &gameObject()) {
        engine::DestroyImmediate(&collisionMesh->gameObject());
        return;
    }
    // A track file may put the collision mesh on the segment object itself: only the boxes go then, or
    // the segment would destroy itself with them.
    if (engine::Transform* holder = transform().Find(mesh::CollisionMesh::kHolderName)) {
        engine::DestroyImmediate(&holder->gameObject());
    }
    // The component goes last, after its boxes. If no other collision mesh lies below the segment,
    // the next Init makes a child holder for a new one.
    engine::DestroyImmediate(collisionMesh);
}

void Curve::EditorUpdate() {
    // Nothing here clears _update, so while both flags are set the segment is rebuilt at each
    // call. Init ignores its argument, so the 20 does not affect the result.
    if (_update && autoUpdate) {
        Init(20.0f);
    }
}

} // namespace track
