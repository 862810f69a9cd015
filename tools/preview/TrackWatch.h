#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace preview {

// Notices when the designer saves: the track file, or any baked body or scenery file in the track's
// own folder (Tracks/<id>/*.glb, the files the track refers to). Polled once a frame; a file that
// appears or goes away counts as a change too.
class TrackWatch {
public:
    explicit TrackWatch(std::filesystem::path trackFile);

    // True once for each change seen since the last call (the first call only takes stock).
    bool Changed();

private:
    std::map<std::string, std::filesystem::file_time_type> Stock() const;

    std::filesystem::path _trackFile;
    std::filesystem::path _bakeFolder;
    std::map<std::string, std::filesystem::file_time_type> _seen;
    bool _stocked = false;
};

} // namespace preview
