/*
 * Rebuilds a row of cables under a track piece by deleting the old children, measuring the piece
 * and dividing its length into equal shares. The piece is built first when it has no curve yet,
 * since the length comes from its last curve point.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/resources/Resources.h>
#include <track/PowerLine.h>
#include <track/PowerLine2.h>
#include <track/PowerLineGenerator.h>
#include <track/TrackBuilder.h>

namespace track {

namespace {

constexpr float kBuildPointSeparation = 20.0f;

} // namespace

void PowerLineGenerator::GenerateLines() {
    const engine::GameObject* original = engine::Resources::Load(kTemplatePath);
    // Counts down because each removal shifts the indices of later children. It runs before the
    // checks, so old cables go even when no new ones can be made.
    for (int i = transform().ChildCount() - 1; i >= 0; --i) {
        engine::DestroyImmediate(&transform().GetChild(i)->gameObject());
    }
    if (TargetCurve == nullptr || original == nullptr) {
        return;
    }
    if (_curveDefinition == nullptr) {
        if (TargetCurve->GetCurveDefinition() == nullptr) {
            TargetCurve->BuildTrackFromCurves(kBuildPointSeparation);
        }
        _curveDefinition = TargetCurve->GetCurveDefinitionPtr();
    }
    // Measured on the piece as it stands now: a rebuild since the first generation may have changed
    // its length.
    const curves::CurveDefinition* piece = TargetCurve->GetCurveDefinition();
    if (piece == nullptr || piece->curvePoints.empty()) {
        return;
    }
    const float length = piece->curvePoints.back()->cumDist;
    const int count = static_cast<int>(length / pillar_spacing);
    if (count - 1 <= 0) {
        return;
    }
    // A length of 9000 with spacing 2000 gives count 4 and spacing 2250, hence three cables at
    // 0.125, 0.375 and 0.625.
    pillar_spacing = length / static_cast<float>(count);
    for (int i = 0; i < count - 1; ++i) {
        engine::GameObject* copy = engine::Instantiate(*original, &transform());
        // A pillar's copy carries the hanging cable alone.
        if (auto* freeCable = copy->GetComponent<PowerLine2>()) {
            engine::DestroyImmediate(freeCable);
        }
        auto* line = copy->GetComponent<PowerLine>();
        if (line == nullptr) {
            line = copy->AddComponent<PowerLine>();
        }
        // Init must come first: the cable starts from where it stands the object.
        line->Init(TargetCurve, (static_cast<float>(i) + 0.5f) * pillar_spacing / length, 0.5f);
        line->SetFinalPosition(kLineEnd);
    }
}

} // namespace track
