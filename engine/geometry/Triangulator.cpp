// The one file that includes CGAL (see CMakeLists.txt for why it stays alone).
#include <engine/geometry/Triangulator.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>

namespace engine::geometry {
namespace {

// Exact predicates with floating-point constructions are enough for the parameter plane; the
// Exact_predicates_tag lets crossing outlines be inserted (and reported) instead of throwing.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

struct VertexInfo {
    int index = -1; // input index; -1 for a point the refinement added
};
struct FaceInfo {
    int region = -1; // faces reachable from each other without crossing an outline share a region
};

using VertexBase =
    CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel, CGAL::Delaunay_mesh_vertex_base_2<Kernel>>;
using FaceBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel, CGAL::Delaunay_mesh_face_base_2<Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Point = Cdt::Point;
using VertexHandle = Cdt::Vertex_handle;
using FaceHandle = Cdt::Face_handle;

// Refinement is guaranteed to finish up to this smallest angle: sin²(20.7°) ≈ 0.125.
constexpr double kMaximumSineBound = 0.125;

// Refinement criteria: a triangle is bad when its area is above the maximum or its smallest angle
// below the bound. The quality of the area is area / maximum (above 1 is too big); CGAL's own area
// criteria compare areas in a way that never finishes on a track face.
class AreaAndAngleCriteria {
public:
    using Face_handle = FaceHandle;

    AreaAndAngleCriteria(double sineBound, double maximumArea) : _sineBound(sineBound), _maximumArea(maximumArea) {}

    // first: squared sine of the smallest angle; second: area / maximum (0 without a maximum).
    struct Quality : std::pair<double, double> {
        Quality() = default;
        Quality(double sine, double area) : std::pair<double, double>(sine, area) {}
        double Sine() const { return first; }
        double Area() const { return second; }
        // q1 < q2 when q1 is refined first: too big before too sharp, the biggest first.
        bool operator<(const Quality& other) const {
            if (Area() > 1.0 || other.Area() > 1.0) {
                return Area() > other.Area();
            }
            return Sine() < other.Sine();
        }
    };

    class Is_bad {
    public:
        Is_bad(double sineBound, double maximumArea) : _sineBound(sineBound), _maximumArea(maximumArea) {}

        CGAL::Mesh_2::Face_badness operator()(const Quality& quality) const {
            if (quality.Area() > 1.0) {
                return CGAL::Mesh_2::IMPERATIVELY_BAD;
            }
            return quality.Sine() < _sineBound ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
        }

        CGAL::Mesh_2::Face_badness operator()(const FaceHandle& face, Quality& quality) const {
            const Point& a = face->vertex(0)->point();
            const Point& b = face->vertex(1)->point();
            const Point& c = face->vertex(2)->point();
            double area = CGAL::area(a, b, c);
            quality.second = _maximumArea > 0.0 ? area / _maximumArea : 0.0;
            if (quality.Area() > 1.0) {
                quality.first = 1.0;
                return CGAL::Mesh_2::IMPERATIVELY_BAD;
            }
            // Squared sine of the smallest angle: (2 area)² / (product of the two longest edges²).
            double ab = CGAL::squared_distance(a, b);
            double bc = CGAL::squared_distance(b, c);
            double ca = CGAL::squared_distance(c, a);
            double shortest = std::min({ab, bc, ca});
            double product = ab * bc * ca / shortest;
            quality.first = product > 0.0 ? 4.0 * area * area / product : 0.0;
            return (*this)(quality);
        }

    private:
        double _sineBound;
        double _maximumArea;
    };

