#pragma once

#include <game/GameData.h>

#include <string>
#include <vector>

namespace ui {

// Texts of the race-select screen.
class RaceSelectUtils {
public:
    // "01 | HARBOUR CUP" for cup index 0, followed by "    TRACK 03" when a single track (index 2) is chosen;
    // trackIndex −1 means the whole cup.
    static std::string BuildTitleString(const std::vector<game::CupData>& cupData, int index, int trackIndex);
    // "1st", "2nd", "3rd", "4th", "11th" … for a 1-based position; "-" for 0 or less (no result yet).
    static std::string GetStringFromPosition(int position);
    // A number as at least two digits: 3 → "03".
    static std::string TwoDigits(int number);
};

} // namespace ui
