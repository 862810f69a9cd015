#include <curves/BlendSlopeWeights.h>
#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>

#if defined(__SSE__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace curves {

using engine::Quaternion;
using engine::Vector3;
using Utils = FormulaicCurveUtils;

namespace {

static_assert(Utils::angleThreshold == 1.0f && Utils::upAngleTheshold == 1.0f,
              "AngleForOneDegreeTest assumes the 1° thresholds");

// A vector in four float lanes (the fourth unused), for the work done on every emitted point. Each
// lane does exactly what the Vector3 operation does to that component, in the same order, so the
// results are the same floats, only several at a time.
typedef float Lanes __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes ToLanes(const Vector3& v) {
    return Lanes{v.x, v.y, v.z, 0.0f};
}
[[gnu::always_inline]] inline Vector3 ToVector(Lanes v) {
    return {v[0], v[1], v[2]};
}
[[gnu::always_inline]] inline Lanes Splat(float f) {
    return Lanes{f, f, f, f};
}
// Vector3::SqrMagnitude: (x·x + y·y) + z·z.
[[gnu::always_inline]] inline float SqrMagnitude(Lanes v) {
    Lanes squares = v * v;
    return squares[0] + squares[1] + squares[2];
}
// Vector3::Dot: (a.x·b.x + a.y·b.y) + a.z·b.z.
[[gnu::always_inline]] inline float Dot(Lanes a, Lanes b) {
    Lanes products = a * b;
    return products[0] + products[1] + products[2];
}
// Vector3::Normalized.
[[gnu::always_inline]] inline Lanes Normalized(Lanes v) {
    float length = std::sqrt(SqrMagnitude(v));
    return length > 1e-5f ? v / Splat(length) : Lanes{};
}

// Cosines safely on either side of 1°, squared: between them the exact angle is computed, outside
// them the comparison against 1° cannot go the other way, so the cheap answer decides it.
const float kSquaredCosineClearlyBelowOneDegree =
    static_cast<float>(std::pow(std::cos(0.99 * 3.14159265358979 / 180.0), 2.0));
const float kSquaredCosineClearlyAboveOneDegree =
    static_cast<float>(std::pow(std::cos(1.01 * 3.14159265358979 / 180.0), 2.0));

// Vector3::Angle for a comparison against 1°: exact near 1°, and far from it a value on the same side.
// The squared lengths are the callers' when they already have them.
template <typename V>
[[gnu::always_inline]] inline float AngleForOneDegreeTest(const V& a, float aSquared, const V& b, float bSquared) {
    float product = aSquared * bSquared;
    // Near-zero chords take the exact path, which knows its own rule for them.
    if (!(product > 1e-28f)) {
        return Vector3::Angle(ToVector(a), ToVector(b));
    }
    float dot = Dot(a, b);
    if (dot > 0.0f && dot * dot > kSquaredCosineClearlyBelowOneDegree * product) {
        return 0.0f;
    }
    if (dot <= 0.0f || dot * dot < kSquaredCosineClearlyAboveOneDegree * product) {
        return 180.0f;
    }
    return Vector3::Angle(ToVector(a), ToVector(b));
}
[[gnu::always_inline]] inline float AngleForOneDegreeTest(Lanes a, Lanes b) {
    return AngleForOneDegreeTest(a, SqrMagnitude(a), b, SqrMagnitude(b));
}

// |v| < limit (or > limit), decided on the squared length unless it is too close to call.
[[gnu::always_inline]] inline bool ShorterThan(float squared, float limit) {
    float squaredLimit = limit * limit;
    if (squared < squaredLimit * 0.999f) {
        return true;
    }
    if (squared > squaredLimit * 1.001f) {
        return false;
    }
    return std::sqrt(squared) < limit;
}
[[gnu::always_inline]] inline bool LongerThan(float squared, float limit) {
    float squaredLimit = limit * limit;
    if (squared > squaredLimit * 1.001f) {
        return true;
    }
    if (squared < squaredLimit * 0.999f) {
        return false;
    }
    return std::sqrt(squared) > limit;
}

// angle-about-axis, skipping the trigonometry for the unbanked track most segments have.
Quaternion Roll(float degrees, const Vector3& axis) {
    return degrees == 0.0f ? Quaternion::Identity() : Quaternion::AngleAxis(degrees, axis);
}

// True when angle(-u, previous) < angle(u, previous), decided as Vector3::Angle would. Both are
// unit or zero vectors, so the dot product is the cosine.
[[gnu::always_inline]] inline bool OppositeIsCloser(Lanes u, Lanes previous) {
    float dot = Dot(u, previous);
    // Near a right angle both arccosines may round to the same float; ask them.
    if (std::fabs(dot) < 1e-3f) {
        return Vector3::Angle(-ToVector(u), ToVector(previous)) < Vector3::Angle(ToVector(u), ToVector(previous));
    }
    return dot < 0.0f;
}

// A rotation as its 3×3 matrix, for turning every point of a segment by the same rotation.
struct RotationMatrix {
    Lanes column0;
    Lanes column1;
    Lanes column2;