    Is_bad is_bad_object() const { return Is_bad(_sineBound, _maximumArea); }

private:
    double _sineBound;
    double _maximumArea;
};

void CheckOptions(const TriangulationOptions& options) {
    if (!std::isfinite(options.maximumArea) || options.maximumArea < 0.0f) {
        throw TriangulationError(
            fmt::format("maximum area {:g} is not a positive number (0 sets no bound)", options.maximumArea));
    }
    double sine = std::sin(static_cast<double>(options.minimumAngle) * std::numbers::pi / 180.0);
    if (!std::isfinite(options.minimumAngle) || options.minimumAngle < 0.0f || sine * sine > kMaximumSineBound + 1e-6) {
        throw TriangulationError(fmt::format(
            "minimum angle {:g} degrees is outside 0 ... 20.7 (larger bounds may never finish)", options.minimumAngle));
    }
}

void CheckInput(const Polygon& polygon) {
    const auto& points = polygon.points();
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 point = points[i];
        if (std::isnan(point.x) || std::isnan(point.y)) {
            throw TriangulationError(fmt::format("point {} ({:g}, {:g}) is not a number", i, point.x, point.y));
        }
        if (std::isinf(point.x) || std::isinf(point.y)) {
            throw TriangulationError(fmt::format("point {} ({:g}, {:g}) is infinite", i, point.x, point.y));
        }
    }
    if (polygon.outlines().empty()) {
        throw TriangulationError("no outline to triangulate");
    }
    for (size_t k = 0; k < polygon.outlines().size(); ++k) {
        if (polygon.outlines()[k].count < 3) {
            throw TriangulationError(fmt::format("outline {} has fewer than three points", k));
        }
    }
}

// For every input point, the index of the first input point at exactly the same place (itself when
// it is the first). -0 and +0 are the same place.
std::vector<int> FirstAtSamePlace(const std::vector<Vector2>& points, int& mergedDuplicates) {
    auto key = [](Vector2 point) {
        return (static_cast<uint64_t>(std::bit_cast<uint32_t>(point.x + 0.0f)) << 32) |
               std::bit_cast<uint32_t>(point.y + 0.0f);
    };
    std::unordered_map<uint64_t, int> firstByPlace;
    firstByPlace.reserve(points.size());
    std::vector<int> first(points.size());
    mergedDuplicates = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        auto [entry, inserted] = firstByPlace.try_emplace(key(points[i]), static_cast<int>(i));
        first[i] = entry->second;
        if (!inserted) {
            ++mergedDuplicates;
        }
    }
    return first;
}

Point ToPoint(Vector2 point) {
    return {point.x, point.y};
}

struct OutlineEdge {
    Point a;
    Point b;
    int outline = 0;
};

std::vector<OutlineEdge> OutlineEdges(const Polygon& polygon) {
    std::vector<OutlineEdge> edges;
    const auto& points = polygon.points();
    for (size_t k = 0; k < polygon.outlines().size(); ++k) {
        const Polygon::Outline& outline = polygon.outlines()[k];
        for (int i = 0; i < outline.count; ++i) {
            Vector2 a = points[outline.first + i];
            Vector2 b = points[outline.first + (i + 1) % outline.count];
            if (a != b) {
                edges.push_back({ToPoint(a), ToPoint(b), static_cast<int>(k)});
            }
        }
    }
    return edges;
}

// Only on the error path: the first two outline edges that cross properly (each one's ends strictly
// on both sides of the other), to say where and whose.
[[noreturn]] void ThrowCrossing(const Polygon& polygon, Point inserted) {
    std::vector<OutlineEdge> edges = OutlineEdges(polygon);
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const OutlineEdge& e = edges[i];
            const OutlineEdge& f = edges[j];
            if (CGAL::orientation(e.a, e.b, f.a) * CGAL::orientation(e.a, e.b, f.b) >= 0 ||
                CGAL::orientation(f.a, f.b, e.a) * CGAL::orientation(f.a, f.b, e.b) >= 0) {
                continue;
            }
            auto crossing = CGAL::intersection(Kernel::Segment_2(e.a, e.b), Kernel::Segment_2(f.a, f.b));
            if (const Point* at = crossing ? boost::get<Point>(&*crossing) : nullptr) {
                inserted = *at;
            }
            if (e.outline == f.outline) {
                throw TriangulationError(
                    fmt::format("outline crosses itself at ({:g}, {:g})", inserted.x(), inserted.y()));
            }
            throw TriangulationError(fmt::format("outlines {} and {} cross at ({:g}, {:g})", e.outline, f.outline,
                                                 inserted.x(), inserted.y()));
        }
    }
    throw TriangulationError(fmt::format("outlines cross at ({:g}, {:g})", inserted.x(), inserted.y()));
}

