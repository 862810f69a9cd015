/*
 * Joins sampled segments into track pieces and answers position queries on them. A segment is
 * first placed after its predecessor while both point lists are still in local coordinates, then
 * its points are moved to world space in place, and the lists of a piece are merged into one with
 * distances running through it. Resampling and lookup work on that running distance: they find the
 * pair of points around a distance, blend the two, and for a surface query turn the blend into a
 * point on the cross-section. Points are shared handles, so changes made in place show in each
 * list that holds them.
 */
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/Transform.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>

#include <cmath>

namespace curves {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Does not clamp f; InterpolateBetweenTwoPoints limits it to 0 to 1 beforehand.
float Blend(float a, float b, float f) {
    return a + (b - a) * f;
}

Vector3 Blend(const Vector3& a, const Vector3& b, float f) {
    return Vector3::LerpUnclamped(a, b, f);
}

// Fraction along a pair of points for a distance; a pair of coincident points answers with its first.
float FractionBetween(float distance, float from, float to) {
    // Distance 15 between 10 and 20 gives 5 / 10 = 0.5. A distance outside the pair gives a
    // fraction outside 0 to 1, which the interpolation clamps.
    float span = to - from;
    return span == 0.0f ? 0.0f : (distance - from) / span;
}

// Storage for InterpolateBetweenTwoPoints to write its result into; the values here are
// placeholders.
CurvePoint BlankPoint() {
    return CurvePoint(0.0f, Vector3::Zero(), Vector3::Zero(), Vector3::Zero(), 0.0f, 0.0f, 0.0f, true, true, 0.0f);
}

} // namespace

// Both definitions must still be in local coordinates, because the previous segment's transform is
// applied to its last point here. The current segment's first point is taken to lie at its local
// origin: its position does not enter the sum. With right widths of 10 before and 6 after, the new
// centre moves 4 to the right, and 4 + 6 puts the right edge back at 10. If either list is empty
// the transform is left as it was.
void FormulaicCurveUtils::PlaceAfterCurve(const engine::Transform& previousSegment, const CurveDefinition& previous,
                                          engine::Transform& currentSegment, const CurveDefinition& current) {
    if (previous.curvePoints.empty() || current.curvePoints.empty()) {
        return;
    }
    const CurvePoint& last = *previous.curvePoints.back();
    const CurvePoint& first = *current.curvePoints.front();
    Quaternion previousRotation = previousSegment.Rotation();
    // The right edges meet, so a change of width shows on the left side.
    Vector3 position = previousSegment.Position() + previousRotation * last.position -
                       (last.rightWidth - first.rightWidth) * (previousRotation * last.left);
    // Undoes the first point's own local frame, then applies the world frame of the last point, so
    // the new segment's first tangent and up line up with the previous end even if its curve does
    // not start along +z.
    Quaternion rotation = Quaternion::LookRotation(previousRotation * last.tangent, previousRotation * last.up) *
                          Quaternion::Inverse(Quaternion::LookRotation(first.tangent, first.up));
    currentSegment.SetPositionAndRotation(position, rotation);
}

// Changes the points themselves, so it must run once per definition: a second call would apply the
// transform again.
void FormulaicCurveUtils::ConvertLocalCurveDefinitionToGlobal(const engine::Transform& segment,
                                                              CurveDefinition& definition) {
    Quaternion rotation = segment.Rotation();
    Vector3 origin = segment.Position();
    for (const CurvePointPtr& point : definition.curvePoints) {
        // The origin is added to the position alone; the other vectors are directions and just
        // turn. Distances and widths stay valid because nothing is scaled.
        point->position = rotation * point->position + origin;
        point->tangent = rotation * point->tangent;
        point->leftTangent = rotation * point->leftTangent;
        point->rightTangent = rotation * point->rightTangent;
        point->up = rotation * point->up;
        point->left = rotation * point->left;
    }
}

// Leaves the given point untouched and returns a new one. The last three constructor arguments are
// constants, not values carried over from the point.
CurvePointPtr FormulaicCurveUtils::GetGlobalCurvePointFromLocal(const engine::Transform& segment,
                                                                const CurvePoint& point) {
    Quaternion rotation = segment.Rotation();
    return MakeCurvePoint(CurvePoint(point.dist, rotation * point.position + segment.Position(),
                                     rotation * point.tangent, rotation * point.up, point.leftWidth, point.rightWidth,
                                     point.cumDist, true, true, 0.0f));
}

CurveDefinitionPtr FormulaicCurveUtils::CombineCurveDefinitions(const std::vector<CurveDefinitionPtr>& definitions) {
    std::vector<const CurveDefinition*> raw;
    raw.reserve(definitions.size());
    for (const CurveDefinitionPtr& definition : definitions) {
        // Borrowed pointers, valid while the caller's list holds the definitions. A null entry
        // stays null and is skipped by the overload below.
        raw.push_back(definition.get());
    }
    return CombineCurveDefinitions(raw);
}

