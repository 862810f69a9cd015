/*
 * Turns a pad's settings into curve points on its piece, draws them as a strip and marks the
 * piece's own points with collision zones. Refresh must come before MarkupCurve, which works from
 * the points Refresh stored and does nothing while there are none. The preview flag is shared
 * through the scene, so one call to SetAuthoringPreview affects the pads refreshed after it in
 * that scene.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Quaternion.h>
#include <engine/resources/Resources.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <track/AreaObjectPlacement.h>
#include <track/ObjectPlacementUtils.h>
#include <track/TrackBuilder.h>

namespace track {

namespace {

constexpr float kPadPointSeparation = 5.0f;

// Whether the scene is an authoring view rather than a race; it goes with the scene.
struct SceneAuthoring {
    bool preview = false;
};

// Without a current world the answer is false, so a pad is then treated as in a race.
bool InAuthoringPreview() {
    engine::World* world = engine::World::CurrentOrNull();
    return world != nullptr && world->SceneShared<SceneAuthoring>().preview;
}

} // namespace

void AreaObjectPlacement::SetAuthoringPreview(bool preview) {
    engine::World::Current().SceneShared<SceneAuthoring>().preview = preview;
}

void AreaObjectPlacement::Refresh() {
    if (TargetCurve == nullptr) {
        // A pad placed under its piece needs no explicit target. It goes on to draw itself at once, so
        // that the first build of the piece already carries the pad.
        TargetCurve = GetComponentInParent<TrackBuilder>();
        if (TargetCurve == nullptr) {
            return;
        }
    }
    const curves::CurveDefinitionPtr& piece = _targetPiece.Follow(*TargetCurve);
    if (piece == nullptr) {
        return;
    }

    _areaDefinition = ObjectPlacementUtils::GetPositionsBetweenPoints(piece->curvePoints, StartDistance, EndDistance,
                                                                      LateralPosition, Width);
    // The pad's object goes to the origin unrotated, so its own placement adds nothing to the
    // strip.
    transform().SetPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());

    const bool preview = InAuthoringPreview();
    const engine::GameObject* particles = nullptr;
    if (!preview) {
        particles = engine::Resources::Load(areaType == AreaType::Ice ? kIceParticlesPath : kBoostParticlesPath);
    }
    // The strip component is reused, so repeated refreshes do not pile up components on the pad.
    auto* strips = GetComponent<mesh::MeshGeneratorTriangleStrips>();
    if (strips == nullptr) {
        strips = gameObject().AddComponent<mesh::MeshGeneratorTriangleStrips>();
    }
    strips->GenerateMesh(_areaDefinition, false, particles, kPadPointSeparation, preview);
}

// Zones are appended and nothing here removes old ones, so a second call on the same points adds
// them again. For a pad from 12 to 28 on points at 0, 10, 20 and 30, the point at 20 is inside and
// the one at 10 gets the zone too, as the point just before.
void AreaObjectPlacement::MarkupCurve(const curves::CurvePointList& curvePoints) {
    if (_areaDefinition.empty()) {
        return;
    }
    const float c0 = _areaDefinition.front()->cumDist;
    const float c1 = _areaDefinition.back()->cumDist;
    const curves::CurvePoint* source = _areaDefinition.front().get();
    bool first = true;
    for (std::size_t i = 0; i < curvePoints.size(); ++i) {
        curves::CurvePoint& p = *curvePoints[i];
        if (!(c0 < p.cumDist && p.cumDist < c1)) {
            continue;
        }
        // Takes the widths from the first pad point beyond p. The test above keeps p short of the
        // last pad point, so the search finds one.
        for (const auto& padPoint : _areaDefinition) {
            if (padPoint->cumDist > p.cumDist) {
                source = padPoint.get();
                break;
            }
        }
        curves::CollisionZone zone{areaType, source->leftWidth, source->rightWidth};
        if (first && i > 0) {
            curvePoints[i - 1]->collisionZones().push_back(zone);
        }
        p.collisionZones().push_back(zone);
        first = false;
    }
}

void AreaObjectPlacement::EditorUpdate() {
    if (_update) {
        Refresh();
    }
}

} // namespace track
