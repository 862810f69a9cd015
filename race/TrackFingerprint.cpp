/*
 * Boils a track's curve points down to one 64-bit number, so that equal geometry in equal order
 * gives an equal number. OfScene gathers the scene's non-empty pieces and hands them to Of, which
 * passes each coordinate and width through Rounded and then Mix. The running hash is the only
 * state, so the order of pieces and points counts.
 */
#include <curves/CurveDefinition.h>
#include <curves/CurvePoint.h>
#include <engine/core/GameObject.h>
#include <race/TrackFingerprint.h>
#include <track/TrackBuilder.h>

#include <cmath>

namespace race {

namespace {

// FNV-1a, 64 bits: plain, portable and enough to tell two versions of a track apart.
constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

// Shifting takes the bytes from the lowest up, whatever the machine's own byte order.
void Mix(std::uint64_t& hash, std::int64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xFFu;
        hash *= kPrime;
    }
}

// To the thousandth: the last bits of a float may differ between builds of the game, the track does not.
std::int64_t Rounded(float value) {
    // 1.2344 becomes 1234 and 1.2346 becomes 1235. NaN and infinity have no integer to round to,
    // so they count as 0.
    return std::isfinite(value) ? std::llround(static_cast<double>(value) * 1000.0) : 0;
}

} // namespace

std::uint64_t TrackFingerprint::Of(const std::vector<const curves::CurveDefinition*>& pieces) {
    std::uint64_t hash = kOffsetBasis;
    for (const curves::CurveDefinition* piece : pieces) {
        if (piece == nullptr) {
            continue;
        }
        // The count goes in first, so the same points split 2 and 3 hash differently from 3 and 2.
        Mix(hash, static_cast<std::int64_t>(piece->curvePoints.size()));
        for (const curves::CurvePointPtr& point : piece->curvePoints) {
            Mix(hash, Rounded(point->position.x));
            Mix(hash, Rounded(point->position.y));
            Mix(hash, Rounded(point->position.z));
            Mix(hash, Rounded(point->leftWidth));
            Mix(hash, Rounded(point->rightWidth));
        }
    }
    return hash;
}

std::uint64_t TrackFingerprint::OfScene() {
    std::vector<const curves::CurveDefinition*> pieces;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("racetrack")) {
        for (const track::TrackBuilder* builder : object->GetComponentsInChildren<track::TrackBuilder>()) {
            if (builder->GetCurveDefinition() != nullptr && !builder->GetCurveDefinition()->curvePoints.empty()) {
                pieces.push_back(builder->GetCurveDefinition());
            }
        }
    }
    return pieces.empty() ? 0 : Of(pieces);
}

} // namespace race
