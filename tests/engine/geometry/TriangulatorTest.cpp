/*
 * Runs the triangulator on small polygons and on generated strips, and judges the result by
 * properties rather than by exact triangle lists. The shared helpers resolve result indices to
 * points, check winding and sum the areas, while triangle counts come from Euler's formula and
 * centroids tell which region a triangle fell in. Invalid inputs and options must end in a
 * TriangulationError whose text names the problem. Points are numbered in the order they are added
 * to the polygon, and refinement points follow after them, so the order of the Add calls matters
 * to the indices used here.
 */
#include <engine/geometry/Triangulator.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine::geometry {
namespace {

using ::testing::HasSubstr;

// The point a result index stands for: an input point or one the refinement appended.
Vector2 PointOf(const Polygon& polygon, const Triangulation& result, int index) {
    // The two point lists form one index range: with 8 input points, index 8 is addedPoints[0]. An
    // index past the end makes at() throw rather than read stray memory.
    int inputCount = static_cast<int>(polygon.points().size());
    return index < inputCount ? polygon.points()[index] : result.addedPoints.at(index - inputCount);
}

// Positive for counter-clockwise corners: (0, 0), (1, 0), (0, 1) gives +0.5. Coordinates are
// widened before subtracting, so the differences and products are not rounded to float.
double SignedArea(Vector2 a, Vector2 b, Vector2 c) {
    return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
}

// Shoelace sum in which j trails i and starts at the last point, so the closing edge is included.
// The absolute value makes winding irrelevant, which the clockwise rings of MakeStrip need.
double RingArea(const std::vector<Vector2>& ring) {
    double area = 0.0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        area += double(ring[j].x) * ring[i].y - double(ring[i].x) * ring[j].y;
    }
    return std::fabs(area) * 0.5;
}

