/*
 * Casts a ray against the built track and reports where it lands in track terms. Each pair of
 * neighbouring curve points spans a quad, tested as two triangles, and the closest hit over all
 * pieces and segments wins. That hit is then projected onto the line between the two points to
 * give the distance along the track and the offset from its centre. The curve points must already
 * be there, so the track has to be built first.
 */
#include "TrackPicking.h"

#include <curves/CurveDefinition.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/resources/ObjectTreePaths.h>
#include <track/Curve.h>
#include <track/TrackBuilder.h>

#include <cmath>

namespace tools {

namespace {

using curves::CurvePoint;
using engine::Vector3;

// The path of `object` as the file writes it: the live copy's root may carry another name than the
// resource's, so the first name is always the resource's.
std::string FilePath(const engine::GameObject& root, const engine::GameObject& resource,
                     const engine::GameObject& object) {
    const std::string path = engine::ObjectTreePaths::PathOf(root, object).value_or("/" + object.name);
    // The search starts at 1 to skip the leading slash: in "/copy/Track/Descent" it finds index 5,
    // and the "/Track/Descent" from there on is put behind the resource's name. The root itself
    // has no second slash and becomes just the resource's name.
    const std::size_t afterRoot = path.find('/', 1);
    return "/" + resource.name + (afterRoot == std::string::npos ? std::string() : path.substr(afterRoot));
}

// Distance along the ray to the triangle (a, b, c) seen from either side; nothing when it is missed.
std::optional<float> HitTriangle(const Vector3& origin, const Vector3& direction, const Vector3& a, const Vector3& b,
                                 const Vector3& c) {
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 p = Vector3::Cross(direction, ac);
    const float determinant = Vector3::Dot(ab, p);
    // Near zero the ray runs parallel to the triangle or the triangle has no area, and the
    // division below would blow up. Taking the absolute value lets both windings count as hits.
    if (std::fabs(determinant) < 1e-9f) {
        return std::nullopt;
    }
    const float inverse = 1.0f / determinant;
    const Vector3 toOrigin = origin - a;
    const float u = Vector3::Dot(toOrigin, p) * inverse;
    // u and v are the weights of b and c at the hit point; it lies inside while neither is
    // negative and their sum is at most 1.
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    const Vector3 q = Vector3::Cross(toOrigin, ab);
    const float v = Vector3::Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    // t counts in lengths of `direction`, so it is a distance only for a unit vector. A negative t
    // lies behind the origin and is no hit.
    const float t = Vector3::Dot(ac, q) * inverse;
    return t >= 0.0f ? std::optional<float>(t) : std::nullopt;
}

Vector3 LeftEdge(const CurvePoint& point) {
    return point.position + point.left.Normalized() * point.leftWidth;
}
Vector3 RightEdge(const CurvePoint& point) {
    return point.position - point.left.Normalized() * point.rightWidth;
}

} // namespace

std::optional<TrackPick> PickTrackSurface(const engine::GameObject& root, const engine::GameObject& resource,
                                          const Vector3& origin, const Vector3& direction) {
    // Unit length makes the hit parameter a distance in world units; a direction without length
    // picks nothing.
    const Vector3 ray = direction.Normalized();
    if (ray == Vector3::Zero()) {
        return std::nullopt;
    }
    std::optional<TrackPick> nearest;
    for (const track::TrackBuilder* builder : root.GetComponentsInChildren<track::TrackBuilder>()) {
        for (const track::Curve* segment : builder->GetCurves()) {
            const auto& definition = segment->GetCurveDef();
            if (!definition || definition->curvePoints.size() < 2) {
                continue;
            }
            const curves::CurvePointList& points = definition->curvePoints;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const CurvePoint& a = *points[i];
                const CurvePoint& b = *points[i + 1];
                // The surface between two points is the quad of their edges, as the strip mesh draws it.
                std::optional<float> t = HitTriangle(origin, ray, LeftEdge(a), RightEdge(a), RightEdge(b));
                // The other half of the quad, sharing the diagonal from a's left edge to b's right
                // edge; together the two halves cover it.
                if (!t) {
                    t = HitTriangle(origin, ray, LeftEdge(a), RightEdge(b), LeftEdge(b));
                }
                // On equal distances the hit found first stays.
                if (!t || (nearest && *t >= nearest->rayDistance)) {
                    continue;
                }
                const Vector3 hit = origin + ray * *t;
                const Vector3 chord = b.position - a.position;
                const float chordSquared = chord.SqrMagnitude();
                // The fraction of the way from a to b: with a chord 10 long and a hit 4 along it,
                // 40 / 100 = 0.4. The clamp keeps hits beyond either end within this pair of
                // points, and two points in the same place give 0 instead of a division by zero.
                const float f = chordSquared > 0.0f
                                    ? engine::Mathf::Clamp01(Vector3::Dot(hit - a.position, chord) / chordSquared)
                                    : 0.0f;
                const Vector3 centre = a.position + chord * f;
                // The left directions of both points are blended by the same fraction and turned
                // round, so a hit on the left gets a negative offset.
                const Vector3 right = -(a.left.Normalized() * (1.0f - f) + b.left.Normalized() * f).Normalized();
                TrackPick pick;
                pick.object = FilePath(root, resource, segment->gameObject());
                pick.segment = segment->gameObject().name;
                pick.piece = FilePath(root, resource, builder->gameObject());
                // cumDist runs along the whole piece, so the segment's own distance needs its
                // first point's value taken off: between 20 and 30 at f = 0.4 the piece distance
                // is 24, and in a segment starting at 15 that is 9.
                pick.distanceAlongPiece = a.cumDist + (b.cumDist - a.cumDist) * f;
                pick.distanceAlongSegment = pick.distanceAlongPiece - points.front()->cumDist;
                pick.lateral = Vector3::Dot(hit - centre, right);
                pick.point = hit;
                pick.rayDistance = *t;
                nearest = pick;
            }
        }
    }
    return nearest;
}

} // namespace tools
