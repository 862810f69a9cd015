#include <race/IRaceUI.h>

#include <cstdlib>

namespace race {

std::string IRaceUI::GetPlacingString(int placing) {
    // 11th to 19th (and 111th …) break the last-digit rule.
    int tens = std::abs(placing / 10) % 10;
    const char* ending = tens == 1 ? "th" : numEndingsStandard[static_cast<std::size_t>(std::abs(placing % 10))];
    return std::to_string(placing) + ending;
}

} // namespace race