// Counter-clockwise from the lower left corner, provided that x0 < x1 and y0 < y1.
std::vector<Vector2> Square(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Every triangle strictly counter-clockwise and referring to existing points; returns their total area.
double CheckTriangles(const Polygon& polygon, const Triangulation& result) {
    int pointCount = static_cast<int>(polygon.points().size() + result.addedPoints.size());
    double total = 0.0;
    for (const auto& triangle : result.triangles) {
        for (int index : triangle) {
            EXPECT_TRUE(index >= 0 && index < pointCount) << index;
        }
        double area = SignedArea(PointOf(polygon, result, triangle[0]), PointOf(polygon, result, triangle[1]),
                                 PointOf(polygon, result, triangle[2]));
        // Since no triangle may have zero or negative area, opposite windings cannot cancel in the
        // total: a gap lowers it and an overlap raises it, which is what callers detect by
        // comparing it with the expected area.
        EXPECT_GT(area, 0.0) << triangle[0] << " " << triangle[1] << " " << triangle[2];
        total += area;
    }
    return total;
}

// The centroid lies strictly inside a triangle that has area, so unlike a corner it never sits on
// a shared edge and can be tested against region borders.
Vector2 Centroid(const Polygon& polygon, const Triangulation& result, const std::array<int, 3>& triangle) {
    return (PointOf(polygon, result, triangle[0]) + PointOf(polygon, result, triangle[1]) +
            PointOf(polygon, result, triangle[2])) /
           3.0f;
}

// The polygon is made through a function so that building it happens inside the try block, and an
// error raised while adding points is caught like one raised by Triangulate. The message need only
// be a part of the error text.
struct BadInputCase {
    std::string name;
    std::function<Polygon()> make;
    TriangulationOptions options;
    std::string message;
};

TEST(TriangulatorTest, BadInputGivesAClearErrorInsteadOfACrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<BadInputCase> cases = {
        {"outline crossing itself (a bow tie) names the crossing",
         [] {
             Polygon polygon;
             // The diagonals (0, 0)–(10, 10) and (10, 0)–(0, 10) are both edges here and meet in
             // the middle, at (5, 5).
             polygon.AddOutline(std::vector<Vector2>{{0, 0}, {10, 10}, {10, 0}, {0, 10}});
             return polygon;
         },
         {},
         "outline crosses itself at (5, 5)"},
        {"a long outline crossing itself far along",
         [] {
             // The edge from (100, 400) to (60, 400) is the one hit later: the run from (80, 300)
             // to (80, 500) meets it at x = 80.
             std::vector<Vector2> ring = {{0, 0}, {100, 0}, {100, 400}, {60, 400}, {60, 300}, {80, 300}};
             ring.push_back({80, 500}); // runs back up through the edge at y = 400
             ring.push_back({0, 500});
             Polygon polygon;
             polygon.AddOutline(ring);
             return polygon;
         },
         {},
         "outline crosses itself at (80, 400)"},
        {"two outlines crossing each other",
         [] {
             Polygon polygon;
             polygon.AddOutline(Square(0, 0, 10, 10));
             // The squares cross at two places, (10, 5) and (5, 10), so the expected text stops
             // before the coordinates and accepts either.
             polygon.AddOutline(Square(5, 5, 15, 15));
             return polygon;
         },
         {},
         "outlines 0 and 1 cross at"},
        {"NaN point",
         [&] {
             Polygon polygon;
             polygon.AddOutline(std::vector<Vector2>{{0, 0}, {10, 0}, {10, nan}});
             return polygon;
         },
         {},
         "point 2 (10, nan) is not a number"},
        {"infinite free point",
         [&] {
             Polygon polygon;
             polygon.AddOutline(Square(0, 0, 10, 10));
             // The square holds indices 0 to 3, which makes this free point number 4 in the
             // message.
             polygon.AddPoint({-infinity, 5});
             return polygon;
         },
         {},
         "point 4 (-inf, 5) is infinite"},
        {"all points on one line",
         [] {
             Polygon polygon;
             polygon.AddOutline(std::vector<Vector2>{{0, 0}, {1, 1}, {3, 3}});
             // The free point is on the same line y = x, so nothing in the whole input spans an
             // area.
             polygon.AddPoint({2, 2});
             return polygon;
         },
         {},
         "all points lie on one line"},
        {"an outline on one line beside points that are not",
         [] {
             Polygon polygon;
             polygon.AddOutline(Square(0, 0, 10, 10));
             // Four distinct points, all at y = 0. The valid square keeps the input as a whole off
             // one line, so the error has to come from looking at this outline alone.
             polygon.AddOutline(std::vector<Vector2>{{20, 0}, {30, 0}, {40, 0}, {25, 0}});
             return polygon;
         },
         {},
         "outline 1 encloses nothing: its points lie on one line"},
        {"fewer than three distinct points",
         [] {
             Polygon polygon;
             polygon.AddOutline(std::vector<Vector2>{{0, 0}, {4, 1}, {0, 0}});
             // Four points were added, but they cover just two places, (0, 0) and (4, 1); the
             // message reports that count of 2.
             polygon.AddPoint({4, 1});
             return polygon;
         },
         {},
         "fewer than three distinct points (2)"},
        {"outline of two points",
         [] {
             Polygon polygon;
             polygon.AddOutline(std::vector<Vector2>{{0, 0}, {4, 1}});
             // With this point the input has three distinct points off one line, so the outline's
             // own length is what must be rejected.
             polygon.AddPoint({2, 5});
             return polygon;
         },
         {},
         "outline 0 has fewer than three points"},
        {"outline folding back on itself",
         [] {
             Polygon polygon;
             polygon.AddOutline(Square(0, 0, 10, 10));
             // Three entries but two places, which a plain count of the outline's points would let
             // through.
             polygon.AddOutline(std::vector<Vector2>{{20, 0}, {30, 0}, {20, 0}});
             return polygon;
         },
         {},
         "outline 1 has fewer than three distinct points"},
        {"no outline",
         [] {
             Polygon polygon;
             // These three points would form a good triangle; without an outline there is no
             // inside to fill.
             polygon.AddPoint({0, 0});
             polygon.AddPoint({1, 0});
             polygon.AddPoint({0, 1});
             return polygon;
         },
         {},
         "no outline to triangulate"},
        {"minimum angle that may never finish",
         [] {
             Polygon polygon;
             // The outline is valid, so the error can only come from the options: 30 lies above
             // the 20.7 degree limit that the message quotes.
             polygon.AddOutline(Square(0, 0, 10, 10));
             return polygon;
         },
         {.conformingDelaunay = true, .minimumAngle = 30.0f},
         "minimum angle 30 degrees is outside 0 ... 20.7"},
        {"negative maximum area",
         [] {
             Polygon polygon;
             polygon.AddOutline(Square(0, 0, 10, 10));
             return polygon;
         },
         {.conformingDelaunay = true, .maximumArea = -1.0f},
         "maximum area -1 is not a positive number"},
    };
    for (const BadInputCase& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            Triangulate(row.make(), row.options);
            // Reached only if Triangulate returned. An exception of another type is not caught
            // here and fails the whole test.
            ADD_FAILURE() << "no error";
        } catch (const TriangulationError& error) {
            EXPECT_THAT(error.what(), HasSubstr(row.message));
        }
    }
}

