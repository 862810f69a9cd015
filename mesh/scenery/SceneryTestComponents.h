#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <mesh/scenery/SceneryBuild.h>
#include <mesh/scenery/SceneryRenderer.h>

namespace mesh {

// Test scenes of the triangulator and of meshes with several sub-meshes. Their commands are built into
// the authoring tools alone (halvane_mesh_scenery_authoring); each shows its mesh in its object's slot.

// A wavy disc with a hole: a rim of 100 points, a hole of 30 points of radius 2 and 6,000 random free
// points (radius drawn as √U × radius, then the angle).
class TrianglesOnly : public engine::Component {
public:
    // Gives the baked mesh its look when the track loads.
    void Awake() override { SceneryRenderer::Show(gameObject()); }
    static constexpr int kRimPoints = 100;
    static constexpr int kHolePoints = 30;
    static constexpr float kHoleRadius = 2.0f;
    static constexpr int kFreePoints = 6000;

    float radius = 10.0f;

    // The command "GenerateMesh".
    SceneryBuild GenerateMesh();
};

// The unit square with a staggered 11 × 11 grid of free points; the mesh shows the whole triangulation
// in the x-z plane, a vertex for each of the 125 input points.
class TrianglesOnlySquare : public engine::Component {
public:
    // Gives the baked mesh its look when the track loads.
    void Awake() override { SceneryRenderer::Show(gameObject()); }
    float radius = 10.0f;

    // The command "GenerateMesh".
    SceneryBuild GenerateMesh();
};

// A strip of three quads, the middle one in sub-mesh 1 and the outer ones in sub-mesh 0.
class TrackSection : public engine::Component {
public:
    // Gives the baked mesh its look when the track loads.
    void Awake() override { SceneryRenderer::Show(gameObject()); }
    // The command "CreateMesh".
    SceneryBuild CreateMesh();
};

// A 3 × 3 square refined to conforming Delaunay triangles of area at most 10, each with its own three
// vertices.
class LinesToPlane : public engine::Component {
public:
    // Gives the baked mesh its look when the track loads.
    void Awake() override { SceneryRenderer::Show(gameObject()); }
    static constexpr float kMaximumArea = 10.0f;

    // The command "GeneratePlane".
    SceneryBuild GeneratePlane();
};

// Placeholders designers put on objects; no behaviour.
class MultiMaterialMesh : public engine::Component {};
class TrackMaterialTest : public engine::Component {};

} // namespace mesh
