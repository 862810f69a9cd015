#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// A folder of the fuzzing run's own, emptied before each input and removed at exit: in memory where the system
// offers it, since the preference store syncs every write to disk.
class FuzzFolder {
public:
    FuzzFolder() {
        std::error_code error;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "halvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder from " + pattern);
        }
        _path = pattern;
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::filesystem::path& Empty() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(_path, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
        return _path;
    }

private:
    std::filesystem::path _path;
};
