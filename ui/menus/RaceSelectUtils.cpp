/*
 * Builds the title and position texts of the race-select screen and decides whether a cup or track
 * choice is open. The functions keep no state and work from their arguments alone. TracksOfChoice
 * turns a choice into track ids, and LockingArea checks those ids against the map areas and the
 * user's unlocks.
 */
#include <engine/core/GameObject.h>
#include <ui/menus/RaceSelectUtils.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace ui {

std::string RaceSelectUtils::TwoDigits(int number) {
    return fmt::format("{0:02}", number);
}

std::string RaceSelectUtils::BuildTitleString(const std::vector<game::CupData>& cupData, int index, int trackIndex) {
    std::string name = index >= 0 && index < static_cast<int>(cupData.size())
                           ? cupData[static_cast<std::size_t>(index)].name
                           : std::string();
    for (char& letter : name) {
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    }
    // Indices count from 0 but the title from 1: index 2 with trackIndex 0 gives "03 | NAME
    // TRACK 01". An index outside the list leaves the name empty.
    std::string title = fmt::format("{0} | {1}", TwoDigits(index + 1), name);
    if (trackIndex != -1) {
        title += "    TRACK " + TwoDigits(trackIndex + 1);
    }
    return title;
}

std::vector<std::string> RaceSelectUtils::TracksOfChoice(const game::CupData& cup, int trackIndex) {
    if (trackIndex < 0) {
        return {cup.tracks.begin(), cup.tracks.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min<std::size_t>(cup.tracks.size(), kTracksPerCup))};
    }
    if (static_cast<std::size_t>(trackIndex) < cup.tracks.size()) {
        return {cup.tracks[static_cast<std::size_t>(trackIndex)]};
    }
    // An index past the cup's last track chooses nothing, so LockingArea has no track to check and
    // returns null.
    return {};
}

const game::MapArea* RaceSelectUtils::LockingArea(const game::GameData& data, const game::CupData& cup, int trackIndex,
                                                  const game::User& user) {
    for (const std::string& track : TracksOfChoice(cup, trackIndex)) {
        const game::MapArea* locking = nullptr;
        bool open = true;
        for (const game::MapArea& area : data.mapAreas) {
            bool races = std::any_of(area.raceNodes.begin(), area.raceNodes.end(),
                                     [&track](const game::RaceNode& node) { return node.trackId == track; });
            if (!races) {
                continue;
            }
            if (user.AreaUnlocked(area.id)) {
                // One unlocked area is enough, even after a locked one has been noted in
                // `locking`, which is then ignored.
                open = true;
                break;
            }
            open = false;
            if (locking == nullptr) {
                locking = &area;
            }
        }
        // The first closed track closes the whole choice, and the first area in data order that
        // races it is named.
        if (!open) {
            return locking;
        }
    }
    return nullptr;
}

std::string RaceSelectUtils::GetStringFromPosition(int position) {
    if (position <= 0) {
        return "-";
    }
    // These end in 1, 2 and 3 yet take "th"; by the last digit alone 11 would read "11st".
    if (position == 11 || position == 12 || position == 13) {
        return fmt::format("{0}th", position);
    }
    switch (position % 10) {
    case 1:
        return fmt::format("{0}st", position);
    case 2:
        return fmt::format("{0}nd", position);
    case 3:
        return fmt::format("{0}rd", position);
    default:
        return fmt::format("{0}th", position);
    }
}

} // namespace ui
