/*
 * Turns two points of a built piece into a strip mesh on the marker's own object. Both Init
 * methods pick the pair of points and the material and leave the drawing to DrawMarker. That
 * helper reuses a mesh or renderer component it finds, so a second Init redraws the strip instead
 * of adding another.
 */
#include <engine/core/GameObject.h>
#include <engine/math/Quaternion.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <track/JumpWarning.h>

#include <algorithm>

namespace track {

namespace {

constexpr float kMarkerPointSeparation = 10.0f;

// A flat strip between two points of the piece, shown with the marker's material. The points are in
// world space, so the marker object stands at the origin.
void DrawMarker(engine::Component& marker, const curves::CurvePointPtr& from, const curves::CurvePointPtr& to,
                const char* materialPath) {
    engine::GameObject& object = marker.gameObject();
    auto* strips = object.GetComponent<mesh::MeshGeneratorTriangleStrips>();
    if (strips == nullptr) {
        strips = object.AddComponent<mesh::MeshGeneratorTriangleStrips>();
    }
    strips->GenerateMesh({from, to}, false, nullptr, kMarkerPointSeparation, true);
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = object.AddComponent<engine::MeshRenderer>();
    }
    renderer->SetSharedMaterial(engine::Resources::LoadAsset<engine::Material>(materialPath));
    object.transform().SetPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());
}

} // namespace

void JumpWarning::Init(const curves::CurvePointList& curvePoints) {
    // A strip needs two points, and on an empty list the unsigned size() - 2 below would wrap to a
    // huge index.
    if (curvePoints.size() < 2) {
        return;
    }
    DrawMarker(*this, curvePoints[curvePoints.size() - 2], curvePoints.back(), kMaterialPath);
}

void JumpLanding::Init(const curves::CurvePointList& curvePoints) {
    if (curvePoints.empty()) {
        return;
    }
    // The index is capped at the last point: five points give the pair 0 and 2, two points give 0
    // and 1.
    DrawMarker(*this, curvePoints.front(), curvePoints[std::min<std::size_t>(2, curvePoints.size() - 1)],
               kMaterialPath);
}

} // namespace track