TEST(TriangulatorTest, CoincidentPointsAreMergedIntoTheFirst) {
    Polygon polygon;
    polygon.AddOutline(Square(0, 0, 10, 10)); // 0..3
    // AddPoint returns the new point's own index even for a duplicate, so these four get 4 to 7;
    // merging takes place later, in Triangulate.
    int corner = polygon.AddPoint({10, 10});  // same as 2
    int centre = polygon.AddPoint({5, 5});
    int centreAgain = polygon.AddPoint({5, 5});
    int negativeZero = polygon.AddPoint({-0.0f, 10}); // same as 3: -0 and +0 are one place

    Triangulation result = Triangulate(polygon);

    // The merged points are 4 into 2, 6 into 5 and 7 into 3. The lower index survives, so the
    // higher ones must not appear in a triangle.
    EXPECT_EQ(result.mergedDuplicates, 3);
    EXPECT_TRUE(result.addedPoints.empty());
    ASSERT_EQ(result.triangles.size(), 4u); // four corners around one centre
    for (const auto& triangle : result.triangles) {
        EXPECT_THAT(triangle, ::testing::Contains(centre));
        for (int index : triangle) {
            EXPECT_NE(index, corner);
            EXPECT_NE(index, centreAgain);
            EXPECT_NE(index, negativeZero);
        }
    }
    EXPECT_DOUBLE_EQ(CheckTriangles(polygon, result), 100.0);
}

// One face like a track body's: rows `spacing` apart along y, the outline running up the left edge
// (-leftWidth) and back down the right edge (+rightWidth), and free points across every row, even
// rows centred in their cells and odd rows starting at the left edge (on the outline point).
struct StripFace {
    Polygon polygon;
    // One entry per row, stored as distances from x = 0, so a left width of 12 puts the edge at x
    // = -12.
    std::vector<float> leftWidths;
    std::vector<float> rightWidths;
    float spacing = 20.0f;
    // The outline is added first, so this is also how many leading entries of the polygon's points
    // form the ring.
    int outlinePoints = 0;
    int insidePoints = 0;    // strictly inside the outline
    int onEndEdges = 0;      // on the first or last row's edge: these split the outline, not a cell
    int onOutlinePoints = 0; // the odd rows' first points
};

