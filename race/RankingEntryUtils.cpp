/*
 * Turns ships and their racers into standings rows of ready-made text. The race and cup generators
 * walk the ships in the order given and pass the numbers to small formatters, which wrap changes
 * in rich-text colour tags. The race table carries a running gap from row to row, while the cup
 * table takes its figures from each racer's definition.
 */
#include <race/RankingEntryUtils.h>

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace race {

namespace {

// "N3": three decimals, thousands grouped with commas.
std::string FormatN3(float value) {
    std::string plain = fmt::format("{0:.3f}", value);
    std::size_t digitsStart = plain.front() == '-' ? 1 : 0;
    std::size_t point = plain.find('.');
    std::string grouped = plain.substr(0, digitsStart);
    for (std::size_t at = digitsStart; at < point; ++at) {
        // A comma goes in where the digits left before the point are a multiple of three: 1234.5
        // has its point at 4, so index 1 gets one and the result is "1,234.500". The first digit
        // is exempt, or 123 would start with a comma.
        if (at > digitsStart && (point - at) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(plain[at]);
    }
    grouped.append(plain, point, std::string::npos);
    return grouped;
}

std::string TwoDigits(int value) {
    return fmt::format("{0:02}", value);
}

} // namespace

std::string RankingEntryUtils::GenerateRacePointsString(int totalPoints, int racePoints) {
    // When the whole total came from this race the share is left out: 8 of 8 reads "8".
    if (totalPoints == racePoints) {
        return std::to_string(totalPoints);
    }
    return fmt::format("{0} <{1}>(+{2})</color>", totalPoints, _successColor, racePoints);
}

std::string RankingEntryUtils::GetRankingString(int cupPosition, int previousCupPosition) {
    if (previousCupPosition == -1) {
        return TwoDigits(cupPosition + 1);
    }
    if (cupPosition == previousCupPosition) {
        return TwoDigits(previousCupPosition + 1) + " (--)";
    }
    if (cupPosition < previousCupPosition) {
        return fmt::format("{0} <{1}>(+{2})</color>", TwoDigits(cupPosition + 1), _successColor,
                           previousCupPosition - cupPosition);
    }
    // The difference is negative here and brings its own minus sign: a fall from 1 to 4 reads "05"
    // with a red (-3).
    return fmt::format("{0} <{1}>({2})</color>", TwoDigits(cupPosition + 1), _failureColor,
                       previousCupPosition - cupPosition);
}

std::string RankingEntryUtils::GetTimeDeltaString(float timeDelta) {
    std::string text = FormatN3(timeDelta);
    // Keeps the leader's zero gap plain, as "0.000".
    if (timeDelta > std::numeric_limits<float>::denorm_min()) {
        return fmt::format("<{0}>(+{1})</color>", _failureColor, text);
    }
    return text;
}

float RankingEntryUtils::GetTimeDiff(const RankedShip& ship, const RankedShip* ahead) {
    // The leader returns before the clamp, so its gap is a true 0 and not the 0.013 minimum.
    if (ahead == nullptr) {
        return 0.0f;
    }
    float distance = 0.0f;
    if (ship.lapCount > ahead->lapCount || ship.graphLayer > ahead->graphLayer) {
        distance = ship.layerDistance;
    } else {
        distance = ahead->layerDistance - ship.layerDistance;
    }
    // The gap is shown between 0.013 s and 4.88 s whatever the distance.
    return std::clamp(-distance, 0.013f, 4.88f);
}

std::vector<RankingEntryDefinition> RankingEntryUtils::GenerateRaceRankingData(const std::vector<RankedShip>& cars) {
    std::vector<RankingEntryDefinition> rows;
    float gap = 0.0f;
    for (std::size_t k = 0; k < cars.size(); ++k) {
        // Gaps add up down the table: two minimum steps after the leader read +0.013, then +0.026.
        gap += GetTimeDiff(cars[k], k > 0 ? &cars[k - 1] : nullptr);
        const game::RacerDefinition* racer = cars[k].racer;
        rows.emplace_back(TwoDigits(static_cast<int>(k) + 1), racer != nullptr ? racer->Name : std::string(),
                          GetTimeDeltaString(gap), racer != nullptr && racer->IsPlayer);
    }
    return rows;
}

std::vector<RankingEntryDefinition> RankingEntryUtils::GenerateCupRankingData(const std::vector<RankedShip>& cars) {
    std::vector<RankingEntryDefinition> rows;
    for (const RankedShip& car : cars) {
        // The race table keeps a nameless row for such a ship; here it has no standing to print
        // and is dropped.
        if (car.racer == nullptr) {
            continue;
        }
        const game::RacerDefinition& racer = *car.racer;
        rows.emplace_back(GetRankingString(racer.Rank, racer.PrevRank), racer.Name,
                          GenerateRacePointsString(racer.Points, racer.RacePoints), racer.IsPlayer);
    }
    return rows;
}

} // namespace race
