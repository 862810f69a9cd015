/*
 * Turns curve formulas into lists of shared curve points. The adaptive route picks parameters by
 * bend, thins them out, builds a frame for each and refines between neighbours, while the explicit
 * route walks 51 even steps and takes its up vector from the curve's own rotation. Both finish
 * their points in a plain vector and only then hand them out as one shared batch. The bisecting
 * and cleaning passes on bare parameters follow the same idea in separate steps, and the last
 * methods derive distances, edge directions and turn rates in place on lists already shared. Turn
 * rates read the distances, so distances come first.
 */
#include <curves/AnglePass.h>
#include <curves/FormulaicCurveUtils.h>
#include <curves/Refinement.h>
#include <curves/SampleCleaning.h>
#include <curves/SegmentFrames.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>

#include <algorithm>
#include <cmath>

namespace curves {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Adds up straight chords between neighbours, so points at 0, 3 and 7 along a line get 0, 3 and 7.
// It works on the plain vector, before the points are shared.
void CumulativeDistance(std::vector<CurvePoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].cumDist =
            i == 0 ? 0.0f : points[i - 1].cumDist + Vector3::Distance(points[i].position, points[i - 1].position);
    }
}

// Each point looks ahead to its successor, so positions, left vectors and widths must be final by
// now.
void SideTangents(std::vector<CurvePoint>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        points[i].SetSideTangents(points[i + 1]);
    }
    // The last point has no successor and repeats the directions of the one before it. A list of a
    // single point keeps the values it had.
    if (points.size() >= 2) {
        CurvePoint& last = points.back();
        const CurvePoint& beforeLast = points[points.size() - 2];
        last.leftTangent = beforeLast.leftTangent;
        last.rightTangent = beforeLast.rightTangent;
    }
}

// t normalised, u made perpendicular to it and normalised.
void OrthoNormalize(Vector3& t, Vector3& u) {
    // The direction must have unit length first, because the projection below subtracts t times
    // the dot product. With t = (0, 0, 1) and u = (0, 1, 1) the dot product is 1, which leaves (0,
    // 1, 0).
    t = t.Normalized();
    Vector3 perpendicular = (u - t * Vector3::Dot(t, u)).Normalized();
    if (perpendicular == Vector3::Zero() && t != Vector3::Zero()) {
        // Up along the direction of travel has no roll of its own: take any perpendicular.
        perpendicular = Vector3::Cross(t, Vector3::Right()).Normalized();
        // The cross product with Right vanishes when t itself runs along Right. Up then serves,
        // since t cannot be parallel to both.
        if (perpendicular == Vector3::Zero()) {
            perpendicular = Vector3::Cross(t, Vector3::Up()).Normalized();
        }
    }
    u = perpendicular;
}

// The sampler's working lists, kept from one segment to the next: a track build samples every
// segment of the track, and a long one would otherwise fetch fresh memory from the system each time.
struct WorkingLists {
    std::vector<sampling::Sample> samples;
    std::vector<sampling::Sample> kept;
    std::vector<sampling::Frame> base;
};

// Each thread has its own lists, so samplers on different threads do not disturb each other. The
// next call on the same thread gets the same lists, so nothing may hold on to their contents after
// a segment is finished.
WorkingLists& SamplerWorkingLists() {
    thread_local WorkingLists lists;
    return lists;
}

} // namespace

CurvePointList FormulaicCurveUtils::ComputeAllVectors(const IFormulaicCurve& curve, const IFormulaicRotation& rotation,
                                                      const IFormulaicWidth& width) {
    return ComputeAllVectorsNew(curve, rotation, width);
}

CurvePointList FormulaicCurveUtils::ComputeAllVectorsNew(const IFormulaicCurve& curve,
                                                         const IFormulaicRotation& rotation,
                                                         const IFormulaicWidth& width) {
    WorkingLists& lists = SamplerWorkingLists();
    // 1. Parameters: the angle pass from [0, 1], then cleaning; both keep them in order.
    curve.AnglePass(lists.samples);
    sampling::CleanSamples(lists.samples, lists.kept);
    // 2-3. A frame for every kept parameter.
    sampling::BaseFrames(curve, rotation, width, lists.kept, lists.base);
    // The list must hold at least one frame, as its front is read without a test.
    const std::vector<sampling::Frame>& base = lists.base;
    // 4-6. Refinement between neighbours, each frame turned into its point as it comes: what the
    // refinement adds between two base frames lies between them, so the points come sorted by dist,
    // and the first base frame, which decides the normalising turn, is the first of them.
    sampling::SegmentPoints points(base.front(), base.size() + base.size() / 4 + 8);
    points.Add(base.front());
    for (std::size_t i = 1; i < base.size(); ++i) {
        sampling::Refine(curve, rotation, width, base[i - 1], base[i], 0, points);
        points.Add(base[i]);
    }
    // 7. Distances and edge directions came with the points.
    return ShareCurvePointBatch(points.Finish());
}

