#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <track/TargetPiecePoints.h>

namespace track {

class TrackBuilder;

// A boost or ice pad: a span of a track piece, part of its width, drawn as a flat strip (with the pad's
// particles at race time) and written into the piece's curve points as collision zones that the ship
// physics reads.
class AreaObjectPlacement : public engine::Component {
public:
    using AreaType = curves::CollisionZone::AreaType;
    static constexpr const char* kIceParticlesPath = "IceParticles";
    static constexpr const char* kBoostParticlesPath = "BoostParticles";

    // Designer settings.
    // The piece the pad lies on; the builder among the pad's parents when unset.
    TrackBuilder* TargetCurve = nullptr;
    AreaType areaType = AreaType::Boost;
    // The span along the piece, as dist fractions.
    float StartDistance = 0.0f;
    float EndDistance = 0.0f;
    // Centre of the pad across the track from the centre line, positive to the right.
    float LateralPosition = 0.0f;
    float Width = 0.0f;

    // Recomputes the pad's points from the piece (building the piece if it has never been built) and
    // redraws its strip.
    void Refresh();
    // Writes the pad's zones into the piece's combined points: every point strictly inside the pad and
    // the one just before it.
    void MarkupCurve(const curves::CurvePointList& curvePoints);
    const curves::CurvePointList& AreaDefinition() const { return _areaDefinition; }

    // Authoring: a designer changed a value; the pad then refreshes every authoring frame.
    void MarkEdited() { _update = true; }
    void EditorUpdate();
    // The current scene is an authoring view: its pads draw the strip itself instead of the race's particles.
    // A scene load ends it.
    static void SetAuthoringPreview(bool preview);

private:
    TargetPiecePoints _targetPiece;
    bool _update = false;
    curves::CurvePointList _areaDefinition;
};

} // namespace track