// Builds the face and sorts its free points into three counts as it goes, because each kind adds
// differently to the expected number of triangles. Rows must have a positive width, or the point
// count becomes zero and the step a division by zero.
StripFace MakeStrip(int rows, const std::function<float(int)>& leftWidth, const std::function<float(int)>& rightWidth,
                    float pointSpacing = 20.0f) {
    StripFace face;
    for (int j = 0; j < rows; ++j) {
        face.leftWidths.push_back(leftWidth(j));
        face.rightWidths.push_back(rightWidth(j));
    }
    std::vector<Vector2> outline;
    for (int j = 0; j < rows; ++j) {
        outline.push_back({-face.leftWidths[j], face.spacing * j});
    }
    // Going back from the last row to the first closes the ring without crossing; ascending order
    // would jump from the top left to the bottom right.
    for (int j = rows - 1; j >= 0; --j) {
        outline.push_back({face.rightWidths[j], face.spacing * j});
    }
    face.polygon.AddOutline(outline);
    face.outlinePoints = static_cast<int>(outline.size());
    for (int j = 0; j < rows; ++j) {
        float width = face.leftWidths[j] + face.rightWidths[j];
        // Rounding up keeps the step at or below pointSpacing: width 30 at spacing 20 gives 2
        // points 15 apart.
        int count = static_cast<int>(std::ceil(width / pointSpacing));
        float step = width / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            // With width 30 and step 15, an even row has points at 7.5 and 22.5 from the left
            // edge, an odd row at 0 and 15.
            float fromLeft = j % 2 == 0 ? step * (static_cast<float>(i) + 0.5f) : step * static_cast<float>(i);
            // For the first point of an odd row this is exactly -leftWidth, the same value as in
            // the outline, so the two coincide and get merged.
            face.polygon.AddPoint({fromLeft - face.leftWidths[j], face.spacing * j});
            // This test must come before the end row test: when the last row is odd, its first
            // point lies on an end row but is a duplicate of an outline corner and splits nothing.
            if (j % 2 == 1 && i == 0) {
                ++face.onOutlinePoints;
            } else if (j == 0 || j == rows - 1) {
                ++face.onEndEdges;
            } else {
                ++face.insidePoints;
            }
        }
    }
    return face;
}

// Inside the strip: between the edges, which run straight from row to row.
bool InsideStrip(const StripFace& face, Vector2 point) {
    float row = point.y / face.spacing;
    // The clamp lets a point on the last row use the last segment with t = 1 instead of reading a
    // width beyond the end. It needs at least two rows, otherwise the upper bound falls below the
    // lower.
    int j = std::clamp(static_cast<int>(row), 0, static_cast<int>(face.leftWidths.size()) - 2);
    float t = row - static_cast<float>(j);
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    // The widths are blended linearly between the two rows, matching the straight outline edge: 10
    // and 20 at t = 0.5 give 15.
    float left = face.leftWidths[j] + (face.leftWidths[j + 1] - face.leftWidths[j]) * t;
    float right = face.rightWidths[j] + (face.rightWidths[j + 1] - face.rightWidths[j]) * t;
    return point.x > -left && point.x < right;
}

struct StripCase {
    std::string name;
    StripFace face;
};

