#include <curves/FormulaicCurveUtils.h>
#include <curves/SamplerBend.h>
#include <curves/SegmentFrames.h>
#include <engine/log/Log.h>

#include <cmath>
#include <utility>

namespace curves::sampling {

using engine::Quaternion;
using engine::Vector3;
using Utils = FormulaicCurveUtils;

namespace {

// Where the end tangents are probed, just outside the segment.
constexpr double kProbeBeforeStart = -0.00001;
constexpr double kProbeAfterEnd = 1.00001;

// normalised(to − from), worked out in double precision: over the probes' step of 0.00001 single
// precision keeps too few digits of a position far from the origin for the direction between them
// (a figure eight 120 across would start 0.7° off its own tangent).
Vector3 ProbedDirection(const PrecisePosition& from, const PrecisePosition& to) {
    double x = to.x - from.x;
    double y = to.y - from.y;
    double z = to.z - from.z;
    double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 1e-5)) {
        return Vector3::Zero();
    }
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}

// angle(-u, previous) < angle(u, previous) for unit (or zero) vectors: the sign of their cosine
// decides it, except so near a right angle that both angles may round to the same float.
bool OppositeIsCloser(const Vector3& u, const Vector3& previous) {
    float cosine = Vector3::Dot(u, previous);
    if (std::fabs(cosine) < 1e-3f) {
        return Vector3::Angle(-u, previous) < Vector3::Angle(u, previous);
    }
    return cosine < 0.0f;
}

// The part of `up` square to the unit `tangent`, normalised (zero where up runs along the tangent).
Vector3 SquareTo(const Vector3& up, const Vector3& tangent) {
    return Vector3::ProjectOnPlane(up, tangent).Normalized();
}

} // namespace

void BaseFrames(const IFormulaicCurve& curve, const IFormulaicRotation& rotation, const IFormulaicWidth& width,
                const std::vector<Sample>& kept, std::vector<Frame>& base) {
    const std::size_t n = kept.size();
    base.resize(n);
    const Sample& start = kept.front();
    const Sample& end = kept.back();
    if (n == 2) {
        // A straight run: both ends face along it with one and the same up, +y made square to the run
        // as the first point's up always is, so that a ramp does not twist from one end to the other.
        Vector3 tangent = (end.position - start.position).Normalized();
        Vector3 up = SquareTo(Vector3::Up(), tangent);
        SetFrame(base[0], 0.0f, start.position, tangent, up, rotation, width);
        SetFrame(base[1], 1.0f, end.position, tangent, up, rotation, width);
        return;
    }
    for (std::size_t k = 1; k + 1 < n; ++k) {
        Vector3 back = kept[k].position - kept[k - 1].position;
        Vector3 ahead = kept[k + 1].position - kept[k].position;
        Vector3 up = Vector3::Cross(back, ahead).Normalized();
        // The surface stays the same way up from one bend to the next, whichever way the track turns.
        if (k > 1 && OppositeIsCloser(up, base[k - 1].up)) {
            up = -up;
        }
        SetFrame(base[k], kept[k].s, kept[k].position, back.Normalized(), up, rotation, width);
        // Cleaning can leave a sample whose later neighbour went: its chords then barely bend.
        if (BendForThreshold(back, ahead) < Utils::angleThreshold) {
            engine::Log::Info("failed theshold at: {0}", kept[k].s);
        }
    }
    Vector3 startTangent =
        ProbedDirection(curve.GetPrecisePositionAtDistance(kProbeBeforeStart), curve.GetPrecisePositionAtDistance(0.0));
    Vector3 endTangent =
        ProbedDirection(curve.GetPrecisePositionAtDistance(1.0), curve.GetPrecisePositionAtDistance(kProbeAfterEnd));
    // The up of the first bend, made square to the start tangent: the segment is turned so that this
    // frame faces +z with up +y, and the first point keeps it.
    SetFrame(base[0], 0.0f, start.position, startTangent, SquareTo(base[1].up, startTangent), rotation, width);
    SetFrame(base[n - 1], 1.0f, end.position, endTangent, base[n - 2].up, rotation, width);
}

SegmentPoints::SegmentPoints(const Frame& first, std::size_t expectedCount) : _origin(first.position) {
    // One turn for the whole frame, taking the tangent exactly onto +z and the up onto +y. Turned in two
    // steps (the tangent onto +z, then the up onto +y), the second step would carry the tangent off +z
    // as far as the up leans off the plane square to it; after a first bend to the left the up points
    // down, the second step is nearly a half turn and its axis swings with that lean. With a downward
    // up this is the half turn about +z.
    _turn = Quaternion::Inverse(Quaternion::LookRotation(first.tangent, first.up));
    _right = ToLanes(_turn * Vector3::Right());
    _up = ToLanes(_turn * Vector3::Up());
    _forward = ToLanes(_turn * Vector3::Forward());
    _points.reserve(expectedCount);
}

Lanes SegmentPoints::Turn(const Vector3& v) const {
    return _right * v.x + _up * v.y + _forward * v.z;
}

void SegmentPoints::Add(const Frame& frame) {
    Lanes position = Turn(frame.position - _origin);
    Lanes tangent = Turn(frame.tangent);
    // The roll first, about the direction of travel before the turn, then the turn.
    Lanes up = frame.banked ? ToLanes((_turn * frame.roll) * frame.up) : Turn(frame.up);
    // CurvePoint::SetSideTangents of the previous point towards this one, and the distance between
    // them, from this point's centre and edges while they are at hand: left is what the point's
    // constructor makes of tangent and up.
    Lanes left = Cross(tangent, up);
    Lanes leftEdge = position + left * frame.leftWidth;
    Lanes rightEdge = position - left * frame.rightWidth;
    CurvePoint& point = _points.emplace_back(frame.dist, ToVector(position), ToVector(tangent), ToVector(up),
                                             frame.leftWidth, frame.rightWidth, 0.0f, true, true, 0.0f);
    if (_points.size() >= 2) {
        CurvePoint& previous = _points[_points.size() - 2];
        Lanes leftChord = leftEdge - _lastLeftEdge;
        Lanes rightChord = rightEdge - _lastRightEdge;
        point.cumDist = previous.cumDist + std::sqrt(SqrMagnitude(position - _lastPosition));
        previous.leftTangent = Normalized(leftChord, std::sqrt(SqrMagnitude(leftChord)));
        previous.rightTangent = Normalized(rightChord, std::sqrt(SqrMagnitude(rightChord)));
    }
    _lastPosition = position;
    _lastLeftEdge = leftEdge;
    _lastRightEdge = rightEdge;
}

std::vector<CurvePoint> SegmentPoints::Finish() {
    if (_points.size() >= 2) {
        // The last point has no next one: it keeps the edge directions of the point before it.
        CurvePoint& last = _points.back();
        const CurvePoint& beforeLast = _points[_points.size() - 2];
        last.leftTangent = beforeLast.leftTangent;
        last.rightTangent = beforeLast.rightTangent;
    }
    return std::move(_points);
}

} // namespace curves::sampling