    explicit RotationMatrix(const Quaternion& q)
        : column0(ToLanes(q * Vector3::Right())), column1(ToLanes(q * Vector3::Up())),
          column2(ToLanes(q * Vector3::Forward())) {}
    // column0 · v.x + column1 · v.y + column2 · v.z, summed in that order.
    Lanes operator*(Lanes v) const { return column0 * Splat(v[0]) + column1 * Splat(v[1]) + column2 * Splat(v[2]); }
};

struct Sample {
    float s;
    Lanes position;
};

// A parameter that cleaning kept, with the chord from the one kept before it.
struct KeptSample {
    Lanes position;
    Lanes back;
    float s;
    float backSquared;
    // Cleaning tested this sample against the next kept one and found it bent by 1° or more.
    bool bendsAhead;
};

// A point while the sampler works on it: the frame, the widths and the roll at its parameter.
struct Frame {
    Lanes position;
    Lanes tangent;
    Lanes up;
    // angle-about-axis(roll(dist), tangent) applied to up.
    Lanes bankedUp;
    // That rotation; unrolled when it is the identity.
    Quaternion roll;
    float dist;
    float leftWidth;
    float rightWidth;
    // Kept for the refinement tests, which meet every frame twice.
    float bankedUpSquared;
    float totalWidth;
    bool unrolled;
};

// The frame at a parameter; `position` is left to the caller where it is not known yet. The profiles
// are of their concrete types where the sampler knows them, so that their formulas inline here.
template <typename Rotation, typename Width>
[[gnu::always_inline]] inline void FillFrame(Frame& frame, float dist, Lanes tangent, Lanes up,
                                             const Rotation& rotation, const Width& width) {
    frame.dist = dist;
    frame.tangent = tangent;
    frame.up = up;
    frame.leftWidth = width.GetLeftWidthAtFraction(dist);
    frame.rightWidth = width.GetRightWidthAtFraction(dist);
    frame.totalWidth = frame.leftWidth + frame.rightWidth;
    float degrees = rotation.GetRotationAtFraction(dist);
    frame.roll = degrees == 0.0f ? Quaternion::Identity() : Roll(degrees, ToVector(tangent));
    frame.unrolled = frame.roll == Quaternion::Identity();
    frame.bankedUp = frame.unrolled ? up : ToLanes(frame.roll * ToVector(up));
    frame.bankedUpSquared = SqrMagnitude(frame.bankedUp);
}
template <typename Rotation, typename Width>
[[gnu::always_inline]] inline void FillFrame(Frame& frame, float dist, const Vector3& position, const Vector3& tangent,
                                             const Vector3& up, const Rotation& rotation, const Width& width) {
    FillFrame(frame, dist, ToLanes(tangent), ToLanes(up), rotation, width);
    frame.position = ToLanes(position);
}

// The angle pass's output: parameters in order, written into storage that only ever grows, so that
// no sample pays for a capacity check.
struct SampleWriter {
    std::vector<Sample>& storage;
    std::size_t count = 0;
    // The midpoints that the bend tests evaluated and dropped, in parameter order. Only for the
    // families in kRemembersPositions.
    std::vector<Sample>& evaluated;
    bool remembers = false;
    Sample* evaluatedSlots = nullptr;
    std::size_t evaluatedCount = 0;