// The result holds the same points as the inputs, not copies, so their cumDist and dist are
// rewritten from segment-wide to piece-wide values for the inputs as well.
CurveDefinitionPtr
FormulaicCurveUtils::CombineCurveDefinitions(const std::vector<const CurveDefinition*>& definitions) {
    auto combined = std::make_shared<CurveDefinition>();
    std::size_t total = 0;
    for (const CurveDefinition* definition : definitions) {
        total += definition != nullptr ? definition->curvePoints.size() : 0;
    }
    CurvePointList points;
    points.reserve(total);
    for (const CurveDefinition* definition : definitions) {
        if (definition != nullptr) {
            points.insert(points.end(), definition->curvePoints.begin(), definition->curvePoints.end());
        }
    }
    // Piece-wide distances, written into the shared points.
    GenerateCumulativeDistance(points);
    // Read before the loop below moves the handles out, which leaves points.back() empty.
    float length = points.empty() ? 0.0f : points.back()->cumDist;

    // At a junction the previous segment's last point goes and the next segment's first point stays.
    CurvePointList& kept = combined->curvePoints;
    kept.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Looks ahead only, so the handles already moved out are not touched again. Running
        // distances 0, 50, 50, 100 keep 0, 50 (the second), 100, and the fractions become 0, 0.5
        // and 1. The final point has no successor and is always kept.
        if (i + 1 < points.size() && points[i + 1]->cumDist - points[i]->cumDist < Mathf::Epsilon) {
            continue;
        }
        kept.push_back(std::move(points[i]));
    }
    for (const CurvePointPtr& point : kept) {
        // A piece of no length at all keeps a single point: 0 / 0 would make its fraction NaN.
        point->dist = length == 0.0f ? 0.0f : point->cumDist / length;
    }
    return combined;
}

// Fills an existing point, which lets callers avoid an allocation per query. Fractions beyond 0 to
// 1 answer with the nearer end.
void FormulaicCurveUtils::InterpolateBetweenTwoPoints(const CurvePointPtr& p1, const CurvePointPtr& p2, float fraction,
                                                      CurvePoint& result) {
    // NaN counts as 0 so that a degenerate pair still answers with its first point.
    float f = std::isnan(fraction) ? 0.0f : Mathf::Clamp01(fraction);
    const CurvePoint& a = *p1;
    const CurvePoint& b = *p2;
    result.dist = Blend(a.dist, b.dist, f);
    result.position = Blend(a.position, b.position, f);
    // A straight blend of two unit vectors is shorter than 1 (about 0.71 halfway between
    // perpendicular ones), hence the normalising. left is then rebuilt from the results instead of
    // blended, which keeps it perpendicular to both.
    result.tangent = Blend(a.tangent, b.tangent, f).Normalized();
    result.up = Blend(a.up, b.up, f).Normalized();
    result.left = Vector3::Cross(result.tangent, result.up);
    result.leftWidth = Blend(a.leftWidth, b.leftWidth, f);
    result.rightWidth = Blend(a.rightWidth, b.rightWidth, f);
    result.leftTangent = Blend(a.leftTangent, b.leftTangent, f);
    result.rightTangent = Blend(a.rightTangent, b.rightTangent, f);
    // A barrier exists between two points only if both have it. The collision zones come from p1
    // at any fraction.
    result.hasLeftBarriers = a.hasLeftBarriers && b.hasLeftBarriers;
    result.hasRightBarriers = a.hasRightBarriers && b.hasRightBarriers;
    result.cumDist = Blend(a.cumDist, b.cumDist, f);
    result.curvature = Blend(a.curvature, b.curvature, f);
    result.ShareCollisionZonesOf(p1);
}

CurvePointPtr FormulaicCurveUtils::InterpolateBetweenTwoPoints(const CurvePointPtr& p1, const CurvePointPtr& p2,
                                                               float fraction) {
    CurvePointPtr result = MakeCurvePoint(BlankPoint());
    InterpolateBetweenTwoPoints(p1, p2, fraction, *result);
    return result;
}

// Rounds the number of steps down and stretches the step to fit, so the spacing is even and not
// smaller than asked, up to rounding. A length of 105 at spacing 10 gives 10 steps of 10.5: nine
// new points from 10.5 to 94.5 plus the two ends. The ends are the input's own handles, not
// copies.
CurvePointList FormulaicCurveUtils::GenerateEquidistantPoints(const CurvePointList& points, float pointSpacing) {
    if (points.empty()) {
        return {};
    }
    const CurvePointPtr& first = points.front();
    const CurvePointPtr& last = points.back();
    float length = last->cumDist - first->cumDist;
    // Written as a negation so that a NaN spacing is refused too.
    if (!(pointSpacing > 0.0f)) {
        engine::Log::Error("Equidistant points need a positive spacing, got {0}", pointSpacing);
        return {first, last};
    }
    double ratio = static_cast<double>(length) / static_cast<double>(pointSpacing);
    int count = engine::Mathf::FloorToCount(ratio, kMaxEquidistantPoints);
    if (ratio > static_cast<double>(kMaxEquidistantPoints)) {
        engine::Log::Error("Equidistant points: {0} long at a spacing of {1} would make more than {2} points; "
                           "spacing them wider",
                           length, pointSpacing, kMaxEquidistantPoints);
    }
    // count 0 gives an infinite step (or NaN for no length): only the two ends are returned.
    float step = length / static_cast<float>(count);
    float target = first->cumDist + step;

    std::vector<CurvePoint> made;
    if (count > 0) {
        made.reserve(static_cast<std::size_t>(count));
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CurvePointPtr& a = points[i - 1];
        const CurvePointPtr& b = points[i];
        // target carries on from pair to pair, so one pass over the points is enough. It is never
        // below a's distance here, because the previous pair ended once target had reached it; the
        // divisor is therefore above 0.
        while (target < b->cumDist) {
            made.push_back(BlankPoint());
            InterpolateBetweenTwoPoints(a, b, (target - a->cumDist) / (b->cumDist - a->cumDist), made.back());
            target += step;
        }
    }
    CurvePointList result;
    result.reserve(made.size() + 2);
    result.push_back(first);
    // The new points were collected by value so that they can share one batch instead of being
    // allocated singly.
    CurvePointList shared = ShareCurvePointBatch(std::move(made));
    result.insert(result.end(), shared.begin(), shared.end());
    result.push_back(last);
    return result;
}

