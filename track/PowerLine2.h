#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/math/Vector3.h>

#include <array>

namespace engine {
class Transform;
}

namespace track {

// A free-standing glowing cable hung from its own object towards a finish marker along a cubic
// Bezier, drawn as a round tube. Hanging it (Init) is authoring work: the cable's control points,
// width and colour are what the track file keeps, and the tube is rebuilt from them whenever the
// object wakes, so the file never holds its vertices.
//
// The control points are kept in the object's own frame, so that a cable follows its segment when the
// race places the segment after the one before it.
class PowerLine2 : public engine::Component {
public:
    // The template whose copies the track body generator hangs along its walls.
    static constexpr const char* kTemplatePath = "PowerLine";
    // The cable material: dark, lit by its own emission colour, which every cable sets on its own copy.
    static constexpr const char* kMaterialPath = "PowerLineCable";
    static constexpr int kRings = 80;
    static constexpr int kVerticesPerRing = 12;
    static constexpr float kRingStep = 0.0125f;
    // The emission colours a cable is given, before the glow factor.
    static constexpr std::array<engine::Color, 3> kColors{engine::Color{0.0f, 1.0f, 1.0f, 1.0f},
                                                          engine::Color{1.0f, 0.0f, 1.0f, 1.0f},
                                                          engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}};
    // Every component of the chosen colour is multiplied by this, so the cable outshines the track.
    static constexpr float kGlow = 3.0f;

    // Where a cable runs to when the track has no PowerSupply (world space): high above the track's
    // origin, so that the cables of a segment fan out into the sky.
    engine::Vector3 finalPosition{0.0f, 1800.0f, 0.0f};

    void SetWidth(float width) { _width = width; }
    float Width() const { return _width; }
    // Hangs the cable from this object's position towards `lineFinish`: the first handle rises 500 to
    // 1000 along the object's up axis, the second 1000 above the finish along its up axis. When the
    // cable's path after its first ring runs into any collider, the cable's object is destroyed at once
    // and false is returned. Draws one random number, and one more for the colour of a cable that stays.
    bool Init(const engine::Transform& lineFinish);
    // The Bezier curve at t in the object's own frame.
    engine::Vector3 GetPosition(float t) const;
    // The emission colour the cable glows in (already multiplied by kGlow); black before Init.
    engine::Color EmissionColor() const { return _color; }
    std::array<engine::Vector3, 4> ControlPoints() const { return {_p0, _p1, _p2, _p3}; }

    // Rebuilds the tube from the saved control points (a cable that was never hung draws nothing).
    void Awake() override;

    // Registers the component and its saved fields with the component registry.
    static void RegisterType();

private:
    void BuildTube();
    void ShowColor();

    engine::Vector3 _p0;
    engine::Vector3 _p1;
    engine::Vector3 _p2;
    engine::Vector3 _p3;
    float _width = 3.0f;
    engine::Color _color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace track
