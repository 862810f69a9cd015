#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/geometry/Triangulator.h>
#include <mesh/scenery/SceneryBuild.h>
#include <mesh/scenery/SceneryRenderer.h>
#include <mesh/scenery/UPolygon.h>

#include <vector>

namespace mesh {

// Demo: a low-poly field of triangles over a rectangle 2·distance × 2·verticalDistance, with a logo's
// area left free of points so that it shows as a few large triangles amid a finer field. In the
// editor it builds itself when first enabled; here the authoring tools build it
// (halvane_mesh_scenery_authoring) and the game shows the mesh they baked.
class DelaunayDemo : public engine::Component {
public:
    // Gives the baked mesh its look when the track loads.
    void Awake() override { SceneryRenderer::Show(gameObject()); }
    float distance = 5.0f;
    float verticalDistance = 2.0f;
    float boxDistance = 1.0f;
    float circleDistance = 0.7f;
    UPolygon logoOutline;
    std::vector<UPolygon> holes;

    // The polygon of the last build and its mesh.
    engine::geometry::Polygon polygon;
    std::shared_ptr<engine::Mesh> mesh;

    // Builds the field and shows it in this object's mesh slot. Draws per grid cell an offset angle and
    // length, then a height per input point.
    SceneryBuild Generate();
};

} // namespace mesh
