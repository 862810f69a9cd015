/*
 * Stands an object on a track piece and keeps a sideways row of template copies under it. Init,
 * Start, Update and ForceUpdatePosition all go through SetPosition, which follows the target
 * piece, takes a pose from ObjectPlacementUtils and respawns the copies when their number has
 * changed. The pose is applied first because SetObjects spreads the copies from the current
 * transform.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/resources/Resources.h>
#include <track/ObjectPlacement.h>
#include <track/TrackBuilder.h>

namespace track {

void ObjectPlacement::Init(TrackBuilder* trackBuilder, bool continuousUpdate, float dist, float lateralPosition,
                           float height, TrackSurface surface) {
    TargetCurve = trackBuilder;
    ContinuousUpdate = continuousUpdate;
    Distance = dist;
    LateralPosition = lateralPosition;
    HeightAboveTrack = height;
    trackSurface = surface;
    SetPosition();
}

void ObjectPlacement::SetPosition() {
    if (TargetCurve == nullptr) {
        return;
    }
    const curves::CurveDefinitionPtr& piece = _targetPiece.Follow(*TargetCurve);
    if (piece != nullptr) {
        auto [pose, point] = ObjectPlacementUtils::GetPositionFromCurve(piece->curvePoints, Distance, LateralPosition,
                                                                        HeightAboveTrack, trackSurface);
        if (point != nullptr) {
            transform().SetPositionAndRotation(pose.Position, pose.Rotation);
            _targetCurvePoint = point;
        }
    }
    // _oldCount starts at -1 and ObjectCount() is at least 1, so the first call with a target gets
    // here. A change of Spacing or of the template alone does not respawn anything.
    if (_oldCount != ObjectCount()) {
        SetObjects();
        _oldCount = ObjectCount();
    }
}

const engine::GameObject* ObjectPlacement::Template() const {
    if (ObjectToSpawn != nullptr) {
        return ObjectToSpawn;
    }
    return ObjectToSpawnPath.empty() ? nullptr : engine::Resources::Load(ObjectToSpawnPath);
}

void ObjectPlacement::SetObjects() {
    const engine::GameObject* original = Template();
    if (original == nullptr) {
        return;
    }
    // Runs backwards so that removing a child does not shift the ones still to come. Every child
    // goes, not just earlier copies.
    for (int i = transform().ChildCount() - 1; i >= 0; --i) {
        engine::DestroyImmediate(&transform().GetChild(i)->gameObject());
    }
    const engine::Vector3 right = transform().Right();
    // A Count of 4 with Spacing 2 gives offsets of -4, -2, 0 and 2.
    for (int i = 0; i < ObjectCount(); ++i) {
        // The offsets use Count, not ObjectCount: a single copy of Count 1 sits half a spacing to the left.
        float offset = Spacing * static_cast<float>(i) - Spacing * static_cast<float>(Count) * 0.5f;
        engine::Instantiate(*original, transform().Position() + right * offset, transform().Rotation(), &transform());
    }
}

// When the positioning finds no point, this returns the one from the last success, or null if
// there was none.
curves::CurvePointPtr ObjectPlacement::ForceUpdatePosition() {
    SetPosition();
    return _targetCurvePoint;
}

void ObjectPlacement::Start() {
    // Track files carry no authored poses for furniture: it is stood on its piece once the race has
    // built the track, and stays there.
    SetPosition();
    ContinuousUpdate = false;
}

void ObjectPlacement::Update() {
    if (ContinuousUpdate) {
        SetPosition();
    }
}

} // namespace track
