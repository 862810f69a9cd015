/*
 * Builds a track piece from its child segments in stages that depend on each other: lay the
 * segments end to end in local space, convert them to world space, combine them, then derive the
 * racing line, pad marks, barriers and collision from the combined points. The result stays in
 * _combinedCurveDefinition, which the jump landing and the debug view read and which each build
 * replaces. A rebuild reuses the helper components it finds on the object instead of adding more.
 */
#include <curves/FormulaicCurveUtils.h>
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/math/Color.h>
#include <engine/render/DebugLines.h>
#include <mesh/BarrierMesh.h>
#include <track/AreaObjectPlacement.h>
#include <track/BuildStages.h>
#include <track/CarTrackCollisionHandler.h>
#include <track/Curve.h>
#include <track/JumpLanding.h>
#include <track/TrackBuilder.h>

#include <optional>

namespace track {

using curves::FormulaicCurveUtils;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Barriers are built from the piece re-sampled at this spacing.
constexpr float kBarrierPointSpacing = 10.0f;
// The separation a segment is built with when only its first point is wanted.
constexpr float kFirstPointSeparation = 20.0f;
constexpr const char* kJumpLandingName = "jumpLanding";

} // namespace

std::vector<Curve*> TrackBuilder::GetCurves() const {
    return GetComponentsInChildren<Curve>();
}

void TrackBuilder::BuildTrackFromCurves(float pointSeparation) {
    BuildTrackFromCurves(transform().Position(), transform().Rotation(), pointSeparation);
}

void TrackBuilder::BuildTrackFromCurves(const Vector3& position, const Quaternion& rotation, float pointSeparation) {
    // Raised before any work, so that whoever compares it during the furniture stage already sees
    // a new number and takes the new piece; raised at the end, TargetPiecePoints::Follow would
    // still hand out the old one there.
    ++version;
    transform().SetPositionAndRotation(position, rotation);

    std::vector<Curve*> segments = GetCurves();
    std::vector<const curves::CurveDefinition*> definitions;
    definitions.reserve(segments.size());
    Curve* previous = nullptr;
    for (Curve* segment : segments) {
        engine::Transform& pose = segment->transform();
        // The first segment defines the piece's frame, so whatever local pose it had is
        // overwritten and the builder's own pose alone decides where the piece lies.
        if (previous == nullptr) {
            pose.SetLocalPosition(Vector3::Zero());
            pose.SetLocalRotation(Quaternion::Identity());
            segment->Init(pointSeparation);
        } else {
            const curves::CurvePointList& before = previous->GetCurveDef()->curvePoints;
            // After a segment without points there is nothing to join to, and the next one keeps
            // the local pose it already had.
            if (!before.empty()) {
                const curves::CurvePoint& last = *before.back();
                pose.SetLocalPosition(last.position);
                pose.SetLocalRotation(Quaternion::LookRotation(last.tangent, last.up));
            }
            segment->Init(pointSeparation);
            // PlaceAfterCurve works from both curves, so it has to wait until Init has given this
            // segment its points.
            if (!before.empty() && !segment->GetCurveDef()->curvePoints.empty()) {
                FormulaicCurveUtils::PlaceAfterCurve(previous->transform(), *previous->GetCurveDef(), pose,
                                                     *segment->GetCurveDef());
            }
        }
        definitions.push_back(segment->GetCurveDef().get());
        previous = segment;
    }
    // The optional lets one variable time successive stages: emplace destroys the running
    // ScopedStage before it constructs the next, so no two overlap, and the last one ends with the
    // function.
    std::optional<ScopedStage> stage{std::in_place, BuildStages::Stage::Combine};
    // Only after every segment stands where it belongs: converting moves the shared points for good.
    for (Curve* segment : segments) {
        FormulaicCurveUtils::ConvertLocalCurveDefinitionToGlobal(segment->transform(), *segment->GetCurveDef());
    }

    _combinedCurveDefinition = FormulaicCurveUtils::CombineCurveDefinitions(definitions);
    curves::CurveDefinition& piece = *_combinedCurveDefinition;
    engine::Log::Info("Combined curve definition: {0}", piece.ToString());
    FormulaicCurveUtils::GenerateRacingLine(piece);

    stage.emplace(BuildStages::Stage::Furniture);
    // Runs once _combinedCurveDefinition holds the new piece, so a pad that asks this builder for
    // its curve does not get the previous build's. The marks go onto the combined points.
    for (AreaObjectPlacement* pad : GetComponentsInChildren<AreaObjectPlacement>()) {
        pad->Refresh();
        pad->MarkupCurve(piece.curvePoints);
    }

    stage.emplace(BuildStages::Stage::Barriers);
    auto* barriers = GetComponent<mesh::BarrierMesh>();
    if (barriers == nullptr) {
        barriers = gameObject().AddComponent<mesh::BarrierMesh>();
    }
    // A barrier needs a stretch between two points. With fewer, GenerateBarriers is skipped and a
    // reused component keeps what it had.
    if (piece.curvePoints.size() >= 2) {
        barriers->GenerateBarriers(
            FormulaicCurveUtils::GenerateEquidistantPoints(piece.curvePoints, kBarrierPointSpacing));
    }
    piece.barrierMesh = barriers;
    // The id is the builder's, not the definition's, which is a new object after each build.
    piece.Uid = GetInstanceID();

    stage.emplace(BuildStages::Stage::Bodies);
    auto* handler = GetComponent<CarTrackCollisionHandler>();
    if (handler == nullptr) {
        handler = gameObject().AddComponent<CarTrackCollisionHandler>();
    }
    // Comes last, when the combined points, the pad marks and the barriers are all in place.
    handler->Init();
}

