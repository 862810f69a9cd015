#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/math/AnimationCurve.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>
#include <mesh/scenery/SceneryBuild.h>
#include <mesh/scenery/SceneryRenderer.h>

#include <vector>

namespace mesh {

// Scenery: a tube round the object's z axis, from z = 0 to z = radius, whose radius at height z is
// 10 × animationCurve(z / radius). It is triangulated as a disc in a parameter plane (polar radius =
// height up the tube, polar angle = angle round it) with a thin cut along angle 0, so that no
// triangle crosses the seam where the texture coordinate wraps from 1 back to 0.
//
// The game only loads the component next to the mesh it baked; its command needs the triangulator and
// is built into the authoring tools alone (halvane_mesh_scenery_authoring).
class ProceduralArena : public engine::Component {
public:
    // Gives the baked mesh its look when the track loads.
    void Awake() override { SceneryRenderer::Show(gameObject()); }
    static constexpr int kRimPoints = 100;
    static constexpr int kCutPoints = 40;
    static constexpr int kRings = 20;
    static constexpr int kRingPoints = 99;

    float radius = 10.0f;
    // Radius factor over the height, time 0 at the bottom and 1 at the top; a plain tube unless the
    // designer draws another.
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

    // Working lists of the last run, in the order the points were added: the parameter-plane outline
    // and interior points, and every point's vertex and texture coordinate.
    std::vector<engine::Vector2> vertex_list_outer;
    std::vector<engine::Vector2> vertex_list_interior;
    std::vector<engine::Vector3> _vertices;
    std::vector<engine::Vector2> _uvs;

    // The command "GenerateMesh": builds the tube and shows it in this object's mesh slot.
    SceneryBuild GenerateMesh();

private:
    void AddPoint(float r, float theta, bool outline);
};

} // namespace mesh
