#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/time/Time.h>
#include <ship/CurveFollowController.h>
#include <ship/TrackNeighbours.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace ship {

namespace {

using curves::CurveDefinition;

struct Entry {
    int layer = 0;
    float distance = 0.0f;
    // Position in CurveFollowController::All(), which sets the order of the results.
    std::size_t order = 0;
    CurveFollowController* ship = nullptr;
};

struct Filing {
    std::vector<Entry> entries;
    // Ships off the track (flying or falling) have no distance along it: they are near everyone.
    std::vector<Entry> airborne;
    // The pieces that run on into each piece of the track graph, learnt from the pieces ships follow.
    std::unordered_map<const CurveDefinition*, std::vector<const CurveDefinition*>> parents;
    // The last search's finds with their registry positions, and the ships alone in that order.
    std::vector<std::pair<std::size_t, CurveFollowController*>> found;
    std::vector<CurveFollowController*> result;
    float fixedTime = -1.0f;
    std::uint64_t registryVersion = 0;
    bool filed = false;
};

// Kept by the scene with its ships.
Filing& State() {
    return engine::World::Current().SceneShared<Filing>();
}

bool IsOnTrack(const CurveFollowController& ship) {
    return ship.enabled() && ship.GetCurrentCurveDefinition() != nullptr && ship.GetCurrentCurvePoint() != nullptr;
}

float PieceLength(const CurveDefinition& piece) {
    return piece.curvePoints.empty() ? 0.0f : piece.curvePoints.back()->cumDist;
}

bool Before(const Entry& a, const Entry& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.distance < b.distance;
}

// Walks the track graph from `piece` and notes every piece's predecessors. A new set of ships (a new
// race, or traffic) forgets what was learnt, since its track may be another.
void LearnGraphFrom(const CurveDefinition* piece) {
    Filing& filing = State();
    std::vector<const CurveDefinition*> open{piece};
    filing.parents.try_emplace(piece);
    while (!open.empty()) {
        const CurveDefinition* next = open.back();
        open.pop_back();
        for (const CurveDefinition* child : next->childCurveDefinitions) {
            auto [parents, isNew] = filing.parents.try_emplace(child);
            parents->second.push_back(next);
            if (isNew) {
                open.push_back(child);
            }
        }
    }
}

void Refile() {
    Filing& filing = State();
    if (filing.registryVersion != CurveFollowController::RegistryVersion()) {
        filing.parents.clear();
    }
    filing.entries.clear();
    filing.airborne.clear();
    const std::vector<CurveFollowController*>& all = CurveFollowController::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        CurveFollowController* ship = all[i];
        if (!IsOnTrack(*ship)) {
            filing.airborne.push_back({0, 0.0f, i, ship});
            continue;
        }
        const CurveDefinition* piece = ship->GetCurrentCurveDefinition();
        filing.entries.push_back({piece->graphLayer, ship->GetCurrentCurvePoint()->cumDist, i, ship});
        if (!filing.parents.contains(piece)) {
            LearnGraphFrom(piece);
        }
    }
    std::sort(filing.entries.begin(), filing.entries.end(), Before);
    filing.fixedTime = engine::Time::FixedTime();
    filing.registryVersion = CurveFollowController::RegistryVersion();
    filing.filed = true;
}

void Keep(Filing& filing, const Entry& entry, const CurveFollowController& ship) {
    if (entry.ship != &ship && entry.ship->gameObject().activeInHierarchy()) {
        filing.found.emplace_back(entry.order, entry.ship);
    }
}

void Collect(int layer, float from, float to, const CurveFollowController& ship) {
    Filing& filing = State();
    Entry low;
    low.layer = layer;
    low.distance = from;
    auto at = std::lower_bound(filing.entries.begin(), filing.entries.end(), low, Before);
    for (; at != filing.entries.end() && at->layer == layer && at->distance <= to; ++at) {
        Keep(filing, *at, ship);
    }
}

void CollectAlongTrack(const CurveFollowController& ship, float behind, float ahead) {
    const CurveDefinition* piece = ship.GetCurrentCurveDefinition();
    const float distance = ship.GetCurrentCurvePoint()->cumDist;
    Collect(piece->graphLayer, distance - behind, distance + ahead, ship);
    // Past the piece's end the reach carries on into the layers of its exits (the first again after the last).
    const float beyondEnd = distance + ahead - PieceLength(*piece);
    if (beyondEnd > 0.0f) {
        for (const CurveDefinition* child : piece->childCurveDefinitions) {
            Collect(child->graphLayer, -behind, beyondEnd, ship);
        }
    }
    // Near its start, the ships just behind are still on the pieces before.
    if (distance < behind) {
        if (auto parents = State().parents.find(piece); parents != State().parents.end()) {
            for (const CurveDefinition* parent : parents->second) {
                const float length = PieceLength(*parent);
                Collect(parent->graphLayer, length + distance - behind, length + ahead, ship);
            }
        }
    }
}

} // namespace

const std::vector<CurveFollowController*>& TrackNeighbours::Near(const CurveFollowController& ship, float behind,
                                                                 float ahead) {
    Filing& filing = State();
    if (!filing.filed || filing.fixedTime != engine::Time::FixedTime() ||
        filing.registryVersion != CurveFollowController::RegistryVersion()) {
        Refile();
    }
    filing.found.clear();
    filing.result.clear();
    for (const Entry& entry : filing.airborne) {
        Keep(filing, entry, ship);
    }
    if (!IsOnTrack(ship)) {
        // Off the track itself, the ship has no place along it to search from: every ship is near.
        for (const Entry& entry : filing.entries) {
            Keep(filing, entry, ship);
        }
    } else {
        CollectAlongTrack(ship, behind, ahead);
    }
    // A ship met twice (reached over two exits into one layer) counts once; results in registry order.
    if (filing.found.size() > 1) {
        std::sort(filing.found.begin(), filing.found.end());
        filing.found.erase(std::unique(filing.found.begin(), filing.found.end()), filing.found.end());
    }
    for (const auto& entry : filing.found) {
        filing.result.push_back(entry.second);
    }
    return filing.result;
}

} // namespace ship
