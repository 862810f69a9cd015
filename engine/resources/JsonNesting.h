#pragma once

#include <algorithm>
#include <string_view>

namespace engine {

// Deepest bracket nesting of a JSON text, counted before parsing: parsing, copying, printing or walking
// parsed JSON recurses once per level, so a hostile file must be turned away before it gets that far.
inline int JsonNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace engine
