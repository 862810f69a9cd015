#include <curves/CurveDefinition.h>
#include <engine/core/GameObject.h>
#include <engine/math/Mathf.h>
#include <engine/resources/ObjectTreePaths.h>
#include <mesh/CollisionMesh.h>
#include <track/Curve.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackBuilder.h>
#include <track/TrackFindings.h>

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <string_view>

namespace track {

namespace {

using curves::CurveDefinition;
using curves::CurvePoint;
using curves::CurvePointList;
using engine::GameObject;
using engine::Vector3;

// Heading changes are measured over this much track, so that the sampler's short chords read as the
// turn they belong to rather than as a row of kinks.
constexpr float kTurnWindow = 20.0f;
// A flight is followed at the physics step for at most this long; a ship still in the air then is
// gliding away from its landing.
constexpr float kFlightStep = 0.02f;
constexpr float kLongestFlight = 30.0f;

std::string PathOf(const GameObject& root, const GameObject& object) {
    return engine::ObjectTreePaths::PathOf(root, object).value_or(object.name);
}

const CurvePointList* PointsOf(const TrackBuilder& builder) {
    const CurveDefinition* piece = builder.GetCurveDefinition();
    return piece != nullptr && !piece->curvePoints.empty() ? &piece->curvePoints : nullptr;
}

// The segment of `builder` that a point of its piece came from (the points are shared with it).
const GameObject& SegmentHolding(const TrackBuilder& builder, const CurvePoint& point) {
    for (const Curve* segment : builder.GetCurves()) {
        if (const auto& definition = segment->GetCurveDef()) {
            for (const auto& own : definition->curvePoints) {
                if (own.get() == &point) {
                    return segment->gameObject();
                }
            }
        }
    }
    return builder.gameObject();
}

std::vector<TrackBuilder*> AllPieces(const std::vector<MasterTrackBuilder*>& masters) {
    std::vector<TrackBuilder*> pieces;
    for (const MasterTrackBuilder* master : masters) {
        for (TrackBuilder* builder : master->GetComponentsInChildren<TrackBuilder>()) {
            pieces.push_back(builder);
        }
    }
    return pieces;
}

// The heading change about the surface normal between points i and j per unit of track: how hard a ship
// has to yaw there. A loop's climb turns the tangent about `left` and asks no yaw, so it does not count.
float YawCurvature(const CurvePoint& a, const CurvePoint& b) {
    const float length = b.cumDist - a.cumDist;
    const Vector3 up = a.up.Normalized();
    const Vector3 from = Vector3::ProjectOnPlane(a.tangent, up).Normalized();
    const Vector3 to = Vector3::ProjectOnPlane(b.tangent, up).Normalized();
    if (length <= 0.0f || from == Vector3::Zero() || to == Vector3::Zero()) {
        return 0.0f;
    }
    return Vector3::Angle(from, to) * engine::Mathf::Deg2Rad / length;
}

// Stretches of one piece where `tooMuch(i)` holds, each reported once with its first and last point
// and the point where `worst(i)` is largest.
template <typename TooMuch, typename Worst, typename Report>
void EachStretch(const CurvePointList& points, TooMuch tooMuch, Worst worst, Report report) {
    std::size_t i = 0;
    while (i < points.size()) {
        if (!tooMuch(i)) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        std::size_t peak = i;
        while (i < points.size() && tooMuch(i)) {
            peak = worst(i) > worst(peak) ? i : peak;
            ++i;
        }
        report(first, i - 1, peak);
    }
}

// The heading change about the surface normal from point `first` to point `last` (radians, unsigned),
// followed point by point so that a helix counts every turn it makes.
float HeadingChange(const CurvePointList& points, std::size_t first, std::size_t last) {
    float signedTurn = 0.0f;
    for (std::size_t k = first; k < last; ++k) {
        const Vector3 up = points[k]->up.Normalized();
        const Vector3 from = Vector3::ProjectOnPlane(points[k]->tangent, up);
        const Vector3 to = Vector3::ProjectOnPlane(points[k + 1]->tangent, up);
        signedTurn += Vector3::SignedAngle(from, to, up);
    }
    return std::fabs(signedTurn) * engine::Mathf::Deg2Rad;
}

// The widest arc a ship can take through a turn of centre radius `radius` turning `angle` radians on a
// surface `room` wide (its own width taken off): from the outside edge at the turn's entry, over the
// inside edge at its apex, to the outside edge at its exit. A turn of half a circle or more is ridden
// round its outside edge.
float WidestLine(float radius, float angle, float room) {
    const float inside = radius - room * 0.5f;
    const float outside = radius + room * 0.5f;
    if (angle >= engine::Mathf::PI) {
        return outside;
    }
    const float c = std::cos(angle * 0.5f);
    return (outside - inside * c) / (1.0f - c);
}

void FindTightTurns(const GameObject& root, const TrackBuilder& builder, const ShipLimits& limits,
                    std::vector<TrackFinding>& findings) {
    const CurvePointList* points = PointsOf(builder);
    if (points == nullptr || limits.speed <= 0.0f || limits.yawRate <= 0.0f) {
        return;
    }
    const float tightest = limits.speed / limits.yawRate;
    const std::size_t n = points->size();
    // curvature[i]: over the window that starts at point i (0 where the piece ends first).
    std::vector<float> curvature(n, 0.0f);
    std::vector<std::size_t> windowEnd(n, 0);
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        j = std::max(j, i);
        while (j + 1 < n && (*points)[j]->cumDist - (*points)[i]->cumDist < kTurnWindow) {
            ++j;
        }
        if ((*points)[j]->cumDist - (*points)[i]->cumDist >= kTurnWindow) {
            curvature[i] = YawCurvature(*(*points)[i], *(*points)[j]);
            windowEnd[i] = j;
        }
    }
    EachStretch(
        *points, [&](std::size_t i) { return curvature[i] * tightest > 1.0f; },
        [&](std::size_t i) { return curvature[i]; },
        [&](std::size_t first, std::size_t last, std::size_t peak) {
            // A short flick on a wide surface is straightened out by the line a ship takes through it;
            // only a turn that no line across the surface makes wide enough is worth a marker.
            const std::size_t end = windowEnd[last];
            const float angle = HeadingChange(*points, first, end);
            const float length = (*points)[end]->cumDist - (*points)[first]->cumDist;
            if (angle <= 0.0f) {
                return;
            }
            const float radius = length / angle;
            // The marker sits at the turn's apex, halfway round it.
            const CurvePoint& middle = *(*points)[(first + end) / 2];
            const float tightestRadius = 1.0f / curvature[peak];
            const float room = std::max(middle.leftWidth + middle.rightWidth - limits.shipWidth, 0.0f);
            const float line = WidestLine(radius, angle, room);
            if (line >= tightest) {
                return;
            }
            findings.push_back(TrackFinding{
                TrackFinding::Kind::TightTurn, middle.position, std::nullopt,
                PathOf(root, SegmentHolding(builder, middle)),
                fmt::format("a turn of radius {:.0f} through {:.0f}°: the widest line across it has a radius of "
                            "{:.0f}, and a ship at {:.0f} units/s holds no tighter than {:.0f}",
                            std::min(radius, tightestRadius), angle * engine::Mathf::Rad2Deg, line, limits.speed,
                            tightest)});
        });
}

void FindNarrowSpots(const GameObject& root, const TrackBuilder& builder, const ShipLimits& limits,
                     std::vector<TrackFinding>& findings) {
    const CurvePointList* points = PointsOf(builder);
    if (points == nullptr) {
        return;
    }
    const auto width = [&](std::size_t i) { return (*points)[i]->leftWidth + (*points)[i]->rightWidth; };
    EachStretch(
        *points, [&](std::size_t i) { return width(i) < limits.minWidth; }, [&](std::size_t i) { return -width(i); },
        [&](std::size_t first, std::size_t last, std::size_t peak) {
            const CurvePoint& narrowest = *(*points)[peak];
            const float length = (*points)[last]->cumDist - (*points)[first]->cumDist;
            findings.push_back(TrackFinding{TrackFinding::Kind::NarrowSpot, narrowest.position, std::nullopt,
                                            PathOf(root, SegmentHolding(builder, narrowest)),
                                            fmt::format("the surface is {:.1f} wide for {:.0f} units; ships need "
                                                        "{:.1f}",
                                                        width(peak), length, limits.minWidth)});
        });
}

// Every piece that a ship can come onto from the start of the lap, through exits and jumps, also across
// track objects (a landing track is reached only by its jumps).
void FindUnreachablePieces(const GameObject& root, const std::vector<MasterTrackBuilder*>& masters,
                           std::vector<TrackFinding>& findings) {
    const TrackBuilder* start = nullptr;
    for (const MasterTrackBuilder* master : masters) {
        if (master->containsStartSegment && master->GetStartTrackBuilder() != nullptr) {
            start = master->GetStartTrackBuilder();
        }
    }
    if (start == nullptr) {
        return;
    }
    std::set<const TrackBuilder*> reached{start};
    std::deque<const TrackBuilder*> open{start};
    while (!open.empty()) {
        const TrackBuilder* piece = open.front();
        open.pop_front();
        for (const auto* list : {&piece->exitTrackBuilders, &piece->jumpChildren}) {
            for (const TrackBuilder* next : *list) {
                if (next != nullptr && reached.insert(next).second) {
                    open.push_back(next);
                }
            }
        }
    }
    for (const TrackBuilder* builder : AllPieces(masters)) {
        if (reached.count(builder) == 0) {
            const CurvePointList* points = PointsOf(*builder);
            findings.push_back(TrackFinding{
                TrackFinding::Kind::UnreachablePiece,
                points != nullptr ? points->front()->position : builder->transform().Position(), std::nullopt,
                PathOf(root, builder->gameObject()), "no way from the start of the lap leads onto this piece"});
        }
    }
}

// Where a ship flying over `landing` comes down on it: within its edges and the height of its landing
// boxes, which stand centred on the surface.
bool TouchesLanding(const CurvePointList& landing, const Vector3& from, const Vector3& to) {
    const float reach = mesh::CollisionMesh::kBoxHeight * 0.5f;
    const CurvePoint* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& point : landing) {
        const float distance = (point->position - to).SqrMagnitude();
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = point.get();
        }
    }
    const Vector3 up = nearest->up.Normalized();
    const Vector3 right = -nearest->left.Normalized();
    const Vector3 forward = nearest->tangent.Normalized();
    const Vector3 offset = to - nearest->position;
    const float lateral = Vector3::Dot(offset, right);
    if (lateral < -nearest->leftWidth || lateral > nearest->rightWidth) {
        return false;
    }
    // Off either end of the piece the ship is not over it.
    const float along = Vector3::Dot(offset, forward);
    if ((nearest == landing.front().get() && along < 0.0f) || (nearest == landing.back().get() && along > 0.0f)) {
        return false;
    }
    const float heightBefore = Vector3::Dot(from - nearest->position, up);
    const float heightAfter = Vector3::Dot(offset, up);
    // Inside the boxes now, or dropped clean through them within the step.
    return std::fabs(heightAfter) <= reach || (heightBefore > reach && heightAfter < -reach);
}

