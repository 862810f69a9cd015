#pragma once

#include <curves/AnglePass.h>
#include <curves/CurveInterfaces.h>
#include <curves/CurvePoint.h>
#include <curves/SamplerLanes.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector3.h>

#include <vector>

namespace curves::sampling {

// A point while the sampler works on it, still in the formula's own frame: its place, direction of
// travel, surface up before banking, widths, and the banking at its parameter.
struct Frame {
    float dist = 0.0f;
    engine::Vector3 position;
    engine::Vector3 tangent;
    engine::Vector3 up;
    float leftWidth = 0.0f;
    float rightWidth = 0.0f;
    float totalWidth = 0.0f;
    // angle-about-axis(roll(dist), tangent), and whether that is a turn at all: most of a track is
    // unbanked.
    engine::Quaternion roll;
    bool banked = false;
    // `up` banked by `roll`; set only where the frame is banked.
    engine::Vector3 rolledUp;

    // `up` banked by `roll`.
    const engine::Vector3& BankedUp() const { return banked ? rolledUp : up; }
};

// Fills in `frame` where it is kept, field by field. Building a frame elsewhere and copying it over
// cost a sixth of the sampling time (measured on the curve benchmarks), and the vectors come by value
// for the same reason.
inline void SetFrame(Frame& frame, float dist, engine::Vector3 position, engine::Vector3 tangent, engine::Vector3 up,
                     const IFormulaicRotation& rotation, const IFormulaicWidth& width) {
    frame.dist = dist;
    frame.position = position;
    frame.tangent = tangent;
    frame.up = up;
    frame.leftWidth = width.GetLeftWidthAtFraction(dist);
    frame.rightWidth = width.GetRightWidthAtFraction(dist);
    frame.totalWidth = frame.leftWidth + frame.rightWidth;
    // The profiles' answers from here on are worked with the frame's own copies of the vectors, so that
    // none of them has to be set aside while the profiles are asked.
    float degrees = rotation.GetRotationAtFraction(dist);
    frame.roll =
        degrees == 0.0f ? engine::Quaternion::Identity() : engine::Quaternion::AngleAxis(degrees, frame.tangent);
    frame.banked = !(frame.roll == engine::Quaternion::Identity());
    if (frame.banked) {
        frame.rolledUp = frame.roll * frame.up;
    }
}

// The base frames of the kept samples, into `base`: each interior one from its chords back and ahead,
// the two ends facing along the formula just beyond them (or along the only chord when nothing lies
// between).
void BaseFrames(const IFormulaicCurve& curve, const IFormulaicRotation& rotation, const IFormulaicWidth& width,
                const std::vector<Sample>& kept, std::vector<Frame>& base);

// The finished points of a segment, made from its frames handed over in dist order. They are turned
// into the segment's normalised local frame, which puts the first frame at the origin facing +z with
// up +y; each point is banked by its roll before it is turned.
class SegmentPoints {
public:
    SegmentPoints(const Frame& first, std::size_t expectedCount);

    void Add(const Frame& frame);
    // The points with their distances along the segment and edge directions.
    std::vector<CurvePoint> Finish();

private:
    // The segment's turn as a matrix applied to v, column by column (the columns in lanes).
    Lanes Turn(const engine::Vector3& v) const;

    engine::Quaternion _turn;
    engine::Vector3 _origin;
    Lanes _right;
    Lanes _up;
    Lanes _forward;
    std::vector<CurvePoint> _points;
    // The centre and edges of the last point added.
    Lanes _lastPosition;
    Lanes _lastLeftEdge;
    Lanes _lastRightEdge;
};

} // namespace curves::sampling