CurvePointList FormulaicCurveUtils::ComputeAllVectorsExplicit(const IExplicitCurve& curve,
                                                              const IFormulaicWidth& width) {
    constexpr int kSteps = 50;
    std::vector<CurvePoint> points;
    points.reserve(kSteps + 1);
    // The start is fixed at the origin, facing forward and upright, without asking the curve. An
    // explicit curve must therefore begin there with the identity rotation, as its Init has to
    // arrange.
    points.emplace_back(0.0f, Vector3::Zero(), Vector3::Forward(), Vector3::Up(), width.GetLeftWidthAtFraction(0.0f),
                        width.GetRightWidthAtFraction(0.0f), 0.0f, true, true, 0.0f);
    for (int i = 1; i <= kSteps; ++i) {
        // Dividing the integer step anew each time keeps rounding errors from adding up, and the
        // last step gives exactly 50 / 50 = 1.
        float s = static_cast<float>(i) / static_cast<float>(kSteps);
        Vector3 position = curve.GetLocalPositionAtDistance(s);
        Quaternion rotation = curve.GetLocalRotationAtDistance(s);
        // The tangent is the direction of the chord arriving from the previous point, not the
        // derivative at s.
        Vector3 tangent = (position - points.back().position).Normalized();
        Vector3 up = (rotation * Vector3::Up()).Normalized();
        // Only the up vector is tilted to make the pair perpendicular; the direction of travel
        // stays.
        OrthoNormalize(tangent, up);
        points.emplace_back(s, position, tangent, up, width.GetLeftWidthAtFraction(s), width.GetRightWidthAtFraction(s),
                            0.0f, true, true, 0.0f);
    }
    engine::Log::Info("Final point: {0}", points.back().ToString());
    // The points were made with a cumulative distance of 0, which is filled in here once all
    // positions are known.
    CumulativeDistance(points);
    SideTangents(points);
    return ShareCurvePointBatch(std::move(points));
}

// Appends midpoints in recursion order, parent before children, so the list is unsorted until
// CleanPoints runs. The ends fA and fC are never appended; the caller supplies them.
void FormulaicCurveUtils::BisectRecursiveBasedOnAngle(float fA, float fC, const IFormulaicCurve& curve,
                                                      std::vector<float>& parameters, int depth) {
    Vector3 a = curve.GetLocalPositionAtDistance(fA);
    float fB = fA + (fC - fA) * 0.5f;
    Vector3 b = curve.GetLocalPositionAtDistance(fB);
    Vector3 c = curve.GetLocalPositionAtDistance(fC);
    float theta = Vector3::Angle(b - a, c - b);
    // The first levels split regardless of the angle, because an S-shaped interval can have its
    // midpoint right on the chord and look straight. Started at depth 0, a straight line still
    // gets 1 + 2 + 4 + 8 + 16 = 31 midpoints.
    if (depth >= 5 && theta <= angleThreshold) {
        return;
    }
    parameters.push_back(fB);
    depth += 1;
    if (depth > 15) {
        return;
    }
    BisectRecursiveBasedOnAngle(fA, fB, curve, parameters, depth);
    BisectRecursiveBasedOnAngle(fB, fC, curve, parameters, depth);
}