    void Reserve(std::size_t more) {
        if (storage.size() < count + more) {
            storage.resize(std::max(storage.size() * 2, count + more));
        }
        // Every interval drops at most its one midpoint: at most one per sample to come, and the last.
        if (remembers) {
            if (evaluated.size() < evaluatedCount + more + 1) {
                evaluated.resize(std::max(evaluated.size() * 2, evaluatedCount + more + 1));
            }
            evaluatedSlots = evaluated.data();
        }
    }
    // Field by field: the sample was just written that way, and reading it back as one block would
    // wait for those writes to land (the processor cannot forward several small writes to one read).
    void Push(const Sample& sample) {
        assert(count < storage.size() && "the angle pass reserves for every sample it writes");
        Sample& slot = storage[count++];
        slot.s = sample.s;
        slot.position = sample.position;
    }
    void Remember(const Sample& sample) {
        assert(remembers && evaluatedCount < evaluated.size() &&
               "the angle pass reserves for every position it evaluates");
        Sample& slot = evaluatedSlots[evaluatedCount++];
        slot.s = sample.s;
        slot.position = sample.position;
    }
};

// The families whose refinement asks mostly for parameters that the angle pass evaluated and
// dropped: a turn over hills bends evenly, so between two kept samples the refinement's midpoint is
// nearly always one the angle pass rejected. Those positions are kept for it (its formula costs three
// trigonometric calls); other families' refinement seldom meets such a parameter, so they skip the
// bookkeeping.
template <typename Curve>
inline constexpr bool kRemembersPositions = std::is_same_v<Curve, CircleParabolicHeight>;

// A midpoint that the angle pass evaluated for a bend test and does not keep.
template <typename Curve>
[[gnu::always_inline]] inline void Drop([[maybe_unused]] SampleWriter& out, [[maybe_unused]] const Sample& sample) {
    if constexpr (kRemembersPositions<Curve>) {
        out.Remember(sample);
    }
}

template <typename Curve>
void DescendAngle(const Curve& curve, const Sample& a, const Sample& b, const Sample& c, int depth, SampleWriter& out);

// The angle pass at an interval whose midpoint `b` is already evaluated: the same parameters as
// BisectRecursiveBasedOnAngle, already sorted.
template <typename Curve>
[[gnu::always_inline]] inline void AnglePass(const Curve& curve, const Sample& a, const Sample& b, const Sample& c,
                                             int depth, SampleWriter& out) {
    // Levels 0 to 5 (those that always split and the first bend tests) are AnglePassFromTop's.
    assert(depth > 5);
    if (AngleForOneDegreeTest(b.position - a.position, c.position - b.position) <= Utils::angleThreshold) {
        Drop<Curve>(out, b);
        return;
    }
    depth += 1;
    if (depth > 15) {
        out.Push(b);
        return;
    }
    DescendAngle(curve, a, b, c, depth, out);
}

// Below an interval (a, c) that bends at b, both halves' midpoints are always asked for. They are
// worked out together, before either bend test: the formula's work for the second does not wait on
// the outcome of the first test (close to a coin toss on a curved segment, which the processor
// often guesses wrong, throwing away whatever it had started after it).
template <typename Curve>
[[gnu::noinline]] void DescendAngle(const Curve& curve, const Sample& a, const Sample& b, const Sample& c, int depth,
                                    SampleWriter& out) {
    float fFirst = a.s + (b.s - a.s) * 0.5f;
    float fSecond = b.s + (c.s - b.s) * 0.5f;
    Sample first{fFirst, ToLanes(curve.GetLocalPositionAtDistance(fFirst))};
    Sample second{fSecond, ToLanes(curve.GetLocalPositionAtDistance(fSecond))};
    AnglePass(curve, a, first, b, depth, out);
    out.Push(b);
    AnglePass(curve, b, second, c, depth, out);
}

// The angle pass from [0, 1]. The first five levels always split, and halving is exact on their
// parameters, so they are the 31 parameters k/32; the 32 midpoints below them are always asked for
// the first bend test. Both are evaluated in loops, which need no recursion and let the formula
// work on several parameters at once.
template <typename Curve>
void AnglePassFromTop(const Curve& curve, const Sample& start, const Sample& end, SampleWriter& out) {
    constexpr int kTopIntervals = 32;
    Sample top[kTopIntervals + 1];
    top[0] = start;
    top[kTopIntervals] = end;
    for (int k = 1; k < kTopIntervals; ++k) {
        float s = static_cast<float>(k) / static_cast<float>(kTopIntervals);
        top[k] = Sample{s, ToLanes(curve.GetLocalPositionAtDistance(s))};
    }
    Sample middles[kTopIntervals];
    for (int k = 0; k < kTopIntervals; ++k) {
        float s = top[k].s + (top[k + 1].s - top[k].s) * 0.5f;
        middles[k] = Sample{s, ToLanes(curve.GetLocalPositionAtDistance(s))};
    }
    // Room for the right ends of all intervals (the last is the caller's end); only an interval that
    // splits makes room for more.
    out.Reserve(kTopIntervals);
    for (int k = 0; k < kTopIntervals; ++k) {
        const Sample& a = top[k];
        const Sample& b = middles[k];
        const Sample& c = top[k + 1];
        // AnglePass at level 5, with its midpoint already at hand.
        if (!(AngleForOneDegreeTest(b.position - a.position, c.position - b.position) <= Utils::angleThreshold)) {
            // The most that a level-5 interval adds (every midpoint of levels 5 to 15: 2^11 - 1), and
            // the right ends still to come.
            out.Reserve(2047 + static_cast<std::size_t>(kTopIntervals - k));
            DescendAngle(curve, a, b, c, 6, out);
        } else {
            Drop<Curve>(out, b);
        }
        if (k + 1 < kTopIntervals) {
            out.Push(c);
        }
    }
}

// Which of `Types` the object of `type` is (its place in the list), or -1. Comparing two different
// types' descriptions costs a string comparison of their names, which a segment would pay for every
// family listed before its own; so a type is looked for by the address of its description first,
// which finds it in a game built as one program, and by name only when that finds nothing.
template <typename... Types>
int TypeIndex(const std::type_info& type) {
    const std::type_info* const types[] = {&typeid(Types)...};
    constexpr int kCount = static_cast<int>(sizeof...(Types));
    for (int i = 0; i < kCount; ++i) {
        if (types[i] == &type) {
            return i;
        }
    }
    for (int i = 0; i < kCount; ++i) {
        if (*types[i] == type) {
            return i;
        }
    }
    return -1;
}

// A combiner's formula with the families of both its sides known, so that all three formulas inline
// into the angle pass instead of costing three calls (and the saving of every working register
// around them) per position.
template <typename First, typename Second>
struct CombinedFormula {
    const First& first;
    const Second& second;

    Vector3 GetLocalPositionAtDistance(float s) const {
        return CurveCombiner::Blend(first.GetLocalPositionAtDistance(s), second.GetLocalPositionAtDistance(s), s);
    }
};

// A straight run blended into a circle, as the tracks' combiners mostly are. The circle's turn in
// degrees with its sense is worked out once (the same product the circle forms first at every
// position). Across the middle third the blend weighs the circle by 0, which leaves the straight's
// position exactly when both sides' positions are finite and the straight's are no negative zero; the
// circle is then not evaluated there. Segments whose sizes could break that keep the full blend.
struct StraightIntoCircle {
    const Straight& straight;
    const Circle& circle;
    float signedDegrees = circle.degrees * engine::Mathf::Sign(circle.radius);
    // Sizes far below overflow and a straight whose length * s cannot round to zero: its x and y are
    // +0, and any position of the circle is then finite.
    bool middleIsStraight = std::fabs(straight.length) >= 1e-30f && std::fabs(straight.length) < 1e30f &&
                            std::fabs(circle.radius) < 1e30f && std::fabs(circle.degrees) < 1e30f;
    // The blend's weight without its cosine (the circle has its own to work out).
    const BlendSlopeWeights& weights = BlendSlopeWeights::Get();