Vector3 FormulaicCurveUtils::GetWorldPointFromDistanceLat(const CurvePointList& points, float lateralposition,
                                                          float distance, Vector2 Aoffset, Vector2 Boffset,
                                                          SideEnum side) {
    // Takes the first pair whose end reaches the distance. A distance before the first point is
    // clamped to that point. A list with fewer than two points has no pair and falls through to
    // the error below.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const CurvePointPtr& a = points[i - 1];
        const CurvePointPtr& b = points[i];
        if (b->cumDist >= distance) {
            CurvePoint point = BlankPoint();
            InterpolateBetweenTwoPoints(a, b, FractionBetween(distance, a->cumDist, b->cumDist), point);
            return GetPointAB(point, lateralposition, Aoffset, Boffset, side);
        }
    }
    engine::Log::Error("Vertex point outside of Curve: {0}", distance);
    if (points.empty()) {
        return Vector3::Zero();
    }
    return GetPointAB(*points.back(), lateralposition, Aoffset, Boffset, side);
}

// For Top and Bottom lateralDistance is a distance from the centre line; for Left and Right the
// same argument is a fraction from 0 to 1, and Boffset is not used.
Vector3 FormulaicCurveUtils::GetPointAB(const CurvePoint& point, float lateralDistance, Vector2 Aoffset,
                                        Vector2 Boffset, SideEnum side) {
    switch (side) {
    case SideEnum::Top:
    case SideEnum::Bottom:
        return GetPointABTop(point, lateralDistance, Aoffset, Boffset);
    case SideEnum::Left:
        return GetPointABLH(point, lateralDistance, Aoffset);
    case SideEnum::Right:
        return GetPointABRH(point, lateralDistance, Aoffset);
    }
    return GetPointABTop(point, lateralDistance, Aoffset, Boffset);
}

// Runs from A at -leftWidth to B at +rightWidth along left, each moved by its offset. With widths
// 4 and 6 and no offsets, a lateral distance of 0 gives t = 4 / 10 = 0.4, and p - 4 + 0.4 * 10 is
// the centre point again. Distances past an edge stop at A or B.
Vector3 FormulaicCurveUtils::GetPointABTop(const CurvePoint& point, float lateralDistance, Vector2 Aoffset,
                                           Vector2 Boffset) {
    const Vector3& p = point.position;
    const Vector3& l = point.left;
    const Vector3& u = point.up;
    float wL = point.leftWidth;
    float wR = point.rightWidth;
    Vector3 a = p + l * (Aoffset.x - wL) + u * Aoffset.y;
    Vector3 b = p + l * (Boffset.x + wR) + u * Boffset.y;
    float total = wL + wR;
    // A surface of no width has A and B together; 0 / 0 would make the point NaN.
    float t =
        total == 0.0f ? (wL + lateralDistance > 0.0f ? 1.0f : 0.0f) : Mathf::Clamp01((wL + lateralDistance) / total);
    return a + t * (b - a);
}

// Goes from the bare corner at fraction 0 to the corner plus offset at 1, where it meets A of
// GetPointABTop for the same offset. Half way with an offset of (2, -4) it is 1 along left and -2
// along up.
Vector3 FormulaicCurveUtils::GetPointABLH(const CurvePoint& point, float fraction, Vector2 offset) {
    float f = Mathf::Clamp01(fraction);
    Vector3 corner = point.position - point.left * point.leftWidth;
    return corner + f * (point.left * offset.x + point.up * offset.y);
}

// offset.x is measured along left on this side too, not mirrored, so an outward and an inward
// offset have opposite signs on the two sides.
Vector3 FormulaicCurveUtils::GetPointABRH(const CurvePoint& point, float fraction, Vector2 offset) {
    float f = Mathf::Clamp01(fraction);
    Vector3 corner = point.position + point.left * point.rightWidth;
    return corner + f * (point.left * offset.x + point.up * offset.y);
}

} // namespace curves