// The flight off the end of `builder`'s piece as the physics steps it: the ship leaves along the end's
// tangent at race speed, keeps pushing along its own nose (the body keeps its take-off heading; only the
// model tips), falls under gravity and is slowed by its drag. Nothing, when it comes down on `landing`
// within the flight, else the last point followed.
std::optional<Vector3> MissedLanding(const CurvePoint& takeOff, const CurvePointList& landing,
                                     const ShipLimits& limits) {
    const Vector3 heading = takeOff.tangent.Normalized();
    const CurvePoint& target = *landing.front();
    const Vector3 targetUp = target.up.Normalized();
    Vector3 position = takeOff.position + takeOff.up.Normalized() * limits.rideHeight;
    Vector3 velocity = heading * limits.speed;
    const Vector3 push = heading * limits.flightThrust + Vector3{0.0f, -limits.gravity, 0.0f};
    for (float time = 0.0f; time < kLongestFlight; time += kFlightStep) {
        velocity = (velocity + push * kFlightStep) / (1.0f + limits.flightDrag * kFlightStep);
        const Vector3 next = position + velocity * kFlightStep;
        if (TouchesLanding(landing, position, next)) {
            return std::nullopt;
        }
        position = next;
        // The race gives a ship this far under its landing up and puts it back.
        if (Vector3::Dot(position - target.position, targetUp) < -limits.doomDepth) {
            break;
        }
    }
    return position;
}