    [[gnu::always_inline]] Vector3 GetLocalPositionAtDistance(float s) const {
        Vector3 first = straight.GetLocalPositionAtDistance(s);
        if (middleIsStraight && s > 0.3334f && s < 0.6666f) {
            return first;
        }
        float theta = signedDegrees * s * engine::Mathf::Deg2Rad;
        Vector3 second{circle.radius * std::sin(theta), 0.0f, circle.radius * std::cos(theta)};
        return CurveCombiner::Mix(first, second, weights.At(s));
    }
};

// The families a combiner's sides are looked for among (the tracks blend these into straight runs).
template <typename... Types>
struct TypeList {};
using CombinedSides = TypeList<Straight, Circle, SineCurve, CrazySine, Sinc>;
constexpr int kStraightSide = 0;
constexpr int kCircleSide = 1;

// The angle pass of a combiner of a first side of the family at `firstFamily` among CombinedSides
// into a straight run.
template <typename... Firsts>
bool AnglePassIntoStraight(TypeList<Firsts...>, int firstFamily, const IFormulaicCurve& first, const Straight& second,
                           const Sample& start, const Sample& end, SampleWriter& out) {
    int index = 0;
    return ([&] {
        if (firstFamily != index++) {
            return false;
        }
        AnglePassFromTop(CombinedFormula<Firsts, Straight>{static_cast<const Firsts&>(first), second}, start, end, out);
        return true;
    }() || ...);
}

// The same for a straight run into a second side of the family at `secondFamily`.
template <typename... Seconds>
bool AnglePassOutOfStraight(TypeList<Seconds...>, int secondFamily, const Straight& first,
                            const IFormulaicCurve& second, const Sample& start, const Sample& end, SampleWriter& out) {
    if (secondFamily == kCircleSide) {
        AnglePassFromTop(StraightIntoCircle{first, static_cast<const Circle&>(second)}, start, end, out);
        return true;
    }
    int index = 0;
    return ([&] {
        if (secondFamily != index++) {
            return false;
        }
        // Two straights are blended as a straight into a straight; a circle as above.
        if constexpr (std::is_same_v<Seconds, Straight> || std::is_same_v<Seconds, Circle>) {
            return false;
        } else {
            AnglePassFromTop(CombinedFormula<Straight, Seconds>{first, static_cast<const Seconds&>(second)}, start, end,
                             out);
            return true;
        }
    }() || ...);
}

template <typename... Sides>
int SideFamily(TypeList<Sides...>, const IFormulaicCurve& side) {
    return TypeIndex<Sides...>(typeid(side));
}

// The angle pass of a combiner with its sides' formulas inlined where the pair of families is a
// common one: a shape blended into a straight run (how the tracks use combiners), a straight into a
// shape, or two straights. False for any other pair, and for a side without a formula.
bool AnglePassOfCombiner(const CurveCombiner& combiner, const Sample& start, const Sample& end, SampleWriter& out) {
    const IFormulaicCurve* first = combiner.formula1();
    const IFormulaicCurve* second = combiner.formula2();
    if (first == nullptr || second == nullptr) {
        return false;
    }
    const int firstFamily = SideFamily(CombinedSides{}, *first);
    const int secondFamily = SideFamily(CombinedSides{}, *second);
    if (secondFamily == kStraightSide) {
        return AnglePassIntoStraight(CombinedSides{}, firstFamily, *first, static_cast<const Straight&>(*second), start,
                                     end, out);
    }
    if (firstFamily == kStraightSide) {
        return AnglePassOutOfStraight(CombinedSides{}, secondFamily, static_cast<const Straight&>(*first), *second,
                                      start, end, out);
    }
    return false;
}

// The angle pass with the formula of its concrete family inlined; a family not listed (or a
// combiner of an uncommon pair) is asked through its interface. The combiner is looked for with the
// families, so that finding either costs no comparison of type names.
template <typename... Families>
void AnglePassOfFamily(const IFormulaicCurve& curve, const Sample& start, const Sample& end, SampleWriter& out) {
    const int family = TypeIndex<Families..., CurveCombiner>(typeid(curve));
    if (family == static_cast<int>(sizeof...(Families))) {
        if (!AnglePassOfCombiner(static_cast<const CurveCombiner&>(curve), start, end, out)) {
            AnglePassFromTop(curve, start, end, out);
        }
        return;
    }
    int index = 0;
    bool known = ([&] {
        if (family != index++) {
            return false;
        }
        out.remembers = kRemembersPositions<Families>;
        AnglePassFromTop(static_cast<const Families&>(curve), start, end, out);
        return true;
    }() || ...);
    if (!known) {
        AnglePassFromTop(curve, start, end, out);
    }
}

// CleanPoints on sorted samples, in one pass: the left neighbour of a candidate is always the last
// sample kept, the right one the next candidate, exactly as removing in place would leave them. A
// kept candidate's chord ahead is the next candidate's chord back, so each chord is formed once.
// Returns the number kept; the kept storage only ever grows, and each kept sample is written field by
// field where it goes (see SampleWriter::Push).
std::size_t CleanSamples(const Sample* samples, std::size_t count, std::vector<KeptSample>& storage) {
    if (storage.size() < count) {
        storage.resize(count);
    }
    KeptSample* kept = storage.data();
    std::size_t keptCount = 0;
    auto keep = [&](const Sample& sample, Lanes back, float backSquared, bool bendsAhead) {
        KeptSample& slot = kept[keptCount++];
        slot.s = sample.s;
        slot.position = sample.position;
        slot.back = back;
        slot.backSquared = backSquared;
        slot.bendsAhead = bendsAhead;
    };
    keep(samples[0], Lanes{}, 0.0f, false);
    Lanes back = samples[1].position - samples[0].position;
    float backSquared = SqrMagnitude(back);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        Lanes b = samples[i].position;
        Lanes c = samples[i + 1].position;
        Lanes ahead = c - b;
        float aheadSquared = SqrMagnitude(ahead);
        bool drop = AngleForOneDegreeTest(back, backSquared, ahead, aheadSquared) < Utils::angleThreshold ||
                    ShorterThan(backSquared, Utils::euclideanDistanceThreshold) ||
                    ShorterThan(aheadSquared, Utils::euclideanDistanceThreshold);
        if (drop) {
            back = c - kept[keptCount - 1].position;
            backSquared = SqrMagnitude(back);
            // The one kept before was tested against a neighbour that is now gone.
            kept[keptCount - 1].bendsAhead = false;
        } else {
            // Kept, so its bend against c is at least 1°; that stays true if c is kept too.
            keep(samples[i], back, backSquared, true);
            back = ahead;
            backSquared = aheadSquared;
        }
    }
    keep(samples[count - 1], back, backSquared, false);
    return keptCount;
}

