#include <engine/core/GameObject.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackFindings.h>

namespace track {

std::vector<TrackFinding> TrackFindings::FindAfterBuild(const engine::GameObject&,
                                                        const std::vector<MasterTrackBuilder*>&, const ShipLimits&) {
    return {};
}

std::vector<TrackFinding> TrackFindings::PlaceProblems(const engine::GameObject&,
                                                       const std::vector<std::string>& problems,
                                                       TrackFinding::Kind kind) {
    std::vector<TrackFinding> findings;
    for (const std::string& problem : problems) {
        findings.push_back(TrackFinding{kind, {}, std::nullopt, {}, problem});
    }
    return findings;
}

TrackGraphOverlay TrackFindings::GraphOverlay(const engine::GameObject&, const std::vector<MasterTrackBuilder*>&) {
    return {};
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
