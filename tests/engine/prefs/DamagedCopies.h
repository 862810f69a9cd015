#pragma once

#include <filesystem>
#include <vector>

namespace engine::testing {

// The damaged preference databases the store moved aside in `folder` ("prefs.db.damaged-<UTC time>").
inline std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

} // namespace engine::testing
