/*
 * Detects saves by comparing snapshots of file write times: Stock takes one, and Changed compares
 * it with the previous one and keeps it for the next call.
 */
#include "TrackWatch.h"

#include <system_error>
#include <utility>

namespace preview {

TrackWatch::TrackWatch(std::filesystem::path trackFile)
    : _trackFile(std::move(trackFile)), _bakeFolder(_trackFile.parent_path() / _trackFile.stem()) {}

std::map<std::string, std::filesystem::file_time_type> TrackWatch::Stock() const {
    std::map<std::string, std::filesystem::file_time_type> stock;
    std::error_code error;
    if (auto time = std::filesystem::last_write_time(_trackFile, error); !error) {
        stock[_trackFile.string()] = time;
    }
    // A missing bake folder sets the error and ends the loop at once, leaving just the track file
    // in the stock. The constructor also resets an error left by the track file's own time.
    for (std::filesystem::directory_iterator entry(_bakeFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".glb") {
            std::error_code timeError;
            if (auto time = entry->last_write_time(timeError); !timeError) {
                stock[entry->path().string()] = time;
            }
        }
    }
    return stock;
}

bool TrackWatch::Changed() {
    std::map<std::string, std::filesystem::file_time_type> now = Stock();
    // Comparing whole maps catches added and removed paths as well as new times.
    const bool changed = _stocked && now != _seen;
    _seen = std::move(now);
    _stocked = true;
    return changed;
}

} // namespace preview
