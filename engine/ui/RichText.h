#pragma once

#include <engine/math/Color.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The colour markup of UI labels: "<#rrggbb>…</color>" (also "<#rrggbbaa>" and "<color=#rrggbb>")
// colours its span; spans nest. A tag that is not well formed or has no partner (an opening tag
// never closed, a closing tag with nothing open) is ordinary text and shows as written.
struct RichText {
    struct Span {
        std::string text;
        // None: the label's own colour.
        std::optional<Color> color;
        bool operator==(const Span&) const = default;
    };

    static std::vector<Span> Parse(std::string_view markup);
    // The text without its (well-formed) tags.
    static std::string StripTags(std::string_view markup);
};

} // namespace engine