// Vector3::Normalized of a vector whose squared length is known.
[[gnu::always_inline]] inline Lanes Normalized(Lanes v, float squared) {
    float length = std::sqrt(squared);
    return length > 1e-5f ? v / Splat(length) : Lanes{};
}

// Samples sorted by parameter, searched for an exact parameter. The refinement asks in nearly rising
// order (each pair's midpoints lie between its ends, and the pairs come in order), so each search
// walks from where the last one ended.
class SortedSamples {
public:
    SortedSamples(const Sample* first, const Sample* last) : _first(first), _last(last), _cursor(first) {}

    // The sample at exactly s, or null.
    const Sample* Find(float s) {
        while (_cursor != _last && _cursor->s < s) {
            ++_cursor;
        }
        while (_cursor != _first && !((_cursor - 1)->s < s)) {
            --_cursor;
        }
        return _cursor != _last && _cursor->s == s ? _cursor : nullptr;
    }

private:
    const Sample* _first;
    const Sample* _last;
    const Sample* _cursor;
};

// Positions the angle pass already evaluated: the samples it kept (cleaning may have dropped some of
// them since) and the midpoints its bend tests dropped. A refinement midpoint found among them is
// taken from there (the same formula at the same float, so the same floats) instead of being worked
// out again.
class KnownPositions {
public:
    KnownPositions(SortedSamples kept, SortedSamples dropped) : _kept(kept), _dropped(dropped) {}

    Lanes At(const IFormulaicCurve& curve, float s) {
        if (const Sample* found = _dropped.Find(s)) {
            return found->position;
        }
        if (const Sample* found = _kept.Find(s)) {
            return found->position;
        }
        return ToLanes(curve.GetLocalPositionAtDistance(s));
    }

private:
    SortedSamples _kept;
    SortedSamples _dropped;
};

// For the families that keep no positions: the refinement asks the formula every time, with nothing
// to look through first.
struct NothingKnown {
    Lanes At(const IFormulaicCurve& curve, float s) const { return ToLanes(curve.GetLocalPositionAtDistance(s)); }
};

// The three components equal as numbers.
[[gnu::always_inline]] inline bool Equal(Lanes a, Lanes b) {
    auto same = a == b;
    return (same[0] & same[1] & same[2]) != 0;
}

[[gnu::always_inline]] inline bool ShouldSplit(const Frame& a, const Frame& b, const Frame& middle) {
    // On an unbanked stretch in one plane every up is the same vector, and a vector is 0° from one
    // equal to it (the dot product is then the squared length itself), so only other pairs are measured.
    bool flat = Equal(a.bankedUp, middle.bankedUp) && Equal(b.bankedUp, middle.bankedUp);
    if (!flat && (AngleForOneDegreeTest(a.bankedUp, a.bankedUpSquared, middle.bankedUp, middle.bankedUpSquared) >
                      Utils::upAngleTheshold ||
                  AngleForOneDegreeTest(b.bankedUp, b.bankedUpSquared, middle.bankedUp, middle.bankedUpSquared) >
                      Utils::upAngleTheshold)) {
        return true;
    }
    if (std::fabs(a.totalWidth + (b.totalWidth - a.totalWidth) * 0.5f - middle.totalWidth) >
        Utils::widthChangeThreshold) {
        return true;
    }
    return LongerThan(SqrMagnitude(a.position - b.position), Utils::minEuclideanDistanceBetweenPoints);
}

template <typename Rotation, typename Width, typename Emit, typename Known>
void SplitPair(const IFormulaicCurve& curve, const Rotation& rotation, const Width& width, const Frame& a,
               Frame& middle, const Frame& b, int depth, Emit& emit, Known& known);

// The refinement pass in parameter order: the same points as BisectBasedOnAdditionalAugmentations,
// handed to `emit` sorted by dist between a and b. Most pairs do not split, so the test is made
// where the pair is met and only a split pair goes on to the recursion.
template <typename Rotation, typename Width, typename Emit, typename Known>
[[gnu::always_inline]] inline void Refine(const IFormulaicCurve& curve, const Rotation& rotation, const Width& width,
                                          const Frame& a, const Frame& b, int depth, Emit& emit, Known& known) {
    // Plain averages of the ends, not normalised; the position is asked of the formula only on a split.
    Frame middle;
    FillFrame(middle, a.dist + (b.dist - a.dist) * 0.5f, (a.tangent + b.tangent) / Splat(2.0f),
              (a.up + b.up) / Splat(2.0f), rotation, width);
    if (ShouldSplit(a, b, middle)) {
        SplitPair(curve, rotation, width, a, middle, b, depth, emit, known);
    }
}

template <typename Rotation, typename Width, typename Emit, typename Known>
[[gnu::noinline]] void SplitPair(const IFormulaicCurve& curve, const Rotation& rotation, const Width& width,
                                 const Frame& a, Frame& middle, const Frame& b, int depth, Emit& emit, Known& known) {
    middle.position = known.At(curve, middle.dist);
    depth += 1;
    if (depth > 6) {
        emit(middle);
        return;
    }
    Refine(curve, rotation, width, a, middle, depth, emit, known);
    emit(middle);
    Refine(curve, rotation, width, middle, b, depth, emit, known);
}

// Vector3::Cross, lane for lane.
[[gnu::always_inline]] inline Lanes Cross(Lanes a, Lanes b) {
    Lanes aYzx{a[1], a[2], a[0], 0.0f};
    Lanes aZxy{a[2], a[0], a[1], 0.0f};
    Lanes bYzx{b[1], b[2], b[0], 0.0f};
    Lanes bZxy{b[2], b[0], b[1], 0.0f};
    return aYzx * bZxy - aZxy * bYzx;
}