TEST(TriangulatorTest, StaggeredStripFaceIsCoveredByCounterClockwiseTrianglesOfItsInputPoints) {
    // In the first case the ring has 24 points, row 0 adds 1 on its end edge, rows 2 to 10 add 5
    // inside, and the 6 odd rows add duplicates. That makes 24 + 1 + 2 × 5 − 2 = 33 triangles.
    const std::vector<StripCase> cases = {
        {"W = 20 at spacing 20: one point per row", MakeStrip(
                                                        12, [](int) { return 10.0f; }, [](int) { return 10.0f; })},
        {"W = 30 at spacing 20: two points per row, off centre",
         MakeStrip(
             12, [](int) { return 12.0f; }, [](int) { return 18.0f; })},
        {"a width that changes along the segment (concave edges)",
         MakeStrip(
             40, [](int j) { return 30.0f + 25.0f * std::sin(0.4f * static_cast<float>(j)); },
             [](int j) { return 40.0f + 30.0f * std::cos(0.25f * static_cast<float>(j)); })},
    };
    for (const StripCase& row : cases) {
        SCOPED_TRACE(row.name);
        const StripFace& face = row.face;
        Triangulation result = Triangulate(face.polygon);

        EXPECT_EQ(result.mergedDuplicates, face.onOutlinePoints);
        EXPECT_TRUE(result.addedPoints.empty());
        // Euler on a triangulated polygon: boundary points count once, inside points twice.
        EXPECT_EQ(static_cast<int>(result.triangles.size()),
                  face.outlinePoints + face.onEndEdges + 2 * face.insidePoints - 2);
        std::vector<Vector2> outline(face.polygon.points().begin(), face.polygon.points().begin() + face.outlinePoints);
        EXPECT_NEAR(CheckTriangles(face.polygon, result), RingArea(outline), 1e-3);
        // Where the edge is concave, a triangle could bridge a notch outside the strip; its
        // centroid would then fall beyond the edge.
        for (const auto& triangle : result.triangles) {
            EXPECT_TRUE(InsideStrip(face, Centroid(face.polygon, result, triangle)));
        }
    }
}

TEST(TriangulatorTest, HoleIsLeftOut) {
    Polygon polygon;
    polygon.AddOutline(Square(0, 0, 10, 10));
    // The second argument marks the outline as a hole.
    polygon.AddOutline(Square(4, 4, 6, 6), true);
    polygon.AddPoint({5, 5}); // inside the hole: used by no triangle
    // Point 9, the one free point that counts as inside in the formula below; point 8 lies in the
    // hole and must not add triangles.
    polygon.AddPoint({2, 8});

    Triangulation result = Triangulate(polygon);

    // Euler with one hole: boundary points + 2 × inside points − 2 + 2 × holes.
    EXPECT_EQ(result.triangles.size(), 8u + 2u - 2u + 2u);
    EXPECT_NEAR(CheckTriangles(polygon, result), 100.0 - 4.0, 1e-9);
    for (const auto& triangle : result.triangles) {
        EXPECT_THAT(triangle, ::testing::Not(::testing::Contains(8)));
        Vector2 centroid = Centroid(polygon, result, triangle);
        EXPECT_FALSE(centroid.x > 4 && centroid.x < 6 && centroid.y > 4 && centroid.y < 6);
    }
}

TEST(TriangulatorTest, OutlinesSharingAnEdgeAreBothInside) {
    // Three faces in a row, each sharing an edge with the next, and an island in a hole: a parity
    // flood from outside would drop the middle face and keep the hole.
    Polygon polygon;
    polygon.AddOutline(Square(0, 0, 10, 10));
    polygon.AddOutline(Square(10, 0, 20, 10));
    polygon.AddOutline(Square(20, 0, 30, 10));
    // An outer face of 30 × 30, a hole of 20 × 20 in it, and an island of 10 × 10 within the hole,
    // which is filled again.
    polygon.AddOutline(Square(0, 20, 30, 50));
    polygon.AddOutline(Square(5, 25, 25, 45), true);
    polygon.AddOutline(Square(10, 30, 20, 40));

    Triangulation result = Triangulate(polygon);

    EXPECT_NEAR(CheckTriangles(polygon, result), 300.0 + 900.0 - 400.0 + 100.0, 1e-9);
    double middleArea = 0.0;
    for (const auto& triangle : result.triangles) {
        Vector2 centroid = Centroid(polygon, result, triangle);
        // True for the band between the hole's border and the island, so triangles of the island
        // itself are accepted.
        bool inHole = centroid.y > 25 && centroid.y < 45 && centroid.x > 5 && centroid.x < 25 &&
                      !(centroid.y > 30 && centroid.y < 40 && centroid.x > 10 && centroid.x < 20);
        EXPECT_FALSE(inHole) << centroid.x << ", " << centroid.y;
        // The y limit keeps out the large face, which starts at y = 20 and covers the same x
        // range.
        if (centroid.y < 10 && centroid.x > 10 && centroid.x < 20) {
            middleArea += SignedArea(PointOf(polygon, result, triangle[0]), PointOf(polygon, result, triangle[1]),
                                     PointOf(polygon, result, triangle[2]));
        }
    }
    EXPECT_NEAR(middleArea, 100.0, 1e-9);
}

