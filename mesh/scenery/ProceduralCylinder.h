#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <mesh/scenery/SceneryBuild.h>
#include <mesh/scenery/SceneryRenderer.h>

namespace mesh {

// Scenery: a capped, wobbly low-poly column standing on the object's z axis, numVertical rings of
// numHorizontal sides verticalSpacing apart, each ring's radius waving with the height and every
// vertex pushed out by a random amount. Built by the authoring tools (halvane_mesh_scenery_authoring).
class ProceduralCylinder : public engine::Component {
public:
    // Gives the baked mesh its look when the track loads.
    void Awake() override { SceneryRenderer::Show(gameObject()); }
    int numVertical = 5;
    int numHorizontal = 10;
    float verticalSpacing = 0.5f;
    float radius = 1.3f;

    // The command "Build Cylinder": builds the column and shows it in this object's mesh slot; one
    // draw from the global random generator per ring vertex, the seam's included.
    SceneryBuild BuildCylinder();
};

} // namespace mesh