void FindShortJumps(const GameObject& root, const TrackBuilder& builder, const ShipLimits& limits,
                    std::vector<TrackFinding>& findings) {
    const CurvePointList* points = PointsOf(builder);
    // With an exit a ship rolls on into it; the jump is only taken off an edge, not off the end.
    if (points == nullptr || !builder.exitTrackBuilders.empty()) {
        return;
    }
    const CurvePoint& takeOff = *points->back();
    for (const TrackBuilder* jumpChild : builder.jumpChildren) {
        const CurvePointList* landing = jumpChild != nullptr ? PointsOf(*jumpChild) : nullptr;
        if (landing == nullptr) {
            continue;
        }
        if (std::optional<Vector3> missed = MissedLanding(takeOff, *landing, limits)) {
            const Vector3 target = landing->front()->position;
            findings.push_back(TrackFinding{
                TrackFinding::Kind::ShortJump, takeOff.position, target, PathOf(root, builder.gameObject()),
                fmt::format("a ship leaving at {:.0f} units/s never comes down on {}; its arc ends {:.0f} units "
                            "from the landing's start",
                            limits.speed, jumpChild->gameObject().name, Vector3::Distance(*missed, target))});
        }
    }
}

// The object a path from the root names ("/Root/A/B", a "#Component" suffix skipped); null when none.
const GameObject* FindByPath(const GameObject& root, std::string_view path) {
    path = path.substr(0, path.find('#'));
    if (path.empty() || path.front() != '/') {
        return nullptr;
    }
    path.remove_prefix(1);
    const GameObject* object = nullptr;
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (object == nullptr) {
            object = name == root.name ? &root : nullptr;
        } else {
            const GameObject* parent = object;
            object = nullptr;
            for (const engine::Transform* child : parent->transform().Children()) {
                if (child->gameObject().name == name) {
                    object = &child->gameObject();
                    break;
                }
            }
        }
        if (object == nullptr || slash == std::string_view::npos) {
            return object;
        }
        path.remove_prefix(slash + 1);
    }
}