TEST(TriangulatorTest, ConformingRefinementKeepsToTheAreaAndAngleBoundsAndAppendsItsPoints) {
    StripFace face = MakeStrip(
        20, [](int j) { return 30.0f + 10.0f * std::sin(0.5f * static_cast<float>(j)); }, [](int) { return 40.0f; });
    // Indices from here on refer to addedPoints.
    const int inputCount = static_cast<int>(face.polygon.points().size());
    std::vector<Vector2> outline(face.polygon.points().begin(), face.polygon.points().begin() + face.outlinePoints);

    struct RefineCase {
        std::string name;
        TriangulationOptions options;
    };
    const std::vector<RefineCase> cases = {
        {"maximum area 100", {.conformingDelaunay = true, .maximumArea = 100.0f}},
        {"maximum area 40 and smallest angle 20",
         {.conformingDelaunay = true, .maximumArea = 40.0f, .minimumAngle = 20.0f}},
    };
    for (const RefineCase& row : cases) {
        SCOPED_TRACE(row.name);
        Triangulation result = Triangulate(face.polygon, row.options);

        EXPECT_FALSE(result.addedPoints.empty());
        // Looser than for the unrefined strip, since points added on the slanted left edge are
        // rounded to float and may lie slightly off the line.
        EXPECT_NEAR(CheckTriangles(face.polygon, result), RingArea(outline), 1e-2);
        std::vector<bool> addedUsed(result.addedPoints.size(), false);
        for (const auto& triangle : result.triangles) {
            Vector2 a = PointOf(face.polygon, result, triangle[0]);
            Vector2 b = PointOf(face.polygon, result, triangle[1]);
            Vector2 c = PointOf(face.polygon, result, triangle[2]);
            // The slack is relative, for corners rounded to float: a limit of 100 accepts up to
            // 100.001.
            EXPECT_LE(SignedArea(a, b, c), row.options.maximumArea * (1.0 + 1e-5));
            EXPECT_TRUE(InsideStrip(face, (a + b + c) / 3.0f));
            if (row.options.minimumAngle > 0.0f) {
                // Each corner is measured in turn between the directions to the other two; the
                // modulo wraps, so corner 2 looks at corners 0 and 1.
                for (int corner = 0; corner < 3; ++corner) {
                    Vector2 p = PointOf(face.polygon, result, triangle[corner]);
                    Vector2 q = PointOf(face.polygon, result, triangle[(corner + 1) % 3]);
                    Vector2 r = PointOf(face.polygon, result, triangle[(corner + 2) % 3]);
                    float cosine = Vector2::Dot((q - p).Normalized(), (r - p).Normalized());
                    // Rounding can push the dot product of two unit vectors just past 1, where
                    // acos returns NaN and the comparison would fail, hence the clamp. The factor
                    // turns radians into degrees.
                    EXPECT_GE(std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f, row.options.minimumAngle - 0.01f);
                }
            }
            for (int index : triangle) {
                if (index >= inputCount) {
                    addedUsed[index - inputCount] = true;
                }
            }
        }
        // A point that was appended but is in no triangle would be left over in the caller's
        // vertex list.
        EXPECT_TRUE(std::all_of(addedUsed.begin(), addedUsed.end(), [](bool used) { return used; }));
    }
}

} // namespace
} // namespace engine::geometry
