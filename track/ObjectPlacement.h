#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <track/ObjectPlacementUtils.h>
#include <track/TargetPiecePoints.h>

#include <string>

namespace engine {
class GameObject;
}

namespace track {

class TrackBuilder;

// Furniture that stands on a face of a track piece at a dist fraction of its length, with copies of a
// template spread sideways beneath it. It follows the piece when the piece is rebuilt.
class ObjectPlacement : public engine::Component {
public:
    using TrackSurface = ObjectPlacementUtils::TrackSurface;

    // Designer settings.
    // The template copied under this object: an object of the same file, or (when that is unset) the
    // resource at ObjectToSpawnPath, so that a track file can place templates made in code ("Pickup").
    engine::GameObject* ObjectToSpawn = nullptr;
    std::string ObjectToSpawnPath;
    TrackBuilder* TargetCurve = nullptr;
    // Reposition every frame; cleared when the component starts (Init may set it again).
    bool ContinuousUpdate = true;
    // Copies of the template (1 to 10 in the authoring slider).
    int Count = 1;
    // Sideways distance between copies.
    float Spacing = 0.0f;
    // Along the piece, as a dist fraction.
    float Distance = 0.0f;
    // Across the face, 0 to 1 (on the top face from the right edge to the left).
    float LateralPosition = 0.0f;
    float HeightAboveTrack = 0.1f;
    TrackSurface trackSurface = TrackSurface::TopSurface;

    int ObjectCount() const { return Count < 2 ? 1 : Count; }
    void Init(TrackBuilder* trackBuilder, bool continuousUpdate, float dist, float lateralPosition, float height,
              TrackSurface surface);
    // Stands the object on the piece (building the piece if it was never built) and respawns the copies
    // when their count changed. Does nothing without a target piece; a Distance past the end of the
    // piece leaves the object where it is.
    void SetPosition();
    // Replaces the copies of the template under this object.
    void SetObjects();
    curves::CurvePointPtr ForceUpdatePosition();
    // The point interpolated at Distance by the last positioning.
    const curves::CurvePointPtr& TargetCurvePoint() const { return _targetCurvePoint; }

    void Start() override;
    void Update() override;

private:
    const engine::GameObject* Template() const;

    TargetPiecePoints _targetPiece;
    int _oldCount = -1;
    curves::CurvePointPtr _targetCurvePoint;
};

} // namespace track