const TrackBuilder* PieceNamed(const GameObject& root, std::string_view name) {
    for (const TrackBuilder* builder : root.GetComponentsInChildren<TrackBuilder>()) {
        if (builder->gameObject().name == name) {
            return builder;
        }
    }
    return nullptr;
}

// Where a marker for `object` goes: the start of its segment, piece or start piece once built.
Vector3 StartOf(const GameObject& object) {
    if (const Curve* segment = object.GetComponent<Curve>();
        segment != nullptr && segment->GetCurveDef() && !segment->GetCurveDef()->curvePoints.empty()) {
        return segment->GetCurveDef()->curvePoints.front()->position;
    }
    if (const TrackBuilder* builder = object.GetComponent<TrackBuilder>()) {
        if (const CurvePointList* points = PointsOf(*builder)) {
            return points->front()->position;
        }
    }
    if (const MasterTrackBuilder* master = object.GetComponent<MasterTrackBuilder>();
        master != nullptr && master->GetStartTrackBuilder() != nullptr) {
        return StartOf(master->GetStartTrackBuilder()->gameObject());
    }
    return object.transform().Position();
}

} // namespace

std::vector<TrackFinding> TrackFindings::FindAfterBuild(const GameObject& root,
                                                        const std::vector<MasterTrackBuilder*>& masters,
                                                        const ShipLimits& limits) {
    std::vector<TrackFinding> findings;
    for (const TrackBuilder* builder : AllPieces(masters)) {
        FindTightTurns(root, *builder, limits, findings);
        FindNarrowSpots(root, *builder, limits, findings);
        FindShortJumps(root, *builder, limits, findings);
    }
    FindUnreachablePieces(root, masters, findings);
    return findings;
}

