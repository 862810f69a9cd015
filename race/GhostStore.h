#pragma once

#include <race/Ghost.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace race {

// The ghosts of the data folder: one file per track, "records/ghosts/<track>.ghost", holding the best lap timed on
// it (GhostCodec describes the bytes). Written durably as the lap records are.
class GhostStore {
public:
    static constexpr const char* kFolder = "ghosts";
    static constexpr const char* kExtension = ".ghost";

    enum class LoadResult {
        // No ghost on this track yet (or no data folder).
        None,
        Loaded,
        // A ghost of an earlier version of the track: kept aside, not shown.
        OtherTrack,
        // A truncated, damaged or hostile file: one error line, kept aside.
        Refused,
    };

    // The ghost file of `track` in `dataFolder`; empty for a track id that is not a plain name.
    static std::filesystem::path FileOf(const std::filesystem::path& dataFolder, const std::string& track);

    // The ghost of `track` for the track version `fingerprint`, into `ghost` when Loaded.
    static LoadResult Load(const std::filesystem::path& dataFolder, const std::string& track, std::uint64_t fingerprint,
                           Ghost& ghost);
    // Keeps `ghost` as the ghost of its track when it is faster than the one kept for the same track version
    // (or there is none). True when it was written.
    static bool Offer(const std::filesystem::path& dataFolder, const Ghost& ghost);
};

} // namespace race
