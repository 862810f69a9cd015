/*
 * Keeps one best ghost per track on disk and decides whether a stored one may be raced against.
 * FileOf turns a track id into a path, Read fetches and decodes the bytes, and Load then checks
 * that the ghost belongs to the requested track and track version. A file that fails goes to
 * RecordFile::KeepAside, and the caller's ghost is emptied. Offer runs the same Load before it
 * writes, so the old file is judged before it is replaced.
 */
#include <engine/log/Log.h>
#include <race/GhostStore.h>
#include <race/LapRecords.h>
#include <race/RecordFile.h>

#include <algorithm>

namespace race {

namespace {

// The id becomes part of a file name, so only letters, digits, underscore and hyphen pass: a
// separator or a dot could lead the path out of the ghost folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.size() <= GhostCodec::kMaxNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
           });
}

// Reads the ghost at `file`: Loaded, None (no file) or Refused (reported and kept aside).
GhostStore::LoadResult Read(const std::filesystem::path& file, Ghost& ghost) {
    std::string problem;
    std::optional<std::string> bytes = RecordFile::Read(file, GhostCodec::kMaxFileBytes, problem);
    // No bytes and no problem means there is no file, which is normal for a track without a ghost
    // and is not logged.
    if (!bytes && problem.empty()) {
        return GhostStore::LoadResult::None;
    }
    if (bytes && GhostCodec::Decode(*bytes, ghost, problem)) {
        return GhostStore::LoadResult::Loaded;
    }
    std::filesystem::path aside = RecordFile::KeepAside(file, "damaged");
    engine::Log::Error("{0}: ghost refused: {1}; {2}", file.string(), problem,
                       aside.empty() ? std::string("could not move it aside")
                                     : "kept aside as " + aside.filename().string());
    ghost = Ghost{};
    return GhostStore::LoadResult::Refused;
}

} // namespace

std::filesystem::path GhostStore::FileOf(const std::filesystem::path& dataFolder, const std::string& track) {
    if (dataFolder.empty() || !IsPlainName(track)) {
        return {};
    }
    return dataFolder / LapRecords::kFolder / kFolder / (track + kExtension);
}

GhostStore::LoadResult GhostStore::Load(const std::filesystem::path& dataFolder, const std::string& track,
                                        std::uint64_t fingerprint, Ghost& ghost) {
    const std::filesystem::path file = FileOf(dataFolder, track);
    if (file.empty()) {
        return LoadResult::None;
    }
    LoadResult result = Read(file, ghost);
    if (result != LoadResult::Loaded) {
        return result;
    }
    // The file name alone proves nothing: a ghost copied to another track's name still decodes,
    // and only the id inside gives it away.
    if (ghost.track != track) {
        std::filesystem::path aside = RecordFile::KeepAside(file, "damaged");
        engine::Log::Error("{0}: ghost refused: it was recorded on \"{1}\"; kept aside as {2}", file.string(),
                           ghost.track, aside.filename().string());
        ghost = Ghost{};
        return LoadResult::Refused;
    }
    if (ghost.fingerprint != fingerprint) {
        // Not damage: the track was changed since the lap was flown. Its ghost would fly through the new barriers.
        std::filesystem::path aside = RecordFile::KeepAside(file, "other-track");
        engine::Log::Warning("Ghost of {0} was recorded on another version of the track: kept aside as {1}", track,
                             aside.filename().string());
        ghost = Ghost{};
        return LoadResult::OtherTrack;
    }
    return LoadResult::Loaded;
}

bool GhostStore::Offer(const std::filesystem::path& dataFolder, const Ghost& ghost) {
    const std::filesystem::path file = FileOf(dataFolder, ghost.track);
    if (file.empty() || ghost.poses.empty() || ghost.poses.size() > GhostCodec::kMaxPoses) {
        return false;
    }
    Ghost kept;
    // Only a ghost of the same track version competes. After OtherTrack or Refused the old file
    // has already gone through KeepAside, and the new lap is written whatever its time. An equal
    // time keeps the older ghost.
    if (Load(dataFolder, ghost.track, ghost.fingerprint, kept) == LoadResult::Loaded && kept.lapTime <= ghost.lapTime) {
        return false;
    }
    std::string problem;
    if (!RecordFile::Write(file, GhostCodec::Encode(ghost), problem)) {
        engine::Log::Error("Ghost not saved: {0}", problem);
        return false;
    }
    return true;
}

} // namespace race