// Exact test: an outline whose points all lie on one line encloses nothing.
bool OnOneLine(const std::vector<Vector2>& points, const Polygon::Outline& outline) {
    Point a = ToPoint(points[outline.first]);
    std::optional<Point> b;
    for (int i = 1; i < outline.count; ++i) {
        Point p = ToPoint(points[outline.first + i]);
        if (!b) {
            if (p != a) {
                b = p;
            }
        } else if (CGAL::orientation(a, *b, p) != CGAL::COLLINEAR) {
            return false;
        }
    }
    return true;
}

// Inserts the distinct points, then the outlines as constrained edges between them.
void Build(Cdt& cdt, const Polygon& polygon, const std::vector<int>& first) {
    const auto& points = polygon.points();
    std::vector<std::pair<Point, VertexInfo>> distinct;
    distinct.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (first[i] == static_cast<int>(i)) {
            distinct.emplace_back(ToPoint(points[i]), VertexInfo{static_cast<int>(i)});
        }
    }
    if (distinct.size() < 3) {
        throw TriangulationError(fmt::format("fewer than three distinct points ({})", distinct.size()));
    }
    cdt.insert(distinct.begin(), distinct.end()); // spatially sorted: much faster than one by one
    if (cdt.dimension() < 2) {
        throw TriangulationError("all points lie on one line");
    }

    std::vector<VertexHandle> vertices(points.size());
    for (VertexHandle vertex : cdt.finite_vertex_handles()) {
        vertices[vertex->info().index] = vertex;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        vertices[i] = vertices[first[i]];
    }

    size_t vertexCount = cdt.number_of_vertices();
    for (size_t k = 0; k < polygon.outlines().size(); ++k) {
        const Polygon::Outline& outline = polygon.outlines()[k];
        int distinctCorners = 0;
        for (int i = 0; i < outline.count; ++i) {
            VertexHandle a = vertices[outline.first + i];
            VertexHandle b = vertices[outline.first + (i + 1) % outline.count];
            if (a != b) {
                cdt.insert_constraint(a, b);
                ++distinctCorners;
            }
        }
        if (distinctCorners < 3) {
            throw TriangulationError(fmt::format("outline {} has fewer than three distinct points", k));
        }
        if (OnOneLine(points, outline)) {
            throw TriangulationError(fmt::format("outline {} encloses nothing: its points lie on one line", k));
        }
    }
    // Two outline edges that cross get a vertex at the crossing: the only way the count grows here.
    if (cdt.number_of_vertices() != vertexCount) {
        for (VertexHandle vertex : cdt.finite_vertex_handles()) {
            if (vertex->info().index < 0) {
                ThrowCrossing(polygon, vertex->point());
            }
        }
    }
}

// Even-odd test of one closed outline.
bool Contains(const std::vector<Vector2>& points, const Polygon::Outline& outline, double x, double y) {
    bool inside = false;
    for (int i = 0, j = outline.count - 1; i < outline.count; j = i++) {
        double xi = points[outline.first + i].x, yi = points[outline.first + i].y;
        double xj = points[outline.first + j].x, yj = points[outline.first + j].y;
        if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) {
            inside = !inside;
        }
    }
    return inside;
}

// Inside: within more non-hole outlines than holes. So a hole cuts its outline's inside away, an
// island in a hole is inside again, and two outlines that share an edge are both inside (a parity
// flood across the triangulation would call one of them outside).
bool InsideOutlines(const Polygon& polygon, double x, double y) {
    int depth = 0;
    for (const Polygon::Outline& outline : polygon.outlines()) {
        if (Contains(polygon.points(), outline, x, y)) {
            depth += outline.isHole ? -1 : 1;
        }
    }
    return depth > 0;
}