// SqrMagnitude of three vectors at once, one per lane (the fourth lane is 0).
[[gnu::always_inline]] inline Lanes SqrMagnitudes(Lanes a, Lanes b, Lanes c) {
    Lanes aSquares = a * a;
    Lanes bSquares = b * b;
    Lanes cSquares = c * c;
    Lanes xs{aSquares[0], bSquares[0], cSquares[0], 0.0f};
    Lanes ys{aSquares[1], bSquares[1], cSquares[1], 0.0f};
    Lanes zs{aSquares[2], bSquares[2], cSquares[2], 0.0f};
    return (xs + ys) + zs;
}

// std::sqrt in every lane (a square root is correctly rounded either way, so both forms give the same floats).
[[gnu::always_inline]] inline Lanes SquareRoot(Lanes v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Turns frames, handed over in parameter order, into finished points: the roll first (from the
// tangent before normalisation), then the segment's normalising turn. The distance along the
// segment and the edge directions of each point are written as the next point is made, while
// the previous one is still at hand.
class PointWriter {
public:
    PointWriter(std::vector<CurvePoint>& points, const Quaternion& normalise, Lanes origin)
        : _points(points), _normalise(normalise), _turn(normalise), _origin(origin) {}

    // Everything in here is inlined: the call is made once per point.
    [[gnu::flatten]] void operator()(const Frame& frame) {
        Lanes position = _turn * (frame.position - _origin);
        Lanes tangent = _turn * frame.tangent;
        Lanes up = frame.unrolled ? _turn * frame.up : ToLanes((_normalise * frame.roll) * ToVector(frame.up));
        // What the point's constructor makes of tangent and up, at hand without reading it back.
        Lanes left = Cross(tangent, up);
        Lanes leftEdge = position + left * Splat(frame.leftWidth);
        Lanes rightEdge = position - left * Splat(frame.rightWidth);
        Complete();
        if (!_points.empty()) {
            _leftStep = leftEdge - _previousLeftEdge;
            _rightStep = rightEdge - _previousRightEdge;
            // The three lengths from one square root over their lanes, each summed (x·x + y·y) + z·z.
            _lengths = SquareRoot(SqrMagnitudes(position - _previousPosition, _leftStep, _rightStep));
            _pending = true;
        }
        _points.emplace_back(frame.dist, ToVector(position), ToVector(tangent), ToVector(up), ToVector(left),
                             frame.leftWidth, frame.rightWidth);
        _previousPosition = position;
        _previousLeftEdge = leftEdge;
        _previousRightEdge = rightEdge;
    }

    // Writes the distance of the last point and the edge directions of the one before it. Done at the
    // next point rather than at once, so that the square root and the divisions are not waited for.
    void Complete() {
        if (!_pending) {
            return;
        }
        CurvePoint& last = _points.back();
        CurvePoint& beforeLast = _points[_points.size() - 2];
        _cumDist += _lengths[0];
        last.cumDist = _cumDist;
        beforeLast.leftTangent = ToVector(_lengths[1] > 1e-5f ? _leftStep / Splat(_lengths[1]) : Lanes{});
        beforeLast.rightTangent = ToVector(_lengths[2] > 1e-5f ? _rightStep / Splat(_lengths[2]) : Lanes{});
        _pending = false;
    }

private:
    std::vector<CurvePoint>& _points;
    Quaternion _normalise;
    RotationMatrix _turn;
    Lanes _origin;
    float _cumDist = 0.0f;
    bool _pending = false;
    Lanes _lengths{};
    Lanes _leftStep{};
    Lanes _rightStep{};
    Lanes _previousPosition{};
    Lanes _previousLeftEdge{};
    Lanes _previousRightEdge{};
};

// Quaternion::FromToRotation onto +z or +y. A segment that already starts on its axis (every
// straight) gets exactly the identity from it, so that case skips the double-precision work; the
// comparison is of the bits, as a -0 component would give a -0 in the turn.
Quaternion TurnOnto(const Vector3& from, const Vector3& axis) {
    if (std::memcmp(&from, &axis, sizeof(Vector3)) == 0) {
        return Quaternion::Identity();
    }
    return Quaternion::FromToRotation(from, axis);
}

// Working lists of the sampler, kept between calls so that sampling a track does not go back to
// the allocator (and the kernel, for long segments) for every segment.
struct Scratch {
    std::vector<Sample> samples;
    std::vector<KeptSample> kept;
    std::vector<Frame> base;
    // The angle pass's evaluated positions, for the families that keep them (else empty).
    std::vector<Sample> evaluated;
    std::size_t evaluatedCount = 0;
    std::size_t sampleCount = 0;
};

Scratch& SamplerScratch() {
    thread_local Scratch scratch;
    return scratch;
}

void CumulativeDistance(std::vector<CurvePoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].cumDist =
            i == 0 ? 0.0f : points[i - 1].cumDist + Vector3::Distance(points[i].position, points[i - 1].position);
    }
}

void SideTangents(std::vector<CurvePoint>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        points[i].SetSideTangents(points[i + 1]);
    }
    if (points.size() >= 2) {
        CurvePoint& last = points.back();
        const CurvePoint& beforeLast = points[points.size() - 2];
        last.leftTangent = beforeLast.leftTangent;
        last.rightTangent = beforeLast.rightTangent;
    }
}

// t normalised, u made perpendicular to it and normalised.
void OrthoNormalize(Vector3& t, Vector3& u) {
    t = t.Normalized();
    Vector3 perpendicular = (u - t * Vector3::Dot(t, u)).Normalized();
    if (perpendicular == Vector3::Zero() && t != Vector3::Zero()) {
        // Up along the direction of travel has no roll of its own: take any perpendicular.
        perpendicular = Vector3::Cross(t, Vector3::Right()).Normalized();
        if (perpendicular == Vector3::Zero()) {
            perpendicular = Vector3::Cross(t, Vector3::Up()).Normalized();
        }
    }
    u = perpendicular;
}

