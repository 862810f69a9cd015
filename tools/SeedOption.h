#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace tools {

// A seed is a whole number from 0 to 2^64 - 1 as written: "-1" would wrap round to the largest seed and a
// number past the top would be cut down to it, each baking something other than what the designer asked for.
inline CLI::Validator SeedOption() {
    return CLI::Validator(
        [](const std::string& text) {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || error != std::errc() || stop != end) {
                return std::string("expected a whole number from 0 to 18446744073709551615, got " + text);
            }
            return std::string();
        },
        "");
}

} // namespace tools
