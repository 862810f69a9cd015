#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

using AnalyticsValue = std::variant<std::string, int, float>;
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

// One product-analytics event: an upper-case name and its properties, in the order they were added.
struct AnalyticsEvent {
    std::string name;
    AnalyticsProperties properties;

    // The property's value, or null.
    const AnalyticsValue* Find(const std::string& property) const {
        for (const auto& [key, value] : properties) {
            if (key == property) {
                return &value;
            }
        }
        return nullptr;
    }
};

} // namespace game