std::vector<TrackFinding> TrackFindings::PlaceProblems(const GameObject& root, const std::vector<std::string>& problems,
                                                       TrackFinding::Kind kind) {
    std::vector<TrackFinding> findings;
    for (const std::string& problem : problems) {
        TrackFinding finding{kind, Vector3::Zero(), std::nullopt, {}, problem};
        const std::size_t colon = problem.find(": ");
        const std::string_view subject = std::string_view(problem).substr(0, colon);
        const std::size_t arrow = subject.find(" -> ");
        const GameObject* object = nullptr;
        if (arrow != std::string_view::npos) {
            // A join: the marker sits where the piece ends, pointing at where its exit starts.
            const TrackBuilder* piece = PieceNamed(root, subject.substr(0, arrow));
            const TrackBuilder* exit = PieceNamed(root, subject.substr(arrow + 4));
            if (piece != nullptr && PointsOf(*piece) != nullptr) {
                object = &piece->gameObject();
                finding.position = PointsOf(*piece)->back()->position;
                if (exit != nullptr && PointsOf(*exit) != nullptr) {
                    finding.target = PointsOf(*exit)->front()->position;
                }
            }
        } else {
            object = FindByPath(root, subject);
            if (object == nullptr) {
                const TrackBuilder* piece = PieceNamed(root, subject);
                object = piece != nullptr ? &piece->gameObject() : nullptr;
            }
            if (object != nullptr) {
                finding.position = StartOf(*object);
            }
        }
        if (object != nullptr && colon != std::string::npos) {
            finding.object = PathOf(root, *object);
            finding.message = problem.substr(colon + 2);
            if (arrow != std::string_view::npos) {
                // The object named is the piece; which of its exits does not meet it stays in the words.
                const std::string exitName(subject.substr(arrow + 4));
                constexpr std::string_view kTheExit = "the exit ";
                finding.message = finding.message.rfind(kTheExit, 0) == 0
                                      ? "the exit to " + exitName + " " + finding.message.substr(kTheExit.size())
                                      : "to " + exitName + ": " + finding.message;
            }
        }
        findings.push_back(std::move(finding));
    }
    return findings;
}

TrackGraphOverlay TrackFindings::GraphOverlay(const GameObject& root, const std::vector<MasterTrackBuilder*>& masters) {
    TrackGraphOverlay overlay;
    const std::vector<TrackBuilder*> pieces = AllPieces(masters);
    std::map<const TrackBuilder*, int> parents;
    for (const TrackBuilder* builder : pieces) {
        for (const TrackBuilder* exit : builder->exitTrackBuilders) {
            ++parents[exit];
        }
    }
    for (const TrackBuilder* builder : pieces) {
        const CurvePointList* points = PointsOf(*builder);
        if (points == nullptr) {
            continue;
        }
        TrackGraphOverlay::Piece piece;
        piece.object = PathOf(root, builder->gameObject());
        piece.layer = builder->GetCurveDefinition()->graphLayer;
        piece.isStart = builder->GetCurveDefinition()->isStartSegment;
        for (const auto& point : *points) {
            piece.line.push_back(point->position);
        }
        overlay.pieces.push_back(std::move(piece));

        const Vector3 end = points->back()->position;
        const auto link = [&](TrackGraphOverlay::LinkKind kind, const TrackBuilder& to) {
            if (const CurvePointList* next = PointsOf(to)) {
                overlay.links.push_back(TrackGraphOverlay::Link{kind, PathOf(root, builder->gameObject()),
                                                                PathOf(root, to.gameObject()), end,
                                                                next->front()->position});
            }
        };
        for (const TrackBuilder* exit : builder->exitTrackBuilders) {
            if (exit == nullptr) {
                continue;
            }
            link(builder->exitTrackBuilders.size() > 1 ? TrackGraphOverlay::LinkKind::Fork
                 : parents[exit] > 1                   ? TrackGraphOverlay::LinkKind::Merge
                                                       : TrackGraphOverlay::LinkKind::Exit,
                 *exit);
        }
        for (const TrackBuilder* jumpChild : builder->jumpChildren) {
            if (jumpChild != nullptr) {
                link(TrackGraphOverlay::LinkKind::Jump, *jumpChild);
            }
        }
    }
    return overlay;
}

const char* TrackFindings::KindName(TrackFinding::Kind kind) {
    switch (kind) {
    case TrackFinding::Kind::TightTurn:
        return "tight turn";
    case TrackFinding::Kind::NarrowSpot:
        return "narrow spot";
    case TrackFinding::Kind::UnreachablePiece:
        return "unreachable piece";
    case TrackFinding::Kind::ShortJump:
        return "short jump";
    case TrackFinding::Kind::Structure:
        return "structure";
    case TrackFinding::Kind::Join:
        return "join";
    case TrackFinding::Kind::Grid:
        return "grid";
    case TrackFinding::Kind::Bake:
        return "bake";
    }
    return "finding";
}

} // namespace track