// Steps 2 to 7 over the kept parameters, for profiles of the given types.
template <typename Rotation, typename Width>
CurvePointList FramePoints(const IFormulaicCurve& curve, const Rotation& rotation, const Width& width,
                           const Sample& start, const Sample& end, std::size_t n, Scratch& scratch) {
    // Plain pointers into the working lists: the formula and profile calls cannot move them, and
    // the compiler can then keep them in registers across those calls.
    const KeptSample* kept = scratch.kept.data();

    // 2. Interior points: the frame of each from its two chords.
    if (scratch.base.size() < n) {
        scratch.base.resize(n);
    }
    Frame* base = scratch.base.data();
    bool hasPrevious = false;
    Lanes previousUp{};
    for (std::size_t k = 1; k + 1 < n; ++k) {
        Lanes back = kept[k].back;
        Lanes ahead = kept[k + 1].back;
        Lanes up = Normalized(Cross(back, ahead));
        // Keep the surface the same way up from one bend to the next, whichever way the track turns.
        if (hasPrevious && OppositeIsCloser(up, previousUp)) {
            up = -up;
        }
        FillFrame(base[k], kept[k].s, Normalized(back, kept[k].backSquared), up, rotation, width);
        base[k].position = kept[k].position;
        if (!kept[k].bendsAhead &&
            AngleForOneDegreeTest(back, kept[k].backSquared, ahead, kept[k + 1].backSquared) < Utils::angleThreshold) {
            engine::Log::Info("failed theshold at: {0}", kept[k].s);
        }
        previousUp = up;
        hasPrevious = true;
    }

    // 3. End points: tangents probed just outside [0, 1].
    if (n == 2) {
        Vector3 tangent = ToVector(Normalized(kept[1].back, kept[1].backSquared));
        FillFrame(base[0], 0.0f, ToVector(start.position), tangent, Vector3::Up(), rotation, width);
        FillFrame(base[1], 1.0f, ToVector(end.position), tangent, Vector3::Up(), rotation, width);
    } else {
        Vector3 startPosition = ToVector(start.position);
        Vector3 endPosition = ToVector(end.position);
        Vector3 startTangent = (startPosition - curve.GetLocalPositionAtDistance(-0.00001f)).Normalized();
        Vector3 endTangent = (curve.GetLocalPositionAtDistance(1.00001f) - endPosition).Normalized();
        FillFrame(base[0], 0.0f, startPosition, startTangent, ToVector(base[1].up), rotation, width);
        FillFrame(base[n - 1], 1.0f, endPosition, endTangent, ToVector(base[n - 2].up), rotation, width);
    }

    // 6. The frame normalisation comes from the first point of the sorted list, which is the first
    // base point (every refinement point lies after it), so it is known before refinement and
    // every point is normalised as it is made.
    const Frame& first = base[0];
    Quaternion toForward = TurnOnto(ToVector(first.tangent), Vector3::Forward());
    // A first bend to the left gives a downward up: the half turn is then about +z (see FromToRotation).
    Quaternion toUp = TurnOnto(toForward * ToVector(first.up), Vector3::Up());
    Quaternion normalise = toUp * toForward;
    std::vector<CurvePoint> points;
    points.reserve(n + n / 4 + 8);
    PointWriter emit(points, normalise, first.position);

    // 4-5. Refinement between neighbours; emitting in parameter order keeps the list sorted by dist.
    auto refineAll = [&](auto& known) {
        emit(base[0]);
        for (std::size_t i = 1; i < n; ++i) {
            Refine(curve, rotation, width, base[i - 1], base[i], 0, emit, known);
            emit(base[i]);
        }
    };
    if (scratch.evaluatedCount != 0) {
        KnownPositions known{
            SortedSamples{scratch.samples.data(), scratch.samples.data() + scratch.sampleCount},
            SortedSamples{scratch.evaluated.data(), scratch.evaluated.data() + scratch.evaluatedCount}};
        refineAll(known);
    } else {
        NothingKnown known;
        refineAll(known);
    }

    emit.Complete();
    // The last point has no next one: it keeps the edge directions of the point before it.
    CurvePoint& last = points.back();
    const CurvePoint& beforeLast = points[points.size() - 2];
    last.leftTangent = beforeLast.leftTangent;
    last.rightTangent = beforeLast.rightTangent;
    return ShareCurvePointBatch(std::move(points));
}

// The width profiles that the sampler knows by type; any other is asked through its interface.
template <typename Rotation>
CurvePointList FramePointsForWidth(const IFormulaicCurve& curve, const Rotation& rotation, const IFormulaicWidth& width,
                                   const Sample& start, const Sample& end, std::size_t n, Scratch& scratch) {
    const int type = TypeIndex<WidthFixed, WidthLinear>(typeid(width));
    if (type == 0) {
        return FramePoints(curve, rotation, static_cast<const WidthFixed&>(width), start, end, n, scratch);
    }
    if (type == 1) {
        return FramePoints(curve, rotation, static_cast<const WidthLinear&>(width), start, end, n, scratch);
    }
    return FramePoints(curve, rotation, width, start, end, n, scratch);
}

} // namespace

CurvePointList FormulaicCurveUtils::ComputeAllVectors(const IFormulaicCurve& curve, const IFormulaicRotation& rotation,
                                                      const IFormulaicWidth& width) {
    return ComputeAllVectorsNew(curve, rotation, width);
}

