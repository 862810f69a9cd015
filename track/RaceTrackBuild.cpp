/*
 * Builds the given track objects in three passes, each finished for all of them before the next
 * begins: build the pieces and note the start, link jumps to their landing pieces, then shift
 * layers and draw landings. The order matters because a jump may lead to a piece of another track
 * object.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <track/MasterTrackBuilder.h>
#include <track/RaceTrackBuild.h>
#include <track/TrackBuilder.h>

namespace track {

RaceTrackBuild RaceTrackBuild::Build(const std::vector<MasterTrackBuilder*>& masters) {
    RaceTrackBuild result;
    for (MasterTrackBuilder* master : masters) {
        master->BuildTracks(false);
        if (master->containsStartSegment) {
            result.startTrack = master;
            result.startSegment = master->GetStartSegment();
            result.startTrackBuilder = master->GetStartTrackBuilder();
        }
    }
    // Every piece of every track object exists before any jump is wired to one.
    for (MasterTrackBuilder* master : masters) {
        for (TrackBuilder* builder : master->GetComponentsInChildren<TrackBuilder>()) {
            curves::CurveDefinition* piece = builder->GetCurveDefinition();
            if (piece == nullptr) {
                continue;
            }
            std::vector<curves::CurveDefinition*> jumps;
            for (TrackBuilder* jumpChild : builder->jumpChildren) {
                curves::CurveDefinition* landing = jumpChild != nullptr ? jumpChild->GetCurveDefinition() : nullptr;
                if (landing != nullptr) {
                    engine::Log::Info("Child Curve:{0}", landing->curvePoints.size());
                    jumps.push_back(landing);
                }
            }
            // The list is replaced, not extended, so wiring the same piece again leaves no
            // duplicates; jump children without a curve have been left out.
            piece->jumpChildrenDefinitions = std::move(jumps);
        }
    }
    for (MasterTrackBuilder* master : masters) {
        for (TrackBuilder* builder : master->GetComponentsInChildren<TrackBuilder>()) {
            if (curves::CurveDefinition* piece = builder->GetCurveDefinition()) {
                // The shift adds to the layer the piece already has: layer 1 with jumpLayer 2
                // becomes 3.
                piece->graphLayer += master->jumpLayer;
            }
        }
        master->BuildJumpLandings();
    }
    return result;
}

} // namespace track
