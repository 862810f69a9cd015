#pragma once

#include <game/GameData.h>
#include <game/User.h>

#include <string>
#include <vector>

namespace ui {

// Texts and rules of the race-select screen.
class RaceSelectUtils {
public:
    // A whole cup races the first four of its tracks.
    static constexpr std::size_t kTracksPerCup = 4;

    // The tracks a cup choice races: its first four for the whole cup (trackIndex −1), else that one.
    static std::vector<std::string> TracksOfChoice(const game::CupData& cup, int trackIndex);
    // Cups race the map's tracks, so a track is open in a cup once a map area that races it is unlocked (a
    // track no area races is always open). The locked area that keeps a choice closed, or null when open.
    static const game::MapArea* LockingArea(const game::GameData& data, const game::CupData& cup, int trackIndex,
                                            const game::User& user);
    // "01 | HARBOUR CUP" for cup index 0, followed by "    TRACK 03" when a single track (index 2) is chosen;
    // trackIndex −1 means the whole cup.
    static std::string BuildTitleString(const std::vector<game::CupData>& cupData, int index, int trackIndex);
    // "1st", "2nd", "3rd", "4th", "11th" … for a 1-based position; "-" for 0 or less (no result yet).
    static std::string GetStringFromPosition(int position);
    // A number as at least two digits: 3 → "03".
    static std::string TwoDigits(int number);
};

} // namespace ui
