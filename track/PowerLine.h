#pragma once

#include <engine/core/Component.h>
#include <engine/math/Vector3.h>

namespace track {

class TrackBuilder;

// One pillar's cable, hung from the underside of a track piece (through the ObjectPlacement on the same
// object) down to an anchor far below, drawn as a thin tube along a cubic Bezier. Like PowerLine2 the
// track file keeps its control points, in the object's own frame, and the tube is rebuilt on waking.
class PowerLine : public engine::Component {
public:
    static constexpr int kRings = 50;
    static constexpr int kVerticesPerRing = 5;
    static constexpr float kRadius = 10.0f;

    // Stands the object on the underside of `trackBuilder` at the dist fraction `dist`, `lateralPosition`
    // of the way across (adding the ObjectPlacement when the object has none).
    void Init(TrackBuilder* trackBuilder, float dist, float lateralPosition);
    // The cable from the object's position down to `lineEndPoint` (world space): it leaves along the
    // object's up axis and arrives from 100 above the end. Builds the tube.
    void SetFinalPosition(const engine::Vector3& lineEndPoint);
    // Along the curve, in the object's own frame.
    engine::Vector3 GetPosition(float t) const;
    engine::Vector3 GetTangent(float t) const;
    engine::Vector3 GetUp(float t) const;

    void Awake() override;

    // Registers the component and its saved fields with the component registry.
    static void RegisterType();

private:
    void BuildTube();

    engine::Vector3 _p0;
    engine::Vector3 _p1;
    engine::Vector3 _p2;
    engine::Vector3 _p3;
};

} // namespace track
