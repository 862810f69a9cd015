#pragma once

#include <engine/math/Vector2.h>

#include <array>
#include <span>
#include <stdexcept>
#include <vector>

namespace engine::geometry {

// Bad designer input to the triangulator (an outline that crosses itself, a NaN point, too few
// distinct points): the message says what and where, in the parameter plane's units.
class TriangulationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input of one triangulation. Every point gets an index in the order it is added (outline
// points first in outline order when outlines are added first, then free points); the triangles of
// the result refer to those indices.
class Polygon {
public:
    // A closed ring, given point by point (the last point joins the first). Returns the index of its
    // first point. A hole's inside is left out of the result.
    int AddOutline(std::span<const Vector2> points, bool isHole = false);
    // A single point inside an outline. Returns its index.
    int AddPoint(Vector2 point);

    struct Outline {
        int first = 0;
        int count = 0;
        bool isHole = false;
    };
    const std::vector<Vector2>& points() const { return _points; }
    const std::vector<Outline>& outlines() const { return _outlines; }

private:
    std::vector<Vector2> _points;
    std::vector<Outline> _outlines;
};

struct TriangulationOptions {
    // Conforming Delaunay refinement: may add points (on constrained edges and inside).
    bool conformingDelaunay = false;
    // Largest triangle area in the parameter plane; 0 sets no bound. Only with conformingDelaunay.
    float maximumArea = 0.0f;
    // Smallest angle in degrees a refined triangle should have; 0 sets no bound. At most 20.7 (up to
    // there refinement is sure to finish; more is an error). Only with conformingDelaunay.
    float minimumAngle = 0.0f;
};

struct Triangulation {
    // Counter-clockwise in the parameter plane; indices below the input's point count are input
    // points, the others are addedPoints[index - input count].
    std::vector<std::array<int, 3>> triangles;
    std::vector<Vector2> addedPoints;
    // Input points that coincided exactly with an earlier one: the triangles use the first.
    int mergedDuplicates = 0;
};

// Constrained triangulation of the outlines' inside, with the free points as further vertices.
// Inside means within more outlines than holes, so outlines that share an edge are all kept and an
// outline inside a hole is kept again. A free point outside every outline is used by no triangle; one
// lying exactly on an outline edge splits that edge (it adds one triangle, not two as inside does).
// Throws TriangulationError on input that has no sound triangulation: an outline crossing itself or
// another, NaN or infinite points, outlines of fewer than three distinct points, fewer than three
// distinct points in all, all points on one line, no outline, and options out of range.
Triangulation Triangulate(const Polygon& polygon, const TriangulationOptions& options = {});

} // namespace engine::geometry