void FormulaicCurveUtils::CleanPoints(std::vector<float>& parameters, const IFormulaicCurve& curve) {
    std::sort(parameters.begin(), parameters.end());
    std::size_t i = 1;
    while (i + 1 < parameters.size()) {
        Vector3 a = curve.GetLocalPositionAtDistance(parameters[i - 1]);
        Vector3 b = curve.GetLocalPositionAtDistance(parameters[i]);
        Vector3 c = curve.GetLocalPositionAtDistance(parameters[i + 1]);
        // Closeness outweighs bend: a sharp corner is dropped too when either neighbour is nearer
        // than the threshold. When the next sample is too near, the middle one goes, which
        // protects the end of the curve.
        if (Vector3::Angle(b - a, c - b) < angleThreshold || (b - a).Magnitude() < euclideanDistanceThreshold ||
            (c - b).Magnitude() < euclideanDistanceThreshold) {
            // The index stays put, so the sample that moves into this place is tested against the
            // same left neighbour.
            parameters.erase(parameters.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void FormulaicCurveUtils::BisectBasedOnAdditionalAugmentations(const CurvePoint& a, const CurvePoint& b,
                                                               const IFormulaicCurve& curve,
                                                               const IFormulaicRotation& rotation,
                                                               const IFormulaicWidth& width,
                                                               CurvePointList& extraPoints, int depth) {
    float fA = a.dist;
    float fB = b.dist;
    float fM = fA + (fB - fA) * 0.5f;
    // The points carry up vectors without roll. The roll is applied here for the comparison only,
    // and the midpoint is stored without it.
    Vector3 bankedA = Quaternion::AngleAxis(rotation.GetRotationAtFraction(fA), a.tangent) * a.up;
    Vector3 bankedB = Quaternion::AngleAxis(rotation.GetRotationAtFraction(fB), b.tangent) * b.up;
    Vector3 tangent = (a.tangent + b.tangent) / 2.0f;
    Vector3 up = (a.up + b.up) / 2.0f;
    Vector3 bankedMiddle = Quaternion::AngleAxis(rotation.GetRotationAtFraction(fM), tangent) * up;
    auto totalWidth = [&width](float f) { return width.GetLeftWidthAtFraction(f) + width.GetRightWidthAtFraction(f); };
    // A width that changes linearly never causes a split. Total widths of 10 and 20 predict 15 in
    // the middle, so 15.2 misses by 0.2 and splits.
    bool split =
        Vector3::Angle(bankedA, bankedMiddle) > upAngleTheshold ||
        Vector3::Angle(bankedB, bankedMiddle) > upAngleTheshold ||
        std::fabs(totalWidth(fA) + (totalWidth(fB) - totalWidth(fA)) * 0.5f - totalWidth(fM)) > widthChangeThreshold ||
        (a.position - b.position).Magnitude() > minEuclideanDistanceBetweenPoints;
    if (!split) {
        return;
    }
    CurvePointPtr middle = MakeCurvePoint(CurvePoint(fM, curve.GetLocalPositionAtDistance(fM), tangent, up,
                                                     width.GetLeftWidthAtFraction(fM),
                                                     width.GetRightWidthAtFraction(fM), 0.0f, true, true, 0.0f));
    // The midpoint goes in before those of its halves, so the list does not come out sorted by
    // dist. Started at depth 0, one pair yields at most 127 points.
    extraPoints.push_back(middle);
    depth += 1;
    if (depth > 6) {
        return;
    }
    // The local handle keeps the midpoint alive, and its address does not change when the list
    // grows during the recursion.
    BisectBasedOnAdditionalAugmentations(a, *middle, curve, rotation, width, extraPoints, depth);
    BisectBasedOnAdditionalAugmentations(*middle, b, curve, rotation, width, extraPoints, depth);
}

// Writes through the handles, so every list sharing these points sees the new distances, counted
// from 0 at this list's first point.
void FormulaicCurveUtils::GenerateCumulativeDistance(CurvePointList& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i]->cumDist =
            i == 0 ? 0.0f : points[i - 1]->cumDist + Vector3::Distance(points[i]->position, points[i - 1]->position);
    }
}

void FormulaicCurveUtils::GenerateSideTangents(CurvePointList& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        points[i]->SetSideTangents(*points[i + 1]);
    }
    if (points.size() >= 2) {
        CurvePoint& last = *points.back();
        const CurvePoint& beforeLast = *points[points.size() - 2];
        last.leftTangent = beforeLast.leftTangent;
        last.rightTangent = beforeLast.rightTangent;
    }
}

// Measures how far each tangent leans towards the previous point's left, per 100 units of
// distance, then smooths the result. A lean of 0.02 over a step of 4 gives 0.5.
void FormulaicCurveUtils::GenerateRacingLine(CurvePointList& points) {
    constexpr std::size_t kWindow = 20;
    const std::size_t n = points.size();
    std::vector<float> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0) {
            // Without a predecessor there is no turn to measure, so the curvature already stored
            // enters the average.
            raw[i] = points[i]->curvature;
            continue;
        }
        float step = points[i]->cumDist - points[i - 1]->cumDist;
        // Coincident points (uncombined lists) have no length to turn over; a turn rate would be 0 / 0.
        raw[i] = step == 0.0f ? 0.0f : Vector3::Dot(points[i]->tangent, points[i - 1]->left) * 100.0f / step;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The window looks ahead only, so a point announces the turn before it arrives. It shrinks
        // near the end: of 25 points, number 10 averages 15 values and the last only its own, so
        // the divisor is never 0.
        std::size_t endIndex = std::min(i + kWindow, n);
        float sum = 0.0f;
        for (std::size_t j = i; j < endIndex; ++j) {
            sum += raw[j];
        }
        points[i]->curvature = sum / static_cast<float>(endIndex - i);
    }
}

} // namespace curves