void TrackBuilder::BuildJumpLanding() {
    auto* landing = GetComponentInChildren<JumpLanding>(true);
    if (landing == nullptr) {
        engine::GameObject* object = engine::GameObject::Create(kJumpLandingName, &transform());
        landing = object->AddComponent<JumpLanding>();
    }
    // Before the first build the landing object is only created; calling this again after a build
    // finds that object and gives it the points.
    if (_combinedCurveDefinition != nullptr) {
        landing->Init(_combinedCurveDefinition->curvePoints);
    }
}

curves::CurvePointPtr TrackBuilder::GetFirstCurvePoint() {
    engine::Log::Info("Getting first curve point in: {0}", gameObject().name);
    Curve* first = GetComponentInChildren<Curve>();
    if (first == nullptr) {
        return nullptr;
    }
    // Init runs on the live segment, not on a copy, and leaves it built at this coarse separation.
    // To use the segment as part of the piece afterwards, build the piece again.
    first->Init(kFirstPointSeparation);
    const curves::CurvePointList& points = first->GetCurveDef()->curvePoints;
    return points.empty() ? nullptr : points.front();
}

void TrackBuilder::DrawDebugView() const {
    if (_combinedCurveDefinition == nullptr) {
        return;
    }
    for (const auto& point : _combinedCurveDefinition->curvePoints) {
        const curves::CurvePoint& p = *point;
        // One `left` vector serves both edges, added for the left and subtracted for the right.
        // With left (-1, 0, 0) and widths of 5 the edges lie at x = -5 and x = +5 from the point.
        Vector3 leftEdge = p.position + p.left * p.leftWidth;
        Vector3 rightEdge = p.position - p.left * p.rightWidth;
        engine::DebugLines::DrawRay(p.position, p.tangent, engine::Color::White());
        engine::DebugLines::DrawRay(p.position, p.GetAdjustedUpVector(p.leftWidth),
                                    engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
        engine::DebugLines::DrawRay(rightEdge, p.rightTangent, engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
        engine::DebugLines::DrawRay(leftEdge, p.leftTangent, engine::Color{0.0f, 1.0f, 0.0f, 1.0f});
    }
}

} // namespace track
