#pragma once

#include <curves/CurveDefinition.h>
#include <engine/core/Component.h>
#include <engine/math/Vector3.h>

namespace track {

class TrackBuilder;

// Pillars spaced along a track piece, each hanging a PowerLine cable from the middle of the piece's
// underside down to one anchor point far below the track.
class PowerLineGenerator : public engine::Component {
public:
    static constexpr const char* kTemplatePath = "PowerLine";
    // Where every cable of a generator ends (world space).
    static constexpr engine::Vector3 kLineEnd{0.0f, -500.0f, 0.0f};

    // Designer settings.
    TrackBuilder* TargetCurve = nullptr;
    // Distance between pillars along the piece; a rebuild overwrites it with the spacing it used (the
    // piece's length divided evenly).
    float pillar_spacing = 2000.0f;

    // Replaces the generator's children with one cable per pillar: n = length / spacing (truncated)
    // gives n − 1 cables at dist fractions (i + 0.5) / n. Does nothing without a target piece or a
    // template.
    void GenerateLines();

private:
    curves::CurveDefinitionPtr _curveDefinition;
};

} // namespace track