CurvePointList FormulaicCurveUtils::ComputeAllVectorsNew(const IFormulaicCurve& curve,
                                                         const IFormulaicRotation& rotation,
                                                         const IFormulaicWidth& width) {
    Scratch& scratch = SamplerScratch();
    // 1. Parameters: the angle pass from [0, 1], then cleaning.
    Sample start{0.0f, ToLanes(curve.GetLocalPositionAtDistance(0.0f))};
    Sample end{1.0f, ToLanes(curve.GetLocalPositionAtDistance(1.0f))};
    SampleWriter samples{scratch.samples, 0, scratch.evaluated};
    samples.Reserve(1);
    samples.Push(start);
    AnglePassOfFamily<Straight, Circle, Helix, OrthogonalSine, SineCurve, Ellipse, CrazySine, Sinc, BezierCurveSimple,
                      Figure8Curve, PolarFigureEight, CircleParabolicHeight, ExponentialSine, Parabola, RandomCurve>(
        curve, start, end, samples);
    samples.Push(end);
    scratch.evaluatedCount = samples.evaluatedCount;
    scratch.sampleCount = samples.count;
    const std::size_t n = CleanSamples(samples.storage.data(), samples.count, scratch.kept);
    // The common roll profiles by type; any other through its interface.
    const int type = TypeIndex<RotationIdentity, RotationLinear, RotationSine>(typeid(rotation));
    if (type == 0) {
        return FramePointsForWidth(curve, static_cast<const RotationIdentity&>(rotation), width, start, end, n,
                                   scratch);
    }
    if (type == 1) {
        return FramePointsForWidth(curve, static_cast<const RotationLinear&>(rotation), width, start, end, n, scratch);
    }
    if (type == 2) {
        return FramePointsForWidth(curve, static_cast<const RotationSine&>(rotation), width, start, end, n, scratch);
    }
    return FramePointsForWidth(curve, rotation, width, start, end, n, scratch);
}

CurvePointList FormulaicCurveUtils::ComputeAllVectorsExplicit(const IExplicitCurve& curve,
                                                              const IFormulaicWidth& width) {
    constexpr int kSteps = 50;
    std::vector<CurvePoint> points;
    points.reserve(kSteps + 1);
    points.emplace_back(0.0f, Vector3::Zero(), Vector3::Forward(), Vector3::Up(), width.GetLeftWidthAtFraction(0.0f),
                        width.GetRightWidthAtFraction(0.0f), 0.0f, true, true, 0.0f);
    for (int i = 1; i <= kSteps; ++i) {
        float s = static_cast<float>(i) / static_cast<float>(kSteps);
        Vector3 position = curve.GetLocalPositionAtDistance(s);
        Quaternion rotation = curve.GetLocalRotationAtDistance(s);
        Vector3 tangent = (position - points.back().position).Normalized();
        Vector3 up = (rotation * Vector3::Up()).Normalized();
        OrthoNormalize(tangent, up);
        points.emplace_back(s, position, tangent, up, width.GetLeftWidthAtFraction(s), width.GetRightWidthAtFraction(s),
                            0.0f, true, true, 0.0f);
    }
    engine::Log::Info("Final point: {0}", points.back().ToString());
    CumulativeDistance(points);
    SideTangents(points);
    return ShareCurvePointBatch(std::move(points));
}

void FormulaicCurveUtils::BisectRecursiveBasedOnAngle(float fA, float fC, const IFormulaicCurve& curve,
                                                      std::vector<float>& parameters, int depth) {
    Vector3 a = curve.GetLocalPositionAtDistance(fA);
    float fB = fA + (fC - fA) * 0.5f;
    Vector3 b = curve.GetLocalPositionAtDistance(fB);
    Vector3 c = curve.GetLocalPositionAtDistance(fC);
    float theta = Vector3::Angle(b - a, c - b);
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
        if (Vector3::Angle(b - a, c - b) < angleThreshold || (b - a).Magnitude() < euclideanDistanceThreshold ||
            (c - b).Magnitude() < euclideanDistanceThreshold) {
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
    Vector3 bankedA = Quaternion::AngleAxis(rotation.GetRotationAtFraction(fA), a.tangent) * a.up;
    Vector3 bankedB = Quaternion::AngleAxis(rotation.GetRotationAtFraction(fB), b.tangent) * b.up;
    Vector3 tangent = (a.tangent + b.tangent) / 2.0f;
    Vector3 up = (a.up + b.up) / 2.0f;
    Vector3 bankedMiddle = Quaternion::AngleAxis(rotation.GetRotationAtFraction(fM), tangent) * up;
    auto totalWidth = [&width](float f) { return width.GetLeftWidthAtFraction(f) + width.GetRightWidthAtFraction(f); };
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
    extraPoints.push_back(middle);
    depth += 1;
    if (depth > 6) {
        return;
    }
    BisectBasedOnAdditionalAugmentations(a, *middle, curve, rotation, width, extraPoints, depth);
    BisectBasedOnAdditionalAugmentations(*middle, b, curve, rotation, width, extraPoints, depth);
}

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

void FormulaicCurveUtils::GenerateRacingLine(CurvePointList& points) {
    constexpr std::size_t kWindow = 20;
    const std::size_t n = points.size();
    std::vector<float> raw(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0) {
            raw[i] = points[i]->curvature;
            continue;
        }
        float step = points[i]->cumDist - points[i - 1]->cumDist;
        // Coincident points (uncombined lists) have no length to turn over; a turn rate would be 0 / 0.
        raw[i] = step == 0.0f ? 0.0f : Vector3::Dot(points[i]->tangent, points[i - 1]->left) * 100.0f / step;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t endIndex = std::min(i + kWindow, n);
        float sum = 0.0f;
        for (std::size_t j = i; j < endIndex; ++j) {
            sum += raw[j];
        }
        points[i]->curvature = sum / static_cast<float>(endIndex - i);
    }
}

} // namespace curves