// Marks the faces to keep (in_domain), one decision per region: the faces reachable from each other
// without crossing an outline edge are all inside or all outside. A region is judged at the centroid
// of its largest face, the point least likely to sit on an outline.
void MarkInside(Cdt& cdt, const Polygon& polygon) {
    for (FaceHandle face : cdt.all_face_handles()) {
        face->info().region = -1;
        face->set_in_domain(false);
    }
    int regionCount = 0;
    std::vector<FaceHandle> region;
    std::vector<FaceHandle> queue;
    for (FaceHandle start : cdt.all_face_handles()) {
        if (start->info().region >= 0) {
            continue;
        }
        region.clear();
        queue.assign(1, start);
        start->info().region = regionCount;
        bool touchesInfinity = false;
        while (!queue.empty()) {
            FaceHandle face = queue.back();
            queue.pop_back();
            region.push_back(face);
            touchesInfinity = touchesInfinity || cdt.is_infinite(face);
            for (int i = 0; i < 3; ++i) {
                FaceHandle neighbour = face->neighbor(i);
                if (!face->is_constrained(i) && neighbour->info().region < 0) {
                    neighbour->info().region = regionCount;
                    queue.push_back(neighbour);
                }
            }
        }
        ++regionCount;
        if (touchesInfinity) {
            continue;
        }
        FaceHandle largest = region.front();
        double largestArea = -1.0;
        for (FaceHandle face : region) {
            double area = cdt.triangle(face).area();
            if (area > largestArea) {
                largestArea = area;
                largest = face;
            }
        }
        Point centroid =
            CGAL::centroid(largest->vertex(0)->point(), largest->vertex(1)->point(), largest->vertex(2)->point());
        if (InsideOutlines(polygon, centroid.x(), centroid.y())) {
            for (FaceHandle face : region) {
                face->set_in_domain(true);
            }
        }
    }
}

void Refine(Cdt& cdt, const TriangulationOptions& options) {
    double sine = std::sin(static_cast<double>(options.minimumAngle) * std::numbers::pi / 180.0);
    AreaAndAngleCriteria criteria(sine * sine, options.maximumArea);
    CGAL::Delaunay_mesher_2<Cdt, AreaAndAngleCriteria> mesher(cdt, criteria);
    mesher.init(true); // keep our inside marks; the mesher keeps them up to date as it splits
    mesher.refine_mesh();
}

// Added points get their indices in the order the triangles first use them.
Triangulation Collect(Cdt& cdt, int inputCount) {
    Triangulation result;
    auto indexOf = [&](VertexHandle vertex) {
        if (vertex->info().index < 0) {
            vertex->info().index = inputCount + static_cast<int>(result.addedPoints.size());
            result.addedPoints.emplace_back(static_cast<float>(vertex->point().x()),
                                            static_cast<float>(vertex->point().y()));
        }
        return vertex->info().index;
    };
    for (FaceHandle face : cdt.finite_face_handles()) {
        if (face->is_in_domain()) {
            result.triangles.push_back({indexOf(face->vertex(0)), indexOf(face->vertex(1)), indexOf(face->vertex(2))});
        }
    }
    return result;
}

} // namespace

Triangulation Triangulate(const Polygon& polygon, const TriangulationOptions& options) {
    CheckOptions(options);
    CheckInput(polygon);
    int mergedDuplicates = 0;
    std::vector<int> first = FirstAtSamePlace(polygon.points(), mergedDuplicates);

    Cdt cdt;
    Build(cdt, polygon, first);
    MarkInside(cdt, polygon);
    if (options.conformingDelaunay) {
        Refine(cdt, options);
    }
    Triangulation result = Collect(cdt, static_cast<int>(polygon.points().size()));
    result.mergedDuplicates = mergedDuplicates;
    return result;
}

} // namespace engine::geometry
